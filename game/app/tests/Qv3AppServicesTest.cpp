#include "framework/online/GameCenter.h"
#include "framework/online/ViloGameCenter.h"
#include "game/modes/quest/ModeScores.h"
#include "game/app/tests/ShellTestKit.h"
#include "game/app/tests/ShippedContent.h"
#include "game/menus/BadgeMenu.h"
#include "game/player/Badges.h"
#include "game/services/pellin/PellinManager.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace gametest {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

class GiftCodeTest : public ShellTest {
protected:
    GiftCodeTest() : server(LoopbackServer::Scheme::Https) {
        hostkit::settings::Override("gift.baseUrl", "https://127.0.0.1:" + std::to_string(server.Port()));
        hostkit::settings::Override("gift.user", "abcde");
        hostkit::settings::Override("gift.password", "secretsecret");
        hostkit::settings::Override("privacy.idfa", "0a1b2c3d-0000-0000-0000-000000000001");
        hostkit::settings::Override("privacy.att", 3); // the player allowed tracking: the device has its identifier
    }
    Reply Json(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "application/json";
    return reply;
}

// Redeems a code against a reply; the outcome dialog's header.
    std::wstring Redeem(const Reply& reply) {
        server.Route("POST", kPath + std::string("CODE1"), reply);
        app->RedeemCode(L"CODE1");
        Qv3Dialog* outcome = Open(72);
        std::wstring header = outcome != nullptr ? Header(outcome) : L"<none>";
        app->KillDialog(72);
        return header;
    }
    static constexpr const char* kPath = "/vgift/1.0/redemption/QuorvinIOS/";
    LoopbackServer server;
};

TEST_F(GiftCodeTest, TheRequestIsAnAuthorisedPostOfTheDeviceToTheEncodedCode) {
    app->RedeemCode(L"a b/\u00e9\u0141"); // the last character is cut to 8 bits: 0x41 'A'
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, std::string(kPath) + "a%20b%2F%E9A");
    EXPECT_EQ(requests[0].Header("Content-type"), "application/json");
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic YWJjZGU6c2VjcmV0c2VjcmV0");
    EXPECT_EQ(requests[0].body, "{\"userId\" : \"0A1B2C3D-0000-0000-0000-000000000001\"}");
}

TEST_F(GiftCodeTest, RepliesGrantWithinTheCapOrFail) {
    struct Case {
        int status;
        std::string body;
        bool succeeds;
        int64_t classicTools, classicSuper, iceStormSuper; // the counters afterwards
    };
    const std::wstring ok = L"Redemption Successful", failed = L"Redemption Failed";
    const Case cases[] = {
        {200, R"({"typeAndQuantity":{"shuffle":2,"powergem":3,"bogus":9}})", true, 2, 3, 0},
        {200, R"({"typeAndQuantity":{"timefreeze":3}})", true, 0, 0, 3},
        {200, R"({"typeAndQuantity":{"shuffle":0}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":-4}})", false, 0, 0, 0},
        {500, R"({"typeAndQuantity":{"shuffle":2}})", false, 0, 0, 0},
        {200, "not json", false, 0, 0, 0},
        {200, R"({"other":{"shuffle":2}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":"7"}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":2.5}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":true}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":[1]}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":{"n":1}}})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":["shuffle"]})", false, 0, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":2147483648}})", true, 1000000, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":4294967301}})", true, 1000000, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":9200000000000000000}})", true, 1000000, 0, 0},
        {200, R"({"typeAndQuantity":{"shuffle":1e30}})", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        profile.mToolCharges[0] = profile.mSuperToolCharges[0] = profile.mSuperToolCharges[5] = 0;
        EXPECT_EQ(Redeem(Json(c.status, c.body)), c.succeeds ? ok : failed) << c.body;
        EXPECT_EQ(profile.mToolCharges[0], c.classicTools) << c.body;
        EXPECT_EQ(profile.mSuperToolCharges[0], c.classicSuper) << c.body;
        EXPECT_EQ(profile.mSuperToolCharges[5], c.iceStormSuper) << c.body;
        EXPECT_FALSE(app->IsProfileCorrupted()) << c.body;
    }
    // A counter already at the cap takes nothing more.
    profile.mToolCharges[0] = 1000000;
    EXPECT_EQ(Redeem(Json(200, R"({"typeAndQuantity":{"shuffle":5}})")), failed);
    EXPECT_EQ(profile.mToolCharges[0], 1000000);
}

TEST_F(GiftCodeTest, AStalledServerFailsAfterFiveSecondsAndAClosedPortAtOnce) {
    Reply stalled = Json(200, R"({"typeAndQuantity":{"shuffle":2}})");
    stalled.hold = true;
    profile.mToolCharges[0] = 0;
    const uint64_t start = hostkit::clock::MonotonicMs();
    EXPECT_EQ(Redeem(stalled), L"Redemption Failed");
    const uint64_t waited = hostkit::clock::MonotonicMs() - start;
    EXPECT_GE(waited, 5000u);
    EXPECT_LT(waited, 6000u);
    server.Release();
    EXPECT_EQ(profile.mToolCharges[0], 0);

    hostkit::settings::Override("gift.baseUrl",
                                "https://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()));
    app->RedeemCode(L"X");
    ASSERT_NE(Open(72), nullptr);
    EXPECT_EQ(Header(Open(72)), L"Redemption Failed");
    app->KillDialog(72);

    // A plain-text address would expose the credential: nothing is sent.
    hostkit::settings::Override("gift.baseUrl", "http://127.0.0.1:" + std::to_string(server.Port()));
    const size_t sent = server.Requests().size();
    app->RedeemCode(L"X");
    EXPECT_EQ(server.Requests().size(), sent);
    ASSERT_NE(Open(72), nullptr);
    EXPECT_EQ(Header(Open(72)), L"Redemption Failed");
}

// The shell against the Game Center simulator, with the player's account
// signed in on the device.
class Qv3AppServicesTest : public ShellTest {
protected:
    Qv3AppServicesTest() {
        Vilo::testing::ForgetGameCenter();
        hostkit::settings::Override("sim.gamecenter.available", true);
        hostkit::settings::Override("sim.gamecenter.signedIn", true);
    }
    ~Qv3AppServicesTest() override { Vilo::testing::ForgetGameCenter(); }

    void SignIn() {
        app->ShowGameCenterLogin(false);
        hostkit::runloop::testing::RunUntilIdle();
        ASSERT_TRUE(GameCenter_IsAuthenticated());
        hostkit::record::Clear();
    }
    // The simulator's calls of that name, their arguments as plain JSON.
    static std::vector<nlohmann::json> Calls(const std::string& name) {
        std::vector<nlohmann::json> found;
        for (const auto& call : hostkit::record::Calls("sim.gamecenter"))
            if (call.name == name) found.push_back(call.args.ToPlainJson());
        return found;
    }
    // The achievement ids of one batch report.
    static std::vector<std::string> Ids(const nlohmann::json& batch) {
        std::vector<std::string> ids;
        for (const nlohmann::json& achievement : batch) ids.push_back(achievement["identifier"]);
        return ids;
    }
    // Badges 0 and 1 at levels 3 and beyond the maximum; the ids the sync
    // should report.
    std::vector<std::string> EarnBadges(BadgeMenu& badges) {
        app->mBadgeScores.assign(24, {10, 20, 30, 40, 50});
        app->mInterfaceWidgets[10] = &badges;
        profile.mBadgeLevels[0] = 3;
        profile.mBadgeLevels[1] = 1000; // a damaged level counts up to the badge's maximum only
        std::vector<std::string> ids;
        for (int badge : {0, 1}) {
            badges.mBadgeManager->SetBadge(badge);
            Badge* current = badges.mBadgeManager->mCurrentBadge;
            const int levels = std::min(profile.mBadgeLevels[badge], current->GetMaxLevel());
            for (int level = 0; level < levels; ++level) ids.push_back(current->GetGameCenterId(level));
        }
        return ids;
    }
};

TEST_F(Qv3AppServicesTest, ScoresWaitOfflineAndGoOutWithTheNextSync) {
    SignIn();
    hostkit::net::sim::SetReachability(0);
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_FALSE(IsConnectedToNetwork());
    app->PostGameCenterScore(0, 500);
    app->PostGameCenterScore(0, 300); // only a higher score replaces it
    app->PostGameCenterScore(1, 900); // Zen keeps its score, which never goes out
    app->PostGameCenterScore(6, 70);
    EXPECT_EQ(profile.mPendingGameCenterScores[0], 500);
    EXPECT_EQ(profile.mPendingGameCenterScores[1], 900);
    app->SyncGameCenterLeaderboards();
    EXPECT_TRUE(Calls("ReportScores").empty());

    hostkit::net::sim::SetReachability(0x2);
    hostkit::runloop::testing::RunUntilIdle();
    app->SyncGameCenterLeaderboards();
    const auto reports = Calls("ReportScores");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], nlohmann::json::parse(R"([{"category":"Leaderboard_Classic_HD","value":500}])"));
    EXPECT_EQ(reports[1][0]["category"], "Leaderboard_Poker_HD");
    EXPECT_EQ(profile.mPendingGameCenterScores[0], 0);
    EXPECT_EQ(profile.mPendingGameCenterScores[1], 900);
    app->PostGameCenterScore(1, 1000); // online, Zen sends nothing
    EXPECT_EQ(Calls("ReportScores").size(), 2u);
}

TEST_F(Qv3AppServicesTest, TheBadgeSyncSendsEachEarnedLevelOnceInOneBatch) {
    SignIn();
    BadgeMenu badges(false);
    const std::vector<std::string> earned = EarnBadges(badges);
    badges.mBadgeManager->SetBadge(1);
    ASSERT_EQ(earned.size(), 3u + static_cast<size_t>(badges.mBadgeManager->mCurrentBadge->GetMaxLevel()));
    app->SyncGameCenterAchievements();
    hostkit::runloop::testing::RunUntilIdle();
    app->SyncGameCenterAchievements();
    hostkit::runloop::testing::RunUntilIdle();
    const auto batches = Calls("ReportAchievements");
    ASSERT_EQ(batches.size(), 2u) << "each sync reports every earned level again";
    EXPECT_EQ(Ids(batches[0]), earned);
    EXPECT_EQ(Ids(batches[1]), earned);
    EXPECT_TRUE(Calls("ReportAchievement").empty());
    app->mInterfaceWidgets[10] = nullptr;
}

TEST_F(Qv3AppServicesTest, TheEndOfAGamePostsTheBadgesAndTheScoreToGameCenter) {
    app->mGameCenterIsAvailable = true;
    SignIn();
    BadgeMenu badges(false);
    const std::vector<std::string> earned = EarnBadges(badges);
    profile.mPendingGameCenterScores[3] = 4000; // waiting from an offline game
    PostModeScore(0, 123456);
    hostkit::runloop::testing::RunUntilIdle();
    std::vector<std::string> order;
    for (const auto& call : hostkit::record::Calls("sim.gamecenter"))
        if (call.name.rfind("Report", 0) == 0) order.push_back(call.name);
    EXPECT_EQ(order, (std::vector<std::string>{"ReportAchievements", "ReportScores", "ReportScores"}));
    const auto scores = Calls("ReportScores");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0][0]["value"], 4000);
    EXPECT_EQ(scores[1], nlohmann::json::parse(R"([{"category":"Leaderboard_Classic_HD","value":123456}])"));
    EXPECT_EQ(Ids(Calls("ReportAchievements").at(0)), earned);
    app->mInterfaceWidgets[10] = nullptr;
}

TEST_F(Qv3AppServicesTest, SignedOutTheBadgeSyncDropsTheQueueAndTheScoreWaits) {
    hostkit::settings::Override("sim.gamecenter.signedIn", false);
    app->mGameCenterIsAvailable = true;
    BadgeMenu badges(false);
    EarnBadges(badges);
    PostModeScore(0, 777);
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_TRUE(Calls("ReportAchievements").empty());
    EXPECT_TRUE(Calls("ReportScores").empty());
    EXPECT_EQ(profile.mPendingGameCenterScores[0], 777);
    app->mInterfaceWidgets[10] = nullptr;
}

// The host's Game Center lists the game's achievements by the titles the
// shipped settings give them: every id the game reports for a badge level it
// can earn has one, which names the badge as the game does and begins with
// the level's name where the badge has levels.
TEST_F(Qv3AppServicesTest, TheShippedSettingsTitleEveryAchievementTheGameReports) {
    ASSERT_TRUE(LinkShippedContent(roots.Content()));
    app->LoadTextTables();
    ASSERT_EQ(app->mBadgeNames.size(), static_cast<size_t>(Badge::kNumBadges));
    std::ifstream file(roots.Content() + "/host/settings.json");
    const nlohmann::json shipped = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(shipped.is_object());
    const nlohmann::json titles = shipped["sim"]["gamecenter"].value("achievementTitles", nlohmann::json::object());
    BadgeManager manager(nullptr);
    for (int badge = 0; badge < Badge::kNumBadges; ++badge) {
        manager.SetBadge(badge);
        Badge* current = manager.mCurrentBadge;
        if (dynamic_cast<TempBadge*>(current) != nullptr) continue; // a placeholder, never earned
        const std::string name = WStringToString(app->mBadgeNames[static_cast<size_t>(badge)]);
        SCOPED_TRACE(name);
        ASSERT_GT(current->GetMaxLevel(), 0);
        for (int level = 0; level < current->GetMaxLevel(); ++level) {
            const std::string id = current->GetGameCenterId(level);
            const auto title = titles.find(id);
            ASSERT_TRUE(title != titles.end() && title->is_string()) << id << " has no title";
            const std::string text = title->get<std::string>();
            EXPECT_NE(text.find(name), std::string::npos) << id << ": " << text;
            current->mLevel = level + 1; // earned up to this level
            const std::string levelName = WStringToString(current->GetBadgeLevelName(false, false, true));
            EXPECT_EQ(text.rfind(levelName, 0), 0u) << id << ": " << text;
        }
    }
}

TEST_F(Qv3AppServicesTest, WithoutGameCenterTheButtonsShowTheLoginNotice) {
    app->GameCenterButtonPressed(1);
    Qv3Dialog* notice = Open(27);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Lines(notice), L"Unable to log into Game Center.");
}

// A sibling game's offer asks until the player takes it: a cancel (or
// Escape) asks again at the next press; once taken, each press goes to the
// store at once, as after a restart with that profile.
TEST_F(Qv3AppServicesTest, ASiblingOfferAsksUntilThePlayerTakesItThenTheButtonGoesAtOnce) {
    const auto storeVisits = [] {
        std::vector<std::string> urls;
        for (const hostkit::record::Call& call : hostkit::record::Calls("url"))
            if (call.name == "Open") urls.push_back(call.args.Find("url")->AsText());
        return urls;
    };
    hostkit::settings::Override("siblings.tovrinStoreUrl", "https://store.example/tovrin");
    for (const int press : {1, 2}) {
        SCOPED_TRACE(press);
        app->GoToTovrin(); // not installed
        Qv3Dialog* notice = Open(48);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(Header(notice), L"GET QUORVIN TOVRIN FOR FREE?");
        app->DialogButtonDepress(48, 1001);
        app->KillDialog(48);
        EXPECT_FALSE(profile.mSiblingNotices[0][0]);
    }
    EXPECT_TRUE(storeVisits().empty());

    app->GoToTovrin();
    ASSERT_NE(Open(48), nullptr);
    TakeReports();
    app->DialogButtonDepress(48, 1000);
    auto reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Field(reports[0], "Subtype"), "ExitGame");
    EXPECT_EQ(Field(reports[0], "Subtype2"), "AppStore");
    EXPECT_TRUE(profile.mSiblingNotices[0][0]);
    app->KillDialog(48);
    app->GoToTovrin(); // the next press goes without a dialog
    EXPECT_EQ(Open(48), nullptr);
    EXPECT_EQ(TakeReports().size(), 1u);
    EXPECT_EQ(storeVisits(), (std::vector<std::string>{"https://store.example/tovrin", "https://store.example/tovrin"}));

    // The second game's store page is there without a setting.
    app->GoToPelvane();
    ASSERT_NE(Open(49), nullptr);
    EXPECT_EQ(Header(Open(49)), L"GET QUORVIN PELVANE FOR FREE?");
    app->DialogButtonDepress(49, 1000);
    EXPECT_EQ(storeVisits().back(), "https://go.tandrel.example/quorvin-pelvane");
}

TEST_F(Qv3AppServicesTest, TheMarketingParametersAreSetFromThePlayerAndTheDevice) {
    PellinManager::ResetParams();
    app->mInstallTime = static_cast<long>(hostkit::clock::WallSeconds());
    profile.mRankPoints = 1234;
    profile.mPromotions = false;
    app->mPlayerAge = 40;
    app->_SetPellinParams();
    const auto& params = PellinManager::GetParams();
    EXPECT_EQ(params.at("DaysSinceInstall"), "1");
    EXPECT_EQ(params.at("HasNoAds"), "FALSE");
    EXPECT_EQ(params.at("HasPoker"), "TRUE");
    EXPECT_EQ(params.at("AgeVerified"), "TRUE");
    EXPECT_EQ(params.at("xp"), "1234");
    EXPECT_EQ(params.at("OptOut"), "TRUE");
    EXPECT_EQ(params.at("artres"), "low");
    EXPECT_EQ(params.at("device"), "ipad");
    EXPECT_EQ(params.count("uuid"), 1u);
    EXPECT_EQ(params.at("uuid").find_first_of("+/="), std::string::npos);
    PellinManager::ResetParams();
}

} // namespace
} // namespace gametest
