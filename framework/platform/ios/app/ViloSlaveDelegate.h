#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/value/Value.h"

// A further delegate that another part of the program (push registration,
// store, advertising, age gate) registers with the application delegate to
// hear the platform's callbacks without being the application delegate
// itself. Every callback does nothing by default; a delegate names the ones
// it implements through RespondsTo, and only those are passed on to it.
class ViloSlaveDelegate {
public:
    enum Callback {
        kApplicationDidBecomeActive,
        kApplicationWillResignActive,
        kApplicationWillEnterForeground,
        kApplicationDidReceiveMemoryWarning,
        kDidReceiveRegistrationToken,
        kDidRegisterForRemoteNotifications,
        kDidFailToRegisterForRemoteNotifications,
        kDidReceiveRemoteNotification,
        kDidReceiveRemoteNotificationWithFetch,
        kHandleNotificationAppForeground,
        kHandleNotificationUserTap,
        kOpenURL,
    };

    virtual ~ViloSlaveDelegate() = default;
    virtual bool RespondsTo(Callback) const { return false; }

    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void didReceiveRegistrationToken(const std::string&) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const std::string&) {}
    virtual void didReceiveRemoteNotification(const hostkit::Value&) {}
    virtual void didReceiveRemoteNotificationWithFetch(const hostkit::Value&) {}
    virtual void handleNotificationAppForeground(const hostkit::Value&) {}
    virtual void handleNotificationUserTap(const hostkit::Value&) {}
    // True when the delegate took the address.
    virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/) { return false; }
};

// A social-network session the application delegate can be given: it hears
// the application becoming active and may take addresses the platform opens
// through the older handleOpenURL callback.
class ViloSocialSession {
public:
    virtual ~ViloSocialSession() = default;
    virtual void applicationDidBecomeActive() {}
    // True when the session took the address.
    virtual bool handleOpenURL(const std::string& /*url*/) { return false; }
};
