#pragma once

#include "framework/foundation/CurvedVal.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Announcement;
class PlayMenu;
class Qv3Button;

// The screen a finished quest returns to; created on demand and kept outside
// the interface slots. It holds what the quest boards read: the current
// quest set and quest, their completion, the portal announcement, and the
// quest-menu art groups loaded while it is visible. Its content panel offers
// the way back to the main menu (button 0) and nothing more.
class QuestMenu : public Qv3Widget {
public:
    static constexpr int kSets = 5;
    static constexpr int kQuestsPerSet = 8;
    static constexpr int kBackButton = 0;

    explicit QuestMenu(PlayMenu* playMenu);
    ~QuestMenu() override;

    using Qv3Widget::Resize;
    void Update() override {}
    void Draw(Graphics*) override {}
    void DrawOverlay(Graphics*, int) override {}
    void KeyChar(wchar_t) override {}
    void MouseDown(int, int, int, int) override {}
    void SetVisible(bool visible) override;
    void Resize(int x, int y, int width, int height) override;
    void ButtonPress(int) override {}
    void ButtonDepress(int id) override;
    void ButtonMouseEnter(int) override {}
    bool ButtonsEnabled() override { return mVisible; }

    // The profile's completion byte of the current set and quest; a set,
    // quest or table outside the profile's reads as not completed.
    bool IsLastQuestCompleted();
    // Keeps the announcement (deleting the previous one); an unfinished
    // quest shown with show holds input back for 280 updates.
    void SetPortalAnnouncement(Announcement* announcement, bool show);

    Qv3Widget* mContent = nullptr; // child: the back button's panel
    PlayMenu* mPlayMenu = nullptr;
    int mCurrentSet = 0;
    int mCurrentQuest = 0;
    Announcement* mPortalAnnouncement = nullptr; // owned
    CurvedVal mAnnouncementCurve;
    int mInputHold = 0;
    Widget* mPortalWidget = nullptr; // owned child
    Qv3Button* mBackButton = nullptr; // child of the content panel
};

} // namespace Vilo
