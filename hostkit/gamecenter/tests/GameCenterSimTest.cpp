/*
 * Runs the simulated Game Center the way a game would: the tests set "sim.gamecenter" settings,
 * sign in, report and load, then compare the answers, the screens and the recorded calls. The
 * fixture puts one root view controller in the key window and collects what the sign-in handler is
 * told. Completions arrive through the run loop, so a test makes its requests, calls RunUntilIdle
 * and only then looks at the locals its lambdas filled by reference. testing::Reset stands for the
 * start of a new run; the store file lasts through it, which the tests of sign-in, cancels and
 * damaged data build on.
 */
#include "hostkit/gamecenter/Achievements.h"
#include "hostkit/gamecenter/Capabilities.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Scores.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/gamecenter/Store.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/ScreenKit.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hostkit::gamecenter {
namespace {

using runloop::testing::RunUntilIdle;

// One answer of the sign-in handler.
struct Answer {
    // Null when the answer has no screen to present. The tests use the pointer but never delete
    // it.
    ui::ViewController* screen = nullptr;
    // Just the code, so a test can compare it directly with a number or a constant; empty means
    // the answer came without an error.
    std::optional<long> error;
};

// Gives each test a root to present from and a list of the handler's answers in the order they
// came.
class GameCenterSimTest : public hostkit::testing::HostTest {
protected:
    GameCenterSimTest() { ui::Window::Key().SetRootViewController(&root); }
    // This body runs before the members are destroyed, so the window lets go of root while it
    // still exists.
    ~GameCenterSimTest() override { ui::Window::Key().SetRootViewController(nullptr); }

    // Only sets the handler; the answers are added later, as the loop runs. The handler stays set,
    // so cancels, sign-ins and sign-outs also add to the list, and tests count on its exact
    // length.
    void Authenticate() {
        SetAuthenticateHandler([this](ui::ViewController* screen, std::optional<Error> error) {
            answers.push_back({screen, error ? std::optional<long>(error->code) : std::nullopt});
        });
    }
    // Signs in without a screen by saying that the device has an account. The answers are cleared
    // at the end so the caller starts from an empty list, but the recorded SetAuthenticateHandler
    // call remains and shows up in CallNames.
    void SignInNow() {
        settings::Override("sim.gamecenter.signedIn", true);
        Authenticate();
        RunUntilIdle();
        answers.clear();
    }
    std::vector<std::string> CallNames() {
        std::vector<std::string> names;
        for (const record::Call& call : record::Calls("sim.gamecenter")) names.push_back(call.name);
        return names;
    }

    ui::ViewController root;
    std::vector<Answer> answers;
};

TEST_F(GameCenterSimTest, TheFirstSignInAnswerFollowsTheDevicesAccount) {
    struct Case {
        const char* name;
        bool signedIn;
        // 0 means that the sign-in is not refused; another value comes back as the answer's error
        // code, as 15 does below.
        long authError;
        bool screen;
        std::optional<long> error;
        bool authenticated;
    };
    // The refused case has no account either, yet expects no screen: the error takes the place of
    // the sign-in screen.
    const Case cases[] = {
        {"account signed in", true, 0, false, std::nullopt, true},
        {"sign-in refused", false, 15, false, 15, false},
        {"no account", false, 0, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Reset();
        answers.clear();
        // The store file outlives the Reset above, so an account kept by an earlier case would
        // otherwise decide this one.
        fs::Remove(detail::StorePath());
        settings::Override("sim.gamecenter.signedIn", c.signedIn);
        settings::Override("sim.gamecenter.authError", c.authError);
        Authenticate();
        EXPECT_TRUE(answers.empty()) << "answers come through the main loop";
        RunUntilIdle();
        ASSERT_EQ(answers.size(), 1u);
        // Only whether there is a screen is compared, as the test can't know its address
        // beforehand.
        EXPECT_EQ(answers[0].screen != nullptr, c.screen);
        EXPECT_EQ(answers[0].error, c.error);
        EXPECT_EQ(LocalPlayer::IsAuthenticated(), c.authenticated);
    }
}

TEST_F(GameCenterSimTest, TheSignInScreenEndsWithASignInOrACancelAndTheAccountIsKept) {
    Authenticate();
    RunUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    ui::ViewController* screen = answers[0].screen;
    ASSERT_NE(screen, nullptr);
    // The handler merely hands the screen over; presenting it is the application's part, played
    // here by the test.
    root.Present(screen, true);
    EXPECT_EQ(sim::ShownScreen(), screen);

    ASSERT_TRUE(sim::CloseScreen()); // the player cancels
    RunUntilIdle();
    EXPECT_EQ(root.Presented(), nullptr);
    // The cancel reaches the same handler as a second answer, without a screen and with the cancel
    // code.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].screen, nullptr);
    EXPECT_EQ(answers[1].error, kErrorCancelled);
    EXPECT_FALSE(LocalPlayer::IsAuthenticated());

    // The same screen object is presented again after its dismissal, so it has to outlive being
    // dismissed.
    root.Present(screen, true);
    sim::SignIn();
    RunUntilIdle();
    EXPECT_EQ(root.Presented(), nullptr);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2].screen, nullptr);
    EXPECT_FALSE(answers[2].error);
    EXPECT_TRUE(LocalPlayer::IsAuthenticated());

    // The next run: the device's account is still signed in.
    testing::Reset();
    // Reset does not touch this member; without the clear the three earlier answers would still be
    // counted.
    answers.clear();
    Authenticate();
    RunUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].screen, nullptr);
    EXPECT_TRUE(LocalPlayer::IsAuthenticated());

    // A sign-out is told to the handler too, as an answer with neither screen nor error, so
    // IsAuthenticated is what tells it from a sign-in.
    sim::SignOut();
    RunUntilIdle();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].error);
    EXPECT_FALSE(LocalPlayer::IsAuthenticated());
}

TEST_F(GameCenterSimTest, ScoresAreRankedBestFirstWithinTheRangeAndTheFriends) {
    nlohmann::json friends = nlohmann::json::array(), seeded = nlohmann::json::object();
    for (int i = 1; i <= 34; ++i) {
        const std::string id = "G:" + std::to_string(i);
        friends.push_back({{"id", id}, {"alias", "friend " + std::to_string(i)}});
        // Scores run from 100 for G:1 to 3400 for G:34, so the expected ranks can be worked out by
        // hand.
        seeded[id] = i * 100;
    }
    // Has a score but is not in the friends list, so it must be missing from the friends' board
    // and lead the global one.
    seeded["G:stranger"] = 999999;
    settings::Override("sim.gamecenter.friends", friends);
    settings::Override("sim.gamecenter.scores", {{"classic", seeded}});
    settings::Override("sim.gamecenter.categories", nlohmann::json::array({{{"id", "classic"}, {"title", "Classic"}}}));

    std::optional<Error> refused;
    // Nobody is signed in yet: the report is refused through its completion, and this 1550 must
    // not count.
    ReportScore({"classic", "", 1550, 0, ""}, [&](std::optional<Error> error) { refused = error; });
    RunUntilIdle();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, kErrorNotAuthenticated);

    SignInNow();
    // Two values for one board in a single batch, the better one first, so keeping the last value
    // instead of the best would show. A null completion is accepted.
    ReportScores({{"classic", "", 1550, 0, ""}, {"classic", "", 1200, 0, ""}}, nullptr);
    std::vector<Score> rows;
    // Rows count from 1, so this asks for rows 1 to 30 of 35: the 34 friends and the player.
    LeaderboardRequest request{"", PlayerScope::FriendsOnly, TimeScope::AllTime, 1, 30};
    LoadScores(request, [&](std::vector<Score> loaded, std::optional<Error>) { rows = std::move(loaded); });
    RunUntilIdle();
    ASSERT_EQ(rows.size(), 30u) << "35 friends' scores, rows 1 to 30";
    EXPECT_EQ(rows[0].playerId, "G:34");
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[0].category, "classic") << "an empty category is the first one";
    // Friends 16 to 34 hold 1600 to 3400, which is 19 scores above 1550; the player is therefore
    // 20th, at index 19.
    EXPECT_EQ(rows[19].playerId, "G:1000") << "the best of the player's two reports, 1550, ranks 20th";
    EXPECT_EQ(rows[19].value, 1550);
    EXPECT_EQ(rows[19].formattedValue, "1,550");

    request.playerScope = PlayerScope::Global;
    // The range starts at row 2, so index 0 of the answer is rank 2: ranks are places on the
    // board, not positions in the answer.
    request.rangeFirst = 2;
    LoadScores(request, [&](std::vector<Score> loaded, std::optional<Error>) { rows = std::move(loaded); });
    RunUntilIdle();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].playerId, "G:34") << "the stranger holds row 1";
    EXPECT_EQ(rows[0].rank, 2);

    std::optional<Error> invalid;
    // A range of no rows is answered with an error, not with an empty list.
    request.rangeLength = 0;
    LoadScores(request, [&](std::vector<Score>, std::optional<Error> error) { invalid = error; });
    RunUntilIdle();
    EXPECT_TRUE(invalid);
}

// As on the platform: a cancel keeps the screen away for the rest of the
// run, and from the third cancel on every run; a sign-in starts the count
// again.
TEST_F(GameCenterSimTest, ACancelledSignInIsNotAskedAgainThatRunAndThreeCancelsEndTheAsking) {
    // Starts a new run and returns its single answer. Any other number of answers gives a null
    // screen with -1, which fails the screen checks below.
    const auto run = [this] {
        testing::Reset();
        answers.clear();
        Authenticate();
        RunUntilIdle();
        return answers.size() == 1 ? answers[0] : Answer{nullptr, -1};
    };
    // A failed ASSERT in here leaves only the lambda, not the test, so the checks after the call
    // still run.
    const auto cancel = [this](ui::ViewController* screen) {
        root.Present(screen, true);
        ASSERT_TRUE(sim::CloseScreen());
        RunUntilIdle();
    };
    // Each round is one run with one cancel, and the count of cancels must last through the Reset
    // in run. The third round still gets a screen, because the limit is reached only by its
    // cancel.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const Answer first = run();
        ASSERT_NE(first.screen, nullptr);
        cancel(first.screen);
        Authenticate(); // asked again in the same run
        RunUntilIdle();
        // The first answer brought the screen, the second told of the cancel, and the third
        // refuses the repeated request.
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(answers[2].screen, nullptr);
        EXPECT_EQ(answers[2].error, kErrorCancelled);
    }
    const Answer fourth = run();
    EXPECT_EQ(fourth.screen, nullptr);
    EXPECT_EQ(fourth.error, kErrorCancelled);

    // The sign-in starts the count again; the sign-out then leaves the device without an account,
    // so the next run has reason to offer the screen.
    sim::SignIn();
    sim::SignOut();
    RunUntilIdle();
    EXPECT_NE(run().screen, nullptr);
}

// The player's alias is the simulator's own, never the desktop account's.
TEST_F(GameCenterSimTest, ThePlayersAliasIsTheSettingsElsePlayer) {
    EXPECT_EQ(LocalPlayer::Alias(), "Player");
    // Takes effect at the next call, with no Reset or new sign-in needed.
    settings::Override("sim.gamecenter.player.alias", "Tess");
    EXPECT_EQ(LocalPlayer::Alias(), "Tess");
}

TEST_F(GameCenterSimTest, CategoriesAndPlayersLoadAsConfiguredOrFailTogether) {
    settings::Override("sim.gamecenter.categories",
                       nlohmann::json::array({{{"id", "a"}, {"title", "First"}}, {{"id", "b"}, {"title", "Second"}}}));
    settings::Override("sim.gamecenter.friends", nlohmann::json::array({{{"id", "G:7"}, {"alias", "Seven"}}}));
    std::vector<std::string> ids, titles;
    std::vector<Player> players;
    // Ids and titles come as two lists that belong together by index.
    LoadCategories([&](std::vector<std::string> i, std::vector<std::string> t, std::optional<Error>) {
        ids = std::move(i);
        titles = std::move(t);
    });
    LoadPlayers({"G:7", "G:unknown", "G:1000"}, [&](std::vector<Player> p, std::optional<Error>) { players = p; });
    RunUntilIdle();
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"First", "Second"}));
    // The unknown id is left out without an error. The player comes first although asked for last,
    // so callers can't rely on the order of their request.
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].alias, LocalPlayer::Alias());
    EXPECT_EQ(players[1].alias, "Seven");

    // From here loads fail with this code. The ids still hold "a" and "b" from the load above, so
    // finding them empty shows that a failed load hands over empty lists.
    settings::Override("sim.gamecenter.loadError", 3);
    std::optional<Error> failed;
    LoadCategories([&](std::vector<std::string> i, std::vector<std::string>, std::optional<Error> error) {
        ids = std::move(i);
        failed = error;
    });
    RunUntilIdle();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, 3);
    EXPECT_TRUE(ids.empty());
}

TEST_F(GameCenterSimTest, AchievementsOnlyGrowAndAResetForgetsThem) {
    std::optional<Error> refused;
    ReportAchievements({{"first", 100}}, [&](std::optional<Error> error) { refused = error; });
    RunUntilIdle();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, kErrorNotAuthenticated);

    SignInNow();
    ReportAchievements({{"first", 100}, {"second", 50}}, nullptr);
    // Lower than the 100 already reported, so it must change nothing.
    ReportAchievement({"first", 20}, nullptr);
    std::vector<Achievement> loaded;
    LoadAchievements([&](std::vector<Achievement> a, std::optional<Error>) { loaded = std::move(a); });
    RunUntilIdle();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].identifier, "first");
    EXPECT_EQ(loaded[0].percentComplete, 100);
    EXPECT_EQ(loaded[1].percentComplete, 50);

    ResetAchievements(nullptr);
    LoadAchievements([&](std::vector<Achievement> a, std::optional<Error>) { loaded = std::move(a); });
    RunUntilIdle();
    EXPECT_TRUE(loaded.empty());
    // The report refused before the sign-in heads the list: calls are recorded whether or not they
    // succeed.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"ReportAchievements", "SetAuthenticateHandler",
                                                     "ReportAchievements", "ReportAchievement", "LoadAchievements",
                                                     "ResetAchievements", "LoadAchievements"}));
}

// A name that is not UTF-8 has no place in the store's file: that report
// is dropped with a warning and what was stored stays.
TEST_F(GameCenterSimTest, ANameThatIsNotUtf8IsNotStored) {
    SignInNow();
    ReportAchievement({"first", 100}, nullptr);
    // The byte 0xff never occurs in UTF-8.
    ReportAchievement({"bad\xff", 50}, nullptr);
    Score score;
    // 0xc3 opens a two-byte character whose second byte is absent, so the name breaks off in the
    // middle of a character.
    score.category = "board\xc3";
    score.value = 7;
    ReportScore(score, nullptr);
    std::vector<Achievement> loaded;
    LoadAchievements([&](std::vector<Achievement> a, std::optional<Error>) { loaded = std::move(a); });
    RunUntilIdle();
    // ChangeStore reads the file anew for each change and writes only valid text, so a dropped
    // change leaves "first" as it was.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].identifier, "first");
}

TEST_F(GameCenterSimTest, ADamagedStoreReadsAsEmpty) {
    fs::MakeFolders(fs::DataDir() + "/Library/GameCenter");
    // Text that doesn't parse, JSON that isn't an object, and an object whose members have the
    // wrong types. ReadLocked turns the first two into an empty object but passes the third on, so
    // code reading the members has to check their types itself.
    for (const std::string damaged : {"not json", "[1,2]", R"({"signedIn": 3, "scores": [], "achievements": 7})"}) {
        SCOPED_TRACE(damaged);
        fs::WriteFileAtomic(detail::StorePath(),
                            std::span(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()));
        testing::Reset();
        answers.clear();
        Authenticate();
        RunUntilIdle();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_NE(answers[0].screen, nullptr) << "no account signed in";
        // Signing in and reporting must also work on top of the damaged content, not just reading
        // it.
        sim::SignIn();
        ReportScores({{"classic", "", 10, 0, ""}}, nullptr);
        ReportAchievements({{"first", 100}}, nullptr);
        std::vector<Achievement> loaded;
        LoadAchievements([&](std::vector<Achievement> a, std::optional<Error>) { loaded = std::move(a); });
        RunUntilIdle();
        EXPECT_EQ(loaded.size(), 1u);
    }
}

TEST_F(GameCenterSimTest, CompletionsMayComeOnAWorkerThread) {
    settings::Override("sim.gamecenter.completionThread", "worker");
    std::thread::id answeredOn;
    LoadCategories([&](std::vector<std::string>, std::vector<std::string>, std::optional<Error>) {
        answeredOn = std::this_thread::get_id();
    });
    RunUntilIdle();
    // A default id stands for no thread, so this shows that the completion ran at all; the next
    // check shows that it ran on another thread.
    EXPECT_NE(answeredOn, std::thread::id());
    EXPECT_NE(answeredOn, std::this_thread::get_id());
}

// A presenter of the application's own Game Center screens.
struct Presenter : GameCenterDelegate {
    ui::ViewController& over;
    int finished = 0;
    explicit Presenter(ui::ViewController& root) : over(root) {}
    void DidFinish(GameCenterViewController&) override {
        ++finished;
        // The screen does not dismiss itself on Close; without this it would stay presented.
        over.DismissPresented(false);
    }
};

TEST_F(GameCenterSimTest, TheScreenOnTopIsRecordedAndClosedByThePlayer) {
    EXPECT_FALSE(sim::CloseScreen());
    // Declared before the screen, so it is destroyed after it and the screen's plain delegate
    // pointer stays valid.
    Presenter presenter(root);
    GameCenterViewController board(GameCenterViewController::Kind::Leaderboard);
    board.category = "classic";
    board.timeScope = 1;
    board.SetDelegate(&presenter);
    root.Present(&board, false);
    EXPECT_EQ(sim::ShownScreen(), &board);
    // No loop run is needed: the delegate is told and the screen dismissed before CloseScreen
    // returns.
    EXPECT_TRUE(sim::CloseScreen());
    EXPECT_EQ(presenter.finished, 1);
    EXPECT_EQ(root.Presented(), nullptr);
    EXPECT_EQ(sim::ShownScreen(), nullptr);

    // The screen loads its rows in between.
    const auto calls = record::Calls("sim.gamecenter");
    ASSERT_GE(calls.size(), 2u);
    // The CloseScreen that found nothing to close at the start left no record, or it would come
    // first here.
    EXPECT_EQ(calls[0].name, "ShowLeaderboard");
    EXPECT_EQ(calls[0].args.Find("category")->AsText(), "classic");
    EXPECT_EQ(calls[0].args.Find("timeScope")->AsInt(), 1);
    EXPECT_EQ(calls.back().name, "CloseScreen");
}

// The texts the screen's shown labels draw, in the order they are drawn.
std::vector<std::string> ShownTexts(const ui::View& screen) {
    std::vector<std::string> texts;
    for (const ui::Label* label : ui::screenkit::ShownLabels(screen)) texts.push_back(label->text);
    return texts;
}

// The sign-in screen names the player by the alias; the achievements list
// shows each achievement by its title, and by its identifier only when the
// settings give it none.
TEST_F(GameCenterSimTest, TheScreensShowTheAliasAndTheAchievementsTitles) {
    settings::Override("sim.gamecenter.player.alias", "Tess");
    Presenter presenter(root);
    GameCenterViewController signIn(GameCenterViewController::Kind::SignIn);
    signIn.SetDelegate(&presenter);
    root.Present(&signIn, false);
    const std::vector<std::string> sheet = ShownTexts(*signIn.view());
    EXPECT_NE(std::find(sheet.begin(), sheet.end(), "Keep your scores and achievements as Tess."), sheet.end())
        << ::testing::PrintToString(sheet);
    // Closed before the next screen is presented from the same root.
    ASSERT_TRUE(sim::CloseScreen());

    // "Untitled_1" is left out on purpose, to make the list fall back to the identifier.
    settings::Override("sim.gamecenter.achievementTitles",
                       nlohmann::json{{"Blaster_1_HD", "Bronze Blaster Badge"}, {"Blaster_2_HD", "Silver Blaster Badge"}});
    SignInNow();
    ReportAchievements({{"Blaster_1_HD", 100}, {"Blaster_2_HD", 50}, {"Untitled_1", 100}}, nullptr);
    RunUntilIdle();
    GameCenterViewController list(GameCenterViewController::Kind::Achievements);
    list.SetDelegate(&presenter);
    root.Present(&list, false);
    // The rows are loaded through the loop after the screen appears, unlike the sign-in sheet,
    // whose text was there at once.
    RunUntilIdle();
    // The sheet's title comes first, then a name and a percentage for each row. The whole list is
    // compared, so an extra label or another order fails as well.
    EXPECT_EQ(ShownTexts(*list.view()),
              (std::vector<std::string>{"Achievements", "Bronze Blaster Badge", "100 %", "Silver Blaster Badge", "50 %",
                                        "Untitled_1", "100 %"}));
    ASSERT_TRUE(sim::CloseScreen());
}

TEST_F(GameCenterSimTest, CapabilitiesFollowTheSettings) {
    EXPECT_FALSE(IsAvailable());
    EXPECT_FALSE(GetCapabilities().batchScoreReports) << "nothing is offered without the classes";
    settings::Override("sim.gamecenter.available", true);
    // Turns off one capability alone; the checks below show that the others stay on once the
    // classes are available.
    settings::Override("sim.gamecenter.batchAchievements", false);
    const Capabilities offered = GetCapabilities();
    EXPECT_TRUE(offered.localPlayerClass);
    EXPECT_TRUE(offered.batchScoreReports);
    EXPECT_FALSE(offered.batchAchievementReports);
}

} // namespace
} // namespace hostkit::gamecenter
