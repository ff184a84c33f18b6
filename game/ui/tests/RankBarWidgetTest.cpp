/*
 * Checks how ranks are named and how a rank bar counts points up to the profile's total, stopping
 * for a while at each new rank. The fixture lends the application its own profile, and the bar
 * gets pointers to the fixture's board and menu. Shown fixes the points the bar starts from, so
 * the tests raise the profile's points after that call. They call Update directly, which lets them
 * count updates exactly.
 */
#include "game/board/Board.h"
#include "game/menus/EndGameMenu.h"
#include "game/player/Profile.h"
#include "game/ui/RankBarWidget.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class CountingMenu : public EndGameMenu {
public:
    // Only counts; the base version is not called, so a rank-up has no other effect on the menu
    // here.
    void DoRankUp() override { ++rankUps; }
    int rankUps = 0;
};

class RankBarWidgetTest : public GameAppTest {
protected:
    RankBarWidgetTest() {
        // Two different ids let CountSound tell the sounds apart.
        SOUND_RANKUP = 5;
        SOUND_RANK_COUNTUP = 6;
        BindFont(FONT_DIALOG);
        profile.mRankThresholds = {100, 200, 1000};
        app->mProfile = &profile;
    }
    ~RankBarWidgetTest() override {
        // The profile is a member of this fixture and is destroyed before the GameAppTest base, so
        // the application must let go of it here. The sound ids are globals and would otherwise
        // carry over into later tests.
        app->mProfile = nullptr;
        SOUND_RANKUP = SOUND_RANK_COUNTUP = -1;
        app->mRankNames.clear();
    }

    Profile profile;
    Board board;
    CountingMenu menu;
};

TEST_F(RankBarWidgetTest, RankNamesStandAsTheyAre) {
    EXPECT_EQ(RankBarWidget::GetRankName(0, false), L""); // no names loaded
    app->mRankNames = {L"Novice", L"%n%s ^FF0000^", L"Master"};
    // Ranks outside the list are clamped: 9 gives the last name and -4 the first. The number shown
    // is the index plus one, and format or colour marks inside a name come through untouched.
    const struct {
        int rank;
        bool withNumber;
        const wchar_t* shown;
    } cases[] = {{0, false, L"Novice"}, {1, false, L"%n%s ^FF0000^"}, {9, false, L"Master"},
                 {-4, false, L"Novice"}, {2, true, L"Rank 3:: Master"}, {1, true, L"Rank 2:: %n%s ^FF0000^"}};
    for (const auto& c : cases) EXPECT_EQ(RankBarWidget::GetRankName(c.rank, c.withNumber), c.shown) << c.rank;
}

TEST_F(RankBarWidgetTest, CountingWaits150UpdatesAndHolds140AfterEachRankUp) {
    RankBarWidget* bar = Add(std::make_unique<RankBarWidget>(400, &board, nullptr, &menu, true, false), 10, 10, 400, 0);
    bar->Update(); // before Shown nothing counts
    EXPECT_EQ(bar->mTicks, 0);
    app->mRanks = {L"Novice", L"Adept", L"Master"};
    profile = Profile(); // rank thresholds 250 and 750 for the three names
    bar->Shown(&board);
    profile.mRankPoints = 750; // the game just played
    // After 149 updates nothing has been counted; the loop below carries on the numbering at 150.
    // Its limit of 2000 only keeps a bar that never finishes from hanging the test.
    for (int i = 0; i < 149; ++i) bar->Update();
    EXPECT_EQ(bar->mPoints, 0);
    std::vector<int> holdsStartedAt;
    for (int i = 150; i < 2000 && !bar->FinishedRankUp(); ++i) {
        const int before = bar->mHoldTicks;
        bar->Update();
        // The jump from 0 to 140 marks the start of a hold, so each hold is recorded once and not
        // on every update while it runs down.
        if (bar->mHoldTicks == 140 && before == 0) holdsStartedAt.push_back(i);
        if (bar->mHoldTicks > 0) DrawScreen(); // the completed rank drawn full
    }
    EXPECT_TRUE(bar->FinishedRankUp());
    EXPECT_EQ(bar->mRank, 2);
    EXPECT_EQ(bar->mPoints, 750);
    ASSERT_EQ(holdsStartedAt.size(), 2u);
    EXPECT_GE(holdsStartedAt[1] - holdsStartedAt[0], 140);
    EXPECT_EQ(menu.rankUps, 2);
    EXPECT_EQ(app->CountSound(SOUND_RANKUP), 2);
    EXPECT_GT(app->CountSound(SOUND_RANK_COUNTUP), 0);
}

TEST_F(RankBarWidgetTest, WithoutABoardTheBarShowsTheProfileAndNeverCounts) {
    profile.mRank = 1;
    profile.mRankPoints = 150;
    RankBarWidget* bar = Add(std::make_unique<RankBarWidget>(400, nullptr, nullptr, nullptr, true, true), 10, 10, 400, 0);
    bar->Shown(nullptr);
    // The 400 updates are well past the wait of 150, so a bar that did count would have moved from
    // 150 towards 900.
    profile.mRankPoints = 900;
    for (int i = 0; i < 400; ++i) bar->Update();
    EXPECT_EQ(bar->mPoints, 150);
    EXPECT_EQ(bar->GetRank(), 1);
    EXPECT_TRUE(app->sounds.empty());
    DrawScreen();
}

} // namespace
} // namespace gametest
