/*
 * Opens the high scores menu over a score manager that the fixture owns and lends to the app. The
 * tests press the menu's buttons by id or report a scroll's end directly, then read its columns
 * and page back. Scrolling is carried on by hand with repeated updates before the view's page is
 * read.
 */
#include "game/app/tests/ShellTestKit.h"
#include "game/menus/HighScoresMenu.h"
#include "game/player/HighScoreMgr.h"
#include "game/ui/HighScoresWidget.h"

namespace gametest {
namespace {

class HighScoresMenuTest : public ShellTest {
protected:
    // The destructor's body runs before the member scores is destroyed, so the app's pointer is
    // cleared while its target still lives.
    HighScoresMenuTest() { app->mHighScoreMgr = &scores; }
    ~HighScoresMenuTest() override { app->mHighScoreMgr = nullptr; }
    HighScoreMgr scores;
};

TEST_F(HighScoresMenuTest, SixColumnsInModeOrderOnTwoPages) {
    HighScoresMenu menu;
    const int modes[] = {0, 2, 3, 4, 6, 5};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(menu.mContainer->mColumns[k]->GetMode(), modes[k]);
        EXPECT_EQ(menu.mContainer->mColumns[k]->mHeadingLabel->mText, Qv3App::GetModeHeading(modes[k]));
    }
    EXPECT_EQ(menu.mTopButton, nullptr); // this layout has no top button
    EXPECT_EQ(menu.mScrollWidget->mPageCountH, 2);
}

TEST_F(HighScoresMenuTest, PageButtonsRecordTheRequestAndTheViewHoldsItsPages) {
    HighScoresMenu menu;
    menu.ButtonDepress(1);
    // The request is recorded as asked, one before page 0, though the view still stands on page 0
    // after the updates.
    EXPECT_EQ(menu.mRequestedPage, -1);
    for (int i = 0; i < 300; ++i) menu.mScrollWidget->Update();
    EXPECT_EQ(menu.mScrollWidget->GetPageHorizontal(), 0);
    menu.ButtonDepress(2);
    EXPECT_EQ(menu.mRequestedPage, 1);
    for (int i = 0; i < 300; ++i) menu.mScrollWidget->Update();
    EXPECT_EQ(menu.mScrollWidget->GetPageHorizontal(), 1);
    menu.ButtonDepress(2);
    for (int i = 0; i < 300; ++i) menu.mScrollWidget->Update();
    EXPECT_EQ(menu.mScrollWidget->GetPageHorizontal(), 1);
}

TEST_F(HighScoresMenuTest, ANewPageRefreshesTheColumnsAndBackLeavesForTheProfile) {
    HighScoresMenu menu;
    HighScoreTable* classic = app->mHighScoreMgr->GetOrCreateTable(Qv3App::GetModeHeading(0));
    ASSERT_NE(classic, nullptr);
    classic->Submit(L"Zed", 4321, 0);
    menu.ScrollTargetReached(menu.mScrollWidget); // same page: nothing read again
    EXPECT_EQ(menu.mCurrentPage, 0);
    // Page 1 is feigned while the widget stands at page 0, so the same call now counts as a page
    // change and reads the new score.
    menu.mCurrentPage = 1;
    menu.ScrollTargetReached(menu.mScrollWidget);
    EXPECT_EQ(menu.mCurrentPage, 0);
    bool found = false;
    for (Label* score : menu.mContainer->mColumns[0]->mContainer->mScoreLabels)
        found = found || (score != nullptr && score->mText == L"4,321");
    EXPECT_TRUE(found);
    app->mInterfaceState = 7;
    menu.ButtonDepress(0);
    EXPECT_EQ(app->mInterfaceState, 5);
}

} // namespace
} // namespace gametest
