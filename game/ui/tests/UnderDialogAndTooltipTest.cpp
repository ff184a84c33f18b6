/*
 * Covers the veil that darkens the screen under dialogs, the list for choosing a player, and the
 * tooltips' timing, placement and wrapping. The veil is judged by a pixel read back after drawing,
 * the list by its lines. Tooltips are requested from the application's manager, which keeps them
 * in mTooltips; Step then moves their alpha and removes those that have run out. A request can
 * also be refused or merged with a tooltip already there, so the tests check the list's size as
 * well.
 */
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/board/LayoutConstants.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UnderDialogWidget.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class UnderDialogTest : public GameAppTest {
protected:
    // Starts from white so that any darkening shows, and draws the whole widget tree before
    // reading. The pixels are written directly, so BitsChanged has to follow before the image is
    // used.
    uint32_t DrawAndRead(int x, int y) {
        std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(255, 255, 255));
        screen.BitsChanged();
        manager()->DrawScreen();
        return screen.GetBits()[y * screen.GetWidth() + x];
    }
};

TEST_F(UnderDialogTest, TheVeilDarkensByTheDimmingLevelAndOnlyTheAppHidesIt) {
    UnderDialogWidget* veil = app->mUnderDialogWidget.get();
    // Hide leaves the veil visible; how dark it is depends on mFadeLevel alone, and at 0 it leaves
    // the white screen unchanged.
    veil->Hide();
    EXPECT_TRUE(veil->mVisible);
    EXPECT_FALSE(veil->mHitTestable);
    app->mFadeLevel = 0;
    EXPECT_EQ(DrawAndRead(100, 100), Argb(255, 255, 255));
    app->mFadeLevel = 1;
    const int level = static_cast<int>(DrawAndRead(100, 100) & 0xFF);
    EXPECT_NEAR(level, 255 - 200, 2); // black at alpha 200 over white
    EXPECT_EQ(veil->mMenuType, Qv3App::kUnderDialogSlot);
}

TEST_F(UnderDialogTest, TheUserListKeepsTheCurrentPlayerFirstAndFillsUp) {
    Widget addButton;
    UserSelectionDialog list(&addButton, 3);
    list.mAddUserColor = Color(10, 20, 30, 200);
    list.AddUser(L"Ann");
    list.AddUser(L"Bob");
    EXPECT_FALSE(addButton.mDisabled);
    // Bob moves ahead of Ann although he was added later. The closing line that offers a new user
    // is there because only two of the three places are taken.
    list.SetCurrentUser(L"Bob");
    EXPECT_EQ(list.mListWidget.mLines, (std::vector<std::wstring>{L"Bob", L"Ann", L"(Add A New User)"}));
    EXPECT_EQ(list.mListWidget.mSelected, 0);
    // The third user fills the list, which disables the button and halves its colour's alpha from
    // 200 to 100.
    list.AddUser(L"Cid");
    EXPECT_TRUE(addButton.mDisabled);
    EXPECT_EQ(addButton.GetColor(0).mAlpha, 100);
    // A fourth name is dropped without an error.
    list.AddUser(L"Dee");
    EXPECT_EQ(list.mUserNames.size(), 3u);
    // The current user is shown first even when the name is not among the stored users.
    list.SetCurrentUser(L"Zed");
    EXPECT_EQ(list.mListWidget.mLines.front(), L"Zed");
    list.ClearUserList();
    EXPECT_TRUE(list.mListWidget.mLines.empty());
    EXPECT_TRUE(list.mCurrentUser.empty());
}

class TooltipTest : public GameAppTest {
protected:
    TooltipManager* tips() { return app->mTooltipManager.get(); }
    // Header, width of 300, arrow kind 0 and fonts are fixed, so two requests differ only in
    // widget, body, life and point.
    void Request(Widget* widget, const std::wstring& body, int life, TPoint<int> point = TPoint<int>(200, 200)) {
        tips()->RequestTooltip(widget, L"Head", body, point, 300, 0, life, &font, &font, 0, 0);
    }
};

TEST_F(TooltipTest, TooltipsFadeInLiveAndFadeOutOverTenUpdatesEach) {
    Request(nullptr, L"body", 30);
    ASSERT_EQ(tips()->mTooltips.size(), 1u);
    EXPECT_EQ(app->CountSound(SOUND_TOOLTIP), 1);
    // The manager puts a colour mark in front of the body, so the stored text is not equal to the
    // text requested.
    EXPECT_EQ(tips()->mTooltips[0].mBody, L"^9B1062^body");
    Step(10);
    EXPECT_FLOAT_EQ(tips()->mTooltips[0].mAlpha, 1.0f);
    // The ten updates above are already counted. A total near 40 for a life of 30 shows that the
    // fade-in is part of the life and only the ten updates of fading out come on top.
    int updates = 10;
    while (tips()->HasToolTips() && updates < 200) {
        Step();
        ++updates;
    }
    EXPECT_GE(updates, 39);
    EXPECT_LE(updates, 41);
}

TEST_F(TooltipTest, ALifeOfZeroShowsOneUpdateAndTheSameRequestKeepsOneTooltip) {
    // The first update raises the alpha to 0.1; the life is then over, and the second update takes
    // it back to 0 and removes the tooltip.
    Request(nullptr, L"x", 0);
    Step();
    ASSERT_TRUE(tips()->HasToolTips());
    EXPECT_NEAR(tips()->mTooltips[0].mAlpha, 0.1f, 1e-6);
    Step();
    EXPECT_FALSE(tips()->HasToolTips());

    // Thirty updates are far more than a life of 5, so the tooltip survives only because each
    // equal request renews it instead of adding another.
    for (int i = 0; i < 30; ++i) {
        Request(nullptr, L"same", 5);
        Step();
    }
    EXPECT_EQ(tips()->mTooltips.size(), 1u);
    EXPECT_FLOAT_EQ(tips()->mTooltips[0].mAlpha, 1.0f);
    Request(nullptr, L"other", 5);
    EXPECT_EQ(tips()->mTooltips.size(), 2u);
    tips()->ClearTooltipsWithAnimation();
    // Nine updates leave the fully visible tooltip at about 0.1, so the list is not yet empty; two
    // more finish the fade.
    Step(9);
    EXPECT_TRUE(tips()->HasToolTips());
    Step(2);
    EXPECT_FALSE(tips()->HasToolTips());
}

TEST_F(TooltipTest, BoxesSitAgainstTheirArrowOnTheScreenAndNeverShrinkBelowTheImage) {
    BindImage(IMAGE_TOOLTIP, CelImage(60, 200, 1, 1, Argb(255, 255, 255)));
    // The image's height less the offset is the least height of a box, and these short texts need
    // no more.
    const int h = 200 - TOOLTIP_HEIGHT_OFFSET, screenW = app->mWidth;
    // Kinds 0 and 1 centre the box on the point, 400 - 300 / 2 = 250, below or above it. Kinds 2
    // and 3 put it to the right or left, centred in height. Kind 4 takes the point as the box's
    // corner. In the edge cases 20 - 150 = -130 becomes 0, and a box too far right ends at the
    // screen's edge.
    struct Case {
        int arrow;
        TPoint<int> point, box;
    } cases[] = {{0, {400, 200}, {250, 200 + BADGE_MENU_TOOLTIP_OFFSET_UP}},
                 {1, {400, 200}, {250, 200 - BADGE_MENU_TOOLTIP_OFFSET_DOWN - h}},
                 {2, {100, 200}, {100 + BADGE_MENU_TOOLTIP_OFFSET_HORZ, 200 - h / 2}},
                 {3, {400 + BADGE_MENU_TOOLTIP_OFFSET_HORZ, 200}, {100, 200 - h / 2}},
                 {4, {200, 200}, {200, 200}},
                 // Near an edge the box is moved onto the screen.
                 {0, {20, 200}, {0, 200 + BADGE_MENU_TOOLTIP_OFFSET_UP}},
                 {2, {screenW - 10, 200}, {screenW - 300, 200 - h / 2}},
                 {1, {400, 10}, {250, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "arrow " << c.arrow << " at " << c.point.x << "," << c.point.y);
        // Emptied for each case so that index 0 is the tooltip just requested.
        tips()->mTooltips.clear();
        tips()->RequestTooltip(nullptr, L"", L"b" + std::to_wstring(c.arrow), c.point, 300, c.arrow, 5, &font, &font,
                               0, 0);
        ASSERT_EQ(tips()->mTooltips.size(), 1u);
        EXPECT_EQ(tips()->mTooltips[0].mHeight, h);
        EXPECT_EQ(tips()->mTooltips[0].mBoxPos.x, c.box.x);
        EXPECT_EQ(tips()->mTooltips[0].mBoxPos.y, c.box.y);
    }
    // Drawing every kind of arrow (images missing) draws the box and fails nowhere.
    manager()->DrawScreen();
}

// A tooltip's body wraps as a label's block does, leaving no word alone on
// its last line (the test font: 10 pixels a character, in a box of 300).
TEST_F(TooltipTest, ATooltipsBodyLeavesNoWordAloneOnItsLastLine) {
    // The two long words would take 21 characters, 210 pixels, on one line and leave cccc alone on
    // the next, so the break moves back by one word.
    Request(nullptr, L"aaaaaaaaaa bbbbbbbbbb cccc", 30);
    Step(10);
    std::vector<std::wstring> lines;
    {
        // Lives only in this block, so it records the texts of this one drawing.
        const WrittenLines written(&screen);
        manager()->DrawScreen();
        std::copy_if(written.texts.begin(), written.texts.end(), std::back_inserter(lines),
                     [](const std::wstring& line) { return !line.empty(); });
    }
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Head", L"aaaaaaaaaa", L"bbbbbbbbbb cccc"}));
}

TEST_F(TooltipTest, AWidgetUnderAnOpenDialogGetsNoTooltip) {
    Widget* covered = Add(std::make_unique<Widget>(), 0, 0, 50, 50);
    app->DoDialog(9, false, L"h", L"l", L"f", 3);
    // The request is dropped rather than kept for later: there is no tooltip and no sound. The
    // same widget gets one as soon as the dialog is gone.
    Request(covered, L"hidden", 20);
    EXPECT_FALSE(tips()->HasToolTips());
    EXPECT_EQ(app->CountSound(SOUND_TOOLTIP), 0);
    app->KillDialog(9);
    Request(covered, L"shown", 20);
    EXPECT_TRUE(tips()->HasToolTips());
}

} // namespace
} // namespace gametest
