#pragma once

namespace Vilo {

// The slots of the shell's interface widgets (Qv3App::mInterfaceWidgets)
// that its screens are placed in, named once for every piece that looks a
// screen up by its slot.
constexpr int kOptionsStripSlot = 5;
constexpr int kEndGameMenuSlot = 6;
constexpr int kPauseMenuSlot = 7;
constexpr int kHelpDialogSlot = 8;
constexpr int kOptionsMenuSlot = 9;
constexpr int kBadgeMenuSlot = 10;
constexpr int kProfileMenuSlot = 14;
constexpr int kEditProfileSlot = 17;
constexpr int kAboutMenuSlot = 19;
constexpr int kZenOptionsSlot = 21;
constexpr int kStoreSlot = 23;

} // namespace Vilo
