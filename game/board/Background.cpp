#include "game/board/Background.h"

namespace Vilo {

Background::Background(const std::wstring& path, bool, bool) : mPath(path) {}

} // namespace Vilo
