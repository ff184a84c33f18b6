#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/CreditsMenu.h"

namespace gametest {
namespace {

class CreditsMenuTest : public ShellTest {};

TEST_F(CreditsMenuTest, NamesSplitAtEveryCommaWithoutTrimming) {
    struct Case {
        std::wstring text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"a,b,", {L"a", L"b", L""}},
        {L"Single Name (Lead)", {L"Single Name (Lead)"}},
        {L"", {L""}},
        {L" x, y", {L" x", L" y"}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> lines;
        std::vector<int> counts;
        CreditsMenuContainer::SplitUpString(c.text, lines, counts);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(counts, std::vector<int>{static_cast<int>(c.lines.size())});
    }
}

// A roll of chosen sections, laid out.
struct Roll {
    explicit Roll(const std::vector<std::pair<std::wstring, std::wstring>>& sections) {
        roll.mHeadings.clear();
        roll.mLines.clear();
        roll.mLineCounts.clear();
        for (const auto& [heading, names] : sections) {
            roll.mHeadings.push_back(heading);
            CreditsMenuContainer::SplitUpString(names, roll.mLines, roll.mLineCounts);
        }
        roll.Layout();
    }
    CreditsMenuContainer roll;
};

TEST_F(CreditsMenuTest, FiveOrMoreNamesFillTwoColumnsAndAnOddLastNameSitsLeftBelow) {
    // The first section is a team title (it leaves the headings).
    Roll five({{L"Team", L""}, {L"Role", L"a,b,c,d,e"}});
    const auto& p = five.roll.mLinePositions;
    const int left = CREDITSMENU_COLUMN_OFFSET, right = five.roll.mWidth / 2 + CREDITSMENU_COLUMN_OFFSET;
    const int row1 = five.roll.mHeadingPositions[0].y + CREDITSMENU_NAME_HEIGHT;
    const int h = CREDITSMENU_NAME_HEIGHT;
    ASSERT_EQ(p.size(), 6u); // the title's empty line, then the five names
    const std::vector<TPoint<int>> expected = {{left, row1}, {left, row1 + h}, {right, row1}, {right, row1 + h},
                                               {left, row1 + 2 * h}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(p[1 + i].x, expected[i].x) << i;
        EXPECT_EQ(p[1 + i].y, expected[i].y) << i;
    }
    Roll six({{L"Team", L""}, {L"Role", L"a,b,c,d,e,f"}});
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(six.roll.mLinePositions[1 + i].x, i < 3 ? left : right) << i;
        EXPECT_EQ(six.roll.mLinePositions[1 + i].y, row1 + (i % 3) * h) << i;
    }
}

TEST_F(CreditsMenuTest, FewerThanFiveNamesAreCentredAndATeamTitleTakesOneRow) {
    Roll roll({{L"Team", L""}, {L"Role", L"ab,cdef"}, {L"Next", L"x"}});
    // The team title moved to its own list, lowered by the sub-heading distance.
    ASSERT_EQ(roll.roll.mTeamTitles, std::vector<std::wstring>{L"Team"});
    const int start = CREDITSMENU_SCROLL_START + CREDITSMENU_START;
    EXPECT_EQ(roll.roll.mTeamTitlePositions[0].y, start + CREDITSMENU_SUB_HEADING_DIST);
    // The next heading follows one role distance and one row later.
    EXPECT_EQ(roll.roll.mHeadingPositions[0].y, start + CREDITSMENU_ROLE_DIST + CREDITSMENU_NAME_HEIGHT);
    EXPECT_EQ(roll.roll.mHeadingPositions[1].y,
              roll.roll.mHeadingPositions[0].y + CREDITSMENU_ROLE_DIST + 2 * CREDITSMENU_NAME_HEIGHT);
    const int w = roll.roll.mWidth;
    EXPECT_EQ(roll.roll.mLinePositions[1].x, w / 2 - font.StringWidth(L"ab") / 2);
    EXPECT_EQ(roll.roll.mLinePositions[2].x, w / 2 - font.StringWidth(L"cdef") / 2);
    EXPECT_EQ(roll.roll.mFooterPositions[0].y, CREDITSMENU_LEGAL_MESSAGE_1_Y);
}

TEST_F(CreditsMenuTest, TheRollWaitsTwoHundredUpdatesAndStopsUnderADialog) {
    CreditsMenu menu;
    menu.Show();
    menu.SetDisabled(false); // as when the show transition has ended
    CreditsMenuScrollWidget* view = menu.mScrollWidget;
    EXPECT_EQ(static_cast<int>(-view->mOffset.y), CREDITSMENU_SCROLL_START_INITIAL);
    const auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            menu.mContainer->Update();
            view->Update();
        }
    };
    step(199);
    EXPECT_FALSE(CreditsMenuScrollWidget::mAnimate);
    const float before = view->mOffset.y;
    step(50);
    EXPECT_TRUE(CreditsMenuScrollWidget::mAnimate);
    EXPECT_LT(view->mOffset.y, before); // moving up
    app->DoDialog(33, true, L"h", L"l", L"", 0);
    step(1);
    const float stopped = view->mOffset.y;
    step(20);
    EXPECT_FALSE(CreditsMenuScrollWidget::mAnimate);
    EXPECT_EQ(view->mOffset.y, stopped);
    app->KillDialog(33);
    app->ProcessSafeDeleteList();
    step(1);
    EXPECT_TRUE(CreditsMenuScrollWidget::mAnimate);
}

// Once the closing line has left the top of the view, or the content's end
// has passed its bottom, the roll starts again from the top of the content
// as far down as it must for the logo to stand whole in the view; a moment
// before, it runs on.
TEST_F(CreditsMenuTest, PastTheClosingLineTheRollStartsAgainWithTheLogoInView) {
    BindImage(IMAGE_MAIN_MENU_LOGO, widgettest::SolidImage(400, 160, Argb(255, 255, 255)));
    CreditsMenu menu;
    menu.Show();
    menu.SetDisabled(false);
    CreditsMenuScrollWidget* view = menu.mScrollWidget;
    CreditsMenuContainer& roll = *menu.mContainer;
    const int gone = roll.ClosingLineBottom(); // the view's top once the line has left
    const struct {
        float offset;
        bool again;
    } cases[] = {{static_cast<float>(-gone + 2), false}, {static_cast<float>(-gone - 1), true},
                 {view->mMinOffset.y - 1, true}};
    for (const auto& c : cases) {
        CreditsMenuScrollWidget::mAnimate = true;
        view->mOffset.y = c.offset;
        view->mVelocity.y = -40;
        view->Update();
        EXPECT_EQ(view->mOffset.y > c.offset + 1000, c.again) << c.offset;
        if (!c.again) continue;
        const int top = static_cast<int>(-view->mOffset.y);
        const int logoTop = CREDITSMENU_LOGO_Y + CREDITSMENU_SCROLL_START;
        EXPECT_LE(top, logoTop);
        EXPECT_LE(roll.LogoBottom(), top + view->mHeight);
    }
}

TEST_F(CreditsMenuTest, TheMenuStaysVisibleAndItsBackButtonReturnsToTheOptions) {
    CreditsMenu menu;
    menu.Show();
    EXPECT_TRUE(menu.mVisible);
    app->mInterfaceState = 10;
    menu.ButtonDepress(0);
    EXPECT_EQ(app->mInterfaceState, 2);
}

// The about menu's names stand whole inside its roll, the two of a row apart.
TEST_F(CreditsMenuTest, TheAboutRollsNamesStandWholeAndApart) {
    AboutMenu about;
    about.Show();
    CreditsMenuContainer& roll = *about.mCredits;
    for (size_t i = 0; i < roll.mLines.size(); ++i) {
        const TPoint<int>& p = roll.mLinePositions[i];
        const int right = p.x + FONT_DIALOG->StringWidth(roll.mLines[i]);
        EXPECT_GE(p.x, 0) << i;
        EXPECT_LE(right, roll.mWidth) << WStringToString(roll.mLines[i]);
        for (const TPoint<int>& q : roll.mLinePositions) {
            if (q.y == p.y && q.x > p.x) {
                EXPECT_LT(right, q.x) << WStringToString(roll.mLines[i]);
            }
        }
    }
}

} // namespace
} // namespace gametest
