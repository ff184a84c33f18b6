#pragma once

namespace Vilo {

// A platform screen that opens over a board in play (a banner's landing
// page, a web card, Game Center's screens, the photo picker, an ad's own
// screens) holds the game as a full-screen ad does: no update steps, so
// clocks, cascades and moves stand, and no music. When the last screen over
// the game has closed, wherever the game has gone meanwhile, the game goes on
// where it stood and its music with it, unless a full-screen ad still pauses
// it. The game's own dialogs are no platform screens. One at a time, made
// with the application's services.
class PlatformScreenHold {
public:
    PlatformScreenHold();
    ~PlatformScreenHold();
    PlatformScreenHold(const PlatformScreenHold&) = delete;
    PlatformScreenHold& operator=(const PlatformScreenHold&) = delete;

    bool Holding() const { return mHolding; }

private:
    void Covered(bool covered);
    void Release();

    bool mHolding = false;
};

} // namespace Vilo
