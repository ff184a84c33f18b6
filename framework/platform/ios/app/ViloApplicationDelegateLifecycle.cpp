// The delegate's lifecycle, URL and notification callbacks, and the slave
// delegates they are passed on to.

#include <algorithm>
#include <cstdio>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/app/ViloURL.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/app/App.h"
#include "hostkit/usernotif/UserNotif.h"

using hostkit::app::Lifecycle;

// Relays the platform's lifecycle, URL and notification calls to the driver, the application base
// and the registered slave delegates. OnLifecycle turns each event into one callback, which does
// the delegate's own work and in most cases then calls Forward. Forward calls, in order of
// registration, those slaves that say they respond to the callback. Becoming active also chooses
// and starts the frame source, while resigning leaves it running until endResignActive.
template <class... Args, class... Given>
void ViloApplicationDelegate::Forward(ViloSlaveDelegate::Callback callback, void (ViloSlaveDelegate::*member)(Args...),
                                      Given&&... args) {
    // A copy: a delegate may add or remove delegates while it hears the call.
    const std::vector<ViloSlaveDelegate*> delegates = mSlaveDelegates;
    // A slave removed during the round is still called from the copy, so it must stay alive until
    // the round ends. The arguments are passed on without being moved, since several slaves may
    // receive them.
    for (ViloSlaveDelegate* delegate : delegates)
        if (delegate->RespondsTo(callback)) (delegate->*member)(args...);
}

// Null and repeated pointers are ignored, so no slave hears a call twice. The order of adding
// matters, because openURL stops at the first slave that accepts. The list does not own its
// entries.
void ViloApplicationDelegate::addDelegate(ViloSlaveDelegate* delegate) {
    if (delegate != nullptr && std::find(mSlaveDelegates.begin(), mSlaveDelegates.end(), delegate) == mSlaveDelegates.end())
        mSlaveDelegates.push_back(delegate);
}

void ViloApplicationDelegate::removeDelegate(ViloSlaveDelegate* delegate) {
    std::erase(mSlaveDelegates, delegate);
}

void ViloApplicationDelegate::OnLifecycle(Lifecycle event) {
    switch (event) {
    case Lifecycle::BecomeActive: applicationDidBecomeActive(); break;
    case Lifecycle::ResignActive: applicationWillResignActive(); break;
    case Lifecycle::EnterBackground: applicationDidEnterBackground(); break;
    case Lifecycle::EnterForeground: applicationWillEnterForeground(); break;
    case Lifecycle::Terminate: applicationWillTerminate(); break;
    case Lifecycle::MemoryWarning: applicationDidReceiveMemoryWarning(); break;
    }
}

void ViloApplicationDelegate::StartFrameSource() {
    if (mAppBase == nullptr || !mAppBase->GetBoolean("drivers.ios.use_displaylink", false)) {
        startTimer();
        return;
    }
    // The old time stamp is dropped before the link starts or resumes, so that it is not carried
    // over the gap in frames.
    if (mAppDriver) mAppDriver->InvalidateTimeStamp();
    if (mDisplayLink) {
        resumeVsync();
        // An existing link may still have the slower interval set for the keyboard, so it goes
        // back to every refresh.
        mDisplayLink->SetFrameInterval(1);
    } else {
        startAnimating();
    }
}

void ViloApplicationDelegate::applicationDidBecomeActive() {
    hostkit::app::SetMinimumBackgroundFetchInterval(86400);
    if (mAppDriver) mAppDriver->GotFocus();
    // Cleared before the source starts: a rotation still under way would otherwise stop the timer
    // that frames now depend on.
    mStopTimerAfterRotation = false;
    StartFrameSource();
    Forward(ViloSlaveDelegate::kApplicationDidBecomeActive, &ViloSlaveDelegate::applicationDidBecomeActive);
    if (mFacebook) mFacebook->applicationDidBecomeActive();
    if (mAppDriver) mAppDriver->mBecameActiveEvent.Execute();
}

void ViloApplicationDelegate::applicationWillResignActive() {
    if (mAppDriver) mAppDriver->LostFocus(true);
    Forward(ViloSlaveDelegate::kApplicationWillResignActive, &ViloSlaveDelegate::applicationWillResignActive);
}

// A display link is paused, not destroyed, so StartFrameSource can resume it. A timer running
// beside a link is left alone, as its ticks do nothing while the link exists.
void ViloApplicationDelegate::endResignActive() {
    if (!mDisplayLink && isTimerActive()) stopTimer();
    pauseVsync();
    if (mAppDriver) mAppDriver->mResignActiveFinishedEvent.Execute();
}

// The timer stops before the driver hears of the background, so no new timer tick is due during
// the change. The display link is not touched here.
void ViloApplicationDelegate::applicationDidEnterBackground() {
    stopTimer();
    if (mAppDriver) {
        mAppDriver->OnAppEnterBackground();
        mAppDriver->mEnteredBackgroundEvent.Execute();
    }
}

void ViloApplicationDelegate::applicationWillEnterForeground() {
    hostkit::usernotif::SetBadge(0);
    hostkit::usernotif::RemoveAll();
    // Ticks are ignored while the driver's mInBackground is set, so the timer can be started
    // before the driver is told of the return.
    startTimer(); // also with the display link chosen: its ticks then do nothing
    if (mAppDriver) mAppDriver->OnAppEnterForeground();
    Forward(ViloSlaveDelegate::kApplicationWillEnterForeground, &ViloSlaveDelegate::applicationWillEnterForeground);
}

void ViloApplicationDelegate::applicationWillBecomeForeground() {
    if (mAppDriver) mAppDriver->mWillEnterForegroundEvent.Execute();
}

void ViloApplicationDelegate::applicationWillTerminate() {
    // The driver loses focus before the application base shuts down, so its focus handling still
    // meets a running application.
    if (mAppDriver) mAppDriver->LostFocus(true);
    if (mAppBase) mAppBase->Shutdown();
}

void ViloApplicationDelegate::applicationDidReceiveMemoryWarning() {
    std::fputs("GOT LOW MEM WARNING!\n", stdout);
    if (mAppBase) mAppBase->LowMemoryWarning();
    Forward(ViloSlaveDelegate::kApplicationDidReceiveMemoryWarning,
            &ViloSlaveDelegate::applicationDidReceiveMemoryWarning);
}

bool ViloApplicationDelegate::OpenURL(const std::string& url, const std::string& source) { return openURL(url, source); }

bool ViloApplicationDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
    // Copied for the same reason as in Forward, which cannot be used here because the slaves'
    // answers matter. The first slave to return true ends the search, and the driver's event is
    // then not raised.
    const std::vector<ViloSlaveDelegate*> delegates = mSlaveDelegates;
    for (ViloSlaveDelegate* delegate : delegates)
        if (delegate->RespondsTo(ViloSlaveDelegate::kOpenURL) && delegate->openURL(url, sourceApplication)) return true;
    if (mAppDriver == nullptr) return false;
    const Vilo::ViloURL parsed(url);
    return mAppDriver->mOpenURLEvent.ExecuteLogicalOr_NoShortCircuit_DefaultFalse(parsed);
}

// Asks mFacebook alone, without the slaves or the driver's event, and answers false when there is
// none.
bool ViloApplicationDelegate::handleOpenURL(const std::string& url) {
    return mFacebook && mFacebook->handleOpenURL(url);
}

void ViloApplicationDelegate::didReceiveRegistrationToken(const std::string& token) {
    Forward(ViloSlaveDelegate::kDidReceiveRegistrationToken, &ViloSlaveDelegate::didReceiveRegistrationToken, token);
}

void ViloApplicationDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) {
    Forward(ViloSlaveDelegate::kDidRegisterForRemoteNotifications,
            &ViloSlaveDelegate::didRegisterForRemoteNotificationsWithDeviceToken, token);
}

void ViloApplicationDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) {
    Forward(ViloSlaveDelegate::kDidFailToRegisterForRemoteNotifications,
            &ViloSlaveDelegate::didFailToRegisterForRemoteNotificationsWithError, error);
}

void ViloApplicationDelegate::didReceiveRemoteNotification(const hostkit::Value& userInfo) {
    Forward(ViloSlaveDelegate::kDidReceiveRemoteNotification, &ViloSlaveDelegate::didReceiveRemoteNotification,
            userInfo);
}

void ViloApplicationDelegate::didReceiveRemoteNotificationWithFetch(const hostkit::Value& userInfo,
                                                                    const std::function<void(int)>& done) {
    Forward(ViloSlaveDelegate::kDidReceiveRemoteNotificationWithFetch,
            &ViloSlaveDelegate::didReceiveRemoteNotificationWithFetch, userInfo);
    // Reported once the slaves have returned, whatever they did. They are not given done, so work
    // they put off is not waited for. An empty done is allowed, as the push callbacks pass one.
    if (done) done(0);
}

void ViloApplicationDelegate::willPresentNotification(const hostkit::Value& userInfo,
                                                      const std::function<void(unsigned)>& done) {
    Forward(ViloSlaveDelegate::kHandleNotificationAppForeground, &ViloSlaveDelegate::handleNotificationAppForeground,
            userInfo);
    // The choice of badge and alert is fixed: slaves hear of the notification first but cannot
    // change how it is shown.
    if (done) done(hostkit::usernotif::kBadge | hostkit::usernotif::kAlert);
}

void ViloApplicationDelegate::didReceiveNotificationResponse(const hostkit::Value& userInfo,
                                                             const std::function<void()>& done) {
    Forward(ViloSlaveDelegate::kHandleNotificationUserTap, &ViloSlaveDelegate::handleNotificationUserTap, userInfo);
    if (done) done();
}
