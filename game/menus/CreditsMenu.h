#pragma once

#include <string>
#include <vector>

#include "framework/app/ScrollWidget.h"
#include "framework/foundation/Point.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class Qv3Button;

// The credits: the logo, the legal notice, three team blocks of role
// headings with their names, and a closing line, laid out once on the first
// Show. After each Show the roll stands still for 200 updates, and whenever
// a dialog is open.
class CreditsMenuContainer : public Qv3Widget, public ScrollWidgetListener {
public:
    static constexpr int kStartDelay = 200;

    CreditsMenuContainer();

    void Update() override;
    // The titles, names and footers at their places in the roll.
    void Draw(Graphics* g) override;
    void Show() override;
    void PlayMenuMusic() override {}
    void ButtonDepress(int id) override;
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}

    // Cuts the text at every comma; every piece (untrimmed) is a line, and
    // the count of pieces is appended to counts.
    static void SplitUpString(const std::wstring& text, std::vector<std::wstring>& lines, std::vector<int>& counts);
    void Layout();
    // The roll's first and last drawn pieces: the bottom of the logo as
    // drawn, and the bottom of the closing line's letters.
    int LogoBottom() const;
    int ClosingLineBottom() const;

    std::vector<std::wstring> mHeadings;
    std::vector<std::wstring> mLines;
    std::vector<std::wstring> mTeamTitles;
    std::vector<std::wstring> mFooters; // [0] the legal notice, [1] the closing line
    std::vector<TPoint<int>> mHeadingPositions;
    std::vector<TPoint<int>> mLinePositions;
    std::vector<TPoint<int>> mTeamTitlePositions;
    std::vector<int> mLineCounts;
    std::vector<TPoint<int>> mFooterPositions;
    int mUpdateCount = 0;
    bool mLaidOut = false;
};

// The roll's scroll view: it moves upwards by itself, starts again with the
// logo coming up once the closing line has gone (or the end has passed), and
// follows one finger.
class CreditsMenuScrollWidget : public ScrollWidget {
public:
    explicit CreditsMenuScrollWidget(CreditsMenuContainer* roll) : ScrollWidget(roll), mRoll(roll) {}

    void Update() override;
    void TouchBegan(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    void TouchesCanceled() override;
    // To the top of the content (true) or to the roll's start point.
    void Restart(bool toStart);
    // Stands the view on the swipe inlay drawn for an area of its panel (the
    // inlay lies inside the area's top and bottom margins): the roll, clipped
    // by the view, shows over the whole inlay and only there.
    void PlaceInInlay(int x, int y, int width, int height);
    // The swipe inlay round the view, across the panel's width.
    void DrawInlay(Graphics* g, int panelWidth) const;

    bool mTouchHeld = false;
    CreditsMenuContainer* mRoll; // the content and listener, a child
    // Lets the automatic motion and the view's own update run; one flag for every roll.
    static bool mAnimate;
};

// The credits screen (interface slot 18, state 10).
class CreditsMenu : public Qv3Widget {
public:
    CreditsMenu();

    void Draw(Graphics* g) override;
    void SetVisible(bool visible) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void ButtonDepress(int id) override;

    Label* mHeadingLabel = nullptr;
    CreditsMenuScrollWidget* mScrollWidget = nullptr;
    CreditsMenuContainer* mContainer = nullptr; // child of the scroll view
    Qv3Button* mBackButton = nullptr;
};

} // namespace Vilo
