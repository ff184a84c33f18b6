#include "game/menus/EndLevelDialog.h"

namespace Vilo {

EndLevelDialog::EndLevelDialog(Board* board)
    : Qv3Dialog(kDialogId, true, L"", L"", L"", 3, 3, 3, 19), mBoard(board) {}

void EndLevelDialog::SetQuestName(const std::wstring& name) { mQuestName = name; }

} // namespace Vilo
