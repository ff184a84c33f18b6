/*
 * Stops the game's frames and music while a platform screen covers it, and lets them go when the
 * screen leaves. mHolding records that this object took the hold, so repeated reports change
 * nothing and only its own hold is released.
 */
#include "game/services/PlatformScreenHold.h"

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/app/Qv3App.h"
#include "hostkit/ui/ScreensOver.h"

namespace Vilo {

PlatformScreenHold::PlatformScreenHold() {
    hostkit::ui::OnCoveredChanged([this](bool covered) { Covered(covered); });
}

// The frames are let go with the game that held them; its music goes with it.
PlatformScreenHold::~PlatformScreenHold() {
    // The callback captures this object and must go before it does.
    hostkit::ui::OnCoveredChanged({});
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (mHolding && delegate != nullptr) delegate->holdTheGame(false);
}

void PlatformScreenHold::Covered(bool covered) {
    if (!covered) {
        if (mHolding) Release();
        return;
    }
    // Without a board no hold is taken, and the later uncovering then releases nothing.
    if (mHolding || gApp == nullptr || gApp->mBoard == nullptr) return;
    mHolding = true;
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->holdTheGame(true);
    gApp->PauseMusicUnderScreen();
}

void PlatformScreenHold::Release() {
    mHolding = false;
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (delegate != nullptr) delegate->holdTheGame(false);
    // Music stays off if the game is still stopped once this hold is gone.
    if (gApp != nullptr && (delegate == nullptr || delegate->isGameRunning())) gApp->ResumeMusicAfterScreen();
}

} // namespace Vilo
