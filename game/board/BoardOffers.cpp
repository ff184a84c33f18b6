// The offers of charges for the tools: buy ten, watch a video for one, or
// cancel; the super tool's video waits out its cool-down, shown as a count-down
// on the video button.
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"
#include "game/services/AppStoreManager.h"
#include "game/services/StoreMenu.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

namespace {

// These ids name the dialogs in every call that opens, finds or kills them, and ToolOfferButton
// tells the super tool from the plain one by the id alone.
constexpr int kToolOffer = 67;
constexpr int kSuperToolOffer = 68;
constexpr int kVideoOffer = 77;
// In the tool offers kYes buys the charges and kNo asks for the video, while kCancel belongs to
// the button that DoDialog adds itself.
constexpr int kYes = 1000, kNo = 1001, kCancel = 1002;
// The look of a button that cannot work.
constexpr Qv3ButtonType kDisabledStyle = 6;

// The cast is unchecked. Callers must hold a dialog that has a second button: DoDialog tests for
// it first, and mSuperToolDialog is set only after that test.
Qv3Button* NoButton(Qv3Dialog* dialog) { return static_cast<Qv3Button*>(dialog->mSecondButton); }

void DisableButton(Qv3Button* button) {
    button->SetDisabled(true);
    button->SetType(kDisabledStyle);
}

// The cool-down as "Free Boost In:" and hours, minutes and seconds.
std::wstring CoolDownLabel(int64_t remainingMs) {
    // Milliseconds are cut to whole seconds and a negative rest counts as zero. For example,
    // 3725999 ms gives 3725 s, shown as 01:02:05. Hours are not wrapped at 24.
    const int64_t seconds = std::max<int64_t>(0, remainingMs / 1000);
    return Localised(2041, L"Free Boost In:") +
           StrFormat(boardapp::AppFormat(" %02d:%02d:%02d", L" %02d:%02d:%02d").c_str(), static_cast<int>(seconds / 3600),
                     static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

// The store product of ten charges of the mode's tool or super tool.
const std::wstring& BoostProduct(int mode, bool super) {
    // Modes without a case of their own take the power gem as super tool, and every mode but 2 and
    // 3 shares the shuffle product for the plain tool.
    switch (mode) {
    case 2: return super ? StoreMenu::PRODUCT_BOOST_DIGGER : StoreMenu::PRODUCT_BOOST_TIMEBONUS;
    case 3: return super ? StoreMenu::PRODUCT_BOOST_RESET : StoreMenu::PRODUCT_BOOST_FREEZE;
    case 4: return super ? StoreMenu::PRODUCT_BOOST_TIMEEXTENDER : StoreMenu::PRODUCT_BOOST_SHUFFLE;
    case 5: return super ? StoreMenu::PRODUCT_BOOST_FREEZETIME : StoreMenu::PRODUCT_BOOST_SHUFFLE;
    case 6: return super ? StoreMenu::PRODUCT_BOOST_WILDCARD : StoreMenu::PRODUCT_BOOST_SHUFFLE;
    default: return super ? StoreMenu::PRODUCT_BOOST_POWERGEM : StoreMenu::PRODUCT_BOOST_SHUFFLE;
    }
}

void BuyBoost(bool super) {
    AppStoreManager::Purchase(BoostProduct(boardapp::CurrentMode(), super), Localised(5002, L"In-App Purchase Disabled"),
                              Localised(5003, L"Please change your device restrictions to make a purchase."),
                              Localised(5004, L"Error"),
                              Localised(5005, L"Purchase could not be completed. Please try again."),
                              Localised(5006, L"Purchase Successful!"),
                              Localised(5065, L"Thank you! Enjoy playing Quorvin"), Localised(5008, L"Cancel"),
                              Localised(5009, L"OK"), nullptr);
}

// Without a profile there is no cool-down to wait for, so the result is 0 and the video counts as
// available.
int64_t CoolDownRemaining() {
    Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr ? profile->GetCoolDownRemaining() : 0;
}

} // namespace

Qv3Dialog* Board::DoDialog(int id, const std::wstring& header, const std::wstring& text, int buttonMode) {
    if (gApp == nullptr) return nullptr;
    // The result is null when the application opens no Qv3Dialog. A dialog lacking one of its two
    // buttons is returned as it is, with no listener, cancel button or layout.
    auto* dialog = dynamic_cast<Qv3Dialog*>(gApp->DoDialog(id, true, header, text, L"", buttonMode));
    if (dialog == nullptr || dialog->mFirstButton == nullptr || dialog->mSecondButton == nullptr) return dialog;
    dialog->mListener = this;
    gApp->mWidgetManager->SetFocus(dialog);

    auto* cancel = new Qv3Button(kCancel, dialog, 3, false);
    cancel->SetType(4);
    cancel->SetLabel(Localised(3187, L"CANCEL"));
    dialog->AddButton(cancel);

    Qv3Button* video = NoButton(dialog);
    // During the cool-down the button is disabled whatever the network does, and the dialog is
    // remembered so that UpdateSuperToolCountdown can rewrite its label.
    if (id == kSuperToolOffer && CoolDownRemaining() > 0) {
        mSuperToolDialog = dialog;
        video->mTextScale = 0.8f;
        video->SetLabel(CoolDownLabel(CoolDownRemaining()));
        DisableButton(video);
    } else {
        // Full size is set again here because the count-down branch shrinks the text of the same
        // button to 0.8.
        if (id == kSuperToolOffer) video->mTextScale = 1.0f;
        if (!gApp->IsNetworkAvailable()) DisableButton(video);
    }

    // The purchase takes position 2, the video 1 and cancel 0. The cancel button must have been
    // added before it is placed.
    dialog->SetButtonPosition(static_cast<Qv3Button*>(dialog->mFirstButton), 2);
    dialog->SetButtonPosition(video, 1);
    dialog->SetButtonPosition(cancel, 0);
    dialog->Resize(dialog->mX, dialog->mY, RESUME_DIALOG_WIDTH, dialog->mHeight);
    dialog->SizeToContent();
    return dialog;
}

void Board::CreateToolDialog() {
    DoDialog(kToolOffer, Localised(2004, L"Scramble"), Localised(2005, L"Randomly shuffle the raze on the board."), 4);
}

void Board::CreateSuperToolDialog() {
    DoDialog(kSuperToolOffer, Localised(2006, L"Powergem"),
             Localised(2016, L"Randomly generate a powerful gem on the board."), 5);
}

void Board::UpdateSuperToolCountdown() {
    if (mSuperToolDialog == nullptr) return;
    // The stored pointer is compared with the dialog now open under the id before it is used, so
    // one that has been closed is forgotten and never dereferenced.
    if (gApp == nullptr || gApp->GetDialog(kSuperToolOffer) != mSuperToolDialog) {
        mSuperToolDialog = nullptr;
        return;
    }
    NoButton(mSuperToolDialog)->SetLabel(CoolDownLabel(CoolDownRemaining()));
}

void Board::ToolOfferButton(int dialogId, int buttonId) {
    // The count-down ends on any answer, even a button id that the next line ignores.
    if (dialogId == kSuperToolOffer) mSuperToolDialog = nullptr;
    if (buttonId != kYes && buttonId != kNo && buttonId != kCancel) return;
    if (gApp != nullptr) gApp->KillDialog(dialogId);
    const bool super = dialogId == kSuperToolOffer;
    if (buttonId == kYes && gApp != nullptr) {
        // Only the board the application is currently playing sends it back to the game before the
        // purchase starts.
        if (gApp->mBoard == this) gApp->GoBackToGame();
        BuyBoost(super);
        return;
    }
    if (buttonId != kNo || gApp == nullptr) return;
    // The cool-down and the network are asked again here, since either can differ from what held
    // when the dialog was built.
    if (super && CoolDownRemaining() > 0) return;
    if (!gApp->IsNetworkAvailable()) {
        gApp->DoDialog(56, true, Localised(1999, L"BOOST"),
                       Localised(3596, L"Oops! We were unable to contact the network. Please try again later."),
                       Localised(3597, L"BACK"), 3);
        return;
    }
    (super ? gApp->mSuperToolVideoAd : gApp->mToolVideoAd) = true;
    // The flag for the tool in question is already set when this dialog opens. It stays set until
    // VideoOfferButton either shows a video or clears both flags.
    Qv3Dialog* video = gApp->DoDialog(kVideoOffer, true, Localised(super ? 2000 : 1999, super ? L"SUPERBOOST" : L"BOOST"),
                                      Localised(2001, L"Watch ad for free boost!"), L"", 2, 3, 3);
    if (video == nullptr) return;
    video->mListener = this;
    if (video->mFirstButton != nullptr) video->SetButtonPosition(video->mFirstButton, 1);
    if (video->mSecondButton != nullptr) video->SetButtonPosition(video->mSecondButton, 0);
    gApp->mWidgetManager->SetFocus(video);
}

void Board::VideoOfferButton(int buttonId) {
    if (gApp == nullptr) return;
    gApp->KillDialog(kVideoOffer);
    if (buttonId == kYes) {
        // The report goes out once the player agrees, before it is known whether a video can be
        // shown.
        if (gApp->mMetrics != nullptr) gApp->mMetrics->ReportBoostAdWatch(boardapp::CurrentMode());
        // Leaving here keeps the tool's flag set while the video is under way. A refusal, a
        // missing controller or a video that fails to show falls through to the reset.
        if (gApp->mAdController != nullptr && gApp->mAdController->ShowSSRewardedVideo("InGame_Boost")) return;
    }
    // No boost video is under way: a later video must not count as one.
    gApp->mToolVideoAd = gApp->mSuperToolVideoAd = false;
}

} // namespace Vilo
