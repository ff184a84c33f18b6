// Push registration and what arrives afterwards, through the platform's
// application delegate and hostkit's push, messaging and user-notification
// simulators.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/services/PNSService.h"
#include "game/services/PNSServiceImpl.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/push/Push.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/usernotif/UserNotif.h"

namespace gametest {
namespace {

// The wall clock and the cached document's timestamp both take this value, so a document stored by
// UseDocument has an age of zero seconds.
constexpr int64_t kPushTestWall = 1800000000;

// The game with the shared application delegate; the behaviour control
// answers from a cached document (none by default) and the device is in the
// US, where the age threshold without a document is 18.
class PNSServiceTest : public GameAppTest {
protected:
    PNSServiceTest() {
        hostkit::settings::Override("locale.country", "US");
        hostkit::clock::testing::SetWall(static_cast<double>(kPushTestWall));
        UseDocument(std::nullopt);
        hostkit::log::Capture(true);
    }
    // The service outlives a single test unless it is released, and the first test expects Get()
    // to be null before Init. This body runs before the members are destroyed, so the service lets
    // go while the delegate still exists.
    ~PNSServiceTest() override { PNSService::Cleanup(); }

    // A behaviour control made from the given cached document, fresh enough
    // that nothing is downloaded.
    void UseDocument(const std::optional<std::string>& document) {
        // The document and its timestamp must be stored before the behaviour control is
        // constructed, since it is made from them. The document goes in as raw bytes, not as a
        // string.
        hostkit::prefs::Domain& defaults = *hostkit::prefs::Open("standard");
        if (document) {
            defaults.Set("QBC", std::vector<uint8_t>(document->begin(), document->end()));
            defaults.Set("QBCTimestamp", kPushTestWall);
            app->mBehaviorControl = std::make_unique<Qv3BehaviorControl>();
        } else {
            // This branch leaves any document stored by an earlier call in the preferences; the
            // built-in defaults passed here are what make the control answer without one.
            app->mBehaviorControl = std::make_unique<Qv3BehaviorControl>(Qv3BehaviorControl::BuiltInDefaults{});
        }
    }

    // A service records calls of several names, so the name is compared as well; each match adds
    // one to the count.
    static size_t Calls(const std::string& service, const std::string& name) {
        size_t count = 0;
        for (const hostkit::record::Call& call : hostkit::record::Calls(service)) count += call.name == name;
        return count;
    }
    static size_t AuthorisationRequests() { return Calls("usernotif", "RequestAuthorization"); }
    static size_t TokenRequests() { return Calls("sim.push", "RegisterForRemote"); }

    // The system log lines written since the last call.
    static std::vector<std::string> Logged() {
        // Take hands over the captured lines and empties the capture, so lines of other streams
        // are dropped here too, and a second call in a row returns nothing.
        std::vector<std::string> lines;
        for (const hostkit::log::Line& line : hostkit::log::Take())
            if (line.stream == hostkit::log::Stream::System) lines.push_back(line.text);
        return lines;
    }
    // Reads through Logged and so uses up the captured lines: a later check in the same test sees
    // only what is written after this one.
    static bool LogMentions(const std::string& text) {
        for (const std::string& line : Logged())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    ViloApplicationDelegate delegate;
};

TEST_F(PNSServiceTest, RegistersOnceOnlyWhenPushIsOnAndTheAgeIsKnownAndOldEnough) {
    // The age is already high enough here, so the missing service object is what stops this first
    // Register.
    app->mPlayerAge = 40;
    PNSService::Register(); // before Init: no service object yet
    EXPECT_EQ(PNSService::Get(), nullptr);
    PNSService::Init();

    // Each refusal leaves the service free to register on a later call.
    const struct {
        const char* what;
        std::optional<std::string> document;
        int64_t age;
    } refusals[] = {
        {"push switched off", R"({"Throttles":{"pns":{"value":0}}})", 40},
        {"age not known yet", std::nullopt, 0},
        {"under the document's threshold", R"({"Throttles":{"age_gate":{"conditions":{"us":0.21}}}})", 20},
    };
    // Each case fails one condition only. In the last, age 20 would pass the threshold of 18 that
    // applies without a document, so the refusal shows that the document's own value is in use.
    for (const auto& r : refusals) {
        UseDocument(r.document);
        app->mPlayerAge = r.age;
        PNSService::Register();
        // Requests may be made from the run loop, so it is drained before the zero counts are
        // read; otherwise a late request would go unnoticed.
        hostkit::runloop::testing::RunUntilIdle();
        EXPECT_EQ(AuthorisationRequests(), 0u) << r.what;
        EXPECT_EQ(TokenRequests(), 0u) << r.what;
    }
    // A refused registration must not have installed the notification centre's delegate either.
    EXPECT_EQ(hostkit::usernotif::GetDelegate(), nullptr);

    UseDocument(R"({"Throttles":{"pns":{"value":1},"age_gate":{"conditions":{"us":0.21}}}})");
    // With the same 0.21 that refused age 20 above, age 21 is accepted: the threshold itself is
    // old enough.
    app->mPlayerAge = 21;
    PNSService::Register();
    // The second call comes before the run loop has turned, so the service must already count
    // itself as registering without waiting for an answer.
    PNSService::Register();
    hostkit::runloop::testing::RunUntilIdle();
    std::vector<int64_t> authorisations; // the options asked for: badge, sound and alert
    for (const hostkit::record::Call& call : hostkit::record::Calls("usernotif"))
        if (call.name == "RequestAuthorization") authorisations.push_back(call.args.AsInt());
    // Comparing the whole list checks the number of requests and their options together: badge 1,
    // sound 2 and alert 4 add up to 7.
    EXPECT_EQ(authorisations, std::vector<int64_t>{7});
    EXPECT_EQ(TokenRequests(), 1u);
    EXPECT_EQ(hostkit::usernotif::GetDelegate(), &delegate);

    // The centre's notifications now reach the service through the delegate.
    Logged();
    // The log was emptied just above, so the lines compared below come from this delivery alone.
    hostkit::usernotif::Request local;
    local.identifier = "daily";
    local.content.userInfo = hostkit::Value(hostkit::Dict{{"gcm.message_id", hostkit::Value("m1")}});
    hostkit::usernotif::Add(local);
    EXPECT_EQ(hostkit::usernotif::sim::DeliverDue(), 1);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Message ID: m1", R"({"gcm.message_id":"m1"})"}));
}

TEST_F(PNSServiceTest, TheDeviceTokenIsFormattedInUpperCaseHexAndLoggedOnlyRedacted) {
    const struct {
        std::vector<uint8_t> token;
        const char* text;
    } cases[] = {{{0x0a, 0xff}, "0AFF"}, {{}, ""}, {{0x00, 0x01, 0xab, 0x9c}, "0001AB9C"}};
    // Every byte gives two digits with its leading zero kept, so 0x00 0x01 becomes 0001, and an
    // empty token gives empty text.
    for (const auto& c : cases) EXPECT_EQ(PNSServiceImpl::DeviceTokenText(c.token), c.text);

    PNSService::Init();
    app->mPlayerAge = 30;
    hostkit::push::sim::SetToken({0x0a, 0xff, 0x3c, 0x41});
    PNSService::Register();
    hostkit::runloop::testing::RunUntilIdle();
    const std::vector<std::string> lines = Logged();
    // The count is of hex characters, not bytes: four bytes make eight. Comparing all the lines
    // also shows that no other system line carries the token.
    EXPECT_EQ(lines, std::vector<std::string>{"Push Notification Token: <redacted, 8 characters>"});
}

TEST_F(PNSServiceTest, AFailedRegistrationIsLoggedAndNotTriedAgain) {
    PNSService::Init();
    app->mPlayerAge = 30;
    // The failure has to be set up before Register, as the answer arrives while the run loop is
    // drained.
    hostkit::push::sim::FailRegistration(
        hostkit::Error{"NSCocoaErrorDomain", 3010, {{"NSLocalizedDescription", hostkit::Value("no network")}}});
    PNSService::Register();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(Logged(), std::vector<std::string>{"no network"});
    // Unlike a refusal, which leaves the service free to try later, a failed request still counts
    // as the one registration.
    PNSService::Register();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(TokenRequests(), 1u);
}

TEST_F(PNSServiceTest, TheMessagingTokenIsPostedAsFCMTokenAndLoggedOnlyRedacted) {
    std::vector<hostkit::notify::Note> posted;
    // The observer's function holds a reference to the local list, so it is removed at the end of
    // the test, before the list goes away.
    const hostkit::notify::Token observer = hostkit::notify::Center::Default().Observe(
        kFCMTokenNotification, nullptr, [&](const hostkit::notify::Note& note) { posted.push_back(note); });

    PNSService::Init(); // the token needs no registration
    hostkit::push::sim::SetMessagingToken("fcm:APA91bHx7");
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].sender, nullptr);
    EXPECT_EQ(posted[0].userInfo, hostkit::Value(hostkit::Dict{{"token", hostkit::Value("fcm:APA91bHx7")}}));
    EXPECT_EQ(Logged(), std::vector<std::string>{"FCM registration token: <redacted, 13 characters>"});

    // Released, the service has left the application delegate: a refreshed
    // token reaches nobody.
    PNSService::Cleanup();
    hostkit::push::sim::SetMessagingToken("fcm:refreshed");
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(posted.size(), 1u);
    // The earlier check emptied the log, so this covers the refreshed token, which must not appear
    // even in part.
    EXPECT_FALSE(LogMentions("fcm:"));
    hostkit::notify::Center::Default().Remove(observer);
}

TEST_F(PNSServiceTest, NotificationsLogTheirMessageIdWhenTheyHaveOneAndThenTheirContent) {
    PNSService::Init();
    // The id is put in first but aps comes first in the expected text, so the logged content does
    // not follow the order of insertion.
    const hostkit::Value withId(hostkit::Dict{{"gcm.message_id", hostkit::Value("0:1700%abc")},
                                              {"aps", hostkit::Value(hostkit::Dict{{"badge", hostkit::Value(2)}})}});
    const hostkit::Value withoutId(hostkit::Dict{{"promo", hostkit::Value("sale")}});
    const struct {
        hostkit::Value payload;
        hostkit::push::Kind kind;
        std::vector<std::string> logged;
    } cases[] = {
        {withId, hostkit::push::Kind::Foreground,
         {"Message ID: 0:1700%abc", R"({"aps":{"badge":2},"gcm.message_id":"0:1700%abc"})"}},
        {withoutId, hostkit::push::Kind::Tap, {R"({"promo":"sale"})"}},
        {withId, hostkit::push::Kind::Background,
         {"Message ID: 0:1700%abc", R"({"aps":{"badge":2},"gcm.message_id":"0:1700%abc"})"}},
        // Text that is not UTF-8 is logged, not thrown over.
        {hostkit::Value(hostkit::Dict{{"x", hostkit::Value(std::string("\xff"))}}), hostkit::push::Kind::Tap,
         {"{\"x\":\"\xef\xbf\xbd\"}"}},
    };
    // All three kinds of delivery share one log format. The lone byte 0xff comes out as the three
    // bytes EF BF BD, the UTF-8 replacement character.
    for (const auto& c : cases) {
        hostkit::push::sim::Deliver(c.payload, c.kind);
        hostkit::runloop::testing::RunUntilIdle();
        EXPECT_EQ(Logged(), c.logged) << static_cast<int>(c.kind);
    }
}

TEST_F(PNSServiceTest, TheDeploymentIdCarriesTheEnvironmentOutsideProduction) {
    roots.WriteContent("Info.json", R"({"CFBundleIdentifier": "com.tandrel.qv3"})");
    roots.WriteContent("Info.plist", "");
    const struct {
        const char* environment;
        const char* id;
    } cases[] = {{"development", "development.com.tandrel.qv3"}, {"production", "com.tandrel.qv3"}};
    for (const auto& c : cases) {
        // The bridges keep what they have read, so without this the second case would still see
        // the first case's environment.
        bridges::testing::ForgetCaches();
        roots.WriteContent("embedded.mobileprovision",
                           std::string(R"(<?xml version="1.0"?><plist><dict><key>Entitlements</key><dict>)") +
                               "<key>aps-environment</key><string>" + c.environment +
                               "</string></dict></dict></plist>");
        EXPECT_EQ(PNSServiceImpl().getDepoymentId(), c.id);
    }
    // Clears the values read from this test's files so that they do not carry over into later
    // tests.
    bridges::testing::ForgetCaches();
}

} // namespace
} // namespace gametest
