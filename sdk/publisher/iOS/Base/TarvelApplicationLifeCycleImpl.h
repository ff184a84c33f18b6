#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/value/Value.h"

#include <memory>
#include <string>
#include <vector>

class TarvelBaseCore;

// Launch-option keys the lifecycle reads.
inline constexpr char TARVEL_LAUNCH_OPTIONS_URL_KEY[] = "url";
inline constexpr char TARVEL_LAUNCH_OPTIONS_REMOTE_NOTIFICATION_KEY[] = "remoteNotification";

// An observer of the application's lifecycle; every operation is optional.
class TarvelApplicationLifecycleObserver {
public:
    virtual ~TarvelApplicationLifecycleObserver() = default;
    virtual void onApplicationLaunchWithOptions(const hostkit::Value& /*options*/) {}
    virtual void onApplicationTerminate() {}
    virtual void onApplicationForeground() {}
    virtual void onApplicationBackground() {}
    virtual void onApplicationActive() {}
    virtual void onApplicationInactive() {}
    virtual void onApplicationOpenedByUrl(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                                          const hostkit::Value& /*annotation*/) {}
    // True when the observer handled the URL.
    virtual bool handleApplicationOpenedByUrl(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                                              const hostkit::Value& /*annotation*/) {
        return false;
    }
    virtual void onPushNotificationReceivedWithUserInfo(const hostkit::Value& /*userInfo*/) {}
};
using TarvelApplicationLifecycleObserverRef = std::shared_ptr<TarvelApplicationLifecycleObserver>;

class TarvelApplicationLifeCycleImpl;

class TarvelApplicationLifeCycle : public TarvelComponent {
public:
    // The core's lifecycle component, or null without a core.
    static std::shared_ptr<TarvelApplicationLifeCycleImpl> getComponent();
};

// Turns the platform's application notifications into calls on the SDK core
// (which drives the components' stages) and on the registered observers.
class TarvelApplicationLifeCycleImpl : public TarvelApplicationLifeCycle, public TarvelLogSource {
public:
    // initWithCore: keeps the core and subscribes to the notifications.
    explicit TarvelApplicationLifeCycleImpl(TarvelBaseCore& core);
    ~TarvelApplicationLifeCycleImpl() override;

    std::string getComponentId() override { return "com.qo.tarvel.applicationlifecycle"; }
    std::string getLogSourceTitle() override { return "AppLifecycle"; }
    void setup() override;
    void teardown() override;

    void registerApplicationLifecycleObserver(TarvelApplicationLifecycleObserverRef observer);
    void unregisterApplicationLifecycleObserver(const TarvelApplicationLifecycleObserverRef& observer);
    // Subscribes (true) or unsubscribes (false) when the flag changes.
    void useOSNotification(bool flag);
    bool useOSNotification() const { return m_useOSNotification; }
    void setUseOSNotification(bool flag) { m_useOSNotification = flag; }

    void notifyApplicationLaunch(const hostkit::Value& options);
    void notifyApplicationTerminate();
    void notifyApplicationForeground();
    void notifyApplicationBackground();
    void notifyApplicationActive();
    void notifyApplicationInactive();
    // For the host application's delegate.
    bool notifyApplicationOpenedByUrl(const std::string& url, const std::string& sourceApplication,
                                      const hostkit::Value& annotation);
    void notifyPushNotificationReceived(bool applicationActive, const hostkit::Value& userInfo);

private:
    void hookNotification();
    void unhookNotification();
    template <class Call>
    void forEachObserver(Call call);

    TarvelBaseCore* m_core;
    std::vector<TarvelApplicationLifecycleObserverRef> m_observers;
    bool m_useOSNotification = true;
    std::vector<hostkit::notify::Token> m_tokens;
};
