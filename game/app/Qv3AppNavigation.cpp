// Screen openers: each prepares its panel and enters its interface state;
// the ways back from a game to the menus; the quest and secret menus; and
// disabling panels while another one is in front.

#include "framework/app/WidgetManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/SecretMenu.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/EditProfileDialog.h"

#include <utility>

namespace Vilo {

namespace {

template <class Panel>
Panel* SlotPanel(Qv3App* app, int slot) {
    return dynamic_cast<Panel*>(app->mInterfaceWidgets[slot]);
}

// Takes a widget out of its parent and hands it to the safe-delete list.
void RemoveSafely(Qv3App* app, Widget* widget) {
    if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
    app->SafeDeleteWidget(widget);
}

} // namespace

void Qv3App::DoStatsMenu() { GoToInterfaceState(6, false); }

void Qv3App::DoHighScoresMenu() { GoToInterfaceState(7, false); }

void Qv3App::DoBadgeMenu(int badgeMenuState, std::vector<int>* newBadges) {
    auto* badges = SlotPanel<BadgeMenu>(this, kBadgeMenuSlot);
    if (badges != nullptr) badges->SetMode(badgeMenuState, newBadges);
    GoToInterfaceState(4, false);
    if (badges != nullptr && badgeMenuState == 1) badges->ShowBackButton(false);
}

void Qv3App::DoProfileMenu() {
    if (auto* editProfile = SlotPanel<EditProfileDialog>(this, kEditProfileSlot)) editProfile->ResetDisplayedPicture();
    GoToInterfaceState(5, false);
}

void Qv3App::DoOptionsMenu() {
    if (auto* options = SlotPanel<OptionsMenu>(this, kOptionsMenuSlot)) options->mOptionsContainer.ReorganizeLayout();
    GoToInterfaceState(2, false);
}

void Qv3App::DoEditProfileMenu(bool newPlayer) {
    if (auto* editProfile = SlotPanel<EditProfileDialog>(this, kEditProfileSlot))
        editProfile->SetupForFirstShow(newPlayer);
    GoToInterfaceState(newPlayer ? 9 : 8, false);
}

// The credits and legal screens are opened from outside any menu hand-over:
// like the help panel, they are let slide in at once, or they would stay in
// their showing state, disabled to touches.
void Qv3App::DoCreditsMenu() {
    GoToInterfaceState(10, false);
    if (auto* credits = SlotPanel<Qv3Widget>(this, 18)) credits->AllowSlideIn(true, nullptr);
}

void Qv3App::DoAboutMenu() { GoToInterfaceState(14, false); }

void Qv3App::DoLegalMenu() {
    GoToInterfaceState(15, false);
    if (auto* legal = SlotPanel<Qv3Widget>(this, 20)) legal->AllowSlideIn(true, nullptr);
}

void Qv3App::DoZenOptionsMenu() {
    if (mBoard != nullptr) mBoard->Pause();
    GoToInterfaceState(17, false);
}

void Qv3App::DoPauseMenu() {
    if (auto* pause = SlotPanel<PauseMenu>(this, kPauseMenuSlot)) pause->SetMode(mGameMode);
    if (mBoard != nullptr) mBoard->Pause();
    GoToInterfaceState(16, false);
}

void Qv3App::DoNewStoreMenu() { GoToInterfaceState(19, false); }

void Qv3App::DoMainMenu(bool) {
    SendMusicEvents(L"MainMenu");
    if (mBoard != nullptr) {
        Board* board = mBoard;
        if (mCalculateMetrics && board->mGameOverState == 0) board->ReportGameEnd(static_cast<GameStatus>(3), true);
        if (mGameCenterIsAvailable) {
            SyncGameCenterAchievements();
            SyncGameCenterLeaderboards();
        }
        board->mLeavingToMenu = true;
        board->UnloadContent();
        // The board may be the caller (its back button, its dialogs): it goes
        // at the next safe point, as DoMenu's does.
        mBoard = nullptr;
        mBoardGameMode = -1;
        RemoveSafely(this, board);
    }
    if (mQuestMenu != nullptr) mQuestMenu->SetVisible(true);
    mGameSetUp = false;
    Qv3Widget::SetOverlayType(0);
    mShowBackgroundSlot = true;
    if (auto* options = SlotPanel<MainMenuOptions>(this, kOptionsStripSlot)) options->mExpanded = false;
    if (mAdController != nullptr) {
        mAdController->HideBanner();
        mAdController->DestroyBanner();
    }
    GoToInterfaceState(1, false);
}

void Qv3App::DoMenu(bool) {
    if (mBoard == nullptr) return;
    Board* board = mBoard;
    mBoard = nullptr;
    mBoardGameMode = -1;
    RemoveSafely(this, board);
}

void Qv3App::DoQuestMenu(bool replaceBoard) {
    if (replaceBoard) DoMenu(false);
    if (mQuestMenu != nullptr) {
        mQuestMenu->SetVisible(true);
        if (auto* quest = dynamic_cast<QuestMenu*>(mQuestMenu); quest && quest->mContent)
            quest->mContent->SetVisible(true);
        mWidgetManager->SetFocus(mQuestMenu);
        const ViloString current = mCustomMusicInterface != nullptr ? mCustomMusicInterface->mCurrentSong : L"";
        if (current == L"QuestMenu") return;
        if (current.find(L'_') != ViloString::npos) {
            if (mCustomMusicInterface != nullptr) mCustomMusicInterface->QueueEvent(L"Play", L"QuestMenu", false);
        } else {
            SendMusicEvents(L"QuestMenu");
        }
        return;
    }
    auto* quest = new QuestMenu(nullptr);
    mQuestMenu = quest;
    quest->Resize(mArtRes * -160 / 1200, 0, mArtRes * 1920 / 1200, mArtRes);
    mWidgetManager->AddWidget(quest);
    mWidgetManager->SetFocus(quest);
    SendMusicEvents(L"QuestMenu");
    ClearUpdateBacklog(false);
}

void Qv3App::DoSecretMenu() {
    RetireSecretMenu();
    auto* secret = new SecretMenu();
    mSecretMenu = secret;
    // The whole layout: a menu of no size could be neither seen nor touched.
    secret->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(secret);
    mWidgetManager->SetFocus(secret);
    SendMusicEvents(L"SecretMenu");
}

void Qv3App::RetireSecretMenu() {
    if (mSecretMenu != nullptr) RemoveSafely(this, std::exchange(mSecretMenu, nullptr));
}

void Qv3App::UpdateAboutMenu() {
    if (gApp == nullptr) return;
    // The consent's answer sets the usage-sharing choice as well as the marketing ones.
    if (auto* about = SlotPanel<AboutMenu>(gApp, kAboutMenuSlot)) {
        about->UpdatePlayerMarketingButtons();
        about->UpdateUsageSharingButtons();
    }
}

void Qv3App::DisableOptionsButtons(bool disable) {
    mOptionsButtonsDisabled = disable;
    if (mBoard == nullptr) return;
    auto* zen = mGameMode == 1 ? dynamic_cast<ZenBoard*>(mBoard) : nullptr;
    for (Qv3Button* button : {mBoard->mMenuButton, zen != nullptr ? zen->mOptionsButton : nullptr}) {
        if (button == nullptr) continue;
        button->SetDisabled(disable);
        button->mHitTestable = !disable;
    }
}

void Qv3App::DisableAllExceptThis(Widget* keep, bool disable) {
    for (Qv3Widget* widget : mInterfaceWidgets)
        if (widget != nullptr && widget != keep && widget->GetWidgetState() == Qv3Widget::STATE_SHOWN)
            widget->SetDisabled(disable);
}

} // namespace Vilo
