/*
 * Opens and closes the settings and help panel over a running game, and keeps the top button, the
 * dimmed backdrop and the board's pause in step with it. The application's interface state, not a
 * flag of the panel, decides what command 10001 does: it collapses in state 16 and expands in
 * state 21. Show and AllowSlideIn also consult that state and the game mode to choose the look of
 * the top button. The constructor builds the children and then calls SetMode, which lays the
 * buttons out for one mode and has to run again when the mode changes.
 */
#include "game/menus/PauseMenu.h"

#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/menus/MenuSupport.h"
#include "game/menus/OptionsMenu.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

constexpr int kZen = 1;
constexpr int kRestartDialog = 22;

// -1 stands for no application and equals none of the states tested below, so a successful test
// for a given state also proves that gApp is set.
InterfaceState AppState() { return gApp != nullptr ? gApp->mInterfaceState : -1; }

// Runs a call with the application's sounds held back.
template <class Call>
void Quietly(bool quiet, Call call) {
    // The earlier value is put back rather than false, so a call made while sounds are already
    // suppressed leaves them suppressed. With quiet false the call runs under whatever setting is
    // in force.
    const bool before = gApp != nullptr && gApp->mSoundsSuppressed;
    if (quiet && gApp != nullptr) gApp->mSoundsSuppressed = true;
    call();
    if (gApp != nullptr) gApp->mSoundsSuppressed = before;
}

Qv3Button* MakeButton(Qv3Widget* parent, int id, Qv3ButtonType style, const std::wstring& label) {
    auto* button = new Qv3Button(id, parent, style, true);
    button->SetLabel(label);
    // Only the width matters here: the button keeps its own height, and SetMode gives it its
    // place.
    button->Resize(0, 0, PAUSEMENU_BUTTON_WIDTH, button->mHeight);
    parent->AddWidget(button);
    return button;
}

} // namespace

PauseMenu::PauseMenu() : Qv3Widget(7, true, 17) {
    // Built on the loading thread: resource lookups happen under the application's lock.
    AutoCrit lock(AppLock());
    mOptionsContainer = new OptionsContainer();
    AddWidget(mOptionsContainer);
    Resize(PAUSEMENU_X, PAUSEMENU_Y, PAUSEMENU_WIDTH, PAUSEMENU_HEIGHT);
    // ExpandSteps sends the panel back to mRestX.
    mRestX = mTargetX = PAUSEMENU_X;
    mScreenCover = AddScreenCover(this);
    mHelpContainer =
        new OptionsHelpContainer(OPTIONSMENU_HELPSCROLLER_X, OPTIONSMENU_HELPSCROLLER_Y, PAUSEMENU_HELPSCROLLER_WIDTH);
    AddWidget(mHelpContainer);
    // Centred on the panel, as every dialog's heading is.
    mHeadingLabel = new Label(FONT_HUGE, Localised(3608, L"HELP & OPTIONS"), 0, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(PAUSEMENU_HEADING_X, PAUSEMENU_HEADING_Y, 0, 0);
    AddWidget(mHeadingLabel);
    mDrawFrameAsOverlay = true;
    mRestartButton = MakeButton(this, 1, 25, Localised(3610, L"RESTART"));
    mMainMenuButton = MakeButton(this, 2, 27, Localised(3424, L"MAIN MENU"));
    mResumeButton = MakeButton(this, 0, 26, Localised(3611, L"RESUME"));
    // Has to come last, because SetMode uses the three buttons, the help container and the screen
    // cover without null tests.
    SetMode(0);
}

PauseMenu::~PauseMenu() { RemoveAllWidgets(true, true); }

void PauseMenu::SetDisabled(bool disabled) {
    Qv3Widget::SetDisabled(disabled);
    // Follows the base call so that the Zen rule has the last word on this button, which is null
    // until the constructor has made it.
    if (mRestartButton != nullptr) mRestartButton->SetDisabled(disabled || mGameMode == kZen);
}

void PauseMenu::SetMode(int gameMode) {
    mGameMode = gameMode;
    mMainMenuButton->SetLabel(Localised(3424, L"MAIN MENU"));
    mMainMenuButton->SetDisabled(false);
    mResumeButton->SetDisabled(false);
    const bool zen = gameMode == kZen;
    // Zen has no restart: its button is neither drawn nor touched, where the
    // main-menu and resume buttons stand closer together over its place.
    DisableWidget(mRestartButton, zen);
    // The common width is restored before the centring below, which depends on the size of each
    // button.
    for (Qv3Button* button : {mMainMenuButton, mResumeButton, mRestartButton})
        button->Resize(button->mX, button->mY, PAUSEMENU_BUTTON_WIDTH, button->mHeight);
    CenterWidgetAt(zen ? PAUSEMENU_BUTTON_MAINMENU_ZEN_X : PAUSEMENU_BUTTON_MAINMENU_X, PAUSEMENU_BUTTON_MAINMENU_Y,
                   mMainMenuButton, true, true);
    CenterWidgetAt(zen ? PAUSEMENU_BUTTON_RESUME_ZEN_X : PAUSEMENU_BUTTON_RESUME_X, PAUSEMENU_BUTTON_RESUME_Y,
                   mResumeButton, true, true);
    mHelpContainer->SetMode(Qv3App::GetTutorialFlagsForMode(gameMode));
    CenterWidgetAt(PAUSEMENU_BUTTON_RESTART_X, PAUSEMENU_BUTTON_RESTART_Y, mRestartButton, true, true);
    // The cover goes behind its siblings again once the buttons are in place.
    BringToBack(mScreenCover);
}

void PauseMenu::EnableTopButton() {
    if (mLinkedTopButton != nullptr) mLinkedTopButton->SetDisabled(false);
}

void PauseMenu::ExpandSteps() {
    mOptionsContainer->SetDisabled(false);
    mCurve.SetConstant(1);
    // The application is told to pause before the panel claims the screen and disables the others;
    // CollapseSteps undoes these steps in the same order.
    if (gApp != nullptr) gApp->DoPauseMenu();
    mTargetX = mRestX;
    ResetFadedBack(true);
    if (gApp != nullptr) gApp->DisableAllExceptThis(this, true);
    SetTopButtonType(20);
    mCurrentSlidingMenu = this;
}

void PauseMenu::Expand() { ExpandSteps(); }

void PauseMenu::CollapseSteps() {
    // Show also comes through here with the game already running. In state 21 the call is skipped,
    // so the game is not resumed a second time.
    if (gApp != nullptr && AppState() != 21) gApp->GoBackToGame();
    ResetFadedBack(false);
    SetTopButtonType(18);
    if (gApp != nullptr) gApp->DisableAllExceptThis(this, false);
}

void PauseMenu::Collapse(bool, bool enableTopButton) {
    CollapseSteps();
    // The top button is left as it is unless asked for, since CollapseSteps changes its type but
    // not whether it is enabled.
    if (enableTopButton) EnableTopButton();
}

void PauseMenu::ButtonDepress(int id) {
    if (gApp != nullptr && gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    switch (id) {
    case 0:
    case 10002:
        CollapseSteps();
        break;
    case 1:
        if (gApp != nullptr && gApp->mBoard != nullptr) gApp->mBoard->RestartGameRequest();
        SetTopButtonType(19);
        break;
    case 2:
        // Leaves before the slide-out, so the panel stays when there is no main menu to go to.
        if (gApp == nullptr) return;
        if (gApp->mAdController != nullptr) {
            gApp->mAdController->ShowInterstitial("GameOver_IronSource", "GameStart_IronSource", nullptr);
            gApp->mAdController->StopTimer();
        }
        gApp->DoMainMenu(false);
        Transition_SlideOut();
        break;
    case 10001:
        // One command toggles the menu. In a state other than 16 and 21 it does nothing.
        if (AppState() == 16) {
            CollapseSteps();
        } else if (AppState() == 21) {
            mResumeButton->SetLabel(Localised(3611, L"RESUME"));
            mResumeButton->mTextScale = 1.0f;
            // The menu never opens over the end of a game.
            if (gApp->mBoard == nullptr || !gApp->mBoard->mGameOver) ExpandSteps();
        }
        break;
    default:
        break;
    }
}

void PauseMenu::Show() {
    // Label and text scale are reset even when the menu is already shown, hence before the early
    // return.
    mResumeButton->SetLabel(Localised(3611, L"RESUME"));
    mResumeButton->mTextScale = 1.0f;
    if (mWidgetState == STATE_SHOWN) return;
    mHelpContainer->Show();
    mOptionsContainer->Show();
    Qv3Widget::Show();
    // Shown while paused, the panel is visible at once. Otherwise it starts collapsed, and only in
    // Zen does it stay visible in that position.
    if (AppState() == 16) {
        SetVisible(true);
    } else {
        CollapseSteps();
        SetVisible(mGameMode == kZen);
    }
    if (mGameMode == kZen) {
        AllowSlideIn(true, nullptr);
        SetTopButtonType(18);
    }
    Transition_FadeIn();
    ResetFadedBack(true);
}

void PauseMenu::Hide() {
    // In state 21 the game is running, so the backdrop must not outlast the panel.
    if (AppState() == 21) ResetFadedBack(false);
    mHelpContainer->Hide();
    mOptionsContainer->Hide();
    Qv3Widget::Hide();
    if (AppState() == 3 && mLinkedTopButton != nullptr) mLinkedTopButton->SetDisabled(true);
    // With a dialog still open, the departing panel is moved below the fade layer so that it does
    // not slide across the dialog.
    if (mWidgetState == STATE_HIDING && gApp != nullptr && gApp->GetDialogCount() > 0) MoveUnderFadeWidget();
}

void PauseMenu::HideCompleted() {
    Qv3Widget::HideCompleted();
    mHelpContainer->HideCompleted();
    mOptionsContainer->HideCompleted();
}

void PauseMenu::AllowSlideIn(bool allow, Qv3Button* button) {
    // Read before the base call, which can change it; the branches below need to tell a fresh
    // permission from a repeated one.
    const bool wasAllowed = mSlideAllowed;
    // A panel that is already in its out position makes no slide sound.
    Quietly(IsInOutPosition(), [&] { Qv3Widget::AllowSlideIn(allow, button); });
    if (mWidgetState == STATE_HIDING) Transition_FadeOut();
    if (wasAllowed) {
        // A repeated permission only resets the button type. A fresh one, for a panel that is
        // neither hidden nor heading for 0, also picks the type by state and enables the button.
        if (allow && mGameMode != kZen) SetTopButtonType(18);
    } else if (allow && mTargetX != 0 && mWidgetState != STATE_HIDDEN) {
        SetTopButtonType(AppState() == 16 ? 20 : 18);
        EnableTopButton();
        if (AppState() == 21) SetVisible(true);
    }
}

bool PauseMenu::SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) {
    // The restart question is asked from the open menu, so when it closes the menu returns
    // expanded: type 20 and backdrop on. After another dialog the menu returns collapsed, with
    // type 19 during a replay or while tutorials are waiting, and 18 otherwise. A null dialog
    // counts as another dialog.
    const bool restartDialog = dialog != nullptr && dialog->mId == kRestartDialog;
    bool result = false;
    Quietly(!restartDialog, [&] { result = Qv3Widget::SlideForDialog(slideAway, dialog, style); });
    if (slideAway) {
        ResetFadedBack(false);
        return result;
    }
    Board* board = gApp != nullptr ? gApp->mBoard : nullptr;
    if (restartDialog)
        SetTopButtonType(20);
    else
        SetTopButtonType(board != nullptr && (board->mInReplay || !board->mDeferredTutorials.empty()) ? 19 : 18);
    EnableTopButton();
    ResetFadedBack(restartDialog);
    return result;
}

void PauseMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mOptionsContainer->LinkUpAssets();
}

void PauseMenu::Draw(Graphics* g) {
    // Overlays already deferred at priority 1 are drawn first, so they end up beneath this panel;
    // the panel's own overlay is queued at the end.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(1);
    DrawFadedBack(g);
    g->SetColor(Color::White);
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawDividerLine(g, mWidth, 0, false);
    DrawSwipeInlay(g, mHelpContainer->mY, mHelpContainer->mHeight, mWidth, false);
    DeferOverlay(1);
}

void PauseMenu::DrawFrame(Graphics* g) {
    // The frame fades with the panel's curve: 0.5 gives an alpha of 127. Colorizing has to be on
    // for that alpha to reach the images.
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255)));
    g->SetColorizeImages(true);
    DrawDialogFrame(g, TRect<int>(0, 0, mWidth, mHeight), 1, mGameMode == kZen ? 2 : 3, mTopButton);
}

} // namespace Vilo
