/*
 * Builds the services through the real factory from configuration text and checks which facade and
 * modules come out. The text passes through parsing, the merge of a cached remote configuration
 * and the switches; a failure on the way gives a do-nothing facade instead of an error. Tests
 * recognise the outcome by dynamic type, by log lines and by events recorded on the shared event
 * bus. A recorder has to subscribe before the services are created, and the bus has to settle
 * before its calls are read.
 */
#include <gtest/gtest.h>

#include "platforms/common/ulqcentralservices/src/central_services.h"
#include "platforms/common/ulqcentralservices/src/dummies.h"
#include "platforms/common/ulqcentralservices/src/factory.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"
#include "platforms/common/ulqcentralservices/tests/FacadeKit.h"
#include "platforms/common/ulqcentralservices/tests/ServerKit.h"

namespace ulqcentralservices {
namespace {

using testing::BusRecorder;
using Lines = std::vector<std::string>;

// Casts a pointer, so a mismatch gives null and not an exception. U needs a virtual function for
// the cast to compile.
template <class T, class U>
bool Is(U& object) {
    return dynamic_cast<T*>(&object) != nullptr;
}

class FactoryTest : public testing::ServerTest {
protected:
    std::shared_ptr<IUlqCentralServices> Create(const std::string& configText,
                                                const std::map<std::string, std::string>& runtime = {}) {
        return createUlqCentralServices(platform, Env(), configText, runtime);
    }
    // Sink and filter come from the fixture's log capture, which is how log.Has can see lines
    // written by services that the factory made.
    EnvConfig Env() {
        const LoggerConfig config = log.Config(platform);
        return {config.sink, config.filter};
    }
    // A configuration over the loopback server, with extra members.
    std::string Config(const std::string& extra = "") {
        // The extra text lands inside the "ulqCentralServices" object, right after "endpoint", so
        // it must begin with a comma. The comments in the text are deliberate: the parser has to
        // accept them.
        return "{\n  // the central services of the tests\n  \"csdk\": {\"ulqCentralServices\": {\n"
               "    \"applicationId\": \"com.test app\", /* as the tags server knows it */\n"
               "    \"endpoint\": {\"tags\": \"" + server.Url("") + "\", \"revID\": \"" + server.Url("") +
               "\", \"account\": \"" + server.Url("") + "\", \"evs\": \"" + server.Url("") + "\", \"upis\": \"" +
               server.Url("") + "\"}" + extra + "}}}";
    }
};

TEST_F(FactoryTest, StartsOverTheIOSPlatformAndReportsInOrder) {
    BusRecorder rec;
    auto* bus = ulqeventbus_shared();
    // Subscribed and settled before Create, or the events of the start would be missed.
    rec.Subscribe(bus, "@rec", {"#csdk.ulqCentralServices.evt", "#sdk.evt", "#csdk.ulqCentralServices", "#eb.error"});
    ASSERT_TRUE(rec.Settle(bus));
    const std::string text = Config(", \"disabled\": {\"setUIDFromRTConf\": false}, \"debug\": {\"tags\": [\"D\"]}");
    auto services = Create(text, {{"userIdentifier", "u1"}, {"localizedAppName", "Game"}});
    ASSERT_TRUE(dynamic_cast<UlqCentralServices*>(services.get()));
    ASSERT_TRUE(rec.Settle(bus));
    Lines seen;
    for (const auto& call : rec.Calls())
        if (call.channel == "#csdk.ulqCentralServices.evt" || call.channel == "#sdk.evt") seen.push_back(call.action);
    // Keeps the start sequence and cuts off what follows, such as "tagReceived". With fewer than
    // four events it pads with empty texts, so the comparison fails cleanly.
    seen.resize(4);
    EXPECT_EQ(seen, (Lines{"userIDChanged", "configRequested", "initialized", "preload"}));
    // Indexes count within one channel: "userIDChanged" is 0, "configRequested" 1 and
    // "initialized" 2. The configuration must arrive exactly as passed in, comments included.
    EXPECT_EQ(Json::parse(rec.On("#csdk.ulqCentralServices.evt")[1].data)["jsonConfig"], text);
    EXPECT_EQ(rec.On("#csdk.ulqCentralServices.evt")[2].data, R"({"debugTags": ["D"]})");
    // The routing logic answers "configRequested" with the services' own
    // text at once (they were not up yet); the handler takes no "reconfigure".
    const auto requests = rec.On("#csdk.ulqCentralServices");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "reconfigure");
    EXPECT_EQ(requests[0].data, dumpJSON(Json{{"jsonConfig", text}, {"source", "app"}}));
    const auto errors = rec.On("#eb.error");
    // This one error is the refused "reconfigure" and is expected; a second one would mean that
    // something else went wrong on the bus.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(Json::parse(errors[0].data)["m"], "Unknown action");
    // The debug tag is looked up in the cache as soon as the services are up.
    EXPECT_EQ(rec.On("#csdk.ulqCentralServices.evt").back().action, "tagReceived");
    EXPECT_EQ(platform->getFromStringStore(StringStoreKey::UserID), "u1");
    EXPECT_EQ(platform->getFromStringStore(StringStoreKey::PreloadConfig), "enabled");
    EXPECT_TRUE(log.Has("UlqCentralServices 7.0.2-e504bda"));
    // Destroying the services posts one more event, so the bus has to settle again before
    // "destroyed" can be read.
    services.reset();
    ASSERT_TRUE(rec.Settle(bus));
    EXPECT_EQ(rec.On("#sdk.evt").back().action, "destroyed");
}

TEST_F(FactoryTest, FailuresGiveADoNothingFacade) {
    struct Case {
        std::string config;
        std::string logged;
    };
    // In order: JSON that breaks off, an empty "applicationId" that follows the valid one from
    // Config and overrides it, and the switch that turns the services off. The last has no
    // expected log text, so its log is not checked.
    const Case cases[] = {
        {"{\"csdk\": ", "Bad config. Corrupted JSON config: "},
        {Config(", \"applicationId\": \"\""), "Bad applicationId."},
        {"{\"csdk\": {\"disabled\": {\"ulqCentralServices\": true}}}", ""},
    };
    for (const Case& c : cases) {
        auto services = Create(c.config);
        ASSERT_TRUE(dynamic_cast<UlqCentralServicesDummy*>(services.get())) << c.config;
        // The do-nothing facade still answers: -1 as the tier, an empty PIN and an all-zero
        // privacy status, so callers need no null check.
        EXPECT_EQ(services->getDeviceTier(), -1);
        EXPECT_EQ(services->getIdentityPin(), "");
        EXPECT_EQ(services->getPrivacyResponseStatus(PrivacyType::GDPR), PrivacyResponseStatus{});
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.Has(c.logged)) << c.logged;
        }
    }
}

TEST_F(FactoryTest, MistypedValuesReadAsTheirDefaults) {
    // A text where a flag belongs and a number for the id: both defaults, so
    // the services start with working modules.
    auto services = Create("{\"csdk\": {\"disabled\": {\"ulqCentralServices\": \"true\"}, \"ulqCentralServices\": "
                           "{\"applicationId\": 5, \"disabled\": {\"tags\": \"true\", \"consent\": 1}, "
                           "\"consent\": {\"forceAgeGate\": \"true\"}}}}");
    // An id of the wrong type falls back to its default and the services start, unlike the empty
    // text in the test above, which is refused.
    auto* facade = dynamic_cast<UlqCentralServices*>(services.get());
    ASSERT_TRUE(facade);
    EXPECT_FALSE(Is<TagsDummy>(facade->tags()));
    EXPECT_FALSE(Is<ConsentDummy>(facade->consent()));
}

TEST_F(FactoryTest, ModuleSwitchesGiveTheirDoNothingObjects) {
    auto services = Create(Config(", \"disabled\": {\"profileService\": true, \"tags\": true, \"consent\": true, "
                                  "\"evs\": true, \"account\": true, \"ulqID\": true}, \"upis\": {\"timeoutMS\": -1}"));
    auto* facade = dynamic_cast<UlqCentralServices*>(services.get());
    ASSERT_TRUE(facade);
    EXPECT_TRUE(Is<ProfileServiceDummy>(facade->profileService()));
    EXPECT_TRUE(Is<UlqIDDummy>(facade->ulqID()));
    // Payment is not named under "disabled"; it is the negative "upis" timeout that goes with its
    // do-nothing object.
    EXPECT_TRUE(Is<AlternativePaymentDummy>(facade->alternativePayment()));

    GetTagOutput raw;
    // Preset to true, so that the false below proves the callback ran and overwrote it.
    raw.fresh = true;
    facade->tagsExt().getTagRaw("T", "{\"d\": 1}", [&](const GetTagOutput& out) { raw = out; });
    EXPECT_EQ(raw.set, "{\"d\": 1}");
    EXPECT_FALSE(raw.fresh);
    std::string value, info;
    facade->tags().getTag("T", "dv", [&](const std::string& v, const std::string& i) { value = v, info = i; }, {});
    // The value is the caller's default "dv" and the info is "{}". Nothing is waited for: the
    // do-nothing objects call back before the call returns, and the checks below rely on that too.
    EXPECT_EQ(value + info, "dv{}");

    struct Answer : IConsent::Callback {
        void onConsentUpdate(const IConsent::ConsentUpdateResult& r) override { results.push_back(r); }
        std::vector<IConsent::ConsentUpdateResult> results;
    };
    auto answer = std::make_shared<Answer>();
    services->consent().setCallback(answer);
    // Shows no form but reports at once, with the caller's "launch" as the place, every consent
    // given and neither GDPR nor the age gate applying.
    services->consent().show("launch");
    ASSERT_EQ(answer->results.size(), 1u);
    const auto& result = answer->results[0];
    EXPECT_EQ(result.where, "launch");
    EXPECT_TRUE(result.status.noticeAccepted && result.status.behavioralAdsAccepted &&
                result.status.personalizationAccepted);
    EXPECT_FALSE(result.status.underAge || result.gdprApplies || result.ageGateApplies);
    EXPECT_FALSE(services->consent().isSettingsUIInteractable());

    std::vector<std::string> states;
    services->evs().checkState([&](const std::string& s, const std::string& m) { states.push_back(s + "|" + m); });
    EXPECT_EQ(states, Lines{"INVALID|"});
    AccountStatus status;
    services->account().requestAccountOperation(AccountAction::Query, [&](const AccountStatus& s) { status = s; }, {});
    EXPECT_EQ(status.status, "INVALID");
    // A disabled account service reports a status with a code and a message, so a caller that
    // waits for an answer is not left hanging.
    EXPECT_EQ(status.code, 1001);
    EXPECT_EQ(status.message, "Account service is not initialized");
}

TEST_F(FactoryTest, PlatformWithoutMarketplaceGetsDoNothingTagsAndAccount) {
    // Only the name differs from the store platform. With an empty configuration, the tags and
    // account modules still become do-nothing objects, so the name alone decides it; the fixture's
    // own platform maps to "Apple".
    struct Unnamed : testing::StorePlatform {
        std::string platformName() const override { return "other"; }
    };
    auto other = std::make_shared<Unnamed>();
    auto services = createUlqCentralServices(other, {}, "{}", {});
    auto* facade = dynamic_cast<UlqCentralServices*>(services.get());
    ASSERT_TRUE(facade);
    EXPECT_TRUE(Is<TagsDummy>(facade->tags()));
    EXPECT_TRUE(Is<AccountDummy>(facade->account()));
    EXPECT_EQ(getDefaultMarketplace(*platform), "Apple");
}

TEST_F(FactoryTest, CachedRemoteConfigurationIsMergedBeforeAnyKeyIsRead) {
    const Json reply = {{"resources", {{"set", R"({"csdk": {"ulqCentralServices": {"disabled": {"eventBus": true}}}})"}}}};
    // Puts the reply in the tag cache before Create, because the factory reads it from there while
    // it starts. The "set" member is itself JSON text, and its switch turns off the event bus.
    ASSERT_TRUE(io_storeTagReply(*platform, "SDK_CONFIG_ULQCENTRALSERVICES", reply, GetTagOutput{}, TagReplyRule{}));
    BusRecorder rec;
    auto* bus = ulqeventbus_shared();
    rec.Subscribe(bus, "@rec", {"#sdk.evt"});
    auto services = Create(Config());
    ASSERT_TRUE(rec.Settle(bus));
    EXPECT_TRUE(log.Has("Config has been updated dynamically"));
    EXPECT_TRUE(rec.On("#sdk.evt").empty()); // the merged switch took the bus away

    // The first services are still alive, but they have no bus, so the single event counted below
    // can only come from this second start.
    auto kept = Create(Config(", \"disabled\": {\"configUpdate\": true}"));
    ASSERT_TRUE(rec.Settle(bus));
    EXPECT_EQ(rec.On("#sdk.evt").size(), 1u); // the local configuration alone
}

TEST(RealtimeAttributesTest, FirstListOfATagAndTheConsentDefaults) {
    const std::vector<Json> list = {Json{{"tag", "A"}, {"attributes", {"x", 1, "y"}}},
                                    Json{{"tag", "A"}, {"attributes", {"z"}}},
                                    Json{{"tag", "B"}, {"attributes", Json::array()}},
                                    Json{{"tag", 3}, {"attributes", {"q"}}},
                                    Json{{"tag", "SDK_CONFIG_CONSENT"}, {"attributes", {"deviceOS"}}}};
    // Traced by entry: the first "A" loses its number and gives x, y; the second "A" is ignored;
    // "B" has an empty list and drops out; the tag 3 is not a text and is skipped. The consent
    // defaults are appended without removing duplicates, so "deviceOS" appears twice.
    const RealtimeAttributeMap map = addDefaultRealTimeAttributes(processRealtimeAttributes(list));
    EXPECT_EQ(map, (RealtimeAttributeMap{
                       {"A", {"x", "y"}},
                       {"SDK_CONFIG_CONSENT", {"deviceOS", "deviceOS", "deviceMake", "deviceAppVersion"}}}));
    EXPECT_EQ(addDefaultRealTimeAttributes({}),
              (RealtimeAttributeMap{{"SDK_CONFIG_CONSENT", {"deviceOS", "deviceMake", "deviceAppVersion"}}}));
}

} // namespace
} // namespace ulqcentralservices
