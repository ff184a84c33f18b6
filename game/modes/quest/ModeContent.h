#pragma once

namespace Vilo {

// The resource groups of the standard in-game interface ("GamePlay_UI_Normal",
// and "IP5_INGAME_UI" on a tall screen), loaded at once or unloaded.
void LoadGamePlayUI();
void UnloadGamePlayUI();

} // namespace Vilo
