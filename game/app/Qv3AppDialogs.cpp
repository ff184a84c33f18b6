// The application's dialogs: the factory, the answers of every dialog it
// opens, the continue offer's answers, quitting and renaming the player.

#include <climits>

#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/RedeemCodeDialog.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Label.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/NewUserDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

constexpr int kPlayingState = 21;

void SetButtonTypes(Qv3Dialog* dialog, Qv3ButtonType first, Qv3ButtonType second) {
    for (auto [button, type] : {std::pair{dialog->mFirstButton, first}, std::pair{dialog->mSecondButton, second}})
        if (auto* game = dynamic_cast<Qv3Button*>(button)) game->SetType(type);
}

// Shows why a name was refused in the name dialog, which then takes the next press.
void RefuseName(Dialog* dialog, const ViloString& why) {
    auto* newUser = dynamic_cast<NewUserDialog*>(dialog);
    if (newUser == nullptr) return;
    newUser->mMessageLabel->SetText(why);
    newUser->mAnswer = INT_MAX;
}

// The usage-sharing (52) and publisher-marketing (79) choices.
void SetUsageSharing(Qv3App* app, bool on) {
    app->mMetricsEnabled = on;
    if (app->mMoreGamesManager != nullptr) app->mMoreGamesManager->mUsageSharing = on;
    if (app->mProfile != nullptr) app->mProfile->mUsageSharing = on;
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    if (wrapper != nullptr) {
        wrapper->mUsageSharing = on;
        wrapper->SetPrivacyStatus(wendrel::kUsageSharing, on);
    }
    if (app->mProfile != nullptr) app->mProfile->WriteProfile();
    if (auto* about = dynamic_cast<AboutMenu*>(app->mInterfaceWidgets[kAboutMenuSlot]))
        about->UpdateUsageSharingButtons();
}

void SetPublisherMarketing(Qv3App* app, bool on) {
    if (app->mProfile != nullptr) app->mProfile->mPublisherMarketing = on;
    if (Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance()) {
        wrapper->mInternalTargetedAds = on;
        wrapper->SetPrivacyStatus(wendrel::kInternalTargetedAds, on);
    }
    if (app->mProfile != nullptr) app->mProfile->WriteProfile();
    if (auto* about = dynamic_cast<AboutMenu*>(app->mInterfaceWidgets[kAboutMenuSlot]))
        about->UpdateQoPlayerMarketingButtons();
}

} // namespace

Dialog* Qv3App::NewDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                          const ViloString& footer, int buttonMode) {
    auto* dialog = new Qv3Dialog(id, modal, header, lines, footer, buttonMode, 3, 3, 19);
    dialog->SetHeaderFont(FONT_HUGE);
    dialog->SetLinesFont(FONT_DIALOG);
    dialog->SetButtonFont(FONT_DIALOG);
    return dialog;
}

Dialog* Qv3App::DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                         const ViloString& footer, int buttonMode) {
    return DoDialog(id, modal, header, lines, footer, buttonMode, 3, 3);
}

Qv3Dialog* Qv3App::DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                            const ViloString& footer, int buttonMode, Qv3ButtonType yesType, Qv3ButtonType noType) {
    auto* dialog = static_cast<Qv3Dialog*>(ViloAppBase::DoDialog(id, modal, header, lines, footer, buttonMode));
    SetButtonTypes(dialog, yesType, noType);
    return dialog;
}

void Qv3App::ModalOpen() {
    if (!mDialogList.empty()) mWidgetManager->SetFocus(mDialogList.back());
}

void Qv3App::DialogButtonDepress(int dialogId, int buttonId) {
    auto* dialog = dynamic_cast<Qv3Dialog*>(GetDialog(dialogId));
    switch (dialogId) {
    case 1: // the welcome form: a name is needed
        if (buttonId == 1000 && dialog != nullptr) {
            if (auto* newUser = dynamic_cast<NewUserDialog*>(dialog); newUser && Trim(newUser->GetName()).empty()) {
                RefuseName(dialog, Localised(3201, L"You must enter a valid name!"));
                return;
            }
        }
        break;
    case 2: // rename: a refused name keeps the dialog open
        if (auto* newUser = dynamic_cast<NewUserDialog*>(dialog); newUser && !ChangeProfileName(newUser->GetName()))
            return;
        break;
    case 20: // resume offer
        if (buttonId == 1000) {
            StartSetupGame(false);
        } else if (buttonId == 1001) {
            StartSetupGame(true);
        } else if (buttonId == 1002 && mBoard != nullptr) {
            Board* board = mBoard;
            mBoard = nullptr;
            if (board->mParent != nullptr) board->mParent->RemoveWidget(board);
            SafeDeleteWidget(board);
        }
        break;
    case 33: // quit
        if (buttonId == 1000) QueueQuit();
        break;
    case 44: // Zen information: the Zen tutorial has been seen
        if (mProfile != nullptr) {
            mProfile->SetTutorialCleared(23, true);
            mProfile->WriteProfile();
        }
        break;
    case 48: HandleTovrinDialog(buttonId); break;
    case 49: HandlePelvaneDialog(buttonId); break;
    case 51: // leaving the game for a web site
        if (dialog != nullptr && buttonId == 1000) dialog->mOpenWebsiteOnClose = true;
        break;
    case 52:
        if (buttonId == 1000 || buttonId == 1001) {
            if (buttonId == 1001 && mProfile != nullptr) {
                // The telemetry client follows the (now cleared) choice at once;
                // switching on again takes effect at the next start.
                mProfile->mUsageSharing = false;
                if (ITelemetryClient* client = mTelemetryManager->GetClient("Halvor"))
                    client->SetMetricsEnabled(mProfile->mUsageSharing);
            }
            SetUsageSharing(this, buttonId == 1000);
        }
        break;
    case 53: // continue offer: the dialog closes first
        if (dialog != nullptr) dialog->Kill();
        if (buttonId == 1000 || buttonId == 1001) ContinueOfferAnswered(buttonId == 1000);
        return;
    case 56: // more games unavailable: back to the main menu
        if (mMoreGamesDialog != nullptr) mMoreGamesDialog->CloseMenus();
        break;
    case 71: // gift code
        if (buttonId == 1000)
            if (auto* codeDialog = dynamic_cast<Vilo::RedeemCodeDialog*>(dialog)) RedeemCode(codeDialog->GetCode());
        break;
    case 79:
        if (buttonId == 1000 || buttonId == 1001) SetPublisherMarketing(this, buttonId == 1000);
        break;
    case 82: KillDialog(82); return;
    default: ViloApp::DialogButtonDepress(dialogId, buttonId); break;
    }
    // The handler may have replaced the dialog (a new one with the same id).
    if (dialog != nullptr && GetDialog(dialogId) == dialog) dialog->Kill();
}

void Qv3App::ContinueOfferAnswered(bool accepted) {
    // The game that was offered the continue may be gone by now, or replaced
    // by another mode's: then the board is left alone.
    Board* board = mBoardGameMode == mGameMode ? mBoard : nullptr;
    if (accepted) {
        if (mAdController != nullptr) {
            if (gAppNoAdPurchased) {
                mAdController->ResumeSSRewardedVideo(true);
            } else if (mAdController->ShowSSRewardedVideo("GameOver_Boost") ||
                       mAdController->ShowInterstitial("GameOver_IronSource", "GameOver_IronSource", RewardAdShown)) {
                // The ad holds the screen and the game stands still under it:
                // the offer's fade-out would only run once play goes on again,
                // so the offer leaves as the ad comes in. The frame the
                // platform keeps showing, under the ad and after it until its
                // result comes, is drawn again without the offer.
                if (auto* offer = dynamic_cast<Qv3Dialog*>(GetDialog(53))) offer->CloseAtOnce();
                if (auto* driver = dynamic_cast<iPhoneOSAppDriver*>(mAppDriver)) driver->PresentNow();
            } else {
                // Nothing could be shown: the continue is granted all the same.
                mAdController->ResumeSSRewardedVideo(true);
            }
        }
        if (mGameMode == 3 && board != nullptr) board->ResetUI();
        if (mProfile != nullptr) mProfile->WriteProfile();
        return;
    }
    static const char* const kDeclineNames[] = {"ClassicContinue", nullptr, "DMContinue", "ButterflyContinue",
                                                "LightningContinue", nullptr, nullptr};
    if (mGameMode >= 0 && mGameMode < 7 && kDeclineNames[mGameMode] != nullptr && mMetrics != nullptr)
        mMetrics->ReportUIBehavior(kDeclineNames[mGameMode], "Cancel", "1");
    if (mRewardedVideoController != nullptr) mRewardedVideoController->DisableContinues();
    mContinueRounds = mBehaviorControl->GetDMContinueRounds();
    if (board != nullptr) {
        board->Unpause();
        board->ContinueReset();
        board->SaveGame(false);
        if (mGameMode != 1 && mGameMode != 6) board->_GameOver(true, true);
        if (board->mGameOver) board->mTimeUp = true;
    }
    mContinueOffered = false;
    // The offer made by the badges' CONTINUE, away from the board: the
    // board's game-over count, which runs only in game, would never lead on,
    // so the end-game menu follows now (continues are disabled).
    if (board != nullptr && mInterfaceState != kPlayingState) DoEndGameMenu(mGameMode);
}

Qv3Dialog* Qv3App::AskQuit() {
    if (!mSoundsSuppressed && SOUND_BUTTON_PRESS >= 0) PlaySample(SOUND_BUTTON_PRESS, 0, 1.0, 0.0);
    auto* dialog = static_cast<Qv3Dialog*>(NewDialog(33, true, Localised(73, L"QUIT"),
                                                     Localised(74, L"Do you want to quit Quorvin 3?"), L"", 1));
    AddDialog(dialog);
    dialog->Widget::Resize(dialog->mX, mHeight / 2 - mArtRes * 250 / 1200, dialog->mWidth, dialog->mHeight);
    return dialog;
}

void Qv3App::QueueQuit() {
    if (mQuitCountdown != 0) return;
    mQuitCountdown = 125;
    if (mSoundsSuppressed) return;
    if (mQueuedVoice != nullptr) {
        mQueuedVoice->Release();
        mQueuedVoice = nullptr;
    }
    if (IsMuted() || mSoundManager == nullptr || SOUND_VOICE_GOODBYE < 0) return;
    mQueuedVoice = mSoundManager->GetSoundInstance(static_cast<unsigned>(SOUND_VOICE_GOODBYE));
    if (mQueuedVoice == nullptr) return;
    mQueuedVoice->SetMasterVolumeIdx(1);
    mQueuedVoice->SetVolume(1.0);
    mQueuedVoice->SetPan(0);
    mQueuedVoiceId = SOUND_VOICE_GOODBYE;
    mFadeVoice = true;
}

void Qv3App::DoRenameUserDialog() {
    auto* dialog = new NewUserDialog(true, false);
    if (mProfile != nullptr) dialog->mPreviousName = mProfile->mName;
    auto* editProfile = dynamic_cast<EditProfileDialog*>(mInterfaceWidgets[kEditProfileSlot]);
    if (editProfile == nullptr) editProfile = mEditProfileDialog;
    dialog->mNameEdit->SetText(editProfile != nullptr ? editProfile->mDisplayedName
                               : mProfile != nullptr  ? mProfile->mName
                                                      : L"",
                               false);
    AddDialog(dialog->mId, dialog);
}

bool Qv3App::ChangeProfileName(const ViloString& name) {
    const ViloString trimmed = Trim(name);
    if (trimmed.empty()) {
        RefuseName(GetDialog(2), Localised(3201, L"You must enter a valid name!"));
        return false;
    }
    // Another player's name (without regard to case) or folder would make
    // two players share one folder, so it is refused.
    if (mProfile != nullptr) {
        const ViloString& current = mProfile->mName;
        ViloString owner;
        for (const ViloString& listed : mProfile->mProfileNames)
            if (Profile::NamesEqual(listed, trimmed) && !Profile::NamesEqual(listed, current)) owner = listed;
        if (owner.empty()) {
            owner = mProfile->FolderOwner(trimmed);
            if (Profile::NamesEqual(owner, current)) owner.clear();
        }
        if (!owner.empty()) {
            RefuseName(GetDialog(2),
                       StrFormat(LocalisedFormat(412, L"There is already a user named %s").c_str(), owner.c_str()));
            return false;
        }
    }
    auto* editProfile = dynamic_cast<EditProfileDialog*>(mInterfaceWidgets[kEditProfileSlot]);
    if (editProfile == nullptr) editProfile = mEditProfileDialog;
    if (editProfile != nullptr) editProfile->SetDisplayedName(name);
    if (auto* profileMenu = dynamic_cast<ProfileMenu*>(mInterfaceWidgets[kProfileMenuSlot])) profileMenu->LinkUpAssets();
    return true;
}

} // namespace Vilo
