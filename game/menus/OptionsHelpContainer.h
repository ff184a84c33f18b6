#pragma once

#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class HelpDialogContainer;
class HelpWindow;
class Label;

// A swipeable strip of how-to-play pages, shared by the help panel, the
// options menu and the pause menu. On showing it loads the content group of
// the recorded help mode and builds its pages; it plays the selected page,
// moves on by itself shortly before the animation ends, snaps to the nearest
// page after a swipe and selects a tapped page. After hiding it deletes the
// pages and unloads the group.
class OptionsHelpContainer : public Qv3Widget,
                             public Qv3ScrollWidgetListener,
                             public KelAnimListener,
                             public Qv3ScrollWidgetClickListener {
public:
    OptionsHelpContainer(int x, int y, int width);
    ~OptionsHelpContainer() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void TouchBegan(Touch* touch) override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void SetVisible(bool visible) override;
    void PlayMenuMusic() override {}
    void PageChanged(Qv3ScrollWidget*, int, int) override {}
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}
    void KelAnimDidLoop(int, const std::string&) override {}
    void ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) override;

    // Records the help mode, unless pages are showing.
    void SetMode(int helpId);
    // Builds the pages of the recorded help mode.
    void SetupHelp();
    // Makes the page the selected one: the old one rewinds (reset) or plays
    // on for a while, the new one restarts and the strip scrolls to it.
    void SelectHelpItem(int index, bool reset, bool instant);
    // Updates left of the page's animation (its frames left at its own frame
    // rate, in the application's update frames); a large number when it has
    // none to measure.
    int TimeLeft(int page);
    // Update frames before the end at which a page hands over (and the linger
    // time of the page it leaves, which so plays to its end).
    int AdvanceThreshold() const;
    // How far the pages stand right of their places in the page row
    // (negative: left), so that the row keeps its place about the strip's middle.
    int PageRowShift() const;

    // Where the panel draws the strip behind the pages: that far in from the
    // container's sides (0 when the strip spans it). The heading and the
    // captions keep inside the strip.
    void SetStripInset(int inset);

    // The help mode whose pages are shown; 21 (Classic) at first.
    static int mTutorialFlag;
    bool mWideTabs = true;
    std::vector<HelpWindow*> mWindows; // children of the page container while loaded
    Qv3ScrollWidget* mScroller = nullptr;          // child
    HelpDialogContainer* mPageContainer = nullptr; // the scroller's content
    bool mLoaded = false;
    std::string mLoadedGroup; // the resource group the pages were built from, while loaded
    int mPageCount = 0;
    int mSelected = -1;
    Label* mCaptions[4] = {}; // children
    Label* mHeading = nullptr;          // child

private:
    void Snap();
    Color mOverlayColor = Color::White;
    bool mWasScrolling = false;
};

} // namespace Vilo
