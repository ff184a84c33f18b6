#include "game/app/Qv3App.h"

#include "game/app/Res.h"

#include <algorithm>
#include <climits>

#include "framework/app/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/xprintf.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/player/Profile.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Label.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/NewUserDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UnderDialogWidget.h"
#include "hostkit/events/Events.h"
#include "hostkit/log/Log.h"
#include "hostkit/url/Url.h"

namespace Vilo {

Qv3App* gApp = nullptr;

std::wstring Localised(int id, const wchar_t* defaultText) {
    return gViloAppBase != nullptr ? gViloAppBase->mLocalisedStrings.GetString(id, defaultText) : defaultText;
}

std::wstring LocalisedFormat(int id, const wchar_t* defaultFormat) {
    std::wstring text = Localised(id, defaultFormat);
    return xprintf::FormatArgsCompatible(defaultFormat, text.c_str()) ? text : defaultFormat;
}
int Qv3App::mIdleTicksForButton = 0;

Qv3App::Qv3App()
    : mCurveTable(std::make_unique<PreCalculatedCurvedValManager>()),
      mQv3MusicInterface(std::make_unique<Qv3MusicInterface>()) {
    gApp = this;
    mCurveTable->CalculateAllCurvedVals();
    mUnderDialogWidget = std::make_unique<UnderDialogWidget>();
    mUnderDialogWidget->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mUnderDialogWidget.get());
    mUnderDialogWidget->SetVisible(false);
    mInterfaceWidgets[kUnderDialogSlot] = mUnderDialogWidget.get();
    mTooltipManager = std::make_unique<TooltipManager>();
    mTooltipManager->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mTooltipManager.get());
    InitBoardServices();
}

Qv3App::~Qv3App() {
    ShutdownBoardServices();
    for (Widget* widget : {static_cast<Widget*>(mUnderDialogWidget.get()), static_cast<Widget*>(mTooltipManager.get())})
        if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
    if (gApp == this) gApp = nullptr;
}

void Qv3App::UpdateFrames() {
    Qv3Button::UpdateStatics();
    Qv3Widget::mDialogBoxDrawnThisFrame = 0;
    ++mIdleTicksForButton;
    Qv3Widget* layer = mInterfaceWidgets[kUnderDialogSlot];
    if (mBackFadeRequested) {
        mFadeLevel = std::min(1.0f, mFadeLevel + MENU_BACK_FADE_SPEED_IN);
        if (layer != nullptr) layer->SetVisible(true);
    } else if (mFadeLevel > 0) {
        mFadeLevel = std::max(0.0f, mFadeLevel - MENU_BACK_FADE_SPEED_OUT);
        if (mFadeLevel == 0 && layer != nullptr) layer->SetVisible(false);
    }
    ViloApp::UpdateFrames();
}

void Qv3App::PlaySample(int soundId, int pan, double volume, double) {
    if (mSoundManager == nullptr || IsMuted()) return;
    SoundInstance* instance = mSoundManager->GetSoundInstance(soundId);
    if (instance == nullptr) return;
    instance->SetPan(std::clamp(pan, -800, 800));
    instance->mVolume *= volume;
    instance->Play(false, true);
}

void Qv3App::GoToInterfaceState(InterfaceState state, bool reorder) {
    const InterfaceStateInfo from = mInterfaceStateTable[mInterfaceState];
    const InterfaceStateInfo to = mInterfaceStateTable[state];
    mInterfaceState = state;
    Qv3Widget::mLeaveFrame = from.mShowsFrame && to.mShowsFrame;
    Qv3Widget::mLeaveSwipeArrow = from.mShowsSwipeArrow && to.mShowsSwipeArrow;
    for (int slot = 0; slot < kInterfaceSlots; ++slot) {
        Qv3Widget* widget = mInterfaceWidgets[slot];
        if (widget == nullptr) continue;
        widget->InterfaceStateChanged(state);
        if (to.mShownSlots >> slot & 1u) {
            mWidgetManager->SetFocus(widget);
            widget->Show();
        } else {
            widget->AllowSlideIn(false, nullptr);
            widget->LostFocus();
            widget->Hide();
        }
    }
    if (!reorder) return;
    for (Qv3Widget* widget : mInterfaceWidgets) {
        if (widget == nullptr || widget->mParent == nullptr) continue;
        widget->mMoveUnderPending = false;
        widget->mParent->BringToFront(widget);
        widget->OrderChanged();
    }
}

bool Qv3App::IsKeyboardShowing() { return hostkit::events::KeyboardShown(); }

} // namespace Vilo

namespace Vilo {

Dialog* Qv3App::NewDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                          const ViloString& footer, int buttonMode) {
    auto* dialog = new Qv3Dialog(id, modal, header, lines, footer, buttonMode, 3, 3, 3);
    dialog->SetHeaderFont(FONT_HUGE);
    dialog->SetLinesFont(FONT_DIALOG);
    dialog->SetButtonFont(FONT_DIALOG);
    return dialog;
}

Qv3Dialog* Qv3App::DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                            const ViloString& footer, int buttonMode, Qv3ButtonType yesType, Qv3ButtonType noType) {
    auto* dialog = static_cast<Qv3Dialog*>(ViloAppBase::DoDialog(id, modal, header, lines, footer, buttonMode));
    for (auto [button, type] : {std::pair{dialog->mFirstButton, yesType}, std::pair{dialog->mSecondButton, noType}})
        if (auto* game = dynamic_cast<Qv3Button*>(button)) game->SetType(type);
    return dialog;
}

Qv3Dialog* Qv3App::OpenURLWithWarning(const std::string& url) {
    mPendingURL = url;
    auto* dialog = DoDialog(51, true, mLocalisedStrings.GetString(3196, L"VISIT WEBSITE?"),
                            mLocalisedStrings.GetString(3197, L"Minimize Quorvin and go to external website?"), L"", 1,
                            5, 4);
    if (auto* first = dynamic_cast<Qv3Button*>(dialog->mFirstButton)) {
        first->SetLabel(mLocalisedStrings.GetString(3198, L"VISIT WEBSITE"));
        if (auto* second = dynamic_cast<Qv3Button*>(dialog->mSecondButton))
            second->SetLabel(mLocalisedStrings.GetString(3199, L"CANCEL"));
        dialog->SizeToContent();
        dialog->SetButtonPosition(first, 1);
    }
    return dialog;
}

Qv3Dialog* Qv3App::OpenURLWithWarning(const std::string& url, const std::string& fallback) {
    Qv3Dialog* dialog = OpenURLWithWarning(url);
    if (!hostkit::url::CanOpen(url)) mPendingURL = fallback;
    return dialog;
}

void Qv3App::OpenLastConfirmedWebsite() {
    if (!mPendingURL.empty()) OpenURL(mPendingURL, false);
}

bool Qv3App::AcceptPlayerName(NewUserDialog* dialog) {
    const std::wstring name = Trim(dialog->GetName());
    bool accepted = !name.empty();
    if (accepted && dialog->mId == 2 && mProfile != nullptr) {
        accepted = mProfile->RenameProfile(dialog->mPreviousName, name);
        if (accepted && !(mProfile->WriteProfile() && mProfile->WriteProfileList()))
            hostkit::log::Write(hostkit::log::Stream::Err, "Could not write the profile " + mProfile->GetProfilePath());
    }
    if (!accepted) {
        // The dialog stays and may be answered again.
        dialog->mMessageLabel->SetText(mLocalisedStrings.GetString(3200, L"You must enter a valid name!"));
        dialog->mAnswer = INT_MAX;
    }
    return accepted;
}

void Qv3App::LoadContent(const std::string& group, bool) {
    if (std::find(mLoadedGroups.begin(), mLoadedGroups.end(), group) != mLoadedGroups.end()) return;
    if (mResourceManager != nullptr && mResourceManager->LoadResources(group)) mLoadedGroups.push_back(group);
}

void Qv3App::UnloadContent(const std::string& group, bool) {
    auto listed = std::find(mLoadedGroups.begin(), mLoadedGroups.end(), group);
    if (listed == mLoadedGroups.end()) return;
    mLoadedGroups.erase(listed);
    if (mResourceManager != nullptr) mResourceManager->DeleteResources(group);
}

void Qv3App::DoMainMenu(bool) { GoToInterfaceState(1, false); }

void Qv3App::StartSetupGame(bool) { GoToInterfaceState(21, false); }

int Qv3App::GetTutorialFlagsForMode(int gameMode) {
    static const int kHelpIds[] = {21, 0, 22, 17, 10, 20, 18};
    return gameMode >= 0 && gameMode < 7 ? kHelpIds[gameMode] : 0;
}

void Qv3App::DoRenameUserDialog() {
    auto* dialog = new NewUserDialog(true, false);
    if (mProfile != nullptr) dialog->mPreviousName = mProfile->mName;
    dialog->mNameEdit->SetText(mEditProfileDialog != nullptr ? mEditProfileDialog->mDisplayedName
                               : mProfile != nullptr        ? mProfile->mName
                                                            : L"",
                               true);
    AddDialog(dialog->mId, dialog);
}

void Qv3App::DialogButtonDepress(int dialogId, int buttonId) {
    auto* dialog = dynamic_cast<Qv3Dialog*>(GetDialog(dialogId));
    switch (dialogId) {
    case 1: // welcome: a name for the new player (1000) or cancel (1001)
    case 2: // rename (1000 only)
        if (auto* newUser = dynamic_cast<NewUserDialog*>(dialog);
            newUser != nullptr && buttonId == 1000 && !AcceptPlayerName(newUser))
            return;
        break;
    case 44: // Zen information: the Zen tutorial has been seen
        if (mProfile != nullptr) {
            mProfile->SetTutorialCleared(23, true);
            mProfile->WriteProfile();
        }
        break;
    case 51: // leaving the game for a web site
        if (dialog != nullptr && buttonId == 1000) dialog->mOpenWebsiteOnClose = true;
        break;
    case 56: // more games without network: back to the main menu
        if (mMoreGamesDialog != nullptr) mMoreGamesDialog->CloseMenus();
        break;
    case 52: // usage sharing on (1000) or off (1001)
        if ((buttonId == 1000 || buttonId == 1001) && mProfile != nullptr) {
            mProfile->mUsageSharing = buttonId == 1000;
            mProfile->WriteProfile();
        }
        break;
    default: ViloApp::DialogButtonDepress(dialogId, buttonId); break;
    }
    if (dialog != nullptr) dialog->Kill();
}

} // namespace Vilo
