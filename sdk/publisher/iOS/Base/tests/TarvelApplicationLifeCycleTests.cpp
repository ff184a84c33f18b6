/*
 * Checks how application events reach the life cycle observers and the core's component stages,
 * and in which order. Most tests post host notifications or call the notify methods directly. The
 * observers and a recording component append to one shared list, so a single comparison shows
 * their order relative to each other. The last test drives the portable bridge by hand and checks
 * how it turns host values into string maps.
 */
#include "TarvelTestSupport.h"

#include "sdk/publisher/Cpp/TarvelBase2/platform/iOS/ApplicationLifeCycleBridge.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationLifeCycleImpl.h"

#include "hostkit/notify/Notify.h"

#include <gtest/gtest.h>

namespace {

// Records every event with its name.
struct Observer : TarvelApplicationLifecycleObserver {
    // The list is held by reference, so it must outlive the observer. The default makes the
    // observer decline URLs, so the next one gets asked.
    Observer(std::string name, std::vector<std::string>& calls, bool handles = false)
        : name(std::move(name)), calls(calls), handles(handles) {}
    void onApplicationLaunchWithOptions(const hostkit::Value&) override { calls.push_back(name + ".launch"); }
    void onApplicationTerminate() override { calls.push_back(name + ".terminate"); }
    void onApplicationForeground() override { calls.push_back(name + ".foreground"); }
    void onApplicationBackground() override { calls.push_back(name + ".background"); }
    void onApplicationActive() override { calls.push_back(name + ".active"); }
    void onApplicationOpenedByUrl(const std::string& url, const std::string&, const hostkit::Value&) override {
        calls.push_back(name + ".opened " + url);
    }
    // The call is recorded before the answer is given, so the list shows who was asked, whether or
    // not they handled the URL.
    bool handleApplicationOpenedByUrl(const std::string&, const std::string&, const hostkit::Value&) override {
        calls.push_back(name + ".handle");
        return handles;
    }
    // The result of Find is used without a check: the sender must have put app.resume.pn into the
    // info, even where the original payload was empty.
    void onPushNotificationReceivedWithUserInfo(const hostkit::Value& info) override {
        calls.push_back(name + ".push " + info.Find("app.resume.pn")->AsText());
    }
    std::string name;
    std::vector<std::string>& calls;
    bool handles;
};

struct Portable : Qo::Tarvel::Base::ApplicationLifeCycleObserver {
    std::vector<std::map<std::string, std::string>> launches, pushes;
    std::vector<std::string> events;
    void onApplicationLaunch(const std::map<std::string, std::string>& info) override { launches.push_back(info); }
    void onApplicationBackground() override { events.push_back("background"); }
    // Records the number of entries, enough to show that the bridge passes an empty map.
    void onApplicationForeground(const std::map<std::string, std::string>& info) override {
        events.push_back("foreground " + std::to_string(info.size()));
    }
    void onApplicationTerminate() override { events.push_back("terminate"); }
    void onApplicationOpenedByUrl(const std::string& url) override { events.push_back("opened " + url); }
    void onPushNotificationReceived(const std::map<std::string, std::string>& info) override { pushes.push_back(info); }
    // Accepts every URL, so a false answer from the bridge means that no observer was asked.
    bool handleApplicationOpenedByUrl(const std::string&) override { return true; }
};

class TarvelApplicationLifeCycleTest : public SdkTest {
protected:
    TarvelApplicationLifeCycleTest() {
        lifecycle = TarvelApplicationLifeCycle::getComponent();
        // Registered before any launch, so the component's set-up and restore fall into the
        // recorded list.
        core->componentManager().registerComponent(std::make_shared<RecordingComponent>("test.c", calls), "test.c");
    }
    static void Post(const char* name, hostkit::Value info = {}) {
        hostkit::notify::Center::Default().Post(name, nullptr, std::move(info));
    }
    std::shared_ptr<TarvelApplicationLifeCycleImpl> lifecycle;
    std::vector<std::string> calls;
};

// Observers are called when the components are usable. On launch and foreground the core runs its
// stages first and the observers follow; on background the observers come first and the core
// suspends afterwards. An observer registered twice is told twice.
TEST_F(TarvelApplicationLifeCycleTest, FanOutOrdersAndObserversListedTwice) {
    ASSERT_TRUE(lifecycle);
    auto a = std::make_shared<Observer>("a", calls);
    lifecycle->registerApplicationLifecycleObserver(a);
    lifecycle->registerApplicationLifecycleObserver(a);
    Post(hostkit::notify::kDidFinishLaunching);
    Post(hostkit::notify::kDidBecomeActive);
    Post(hostkit::notify::kDidEnterBackground);
    Post(hostkit::notify::kWillEnterForeground);
    EXPECT_EQ(calls, (std::vector<std::string>{"test.c.setup", "test.c.restore", "a.launch", "a.launch", "a.active",
                                               "a.active", "a.background", "a.background", "test.c.suspend",
                                               "test.c.resume", "a.foreground", "a.foreground"}));
    calls.clear();
    // One call removes both entries, so the terminate below records the component's stages alone.
    lifecycle->unregisterApplicationLifecycleObserver(a); // every entry
    Post(hostkit::notify::kWillTerminate);
    EXPECT_EQ(calls, (std::vector<std::string>{"test.c.cleanup", "test.c.teardown"}));
}

TEST_F(TarvelApplicationLifeCycleTest, TerminateTellsObserversBeforeTheCore) {
    // The test keeps no reference of its own to the observer, so the registration is what keeps it
    // alive.
    lifecycle->registerApplicationLifecycleObserver(std::make_shared<Observer>("a", calls));
    Post(hostkit::notify::kDidFinishLaunching);
    calls.clear();
    Post(hostkit::notify::kWillTerminate);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.terminate", "test.c.cleanup", "test.c.teardown"}));
}

// Opening a URL takes two passes. First all observers hear of it, then they are asked in
// registration order to handle it until one says yes: a declines, b accepts and c is not asked.
TEST_F(TarvelApplicationLifeCycleTest, UrlHandlingStopsAtTheFirstHandler) {
    lifecycle->registerApplicationLifecycleObserver(std::make_shared<Observer>("a", calls));
    lifecycle->registerApplicationLifecycleObserver(std::make_shared<Observer>("b", calls, true));
    lifecycle->registerApplicationLifecycleObserver(std::make_shared<Observer>("c", calls, true));
    EXPECT_TRUE(lifecycle->notifyApplicationOpenedByUrl("qv3://x", "src", {}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.opened qv3://x", "b.opened qv3://x", "c.opened qv3://x", "a.handle",
                                               "b.handle"}));
    calls.clear();
    // The flag arrives inverted as text under app.resume.pn: false becomes TRUE and true becomes
    // FALSE. The key is added even when the info is empty, as in the second call.
    lifecycle->notifyPushNotificationReceived(false, hostkit::Value(hostkit::Dict{{"pushId", hostkit::Value("p")}}));
    lifecycle->notifyPushNotificationReceived(true, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"a.push TRUE", "b.push TRUE", "c.push TRUE", "a.push FALSE",
                                               "b.push FALSE", "c.push FALSE"}));
}

TEST_F(TarvelApplicationLifeCycleTest, SubscriptionFollowsTheSwitch) {
    // The count is taken as a baseline because other code may hold subscriptions too; the test
    // looks at the difference of six.
    const size_t hooked = hostkit::notify::Center::Default().Count();
    lifecycle->useOSNotification(true); // already on: no second subscription
    EXPECT_EQ(hostkit::notify::Center::Default().Count(), hooked);
    lifecycle->useOSNotification(false);
    EXPECT_EQ(hostkit::notify::Center::Default().Count(), hooked - 6);
    Post(hostkit::notify::kDidFinishLaunching);
    EXPECT_TRUE(calls.empty());
    // Switching off the notifications cuts the subscription, not the work: a direct call still
    // takes the core through set-up and restore.
    lifecycle->notifyApplicationLaunch({}); // the host calls in itself
    EXPECT_EQ(calls, (std::vector<std::string>{"test.c.setup", "test.c.restore"}));
}

TEST_F(TarvelApplicationLifeCycleTest, PortableBridgeMapsLaunchAndPushInfo) {
    using Qo::Tarvel::Base::ApplicationLifeCycleBridge;
    ApplicationLifeCycleBridge bridge;
    Portable portable;
    // Observers are passed as raw pointers, so the bridge does not own them. Adding the same one
    // again has no effect, unlike the registration in the life cycle component.
    bridge.addObserver(&portable);
    bridge.addObserver(&portable); // once only
    hostkit::Dict push{{"pushId", hostkit::Value("p1")}, {"count", hostkit::Value(3)}};
    // With both a url and a remoteNotification the url wins and no push data is passed. With the
    // notification alone the mode is pn, and the missing pnType comes through as an empty string.
    // The numeric count reaches neither map.
    bridge.onApplicationLaunchWithOptions(hostkit::Value(hostkit::Dict{{"url", hostkit::Value("qv3://a")},
                                                                       {"remoteNotification", hostkit::Value(push)}}));
    bridge.onApplicationLaunchWithOptions(hostkit::Value(hostkit::Dict{{"remoteNotification", hostkit::Value(push)}}));
    bridge.onApplicationLaunchWithOptions({});
    // Stops the test here if a launch is missing, since the lines below index into the vector.
    ASSERT_EQ(portable.launches.size(), 3u);
    EXPECT_EQ(portable.launches[0], (std::map<std::string, std::string>{{"mode", "url"}}));
    EXPECT_EQ(portable.launches[1],
              (std::map<std::string, std::string>{{"mode", "pn"}, {"pushId", "p1"}, {"pnType", ""}}));
    EXPECT_TRUE(portable.launches[2].empty());

    hostkit::Dict inactive = push;
    inactive["app.resume.pn"] = hostkit::Value("TRUE");
    bridge.onPushNotificationReceivedWithUserInfo(hostkit::Value(inactive));
    // A push marked FALSE is not forwarded, so the count stays at one after two calls.
    inactive["app.resume.pn"] = hostkit::Value("FALSE");
    bridge.onPushNotificationReceivedWithUserInfo(hostkit::Value(inactive));
    ASSERT_EQ(portable.pushes.size(), 1u);
    EXPECT_EQ(portable.pushes[0], (std::map<std::string, std::string>{{"pushId", "p1"}, {"app.resume.pn", "TRUE"}}));

    bridge.onApplicationForeground();
    EXPECT_TRUE(bridge.handleApplicationOpenedByUrl("qv3://b", "", {}));
    bridge.removeObserver(&portable);
    EXPECT_FALSE(bridge.handleApplicationOpenedByUrl("qv3://b", "", {}));
    // Being asked to handle a URL records nothing here, which leaves the foreground event as the
    // sole entry.
    EXPECT_EQ(portable.events, (std::vector<std::string>{"foreground 0"}));
}

} // namespace
