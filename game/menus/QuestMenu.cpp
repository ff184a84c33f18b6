/*
 * Holds the state around a finished quest and, while visible, the art it needs, with a content
 * panel whose single button leads back to the main menu. SetVisible loads the art groups on
 * showing and releases them on hiding, and the destructor releases them as well. The button sits
 * in the content panel but reports to QuestMenu, whose ButtonDepress opens the main menu and then
 * hides this one.
 */
#include "game/menus/QuestMenu.h"

#include <algorithm>
#include <iterator>

#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// The quest menu's own panel: the way back to the main menu.
class QuestMenuContent : public Qv3Widget {
public:
    QuestMenuContent() : Qv3Widget(0, false, 0) {
        mIsSlidingMenu = false;
        mCurve.SetConstant(1);
    }
    bool ButtonsEnabled() override { return mVisible; }
};

} // namespace

QuestMenu::QuestMenu(PlayMenu* playMenu) : Qv3Widget(0, false, 0), mPlayMenu(playMenu) {
    // Outside the interface states: always drawn at full strength.
    mIsSlidingMenu = false;
    mCurve.SetConstant(1);
    mContent = new QuestMenuContent();
    mContent->SetVisible(true);
    AddWidget(mContent);
    mBackButton = new Qv3Button(kBackButton, this, 3, true);
    mBackButton->SetLabel(Localised(3293, L"MAIN MENU"));
    mContent->AddWidget(mBackButton);
}

QuestMenu::~QuestMenu() {
    delete mPortalAnnouncement;
    if (gApp != nullptr && gApp->mCustomMusicInterface) {
        CurvedVal& volume = gApp->mCustomMusicInterface->mVolumeCurve;
        if (volume.GetOutVal() != 0) volume.Intercept("b+0,1,0.01,0.5,~###         ~####", nullptr, 0.01f, false);
    }
    // The portal widget is taken out and deleted first, so that RemoveAllWidgets below no longer
    // finds it among the children.
    if (mPortalWidget != nullptr) {
        RemoveWidget(mPortalWidget);
        if (gApp != nullptr)
            gApp->SafeDeleteWidget(mPortalWidget);
        else
            delete mPortalWidget;
    }
    RemoveAllWidgets(true, true);
    Qv3App::UnloadContent("QuestMenu_Shared", false);
    Qv3App::LoadContentQuestMenu(-1);
}

void QuestMenu::Resize(int x, int y, int width, int height) {
    Qv3Widget::Resize(x, y, width, height);
    mContent->Resize(0, 0, width, height);
    // The back button sits at the bottom centre of the visible screen, which
    // the menu overhangs on both sides.
    const int screenWidth = gApp != nullptr ? gApp->mWidth : width;
    const int screenHeight = gApp != nullptr ? std::min(gApp->mHeight, height) : height;
    const int buttonWidth = std::max(mBackButton->GetButtonWidth(), DIALOGBOX_BUTTON_WIDTH_1_BUTTON);
    // The -x turns a screen position into one inside the menu: with x = -100, a screen 1024 wide
    // and a button 300 wide, the local x is 100 + 512 - 150 = 462, which is 362 on the screen and
    // centres the button on 512.
    mBackButton->Resize(-x + screenWidth / 2 - buttonWidth / 2, screenHeight - screenHeight / 8, buttonWidth,
                        screenHeight / 12);
}

void QuestMenu::SetVisible(bool visible) {
    if (visible) {
        Qv3App::LoadContent("QuestMenu_Shared", true);
        Qv3App::LoadContentQuestMenu(1);
    } else {
        Qv3App::UnloadContent("QuestMenu_Shared", false);
        Qv3App::LoadContentQuestMenu(-1);
    }
    Qv3Widget::SetVisible(visible);
    if (mPortalWidget != nullptr) mPortalWidget->SetVisible(visible);
}

void QuestMenu::ButtonDepress(int id) {
    if (id != kBackButton || gApp == nullptr || mInputHold > 0) return;
    gApp->DoMainMenu(false);
    SetVisible(false);
}

bool QuestMenu::IsLastQuestCompleted() {
    if (mCurrentSet < 0 || mCurrentSet >= kSets || mCurrentQuest < 0 || mCurrentQuest >= kQuestsPerSet) return false;
    const Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    if (profile == nullptr) return false;
    // Eight quests to a set: set 2, quest 3 reads flag 2 * 8 + 3 = 19.
    const auto index = static_cast<size_t>(mCurrentSet * kQuestsPerSet + mCurrentQuest);
    return index < std::size(profile->mStoredFlags) && profile->mStoredFlags[index];
}

void QuestMenu::SetPortalAnnouncement(Announcement* announcement, bool show) {
    delete mPortalAnnouncement;
    mPortalAnnouncement = announcement;
    // A completed quest, or show being false, leaves mInputHold as it was. ButtonDepress ignores
    // the back button while the hold is above zero.
    if (!IsLastQuestCompleted() && show) mInputHold = 280;
    mAnnouncementCurve.SetCurve("b+0,1,0.003571,1,~###    $~###    eWs)y ;#=]M", nullptr);
}

} // namespace Vilo
