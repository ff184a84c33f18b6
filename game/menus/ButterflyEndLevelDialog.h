#pragma once

#include "game/menus/EndLevelDialog.h"

namespace Vilo {

class ButterflyBoard;

// The end-level dialog of the Butterflies mode: butterflies freed, best
// move, best butterfly combo and total time in labelled frames, with the
// special-gem display below them.
class ButterflyEndLevelDialog : public EndLevelDialog {
public:
    explicit ButterflyEndLevelDialog(ButterflyBoard* board);

    void DrawStatsLabels(Graphics* g) override;
    void DrawStatsText(Graphics* g) override;
    void DrawFrames(Graphics* g) override;

    // The "m:ss" text of a time in seconds (minutes not wrapped at an hour).
    static std::wstring TimeText(int seconds);
};

} // namespace Vilo
