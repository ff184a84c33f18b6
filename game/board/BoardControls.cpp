// The board's tools: the base tool scrambles the board, the super tool turns
// a gem drawn from the board's generator into a power gem.
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/ViloTime.h"
#include "game/app/Qv3App.h"
#include "game/board/Background.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/menus/PauseMenu.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"
#include "game/player/Qv3Metrics.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

// Draws after which any swappable piece is taken, and after which the draw
// gives up on chance and takes the first swappable piece in scan order.
constexpr int kPickyDraws = 999;
constexpr int kMaxDraws = 10000;

// Dialogs whose listener is the board.
enum BoardDialog {
    DIALOG_TUTORIAL = 18,
    DIALOG_RESTART = 22,
    DIALOG_TOOL_OFFER = 67,
    DIALOG_SUPER_TOOL_OFFER = 68,
    DIALOG_NO_MOVES = 70,
    DIALOG_NO_TIME = 73,
    DIALOG_NOTICE = 74,
    DIALOG_TOOL_FIRST_USE = 75,
    DIALOG_SUPER_TOOL_FIRST_USE = 76,
    DIALOG_VIDEO_OFFER = 77,
};
// Button ids a dialog hands back to DialogButtonDepress. An id that is neither of the two leaves
// the restart, no-moves, no-time and first-use cases without a yes or no action.
constexpr int kYes = 1000;
constexpr int kNo = 1001;

// The curve-table entry the replay button leaves by.
constexpr int kReplayButtonCurve = 58;

constexpr int kClassic = 0, kDiamondMine = 2, kButterflies = 3;

// A boost's first-use explanation: header and text, each an id with its default.
struct Explanation {
    int mHeaderId;
    const wchar_t* mHeader;
    int mTextId;
    const wchar_t* mText;
};

// The profile's first-use flag of a mode's tool or super tool; null in Zen,
// which explains nothing.
bool* FirstUseFlag(Profile& profile, int mode, bool super) {
    // Indexed by mode. Modes 0, 4, 5 and 6 share HINT_C for the base tool, so an explanation seen
    // in one of them counts for all four, while each super tool has a flag of its own. The -1 of
    // mode 1 turns into the null result below.
    static constexpr int kTool[7] = {Profile::HINT_C, -1, Profile::HINT_D, Profile::HINT_B,
                                     Profile::HINT_C, Profile::HINT_C, Profile::HINT_C};
    static constexpr int kSuper[7] = {Profile::HINT_S0, -1, Profile::HINT_S2, Profile::HINT_S3,
                                      Profile::HINT_S4, Profile::HINT_S5, Profile::HINT_S6};
    // Keeps a mode outside the tables from indexing them; the caller then treats the boost as
    // already explained.
    if (mode < 0 || mode > 6) return nullptr;
    const int hint = super ? kSuper[mode] : kTool[mode];
    return hint < 0 ? nullptr : &profile.mHints[hint];
}

// The mode is not checked here: PressTool asks only after FirstUseFlag has returned a flag, which
// rules out mode 1 and anything outside 0 to 6. Base tools other than those of modes 2 and 3 use
// the entry of mode 0, so the unfilled slots of kTools are not reached.
Explanation GetExplanation(int mode, bool super) {
    static const Explanation kTools[7] = {
        {2004, L"Scramble", 2005, L"Randomly shuffle the raze on the board."},
        {},
        {1999, L"Boost", 2026, L"Add 20 seconds to the clock!"},
        {2012, L"Freeze", 2013, L"Freeze the butterflies for two turns."},
    };
    static const Explanation kSupers[7] = {
        {2006, L"Powergem", 2027, L"Turn a gem into a Hyper Cube or an Exploding Gem!"},
        {},
        {2010, L"Digger", 2011, L"This boost digs through the bottom layer of the mine."},
        {2014, L"Reset", 2015, L"Move all butterflies to the bottom of the game board."},
        {2017, L"Time Extender", 2018, L"Increase the time bonus of any time raze on the board."},
        {2045, L"Freeze Time", 2046, L"Temporarily Freeze the board"},
        {2020, L"Wild Card", 2021, L"Adds a wild card to your hand!"},
    };
    if (super) return kSupers[mode];
    return mode == kDiamondMine || mode == kButterflies ? kTools[mode] : kTools[kClassic];
}

// Opens one of the board's dialogs with the board as its listener.
Qv3Dialog* OpenDialog(Board* board, int id, const std::wstring& header, const std::wstring& text, int buttonMode) {
    // Null comes back without an application or when the dialog is not a Qv3Dialog, so callers
    // test the result before touching its buttons.
    if (gApp == nullptr) return nullptr;
    auto* dialog = dynamic_cast<Qv3Dialog*>(gApp->DoDialog(id, true, header, text, L"", buttonMode));
    if (dialog != nullptr) dialog->mListener = board;
    return dialog;
}

void CloseDialog(int id) {
    if (gApp != nullptr) gApp->KillDialog(id);
}

using boardapp::CurrentMode;

} // namespace

void Board::UseTool() { Scramble(2); }

void Board::UseSuperTool() { PowerGem(); }

// True until a level completes or the game ends. Once either counter reaches 1, ButtonDepress
// ignores the board's buttons.
bool Board::AllowUI() { return mLevelCompleteTicks < 1 && mGameOverCount < 1; }

void Board::ButtonDepress(int id) {
    // A press during a replay is dropped too, so a boost cannot be spent and a second rewind
    // cannot begin while old moves are being shown.
    if (mInReplay || !AllowUI()) return;
    switch (id) {
    case 0:
        if (mPauseFade == 0) ShowHint(true);
        break;
    case 1:
        if (gApp != nullptr) gApp->DoPauseMenu();
        break;
    case 3:
        mReplayButtonPressed = true;
        // Marks the replay as one the player asked for. BackToMenu treats a tutorial's replay
        // differently and reads this flag to tell them apart.
        mTutorialReplay = false;
        RewindToReplay(mMoveReplay);
        // Disabled before its leaving curve starts, so the button takes no second press while it
        // is still visible.
        if (mReplayButton != nullptr) mReplayButton->SetDisabled(true);
        boardapp::StartTableCurve(mReplayButtonCurve, kReplayButtonCurve);
        if (gApp != nullptr) gApp->DisableOptionsButtons(true);
        break;
    case 9:
        PressTool(false);
        break;
    case 10:
        PressTool(true);
        break;
    default:
        break;
    }
}

// A press ends in one of three ways: with no charge left it opens the offer dialog, on a first use
// it opens the explanation, and otherwise it uses the boost at once. The first two spend nothing;
// after an explanation, UseBoost runs from DialogButtonDepress when the player accepts.
void Board::PressTool(bool super) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr) return;
    if ((super ? profile->GetSuperToolCharges() : profile->GetToolCharges()) <= 0) {
        if (super) CreateSuperToolDialog();
        else CreateToolDialog();
        return;
    }
    const int mode = CurrentMode();
    if (bool* firstUse = FirstUseFlag(*profile, mode, super); firstUse != nullptr && *firstUse) {
        const Explanation explanation = GetExplanation(mode, super);
        Qv3Dialog* dialog = OpenDialog(this, super ? DIALOG_SUPER_TOOL_FIRST_USE : DIALOG_TOOL_FIRST_USE,
                                       Localised(explanation.mHeaderId, explanation.mHeader),
                                       Localised(explanation.mTextId, explanation.mText), 2);
        if (dialog != nullptr) {
            // The first button takes position 1 and the second position 0, the reverse of their
            // own order. Either may be absent, hence the two tests.
            if (dialog->mFirstButton != nullptr) dialog->SetButtonPosition(dialog->mFirstButton, 1);
            if (dialog->mSecondButton != nullptr) dialog->SetButtonPosition(dialog->mSecondButton, 0);
            // gApp needs no test here, since OpenDialog returns a dialog only when there is an
            // application.
            gApp->mWidgetManager->SetFocus(dialog);
        }
        *firstUse = false;
        // The cleared flag is saved at once and whatever the player answers, so the next press
        // with a charge left goes straight to UseBoost.
        profile->WriteProfile();
        return;
    }
    UseBoost(super);
}

// Applies the boost first and takes the charge afterwards. Without a profile the effect still
// happens and there is nothing to deduct. PressTool has checked the charges by the time this runs,
// so the count is not tested again.
void Board::UseBoost(bool super) {
    Profile* profile = boardapp::CurrentProfile();
    if (super) UseSuperTool();
    else UseTool();
    if (profile == nullptr) return;
    if (super) profile->AddSuperToolCharges(CurrentMode(), -1);
    else profile->AddToolCharges(CurrentMode(), -1);
    if (gApp->mMetrics != nullptr) gApp->mMetrics->ReportBoostUsed(CurrentMode(), super);
    // Follows the deduction, so the update runs with the charge already taken.
    UpdateToolCharges();
}

// Only asks the question. The game is replaced when DialogButtonDepress receives the yes button of
// this dialog.
void Board::RestartGameRequest() {
    if (gApp == nullptr) return;
    Qv3Dialog* dialog =
        gApp->DoDialog(DIALOG_RESTART, true, Localised(3236, L"RESTART GAME?"),
                       Localised(3237, L"Abandon the current game and start again? Your current game will be lost."),
                       L"", 1, 5, 4);
    if (dialog == nullptr) return;
    dialog->mListener = this;
    dialog->SetButtonLayOutHorizontal(true);
    if (auto* yes = static_cast<Qv3Button*>(dialog->mFirstButton); yes != nullptr) {
        yes->SetLabel(Localised(3238, L"RESTART GAME"));
        dialog->SetButtonPosition(yes, 1);
    }
    if (auto* no = static_cast<Qv3Button*>(dialog->mSecondButton); no != nullptr) no->SetLabel(Localised(3239, L"CANCEL"));
    dialog->SetTopButtonType(19);
    const int width = DIALOG_RESTART_GAME_WIDTH;
    // The size is set after the labels and buttons, and before the centring below, which needs the
    // final width and height.
    dialog->Resize(0, 0, width, dialog->GetPreferredHeight(width));
    // Centred on what it covers: the panel it is asked from (the pause
    // menu), else the board.
    const Qv3Widget* panel = Qv3Widget::mCurrentSlidingMenu;
    // Both board edges are converted to pixels and then subtracted, so the rectangle's right side
    // lands on the converted edge instead of gathering a second rounding error.
    const int boardX = boardapp::ToPixels(GetBoardX());
    dialog->CentreOver(panel != nullptr && panel->mVisible
                           ? TRect<int>(panel->mRestX, panel->mY, panel->mWidth, panel->mHeight)
                           : TRect<int>(boardX, 0, boardapp::ToPixels(GetBoardX() + 1024) - boardX, mHeight));
}

void Board::DialogButtonDepress(int dialogId, int buttonId) {
    switch (dialogId) {
    case DIALOG_TUTORIAL:
        // Without a deferred tutorial the press is ignored and the dialog stays open. Otherwise
        // the tutorial handles the button before the dialog is closed.
        if (!mDeferredTutorials.empty()) {
            TutorialDialogButton(buttonId);
            CloseDialog(dialogId);
        }
        break;
    case DIALOG_RESTART:
        // Closed for either answer, and before RestartGame, so the new game does not start beneath
        // its own question.
        CloseDialog(dialogId);
        if (buttonId == kYes) RestartGame();
        break;
    case DIALOG_TOOL_OFFER:
    case DIALOG_SUPER_TOOL_OFFER:
        // The offer dialogs are not closed here; what follows the press is left to the handler, as
        // it is for the video offer.
        ToolOfferButton(dialogId, buttonId);
        break;
    case DIALOG_VIDEO_OFFER:
        VideoOfferButton(buttonId);
        break;
    case DIALOG_NO_MOVES:
    case DIALOG_NO_TIME:
        // Declining ends the game, accepting runs the base tool and lets play go on. The charge
        // comes from the counter that belongs to the dialog, mode 0 for no moves and mode 2 for no
        // time, not from the current mode.
        if (buttonId == kNo) {
            GameOver(true);
            CloseDialog(dialogId);
        } else if (buttonId == kYes) {
            UseTool();
            // Spent in memory only: the profile is written with the game.
            if (Profile* profile = boardapp::CurrentProfile(); profile != nullptr)
                --*profile->ToolCounter(dialogId == DIALOG_NO_MOVES ? kClassic : kDiamondMine);
            UpdateToolCharges();
            CloseDialog(dialogId);
        }
        break;
    case DIALOG_NOTICE:
        if (buttonId == kYes || buttonId == kNo) CloseDialog(dialogId);
        break;
    case DIALOG_TOOL_FIRST_USE:
    case DIALOG_SUPER_TOOL_FIRST_USE:
        // The explanation goes away for either answer. Declining keeps the charge, though the
        // explanation will not be shown again because PressTool has already cleared its flag.
        CloseDialog(dialogId);
        if (buttonId == kYes) UseBoost(dialogId == DIALOG_SUPER_TOOL_FIRST_USE);
        break;
    default:
        break;
    }
}

// The order matters: the old game is reported while its state is still there, then its save is
// deleted, then Init and NewGame build the next one. Reporting after Init would describe a board
// that has already been reset.
void Board::RestartGame() {
    const int mode = CurrentMode();
    if (gApp != nullptr) {
        if (gApp->mAdController != nullptr)
            gApp->mAdController->ShowInterstitial("GameOver_IronSource", "GameStart_IronSource", nullptr);
        gApp->StartAdTimer();
        ReportGameEnd(GAME_STATUS_ABANDONED, false);
        if (gApp->mMetrics != nullptr) gApp->mMetrics->GetGameModeSessionId(mode, static_cast<int64_t>(ViloTime()));
        if (gApp->mGameCenterIsAvailable) {
            gApp->SyncGameCenterAchievements();
            gApp->SyncGameCenterLeaderboards();
        }
        gApp->SendMusicEvents(StringToWString(GetMusicName()));
    }
    if (auto* pause = dynamic_cast<Vilo::PauseMenu*>(PauseMenu())) pause->Collapse(false, true);
    // Removes the abandoned game's save, so it cannot be resumed in place of the new one.
    DeleteSavedGame();
    mLevelUpPending = false;
    RemoveTransition();
    Init();
    // A replay button still showing from the old game is disabled and sent off by its curve; one
    // already gone is left alone, since starting the curve would bring it back into view.
    if (boardapp::CurveOut(mReplayButtonCurve) > 0) {
        if (mReplayButton != nullptr) mReplayButton->SetDisabled(true);
        boardapp::StartTableCurve(mReplayButtonCurve, kReplayButtonCurve);
    }
    mReplayOffered = false;
    if (gApp != nullptr) {
        ++gApp->mGamesThisRun;
        ++gApp->mSameModeStreak;
    }
    NewGame(true);
    for (auto& effect : mSpeedTextEffects) effect.reset();
    // Only the board the application is currently showing asks it to return to the game; any other
    // board just lifts its own pause.
    if (gApp != nullptr && gApp->mBoard == this) gApp->GoBackToGame();
    else Unpause();
}

void Board::BackToMenu() {
    // From a tutorial's replay, or with the quest menu behind the board, the
    // menus take over at once.
    if (gApp != nullptr && ((mInReplay && mTutorialReplay) || gApp->mQuestMenu != nullptr)) {
        gApp->DoMenu(true);
        return;
    }
    // Leaving takes time, so a second request while the curves run is ignored and neither they nor
    // the sound start again.
    if (mExiting) return;
    // The application leaves for the main menu and takes the board away.
    if (gApp != nullptr) gApp->DoPlayMenu();
    if (mBackground != nullptr) mBackground->SetVisible(false);
    // A board that is already invisible gets no fade, which would otherwise show it again.
    if (GetAlpha() > 0) boardapp::StartTableCurve(mBoardAlpha, 86);
    boardapp::StartTableCurve(mTransitionCurve, 87);
    boardapp::PlaySound(SOUND_BACKTOMAIN);
    mExiting = true;
    DisableUI(true);
}

// Remembers the first swappable piece, decides the kind of power gem, then draws cells at random
// until one suits. With no swappable piece it returns before using the generator, so the random
// sequence is not moved on.
void Board::PowerGem() {
    Piece* fallback = nullptr;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (fallback == nullptr && piece != nullptr && piece->mCanSwap) fallback = piece;
    if (fallback == nullptr) return;
    const int percent = gApp != nullptr ? gApp->mBehaviorControl->GetPowerGemPercent() : 33;
    // The remainder is 0 to 99, so 33 percent means that 0 to 32 give a hypercube and 33 to 99 a
    // flame gem.
    const bool hypercube = static_cast<int>(mRand.Next() % 100) < percent;
    const int kind = hypercube ? Piece::HYPERCUBE : Piece::FLAME;
    Piece* chosen = nullptr;
    for (int draw = 0; draw < kMaxDraws && chosen == nullptr; ++draw) {
        // Masking with 7 gives 0 to 7, a row and a column of the eight by eight grid. Each attempt
        // uses two numbers, row first; swapping them would change the gem a given seed selects.
        const int row = static_cast<int>(mRand.Next() & 7);
        const int col = static_cast<int>(mRand.Next() & 7);
        Piece* piece = mGrid[row][col];
        // Draws 0 to 998 pass over pieces that already have the chosen power. From draw 999 on any
        // swappable piece will do, so a board full of such gems still yields one.
        if (piece != nullptr && piece->mCanSwap && (!piece->IsFlagSet(kind) || draw >= kPickyDraws)) chosen = piece;
    }
    if (chosen == nullptr) chosen = fallback;
    if (hypercube) Hypercubeify(chosen, true);
    else Flamify(chosen);
}

} // namespace Vilo
