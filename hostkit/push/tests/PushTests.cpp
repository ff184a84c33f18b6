/*
 * Drives registration, payload delivery and the messaging token, serving the main run loop by hand
 * with RunUntilIdle. This lets a test check that nothing is heard before the loop runs, and then
 * what is heard after it. The recorded calls are checked as well, both for their number and for
 * tokens that must not appear in them.
 */
#include "hostkit/push/Push.h"

#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <vector>

namespace hostkit::push {
namespace {

using PushTest = hostkit::testing::HostTest;

// The answer of one registration, once the main run loop has served it.
Registration Register() {
    // Optional, so that no answer yet can be told from an answer that holds an empty token.
    std::optional<Registration> answer;
    RegisterForRemote([&](const Registration& r) { answer = r; });
    EXPECT_FALSE(answer) << "answered before the run loop served it";
    runloop::testing::RunUntilIdle();
    EXPECT_TRUE(answer);
    return answer.value_or(Registration{});
}

TEST_F(PushTest, RegistrationAnswersTheScriptedTokenTheSettingOrAnError) {
    // Must come before the setting and the scripted answers below, while no token is known.
    const Registration none = Register();
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->code, 3000);
    EXPECT_TRUE(none.token.empty());

    // Upper and lower case digits are both taken, two to a byte: eight digits give four bytes.
    settings::Override("sim.push.token", "0A1b2c3D");
    EXPECT_EQ(Register().token, (Bytes{0x0a, 0x1b, 0x2c, 0x3d}));
    settings::Override("sim.push.token", "0a1");
    EXPECT_TRUE(Register().error) << "a malformed setting is no token";

    // The malformed setting is still in place; the scripted token is looked at first and hides it.
    sim::SetToken({0xff, 0x00});
    EXPECT_EQ(Register().token, (Bytes{0xff, 0x00}));
    sim::FailRegistration(Error{"NSCocoaErrorDomain", 3010, {}});
    const Registration failed = Register();
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, 3010);

    // Recorded, but never with the token.
    const std::vector<record::Call> calls = record::Calls("sim.push");
    // One for each Register call: no token, two settings, the scripted token and the scripted
    // failure. Scripting an answer is not recorded.
    ASSERT_EQ(calls.size(), 5u);
    for (const record::Call& c : calls) {
        EXPECT_EQ(c.name, "RegisterForRemote");
        EXPECT_TRUE(c.args.IsNull());
    }
}

TEST_F(PushTest, TokenDescriptionGroupsTwoBytesInAngleBrackets) {
    const struct {
        Bytes token;
        const char* text;
    } cases[] = {
        {{}, "<>"},
        {{0x0a}, "<0a>"},
        {{0x0a, 0x1b, 0x2c, 0x3d}, "<0a1b 2c3d>"},
        {{0x0a, 0x1b, 0x2c, 0x3d, 0xff}, "<0a1b 2c3d ff>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenDescription(c.token), c.text);
}

struct Received : Delegate {
    std::vector<std::pair<Value, Kind>> payloads;
    void DidReceiveRemoteNotification(const Value& payload, Kind kind) override { payloads.emplace_back(payload, kind); }
};

TEST_F(PushTest, PayloadsKeepTheirNumberTypesAndReachTheDelegateOnTheMainLoop) {
    Received received;
    sim::Deliver(Value(Dict{{"lost", Value(1)}})); // no delegate when it arrives
    // The loop must run before a delegate is set, or the waiting job would find that delegate and
    // the payload would not be lost.
    runloop::testing::RunUntilIdle();

    SetDelegate(&received);
    const Value payload(Dict{{"c", Value::Int(1, 'c')}, {"s", Value::Int(-2, 's')}, {"f", Value::Float(0.5, 'f')}});
    sim::Deliver(payload, Kind::Tap);
    // Deliver only posts, so nothing has arrived until the loop runs.
    EXPECT_TRUE(received.payloads.empty());
    runloop::testing::RunUntilIdle();
    ASSERT_EQ(received.payloads.size(), 1u);
    EXPECT_EQ(received.payloads[0].second, Kind::Tap);
    EXPECT_EQ(received.payloads[0].first.Find("c")->Num()->typeCode, 'c');
    EXPECT_EQ(received.payloads[0].first.Find("s")->Num()->typeCode, 's');
    EXPECT_EQ(received.payloads[0].first, payload);

    sim::Deliver(payload);
    // The job looks the delegate up when it runs, finds none, and the count stays at one.
    SetDelegate(nullptr); // removed before the delivery runs
    runloop::testing::RunUntilIdle();
    EXPECT_EQ(received.payloads.size(), 1u);
    // All three deliveries are recorded, including the two that reached no delegate; SetDelegate
    // adds no record.
    EXPECT_EQ(record::Calls("sim.push").size(), 3u);
}

struct TokenReceiver : MessagingDelegate {
    std::vector<std::string> tokens;
    void DidReceiveRegistrationToken(const std::string& token) override { tokens.push_back(token); }
};

TEST_F(PushTest, TheMessagingTokenReachesTheDelegateWhenSetAndOnEachRefresh) {
    TokenReceiver first, second;
    SetMessagingDelegate(&first); // no token known: nothing to hear
    runloop::testing::RunUntilIdle();
    EXPECT_TRUE(first.tokens.empty());

    settings::Override("sim.push.messagingToken", "fcm-from-settings");
    // Setting the same delegate again still announces the token, which is now known from the
    // setting.
    SetMessagingDelegate(&first);
    EXPECT_TRUE(first.tokens.empty()) << "heard before the run loop served it";
    runloop::testing::RunUntilIdle();
    EXPECT_EQ(first.tokens, std::vector<std::string>{"fcm-from-settings"});

    sim::SetMessagingToken("fcm-refreshed");
    // Two jobs are waiting now. The refresh was meant for the first delegate and is dropped
    // because that one is no longer set; the second hears the token from the job its own setting
    // posted, and so hears it once.
    SetMessagingDelegate(&second); // replaced before the refresh arrives
    runloop::testing::RunUntilIdle();
    EXPECT_EQ(first.tokens.size(), 1u);
    EXPECT_EQ(second.tokens, std::vector<std::string>{"fcm-refreshed"});

    // Both tokens used here begin with "fcm-", so one search through the arguments of each call
    // covers the setting's token and the refreshed one.
    for (const record::Call& c : record::Calls("sim.push"))
        EXPECT_EQ(c.args.ToJson().dump().find("fcm-"), std::string::npos) << c.name;
}

} // namespace
} // namespace hostkit::push
