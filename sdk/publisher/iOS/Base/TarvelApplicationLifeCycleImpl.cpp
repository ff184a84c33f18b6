/*
 * Feeds application events to the core and to registered observers. Platform events arrive through
 * notification subscriptions, while opened URLs and pushes are passed in by direct calls. The
 * order between core and observers depends on the event: on launch and foreground the core goes
 * first, on background and terminate it goes last, so observers run while the components are still
 * up. Active and inactive changes, URLs and pushes go to observers without involving the core.
 * Subscriptions start in the constructor and are renewed by setup after a teardown.
 */
#include "sdk/publisher/iOS/Base/TarvelApplicationLifeCycleImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/value/JsonText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

// Also null once the core has been destroyed, so callers have to check the result.
std::shared_ptr<TarvelApplicationLifeCycleImpl> TarvelApplicationLifeCycle::getComponent() {
    auto core = TarvelBaseCore::getInstance();
    return core ? core->applicationLifecycle() : nullptr;
}

TarvelApplicationLifeCycleImpl::TarvelApplicationLifeCycleImpl(TarvelBaseCore& core) : m_core(&core) {
    hookNotification();
}

TarvelApplicationLifeCycleImpl::~TarvelApplicationLifeCycleImpl() {
    unhookNotification();
}

// Adds six subscriptions on each call without looking for earlier ones, so a second call without
// unhookNotification would deliver each event twice. The handlers capture this, which is why the
// destructor has to remove them.
void TarvelApplicationLifeCycleImpl::hookNotification() {
    namespace notify = hostkit::notify;
    auto& center = notify::Center::Default();
    auto observe = [&](const char* name, auto handler) {
        m_tokens.push_back(center.Observe(name, nullptr, [handler](const notify::Note& note) { handler(note); }));
    };
    observe(notify::kDidFinishLaunching, [this](const notify::Note& n) { notifyApplicationLaunch(n.userInfo); });
    observe(notify::kDidEnterBackground, [this](const notify::Note&) { notifyApplicationBackground(); });
    observe(notify::kWillEnterForeground, [this](const notify::Note&) { notifyApplicationForeground(); });
    observe(notify::kWillResignActive, [this](const notify::Note&) { notifyApplicationInactive(); });
    observe(notify::kDidBecomeActive, [this](const notify::Note&) { notifyApplicationActive(); });
    observe(notify::kWillTerminate, [this](const notify::Note&) { notifyApplicationTerminate(); });
}

void TarvelApplicationLifeCycleImpl::unhookNotification() {
    for (hostkit::notify::Token token : m_tokens)
        hostkit::notify::Center::Default().Remove(token);
    m_tokens.clear();
}

// The constructor has already subscribed, so the old tokens are removed first. After a teardown
// there are none left and this simply subscribes again.
void TarvelApplicationLifeCycleImpl::setup() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    if (m_useOSNotification) {
        unhookNotification();
        hookNotification();
    }
}

// Observers are dropped for good and must register again after the next setup. The flag keeps its
// value, so that setup knows whether to subscribe.
void TarvelApplicationLifeCycleImpl::teardown() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    m_observers.clear();
    if (m_useOSNotification)
        unhookNotification();
}

// Duplicates are kept: an observer registered twice is called twice per event.
void TarvelApplicationLifeCycleImpl::registerApplicationLifecycleObserver(TarvelApplicationLifecycleObserverRef observer) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    m_observers.push_back(std::move(observer));
}

void TarvelApplicationLifeCycleImpl::unregisterApplicationLifecycleObserver(
    const TarvelApplicationLifecycleObserverRef& observer) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Compares pointers and removes all matching entries, so one call undoes repeated
    // registrations.
    std::erase(m_observers, observer);
}

void TarvelApplicationLifeCycleImpl::useOSNotification(bool flag) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Leaving early when nothing changes avoids a second set of subscriptions.
    if (flag == m_useOSNotification)
        return;
    m_useOSNotification = flag;
    if (flag)
        hookNotification();
    else
        unhookNotification();
}

// The copied pointers also keep each observer alive during the loop, even if it unregisters
// itself. Changes made by an observer count from the next event: a newcomer is not called in this
// round, and one just removed still is.
template <class Call>
void TarvelApplicationLifeCycleImpl::forEachObserver(Call call) {
    // A copy: an observer may register or unregister observers.
    std::vector<TarvelApplicationLifecycleObserverRef> observers = m_observers;
    for (const auto& observer : observers)
        call(*observer);
}

void TarvelApplicationLifeCycleImpl::notifyApplicationLaunch(const hostkit::Value& options) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // The core sets up the components here if nothing has done so yet, so observers can already
    // use them when they are told of the launch.
    m_core->onApplicationLaunchWithOptions(options);
    forEachObserver([&](TarvelApplicationLifecycleObserver& o) { o.onApplicationLaunchWithOptions(options); });
}

void TarvelApplicationLifeCycleImpl::notifyApplicationForeground() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    m_core->onApplicationForeground();
    forEachObserver([](TarvelApplicationLifecycleObserver& o) { o.onApplicationForeground(); });
}

void TarvelApplicationLifeCycleImpl::notifyApplicationBackground() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Observers go before the core suspends the components, the reverse of the foreground order.
    forEachObserver([](TarvelApplicationLifecycleObserver& o) { o.onApplicationBackground(); });
    m_core->onApplicationBackground();
}

void TarvelApplicationLifeCycleImpl::notifyApplicationTerminate() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Observers go first because the core may tear down the components and destroy itself in the
    // call below.
    forEachObserver([](TarvelApplicationLifecycleObserver& o) { o.onApplicationTerminate(); });
    m_core->onApplicationTerminate();
}

void TarvelApplicationLifeCycleImpl::notifyApplicationActive() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    forEachObserver([](TarvelApplicationLifecycleObserver& o) { o.onApplicationActive(); });
}

void TarvelApplicationLifeCycleImpl::notifyApplicationInactive() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    forEachObserver([](TarvelApplicationLifecycleObserver& o) { o.onApplicationInactive(); });
}

// Works in two passes. All observers are told of the URL first, then they are asked in
// registration order to handle it, and the first true ends the search. With observers A, B and C
// where B handles the URL, all three get the notice, but C is not asked.
bool TarvelApplicationLifeCycleImpl::notifyApplicationOpenedByUrl(const std::string& url,
                                                                  const std::string& sourceApplication,
                                                                  const hostkit::Value& annotation) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    TarvelLog::getComponent().writeSource(
        TARVEL_LOG_DEBUG, *this, "notifyApplicationOpenedByUrlWithApplication(%s) url(%s) sourceApp(%s) annotation(%s)",
        "application", url.c_str(), sourceApplication.c_str(), hostkit::LenientJsonText(annotation.ToPlainJson()).c_str());
    forEachObserver([&](TarvelApplicationLifecycleObserver& o) {
        o.onApplicationOpenedByUrl(url, sourceApplication, annotation);
    });
    // Taken anew after the first pass, so an observer registered during that pass can still be
    // asked to handle the URL.
    std::vector<TarvelApplicationLifecycleObserverRef> observers = m_observers;
    for (const auto& observer : observers)
        if (observer->handleApplicationOpenedByUrl(url, sourceApplication, annotation))
            return true;
    return false;
}

void TarvelApplicationLifeCycleImpl::notifyPushNotificationReceived(bool applicationActive,
                                                                    const hostkit::Value& userInfo) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this,
                                          "notifyPushNotificationReceivedWithApplication(%s) userInfo(%s)",
                                          applicationActive ? "active" : "inactive",
                                          hostkit::LenientJsonText(userInfo.ToPlainJson()).c_str());
    // A payload that is not a dictionary is replaced by an empty one, so there is a place for the
    // key added below.
    hostkit::Value copy = userInfo.Map() ? userInfo : hostkit::Value(hostkit::Dict{});
    // The marker is text, not a boolean, and is the inverse of the argument: an active application
    // was not resumed by the push, so true gives "FALSE".
    copy[TARVEL_DICTIONARY_KEY_APPRESUME_FROM_PN] = hostkit::Value(applicationActive ? "FALSE" : "TRUE");
    forEachObserver([&](TarvelApplicationLifecycleObserver& o) { o.onPushNotificationReceivedWithUserInfo(copy); });
}
