/*
 * Runs the main menu's button strip: it places and labels the buttons and opens what belongs to
 * the pressed id. Show does not bring the strip in until the player has a name. The first slide-in
 * waits for mSlideInPending, which the mode buttons set as they appear; Update then calls
 * AllowSlideIn, and later calls of Show start the fade themselves. While the strip is showing,
 * Update keeps the other widgets disabled, and ShowCompleted releases them.
 */
#include "game/menus/MainMenuOptions.h"

#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MenuSupport.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

constexpr int kNoNetworkDialog = 56;

bool ShowingOrShown(const Qv3Widget& widget) {
    return widget.mWidgetState == Qv3Widget::STATE_SHOWING || widget.mWidgetState == Qv3Widget::STATE_SHOWN;
}

// The image of a button by its id, relinked whenever groups load (the store
// art loads after the strip is built); none while its group is not loaded.
void SetUpImage(Qv3Button* button, int imageId, bool groupLoaded = true) {
    if (button == nullptr) return;
    // The id is kept even when the image is not loaded, since LinkUpAssets reads it back to fetch
    // the image later.
    button->mImageId = imageId;
    button->SetupCustomButton(groupLoaded ? GetImageById(imageId) : nullptr, button->mX, button->mY, -1, -1);
}

} // namespace

MainMenuOptions::MainMenuOptions() : Qv3Widget(5, false, 0) {
    // Built on the loading thread: resources are looked up under the application's lock.
    AutoCrit lock(AppLock());
    // The strip gets its place first, because atOffsets below subtracts mX and mY.
    Resize(MAINMENU_OPTIONSMENU_X, MAINMENU_OPTIONSMENU_Y, MAINMENU_OPTIONSMENU_WIDTH, MAINMENU_OPTIONSMENU_HEIGHT);
    auto make = [this](int id, int imageId, int x, int y) {
        auto* button = new Qv3Button(id, this, 0, false);
        button->Resize(x, y, 0, 0);
        SetUpImage(button, imageId);
        AddWidget(button);
        return button;
    };
    // Turns an art offset into a position inside the strip: with the strip at x 100, art at 130
    // gives a button x of 30.
    auto atOffsets = [this, &make](int id, int imageId) {
        return make(id, imageId, ArtUnits(ImgXOfs(imageId)) - mX, ArtUnits(ImgYOfs(imageId)) - mY);
    };
    mRecordsButton = atOffsets(0, IMAGE_DOCK_BUTTON_LARGE_ID);
    mRecordsButton->SetLabel(Localised(3585, L"RECORDS"));
    mRecordsButton->mTextScale = MAINMENU_OPTIONSMENU_RECORDS_FONT_SCALE;
    mRecordsButton->mTextOffsetY = static_cast<float>(MAINMENU_OPTIONSMENU_RECORDS_FONT_Y);
    mOptionsButton = atOffsets(1, IMAGE_DOCK_BUTTON_COG_ID);
    mMoreGamesButton = atOffsets(2, IMAGE_DOCK_BUTTON_HEART_ID);
    mSiblingButton = make(5, IMAGE_ADS_SUPPORT_UI_BTN_REMOVE_NO_RIBBON_ID, REMOVE_ADS_BUTTON_X, REMOVE_ADS_BUTTON_Y);
    mStoreButton = make(6, IMAGE_ADS_SUPPORT_UI_BTN_REMOVE_NO_RIBBON_ID, GAME_STORE_BUTTON_X, GAME_STORE_BUTTON_Y);
    mStoreButton->SetLabel(Localised(13205, L"Game Store"));
    // Without an application the sibling button gets no label here. A null mBehaviorControl counts
    // as unavailable and leads to the second pair of labels; ButtonDepress makes the same test
    // when it picks where to go.
    if (gApp != nullptr) {
        const bool pelvane = gApp->mBehaviorControl && gApp->mBehaviorControl->IsQuorvinPelvaneAvailable();
        // The button names the game its offer is for.
        if (pelvane)
            mSiblingButton->SetLabel(gApp->IsPelvaneInstalled() ? Localised(13190, L"PELVANE")
                                                                 : Localised(13194, L"GET PELVANE"));
        else
            mSiblingButton->SetLabel(gApp->IsTovrinInstalled() ? Localised(3190, L"TOVRIN")
                                                                : Localised(3194, L"GET TOVRIN"));
    }
    // 0 means no special size, so both buttons then keep the text scale they were built with.
    if (const float scale = LabelScaleForLanguage(GetPreferredOSLang()); scale > 0)
        mSiblingButton->mTextScale = mStoreButton->mTextScale = scale;
}

// Compares the whole string: "es" gives 0.65, while "en" or a code with a region suffix gives 0.
float MainMenuOptions::LabelScaleForLanguage(const std::string& language) {
    if (language == "de" || language == "fr") return 0.6f;
    if (language == "es") return 0.65f;
    if (language == "it") return 0.7f;
    return 0;
}

void MainMenuOptions::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    // The dock's own buttons are main-menu art, which a game unloads.
    const bool mainMenuLoaded = Qv3App::IsGroupLoaded("MainMenu");
    for (Qv3Button* button : {mRecordsButton, mOptionsButton, mMoreGamesButton})
        SetUpImage(button, button->mImageId, mainMenuLoaded);
    for (Qv3Button* button : {mSiblingButton, mStoreButton}) SetUpImage(button, button->mImageId);
}

void MainMenuOptions::Draw(Graphics* g) {
    // Flushed before the background is drawn, so the overlays it brings out lie beneath the strip.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(10);
    g->SetColorizeImages(true);
    if (IMAGE_DOCK_BACKGROUND != nullptr)
        g->DrawImage(IMAGE_DOCK_BACKGROUND, ArtUnits(ImgXOfs(IMAGE_DOCK_BACKGROUND_ID)) - mX,
                     ArtUnits(ImgYOfs(IMAGE_DOCK_BACKGROUND_ID)) - mY);
}

void MainMenuOptions::Show() {
    if (gApp == nullptr) return;
    gApp->DoRateGameDialog(false);
    if (ShowingOrShown(*this)) {
        if (mInterfaceState != 20) ResetFadedBack(false);
        return;
    }
    // Without a named profile the strip stays away, and a later call of Show has to bring it in.
    if (gApp->mProfile == nullptr || gApp->mProfile->mName.empty()) return;
    Qv3Widget::Show();
    if (gApp->GetDialogCount() == 0) ResetFadedBack(false);
    // SlideForDialog may have moved the target to the expanded position; this puts it back.
    mTargetX = MAINMENU_OPTIONSMENU_X;
    gApp->DisableAllExceptThis(this, false);
    // Before the first slide-in the fade is left to Update and AllowSlideIn.
    if (mSlidIn) Transition_FadeIn();
}

void MainMenuOptions::Update() {
    Qv3Widget::Update();
    if (gApp == nullptr) return;
    Widget* editProfile = gApp->mInterfaceWidgets[kEditProfileSlot];
    // Happens once, as nothing in this class's methods clears mSlidIn. While the edit-profile
    // screen is visible mSlideInPending stays set, so a later update does the slide.
    if (!mSlidIn && ShowingOrShown(*this) && mSlideInPending && (editProfile == nullptr || !editProfile->mVisible)) {
        mSlidIn = true;
        mCurrentSlidingMenu = this;
        AllowSlideIn(true, nullptr);
        mSlideInPending = false;
    }
    if (mWidgetState == STATE_SHOWING) gApp->DisableAllExceptThis(this, true);
    if (mInterfaceState == 1 && gApp->GetDialogCount() == 0) ResetFadedBack(false);
}

void MainMenuOptions::ShowCompleted() {
    Qv3Widget::ShowCompleted();
    if (gApp != nullptr) gApp->DisableAllExceptThis(this, false);
}

void MainMenuOptions::AllowSlideIn(bool allow, Qv3Button* button) {
    Qv3Widget::AllowSlideIn(allow, button);
    // A strip that is not up passes the permission to the base class but starts no fade.
    if (!allow || !ShowingOrShown(*this)) return;
    if (mTopButton != nullptr) mTopButton->SetDisabled(false);
    Transition_FadeIn();
}

void MainMenuOptions::Hide() {
    Qv3Widget::Hide();
    mTransition = TRANSITION_NONE;
    mSlideAllowed = false;
    // A curve already at 0 has nothing left to fade, so the fade-out is not started again.
    if (mCurve.GetOutVal() != 0) {
        CopyCurve(27, false);
        mAdvanceCurve = true;
    }
}

void MainMenuOptions::InterfaceStateChanged(InterfaceState state) {
    Qv3Widget::InterfaceStateChanged(state);
    // At most one of the three is lit; a state other than 20, 2 or 5 clears them all.
    mMoreGamesButton->mHighlighted = state == 20;
    mOptionsButton->mHighlighted = state == 2;
    mRecordsButton->mHighlighted = state == 5;
    if (gApp == nullptr) return;
    // In state 21 the under-dialog widget goes in front of the strip, but only while dialog 20 or
    // 62 exists.
    if (state == 21 && (gApp->GetDialog(20) != nullptr || gApp->GetDialog(62) != nullptr)) {
        Widget* underDialog = gApp->mInterfaceWidgets[Qv3App::kUnderDialogSlot];
        if (underDialog != nullptr && mManager != nullptr) mManager->PutInfront(underDialog, this);
    }
    OrderChanged();
}

void MainMenuOptions::OrderChanged() {
    if (mInterfaceState == 1 && gApp != nullptr && gApp->GetDialogCount() != 0) MoveUnderFadeWidget();
}

bool MainMenuOptions::SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) {
    bool* suppressed = gApp != nullptr ? &gApp->mSoundsSuppressed : nullptr;
    if (suppressed != nullptr) *suppressed = true;
    const bool shown = Qv3Widget::SlideForDialog(slideAway, dialog, style);
    if (suppressed != nullptr) *suppressed = false;
    // For this dialog the expanded position replaces the target the base call left, whichever way
    // slideAway points. The base call's result is still what the caller gets.
    if (dialog != nullptr && dialog->mId == kNoNetworkDialog) {
        mTargetX = MAINMENU_OPTIONSMENU_EXPANDED_POS;
        ResetFadedBack(true);
        if (gApp != nullptr) gApp->DisableAllExceptThis(this, true);
    }
    return shown;
}

void MainMenuOptions::ButtonDepress(int id) {
    if (gApp == nullptr) return;
    if (gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    switch (id) {
    case 0: gApp->DoProfileMenu(); break;
    case 1: gApp->DoOptionsMenu(); break;
    case 2: gApp->DoMoreGamesDialog(); break;
    case 5:
        if (gApp->mBehaviorControl && gApp->mBehaviorControl->IsQuorvinPelvaneAvailable())
            gApp->GoToPelvane();
        else
            gApp->GoToTovrin();
        break;
    case 6: gApp->DoNewStoreMenu(); break;
    default: break;
    }
}

} // namespace Vilo
