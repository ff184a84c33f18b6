#pragma once

// What the windowed tests of the platform's screens share: the game in a
// real window (WindowedGameKit.h) with the App Store simulator selling the
// product table to a player who answers its purchase sheet, a first start's
// new player named through the window, the game's dialogs answered, a move
// played on the board, clicks on the platform's views where they are drawn,
// and what the game beneath heard of the player's keys and clicks.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Point.h"
#include "framework/foundation/Rect.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/tests/WindowedGameKit.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/PauseMenu.h"
#include "game/services/StoreMenu.h"
#include "game/services/tests/StoreCatalogue.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3EditWidget.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/xtest/XPlayer.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/SystemPanel.h"

namespace windowedgame {

// Texts and rectangles in a test's messages, a widget's rectangle on the
// screen, and whether one rectangle lies inside another.
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

inline std::string Describe(const Vilo::TRect<int>& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

inline Vilo::TRect<int> ScreenRect(Vilo::Widget* widget) {
    const Vilo::TPoint<int> at = widget->GetAbsPos();
    return Vilo::TRect<int>(at.x, at.y, widget->mWidth, widget->mHeight);
}

inline bool Inside(const Vilo::TRect<int>& inner, const Vilo::TRect<int>& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class PlatformScreensWindowTest : public GameInWindowTest {
protected:
    static constexpr int kMainMenu = 1, kNewPlayer = 9, kPause = 16, kModeIntro = 18, kStore = 19, kInGame = 21;

    PlatformScreensWindowTest() {
        // No Game Center here: its sign-in would come over the main menu.
        hostkit::settings::Override("sim.gamecenter.available", false);
        hostkit::settings::Override("sim.store.answer", "player");
        gametest::SellOnUsStorefront();
    }

    Vilo::MainMenu* Menu() { return OnMain([&] { return static_cast<Vilo::MainMenu*>(app->mMainMenu); }); }
    int State() { return OnMain([&] { return app->mInterfaceState; }); }

    // On the new player's screen once it has come in: a name typed in its
    // field and saved by its button; the main menu follows and takes touches.
    void NameNewPlayer() {
        ASSERT_TRUE(WaitUntil([&] {
            return app->mInterfaceState == kNewPlayer && app->mEditProfileDialog != nullptr &&
                   Settled(app->mEditProfileDialog);
        }));
        Vilo::EditProfileDialog* edit = OnMain([&] { return app->mEditProfileDialog; });
        Tap(edit->mNameEdit);
        const size_t length = OnMain([&] { return edit->mNameEdit->mText.size(); });
        for (size_t i = 0; i < length; ++i) Key("BackSpace");
        Type("Zed");
        Tap(edit->mSaveButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    }
    // The main menu's mode buttons come in and settled, with the options
    // strip beside them and the menu itself taking touches. A saved player's
    // start comes here straight from the loading screen, before the menus
    // are built: they are looked up as they come.
    void AwaitModeButtons() {
        ASSERT_TRUE(WaitUntil([&] {
            auto* menu = static_cast<Vilo::MainMenu*>(app->mMainMenu);
            auto* strip = static_cast<Vilo::Qv3Widget*>(app->mInterfaceWidgets[Vilo::kOptionsStripSlot]);
            return app->mInterfaceState == kMainMenu && menu != nullptr && strip != nullptr &&
                   menu->mScrollContainer != nullptr && menu->mScrollContainer->mEntranceDelay < 0 && Settled(menu) &&
                   Settled(menu->mScrollContainer) && Settled(strip) && menu->TakesTouches();
        })) << "state " << State();
        EXPECT_TRUE(WaitSteps(20));
    }

    // The store opened by its button on the main menu's options strip, come
    // in and priced.
    Vilo::StoreMenu* OpenStore() {
        auto* strip = OnMain([&] { return static_cast<Vilo::MainMenuOptions*>(app->mInterfaceWidgets[Vilo::kOptionsStripSlot]); });
        EXPECT_TRUE(WaitUntil([&] { return Settled(strip); }));
        Tap(strip->mStoreButton);
        auto* store = OnMain([&] { return static_cast<Vilo::StoreMenu*>(app->mInterfaceWidgets[Vilo::kStoreSlot]); });
        EXPECT_TRUE(WaitUntil([&] {
            return app->mInterfaceState == kStore && Settled(store) &&
                   store->mRemoveAds.button->mLabel == L"REMOVE ADS - $2.99";
        })) << "state " << State();
        return store;
    }
    // The store at rest and on show, nothing of the platform's over it.
    bool StoreAlone(Vilo::StoreMenu* store) {
        return app->mInterfaceState == kStore && Settled(store) && hostkit::ui::ActionSheets().empty() &&
               hostkit::ui::AlertView::Showing().empty();
    }
    // The purchase sheet of the store's button, slid in.
    hostkit::ui::SystemPanel* OpenSheet(Vilo::Qv3Button* buy) {
        Tap(buy);
        hostkit::ui::SystemPanel* sheet = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<hostkit::ui::SystemPanel*> sheets = hostkit::ui::ActionSheets();
            sheet = sheets.empty() ? nullptr : sheets.front();
            return sheet != nullptr;
        }));
        EXPECT_TRUE(WaitSteps(40)); // slid in
        return sheet;
    }
    // The alert shown after a purchase, come in.
    hostkit::ui::SystemPanel* AwaitAlert(const std::string& title) {
        hostkit::ui::SystemPanel* alert = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<hostkit::ui::AlertView*> shown = hostkit::ui::AlertView::Showing();
            alert = shown.empty() || shown.front()->title != title ? nullptr : shown.front()->Panel();
            return alert != nullptr;
        })) << title;
        EXPECT_TRUE(WaitSteps(20));
        return alert;
    }

    // The board in play (read on the main thread): shown, at rest with a
    // move to play and no dialog over it.
    bool BoardPlayable() {
        Vilo::Board* board = app->mBoard;
        return app->mInterfaceState == kInGame && board != nullptr && board->IsBoardStill() && board->CanPlay() &&
               board->mSwapData.empty() && app->GetDialogCount() == 0;
    }
    // The game's dialog on top, once slid in, answered by its first button or
    // else its close button, or by its second button where its id is among
    // the declined (an offer to play on that the player turns down): whether
    // it has gone.
    bool AnswerTopDialog(std::initializer_list<int> declined = {}) {
        auto* dialog = OnMain([&] { return dynamic_cast<Vilo::Qv3Dialog*>(app->mDialogList.back()); });
        if (dialog == nullptr || !WaitUntil([&] { return dialog->mSlideInDone; })) return false;
        const int id = OnMain([&] { return dialog->mId; });
        const bool decline = std::find(declined.begin(), declined.end(), id) != declined.end();
        Vilo::Widget* answer = decline ? static_cast<Vilo::Widget*>(dialog->mSecondButton)
                               : dialog->mFirstButton != nullptr ? static_cast<Vilo::Widget*>(dialog->mFirstButton)
                                                                 : dialog->mCloseButton;
        Tap(answer);
        return WaitUntil([&] { return app->GetDialog(id) == nullptr; });
    }
    // The board in play: at rest with a move to play and no dialog over it.
    // The mode's intro and the dialogs met on the way (the first game's help,
    // the tutorials) are answered by their buttons.
    bool AwaitPlayableBoard() {
        auto* intro = OnMain([&] { return static_cast<Vilo::HelpDialog*>(app->mInterfaceWidgets[Vilo::kHelpDialogSlot]); });
        const auto introUp = [&] { return app->mInterfaceState == kModeIntro && Settled(intro); };
        for (int round = 0; round < 8; ++round) {
            if (!WaitUntil([&] { return BoardPlayable() || introUp() || app->GetDialogCount() != 0; })) return false;
            if (OnMain([&] { return BoardPlayable(); })) return true;
            if (OnMain(introUp)) {
                Tap(intro->mCloseButton);
                if (!WaitUntil([&] { return app->mInterfaceState != kModeIntro; })) return false;
                continue;
            }
            if (!AnswerTopDialog()) return false;
        }
        return false;
    }
    // The pause menu opened by the board's menu button once the board is in
    // play, come in; a dialog the board opens meanwhile (a first game's tips)
    // answered first.
    Vilo::PauseMenu* OpenPauseMenu() {
        auto* pause = OnMain([&] { return static_cast<Vilo::PauseMenu*>(app->mInterfaceWidgets[Vilo::kPauseMenuSlot]); });
        for (int round = 0; round < 4; ++round) {
            if (!AwaitPlayableBoard() || !WaitUntil([&] { return Settled(app->mBoard); })) break;
            Tap(OnMain([&] { return app->mBoard->mMenuButton; }));
            if (!WaitUntil([&] { return (app->mInterfaceState == kPause && Settled(pause)) || app->GetDialogCount() != 0; }))
                break;
            if (OnMain([&] { return app->mInterfaceState == kPause; })) return pause;
        }
        ADD_FAILURE() << "no pause menu, state " << State();
        return nullptr;
    }
    // The middles of two gems of a move the board offers, in window pixels.
    std::pair<Vilo::TPoint<int>, Vilo::TPoint<int>> MoveOnBoard() {
        return OnMain([&] {
            Vilo::Board& board = *app->mBoard;
            int move[4] = {};
            EXPECT_TRUE(board.FindMove(move, 0, true, true, false, nullptr, false));
            const auto middle = [&](int col, int row) {
                return Vilo::TPoint<int>(
                    Vilo::boardapp::ToPixels(board.GetBoardX() + col * Vilo::Board::kCell + Vilo::Board::kCell / 2),
                    Vilo::boardapp::ToPixels(board.GetBoardY() + row * Vilo::Board::kCell + Vilo::Board::kCell / 2));
            };
            return std::make_pair(middle(move[0], move[1]), middle(move[2], move[3]));
        });
    }
    // A click on the middle of a platform view, where it is drawn.
    void Click(const hostkit::ui::View* view) {
        ASSERT_NE(view, nullptr);
        const hostkit::ui::Rect r = OnMain([&] { return hostkit::ui::FrameOnScreen(*view); });
        TapAt(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
    }

    // While the key is held: waits until the keyboard has repeated it to the
    // window, as a key held down a while repeats, and the game has taken
    // the repeat.
    bool AwaitKeyRepeat(const std::string& keysym) {
        const std::pair<int, int> size = OnMain([&] { return std::make_pair(app->mWidth, app->mHeight); });
        hostkit::testing::XPlayer keyboard(std::getenv("DISPLAY"));
        return keyboard.FindWindow(size.first, size.second) &&
               keyboard.AwaitRepeat(keysym, static_cast<int>(std::chrono::seconds(kPatience).count())) && WaitSteps(3);
    }
    // Whether the game's widget manager holds the key down: it heard the press.
    bool GameHoldsKey(int code) {
        return OnMain([&] { return app->mWidgetManager->mKeyDown[static_cast<size_t>(code)]; });
    }
    // How many touches the game has heard (a click it takes is one).
    int TouchesHeard() {
        return OnMain([&] { return app->mWidgetManager->mTouchesBegun; });
    }
};

} // namespace windowedgame
