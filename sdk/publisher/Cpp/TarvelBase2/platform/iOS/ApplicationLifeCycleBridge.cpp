/*
 * Passes the application's life-cycle events on to the registered observers, in the order they
 * were added, and turns hostkit values into plain string maps on the way. Observers are held as
 * raw pointers, so each must be removed before it is destroyed. The loops walk m_observers
 * directly: an observer must not add or remove observers from within a callback.
 */
#include "sdk/publisher/Cpp/TarvelBase2/platform/iOS/ApplicationLifeCycleBridge.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"

#include <algorithm>

namespace Qo::Tarvel::Base {

ApplicationLifeCycleBridge* ApplicationLifeCycleBridge::getInstance() {
    // Built once, on first use. The registration is tried only then, so the life-cycle component
    // has to exist by that time for events to arrive.
    static const std::shared_ptr<ApplicationLifeCycleBridge> bridge = [] {
        auto b = std::make_shared<ApplicationLifeCycleBridge>();
        if (auto lifecycle = TarvelApplicationLifeCycle::getComponent())
            lifecycle->registerApplicationLifecycleObserver(b);
        return b;
    }();
    return bridge.get();
}

void ApplicationLifeCycleBridge::addObserver(ApplicationLifeCycleObserver* observer) {
    // Adding the same observer again has no effect, so it gets each event once and one removal is
    // enough.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ApplicationLifeCycleBridge::removeObserver(ApplicationLifeCycleObserver* observer) {
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}

void ApplicationLifeCycleBridge::onApplicationLaunchWithOptions(const hostkit::Value& options) {
    std::map<std::string, std::string> info;
    const hostkit::Value* push = options.Find(TARVEL_LAUNCH_OPTIONS_REMOTE_NOTIFICATION_KEY);
    // A URL wins when both keys are present, and with neither the map stays empty. A push with
    // pushId "7" and no pnType gives mode "pn", pushId "7" and an empty pnType.
    if (options.Find(TARVEL_LAUNCH_OPTIONS_URL_KEY)) {
        info["mode"] = "url";
    } else if (push) {
        info["mode"] = "pn";
        if (const hostkit::Value* pushId = push->Find("pushId")) {
            info["pushId"] = pushId->AsText();
            const hostkit::Value* type = push->Find("pnType");
            info["pnType"] = type ? type->AsText() : "";
        }
    }
    for (ApplicationLifeCycleObserver* o : m_observers)
        o->onApplicationLaunch(info);
}

void ApplicationLifeCycleBridge::onApplicationBackground() {
    for (ApplicationLifeCycleObserver* o : m_observers)
        o->onApplicationBackground();
}

void ApplicationLifeCycleBridge::onApplicationForeground() {
    for (ApplicationLifeCycleObserver* o : m_observers)
        o->onApplicationForeground({});
}

void ApplicationLifeCycleBridge::onApplicationTerminate() {
    for (ApplicationLifeCycleObserver* o : m_observers)
        o->onApplicationTerminate();
}

void ApplicationLifeCycleBridge::onApplicationOpenedByUrl(const std::string& url, const std::string&,
                                                          const hostkit::Value&) {
    for (ApplicationLifeCycleObserver* o : m_observers)
        o->onApplicationOpenedByUrl(url);
}

bool ApplicationLifeCycleBridge::handleApplicationOpenedByUrl(const std::string& url, const std::string&,
                                                              const hostkit::Value&) {
    // The first observer to return true ends the search; those after it are not asked.
    for (ApplicationLifeCycleObserver* o : m_observers)
        if (o->handleApplicationOpenedByUrl(url))
            return true;
    return false;
}

void ApplicationLifeCycleBridge::onPushNotificationReceivedWithUserInfo(const hostkit::Value& userInfo) {
    // Pushes without this marker set to "TRUE" are not passed on.
    const hostkit::Value* resumed = userInfo.Find(TARVEL_DICTIONARY_KEY_APPRESUME_FROM_PN);
    if (!resumed || resumed->AsText() != "TRUE" || !userInfo.Map())
        return;
    std::map<std::string, std::string> info;
    // Keeps non-empty text entries alone: from {"id": "5", "extra": {...}} the observers get "id"
    // but not the nested "extra".
    for (const auto& [key, value] : *userInfo.Map())
        if (!key.empty() && value.Text() && !value.Text()->empty())
            info[key] = *value.Text();
    for (ApplicationLifeCycleObserver* o : m_observers)
        o->onPushNotificationReceived(info);
}

} // namespace Qo::Tarvel::Base
