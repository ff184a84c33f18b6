#pragma once

#include <string>
#include <vector>

#include "game/menus/EndLevelDialog.h"

namespace Vilo {

class InfernoBoard;

// The end-level dialog of the Ice Storm mode (dialog 38): beside the end-level
// dialog's own page it shows the mode's statistics (highest multiplier,
// columns crushed, best column combo, total time) and a graph of the points
// of each level as stacked bars of base, column-clear and column-combo points.
class InfernoEndLevelDialog : public EndLevelDialog {
public:
    // Points of one bar of the graph: base (categories 0 and 1), then with
    // the column clears (3), then with the column combos (4).
    struct Bar {
        int base = 0;
        int clear = 0;
        int combo = 0;
    };

    explicit InfernoEndLevelDialog(InfernoBoard* board);

    // The statistics column of the base statistics frame: labels from x 230,
    // values ending at x 760.
    void DrawStatsLabels(Graphics* g) override;
    void DrawStatsText(Graphics* g) override;
    // The base page, then the legend and the graph; the bars grow with the
    // base count-up.
    void Draw(Graphics* g) override;
    // The graph's frame and lines, and the legend of special gems and bar
    // colours with their labels.
    void DrawLegend(Graphics* g);

    // The four statistic values as shown, top to bottom.
    std::vector<std::wstring> StatsValues() const;
    // One bar per section of the board's point breakdown.
    std::vector<Bar> Bars() const;
    // The step of the graph's scale for its tallest bar; its top is five steps.
    static int ScaleStep(int sections, int tallest);
    // The height of a bar segment of p points in layout units, at the
    // count-up fraction shown.
    static int SegmentHeight(int points, int step, float shown);

    // The board's longest run of consecutive column clears.
    int mBestColumnCombo = 0;
};

} // namespace Vilo
