/*
 * Drives ViloGameCenter, mostly through the GameCenter_ functions the game calls, against a
 * simulated Game Center set up by settings overrides. A test acts, lets the main loop run until
 * idle so that the chained completions arrive, then checks the object's state, the user defaults
 * and the simulator's recorded calls. The shared instance and the bridge caches outlive a single
 * test, so the fixture drops them before and after each one. Checks placed before the loop runs
 * show what must not have happened yet.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "framework/online/GameCenter.h"
#include "framework/online/ViloGameCenter.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/net/Net.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using hostkit::runloop::testing::RunUntilIdle;

// Game Center with two leaderboards, three friends and their scores on
// "classic"; the player is "G:1000" ("Player").
class GameCenterTest : public hostkit::testing::HostTest {
protected:
    // The shared instance and the caches may hold answers from an earlier test, such as the
    // availability that is asked only once, so they go before the new settings are made.
    GameCenterTest() {
        bridges::testing::ForgetCaches();
        testing::ForgetGameCenter();
        hostkit::ui::Window::Key().SetRootViewController(&root);
        hostkit::settings::Override("sim.gamecenter.available", true);
        hostkit::settings::Override("sim.gamecenter.categories",
                                    nlohmann::json::array({{{"id", "classic"}, {"title", "Classic"}},
                                                           {{"id", "zen"}, {"title", "Zen"}}}));
        hostkit::settings::Override("sim.gamecenter.friends",
                                    nlohmann::json::array({{{"id", "G:1"}, {"alias", "Ann"}},
                                                           {{"id", "G:2"}, {"alias", "Bo"}},
                                                           {{"id", "G:3"}, {"alias", ""}}}));
        // Best first, these are 9000, 5000, 4000 and 1000, so the player "G:1000" is at row 1 with
        // rank 2. "G:3" has a score but an empty alias.
        hostkit::settings::Override("sim.gamecenter.scores",
                                    {{"classic", {{"G:1", 9000}, {"G:2", 4000}, {"G:3", 1000}, {"G:1000", 5000}}}});
    }
    // The window holds a pointer to root, a member that dies right after this body, so the pointer
    // is taken back here.
    ~GameCenterTest() override {
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
        testing::ForgetGameCenter();
        bridges::testing::ForgetCaches();
    }

    // Asks for the instance at each use, because a reference kept across ForgetGameCenter would
    // dangle.
    ViloGameCenter& GameCenter() { return ViloGameCenter::sharedInstance(); }
    // One run of the loop covers the sign-in answer and the loads that follow from it. A failed
    // assertion here leaves only this helper, not the calling test.
    void SignIn() {
        hostkit::settings::Override("sim.gamecenter.signedIn", true);
        GameCenter_AuthenticateLocalPlayer("classic");
        RunUntilIdle();
        ASSERT_TRUE(GameCenter_IsAuthenticated());
    }
    // The names of the simulator's calls.
    static std::vector<std::string> Calls(const char* name) {
        // A call is matched by its exact name and gives its arguments as JSON text, or "" when it
        // had none, so the size of the result is the number of such calls.
        std::vector<std::string> found;
        for (const hostkit::record::Call& call : hostkit::record::Calls("sim.gamecenter"))
            if (call.name == name) found.push_back(call.args.IsNull() ? "" : call.args.ToPlainJson().dump());
        return found;
    }
    // Reads the store directly, because the flag functions of ViloGameCenter write a missing flag
    // as they answer.
    static std::optional<hostkit::prefs::Value> Default(const char* key) {
        return hostkit::prefs::Open("standard")->Get(key);
    }

    hostkit::ui::ViewController root;
};

// Each case takes one way through the sign-in and checks the stored status together with the
// loads, which must follow only when the player ends up signed in.
TEST_F(GameCenterTest, EverySignInAnswerIsKeptAndASignedInPlayerGetsTheLoads) {
    enum class Then { Nothing, SignIn, Cancel };
    struct Case {
        const char* name;
        bool accountSignedIn;
        long authError;
        Then then;
        int status;
        bool authenticated;
    };
    // The status is 1 for a signed-in player, by account or by screen, and 2 for a cancelled
    // screen. A refusal keeps the platform's own code, here 15, and shows no screen.
    const Case cases[] = {
        {"account signed in", true, 0, Then::Nothing, 1, true},
        {"refused", false, 15, Then::Nothing, 15, false},
        {"signed in on the screen", false, 0, Then::SignIn, 1, true},
        {"screen cancelled", false, 0, Then::Cancel, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from nothing. Flags left in the defaults by the signed-in case would
        // make the refused one after it look loaded.
        hostkit::gamecenter::testing::Reset();
        hostkit::record::Clear();
        testing::ForgetGameCenter();
        hostkit::fs::RemoveTree(hostkit::fs::DataDir());
        hostkit::prefs::testing::Forget();
        hostkit::settings::Override("sim.gamecenter.signedIn", c.accountSignedIn);
        hostkit::settings::Override("sim.gamecenter.authError", c.authError);

        GameCenter_AuthenticateLocalPlayer("classic");
        RunUntilIdle();
        // The loop can go idle with the screen still up: the sign-in then stays in progress until
        // the player acts on it.
        if (c.then != Then::Nothing) {
            ASSERT_TRUE(GameCenter().isAuthInProgress());
            ASSERT_NE(GameCenter().signInScreen(), nullptr);
            EXPECT_EQ(root.Presented(), GameCenter().signInScreen()) << "presented on the window's root";
            if (c.then == Then::SignIn)
                hostkit::gamecenter::sim::SignIn();
            else
                EXPECT_TRUE(hostkit::gamecenter::sim::CloseScreen());
            // The answer to the screen also comes through the loop, so the state is checked only
            // after a second run.
            RunUntilIdle();
            EXPECT_FALSE(GameCenter().isAuthInProgress());
            EXPECT_EQ(GameCenter().signInScreen(), nullptr);
            EXPECT_EQ(root.Presented(), nullptr);
        }
        EXPECT_EQ(ViloGameCenter::getGameCenterAuthenticationStatus(), c.status);
        EXPECT_EQ(GameCenter_IsAuthenticated(), c.authenticated);
        EXPECT_EQ(ViloGameCenter::isGameCenterAchievementsLoaded(), c.authenticated);
        EXPECT_EQ(ViloGameCenter::isGameCenterLeaderboardsLoaded(), c.authenticated);
        EXPECT_EQ(ViloGameCenter::isGameCenterAliasLoaded(), c.authenticated);
        EXPECT_EQ(GameCenter().getNumLeaderboards(), c.authenticated ? 2 : 0);
        // Two leaderboards have titles, but scores are loaded only for the category given at
        // sign-in.
        EXPECT_EQ(Calls("LoadScores").size(), c.authenticated ? 1u : 0u);
    }
}

TEST_F(GameCenterTest, TheFlagsReadFalseWhenMissingAndAreThenWritten) {
    // This look at the store has to come first, since the query on the next line writes the flag.
    EXPECT_FALSE(Default("kGameCenterAliasLoaded"));
    EXPECT_FALSE(ViloGameCenter::isGameCenterAliasLoaded());
    EXPECT_EQ(ViloGameCenter::getGameCenterAuthenticationStatus(), 0);
    EXPECT_EQ(Default("kGameCenterAliasLoaded"), hostkit::prefs::Value(false));
    EXPECT_EQ(Default("kGameCenterAuthError"), hostkit::prefs::Value(int32_t{0}));
}

TEST_F(GameCenterTest, TheFriendsScoresAndAliasesAreLoadedAndQueriedWithinRange) {
    SignIn();
    const std::vector<std::string> loads = Calls("LoadScores");
    ASSERT_EQ(loads.size(), 1u);
    // Compared as exact text: ranks 1 to 30, friends only, with all time appearing as 2.
    EXPECT_EQ(loads[0],
              R"({"category":"classic","friendsOnly":true,"rangeFirst":1,"rangeLength":30,"timeScope":2})");
    ViloGameCenter& gameCenter = GameCenter();
    // One array for the one category requested, though two titles are loaded.
    EXPECT_EQ(gameCenter.getNumLoadedScores(), 1);
    EXPECT_EQ(gameCenter.getGKScoreVal("classic", 0, 5), 9000);
    // Rows count from 0 and ranks from 1, so row 1 has rank 2.
    EXPECT_EQ(gameCenter.getGKScoreVal("classic", 1, 2), 2) << "rank";
    EXPECT_EQ(gameCenter.getGKScoreString("classic", 0, 0), "9,000");
    EXPECT_EQ(gameCenter.getGKScoreString("classic", 0, 1), "classic");
    EXPECT_EQ(gameCenter.getGKScoreString("classic", 0, 3), "G:1");
    EXPECT_EQ(gameCenter.getGKScoreString("classic", 0, 4), "Ann");
    EXPECT_EQ(gameCenter.getLocalPlayerIndex("classic"), 1);

    struct OutOfRange {
        const char* category;
        int row;
        int field;
    };
    // In order: the row just past the four scores, a negative row, a field neither getter knows, a
    // category with a title but no loaded scores, and a category that does not exist.
    const OutOfRange lookups[] = {
        {"classic", 4, 5}, {"classic", -1, 5}, {"classic", 0, 7}, {"zen", 0, 5}, {"unknown", 0, 2}};
    for (const OutOfRange& lookup : lookups) {
        SCOPED_TRACE(std::string(lookup.category) + " row " + std::to_string(lookup.row) + " field " +
                     std::to_string(lookup.field));
        EXPECT_EQ(gameCenter.getGKScoreVal(lookup.category, lookup.row, lookup.field), -1);
        // Field 5 is swapped for 0 because getGKScoreString answers "" to 5 for any row. Field 0
        // gives text for a good row, so "" then shows that the row or category was turned down.
        EXPECT_EQ(gameCenter.getGKScoreString(lookup.category, lookup.row, lookup.field == 5 ? 0 : lookup.field), "");
    }
    // A known player with an empty alias and an unknown player give the same answer.
    EXPECT_EQ(gameCenter.getGKScorePlayerAlias("G:3"), "") << "an empty alias";
    EXPECT_EQ(gameCenter.getGKScorePlayerAlias("G:9"), "");
    // With one array loaded, index 1 is the first one out of range.
    EXPECT_EQ(gameCenter.getScoresForLeaderboard(1), nullptr);
    EXPECT_EQ(gameCenter.getScoresForLeaderboard(-1), nullptr);
    EXPECT_EQ(gameCenter.getLocalPlayerIndex("zen"), -1);
}

TEST_F(GameCenterTest, PendingAchievementsGoOnceInOneBatchAtTheSync) {
    SignIn();
    GameCenter_ReportAchievementIdentifier("badge.a");
    GameCenter_ReportAchievementIdentifier("badge.b");
    GameCenter_ReportAchievementIdentifier("badge.a");
    GameCenter_ReportAchievementIdentifier("");
    // The repeated id and the empty one leave no trace, and the rest keep the order they were
    // reported in.
    EXPECT_EQ(GameCenter().getPendingAchievements(), (std::vector<std::string>{"badge.a", "badge.b"}));
    EXPECT_TRUE(Calls("ReportAchievements").empty()) << "nothing is sent before the sync";
    EXPECT_FALSE(GameCenter().isGameCenterAchievementAvailable());

    AppDidSyncWithGameCenterAchievements();
    // The sync takes back the flag that the sign-in had set; it turns true again only when the
    // reload's answer has come through the loop.
    EXPECT_FALSE(ViloGameCenter::isGameCenterAchievementsLoaded());
    RunUntilIdle();
    const std::vector<std::string> batches = Calls("ReportAchievements");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches[0].find("badge.a"), std::string::npos);
    EXPECT_NE(batches[0].find("badge.b"), std::string::npos);
    EXPECT_TRUE(GameCenter().getPendingAchievements().empty());
    EXPECT_EQ(Calls("LoadAchievements").size(), 2u) << "at sign-in and after the batch";
    EXPECT_TRUE(ViloGameCenter::isGameCenterAchievementsLoaded());
    // This check must stay before the next one: getAchievementFromIdentifier adds a missing id,
    // which would make it available.
    EXPECT_TRUE(GameCenter().isGameCenterAchievementAvailable("badge.b"));
    // An achievement made by the lookup itself would stand at 0 percent, so 100 shows that it came
    // from the reload.
    EXPECT_EQ(GameCenter().getAchievementFromIdentifier("badge.b").percentComplete, 100);

    AppDidSyncWithGameCenterAchievements();
    RunUntilIdle();
    EXPECT_EQ(Calls("ReportAchievements").size(), 1u) << "an empty queue sends nothing";
}

TEST_F(GameCenterTest, ASyncWhileSignedOutDropsThePendingAchievements) {
    // With batches on, an id is queued even while signed out; the sync decides whether it is sent.
    GameCenter_ReportAchievementIdentifier("badge.a");
    ASSERT_EQ(GameCenter().getPendingAchievements().size(), 1u);
    AppDidSyncWithGameCenterAchievements();
    RunUntilIdle();
    EXPECT_TRUE(GameCenter().getPendingAchievements().empty());
    EXPECT_TRUE(Calls("ReportAchievements").empty());

    // Signing in and syncing again tells a dropped id from one merely held back.
    SignIn();
    AppDidSyncWithGameCenterAchievements();
    RunUntilIdle();
    EXPECT_TRUE(Calls("ReportAchievements").empty()) << "the dropped id does not come back";
}

TEST_F(GameCenterTest, ReportsAreBatchesOfOneOrSingleAsTheDeviceOffersAndOnlyWhenSignedIn) {
    // A score reported while signed out is not kept for later: after the sign-in, only the second
    // report shows up.
    GameCenter_ReportScore(700, "classic");
    EXPECT_TRUE(Calls("ReportScores").empty());
    SignIn();
    GameCenter_ReportScore(700, "classic");
    EXPECT_EQ(Calls("ReportScores"),
              (std::vector<std::string>{R"([{"category":"classic","value":700}])"}));

    // The instance is kept while batches are turned off, so the next reports must follow the new
    // settings and not what was offered before.
    hostkit::settings::Override("sim.gamecenter.batchScores", false);
    hostkit::settings::Override("sim.gamecenter.batchAchievements", false);
    GameCenter_ReportScore(800, "zen");
    GameCenter_ReportAchievementIdentifier("badge.c");
    // The single calls are recorded under names of their own, so the earlier batch is not counted
    // here.
    EXPECT_EQ(Calls("ReportScore").size(), 1u);
    EXPECT_EQ(Calls("ReportAchievement").size(), 1u) << "sent at once without batches";
    EXPECT_TRUE(GameCenter().getPendingAchievements().empty());
}

TEST_F(GameCenterTest, WithoutGameCenterTheActingFunctionsDoNothing) {
    struct Case {
        const char* name;
        bool classPresent;
        const char* machine;
        const char* version;
        bool available;
    };
    // Each of the first three rows fails one condition and meets the other two. The last sits on
    // both limits, model 3 and system 4.1, and must pass.
    const Case cases[] = {
        {"no Game Center classes", false, "iPad7,5", "12.4", false},
        {"iPhone 3G (model 2)", true, "iPhone1,2", "12.4", false},
        {"system 4.0", true, "iPad7,5", "4.0", false},
        {"iPod touch 2 (model 3) on 4.1", true, "iPod2,1", "4.1", true},
    };
    hostkit::net::sim::SetReachability(0x2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Availability is asked once and then remembered, so without these two calls every row
        // would get the first row's answer.
        testing::ForgetGameCenter();
        bridges::testing::ForgetCaches();
        hostkit::record::Clear();
        hostkit::gamecenter::testing::Reset();
        hostkit::settings::Override("sim.gamecenter.available", c.classPresent);
        // The account is signed in for every row, so a missing call can only come from Game Center
        // being unavailable.
        hostkit::settings::Override("sim.gamecenter.signedIn", true);
        hostkit::settings::Override("device.machine", c.machine);
        hostkit::settings::Override("device.systemVersion", c.version);
        EXPECT_EQ(GameCenter_IsGameCenterAvailable(), c.available);
        GameCenter_AuthenticateLocalPlayer("classic");
        RunUntilIdle();
        GameCenter_ReportScore(10, "classic");
        GameCenter_ReportAchievementIdentifier("badge.a");
        GameCenter_LaunchGameCenter();
        GameCenter_ShowAchievements();
        GameCenter_ShowLeaderboard(L"classic");
        // The reported id only waits in the queue, so the one batch counted below depends on this
        // sync.
        AppDidSyncWithGameCenterAchievements();
        RunUntilIdle();
        // Counts any call at all, even a load or a sign-in, so an unavailable Game Center must
        // leave both records empty.
        const bool anyCall =
            !hostkit::record::Calls("sim.gamecenter").empty() || !hostkit::record::Calls("url").empty();
        EXPECT_EQ(anyCall, c.available);
        if (c.available) {
            EXPECT_EQ(Calls("ReportScores").size(), 1u);
            EXPECT_EQ(Calls("ReportAchievements").size(), 1u);
            // A fatal check, because the next line reads element 0.
            ASSERT_EQ(hostkit::record::Calls("url").size(), 1u);
            EXPECT_NE(hostkit::record::Calls("url")[0].args.ToPlainJson().dump().find("gamecenter:"),
                      std::string::npos);
        }
    }
}

TEST_F(GameCenterTest, CompletionsFromWorkerThreadsReachTheCollectionsOnlyThroughTheMainLoop) {
    hostkit::settings::Override("sim.gamecenter.completionThread", "worker");
    SignIn();
    ViloGameCenter& gameCenter = GameCenter();
    ASSERT_EQ(gameCenter.getNumLeaderboards(), 2);
    EXPECT_EQ(gameCenter.getGKScoreString("classic", 0, 4), "Ann");

    hostkit::settings::Override("sim.gamecenter.categories",
                                nlohmann::json::array({{{"id", "a"}, {"title", "A"}},
                                                       {{"id", "b"}, {"title", "B"}},
                                                       {{"id", "c"}, {"title", "C"}}}));
    gameCenter.loadCategoryTitles("classic");
    // Lets the worker finish without running the main loop. The completion has been called by now,
    // but its change to the titles is still queued.
    ASSERT_TRUE(hostkit::dispatch::testing::Drain());
    EXPECT_EQ(gameCenter.getNumLeaderboards(), 2) << "the worker's completion waits for the main loop";
    RunUntilIdle();
    // The two titles from the sign-in stay and the three new ids are added, which makes five.
    EXPECT_EQ(gameCenter.getNumLeaderboards(), 5);
}

TEST_F(GameCenterTest, ALateCompletionFindsNoGameCenterAndDoesNothing) {
    hostkit::settings::Override("sim.gamecenter.signedIn", true);
    GameCenter_AuthenticateLocalPlayer("classic");
    // The instance goes after the request and before the loop runs, so the answer finds its weak
    // pointer empty.
    testing::ForgetGameCenter();
    RunUntilIdle();
    // The status function is static and makes no new instance; 0 is its answer when nothing was
    // stored.
    EXPECT_EQ(ViloGameCenter::getGameCenterAuthenticationStatus(), 0) << "the answer reached nobody";
    EXPECT_TRUE(Calls("LoadAchievements").empty());
}

} // namespace
} // namespace Vilo
