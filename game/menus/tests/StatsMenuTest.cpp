/*
 * Checks the statistics list and its menu without drawing them. The list tests write counts
 * straight into the fixture's profile, call LinkUpAssets, then read the label text back, so the
 * counts must be set before that call. The colour test asks the list directly, and the last test
 * presses buttons by id and reads the resulting state.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/menus/StatsMenu.h"

namespace gametest {
namespace {

class StatsMenuTest : public ShellTest {
protected:
    std::wstring Value(StatsMenuContainer& list, int row) { return list.mValueLabels[row]->mText; }
};

TEST_F(StatsMenuTest, ANewPlayerShowsZeroesNoFavouriteColourAndNoTime) {
    StatsMenuContainer list;
    list.LinkUpAssets();
    for (int row : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(Value(list, row), L"0") << row;
    EXPECT_EQ(Value(list, 4), L"N/A");
    EXPECT_EQ(Value(list, 7), profile.GetTotalTimePlayed());
}

TEST_F(StatsMenuTest, EachCountShowsTheLargerOfTheTwoBlocks) {
    // Row 0 shows stat 4, row 6 stat 25 and row 5 stat 2. The larger count changes block between
    // them, so a fixed block fails, as does a sum (1,234,572 in row 0).
    profile.mStats[0][4] = 1234567;
    profile.mStats[1][4] = 5;
    profile.mStats[0][25] = 7;
    profile.mStats[1][25] = 90000;
    profile.mStats[1][2] = 42;
    StatsMenuContainer list;
    list.LinkUpAssets();
    EXPECT_EQ(Value(list, 0), L"1,234,567");
    EXPECT_EQ(Value(list, 6), L"90,000");
    EXPECT_EQ(Value(list, 5), L"42");
}

TEST_F(StatsMenuTest, TheFavouriteColourIsTheFirstOfTheHighestCountsOfTheLiveBlock) {
    struct Case {
        std::vector<int> counts; // colours 0-6
        std::wstring name;
        Color colour;
    };
    // In the first case colours 2 and 3 tie at 9, and the lower index gives Green.
    const Case cases[] = {
        {{0, 3, 9, 9, 0, 0, 0}, L"Green", Color(25, 162, 7)},
        {{0, 0, 0, 0, 0, 0, 1}, L"Blue", Color(11, 23, 182)},
        {{4, 4, 4, 4, 4, 4, 4}, L"Red", Color(254, 11, 11)},
    };
    for (const Case& c : cases) {
        profile.mCurrentStatsBlock = 1;
        // Counting block 0 would tie all seven colours at 100 and answer Red, failing the first
        // two cases.
        for (int gem = 0; gem < 7; ++gem) {
            profile.mStats[1][5 + gem] = c.counts[gem];
            profile.mStats[0][5 + gem] = 100; // the other block does not count
        }
        StatsMenuContainer list;
        Color colour;
        bool found = false;
        EXPECT_EQ(list.GetFavouriteGemColour(colour, found), c.name);
        EXPECT_TRUE(found);
        EXPECT_EQ(colour.ToInt(), c.colour.ToInt());
        // (How the name is drawn in its colour is checked on the drawn statistics screen.)
    }
}

TEST_F(StatsMenuTest, TheButtonsLeaveForTheProfileOrTheMainMenu) {
    StatsMenu menu;
    struct Case {
        int id;
        InterfaceState state;
    };
    for (const Case c : {Case{0, 5}, Case{10001, 1}, Case{10002, 1}}) {
        // Reset on each pass, or the last case would pass on the 1 left by the one before.
        app->mInterfaceState = 6;
        menu.ButtonDepress(c.id);
        EXPECT_EQ(app->mInterfaceState, c.state) << c.id;
        EXPECT_EQ(menu.mTransition, Qv3Widget::TRANSITION_OUT);
    }
}

} // namespace
} // namespace gametest
