// The quest board's layout of buttons, its help area that takes touches
// only while the board is fully shown, and the goal's hooks around the
// board's overlay and frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/ButtonWidget.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/quest/QuestGoal.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/tests/RecordingFont.h"
#include "game/ui/Qv3Button.h"

namespace gametest {
namespace {

// A goal that notes its drawing hooks; it draws the frame when asked to.
class NotingGoal : public QuestGoal {
public:
    // The log is held by reference, so the vector must live longer than the goal.
    NotingGoal(QuestBoard* board, std::vector<std::string>& log, bool drawsFrame)
        : QuestGoal(board), mLog(log), mDrawsFrame(drawsFrame) {}
    void DrawOverlay(Graphics*) override { mLog.push_back("overlay"); }
    void DrawOverlayPost(Graphics*) override { mLog.push_back("overlay post"); }
    // Paints nothing in either case: the result only tells the board whether the goal took care of
    // the frame.
    bool DrawFrame(Graphics*) override {
        mLog.push_back("frame");
        return mDrawsFrame;
    }
    std::vector<std::string>& mLog;
    bool mDrawsFrame;
};

class QuestPresentationTest : public ModeTest {
protected:
    QuestPresentationTest() : ModeTest(L"Layout") {}
};

TEST_F(QuestPresentationTest, TheQuestLayoutMakesItsFourButtonsOnceAndNoTools) {
    auto quest = StartQuest<NoLoseBoard>(L"Quest 'Buttons' X=1", 3, false, 1);
    // The second call must find the buttons already there; a second set would show up as extra
    // children below.
    quest->InitUI();
    quest->InitUI();
    ASSERT_NE(quest->mHintButton, nullptr);
    ASSERT_NE(quest->mMenuButton, nullptr);
    ASSERT_NE(quest->mHelpButton, nullptr);
    ASSERT_NE(quest->mModeButton, nullptr);
    EXPECT_EQ(quest->mHintButton->mId, 0);
    EXPECT_EQ(quest->mMenuButton->mId, 1);
    EXPECT_EQ(quest->mHelpButton->mId, QuestBoard::kHelpButtonId);
    EXPECT_EQ(quest->mModeButton->mId, 2);
    EXPECT_EQ(quest->mToolButton, nullptr);
    EXPECT_EQ(quest->mSuperToolButton, nullptr);
    EXPECT_EQ(quest->mReplayButton, nullptr);
    // Children in the order made, each once.
    std::vector<Widget*> buttons;
    for (Widget* child : quest->mChildren)
        if (child == quest->mHintButton || child == quest->mMenuButton || child == quest->mHelpButton ||
            child == quest->mModeButton)
            buttons.push_back(child);
    EXPECT_EQ(buttons, (std::vector<Widget*>{quest->mHintButton, quest->mMenuButton, quest->mHelpButton,
                                             quest->mModeButton}));

    // Another layout takes the board's own buttons.
    auto other = std::make_unique<Seeded<NoLoseBoard>>(1);
    other->mUIKind = 1;
    other->InitUI();
    EXPECT_NE(other->mToolButton, nullptr);
    EXPECT_EQ(other->mHelpButton, nullptr);
}

TEST_F(QuestPresentationTest, TheMenuButtonAndTheHelpAreaTakeTheirPlaces) {
    auto quest = StartQuest<NoLoseBoard>(L"Quest 'Places' X=1", 3, false, 1);
    quest->InitUI();
    quest->RefreshUI();
    EXPECT_EQ(quest->mMenuButton->mX, BOARD_UI_MENU_BTN_X);
    EXPECT_EQ(quest->mMenuButton->mY, BOARD_UI_MENU_BTN_Y);
    const int h = app->mHeight;
    // The layout counts in units of 1200 to the screen's height. The product is taken before the
    // integer division, and the expected values must round the same way: at a height of 768 the
    // width is 250 * 768 / 1200 = 160 and the top 755 * 768 / 1200 = 483.
    EXPECT_EQ(quest->mHelpButton->mX, (quest->GetUICenterX() - 125) * h / 1200);
    EXPECT_EQ(quest->mHelpButton->mY, 755 * h / 1200);
    EXPECT_EQ(quest->mHelpButton->mWidth, 250 * h / 1200);
    EXPECT_EQ(quest->mHelpButton->mHeight, (quest->GetBottomWidgetOffset() + 120) * h / 1200);
    EXPECT_TRUE(quest->mHelpButton->mSkipDraw);
}

TEST_F(QuestPresentationTest, TheHelpAreaTakesTouchesOnlyWhileTheBoardAndItsInterfaceAreFullyShown) {
    auto quest = StartQuest<NoLoseBoard>(L"Quest 'Touch' X=1", 3, false, 1);
    quest->InitUI();
    const struct {
        // An elements value of -1 is a mark for a curve that was never set, not an alpha.
        float board, elements;
        bool touchable;
    } cases[] = {{1, 1, true}, {0.5f, 1, false}, {1, 0.5f, false}, {1, -1, true}};
    for (const auto& c : cases) {
        quest->mBoardAlpha.SetConstant(c.board);
        if (c.elements < 0) quest->mElementsAlpha = CurvedVal(); // unset counts as shown
        else quest->mElementsAlpha.SetConstant(c.elements);
        // Set beforehand so that Update has to clear it. While the board is faded the area is shut
        // off through mHitTestable alone, and mDisabled still ends up false.
        quest->mHelpButton->mDisabled = true;
        quest->Update();
        EXPECT_EQ(quest->mHelpButton->mHitTestable, c.touchable) << c.board << " " << c.elements;
        EXPECT_FALSE(quest->mHelpButton->mDisabled);
    }
}

TEST_F(QuestPresentationTest, TheDescriptionEndsWithAMoreLineThatDeepensWhileTheHelpAreaIsHeld) {
    RecordingFont log;
    // The global font points at a local from here on. The checks below are EXPECTs, which do not
    // leave the function, so the reset at the end is reached; a failing ASSERT would skip it and
    // leave the pointer dangling.
    FONT_DIALOG = &log;
    MemoryImage image;
    image.Create(app->mWidth, app->mHeight);
    const struct {
        bool mainMode, held;
        const wchar_t* text;
        bool drawn; // a main mode draws no description
    } cases[] = {{false, false, L"Clear the raze\n^FFD0FF^- more -", true},
                 {false, true, L"Clear the raze\n^FF80FF^- more -", true},
                 {true, false, L"Clear the raze\n^FFD0FF^- more -", false}};
    for (const auto& c : cases) {
        auto quest = StartQuest<NoLoseBoard>(L"Quest 'Told' Description='Clear the raze'", 3, c.mainMode, 1);
        quest->InitUI();
        quest->RefreshUI();
        // Held means pressed with the touch still over the area, so both flags are set.
        quest->mHelpButton->mIsDown = quest->mHelpButton->mIsOver = c.held;
        // The text is the same in a main mode; only the drawing leaves it out.
        EXPECT_EQ(quest->GetDescriptionText(), c.text);
        log.written.clear();
        Graphics g(&image);
        quest->Draw(&g);
        // The lines written in the help area, in order.
        std::wstring inArea;
        const ButtonWidget& area = *quest->mHelpButton;
        // The lower bound lies one line spacing below the area, so a last line placed just past
        // its edge still counts.
        for (const auto& text : log.written)
            if (!text.text.empty() && text.x >= area.mX && text.x < area.mX + area.mWidth && text.y >= area.mY &&
                text.y < area.mY + area.mHeight + log.GetLineSpacing())
                inArea += (inArea.empty() ? L"" : L"|") + text.text;
        // The description wrapped to the area's width, then the "- more -" line.
        EXPECT_EQ(inArea, c.drawn ? L"Clear the|raze|- more -" : L"");
    }
    FONT_DIALOG = nullptr;
}

TEST_F(QuestPresentationTest, TheGoalDrawsAroundTheOverlayAndFirstAtTheFrame) {
    auto quest = StartQuest<NoLoseBoard>(L"Quest 'Hooks' X=1", 3, false, 1);
    MemoryImage image;
    image.Create(64, 64);
    Graphics g(&image);
    std::vector<std::string> log;
    for (bool drawsFrame : {false, true}) {
        log.clear();
        // Each round replaces the goal of the round before, and the log is emptied first, so three
        // entries are expected both times. The goal is asked about the frame whatever it answers.
        quest->mQuestGoal = std::make_unique<NotingGoal>(quest.get(), log, drawsFrame);
        quest->DrawOverlay(&g, 0);
        quest->DrawFrame(&g);
        EXPECT_EQ(log, (std::vector<std::string>{"overlay", "overlay post", "frame"}));
    }
    // The log was declared after the quest and is destroyed before it, so the goal that refers to
    // it goes first.
    quest->mQuestGoal.reset();
}

} // namespace
} // namespace gametest
