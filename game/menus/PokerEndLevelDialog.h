#pragma once

#include "game/menus/EndLevelDialog.h"

namespace Vilo {

class Graphics;
class PokerBoard;

// The end-level dialog of the Poker mode: on top of the end-level page it
// shows the best hand, the number of hands, the skulls busted and the skull
// coin flips, and a bar graph of the hands scored per hand type on a scale
// that adapts to the largest count. The figures are copied from the board
// when the dialog is made.
class PokerEndLevelDialog : public EndLevelDialog {
public:
    // The graph's scale: its step between marks and its top mark for the
    // largest count (0 without hands: the single mark 0).
    struct Scale {
        int step = 1;
        int top = 0;
    };
    static Scale GraphScale(int largestCount);
    // The x of a scale mark and the length of a bar of `count` hands, in
    // virtual units, `grown` being the count-up's progress 0..1.
    static int MarkX(const Scale& scale, int value);
    static int BarLength(const Scale& scale, int count, float grown);

    explicit PokerEndLevelDialog(PokerBoard* board);

    // The base page, then the hand graph; its bars grow with the base count-up.
    void Draw(Graphics* g) override;
    // The statistics column of the base statistics frame.
    void DrawStatsLabels(Graphics* g) override;
    void DrawStatsText(Graphics* g) override;

    int mBestHandPoints = 0;
    int mHandsPlayed = 0;
    int mSkullsBusted = 0;
    int mHandCounts[8] = {}; // [0] skull coin flips, [1..7] hands per hand value
};

} // namespace Vilo
