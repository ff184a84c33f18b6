#include <cmath>
#include <map>
#include <utility>

#include "framework/app/Dialog.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/http/IHttpDriver.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/clock/Clock.h"
#include "game/board/Background.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardSaveKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/Profile.h"

namespace gametest {
namespace {

using PowerGemTest = GameAppTest;

// The super tool turns a swappable gem into a hypercube or a flame gem, by
// the board's generator; with no swappable gem it does nothing.
TEST_F(PowerGemTest, APowerGemIsPickedFromSwappableGemsOnly) {
    for (int percent : {0, 100}) {
        auto board = std::make_unique<SeededBoard>(5);
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
        struct Percent : Qv3BehaviorControl {
            explicit Percent(int p) : p(p) {}
            int GetPowerGemPercent() override { return p; }
            int p;
        };
        app->mBehaviorControl = std::make_unique<Percent>(percent);
        for (auto& row : board->mGrid)
            for (Piece* piece : row) piece->mCanSwap = piece == board->mGrid[5][2];
        board->UseSuperTool();
        const int kind = percent == 100 ? Piece::HYPERCUBE : Piece::FLAME;
        EXPECT_TRUE(board->mGrid[5][2]->IsFlagSet(kind)) << percent;
        int changed = 0;
        for (auto& row : board->mGrid)
            for (Piece* piece : row) changed += piece->mFlags != 0;
        EXPECT_EQ(changed, 1) << percent;

        board->mGrid[5][2]->mCanSwap = false;
        const std::string before = Digest(*board);
        board->PowerGem();
        EXPECT_TRUE(Digest(*board) == before); // no gem can swap: nothing changes, nothing is drawn
        for (auto& row : board->mGrid)
            for (Piece* piece : row) EXPECT_LE(piece->mFlags != 0, piece == board->mGrid[5][2]);
    }
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

using BoardTransitionTest = GameAppTest;

// Every piece goes up by the same height, ready to fall back in; a board with
// gaps is fine.
TEST_F(BoardTransitionTest, RazeMoveOffscreenAboveTheirCells) {
    auto board = std::make_unique<SeededBoard>(2);
    LayOut(*board, {kA, "gy.wgyrw", kA, kB, kA, kB, kA, "........"});
    board->MoveRazeOffscreen();
    const float lift = static_cast<float>(1408 - board->GetBoardY());
    for (int row = 0; row < 8; ++row)
        for (Piece* piece : board->mGrid[row])
            if (piece != nullptr) {
                EXPECT_EQ(piece->mY, 128.0f * row - lift) << row;
            }
    EXPECT_LT(board->mGrid[6][0]->GetScreenY() + 128, 0); // above the screen's top
    RunUntilStill(*board);
    EXPECT_EQ(board->mGrid[0][0]->mY, 0.0f); // fallen back in
}

// The HUD slides out by its own speed until its curve ends, pinned at 1:
// the frames move right by the board's width, the score widget and the menu
// frame left by their right edges. The frame opens to S(512) each way.
TEST_F(BoardTransitionTest, TheHUDSlidesOutAndTheFrameOpens) {
    BindImage(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC, CelImage(90, 40, 1, 1, 0xff00ff00));
    BindImage(IMAGE_INGAMEUI_HINT_FRAME_CLASSIC, CelImage(70, 40, 1, 1, 0xff0000ff));
    auto board = std::make_unique<SeededBoard>(2);
    board->Resize(0, 0, app->mWidth, app->mHeight);
    board->mContentLoaded = true;
    board->Init();
    board->mSlidingHUDCurve.SetCurve("b+0,1,0,1,####         ~~###", nullptr);
    int steps = 0;
    while (!board->SlideHUD(true)) {
        ASSERT_LT(++steps, 1000);
        EXPECT_LT(board->mFrameOffsetX, app->mWidth);
    }
    EXPECT_EQ(steps + 1, static_cast<int>(std::ceil(1.0f / BOARD_SLIDING_HUD_SPEED)));
    EXPECT_EQ(board->mSlidingHUDCurve.GetOutVal(), 1.0f);
    EXPECT_EQ(board->mFrameOffsetX, app->mWidth);
    const float scale = static_cast<float>(app->mHeight) / 1200.0f;
    EXPECT_EQ(board->mScoreWidgetOffsetX,
              static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID) * scale + 90.0f));
    EXPECT_EQ(board->mMenuWidgetOffsetX, static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_HINT_FRAME_CLASSIC_ID) * scale + 70.0f));
    EXPECT_TRUE(board->SlideHUD(true)); // stays pinned

    board->mBoardOpenCurve.SetCurve("b+0,1,0.25,1,####         ~~###", nullptr);
    int opened = 0;
    while (!board->OpenBoardFrame(true)) ASSERT_LT(++opened, 10);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(board->mFrameSplitY, static_cast<int>(512.0f * static_cast<float>(app->mHeight) / 1200.0f));
    board->mBoardOpenCurve.SetConstant(0.3f); // a curve already at its end
    EXPECT_TRUE(board->OpenBoardFrame(false));
    EXPECT_EQ(board->mFrameSplitY, 0);
}

// In Zen the Zen board's own score widget and frame leave by their right
// edges; another board in Zen keeps its widgets.
TEST_F(BoardTransitionTest, InZenTheZenWidgetsSlide) {
    BindImage(IMAGE_INGAMEUI_SCORE_WIDGET_ZEN, CelImage(50, 40, 1, 1, 0xff00ff00));
    BindImage(IMAGE_INGAMEUI_ZEN_FRAME, CelImage(60, 40, 1, 1, 0xff0000ff));
    app->mGameMode = 1;
    const float scale = static_cast<float>(app->mHeight) / 1200.0f;
    auto zen = std::make_unique<ZenBoard>();
    zen->mSlidingHUDCurve.SetConstant(1);
    EXPECT_TRUE(zen->SlideHUD(true));
    EXPECT_EQ(zen->mScoreWidgetOffsetX, static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_SCORE_WIDGET_ZEN_ID) * scale + 50.0f));
    EXPECT_EQ(zen->mMenuWidgetOffsetX, static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_ZEN_FRAME_ID) * scale + 60.0f));
    zen.reset();
    SeededBoard plain(2);
    plain.mSlidingHUDCurve.SetConstant(1);
    EXPECT_TRUE(plain.SlideHUD(true));
    EXPECT_EQ(plain.mScoreWidgetOffsetX, 0);
    app->mGameMode = 0;
}

// Showing loads the content unless the board is already shown; hiding fades
// the board out by entry 27 whatever curve its show used; a dialog never
// moves the board.
TEST_F(BoardTransitionTest, ShowLoadsOnceHideFadesAndDialogsLeaveTheBoard) {
    auto board = std::make_unique<SeededBoard>(2);
    board->mContentLoaded = false;
    board->mWidgetState = Qv3Widget::STATE_SHOWN;
    board->Show();
    EXPECT_FALSE(board->mContentLoaded);

    board->mWidgetState = Qv3Widget::STATE_HIDDEN;
    board->Resize(40, 0, 100, 100);
    board->Show();
    EXPECT_TRUE(board->mContentLoaded);
    EXPECT_EQ(board->mX, 0);
    EXPECT_EQ(board->mCurve.mInIncrement, app->mCurveTable->mCurvedVals[24].mInIncrement);

    board->mTransition = Qv3Widget::TRANSITION_SLIDE_BACK_IN;
    board->Hide();
    EXPECT_EQ(board->mTransition, Qv3Widget::TRANSITION_NONE);
    EXPECT_EQ(board->mCurve.mInIncrement, app->mCurveTable->mCurvedVals[27].mInIncrement);
    EXPECT_EQ(board->mCurve.mInVal, app->mCurveTable->mCurvedVals[27].mInMin);

    board->Resize(25, 0, 100, 100);
    EXPECT_FALSE(board->SlideForDialog(true, nullptr, 0));
    EXPECT_EQ(board->mX, 0);

    // With a pause menu, the slide for a dialog is the menu's, and the menu
    // becomes the sliding menu when the board allows the slide back in.
    class PauseStandIn : public Qv3Widget {
    public:
        PauseStandIn() : Qv3Widget(7, false, 0) {}
        bool SlideForDialog(bool slideAway, Qv3Dialog*, Qv3ButtonType) override {
            slides.push_back(slideAway);
            return true;
        }
        void AllowSlideIn(bool allow, Qv3Button*) override { allowed = allow; }
        std::vector<bool> slides;
        bool allowed = false;
    } pause;
    app->mInterfaceWidgets[7] = &pause;
    board->Resize(25, 0, 100, 100);
    EXPECT_TRUE(board->SlideForDialog(true, nullptr, 0));
    EXPECT_EQ(board->mX, 0);
    EXPECT_EQ(pause.slides, std::vector<bool>{true});
    Qv3Widget::mCurrentSlidingMenu = board.get();
    board->AllowSlideIn(true, nullptr);
    EXPECT_TRUE(pause.allowed);
    EXPECT_EQ(Qv3Widget::mCurrentSlidingMenu, &pause);
    Qv3Widget::mCurrentSlidingMenu = nullptr;
    app->mInterfaceWidgets[7] = nullptr;
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// A player with tool charges in every mode and a dealt Classic board.
class BoardControlsTest : public BoardSaveTest {
protected:
    BoardControlsTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        for (int mode = 0; mode < 7; ++mode) {
            *profile.ToolCounter(mode) = 3;
            *profile.SuperToolCounter(mode) = 3;
        }
        board = Played(9, 0);
    }
    ~BoardControlsTest() override {
        for (int id : {22, 70, 73, 75, 76}) app->KillDialog(id);
        app->ProcessSafeDeleteList();
        board.reset();
        app->mGameMode = 0;
    }
    bool ToolUsed() { return std::exchange(board->mScrambleTicks, 0) == 100; }

    std::unique_ptr<SavingBoard> board;
};

// A mode's first press of the tool explains it and uses it only on yes; the
// next press uses it at once. Zen explains nothing; no charge, no tool.
TEST_F(BoardControlsTest, AToolIsExplainedOnceBeforeItsFirstUse) {
    board->ButtonDepress(9);
    EXPECT_FALSE(ToolUsed());
    ASSERT_NE(app->GetDialog(75), nullptr);
    EXPECT_EQ(app->GetDialog(75)->mListener, board.get());
    EXPECT_FALSE(profile.mHints[Profile::HINT_C]);
    EXPECT_EQ(*profile.ToolCounter(0), 3);
    board->DialogButtonDepress(75, 1000);
    EXPECT_EQ(app->GetDialog(75), nullptr);
    EXPECT_TRUE(ToolUsed());
    EXPECT_EQ(*profile.ToolCounter(0), 2);

    board->ButtonDepress(9);
    EXPECT_TRUE(ToolUsed());
    EXPECT_EQ(app->GetDialog(75), nullptr);
    EXPECT_EQ(*profile.ToolCounter(0), 1);

    // The super tool keeps its own flag; a no closes without using it.
    board->ButtonDepress(10);
    ASSERT_NE(app->GetDialog(76), nullptr);
    board->DialogButtonDepress(76, 1001);
    EXPECT_EQ(app->GetDialog(76), nullptr);
    EXPECT_EQ(*profile.SuperToolCounter(0), 3);

    app->mGameMode = 1; // Zen
    board->ButtonDepress(9);
    EXPECT_EQ(app->GetDialog(75), nullptr);
    EXPECT_TRUE(ToolUsed());
    EXPECT_EQ(*profile.ToolCounter(1), 2);

    *profile.ToolCounter(1) = 0;
    board->ButtonDepress(9);
    EXPECT_FALSE(ToolUsed());
    EXPECT_EQ(*profile.ToolCounter(1), 0);
}

// No button acts while a replay plays, a level completes or the game-over
// count runs.
TEST_F(BoardControlsTest, ButtonsRestDuringReplaysAndEndings) {
    profile.mHints[Profile::HINT_C] = false;
    for (int state = 0; state < 3; ++state) {
        board->mInReplay = state == 0;
        board->mLevelCompleteTicks = state == 1;
        board->mGameOverCount = state == 2;
        board->ButtonDepress(9);
        EXPECT_FALSE(ToolUsed()) << state;
    }
    board->mInReplay = false;
    board->mLevelCompleteTicks = board->mGameOverCount = 0;
    board->ButtonDepress(9);
    EXPECT_TRUE(ToolUsed());

    // The menu button opens the pause menu over the paused board.
    app->mBoard = board.get();
    board->ButtonDepress(1);
    EXPECT_TRUE(board->mPaused);
    app->mBoard = nullptr;
}

// Restarting deals a new game and deletes the save; a no keeps both.
TEST_F(BoardControlsTest, RestartDealsANewGameAndDeletesTheSave) {
    const std::string dealt = Digest(*board);
    for (int i = 0; i < 400; ++i) script.Step(*board);
    ASSERT_TRUE(board->SaveGame(false));
    const std::string played = Digest(*board);
    ASSERT_NE(played, dealt);

    board->RestartGameRequest();
    ASSERT_NE(app->GetDialog(22), nullptr);
    board->DialogButtonDepress(22, 1001);
    EXPECT_EQ(app->GetDialog(22), nullptr);
    EXPECT_TRUE(board->HasSavedGame());
    EXPECT_EQ(Digest(*board), played);

    board->RestartGameRequest();
    board->DialogButtonDepress(22, 1000);
    EXPECT_EQ(app->GetDialog(22), nullptr);
    EXPECT_FALSE(board->HasSavedGame());
    EXPECT_FALSE(board->mGameLoaded);
    EXPECT_EQ(board->mPoints, 0);
    EXPECT_EQ(board->mLevel, 0);
    EXPECT_TRUE(board->mMoveDataVector.empty());
    EXPECT_NE(Digest(*board), played);
    for (auto& row : board->mGrid)
        for (Piece* piece : row) EXPECT_NE(piece, nullptr);
}

// With no moves (70) or no time (73) left, yes spends a charge of Classic or
// Diamond Mine on the tool; no ends the game.
TEST_F(BoardControlsTest, OutOfMovesOrTimeOffersTheTool) {
    for (int dialog : {70, 73}) {
        board->DialogButtonDepress(dialog, 1000);
        EXPECT_TRUE(ToolUsed()) << dialog;
    }
    EXPECT_EQ(*profile.ToolCounter(0), 2);
    EXPECT_EQ(*profile.ToolCounter(2), 2);
    board->DialogButtonDepress(70, 1002);
    EXPECT_FALSE(ToolUsed());
    EXPECT_EQ(board->mGameOverState, 0);
    board->DialogButtonDepress(70, 1001);
    EXPECT_NE(board->mGameOverState, 0);
}

// Leaving for the menu hides the scene and starts the slide-out once.
TEST_F(BoardControlsTest, BackToMenuRunsOnce) {
    SOUND_BACKTOMAIN = 7;
    board->mBoardAlpha.SetConstant(1);
    board->SetupBackground(1);
    ASSERT_NE(board->mBackground, nullptr);
    board->BackToMenu();
    EXPECT_TRUE(board->mExiting);
    EXPECT_FALSE(board->mBackground->mVisible);
    board->mBoardAlpha.SetConstant(0.5f);
    board->mBackground->SetVisible(true);
    board->BackToMenu();
    EXPECT_EQ(board->mBoardAlpha.GetOutVal(), 0.5f);
    EXPECT_TRUE(board->mBackground->mVisible);
    EXPECT_EQ(app->CountSound(SOUND_BACKTOMAIN), 1);
    SOUND_BACKTOMAIN = -1;
}

// With the quest menu behind the board, or from a tutorial's replay, the
// menus take over at once: no slide-out starts.
TEST_F(BoardControlsTest, BackToMenuHandsOverToTheMenusFromAQuestOrATutorialReplay) {
    Qv3Widget questMenu(0, false, 0);
    app->mQuestMenu = &questMenu;
    board->BackToMenu();
    EXPECT_FALSE(board->mExiting);
    app->mQuestMenu = nullptr;
    board->mInReplay = board->mTutorialReplay = true;
    board->BackToMenu();
    EXPECT_FALSE(board->mExiting);
    board->mInReplay = false;
    board->BackToMenu();
    EXPECT_TRUE(board->mExiting);
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// A network that is up or down as the test says.
class FakeHttpDriver : public IHttpDriver {
public:
    void Update() override {}
    IHttpTransaction* CreateHttpTransaction(const std::string&, const std::string&) override { return nullptr; }
    int GetNetworkStatus() override { return status; }
    void AddNetworkStatusListener(INetworkStatusListener*) override {}
    void RemoveNetworkStatusListener(INetworkStatusListener*) override {}
    std::string GetPrimaryMACAddress() override { return {}; }
    int status = 1;
};

class BoardButtonsTest : public BoardControlsTest {
protected:
    BoardButtonsTest() : realNetwork(app->mHttpDriver) { app->mHttpDriver = &network; }
    ~BoardButtonsTest() override {
        for (int id : {56, 67, 68, 77}) app->KillDialog(id);
        app->mHttpDriver = realNetwork; // the application deletes its own driver
    }
    // The board's child buttons by id.
    std::map<int, int> ButtonIds() {
        std::map<int, int> ids;
        for (Widget* child : board->mChildren)
            if (auto* button = dynamic_cast<Qv3Button*>(child)) ++ids[button->mId];
        return ids;
    }
    Qv3Dialog* Offer(int id) { return dynamic_cast<Qv3Dialog*>(app->GetDialog(id)); }

    FakeHttpDriver network;
    IHttpDriver* realNetwork;
};

// The buttons are made once, as the button set asks; the tool buttons show
// the current mode's charges and follow their use.
TEST_F(BoardButtonsTest, ButtonsAreMadeOnceAndShowTheCharges) {
    EXPECT_EQ(ButtonIds(), (std::map<int, int>{{0, 1}, {1, 1}, {3, 1}, {9, 1}, {10, 1}}));
    board->InitUI();
    EXPECT_EQ(ButtonIds(), (std::map<int, int>{{0, 1}, {1, 1}, {3, 1}, {9, 1}, {10, 1}}));
    EXPECT_EQ(board->mToolButton->mLabel, L"3");
    EXPECT_EQ(board->mMenuButton->mLabel, L"MENU");
    EXPECT_TRUE(board->mReplayButton->mDisabled); // until a replay is offered

    profile.mHints[Profile::HINT_S0] = false;
    *profile.SuperToolCounter(0) = 12;
    board->ButtonDepress(10);
    EXPECT_EQ(board->mSuperToolButton->mLabel, L"11");
    EXPECT_EQ(Board::superCount, L"11");

    for (auto [set, ids] : {std::pair{1, std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {9, 1}, {10, 1}}},
                            std::pair{2, std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {9, 1}, {10, 1}}}}) {
        auto other = std::make_unique<SavingBoard>(3);
        other->mButtonSet = set;
        other->InitUI();
        std::map<int, int> made;
        for (Widget* child : other->mChildren)
            if (auto* button = dynamic_cast<Qv3Button*>(child)) ++made[button->mId];
        EXPECT_EQ(made, ids) << set;
    }
}

// The replay offer's button shows only while its offer is on screen
// (sliding in, standing or sliding out) and is drawn once, by the widget
// tree: with no offer it never stands over the panel that hides the offer.
TEST_F(BoardButtonsTest, TheReplayButtonShowsOnlyWithItsOfferAndIsDrawnOnce) {
    struct CountingButton : Qv3Button {
        using Qv3Button::Qv3Button;
        void Draw(Graphics* g) override {
            ++drawn;
            Qv3Button::Draw(g);
        }
        int drawn = 0;
    };
    auto* button = new CountingButton(3, board.get(), 0, false);
    board->AddWidget(button);
    board->mReplayButton = button;
    BindImage(IMAGE_INGAMEUI_REPLAY_WIDGET, CelImage(60, 30, 1, 1, 0xff00ff00));
    BindImage(IMAGE_INGAMEUI_REPLAY_BUTTON, CelImage(20, 20, 1, 2, 0xff0000ff));
    MemoryImage image;
    image.Create(100, 100);
    Graphics g(&image);
    for (float slide : {0.0f, 0.5f, 1.0f, 0.0f}) {
        board->mReplayButtonCurve.SetConstant(slide);
        board->UpdateReplayPopup();
        EXPECT_EQ(button->mVisible, slide > 0) << slide;
        EXPECT_EQ(button->mHitTestable, slide >= 1) << slide;
        button->drawn = 0;
        board->DrawReplayWidget(&g);
        EXPECT_EQ(button->drawn, 0) << slide;
    }
}

// Without a charge a tool opens its offer: buy, video and cancel from right
// to left, the board listening. The video needs the network; without it the
// video answer leads to the no-network notice.
TEST_F(BoardButtonsTest, AToolWithoutChargesOpensItsOffer) {
    *profile.ToolCounter(0) = 0;
    board->ButtonDepress(9);
    Qv3Dialog* offer = Offer(67);
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(ToolUsed());
    EXPECT_EQ(offer->mListener, board.get());
    ASSERT_EQ(offer->mButtons.size(), 3u);
    EXPECT_EQ(offer->mButtons[0]->mId, 1002);
    EXPECT_EQ(offer->mButtons[1]->mId, 1001);
    EXPECT_EQ(offer->mButtons[2]->mId, 1000);
    EXPECT_EQ(offer->mButtons[2]->mLabel, L"BUY 10");
    EXPECT_FALSE(offer->mSecondButton->mDisabled);
    EXPECT_EQ(offer->mWidth, RESUME_DIALOG_WIDTH);

    board->DialogButtonDepress(67, 1001);
    EXPECT_EQ(app->GetDialog(67), nullptr);
    ASSERT_NE(Offer(77), nullptr);
    EXPECT_EQ(Offer(77)->mListener, board.get());
    board->DialogButtonDepress(77, 1002);
    EXPECT_EQ(app->GetDialog(77), nullptr);

    network.status = 0;
    board->ButtonDepress(9);
    ASSERT_NE(Offer(67), nullptr);
    EXPECT_TRUE(Offer(67)->mSecondButton->mDisabled);
    board->DialogButtonDepress(67, 1001);
    EXPECT_EQ(app->GetDialog(77), nullptr);
    EXPECT_NE(app->GetDialog(56), nullptr);
    EXPECT_EQ(*profile.ToolCounter(0), 0);
}

// While the super tool's video cools down, its button counts the time down
// (refreshed by the board's update) and cannot be pressed; any answer lets
// the board forget the dialog.
TEST_F(BoardButtonsTest, TheSuperToolVideoCountsItsCoolDownDown) {
    *profile.SuperToolCounter(0) = 0;
    profile.SuperAdUsed();
    const int64_t coolDown = profile.GetCoolDownRemaining();
    ASSERT_GT(coolDown, 61000);
    board->ButtonDepress(10);
    Qv3Dialog* offer = Offer(68);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(board->mSuperToolDialog, offer);
    EXPECT_TRUE(offer->mSecondButton->mDisabled);
    const int64_t seconds = coolDown / 1000;
    const std::wstring label = StrFormat(L"Free Boost In: %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                                         static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    EXPECT_EQ(offer->mSecondButton->mLabel, label);

    hostkit::clock::testing::Advance(61000);
    board->Update();
    EXPECT_NE(offer->mSecondButton->mLabel, label);
    EXPECT_EQ(offer->mSecondButton->mLabel.substr(0, 14), L"Free Boost In:");

    board->DialogButtonDepress(68, 1001);
    EXPECT_EQ(board->mSuperToolDialog, nullptr);
    EXPECT_EQ(app->GetDialog(68), nullptr);
    EXPECT_EQ(app->GetDialog(77), nullptr); // no video while cooling down
}

// Asked with no panel open, the restart question stands centred on the
// board's field, inside the screen.
TEST_F(BoardButtonsTest, TheRestartQuestionIsCentredOnTheBoard) {
    board->Resize(0, 0, app->mWidth, app->mHeight);
    board->RestartGameRequest();
    auto* dialog = Offer(22);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mListener, board.get());
    EXPECT_EQ(dialog->mWidth, DIALOG_RESTART_GAME_WIDTH);
    // Centred, then moved inside the screen where it does not fit (the test
    // screen is 640x480).
    const int left = boardapp::ToPixels(board->GetBoardX()), right = boardapp::ToPixels(board->GetBoardX() + 1024);
    EXPECT_EQ(dialog->mX, std::clamp((left + right - dialog->mWidth) / 2, 0, std::max(0, app->mWidth - dialog->mWidth)));
    EXPECT_EQ(dialog->mY, std::clamp((app->mHeight - dialog->mHeight) / 2, 0, std::max(0, app->mHeight - dialog->mHeight)));
    EXPECT_EQ(dialog->mFirstButton->mLabel, L"RESTART GAME");
    EXPECT_EQ(dialog->mSecondButton->mLabel, L"CANCEL");
}

} // namespace
} // namespace gametest
