#include "game/app/Qv3App.h"

#include <algorithm>

#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"
#include "hostkit/events/Events.h"

namespace Vilo {

Qv3App* gApp = nullptr;
int Qv3App::mIdleTicksForButton = 0;

Qv3App::Qv3App()
    : mCurveTable(std::make_unique<PreCalculatedCurvedValManager>()),
      mQv3MusicInterface(std::make_unique<Qv3MusicInterface>()) {
    gApp = this;
    mCurveTable->CalculateAllCurvedVals();
}

Qv3App::~Qv3App() {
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
