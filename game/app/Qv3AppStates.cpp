// The interface states: which of the 24 interface slots each state shows, and
// the switch that shows them, hides the others and moves the focus.

#include <initializer_list>

#include "framework/app/WidgetManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/menus/BadgeMenu.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/UnderDialogWidget.h"

namespace Vilo {

namespace {

// The Menu_Types each state lists, state 0 to 22, as the table stores them
// (duplicates are harmless; only membership counts).
const std::initializer_list<Menu_Type> kStateLists[Qv3App::kInterfaceStates] = {
    {0, 2},             // 0 loading
    {0, 2, 3, 5},       // 1 main menu
    {0, 3, 9, 5},       // 2 options
    {0, 1, 3, 6},       // 3 end of game
    {0, 1, 3, 10},      // 4 badges
    {0, 3, 14, 5},      // 5 profile
    {0, 3, 15},         // 6 statistics
    {0, 3, 16},         // 7 high scores
    {0, 3, 17},         // 8 edit profile
    {0, 3, 17},         // 9 edit profile for a new player
    {0, 3, 18},         // 10 credits
    {11},               // 11 (not entered)
    {12},               // 12 (not entered)
    {},                 // 13 (not entered)
    {0, 3, 19, 5, 0, 3}, // 14 about
    {0, 3, 20},         // 15 legal
    {1, 3, 7},          // 16 pause
    {1, 21},            // 17 Zen options
    {0, 1, 3, 8},       // 18 help
    {0, 3, 23},         // 19 store
    {0, 3, 4, 5},       // 20 more games
    {1, 3},             // 21 in game
    {0, 2},             // 22 (not entered)
};

bool AmongStates(InterfaceState state, std::initializer_list<InterfaceState> states) {
    for (InterfaceState s : states)
        if (s == state) return true;
    return false;
}

} // namespace

void Qv3App::SetUpInterfaceStateDefinitions() {
    for (Qv3Widget*& slot : mInterfaceWidgets) slot = nullptr;
    for (int state = 0; state < kInterfaceStates; ++state) {
        mInterfaceStateTable[state].mShownSlots = 0;
        for (Menu_Type type : kStateLists[state]) mInterfaceStateTable[state].mShownSlots |= 1u << type;
    }
}

void Qv3App::GoToInterfaceState(InterfaceState state, bool reorderOnly) {
    mPreviousInterfaceState = mInterfaceState;
    mInterfaceWidgets[2] = mMainMenu;
    mInterfaceWidgets[1] = mBoard;
    mInterfaceWidgets[kUnderDialogSlot] = mUnderDialogWidget.get();
    if (mPreviousInterfaceState == 1) mGameSetUp = false;
    mInterfaceState = state;
    const uint32_t listed =
        state >= 0 && state < kInterfaceStates ? mInterfaceStateTable[state].mShownSlots : 0u;
    // The badges of a game opened from the game's gallery (badge-menu state 0) show without the board.
    auto* badges = dynamic_cast<BadgeMenu*>(mInterfaceWidgets[kBadgeMenuSlot]);
    const bool boardDropped = state == 4 && badges != nullptr && badges->GetState() == 0;

    int lastShown = -1;
    for (int slot = 0; slot < kInterfaceSlots; ++slot) {
        Qv3Widget* widget = mInterfaceWidgets[slot];
        if (widget == nullptr) continue;
        widget->mMoveUnderPending = false;
        if (widget->mParent != nullptr) widget->mParent->BringToFront(widget);
        if (reorderOnly) continue;
        // A slot holds the widget of its own Menu_Type.
        const bool eligible = (slot != 0 || mShowBackgroundSlot) && (slot != 1 || !boardDropped);
        const bool shown = eligible && (listed >> slot & 1u) != 0;
        widget->InterfaceStateChanged(state);
        if (shown) {
            lastShown = slot;
            mWidgetManager->SetFocus(widget);
            widget->Show();
        } else {
            widget->AllowSlideIn(false, nullptr);
            widget->LostFocus();
            widget->Hide();
        }
    }

    if (mPreviousInterfaceState == state) {
        Qv3Widget::mLeaveFrame = Qv3Widget::mLeaveSwipeArrow = false;
    } else {
        Qv3Widget::mLeaveFrame =
            AmongStates(mPreviousInterfaceState, {2, 5, 14, 20}) && AmongStates(state, {2, 5, 14, 20});
        Qv3Widget::mLeaveSwipeArrow = AmongStates(mPreviousInterfaceState, {2, 5, 20}) && AmongStates(state, {2, 5, 20});
    }
    if (!reorderOnly && lastShown >= 0) mWidgetManager->SetFocus(mInterfaceWidgets[lastShown]);
    if (reorderOnly)
        for (Qv3Widget* widget : mInterfaceWidgets)
            if (widget != nullptr) widget->OrderChanged();
    ClearUpdateBacklog(false);
}

} // namespace Vilo
