#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"

#include <cassert>

#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {

const Logic::Route Logic::kRoutes[14] = {
    {CH_EB_LOGIC, nullptr}, // control, handled before the table
    {CH_SDK_EVT, &Logic::handleSDKEvent},
    {CH_ULQADS_EVT, nullptr},
    {CH_ULQIAP_EVT, nullptr},
    {CH_ULQANALYTICS_EVT, &Logic::handleUlqAnalyticsEvent},
    {CH_ULQAPPTRACKING_EVT, &Logic::handleUlqAppTrackingEvent},
    {CH_ULQCENTRALSERVICES_EVT, &Logic::handleUlqCentralServicesEvent},
    {CH_ULQCENTRALSERVICES_PROFILESERVICE_EVT, &Logic::handleUlqCentralServicesProfileServiceEvent},
    {CH_ULQCENTRALSERVICES_ULQID_EVT, &Logic::handleUlqCentralServicesUlqIDEvent},
    {CH_ULQMARKETING_EVT, nullptr},
    {CH_ULQCUSTOMERSUPPORT_EVT, nullptr},
    {CH_ULQMARKETING_CP_EVT, &Logic::handleUlqMarketinCrossPromoEvent},
    {CH_OSTRELLCM_EVT, nullptr},
    {CH_ULQMARKETING_PINPOINT_EVT, nullptr},
};

void enableLogic(ulqeventbus_EventBus* bus) { Logic::create(bus); }

Logic* Logic::create(ulqeventbus_EventBus* bus) {
    std::shared_ptr<Logic> logic(new Logic(bus));
    logic->self = logic;
    return logic.get();
}

Logic::Logic(ulqeventbus_EventBus* bus) {
    reset();
    const char* channels[std::size(kRoutes) + 1];
    for (size_t i = 0; i < std::size(kRoutes); ++i) channels[i] = kRoutes[i].channel;
    channels[std::size(kRoutes)] = nullptr;
    ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), ID_HANDLER, channels, &Logic::eventBusCallback, this);
}

void Logic::eventBusCallback(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id,
                             size_t evtSize, const ulqeventbus_Event* evt, void* hData) {
    assert(hData != nullptr && evt != nullptr);
    static_cast<Logic*>(hData)->handleEvent(bus, token, id, evtSize, evt);
}

void Logic::handleEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const char* id, size_t evtSize,
                        const ulqeventbus_Event* evt) {
    const std::string channel = cppstr(evt->channel);
    const std::string action = cppstr(evt->action);
    Json payload;
    if (!isEmpty(evt->data) && !parseJSON(bus, token, id, evtSize, evt, payload)) return;

    if (channel == CHANNEL_ME) {
        // Nothing else owns the Logic: releasing self destroys it.
        if (action == "unsubscribed") self.reset();
        return;
    }
    if (channel == CH_EB_LOGIC) {
        if (action == "reset") reset();
        else ulqeventbus_publishError(bus, token, id, "unknown", "Unknown action", evtSize, evt);
        return;
    }
    for (const Route& route : kRoutes)
        if (channel == route.channel) {
            if (route.handler) (this->*route.handler)(bus, token, action, payload);
            return;
        }
}

void Logic::reset() {
    state = std::make_unique<State>();
    pending.clear();
}

std::unique_ptr<Logic::State> Logic::mutState() const { return std::make_unique<State>(*state); }

void Logic::updateStateAndActions(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                  std::unique_ptr<State> newState, Updaters newUpdaters) {
    for (Updater& updater : newUpdaters) {
        if (updater.id != 0)
            for (auto it = pending.begin(); it != pending.end(); ++it)
                if (it->id == updater.id) {
                    pending.erase(it);
                    break;
                }
        pending.push_back(std::move(updater));
    }
    // Newest first; an Updater that runs leaves the queue. Actions only
    // publish, which the bus queues, so nothing re-enters the queue here.
    for (size_t i = pending.size(); i-- > 0;) {
        if (!pending[i].predicate(*newState)) continue;
        pending[i].action(bus, token, *newState);
        pending.erase(pending.begin() + std::ptrdiff_t(i));
    }
    state = std::move(newState);
}

void Logic::updateState(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, std::unique_ptr<State> newState) {
    updateStateAndActions(bus, token, std::move(newState), {});
}

void Logic::updateActions(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, Updaters newUpdaters) {
    updateStateAndActions(bus, token, mutState(), std::move(newUpdaters));
}

ConfigPreloadResult Logic::getConfigPreloadResult(const State& state, const std::string& tagName) {
    const auto found = state.configPreloadResults.find(tagName);
    if (found == state.configPreloadResults.end()) return ConfigPreloadResult::NotPreloaded;
    if (found->second.empty()) return ConfigPreloadResult::Pending;
    return found->second == "true" ? ConfigPreloadResult::Preloaded : ConfigPreloadResult::NotPreloaded;
}

} // namespace ulqcentralservices
