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

TEST_F(CreditsMenuTest, PastTheEndTheRollStartsAgainFromTheTop) {
    CreditsMenu menu;
    menu.Show();
    menu.SetDisabled(false);
    CreditsMenuScrollWidget* view = menu.mScrollWidget;
    CreditsMenuScrollWidget::mAnimate = true;
    view->mOffset.y = view->mMinOffset.y - 1;
    view->mVelocity.y = -40;
    view->Update();
    EXPECT_EQ(view->mOffset.y, 0.0f);
}

TEST_F(CreditsMenuTest, TheMenuStaysVisibleAndItsBackButtonReturnsToTheOptions) {
    CreditsMenu menu;
    menu.Show();
    EXPECT_TRUE(menu.mVisible);
    app->mInterfaceState = 10;
    menu.ButtonDepress(0);
    EXPECT_EQ(app->mInterfaceState, 2);
}

// The about menu's roll watched through a whole loop and into the next: at
// every update some of the credits show in its view, from the names down to
// the closing line, over the jump back to the top and on to the logo and the
// notice; never an empty inlay for more than a moment.
TEST_F(CreditsMenuTest, TheAboutRollShowsCreditsAtEveryMomentOfALoop) {
    AboutMenu about;
    about.Show();
    about.SetDisabled(false);
    CreditsMenuContainer& roll = *about.mCredits;
    CreditsMenuScrollWidget& view = *about.mCreditsView;
    // Each item's rows, a font height either side of its point.
    std::vector<std::pair<int, int>> items;
    const auto add = [&](const std::vector<TPoint<int>>& points, Font* used) {
        const int h = used != nullptr ? used->GetHeight() : 0;
        for (const TPoint<int>& p : points) items.emplace_back(p.y - h, p.y + h);
    };
    add(roll.mTeamTitlePositions, FONT_HUGE);
    add(roll.mHeadingPositions, FONT_SUBHEADER);
    add(roll.mLinePositions, FONT_DIALOG);
    add(roll.mFooterPositions, FONT_DIALOG);
    const int logoY = CREDITSMENU_LOGO_Y + CREDITSMENU_SCROLL_START;
    items.emplace_back(logoY, logoY + CREDITSMENU_LOGO_FADE_OFFSET_BOTTOM);
    const auto anythingShows = [&] {
        const int top = static_cast<int>(-view.mOffset.y), bottom = top + view.mHeight;
        for (const auto& [from, to] : items)
            if (to > top && from < bottom) return true;
        return false;
    };
    // The names stand whole inside the roll, the two of a row apart.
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
    int loops = 0, blank = 0, longestBlank = 0;
    for (int update = 0; update < 20000; ++update) {
        const float before = view.mOffset.y;
        roll.Update();
        view.Update();
        loops += view.mOffset.y > before + 1000;
        blank = anythingShows() ? 0 : blank + 1;
        longestBlank = std::max(longestBlank, blank);
    }
    EXPECT_EQ(loops, 1);
    EXPECT_LT(longestBlank, 150) << "updates (100 a second) with nothing in the view";
}

} // namespace
} // namespace gametest
