// The interface states: which of the 24 interface slots each state shows, and
// the switch that shows them, hides the others and moves the focus.

#include <initializer_list>
#include <string>

#include "framework/app/WidgetManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/menus/BadgeMenu.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/UnderDialogWidget.h"

namespace Vilo {

namespace {

// Each state's name, as the console prints it, and the Menu_Types it lists,
// as the table stores them (duplicates are harmless; only membership counts).
struct StateListing {
    // InterfaceStateName puts this text in brackets after the state's number.
    const char* name;
    std::initializer_list<Menu_Type> types;
};
// The row's position is the state's number, so a row inserted in the middle renumbers the states
// after it, and the numbers compared in GoToInterfaceState must follow.
const StateListing kStateLists[Qv3App::kInterfaceStates] = {
    {"loading", {0, 2}},
    {"main menu", {0, 2, 3, 5}},
    {"options", {0, 3, 9, 5}},
    {"end of game", {0, 1, 3, 6}},
    {"badges", {0, 1, 3, 10}},
    {"profile", {0, 3, 14, 5}},
    {"statistics", {0, 3, 15}},
    {"high scores", {0, 3, 16}},
    {"edit profile", {0, 3, 17}},
    {"edit profile for a new player", {0, 3, 17}},
    {"credits", {0, 3, 18}},
    {"not entered", {11}},
    {"not entered", {12}},
    {"not entered", {}},
    {"about", {0, 3, 19, 5, 0, 3}},
    {"legal", {0, 3, 20}},
    {"pause", {1, 3, 7}},
    {"Zen options", {1, 21}},
    {"help", {0, 1, 3, 8}},
    {"store", {0, 3, 23}},
    {"more games", {0, 3, 4, 5}},
    {"in game", {1, 3}},
    {"not entered", {0, 2}},
};

bool AmongStates(InterfaceState state, std::initializer_list<InterfaceState> states) {
    for (InterfaceState s : states)
        if (s == state) return true;
    return false;
}

} // namespace

void Qv3App::SetUpInterfaceStateDefinitions() {
    // The slots start empty. GoToInterfaceState fills in the main menu, the board and the
    // under-dialog widget itself, and skips a slot that is still null.
    for (Qv3Widget*& slot : mInterfaceWidgets) slot = nullptr;
    for (int state = 0; state < kInterfaceStates; ++state) {
        mInterfaceStateTable[state].mShownSlots = 0;
        // Each type sets the bit of its own number. The main menu's {0, 2, 3, 5} gives 1 + 4 + 8 +
        // 32 = 45, and a repeated type sets the same bit again.
        for (Menu_Type type : kStateLists[state].types) mInterfaceStateTable[state].mShownSlots |= 1u << type;
    }
}

// State 1 gives "1 (main menu)"; a number outside the table gives the bare number.
std::string Qv3App::InterfaceStateName(InterfaceState state) {
    const std::string number = std::to_string(state);
    return state >= 0 && state < kInterfaceStates ? number + " (" + kStateLists[state].name + ")" : number;
}

// With reorderOnly the widgets are only restacked and told so through OrderChanged; none is shown,
// hidden or given the focus. The current and previous state are updated either way.
void Qv3App::GoToInterfaceState(InterfaceState state, bool reorderOnly) {
    mPreviousInterfaceState = mInterfaceState;
    // These three slots are refilled on each call, so a menu or board replaced since the last
    // switch is picked up here.
    mInterfaceWidgets[2] = mMainMenu;
    mInterfaceWidgets[1] = mBoard;
    mInterfaceWidgets[kUnderDialogSlot] = mUnderDialogWidget.get();
    if (mPreviousInterfaceState == 1) mGameSetUp = false;
    mInterfaceState = state;
    // A state outside the table lists nothing, so a full switch to it hides each widget and leaves
    // the final focus call out.
    const uint32_t listed =
        state >= 0 && state < kInterfaceStates ? mInterfaceStateTable[state].mShownSlots : 0u;
    // The badges of a game opened from the game's gallery (badge-menu state 0) show without the board.
    auto* badges = dynamic_cast<BadgeMenu*>(mInterfaceWidgets[kBadgeMenuSlot]);
    // dynamic_cast gives null for an empty slot, and the board then stays.
    const bool boardDropped = state == 4 && badges != nullptr && badges->GetState() == 0;

    int lastShown = -1;
    for (int slot = 0; slot < kInterfaceSlots; ++slot) {
        Qv3Widget* widget = mInterfaceWidgets[slot];
        if (widget == nullptr) continue;
        widget->mMoveUnderPending = false;
        // Slots are walked upwards, so among widgets of the same parent a higher slot ends up in
        // front of a lower one.
        if (widget->mParent != nullptr) widget->mParent->BringToFront(widget);
        if (reorderOnly) continue;
        // A slot holds the widget of its own Menu_Type.
        const bool eligible = (slot != 0 || mShowBackgroundSlot) && (slot != 1 || !boardDropped);
        // The state's bit for this slot must be set as well: 45 shows slot 3 (45 >> 3 is 5, which
        // is odd) but not slot 4.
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

    // Both flags need the old and the new state in their lists. Going from options (2) to about
    // (14) sets mLeaveFrame but not mLeaveSwipeArrow, whose list lacks 14. Entering the same state
    // again clears both.
    if (mPreviousInterfaceState == state) {
        Qv3Widget::mLeaveFrame = Qv3Widget::mLeaveSwipeArrow = false;
    } else {
        Qv3Widget::mLeaveFrame =
            AmongStates(mPreviousInterfaceState, {2, 5, 14, 20}) && AmongStates(state, {2, 5, 14, 20});
        Qv3Widget::mLeaveSwipeArrow = AmongStates(mPreviousInterfaceState, {2, 5, 20}) && AmongStates(state, {2, 5, 20});
    }
    // The focus is given once more after the loop, since widgets in higher slots may have run
    // LostFocus and Hide after the last shown one received it.
    if (!reorderOnly && lastShown >= 0) mWidgetManager->SetFocus(mInterfaceWidgets[lastShown]);
    if (reorderOnly)
        for (Qv3Widget* widget : mInterfaceWidgets)
            if (widget != nullptr) widget->OrderChanged();
    ClearUpdateBacklog(false);
}

} // namespace Vilo
