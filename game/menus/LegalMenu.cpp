/*
 * Builds the legal screen's heading and four buttons and sends each press on to the app. The ids
 * given to the buttons in the constructor are the ones ButtonDepress switches on, so both must
 * change together. Update compares the usage-sharing label with the profile's flag and rewrites it
 * when they differ, which also restores it after LinkUpAssets has set the plain text.
 */
#include "game/menus/LegalMenu.h"

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/RecordsLinks.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

std::wstring MapText(const std::string& key) { return gApp != nullptr ? gApp->GetDefaultText(key) : std::wstring(); }

// Creates the button but does not add it to the menu: the caller has to place it and pass it to
// AddWidget. The id comes back in ButtonDepress.
Qv3Button* NewButton(Qv3Widget* menu, int id, Qv3ButtonType type, const std::wstring& label) {
    auto* button = new Qv3Button(id, menu, type, false);
    button->SetLabel(label);
    button->Resize(0, 0, LEGALMENU_BUTTON_WIDTH, 0);
    return button;
}

} // namespace

LegalMenu::LegalMenu() : Qv3Widget(20, true, 17) {
    // Written from the panel's left, inside its inner border, as About's heading is.
    mHeadingLabel = new Label(FONT_HUGE, Localised(3353, L"LEGAL"), 1, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(LEGALMENU_HEADING_LABEL_X, DIALOG_HEADING_LABEL_Y, 0, 0);
    mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    AddWidget(mHeadingLabel);

    mBackButton = NewButton(this, 0, 4, Localised(3356, L"BACK"));
    CenterWidgetAt(LEGALMENU_BUTTON_BACK_X, LEGALMENU_BUTTON_BACK_Y, mBackButton, true, false);
    AddWidget(mBackButton);
    mEulaButton = NewButton(this, 1, 3, Localised(3357, L"USER AGREEMENT"));
    CenterWidgetAt(LEGALMENU_BUTTON_EULA_X, LEGALMENU_BUTTON_EULA_Y, mEulaButton, true, true);
    AddWidget(mEulaButton);
    mPrivacyButton = NewButton(this, 2, 3, MapText("PrivacyCookiesPolicyButtonText"));
    CenterWidgetAt(LEGALMENU_BUTTON_PRIVACY_X, LEGALMENU_BUTTON_PRIVACY_Y, mPrivacyButton, true, true);
    // The id is 4, not 3; ButtonDepress has no case for 3 and would treat it as a request to leave
    // for the main menu.
    mUsageSharingButton = NewButton(this, 4, 3, MapText("UsageSharingParentButtonText"));
    CenterWidgetAt(LEGALMENU_BUTTON_TERMS_X, LEGALMENU_BUTTON_TERMS_Y, mUsageSharingButton, true, true);
    AddWidget(mUsageSharingButton);
    AddWidget(mPrivacyButton);
}

void LegalMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mUsageSharingButton->SetLabel(MapText("UsageSharingParentButtonText"));
}

void LegalMenu::Update() {
    Qv3Widget::Update();
    const Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    // Without a profile the choice is shown as not sharing.
    const std::wstring label = AboutMenu::ChoiceText("UsageSharingParentButtonText", "UsageSharingButton1Text",
                                                     "UsageSharingButton2Text", profile != nullptr && profile->mUsageSharing);
    // The text is compared first so that the button is not relabelled on each update.
    if (mUsageSharingButton->mLabel != label) mUsageSharingButton->SetLabel(label);
}

void LegalMenu::Draw(Graphics* g) {
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawDividerCentered(g, mWidth / 2, MENU_DIVIDER_Y, false);
}

void LegalMenu::Show() {
    Qv3Widget::Show();
    // The screen rests at the base panel's x and stays visible: it is
    // reached through the shell's opener and offers its own way back.
    mRestX = mTargetX = mX;
}

void LegalMenu::ButtonDepress(int id) {
    if (gApp == nullptr) return;
    // Only case 0 breaks and so reaches the slide-out at the end. The links and the sharing dialog
    // return early and leave this screen in place, while an unknown id is handed to
    // LeaveForMainMenu.
    switch (id) {
    case 0: gApp->DoOptionsMenu(); break;
    // The string from LinkSetting is a temporary that lives until the end of the whole statement,
    // so its c_str() stays valid during the call.
    case 1: gApp->OpenURLWithWarning(WStringToString(Localised(3581, LinkSetting(kTermsLink).c_str()))); return;
    case 2: gApp->OpenURLWithWarning(WStringToString(Localised(3582, LinkSetting(kPrivacyLink).c_str()))); return;
    case 4: gApp->DoUsageShareDialog(); return;
    default: LeaveForMainMenu(this, id); return;
    }
    Transition_SlideOut();
}

void LegalMenu::CheckboxChecked(int id, bool checked) {
    // No control of the screen carries id 7; the handler matches the about menu's.
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    // An unchanged choice returns here, so the flags are set only on a real change.
    if (id != 7 || profile == nullptr || checked == profile->mUsageSharing) return;
    SetUsageSharingFlags(checked);
    LinkUpAssets();
}

} // namespace Vilo
