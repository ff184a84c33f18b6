#pragma once

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class HighScoresWidget;
class Qv3Button;

// The six top-score columns side by side: Classic, Diamond Mine,
// Butterflies, Lightning, Poker and Ice Storm.
class HighScoresMenuContainer : public Qv3Widget {
public:
    static constexpr int kColumns = 6;

    HighScoresMenuContainer();

    void Update() override;
    void Draw(Graphics*) override {}
    void LinkUpAssets() override;
    void Show() override;

    // The game mode of column k (0-5).
    static int ColumnMode(int column);

    HighScoresWidget* mColumns[kColumns] = {};
};

// The high-score screen (interface slot 16, state 7): the columns in a strip
// of two pages, with back and page buttons.
class HighScoresMenu : public Qv3Widget, public Qv3ScrollWidgetListener {
public:
    HighScoresMenu();

    void Update() override;
    // The pages of the strip: its width in views.
    int PageCount() const;
    void Draw(Graphics*) override {}
    void DrawOverlay(Graphics* g, int priority) override;
    void LinkUpAssets() override;
    void Show() override;
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void PageChanged(Qv3ScrollWidget*, int page, int) override { mCurrentPage = page; }
    void ScrollTargetReached(ScrollWidget* scroll) override;
    void ScrollTargetInterrupted(ScrollWidget*) override {}

    Qv3ScrollWidget* mScrollWidget = nullptr;
    HighScoresMenuContainer* mContainer = nullptr; // child of the scroll view
    int mCurrentPage = 0;
    int mRequestedPage = 0;
    Qv3Button* mBackButton = nullptr;
    Qv3Button* mPageButtons[2] = {};
};

} // namespace Vilo
