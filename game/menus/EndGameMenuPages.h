#pragma once

#include <vector>

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Board;
class Label;

// The Poker page of the end-game menu: a bar chart of how often each of the
// seven poker hands was made in the game, with a grid scaled to the largest
// count.
class EndGameMenuPokerStatsContainer : public Qv3Widget {
public:
    EndGameMenuPokerStatsContainer();
    ~EndGameMenuPokerStatsContainer() override;

    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics*, int) override {}
    void LinkUpAssets() override;
    void Show() override;

    // Takes the hand counts of the finished Poker game; all 0 for a null board.
    void GetStatsFromBoard(Board* board);

    int mMode = 6;
    Label* mHeadingLabel = nullptr;       // child
    Label* mHandLabels[7] = {}; // children
    int mChartCounts[7] = {};
    int mMaxCount = 0;
    int mScaleStep = 1;
};

// The list of the Lightning breakdown: one row per breakdown section of the
// game with its stacked bar of match, special and speed points and its total.
class EndGameMenuLightningContainer : public Widget, public Qv3ScrollWidgetListener {
public:
    EndGameMenuLightningContainer() = default;
    ~EndGameMenuLightningContainer() override;

    void Draw(Graphics* g) override;
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}
    void PageChanged(Qv3ScrollWidget*, int, int) override {}

    // Rebuilds the rows from the board's breakdown sections; empty for a null board.
    void GetStatsFromBoard(Board* board);

    std::vector<int> mRoundTotals;
    std::vector<int> mMatchPoints;
    std::vector<int> mSpecialPoints;
    std::vector<int> mSpeedPoints;
    std::vector<Label*> mRoundLabels; // children
    std::vector<Label*> mTotalLabels; // children
    int mMaxTotal = 0;
    int mRoundCount = 0;

private:
    void ClearRows();
};

// The Lightning page of the end-game menu: the "POINTS BREAKDOWN" heading,
// a colour legend and the scrolling list of sections.
class EndGameMenuLightningStatsWidget : public Qv3Widget {
public:
    EndGameMenuLightningStatsWidget();
    ~EndGameMenuLightningStatsWidget() override;

    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics*, int) override {}
    void TouchEnded(Touch* touch) override;
    void Show() override;

    Label* mHeadingLabel = nullptr;                              // child
    Label* mLegendLabels[3] = {};                      // children
    EndGameMenuLightningContainer* mBreakdownContainer = nullptr; // child of the scroll view
    Qv3ScrollWidget* mBreakdownScroll = nullptr;                 // child
};

// The Poker chart's scale: the step between grid lines for a largest count
// (1 when nothing was counted).
int PokerChartScaleStep(int maxCount);

} // namespace Vilo
