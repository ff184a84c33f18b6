#pragma once

#include <string>

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

class Board;
class Font;
class Graphics;

// The big text a board shows over its gems: centred lines in the huge font,
// faded and scaled by two curves. It queues itself on its board, which
// updates the first of its queue and draws them all; it deletes itself
// once both curves have run.
class Announcement {
public:
    Announcement(Board* board, const std::wstring& text);
    virtual ~Announcement() = default;
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

    // May delete this announcement: the caller does not touch it afterwards.
    virtual void Update();
    virtual void Draw(Graphics* g);
    // Whether the alpha or the scale curve still runs.
    bool IsRunning() const;

    int mX = 0, mY = 0; // board units
    std::wstring mText;
    CurvedVal mAlpha;   // curve table entry 0
    CurvedVal mScale;   // entry 1
    CurvedVal mStretch; // horizontal stretch, constant 1
    bool mUseBoardAlpha = true;
    bool mDoneFlag1 = false;
    bool mDoneFlag2 = false;
    bool mBlocking = false; // while queued, the player cannot act (Board::CanPlay)
    Board* mBoard; // may be null
    Font* mFont;
};

} // namespace Vilo
