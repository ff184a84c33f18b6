// Rules of the routing logic for the marketing module and its pinpoint
// channel: user attributes, first-version cross-promotion installs, the push
// token, the marketing user id, marketing messages and forwarded events.
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/eventbus/logic_publishers.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {

using jsonread::text;

void Logic::handleUlqMarketingEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                    const std::string& action, const Json& payload) {
    if (action == "configRequested") {
        requestConfig(bus, token, "SDK_CONFIG_ULQMARKETING", text(payload, "jsonConfig"), false, false);
    } else if (action == "onSetUserAttribute") {
        publishAttribute(bus, token, "user", text(payload, "key"), text(payload, "value"), text(payload, "type"),
                         "upsert");
    } else if (action == "logInstallEvent") {
        if (IsCrossPromoV1Link(payload)) handleCrossPromoEvent(bus, token, payload, true);
    } else if (action == "publishPushToken") {
        if (jsonread::member(payload, "pushToken").is_null()) return;
        updateActions(bus, token, pushTokenUpdaters(text(payload, "pushToken"), false));
    } else if (action == "sendMarketingUserID") {
        auto next = mutState();
        next->marketingUserId = text(payload, "marketingUserID");
        updateState(bus, token, std::move(next));
    }
}

void Logic::handleUlqMarketingEventPinpointEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                                 const std::string& action, const Json& payload) {
    using Bus = ulqeventbus_EventBus*;
    using Token = ulqeventbus_TokenInternal*;
    if (action == "presentMarketingIAM") {
        updateActions(bus, token,
                      {Updater(
                          "request to show Marketing IAM",
                          [](const State& s) { return s.centralServicesReady && !s.userId.empty(); },
                          [payload](Bus b, Token t, const State&) {
                              publish(b, t, CH_ULQCENTRALSERVICES, "presentMarketingIAM", payload);
                          })});
        return;
    }
    const Json members = payload.is_object() ? payload : Json::object();
    updateActions(bus, token,
                  {Updater(
                      "forward event to Pinpoint", [](const State& s) { return s.analyticsReady && !s.userId.empty(); },
                      [action, members](Bus b, Token t, const State& s) {
                          Json event = members;
                          event["userID"] = s.userId;
                          publish(b, t, CH_ULQANALYTICS_PINPOINT, action, event);
                      })});
}

} // namespace ulqcentralservices
