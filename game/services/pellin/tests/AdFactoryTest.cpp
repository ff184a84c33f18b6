// The ad factory and its wrappers: which replies give an ad, the failure
// flag, fallback chains and the outcomes they report, tracking posts, and
// replies that are malformed, mistyped or huge.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/services/pellin/AdFactory.h"
#include "game/services/pellin/AdWrappers.h"
#include "game/services/pellin/tests/PellinTestKit.h"
#include "hostkit/testing/Testing.h"

namespace pellintest {
namespace {

using Tandrel::ServicePlatform::AdFactory;
using Tandrel::ServicePlatform::IAd;

// An ad object of a reply: the recording driver's ad with a load outcome and
// tracking URLs named by its id.
std::string Ad(const std::string& id, const std::string& load, const std::string& provider = "pellin") {
    // Ad("A", "ok") gives provider "pellin", id "A", tracking URLs ending in v/A and c/A, and a
    // payload whose "load" is "ok". The texts are spliced in unescaped, so arguments must not
    // contain quotes.
    return R"({"provider":")" + provider + R"(","id":")" + id + R"(","view_track":"https://t.example/v/)" + id +
           R"(","click_track":"https://t.example/c/)" + id + R"(","payload":{"load":")" + load + R"("}})";
}

class AdFactoryTest : public hostkit::testing::HostTest {
protected:
    // Only "pellin" is registered, which is what makes "nobody" an unknown provider in the cases
    // below.
    AdFactoryTest() { factory.RegisterProvider("pellin", driver); }

    // Builds and loads the reply's ad; the outcomes heard.
    std::vector<bool> Load(const std::string& body, int status = 200) {
        // Kept in the fixture so that a test can query or show the ad after Load returns.
        ad = factory.CreateAd(status, body);
        std::vector<bool> outcomes;
        // The list is a local captured by reference, so outcomes have to arrive before LoadAd
        // returns to be counted.
        ad->LoadAd([&outcomes](bool loaded) { outcomes.push_back(loaded); });
        return outcomes;
    }

    std::shared_ptr<RecordingDriver> driver = std::make_shared<RecordingDriver>("pellin");
    // Declared before factory, whose initialiser uses it; members are built in declaration order.
    std::shared_ptr<ScriptedNetworker> networker = std::make_shared<ScriptedNetworker>();
    AdFactory factory{networker};
    std::shared_ptr<IAd> ad;
};

TEST_F(AdFactoryTest, RepliesThatGiveNoAdAndTheFailureFlag) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool failed;
        size_t falses = 1; // a chain reports one per ad, and one for its end
    };
    // The flag is expected for a bad status or a body that is not a JSON object, not for an object
    // that merely yields no ad. In the three cases where "ads" has the wrong type, the root is not
    // used as an ad, although its provider is registered.
    const Case cases[] = {
        {"empty body", 200, "", true},
        {"server error", 500, Ad("A", "ok"), true},
        {"no response", -1, "", true},
        {"not JSON", 200, "<html>", true},
        {"array root", 200, "[" + Ad("A", "ok") + "]", true},
        {"string root", 200, "\"ads\"", true},
        {"unknown provider", 200, Ad("A", "ok", "nobody"), false},
        {"ads a string", 200, R"({"ads":"many","provider":"pellin"})", false},
        {"ads a number", 200, R"({"ads":3,"provider":"pellin"})", false},
        {"ads a non-empty object", 200, R"({"ads":{"a":1},"provider":"pellin"})", false},
        {"provider a number", 200, R"({"provider":7})", false},
        {"array of non-objects", 200, R"({"ads":[1,"x",null,[]]})", false, 5},
        {"nested past the reader's limit", 200, std::string(5000, '[') + std::string(5000, ']'), true},
    };
    for (const Case& c : cases) {
        // A list of four non-objects gives 4 + 1 = 5 falses: one for each entry and one for the
        // end of the chain. The other cases give a single false.
        EXPECT_EQ(Load(c.body, c.status), std::vector<bool>(c.falses, false)) << c.name;
        EXPECT_EQ(factory.DidAdFailedToLoad(), c.failed) << c.name;
        EXPECT_FALSE(ad->IsAdLoaded()) << c.name;
        // The driver is never asked for an ad in these cases. Its list is not cleared between
        // them, so an ad made by one case would fail the later ones too.
        EXPECT_TRUE(driver->ads.empty()) << c.name;
    }
}

TEST_F(AdFactoryTest, AChainFallsBackAdByAdAndReportsEachFailure) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<bool> outcomes;
        size_t adsMade;
    };
    // One failing ad in a list gives two falses, its own and the chain's end, while a success ends
    // the chain with true. A skipped provider still reports false but makes no driver ad, hence
    // two outcomes and one ad in the last case.
    const Case cases[] = {
        {"one ad at the root", Ad("A", "ok"), {true}, 1},
        {"empty ads list: the root", R"({"ads":[],"provider":"pellin","payload":{"load":"ok"}})", {true}, 1},
        {"one ad that loads", R"({"ads":[)" + Ad("A", "ok") + "]}", {true}, 1},
        {"one ad that fails", R"({"ads":[)" + Ad("A", "fail") + "]}", {false, false}, 1},
        {"two fail, the third loads",
         R"({"ads":[)" + Ad("A", "fail") + "," + Ad("B", "fail") + "," + Ad("C", "ok") + "]}",
         {false, false, true}, 3},
        {"unknown provider skipped", R"({"ads":[)" + Ad("A", "ok", "nobody") + "," + Ad("B", "ok") + "]}",
         {false, true}, 1},
    };
    for (const Case& c : cases) {
        // The driver gathers ads across loads, so the count would otherwise include earlier cases.
        driver->ads.clear();
        EXPECT_EQ(Load(c.body), c.outcomes) << c.name;
        EXPECT_EQ(driver->ads.size(), c.adsMade) << c.name;
        // The last outcome heard must agree with the state the ad reports afterwards.
        EXPECT_EQ(ad->IsAdLoaded(), c.outcomes.back()) << c.name;
        EXPECT_FALSE(factory.DidAdFailedToLoad()) << c.name;
    }
    // The last chain shows its third ad.
    driver->ads.clear();
    // With the list just cleared, indexes 0, 1 and 2 are the ads A, B and C.
    Load(R"({"ads":[)" + Ad("A", "fail") + "," + Ad("B", "fail") + "," + Ad("C", "ok") + "]}");
    EXPECT_TRUE(ad->Show(nullptr, nullptr));
    // A and B failed to load, so showing the chain must pass them by.
    EXPECT_EQ(driver->ads[0]->shows + driver->ads[1]->shows, 0);
    EXPECT_EQ(driver->ads[2]->shows, 1);
}

TEST_F(AdFactoryTest, TheCreationParametersTakePayloadTextsAndTheAdsOwnFields) {
    // The payload carries its own "id" and "click_track" to show that the ad's fields win. The id
    // becomes "A9", and click_track becomes empty because the ad has none, so a payload cannot
    // supply a tracking address. Payload members that are neither text nor boolean keep their key
    // with an empty value.
    Load(R"({"provider":"pellin","id":"A9","view_track":"https://t.example/v","payload":{
        "asset":"https://a.example/x.png","flag":true,"off":false,"count":3,"list":[1],"object":{"a":"b"},
        "none":null,"id":"payload id","click_track":"https://elsewhere.example/"}})");
    ASSERT_EQ(driver->ads.size(), 1u);
    const std::map<std::string, std::string> expected = {
        {"asset", "https://a.example/x.png"}, {"flag", "true"}, {"off", "false"}, {"count", ""}, {"list", ""},
        {"object", ""}, {"none", ""}, {"id", "A9"}, {"view_track", "https://t.example/v"}, {"click_track", ""}};
    EXPECT_EQ(driver->ads[0]->params, expected);

    // A payload that is a list, a text, null or absent (the "x" case) still gives an ad, with just
    // the three fields taken from the ad itself.
    for (const char* payload : {R"("payload":[1,2])", R"("payload":"x")", R"("payload":null)", R"("x":0)"}) {
        driver->ads.clear();
        Load(std::string(R"({"provider":"pellin",)") + payload + "}");
        // Stops the test here if no ad was made, since the next check indexes the list.
        ASSERT_EQ(driver->ads.size(), 1u) << payload;
        EXPECT_EQ(driver->ads[0]->params,
                  (std::map<std::string, std::string>{{"id", ""}, {"view_track", ""}, {"click_track", ""}}))
            << payload;
    }
}

TEST_F(AdFactoryTest, ViewsAreTrackedPerShownShowAndClicksBeforeTheCallerHears) {
    Load(Ad("A", "ok"));
    std::vector<std::string> heard;
    // The click handler records how many posts exist when it runs. "click after 2" therefore
    // proves that the view and the click were both posted before the caller heard of the click.
    EXPECT_TRUE(ad->Show([&] { heard.push_back("close"); },
                         [&] { heard.push_back("click after " + std::to_string(networker->Posts().size())); }));
    // Checked before any click, so the view post must come from Show itself.
    EXPECT_EQ(networker->Posts(), std::vector<std::string>{"https://t.example/v/A"});
    // The test plays the driver's part by firing the callbacks the ad was given.
    driver->ads[0]->onClick();
    driver->ads[0]->onClose();
    EXPECT_EQ(networker->Posts(), (std::vector<std::string>{"https://t.example/v/A", "https://t.example/c/A"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"click after 2", "close"}));
    for (const auto& call : networker->calls) EXPECT_EQ(call.body, "");

    // A refused show reports no view; tracking URLs that are no web
    // addresses are never posted to.
    networker->calls.clear();
    // The view URL here is a valid web address, so the missing post can only come from the refused
    // show.
    Load(R"({"provider":"pellin","view_track":"https://t.example/v","payload":{"load":"ok","show":"refuse"}})");
    EXPECT_FALSE(ad->Show(nullptr, nullptr));
    // Here the show succeeds and the click fires, so only the URL schemes can hold back the posts.
    // The single check at the end covers this ad and the refused one.
    Load(R"({"provider":"pellin","view_track":"file:///etc/passwd","click_track":"javascript:x","payload":{"load":"ok"}})");
    EXPECT_TRUE(ad->Show(nullptr, nullptr));
    driver->ads.back()->onClick();
    EXPECT_TRUE(networker->Posts().empty());
}

TEST_F(AdFactoryTest, AtMost32AdsAreTakenFromAReply) {
    std::string body = R"({"ads":[)";
    // Every ad fails, so the chain has to walk through all it took: 32 failures plus the end give
    // 33 falses. Ids count from 0, which makes "31" the last one taken.
    for (int i = 0; i < 100000; ++i) body += (i ? "," : "") + Ad(std::to_string(i), "fail");
    body += "]}";
    const std::vector<bool> outcomes = Load(body);
    EXPECT_EQ(driver->ads.size(), AdFactory::kMaxAds);
    EXPECT_EQ(outcomes, std::vector<bool>(AdFactory::kMaxAds + 1, false));
    EXPECT_EQ(driver->ads.back()->Param("id"), "31");
}

TEST_F(AdFactoryTest, RandomBytesAndMistypedMembersNeverThrow) {
    // A fixed seed repeats the same bodies on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(49);
    const std::string pieces[] = {"{", "}", "[", "]", ",", ":", "\"ads\"", "\"provider\"", "\"pellin\"",
                                  "\"payload\"", "\"id\"", "true", "null", "1e999", "-0", "\"\\u0000\"", "\xff"};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 2000; ++round) {
        std::string body;
        const int length = static_cast<int>(random() % 40);
        // Odd rounds join JSON fragments, which reach deeper into the parser and the member
        // checks; even rounds use raw bytes. Lengths run from 0 to 39, so empty bodies occur as
        // well.
        for (int i = 0; i < length; ++i) body += round % 2 ? pieces[pick(random)] : std::string(1, char(random()));
        Load(body);
        ASSERT_TRUE(ad);
        // The result is ignored: the ad may not have loaded, and the point is that showing it
        // neither throws nor crashes.
        ad->Show(nullptr, nullptr);
    }
}

TEST(FallBackAdTest, AnEmptyPrimaryDoesNothing) {
    auto chain = std::make_shared<Tandrel::ServicePlatform::FallBackAdImpl>(nullptr, nullptr);
    bool heard = false;
    // With no primary ad the callback is not run at all, not even with false, unlike a chain whose
    // ads fail.
    chain->LoadAd([&](bool) { heard = true; });
    EXPECT_FALSE(heard);
    EXPECT_FALSE(chain->IsAdLoaded());
}

} // namespace
} // namespace pellintest
