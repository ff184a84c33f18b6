#pragma once

#include "framework/app/Widget.h"
#include "framework/graphics/SharedImage.h"

namespace Vilo {

class Board;
class Graphics;

// A level transition: the widget the board shows while it moves from one
// level to the next. It drives the board through the change with the
// board's HyperspaceEvent numbers.
class Hyperspace : public Widget {
public:
    explicit Hyperspace(Board* board) : mBoard(board) {}

    // Draws behind the board.
    virtual void DrawBackground(Graphics*) {}
    // The opacity of the board's gems while the transition runs.
    virtual float GetPieceAlpha() = 0;
    virtual bool IsUsing3DTransition() = 0;
    // The backdrop image of the level being left.
    virtual void SetBGImage(SharedImageRef image) = 0;

    Board* mBoard; // not owned
};

} // namespace Vilo
