#include "game/menus/RankUpDialog.h"

namespace Vilo {

RankUpDialog::RankUpDialog(Board* board) : Qv3Dialog(23, true, L"", L"", L"", 3, 3, 3, 19), mBoard(board) {}

} // namespace Vilo
