#pragma once

#include <vector>

#include "game/ui/Qv3Widget.h"

namespace Vilo {

class HelpDialogContainer;
class HelpWindow;

// The help pages shared by the help panel and the options menu: for the
// recorded help id it loads the content group, builds the pages with their
// animations and captions, and frees them when it has hidden.
class OptionsHelpContainer : public Qv3Widget {
public:
    OptionsHelpContainer(int x, int y, int width);
    ~OptionsHelpContainer() override;

    void Update() override;
    void Show() override;
    void HideCompleted() override;
    void SetVisible(bool visible) override;
    void LinkUpAssets() override;

    // Records the help id, unless pages are showing.
    void SetMode(int helpId);
    // Makes the page the selected one, rewinding the others.
    void SelectPage(int index);

    // The help id whose pages are shown; 21 (Classic) at first.
    static int mTutorialFlag;
    bool mWideTabs = true;
    HelpDialogContainer* mPageHolder = nullptr; // child while pages exist
    std::vector<HelpWindow*> mWindows;        // children of the page holder

private:
    void BuildPages();
    void FreePages();
};

} // namespace Vilo
