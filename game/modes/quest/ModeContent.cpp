#include "game/modes/quest/ModeContent.h"

#include "game/app/Qv3App.h"
#include "game/board/Board.h"

namespace Vilo {

void LoadGamePlayUI() {
    if (gApp == nullptr) return;
    // Loaded on this thread either way: the application loads a group once,
    // and the board needs its images before it draws.
    gApp->LoadContent("GamePlay_UI_Normal", false);
    if (Board::IsTallScreen()) gApp->LoadContent("IP5_INGAME_UI", false);
}

void UnloadGamePlayUI() {
    if (gApp == nullptr) return;
    gApp->UnloadContent("GamePlay_UI_Normal", false);
    if (Board::IsTallScreen()) gApp->UnloadContent("IP5_INGAME_UI", false);
}

} // namespace Vilo
