#include "game/app/MenuWalk.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "framework/app/Dialog.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/PauseMenu.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/app/App.h"
#include "hostkit/events/Events.h"
#include "hostkit/host/Mode.h"

namespace Vilo {

namespace {

// The interface states and panel slots the walk passes through.
constexpr int kMainMenuState = 1, kNewPlayerState = 9, kPauseState = 16, kHelpState = 18, kInGameState = 21;
constexpr int kOptionsStripSlot = 5, kPauseMenuSlot = 7, kHelpSlot = 8;
// Update steps the walk leaves after each of its actions, and between the
// events of a click or a drag.
constexpr int kAfterAction = 60, kBetweenEvents = 3;
constexpr int kSwaps = 3;

} // namespace

bool MenuWalk::Settled(Qv3Widget* panel) {
    return panel != nullptr && panel->ButtonsEnabled() && !panel->IsTransitioning();
}

bool MenuWalk::ModeButtonsSettled() {
    auto* menu = dynamic_cast<MainMenu*>(mApp->mMainMenu);
    return mApp->mInterfaceState == kMainMenuState && mApp->GetDialogCount() == 0 && menu != nullptr &&
           menu->mScrollContainer != nullptr && menu->mScrollContainer->mEntranceDelay < 0 &&
           Settled(menu->mScrollContainer) && Settled(mApp->mInterfaceWidgets[kOptionsStripSlot]);
}

bool MenuWalk::Step() {
    if (!mPending.empty()) {
        if (--mPending.front().delay <= 0) {
            Emit(mPending.front());
            mPending.erase(mPending.begin());
        }
        return false;
    }
    if (mWait > 0) {
        --mWait;
        return false;
    }
    const int state = mApp->mInterfaceState;
    switch (mStage) {
    case Stage::NewPlayer:
        // A player saved before: the main menu comes straight away.
        if (ModeButtonsSettled()) {
            mStage = Stage::StartMode;
        } else if (state == kNewPlayerState && mApp->mEditProfileDialog != nullptr &&
                   Settled(mApp->mEditProfileDialog)) {
            Click(mApp->mEditProfileDialog->mSaveButton, "the new player's save button");
            mStage = Stage::StartMode;
        }
        break;
    case Stage::StartMode:
        if (ModeButtonsSettled()) {
            Click(static_cast<MainMenu*>(mApp->mMainMenu)->mScrollContainer->mClassicButton, "the Classic ball");
            mStage = Stage::Playing;
        }
        break;
    case Stage::Playing:
        if (state == kHelpState) {
            auto* help = dynamic_cast<HelpDialog*>(mApp->mInterfaceWidgets[kHelpSlot]);
            if (Settled(help)) Click(help->mCloseButton, "the help's close button");
        } else if (mApp->GetDialogCount() != 0) {
            // A dialog of the game (a tutorial, an offer): its first button.
            auto* dialog = dynamic_cast<Qv3Dialog*>(mApp->mDialogList.back());
            if (dialog != nullptr)
                Click(dialog->mFirstButton != nullptr ? static_cast<Widget*>(dialog->mFirstButton) : dialog->mCloseButton,
                      "a dialog's first button");
        } else if (state == kInGameState && mApp->mBoard != nullptr && Settled(mApp->mBoard)) {
            if (mSwaps < kSwaps && DragAMove()) {
                ++mSwaps;
            } else if (mSwaps >= kSwaps && mApp->mBoard->IsBoardStill()) {
                std::printf("qv3: walk: %d moves played\n", mApp->mBoard->mMoveCounter);
                Click(mApp->mBoard->mMenuButton, "the board's menu button");
                mStage = Stage::PauseMenu;
            }
        }
        break;
    case Stage::PauseMenu:
        if (state == kPauseState) {
            auto* pause = dynamic_cast<PauseMenu*>(mApp->mInterfaceWidgets[kPauseMenuSlot]);
            if (Settled(pause)) {
                Click(pause->mMainMenuButton, "the pause menu's MAIN MENU");
                mStage = Stage::BackOnMainMenu;
            }
        }
        break;
    case Stage::BackOnMainMenu:
        if (ModeButtonsSettled()) {
            std::printf("qv3: walk: done\n");
            hostkit::app::Quit(0);
            mStage = Stage::Done;
        }
        break;
    case Stage::Done: break;
    }
    return mStage == Stage::Done;
}

void MenuWalk::Click(Widget* widget, const char* what) {
    if (widget == nullptr) return;
    std::printf("qv3: walk: click %s\n", what);
    const TPoint<int> at = widget->GetAbsPos();
    const int x = at.x + widget->mWidth / 2, y = at.y + widget->mHeight / 2;
    mPending.push_back({1, 0, x, y});
    mPending.push_back({kBetweenEvents, 2, x, y});
    mWait = kAfterAction;
}

bool MenuWalk::DragAMove() {
    Board* board = mApp->mBoard;
    if (!board->IsBoardStill() || !board->CanPlay() || !board->mSwapData.empty()) return false;
    int move[4];
    if (!board->FindMove(move, 0, true, true, false, nullptr, false)) return false;
    const int height = boardapp::ScreenHeight();
    auto pixels = [&](int units) { return units * height / 1200; };
    const int x = pixels(board->GetBoardX() + move[0] * Board::kCell + Board::kCell / 2);
    const int y = pixels(board->GetBoardY() + move[1] * Board::kCell + Board::kCell / 2);
    const int step = pixels(Board::kCell);
    const int dx = (move[2] - move[0]) * step, dy = (move[3] - move[1]) * step;
    mPending.push_back({1, 0, x, y});
    for (int i = 1; i <= 4; ++i) mPending.push_back({kBetweenEvents, 1, x + dx * i / 4, y + dy * i / 4});
    mPending.push_back({kBetweenEvents, 2, x + dx, y + dy});
    mWait = kAfterAction;
    return true;
}

void MenuWalk::Emit(const MouseEvent& event) {
    if (hostkit::host::Headless()) {
        static const char* const kPhases[] = {"began", "moved", "ended"};
        hostkit::events::Play(nlohmann::json::array(
            {{{"t", 0u}, {"touch", {{"id", 0}, {"phase", kPhases[event.phase]}, {"x", event.x}, {"y", event.y}}}}}));
        return;
    }
    // In a window the events go into SDL's queue, as the mouse's own do.
    SDL_Event e{};
    if (event.phase == 1) {
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = event.x;
        e.motion.y = event.y;
    } else {
        e.type = event.phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = event.phase == 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = event.x;
        e.button.y = event.y;
    }
    SDL_PushEvent(&e);
}

} // namespace Vilo
