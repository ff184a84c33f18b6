#include "TarvelTestSupport.h"

#include "sdk/publisher/iOS/Base/TarvelLocalNotificationsImpl.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/usernotif/UserNotif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using hostkit::Value;

class TarvelLocalNotificationsTest : public SdkTest {
protected:
    TarvelLocalNotificationsTest() {
        hostkit::settings::Override("device.idfv", "0A1B2C3D-0000-4000-8000-00000000ABCD");
        WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3"})");
        notifications = TarvelLocalNotificationsImpl::getComponent();
        hostkit::notify::Center::Default().Observe("tarvel.notification.tracking2.logEvent", nullptr,
                                                   [this](const hostkit::notify::Note& n) { tracking.push_back(n.userInfo); });
    }
    void Restart() {
        TarvelPersistenceService::getComponent()->suspend(); // saves the stores
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        TarvelBase::setupTarvel();
        notifications = TarvelLocalNotificationsImpl::getComponent();
    }
    std::shared_ptr<TarvelLocalNotificationsImpl> notifications;
    std::vector<Value> tracking;
};

TEST_F(TarvelLocalNotificationsTest, OffUntilRestoreThenScheduledWithContentAndTrigger) {
    const double now = hostkit::clock::WallSeconds();
    auto component = std::dynamic_pointer_cast<TarvelLocalNotificationsImpl>(
        core->componentManager().getComponent("com.qo.tarvel.base.localNotifications"));
    ASSERT_TRUE(component);
    Lines();
    EXPECT_FALSE(component->scheduleNotification("T", "M", "id", now + 60));
    EXPECT_TRUE(Contains(Lines(), "TRV_DEBUG>LocalNotifications> [scheduleNotification] Local Notifications are not enabled!"));
    EXPECT_TRUE(hostkit::usernotif::Pending().empty());

    TarvelBase::setupTarvel();
    notifications = TarvelLocalNotificationsImpl::getComponent();
    ASSERT_TRUE(notifications);
    Value extras(hostkit::Dict{{"title", Value("ignored")}, {"level", Value(int32_t{3})}});
    EXPECT_FALSE(notifications->scheduleNotification("Title", "Message", "n1", now + 60, extras));
    std::vector<hostkit::usernotif::Request> pending = hostkit::usernotif::Pending();
    ASSERT_EQ(pending.size(), 1u);
    const hostkit::usernotif::Request& r = pending[0];
    EXPECT_EQ(r.identifier, "n1");
    EXPECT_EQ(r.content.title, "Title");
    EXPECT_EQ(r.content.body, "Message");
    EXPECT_EQ(r.content.userInfo.Find("title")->AsText(), "Title");
    EXPECT_EQ(r.content.userInfo.Find("pnType")->AsText(), "local");
    EXPECT_EQ(r.content.userInfo.Find("pushId")->AsText(), "n1");
    EXPECT_EQ(r.content.userInfo.Find("level")->AsInt(), 3);
    EXPECT_EQ(r.trigger, hostkit::usernotif::TriggerAt(now + 60));
    ASSERT_EQ(tracking.size(), 1u);
    EXPECT_EQ(tracking[0].Find("status")->AsText(), "started");
    EXPECT_EQ(tracking[0].Find("msg_id")->AsText(), "n1");
    EXPECT_TRUE(Contains(Lines(), "scheduleLocalNotification(): Cannot use extra with key : title"));

    // Automatic ids: the second in the same second does not replace the first.
    EXPECT_FALSE(notifications->scheduleNotification("A", "B", "", now + 60));
    EXPECT_FALSE(notifications->scheduleNotification("A", "B", "", now + 60));
    const std::string automatic = "auto_" + std::to_string(static_cast<int64_t>(std::floor(now)));
    pending = hostkit::usernotif::Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[1].identifier, automatic);
    EXPECT_EQ(pending[2].identifier, automatic + "_1");
    EXPECT_EQ(tracking[1].Find("msg_id")->AsText(), automatic);

    notifications->cancelNotification("n1");
    EXPECT_EQ(hostkit::usernotif::Pending().size(), 2u);
    notifications->notifyLocalNotificationReceived(Value(hostkit::Dict{{"pushId", Value("n1")}}));
    EXPECT_EQ(tracking.back().Find("status")->AsText(), "received");
}

TEST_F(TarvelLocalNotificationsTest, InvalidInputAnswersCode300) {
    TarvelBase::setupTarvel();
    notifications = TarvelLocalNotificationsImpl::getComponent();
    const double now = hostkit::clock::WallSeconds();
    struct Case {
        const char* title;
        const char* message;
        double date;
        const char* reason;
    };
    for (const Case& c : {Case{"", "m", now + 60, "Invalid title"}, Case{"t", "", now + 60, "Invalid message"},
                          Case{"t", "m", now - 1, "Expired date"}}) {
        TarvelErrorRef error = notifications->scheduleNotification(c.title, c.message, "x", c.date);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 300);
        EXPECT_EQ(error->reason(), c.reason);
    }
    EXPECT_TRUE(hostkit::usernotif::Pending().empty());
    EXPECT_FALSE(notifications->setBadgeCount(999999));
    EXPECT_EQ(notifications->getBadgeCount(), 999999u);
    TarvelErrorRef badge = notifications->setBadgeCount(1000000);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->code(), 300);
    EXPECT_EQ(badge->reason(), "setBadgeCount(): Badge count 1000000 outside [0-999999] range.");
    EXPECT_EQ(notifications->getBadgeCount(), 999999u);
}

TEST_F(TarvelLocalNotificationsTest, TheSwitchCancelsAndSurvivesARestart) {
    TarvelBase::setupTarvel();
    notifications = TarvelLocalNotificationsImpl::getComponent();
    notifications->registerForLocalNotifications();
    EXPECT_EQ(hostkit::record::Calls("usernotif")[0].args.AsInt(), 7);
    EXPECT_FALSE(notifications->scheduleNotification("T", "M", "n", hostkit::clock::WallSeconds() + 5));
    notifications->setEnabled(false);
    EXPECT_TRUE(hostkit::usernotif::Pending().empty());
    Restart();
    EXPECT_FALSE(notifications->isEnabled());
    notifications->setEnabled(true);
    Restart();
    EXPECT_TRUE(notifications->isEnabled());
}

} // namespace
