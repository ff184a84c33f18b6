/*
 * Runs Qv3BehaviorControl against a loopback server and checks where its answers come from: the
 * cached document, a fresh download or built-in defaults. The fixture fixes the wall clock, fills
 * the cache keys QBC and QBCTimestamp in the user defaults and sets the server's reply; a test
 * then makes a control, lets the run loop go idle and reads the getters. The cache, reply and
 * clock must be in place before a control is made, because its construction decides whether to
 * download. Numbers are chosen so that each source gives a different answer, as with the power-gem
 * percentage: 28 from kDocument, 33 by default, 40 or 50 from small substitute documents.
 */
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/services/Qv3BehaviorControl.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"

namespace gametest {
namespace {

using Vilo::Qv3BehaviorControl;

// Serves both as the route and as the expected target of each request that a start makes, so a
// control asking for another path fails the test.
constexpr const char* kPath = "/v2/qv3hdbehaviorcontrol-ios.json";
// A fixed time in seconds, so that stored times can be compared exactly and ages set to the
// second.
constexpr int64_t kNow = 1800000000;
constexpr int64_t kDay = 86400;

// A document with a value for every getter; numbers as the server writes them,
// scaled down, some as numeric text.
const std::string kDocument = R"({"Throttles":{
  "interstitial_refresh_timer":{"conditions":{"classic":0.18,"zen":0.24,"butterfly":"0.2","diamondmine":0.21,"banner":0.03}},
  "age_gate":{"conditions":{"us":0.13,"de":0.16}},
  "pns":{"value":0},
  "ima":{"conditions":{"one":0.05,"five":0.09,"other":0.12}},
  "non_mon":{"value":3,"conditions":{"banner":0.04,"interstitial":0.07}},
  "dm_continues":{"conditions":{"iap":1,"continues":0.02,"ads_rewards":0.3,"iap_rewards":"0.8","skip_timer":0.12}},
  "continues":{"conditions":{"classic":0.02,"diamondmine":0.03,"butterfly":0.04,"lightning":0.05,"zen":0.09}},
  "sales":{"conditions":{"poker":0.01,"pack_classic":0.01,"pack_poker":0.02,"pack_butterfly":0.03,
                         "pack_lightning":0.04,"pack_dig":0.05,"pack_mega":0.06,"pack_icestorm":0.07}},
  "pelvane":{"value":0.1},
  "boost":{"conditions":{"powergem":0.29,"inittool":0.02,"initsuper":0.03,"super_rate":1.2}}}})";

// The cache holds the document as bytes. The same document stored as a string counts as
// undecodable, so tests that want a readable cache must go through this.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

hostkit::testing::Reply Answer(int status, std::string body) {
    hostkit::testing::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "application/json";
    return reply;
}

// The behaviour control against an HTTPS loopback server, the cache in the
// standard user defaults, the wall clock at kNow.
class BehaviorControlTest : public GameAppTest {
protected:
    // The order matters: the base address and country are overridden first, then the loop runs
    // until idle so that requests of the application's own control are over before a test counts
    // any. The country US selects the "us" age threshold (0.13, age 13) over "de" (0.16). The 404
    // set last is the reply for tests that serve nothing themselves.
    BehaviorControlTest() {
        hostkit::settings::Override("behaviorControl.baseUrl", server.Url(""));
        hostkit::settings::Override("locale.country", "US");
        hostkit::clock::testing::SetWall(static_cast<double>(kNow));
        hostkit::runloop::testing::RunUntilIdle(); // the application's own control has given up
        Serve(Answer(404, "{}"));
    }

    void Serve(hostkit::testing::Reply reply) { server.Route("GET", kPath, std::move(reply)); }

    // Without a time the old timestamp is removed rather than left, so a value from an earlier
    // call cannot decide whether the next start downloads.
    void Cache(const hostkit::prefs::Value& document, std::optional<int64_t> storedAt) {
        defaults.Set("QBC", document);
        if (storedAt) defaults.Set("QBCTimestamp", *storedAt);
        else defaults.Remove("QBCTimestamp");
    }
    std::optional<hostkit::prefs::Value> Cached(const char* key) const { return defaults.Get(key); }

    // A control made now, after its download (if it started one) has ended;
    // answers whether it asked the server.
    std::unique_ptr<Qv3BehaviorControl> Start(bool* downloaded = nullptr) {
        // The server's request list grows through the whole test, so a download shows as growth
        // since this count, and only the entries from here on are checked for their target.
        const size_t before = server.Requests().size();
        auto control = std::make_unique<Qv3BehaviorControl>();
        hostkit::runloop::testing::RunUntilIdle();
        const std::vector<hostkit::testing::LoggedRequest> requests = server.Requests();
        if (downloaded != nullptr) *downloaded = requests.size() > before;
        for (size_t i = before; i < requests.size(); ++i) EXPECT_EQ(requests[i].target, kPath);
        return control;
    }

    hostkit::testing::LoopbackServer server{hostkit::testing::LoopbackServer::Scheme::Https};
    hostkit::prefs::Domain& defaults = *hostkit::prefs::Open("standard");
};

TEST_F(BehaviorControlTest, DownloadsOnTheFirstStartAndThenOnlyOnceADay) {
    Serve(Answer(200, kDocument));
    // Made directly and not through Start, which would run the loop until idle and hide the moment
    // before the reply, when the default 33 still answers.
    auto control = std::make_unique<Qv3BehaviorControl>();
    EXPECT_EQ(control->GetPowerGemPercent(), 33); // the reply has not arrived
    hostkit::runloop::testing::RunUntilIdle();
    // The control that began the download takes up the new document itself; no second start is
    // needed. 0.29 x 100 is slightly under 29 in binary floating point and is truncated to 28.
    EXPECT_EQ(control->GetPowerGemPercent(), 28); // later answers come from it
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, kPath);
    // The cache receives the reply's bytes unchanged, stamped with the wall clock at the download.
    EXPECT_EQ(Cached("QBC"), hostkit::prefs::Value(Bytes(kDocument)));
    EXPECT_EQ(Cached("QBCTimestamp"), hostkit::prefs::Value(kNow));

    // From here a download answers 50 and the cached document 28, so the percentage alone tells
    // which of them a start used.
    Serve(Answer(200, R"({"Throttles":{"boost":{"conditions":{"powergem":0.5}}}})"));
    // The boundary is exact: an age of 86399 seconds still counts as fresh, 86400 as expired. A
    // time in the future, with a negative age, is expired too, so a clock set back cannot keep a
    // cache alive.
    const struct {
        const char* what;
        int64_t storedAt;
        bool downloads;
        int powerGems; // the answer after the start
    } starts[] = {
        {"a second younger than a day", kNow - kDay + 1, false, 28},
        {"a day old", kNow - kDay, true, 50},
        {"stored in the future", kNow + 3600, true, 50},
        {"just stored", kNow, false, 28},
    };
    // Each row writes the cache anew, because a row that downloads leaves the substitute document
    // and a new time behind.
    for (const auto& s : starts) {
        Cache(Bytes(kDocument), s.storedAt);
        bool downloaded = false;
        control = Start(&downloaded);
        EXPECT_EQ(downloaded, s.downloads) << s.what;
        EXPECT_EQ(control->GetPowerGemPercent(), s.powerGems) << s.what;
        // A start that uses the cache must leave its time alone; renewing it would put off the
        // next download for as long as the game is started daily.
        EXPECT_EQ(Cached("QBCTimestamp"), hostkit::prefs::Value(s.downloads ? kNow : s.storedAt)) << s.what;
    }
}

TEST_F(BehaviorControlTest, ADownloadGivesUpAfterFifteenSecondsAndKeepsTheCache) {
    hostkit::testing::Reply silent = Answer(200, kDocument);
    // The server takes the request but sends nothing until Release, so the transfer can end only
    // by its own time limit.
    silent.hold = true;
    Serve(silent);
    // Two days old, so the start downloads; 0.4 gives 40, which neither the held document (28) nor
    // the default (33) would.
    Cache(Bytes(R"({"Throttles":{"boost":{"conditions":{"powergem":0.4}}}})"), kNow - 2 * kDay);
    // The held reply keeps the transfer in flight: move the clock after a
    // short silence rather than the default half minute.
    hostkit::settings::Override("runloop.settleMs", 200);
    hostkit::log::Capture(true);
    Qv3BehaviorControl control;
    // The request reaches the loopback server in real time: on a loaded machine a while later.
    const auto patience = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (server.Held() == 0 && std::chrono::steady_clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The simulated clock may move only once the request is in flight; otherwise the time limit
    // would not be what the next checks measure.
    ASSERT_EQ(server.Held(), 1);
    // Counts the captured lines that begin with the error prefix and also contain -1001; each
    // match adds one, so other log output does not disturb the count.
    const auto errors = [] {
        int count = 0;
        for (const hostkit::log::Line& line : hostkit::log::Take())
            count += line.text.rfind("Error message: ", 0) == 0 && line.text.find("-1001") != std::string::npos;
        return count;
    };
    // The two runs bracket the limit: at 14.9 seconds no error has been logged, at 15.1 seconds
    // exactly one.
    hostkit::runloop::testing::RunFor(14900);
    EXPECT_EQ(errors(), 0);
    hostkit::runloop::testing::RunFor(200);
    EXPECT_EQ(errors(), 1);
    hostkit::log::Capture(false);
    server.Release();
    EXPECT_EQ(control.GetPowerGemPercent(), 40);
    // The failed attempt leaves the old time in place, so the cache remains expired.
    EXPECT_EQ(Cached("QBCTimestamp"), hostkit::prefs::Value(kNow - 2 * kDay));
}

// Every getter with the document and without any (nothing cached, the server
// answering 404).
TEST_F(BehaviorControlTest, GettersAnswerFromTheDocumentOrWithTheirDefaults) {
    using Getter = std::function<int(Qv3BehaviorControl&)>;
    // GetContinuesAllowed takes no mode but depends on the application's current one, so it is set
    // at the moment of the call. These numbers are not those of GetInterstitialInterval:
    // butterflies are 3 here and 2 there, diamond mine 2 here and 5 there.
    const auto inMode = [this](int mode) {
        return [this, mode](Qv3BehaviorControl& c) {
            app->mGameMode = mode;
            return c.GetContinuesAllowed();
        };
    };
    // Sets the application's currency just before asking. The document's pelvane value 0.1 is
    // level 1, which offers the game for CAD, even written in lower case, but not for PHP.
    const auto inCurrency = [this](const wchar_t* currency) {
        return [this, currency](Qv3BehaviorControl& c) {
            app->mCurrencyCode = currency;
            return static_cast<int>(c.IsQuorvinPelvaneAvailable());
        };
    };
    // Turns an age in days into a start time. With the document's value of 3, the banner answers
    // -1 at 2.9 days and 0.04 x 1000 = 40 at 3 days.
    const auto noMon = [](double daysAgo, bool banner) {
        return [=](Qv3BehaviorControl& c) { return c.GetNoMonInterval(static_cast<long>(kNow - daysAgo * kDay), banner); };
    };
    // The scale differs by getter: intervals multiply by 1000 (0.18 is 180), most others by 100
    // (1.2 is 120). A missing key within the video index range gives the default 10, while an
    // index outside it reads "other", 12. Zen allows 1 continue although the document has 0.09.
    // Ages below zero answer -1 with or without a document.
    const struct {
        const char* what;
        Getter get;
        int withDocument, without;
    } rows[] = {
        {"interstitial classic (0.18 x 1000)", [](auto& c) { return c.GetInterstitialInterval(0); }, 180, -1},
        {"interstitial butterfly as text", [](auto& c) { return c.GetInterstitialInterval(2); }, 200, -1},
        {"interstitial lightning, absent", [](auto& c) { return c.GetInterstitialInterval(3); }, -1, -1},
        {"interstitial diamond mine", [](auto& c) { return c.GetInterstitialInterval(5); }, 210, -1},
        {"interstitial mode 6", [](auto& c) { return c.GetInterstitialInterval(6); }, -1, -1},
        {"interstitial mode -1", [](auto& c) { return c.GetInterstitialInterval(-1); }, -1, -1},
        {"banner reload", [](auto& c) { return c.GetBannerReloadTime(); }, 30, -1},
        {"age 13 in the US", [](auto& c) { return c.IsChildDirected(13); }, 1, 0},
        {"age 12", [](auto& c) { return c.IsChildDirected(12); }, 0, 0},
        {"age 0", [](auto& c) { return c.IsChildDirected(0); }, 0, -1},
        {"age -5", [](auto& c) { return c.IsChildDirected(-5); }, -1, -1},
        {"age 17", [](auto& c) { return c.IsChildDirected(17); }, 1, 0},
        {"age 18", [](auto& c) { return c.IsChildDirected(18); }, 1, 1},
        {"push", [](auto& c) { return static_cast<int>(c.ShouldUsePNS()); }, 0, 1},
        {"video skip index 0", [](auto& c) { return c.GetIMAAdSkipTime(0); }, 5, 10},
        {"video skip index 4", [](auto& c) { return c.GetIMAAdSkipTime(4); }, 9, 10},
        {"video skip index 2, absent", [](auto& c) { return c.GetIMAAdSkipTime(2); }, 10, 10},
        {"video skip index -1 reads other", [](auto& c) { return c.GetIMAAdSkipTime(-1); }, 12, 10},
        {"video skip index 7 reads other", [](auto& c) { return c.GetIMAAdSkipTime(7); }, 12, 10},
        {"grace: banner 2.9 days in", noMon(2.9, true), -1, 30},
        {"grace: banner 3 days in", noMon(3, true), 40, 30},
        {"grace: interstitial 3 days in", noMon(3, false), 70, 60},
        {"diamond mine continues switch", [](auto& c) { return c.IsDMContinuesEnabled(); }, 3, 3},
        {"diamond mine purchase offer", [](auto& c) { return static_cast<int>(c.IsDMIAPEnabled()); }, 1, 0},
        {"diamond mine continue rounds", [](auto& c) { return c.GetDMContinueRounds(); }, 2, 1},
        {"diamond mine ad reward", [](auto& c) { return c.GetDMAdsRewardsInSec(); }, 30, 25},
        {"diamond mine purchase reward", [](auto& c) { return c.GetDMIAPRewardsInSec(); }, 80, 90},
        {"diamond mine skip timer", [](auto& c) { return c.GetDMIMASkipTimerInSec(); }, 12, 15},
        {"continues in classic", inMode(0), 2, 1},
        {"continues in zen", inMode(1), 1, 1},
        {"continues in diamond mine", inMode(2), 3, 1},
        {"continues in butterflies", inMode(3), 4, 1},
        {"continues in lightning", inMode(4), 5, 1},
        {"continues in ice storm", inMode(5), 1, 1},
        {"continues in poker", inMode(6), 1, 1},
        {"sibling game, level 1, CAD", inCurrency(L"cad"), 1, 1},
        {"sibling game, level 1, PHP", inCurrency(L"PHP"), 0, 1},
        {"power gems (0.29 x 100 truncated)", [](auto& c) { return c.GetPowerGemPercent(); }, 28, 33},
        {"initial tools", [](auto& c) { return c.GetBoostInitToolCount(); }, 2, 1},
        {"initial super tools", [](auto& c) { return c.GetBoostInitSuperCount(); }, 3, 1},
        {"super-tool cool-down", [](auto& c) { return c.GetBoostSuperRateMins(); }, 120, 180},
        {"poker sale", [](auto& c) { return c.GetPokerSaleLevel(); }, 1, 0},
        {"classic pack sale", [](auto& c) { return c.GetPackClassicSaleLevel(); }, 1, 0},
        {"poker pack sale", [](auto& c) { return c.GetPackPokerSaleLevel(); }, 2, 0},
        {"butterfly pack sale", [](auto& c) { return c.GetPackButterflySaleLevel(); }, 3, 0},
        {"lightning pack sale", [](auto& c) { return c.GetPackLightningSaleLevel(); }, 4, 0},
        {"dig pack sale", [](auto& c) { return c.GetPackDigSaleLevel(); }, 5, 0},
        {"mega pack sale", [](auto& c) { return c.GetPackMegaSaleLevel(); }, 6, 0},
        {"ice storm pack sale", [](auto& c) { return c.GetPackIcestormSaleLevel(); }, 7, 0},
    };

    // Starts as true so that the expectation of false holds only if Start has written it.
    bool downloaded = true;
    Cache(Bytes(kDocument), kNow - 60);
    auto tuned = Start(&downloaded);
    EXPECT_FALSE(downloaded);
    // Only the document goes; its time, a minute old, stays. The start must download all the same,
    // since a fresh time without a document is worth nothing, and the 404 leaves the cache empty.
    defaults.Remove("QBC");
    auto plain = Start(&downloaded);
    EXPECT_TRUE(downloaded);
    EXPECT_FALSE(Cached("QBC").has_value());
    // Both controls live side by side: tuned keeps answering from the document it loaded, although
    // that has since been removed from the defaults.
    for (const auto& row : rows) {
        EXPECT_EQ(row.get(*tuned), row.withDocument) << row.what;
        EXPECT_EQ(row.get(*plain), row.without) << row.what;
    }
}

TEST_F(BehaviorControlTest, TheSiblingGameFollowsItsLevelAndTheCurrency) {
    // Each level has its own rule for currencies: EUR is offered at 0.3 but not at 0.2, PHP at 0.2
    // but not at 0.1, and AUD not at 0.4. The lower-case php shows that case is ignored.
    const struct {
        const char* level;
        const wchar_t* currency;
        bool offered;
    } cases[] = {
        {"0.3", L"EUR", true}, {"0.2", L"php", true}, {"0.2", L"EUR", false},
        {"0.1", L"RON", true}, {"0.1", L"PHP", false}, {"0.4", L"AUD", false},
    };
    for (const auto& c : cases) {
        // The level is spliced in between quotes, so the value arrives as numeric text such as
        // "0.3" and not as a JSON number.
        Cache(Bytes(std::string(R"({"Throttles":{"pelvane":{"value":")") + c.level + R"("}}})"), kNow);
        app->mCurrencyCode = c.currency;
        EXPECT_EQ(Start()->IsQuorvinPelvaneAvailable(), c.offered) << c.level;
    }
}

// Replies that are no document: the cache, its time and the answers from the
// cached document stay as they were, and the next start asks again.
TEST_F(BehaviorControlTest, RepliesThatAreNoDocumentChangeNothing) {
    // A valid document answering 50, so that a reply wrongly accepted would show against the
    // cached 28.
    const std::string other = R"({"Throttles":{"boost":{"conditions":{"powergem":0.5}}}})";
    // Each reply has one thing wrong: the status, the syntax, a root that is no object, bytes that
    // are not UTF-8, the size, or a transfer that ends early. The 500 and the cut-off reply carry
    // valid text, so the body alone cannot be the reason for refusing them.
    const struct {
        const char* what;
        hostkit::testing::Reply reply;
    } replies[] = {
        {"500 with a document", Answer(500, other)},
        {"200 with text", Answer(200, "<html>busy</html>")},
        {"an array root", Answer(200, "[" + other + "]")},
        {"a text root", Answer(200, R"("Throttles")")},
        {"a null root", Answer(200, "null")},
        {"1e300", Answer(200, "1e300")},
        {"Latin-1 in a text", Answer(200, "{\"Throttles\":{},\"note\":\"caf\xe9\"}")},
        {"a byte that is no UTF-8", Answer(200, "{\"Throttles\":{}}\xff")},
        {"2 MiB", Answer(200, R"({"Throttles":{},"pad":")" + std::string(2 << 20, 'x') + "\"}")},
        {"cut off", [&] {
             hostkit::testing::Reply cut = Answer(200, other);
             cut.cutOff = true;
             return cut;
         }()},
    };
    for (const auto& r : replies) {
        Serve(r.reply);
        // Expired on purpose, and written again for each reply, so that every start has to ask the
        // server.
        Cache(Bytes(kDocument), kNow - 2 * kDay);
        bool downloaded = false;
        auto control = Start(&downloaded);
        EXPECT_TRUE(downloaded) << r.what;
        EXPECT_EQ(Cached("QBC"), hostkit::prefs::Value(Bytes(kDocument))) << r.what;
        EXPECT_EQ(Cached("QBCTimestamp"), hostkit::prefs::Value(kNow - 2 * kDay)) << r.what;
        EXPECT_EQ(control->GetPowerGemPercent(), 28) << r.what;
        EXPECT_EQ(control->GetInterstitialInterval(0), 180) << r.what;
    }
}

// What another writer may have left in the defaults: a cache that holds no
// document loses its time (so this start downloads) but keeps its bytes; a
// document with values of the wrong type or out of range answers with the
// defaults for those values and the document's own for the rest.
TEST_F(BehaviorControlTest, HostileCachedValuesNeverCrashAndFallBackToDefaults) {
    // The first entry is a valid document of the wrong stored type, and the last is valid JSON
    // whose padding alone is 1048576 bytes, so type and size are tested apart from syntax. In the
    // UTF-8 entry, 0xc3 calls for a continuation byte that 0x28 is not.
    const struct {
        const char* what;
        hostkit::prefs::Value cached;
    } undecodable[] = {
        {"text instead of bytes", hostkit::prefs::Value(kDocument)},
        {"a number", hostkit::prefs::Value(int32_t{7})},
        {"not JSON", hostkit::prefs::Value(Bytes("{\"Throttles\":"))},
        {"not UTF-8", hostkit::prefs::Value(Bytes("{\"a\":\"\xc3\x28\"}"))},
        {"an array", hostkit::prefs::Value(Bytes("[1,2]"))},
        {"over 1 MiB", hostkit::prefs::Value(Bytes(R"({"pad":")" + std::string(1 << 20, 'x') + "\"}"))},
    };
    for (const auto& u : undecodable) {
        // The time is fresh, so only the unreadable content can cause the download; the fixture's
        // 404 then leaves nothing to replace the cached bytes.
        Cache(u.cached, kNow);
        bool downloaded = false;
        auto control = Start(&downloaded);
        EXPECT_TRUE(downloaded) << u.what;
        EXPECT_FALSE(Cached("QBCTimestamp").has_value()) << u.what;
        EXPECT_EQ(Cached("QBC"), u.cached) << u.what;
        EXPECT_EQ(control->GetPowerGemPercent(), 33) << u.what;
    }

    // The document is readable here, which leaves the text stored as its time as the only cause of
    // a download.
    Cache(Bytes(kDocument), std::nullopt);
    defaults.Set("QBCTimestamp", std::string("yesterday"));
    bool downloaded = false;
    Start(&downloaded);
    EXPECT_TRUE(downloaded) << "a time that is no number counts as expired";

    // Each entry breaks in its own way: a number too large once scaled, text that is not wholly a
    // number, or a container of the wrong kind. The document itself is a readable object with a
    // fresh time, so it is used without a download and each getter has to cope alone.
    Cache(Bytes(R"({"Throttles":{
      "interstitial_refresh_timer":{"conditions":{"classic":2147483.648,"zen":-2147483.648,"banner":"0.03 "}},
      "age_gate":{"conditions":{"us":"1e400"}},
      "pns":{"value":true},
      "ima":"five",
      "non_mon":{"value":1e300,"conditions":{"banner":0.04}},
      "dm_continues":{"conditions":{"continues":"nan","ads_rewards":"inf","iap_rewards":1e308,"skip_timer":[0.2],"iap":{}}},
      "boost":{"conditions":{"powergem":1e300,"inittool":"abc","initsuper":null,"super_rate":-1e10}},
      "sales":[0.5],
      "pelvane":{"value":-1e300}}})"),
          kNow);
    auto control = Start(&downloaded);
    EXPECT_FALSE(downloaded);
    EXPECT_EQ(control->GetInterstitialInterval(0), -1);          // 2147483648 does not fit an int
    // -2147483.648 x 1000 is exactly the smallest int. It is written as a subtraction because
    // 2147483648 itself does not fit an int.
    EXPECT_EQ(control->GetInterstitialInterval(1), -2147483647 - 1); // the smallest int does
    EXPECT_EQ(control->GetBannerReloadTime(), -1);               // text with more than a number
    EXPECT_EQ(control->IsChildDirected(17), 0);                  // no threshold: 18
    EXPECT_TRUE(control->ShouldUsePNS());
    EXPECT_EQ(control->GetIMAAdSkipTime(4), 10);
    // The day count 1e300 is unusable, so the answer is the default 30, even though the banner's
    // own 0.04 would give 40.
    EXPECT_EQ(control->GetNoMonInterval(static_cast<long>(kNow), true), 30);
    EXPECT_EQ(control->GetDMContinueRounds(), 1);
    EXPECT_EQ(control->GetDMAdsRewardsInSec(), 25);
    // 1e308 is a valid double, but scaling it by 100 overflows, so the range has to be checked
    // after the multiplication.
    EXPECT_EQ(control->GetDMIAPRewardsInSec(), 90);
    EXPECT_EQ(control->GetDMIMASkipTimerInSec(), 15);
    EXPECT_FALSE(control->IsDMIAPEnabled());
    EXPECT_EQ(control->GetPowerGemPercent(), 33);
    EXPECT_EQ(control->GetBoostInitToolCount(), 1);
    EXPECT_EQ(control->GetBoostInitSuperCount(), 1);
    EXPECT_EQ(control->GetBoostSuperRateMins(), 180);
    EXPECT_EQ(control->GetPackMegaSaleLevel(), 0);
    EXPECT_TRUE(control->IsQuorvinPelvaneAvailable());

    // The boost entry inside the array is well formed and would give 50 if the array were
    // searched.
    Cache(Bytes(R"({"Throttles":[{"boost":{"conditions":{"powergem":0.5}}}]})"), kNow);
    EXPECT_EQ(Start()->GetPowerGemPercent(), 33) << "Throttles that is no object";
}

} // namespace
} // namespace gametest
