#pragma once

#include <string>

#include "framework/app/Widget.h"

namespace Vilo {

// The animated scene behind the board, made by path. This holds what the board
// sets and reads; loading and playing the scene's animation belong to the
// presentation layer.
class Background : public Widget {
public:
    // The second flag is not used.
    Background(const std::wstring& path, bool loadNow, bool);

    std::wstring mPath;
    bool mAnimate = false;          // set by the board while play runs
    bool mIsBoardBackground = false; // set by the board for its own scene
};

} // namespace Vilo
