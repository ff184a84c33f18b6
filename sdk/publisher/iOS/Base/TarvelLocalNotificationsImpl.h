#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "hostkit/usernotif/UserNotif.h"
#include "hostkit/value/Value.h"

#include <memory>
#include <optional>
#include <string>

// Changes a notification's content before it is scheduled.
class TarvelLocalNotificationCustomizer {
public:
    virtual ~TarvelLocalNotificationCustomizer() = default;
    virtual void customizeLocalNotificationIOS10(hostkit::usernotif::Content& content) = 0;
};

class TarvelLocalNotificationsImpl;

class TarvelLocalNotifications : public TarvelComponent {
public:
    static std::shared_ptr<TarvelLocalNotificationsImpl> getComponent();
};

// Schedules and cancels local notifications through the user-notification
// centre, behind an on/off switch kept across runs, and sets the badge.
class TarvelLocalNotificationsImpl : public TarvelLocalNotifications, public TarvelLogSource {
public:
    std::string getComponentId() override { return "com.qo.tarvel.base.localNotifications"; }
    std::string getLogSourceTitle() override { return "LocalNotifications"; }
    void restore() override;

    void registerForLocalNotifications();
    // fireDate: seconds since 1970. Null on success or when switched off; an
    // error (code 300) for an invalid title, message or date.
    TarvelErrorRef scheduleNotification(const std::string& title, const std::string& message,
                                        const std::string& notificationId, double fireDate,
                                        const hostkit::Value& extras = {});
    void cancelNotification(const std::string& notificationId);
    void cancelAllNotifications();
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    TarvelErrorRef setBadgeCount(uint32_t count);
    uint32_t getBadgeCount();
    void setCustomizer(std::shared_ptr<TarvelLocalNotificationCustomizer> customizer);
    void notifyLocalNotificationReceived(const hostkit::Value& userInfo);

private:
    void postTracking(const std::string& notificationId, const char* status);
    std::string automaticId();

    bool m_enabled = false;
    std::shared_ptr<TarvelLocalNotificationCustomizer> m_customizer;
    int64_t m_lastAutoSecond = -1;
    int m_autoCount = 0;
};
