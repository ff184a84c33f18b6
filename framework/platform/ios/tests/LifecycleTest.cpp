// The lifecycle through the application delegate: focus, background and
// foreground of the driver and the application in order, the frame source,
// the driver's events, the slave delegates that implement a callback, and
// URLs from the platform and from the game.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/app/ViloURL.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/usernotif/UserNotif.h"

namespace Vilo {
namespace {

using hostkit::app::Lifecycle;

// An application that records the hooks the lifecycle reaches.
class RecordingApp : public ViloAppBase {
public:
    RecordingApp() { mAutoStartLoadingThread = false; }
    // The focus, background and memory hooks only record and do not call the base class.
    void GotFocus() override { log.push_back("GotFocus"); }
    void LostFocus() override { log.push_back("LostFocus"); }
    void AppEnteredBackground() override { log.push_back("Background"); }
    void AppEnteredForeground() override { log.push_back("Foreground"); }
    void LowMemoryWarning() override { log.push_back("LowMemory"); }
    void URLOpenSucceeded(const std::string& url) override {
        log.push_back("Opened " + url);
        // Unlike the hooks above, the two URL hooks go on to the base class, so its own handling
        // of the result still takes place.
        ViloAppBase::URLOpenSucceeded(url);
    }
    void URLOpenFailed(const std::string& url) override {
        log.push_back("Failed " + url);
        ViloAppBase::URLOpenFailed(url);
    }
    // The slaves and the event handlers write to this same list, so one comparison checks the
    // order across all of them.
    std::vector<std::string> log;
};

// A slave delegate implementing the callbacks it is given.
class Slave : public ViloSlaveDelegate {
public:
    Slave(std::string name, std::vector<std::string>* log, std::vector<Callback> implemented, bool takesUrls = false)
        : mName(std::move(name)), mLog(log), mImplemented(std::move(implemented)), mTakesUrls(takesUrls) {}
    // A slave has every method below, so this answer decides which ones the delegate calls. One
    // that is not listed leaves no entry in the log.
    bool RespondsTo(Callback c) const override {
        return std::find(mImplemented.begin(), mImplemented.end(), c) != mImplemented.end();
    }
    void applicationDidBecomeActive() override { mLog->push_back(mName + " active"); }
    void applicationWillResignActive() override { mLog->push_back(mName + " resign"); }
    void applicationDidReceiveMemoryWarning() override { mLog->push_back(mName + " memory"); }
    void handleNotificationUserTap(const hostkit::Value& info) override {
        // Expects a dictionary with a text under "id"; neither is checked before it is used.
        mLog->push_back(mName + " tap " + *info.Map()->at("id").Text());
    }
    bool openURL(const std::string& url, const std::string&) override {
        mLog->push_back(mName + " url " + url);
        // True ends the delegate's search for a taker; false would pass the URL on.
        return mTakesUrls;
    }

private:
    std::string mName;
    // Borrowed from the test's application, which has to outlive the slave.
    std::vector<std::string>* mLog;
    std::vector<Callback> mImplemented;
    bool mTakesUrls;
};

// Skips the launch and wires the application and its driver straight into the delegate, so the
// lifecycle runs without a view or a graphics driver.
class LifecycleTest : public hostkit::testing::HostTest {
protected:
    LifecycleTest() {
        delegate.setAppBase(&app);
        delegate.setAppDriver(driver());
        driver()->mBecameActiveEvent.Connect(this, &LifecycleTest::Active);
        driver()->mEnteredBackgroundEvent.Connect(this, &LifecycleTest::Background);
        driver()->mResignActiveFinishedEvent.Connect(this, &LifecycleTest::ResignFinished);
        driver()->mWillEnterForegroundEvent.Connect(this, &LifecycleTest::WillForeground);
        driver()->mOpenURLEvent.Connect(this, &LifecycleTest::Url);
    }
    iPhoneOSAppDriver* driver() { return static_cast<iPhoneOSAppDriver*>(app.mAppDriver); }

public:
    // The handlers are public because each TEST_F body is a class derived from this one, and it
    // could not take the address of a protected member through the base class name.
    void Active() { app.log.push_back("event active"); }
    void Background() { app.log.push_back("event background"); }
    void ResignFinished() { app.log.push_back("event resign finished"); }
    void WillForeground() { app.log.push_back("event will foreground"); }
    // Returning true reports the URL as taken, which becomes the result of the delegate's OpenURL.
    bool Url(const ViloURL& url) {
        app.log.push_back("event url " + url.Host());
        return true;
    }

protected:
    // Declared before the delegate, so it is built first and destroyed last.
    RecordingApp app;
    ViloApplicationDelegate delegate;
};

TEST_F(LifecycleTest, CallbacksReachDriverApplicationEventsAndSlavesInOrder) {
    Slave first("first", &app.log, {ViloSlaveDelegate::kApplicationDidBecomeActive,
                                    ViloSlaveDelegate::kApplicationDidReceiveMemoryWarning});
    Slave second("second", &app.log, {ViloSlaveDelegate::kApplicationDidBecomeActive,
                                      ViloSlaveDelegate::kApplicationWillResignActive});
    delegate.addDelegate(&first);
    delegate.addDelegate(&second);
    delegate.addDelegate(&first); // once only

    delegate.OnLifecycle(Lifecycle::BecomeActive);
    EXPECT_TRUE(delegate.isTimerActive());
    // A day in seconds: 24 * 60 * 60 = 86400.
    EXPECT_EQ(hostkit::app::MinimumBackgroundFetchInterval(), 86400);
    // Resigning takes two steps. This one takes the focus away and tells the slaves while frames
    // go on; endResignActive then stops the timer and raises the finished event.
    delegate.OnLifecycle(Lifecycle::ResignActive);
    EXPECT_TRUE(driver()->mFocusLost);
    EXPECT_TRUE(delegate.isTimerActive()) << "frames run until the game finishes resigning";
    delegate.endResignActive();
    EXPECT_FALSE(delegate.isTimerActive());
    // Given a value first so that the zero after returning to the foreground shows it was cleared.
    hostkit::usernotif::SetBadge(3);
    delegate.OnLifecycle(Lifecycle::EnterBackground);
    EXPECT_TRUE(driver()->mInBackground);
    delegate.OnLifecycle(Lifecycle::EnterForeground);
    EXPECT_FALSE(driver()->mInBackground);
    EXPECT_TRUE(delegate.isTimerActive());
    EXPECT_EQ(hostkit::usernotif::Badge(), 0);
    // Entering the foreground does not raise this event by itself; the log shows it for the direct
    // call alone.
    delegate.applicationWillBecomeForeground();
    delegate.removeDelegate(&second);
    delegate.OnLifecycle(Lifecycle::BecomeActive);
    EXPECT_FALSE(driver()->mFocusLost);
    delegate.OnLifecycle(Lifecycle::MemoryWarning);

    // The application comes first, then the slaves in the order they were added, then the event.
    // "first" was added twice but appears once per activation, and "second" is gone from the
    // activation after its removal.
    const std::vector<std::string> expected = {
        "GotFocus", "first active", "second active", "event active",           // became active
        "LostFocus", "second resign",                                           // will resign
        "event resign finished",                                                // the game ends resigning
        "Background", "event background",                                       // background
        "Foreground",                                                           // foreground
        "event will foreground",                                                // the explicit call
        "GotFocus", "first active", "event active",                             // active again
        "LowMemory", "first memory"};
    EXPECT_EQ(app.log, expected);
}

TEST_F(LifecycleTest, TheDisplayLinkSourcePausesAndResumes) {
    // Has to be set before the application becomes active, which is when the frame source is
    // chosen.
    app.SetBoolean("drivers.ios.use_displaylink", true);
    delegate.OnLifecycle(Lifecycle::BecomeActive);
    ASSERT_TRUE(delegate.isVsyncEnabled());
    EXPECT_FALSE(delegate.isTimerActive());
    delegate.OnLifecycle(Lifecycle::ResignActive);
    delegate.endResignActive();
    // Resigning keeps the link and only pauses it, so becoming active again can resume the same
    // object.
    EXPECT_TRUE(delegate.displayLink()->Paused());
    delegate.OnLifecycle(Lifecycle::EnterBackground);
    delegate.OnLifecycle(Lifecycle::EnterForeground);
    EXPECT_TRUE(delegate.isTimerActive()) << "started at once; its ticks do nothing beside the display link";
    delegate.OnLifecycle(Lifecycle::BecomeActive);
    EXPECT_FALSE(delegate.displayLink()->Paused());
}

TEST_F(LifecycleTest, UrlsFromThePlatformGoToTheFirstSlaveThatTakesThemElseTheEvent) {
    Slave deaf("deaf", &app.log, {});
    Slave taker("taker", &app.log, {ViloSlaveDelegate::kOpenURL}, true);
    delegate.addDelegate(&deaf);
    // The slave does not respond to the callback, so it is passed over and the event handler's
    // true is returned.
    EXPECT_TRUE(delegate.OpenURL("qv3://host.example/path?x=1", "com.other"));
    delegate.addDelegate(&taker);
    EXPECT_TRUE(delegate.OpenURL("qv3://second.example/", "com.other"));
    // Inside the test, this has the derived test type. The cast gives back the type the handler
    // was connected with.
    driver()->mOpenURLEvent.Disconnect(static_cast<LifecycleTest*>(this), &LifecycleTest::Url);
    delegate.removeDelegate(&taker);
    EXPECT_FALSE(delegate.OpenURL("qv3://third.example/", "")); // no subscriber
    // The second URL has no event entry, because a slave that takes a URL keeps the event from
    // being raised.
    EXPECT_EQ(app.log, (std::vector<std::string>{"event url host.example", "taker url qv3://second.example/"}));
}

// A social-network session hears becoming active after the slaves and
// before the event; the older open-URL callback reaches only it.
TEST_F(LifecycleTest, SocialSessionHearsActivationAndOldUrls) {
    struct Session : ViloSocialSession {
        std::vector<std::string>* log = nullptr;
        void applicationDidBecomeActive() override { log->push_back("session active"); }
        bool handleOpenURL(const std::string& url) override {
            log->push_back("session url " + url);
            // Accepts one scheme prefix, so both results of the delegate's handleOpenURL can be
            // seen to come from the session.
            return url.starts_with("fb");
        }
    };
    EXPECT_FALSE(delegate.handleOpenURL("fb123://authorize")) << "no session";
    // This slave would take any URL offered to it, so the lack of a "slave url" entry shows that
    // the older callback passes it by.
    Slave slave("slave", &app.log, {ViloSlaveDelegate::kApplicationDidBecomeActive, ViloSlaveDelegate::kOpenURL}, true);
    delegate.addDelegate(&slave);
    auto session = std::make_shared<Session>();
    session->log = &app.log;
    delegate.setFacebook(session);
    EXPECT_EQ(delegate.facebook(), session);
    delegate.OnLifecycle(Lifecycle::BecomeActive);
    EXPECT_TRUE(delegate.handleOpenURL("fb123://authorize"));
    EXPECT_FALSE(delegate.handleOpenURL("qv3://x.example/"));
    EXPECT_EQ(app.log, (std::vector<std::string>{"GotFocus", "slave active", "session active", "event active",
                                                 "session url fb123://authorize", "session url qv3://x.example/"}));
    delegate.removeDelegate(&slave);
}

TEST_F(LifecycleTest, GameUrlsOpenOnceWhileUnderWayAndReportFailure) {
    // Sets up by hand the state of a request that is still under way.
    app.mUrlOpenPending = true;
    app.mOpeningUrl = "https://a.example/";
    EXPECT_TRUE(driver()->OpenURL("https://a.example/", false)); // under way: not asked again
    EXPECT_TRUE(hostkit::record::Calls("url").empty());
    // Another address is asked for even though one is pending; the second argument sets the
    // shutdown flag.
    EXPECT_TRUE(driver()->OpenURL("https://b.example/", true));
    EXPECT_TRUE(app.mShutdownAfterUrlOpen);
    // Makes the platform refuse from here on, so the next request takes the failure path and must
    // clear the pending flag.
    hostkit::settings::Override("url.openResult", false);
    EXPECT_FALSE(driver()->OpenURL("https://c.example/", false));
    EXPECT_FALSE(app.mUrlOpenPending);
    // The requests for b and c reached the platform; the repeated one for a did not.
    EXPECT_EQ(hostkit::record::Calls("url").size(), 2u);
    EXPECT_EQ(app.log, (std::vector<std::string>{"Opened https://b.example/", "Failed https://c.example/"}));
}

TEST_F(LifecycleTest, NotificationsReachTheSlavesAndComplete) {
    Slave tapper("tapper", &app.log, {ViloSlaveDelegate::kHandleNotificationUserTap});
    delegate.addDelegate(&tapper);
    // Starts at a value no handler is expected to pass, so that 0 proves the handler ran.
    int fetched = -1;
    unsigned presented = 0;
    bool tapped = false;
    hostkit::Value info(hostkit::Dict{{"id", hostkit::Value(std::string("n1"))}});
    delegate.didReceiveRemoteNotificationWithFetch(info, [&](int result) { fetched = result; });
    delegate.willPresentNotification(info, [&](unsigned options) { presented = options; });
    delegate.didReceiveNotificationResponse(info, [&] { tapped = true; });
    EXPECT_EQ(fetched, 0);
    // Bits 0 and 2 are set and bit 1 is clear: 1 + 4 = 5.
    EXPECT_EQ(presented, 5u);
    EXPECT_TRUE(tapped);
    // Three notifications were delivered, but only the user's response is passed on as a tap.
    EXPECT_EQ(app.log, std::vector<std::string>{"tapper tap n1"});
}

// The fetch against a loopback server: a 200 JSON object is stored with its
// time; 304, other bodies, oversized documents and refused connections fail
// and keep the stored document; a document younger than a day is not fetched
// again, one stored "in the future" is.
hostkit::testing::Reply Answer(int status, std::string body) {
    hostkit::testing::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

TEST_F(LifecycleTest, BackgroundFetchStoresOnlyAFreshJsonDocument) {
    hostkit::testing::LoopbackServer server;
    hostkit::settings::Override("behaviorControl.baseUrl", server.Url(""));
    hostkit::prefs::Domain& defaults = *hostkit::prefs::Open("standard");
    // Read once, so all stored times below are offsets from the same moment.
    const auto now = static_cast<int32_t>(hostkit::clock::WallSeconds());
    const std::vector<uint8_t> old = {'{', '}'};
    // Puts the old document and the given time back before every fetch, so no case depends on the
    // one before. The result arrives through the run loop, which is run until the handler has been
    // called or the limit is reached.
    auto Fetch = [&](int32_t storedAt) {
        defaults.Set("QBC", old);
        defaults.Set("QBCTimestamp", storedAt);
        int result = -1;
        delegate.OnBackgroundFetch([&](int r) { result = r; });
        EXPECT_TRUE(hostkit::runloop::testing::RunUntil([&] { return result != -1; }, 20000));
        return result;
    };
    // Reads the document as bytes; it throws if another type is stored and needs the key to exist.
    auto Stored = [&] { return std::get<std::vector<uint8_t>>(*defaults.Get("QBC")); };

    EXPECT_EQ(Fetch(now - 36000), 1); // ten hours old: no request
    EXPECT_TRUE(server.Requests().empty());

    const std::string document = R"({"rules":[1,2]})";
    server.Route("GET", "/v2/qv3hdbehaviorcontrol-ios.json", Answer(200, document));
    // 90000 seconds are 25 hours, just past the 24-hour limit, so a request is made.
    EXPECT_EQ(Fetch(now - 90000), 0);
    EXPECT_EQ(Stored(), std::vector<uint8_t>(document.begin(), document.end()));
    // A fetched document's time is stored as a 64-bit number, while the helper above writes a
    // 32-bit one. Asking the variant for the wrong type would throw.
    EXPECT_GE(std::get<int64_t>(*defaults.Get("QBCTimestamp")), now);
    EXPECT_EQ(Fetch(now + 3600), 0) << "a time in the future counts as expired";

    const struct {
        const char* what;
        hostkit::testing::Reply reply;
    } failures[] = {
        {"not modified", Answer(304, "")},
        {"not JSON", Answer(200, "<html>")},
        {"over 1 MiB", Answer(200, "{\"x\":\"" + std::string(1 << 20, 'x') + "\"}")},
        {"not an object", Answer(200, "[1]")},
        {"server error", Answer(500, "{}")},
    };
    for (const auto& f : failures) {
        // Replaces the answer for the same path, so each case gets its own reply.
        server.Route("GET", "/v2/qv3hdbehaviorcontrol-ios.json", f.reply);
        EXPECT_EQ(Fetch(now - 90000), 2) << f.what;
        EXPECT_EQ(Stored(), old) << f.what;
        // Reading it as a 32-bit number also shows that the helper's own value is still there and
        // was not written again.
        EXPECT_EQ(std::get<int32_t>(*defaults.Get("QBCTimestamp")), now - 90000) << f.what;
    }

    hostkit::settings::Override("screen.idiom", 0); // a phone asks for its own document
    server.Route("GET", "/v2/qv3behaviorcontrol-ios.json", Answer(200, "{}"));
    EXPECT_EQ(Fetch(now - 90000), 0);
    EXPECT_EQ(server.Requests().back().target, "/v2/qv3behaviorcontrol-ios.json");

    hostkit::settings::Override("behaviorControl.baseUrl",
                                "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()));
    // Nothing answers on this port, and the outcome is the same as for a bad reply: result 2 and
    // the old document kept.
    EXPECT_EQ(Fetch(now - 90000), 2);
    EXPECT_EQ(Stored(), old);
}

} // namespace
} // namespace Vilo
