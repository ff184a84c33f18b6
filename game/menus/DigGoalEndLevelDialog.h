#pragma once

#include <string>
#include <vector>

#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Rect.h"
#include "game/menus/EndLevelDialog.h"

namespace Vilo {

class DigGoal;
class EffectsManager;
class QuestBoard;

// The end-level dialog of the Diamond Mine main mode (dialog 38): the money
// dug up, the depth, time, best move and best treasure, and three bars of
// gold, diamonds and artifacts with their amounts and shares, the artifacts
// found as icons along the third bar, tooltips over bars and icons and
// sparkles over the diamond bar. Positions are virtual units (1200 to the
// screen height) unless said otherwise.
class DigGoalEndLevelDialog : public EndLevelDialog {
public:
    explicit DigGoalEndLevelDialog(QuestBoard* board);
    ~DigGoalEndLevelDialog() override;

    void Update() override;
    // Replaces the base drawing: the wider panel, the money counting up, the
    // frames, then the treasure bars.
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t) override {}
    // The labelled statistics and high-score frames and the treasure box.
    void DrawFrames(Graphics* g) override;
    void DrawStatsLabels(Graphics* g) override;
    void DrawStatsText(Graphics* g) override;

    // The per-bar animation: shares of the budget and their curves.
    void DoTreasureAnim();
    // The values of the statistics box: depth, time, best move, best treasure and its name.
    std::vector<std::wstring> GetStatsTexts();
    // The best artifact found (the later of equal values) and its value; text 211 and 0 without one.
    std::pair<std::wstring, int> GetBestTreasure();
    // The icon scale of n artifacts along a bar full pixels long.
    static float ArtifactIconScale(int count, int full, int screenHeight);
    // The dig goal of the board, or null.
    DigGoal* GetGoal() const;

    QuestBoard* mQuestBoard; // not owned
    CurvedVal mTreasureCurves[3];
    double mTreasureShares[3] = {};
    int mTreasureDelays[3] = {};
    std::vector<TRect<int>> mArtifactRects; // pixels, from the last draw
    std::vector<TRect<int>> mBarRects;      // pixels, from the last draw
    TRect<int> mSparkleRect;                // virtual units
    EffectsManager* mEffects = nullptr;     // child widget

private:
    // The treasure bars with their amounts and shares, and the artifact icons.
    void DrawTreasureBars(Graphics* g);
};

} // namespace Vilo
