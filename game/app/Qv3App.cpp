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
    // The more-games panel may outlive the application in the widget tree;
    // its carousel lets go of the catalogue while the catalogue still exists.
    if (mMoreGamesDialog != nullptr) mMoreGamesDialog->mGamesWidget.reset();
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
    instance->SetVolume(instance->GetVolume() * volume);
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

} // namespace Vilo
