// The delegate's frame sources: the repeating timer and the display link.

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/ViloTime.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"

using hostkit::runloop::RunLoop;

// Runs the application's frames from one of two sources on the current run loop: a repeating timer
// or a display link. Starting a source does nothing if it already runs or the game is held, and
// stopping clears its handle, so repeated calls are harmless. While a display link exists, even a
// paused one, timer ticks do nothing. During a rotation, ticks of the source in charge advance the
// rotation instead of the driver.
void ViloApplicationDelegate::startTimer() {
    if (mTimer != 0 || mHeld) return;
    mTimer = RunLoop::Current().AddTimer(12.5, 12.5, [this] { timerCallback(); });
}

void ViloApplicationDelegate::stopTimer() {
    if (mTimer == 0) return;
    RunLoop::Current().Invalidate(mTimer);
    mTimer = 0;
}

void ViloApplicationDelegate::RotationTick(bool mayStopTimer) {
    // With mRotTickTime at 600, the halfway flag turns true at an elapsed 301 (600 < 602), not at
    // 300, and the rotation ends at 601, not at 600.
    const uint64_t elapsed = Vilo::ViloTime() - mStartRotTick;
    mRotatedHalfWay = mRotTickTime < 2 * elapsed;
    if (elapsed > mRotTickTime) {
        mIsRotating = false;
        if (mayStopTimer && mStopTimerAfterRotation) stopTimer();
    }
}

void ViloApplicationDelegate::timerCallback() {
    // A step that pumps the run loop may meet the timer due again: a tick
    // never runs inside another.
    if (mInTimerCallback || mDisplayLink || mAppDriver == nullptr || mAppDriver->mInBackground) return;
    if (mIsRotating) {
        RotationTick(true);
        return;
    }
    mInTimerCallback = true;
    mAppDriver->UpdateAppTick(33);
    mInTimerCallback = false;
}

void ViloApplicationDelegate::rotateOrientationFrom(int from, int to) {
    if (from == to) return;
    mNewOrientation = to;
    mIsRotating = true;
    mRotatedHalfWay = false;
    mStartRotTick = Vilo::ViloTime();
    mRotTickTime = 600;
    // Remembers that the timer was idle, so that a timer started just for the rotation is stopped
    // again when a timer tick ends it.
    mStopTimerAfterRotation = !isTimerActive();
    if (mStopTimerAfterRotation) startTimer();
}

void ViloApplicationDelegate::mainLoop() {
    if (!mDisplayLink || mAppDriver == nullptr) return;
    if (mIsRotating) {
        RotationTick(false);
        return;
    }
    mAppDriver->DisplayLinkUpdateAppStep(mDisplayLink->Timestamp());
}

void ViloApplicationDelegate::startAnimating() {
    if (mDisplayLink || mHeld) return;
    mDisplayLink = std::make_unique<hostkit::runloop::DisplayLink>([this](double) { mainLoop(); });
    mDisplayLink->SetFrameInterval(1);
    mDisplayLink->Add(RunLoop::Current());
}

void ViloApplicationDelegate::stopAnimating() {
    if (!mDisplayLink) return;
    mDisplayLink->Invalidate();
    mDisplayLink.reset();
}

void ViloApplicationDelegate::pauseVsync() {
    if (mDisplayLink && !mDisplayLink->Paused()) mDisplayLink->SetPaused(true);
}

void ViloApplicationDelegate::resumeVsync() {
    if (mDisplayLink && mDisplayLink->Paused()) mDisplayLink->SetPaused(false);
}

void ViloApplicationDelegate::pauseTheGame() {
    _running = false;
    stopAnimating();
    stopTimer();
}

void ViloApplicationDelegate::resumeTheGame() {
    _running = true;
    if (mAppBase && mAppBase->GetBoolean("drivers.ios.use_displaylink", false))
        startAnimating();
    else
        startTimer();
}

void ViloApplicationDelegate::holdTheGame(bool held) {
    if (held == mHeld) return;
    // Set before anything starts or stops: startTimer and startAnimating read it, so on release it
    // must already be false when resumeTheGame runs.
    mHeld = held;
    // The tick or refresh under way stops at once too.
    if (mAppDriver) mAppDriver->mHeld = held;
    if (held) {
        stopAnimating();
        stopTimer();
        return;
    }
    if (mAppDriver) {
        mAppDriver->ClearUpdateBacklog(false);
        mAppDriver->InvalidateTimeStamp();
    }
    // Holding leaves _running alone. A pause made during the hold therefore still stands after
    // release, and a resume made during it takes effect here.
    if (_running) resumeTheGame();
}
