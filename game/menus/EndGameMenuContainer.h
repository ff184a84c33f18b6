#pragma once

#include <string>

#include "framework/foundation/CurvedVal.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Board;
class EndGameMenu;
class Label;
class RankBarWidget;

// The statistics page of the end-game menu: four labelled statistics of the
// finished game chosen by mode, an inlay of per-kind counts (special raze,
// the Diamond Mine treasure shares, or special raze and bonus time in
// Lightning) and the player's rank bar, whose rank name follows the bar
// while it counts up.
class EndGameMenuContainer : public Qv3Widget {
public:
    explicit EndGameMenuContainer(EndGameMenu* menu);
    ~EndGameMenuContainer() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics*, int) override {}
    void Show() override;
    void HideCompleted() override;
    void ButtonDepress(int) override {}

    // Row names and inlay heading of the mode; Zen and unknown modes keep the texts.
    void SetMode(int mode);
    // Row values and inlay texts of the finished game; nothing for a null board.
    void GetStatsFromBoard(Board* board);
    // Restarts the rank-name pop of a rank gained.
    void RestartRankUpCurve();

    int mMode = 0;
    Label* mStatNameLabels[4] = {};  // children
    Label* mStatValueLabels[4] = {}; // children
    Label* mInlayHeadingLabel = nullptr;       // child
    RankBarWidget* mRankBar = nullptr;         // child
    std::wstring mInlayTexts[4];
    Label* mRankLabel = nullptr;               // child
    CurvedVal mRankUpCurve;
};

// The Diamond Mine treasure shares in percent (gold, raze, treasure) of
// totals of at least 0: all 0 below one unit of every kind, else rounded with
// gold taking the remainder; each is 0 to 100, and they add up to 100.
void TreasureShares(const double totals[3], int shares[3]);

} // namespace Vilo
