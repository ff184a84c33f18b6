#pragma once

#include "framework/platform/ios/Touch.h"
#include "framework/platform/ios/app/ViloSlaveDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/app/App.h"
#include "hostkit/device/Motion.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/push/Push.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Screens.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/usernotif/UserNotif.h"

namespace Vilo {

class GameView;
class GameViewController;
class ViewContainerController;
class ViloAppBase;
class iPhoneOSAppDriver;

// The game view controller's interface orientation when a Game Center
// screen opened.
extern int _gOldOrientation;

// How the application was started: 1 ordinary, 2 first launch after the
// bundle version changed, 3 first launch with no stored version, 4 back from
// the background (set by the game), 5 launched with launch options.
extern int gAppStartMode;
// The last-played time, seconds since 1970.
extern double gAppLastTimestamp;
// The metrics server base, set only for the internal test environment.
extern std::string gServerURL;
extern bool gMetricsDebugEnabled;

// Runs the application: the driver's InitPreAppLaunch, then LaunchApp, which
// serves the platform's application loop until the process ends.
void ViloAppRun(ViloAppBase* app);

// The application's remote-notification registration: asks the platform for
// the device token, whose answer reaches the shared application delegate
// (didRegisterForRemoteNotificationsWithDeviceToken or
// didFailToRegisterForRemoteNotificationsWithError); and gives it up.
void RegisterForRemoteNotifications();
void UnregisterForRemoteNotifications();

} // namespace Vilo

// The platform's application delegate: builds the window, the controllers,
// the game view and the hidden text field at launch, then starts the
// application. The first instance made is the shared one. From its creation
// it hears the push service's payloads and the messaging service's token; it
// hears the user-notification centre once made that centre's delegate.
class ViloApplicationDelegate : public hostkit::app::Delegate,
                                public hostkit::push::Delegate,
                                public hostkit::push::MessagingDelegate,
                                public hostkit::usernotif::Delegate,
                                public hostkit::ui::TextFieldDelegate,
                                public hostkit::ui::ImagePickerDelegate,
                                public hostkit::gamecenter::GameCenterDelegate,
                                public hostkit::device::AccelerometerDelegate {
public:
    ViloApplicationDelegate();
    ~ViloApplicationDelegate() override;
    ViloApplicationDelegate(const ViloApplicationDelegate&) = delete;
    ViloApplicationDelegate& operator=(const ViloApplicationDelegate&) = delete;

    static ViloApplicationDelegate* sharedAppDelegate();

    // Launch.
    bool DidFinishLaunching(const hostkit::Value& options) override;
    // application:didFinishLaunchingWithOptions: (options null when there are
    // none) and the older form without options.
    bool didFinishLaunchingWithOptions(const hostkit::Value* options);
    void applicationDidFinishLaunching();
    // False when the launch had to stop (no GL view could be made).
    bool initApplicaion();
    int getAppStartMode();
    void setServerEnvironment();
    void lastPlayedTimestamp();
    void saveAppVersion(const std::string& version);
    std::optional<std::string> loadAppVersion();

    // Frame sources: a 12.5 ms timer running up to 33 update steps a tick, or
    // the display refresh.
    void startTimer();
    void stopTimer();
    bool isTimerActive() const { return mTimer != 0; }
    void timerCallback();
    void mainLoop();
    void startAnimating();
    void stopAnimating();
    void pauseVsync();
    void resumeVsync();
    bool isVsyncEnabled() const { return mDisplayLink != nullptr; }
    hostkit::runloop::DisplayLink* displayLink() const { return mDisplayLink.get(); }
    // Stop and start the frames around other screens.
    void pauseTheGame();
    void resumeTheGame();
    bool isGameRunning() const { return _running; }
    // A platform screen over a board in play holds the frames: while held
    // no frame source starts, whatever asks for one (resumeTheGame, the
    // application becoming active, a rotation); the release goes on where
    // the game stood, without catching up the time it was held, unless
    // pauseTheGame still stops the frames.
    void holdTheGame(bool held);
    bool isGameHeld() const { return mHeld; }
    // The 600 ms of rotation bookkeeping during which ticks only count time.
    void rotateOrientationFrom(int from, int to);
    bool isRotating() const { return mIsRotating; }

    // The hidden text field: while it is the first responder every typed
    // character, backspace (8) and return (13) becomes a key press of the
    // application, and its own text stays "Xx".
    bool isTextFieldActive() const;
    void activateTextField();
    void deactivateTextField();
    hostkit::ui::TextField* sharedUITextField() { return mTextField.get(); }
    bool ShouldChangeCharacters(hostkit::ui::TextField& field, size_t location, size_t length,
                                const std::u32string& replacement) override;
    bool ShouldReturn(hostkit::ui::TextField& field) override;
    // Text typed on the host's keyboard goes to the field while it is active.
    void OnText(const std::u32string& text) override;
    // Keys of the host's keyboard (editing keys, arrows, Enter, Escape) go to
    // the application as presses and releases.
    void OnKey(int code, bool down) override;
    bool ShouldEndEditing(hostkit::ui::TextField& field) override;

    // The photo picker; the chosen photo reaches the application as a
    // memory image.
    void openUserLibrary();
    void DidFinishPicking(hostkit::ui::ImagePickerController& picker, const hostkit::ui::Picture& picture) override;
    hostkit::ui::ImagePickerController* imagePicker() const { return mImagePickerController.get(); }

    // The Game Center screens, shown only with a network connection; the
    // game pauses while one is up.
    void showGameCenterLeaderboard(const std::string& category);
    void showGameCenterAchievements();
    void DidFinish(hostkit::gamecenter::GameCenterViewController& screen) override;

    // The platform's touch sets: each touch becomes a record for the driver;
    // a cancel reaches it once for the whole set.
    void OnTouches(hostkit::events::Phase phase, const std::vector<hostkit::app::Touch*>& touches) override;
    void setTouch(Vilo::Touch& record, const hostkit::app::Touch& touch);
    void touchesBegan(const std::vector<hostkit::app::Touch*>& touches);
    void touchesMoved(const std::vector<hostkit::app::Touch*>& touches);
    void touchesEnded(const std::vector<hostkit::app::Touch*>& touches);
    void touchesCancelled(const std::vector<hostkit::app::Touch*>& touches);

    // Motion events reach the game view, which sends them back here; the
    // application takes none.
    void OnMotion(hostkit::device::MotionPhase phase, int subtype) override;
    void motionBegan(int subtype);
    void motionEnded(int subtype);
    void motionCancelled(int subtype);
    // The device's orientation (1 to 6, anything else as 0) and the
    // accelerometer's samples go to the app driver. The shared delegate
    // observes both from its creation; begin and end do nothing.
    void deviceOrientationChanged();
    void beginDeviceOrientationNotification();
    void endDeviceOrientationNotification();
    void DidAccelerate(const hostkit::device::Acceleration& sample) override;
    void accelerometerDidAccelerate(const hostkit::device::Acceleration& sample);

    // The audio session's interruption: an end that asks to resume brings
    // the session, sounds and music back.
    void audioInterrupt(int type, int options);

    // The lifecycle: focus, background and foreground of the driver and the
    // application, the frame source, the driver's events, and the slave
    // delegates that implement the callback.
    void OnLifecycle(hostkit::app::Lifecycle event) override;
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillBecomeForeground();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    // An address the platform asks the application to open: the first slave
    // delegate that takes it ends it, else the driver's open-URL event.
    bool OpenURL(const std::string& url, const std::string& source) override;
    bool openURL(const std::string& url, const std::string& sourceApplication);
    // The older callback: only a social-network session may take the address.
    bool handleOpenURL(const std::string& url);
    // A local notification that arrives while running needs nothing more.
    void didReceiveLocalNotification(const hostkit::Value&) {}

    // The background fetch of the behaviour-control document: skipped (1)
    // while the stored one is younger than a day; a 200 reply holding a JSON
    // object of at most 1 MiB is stored under "QBC" with its time under
    // "QBCTimestamp" (0); anything else fails (2) and keeps the old one.
    void OnBackgroundFetch(std::function<void(int)> done) override;

    // Notifications, passed on to the slave delegates; the completions hear
    // 0 (new data) and 5 (badge and alert) as the platform expects.
    void didReceiveRegistrationToken(const std::string& token);
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    void didReceiveRemoteNotification(const hostkit::Value& userInfo);
    void didReceiveRemoteNotificationWithFetch(const hostkit::Value& userInfo, const std::function<void(int)>& done);
    void willPresentNotification(const hostkit::Value& userInfo, const std::function<void(unsigned)>& done);
    void didReceiveNotificationResponse(const hostkit::Value& userInfo, const std::function<void()>& done);
    // The platform's calls behind the ones above: a push payload by how it
    // arrived (shown in the foreground, tapped, or woken in the background),
    // the messaging token, and the user-notification centre's presented and
    // opened notifications (their user information).
    void DidReceiveRemoteNotification(const hostkit::Value& payload, hostkit::push::Kind kind) override;
    void DidReceiveRegistrationToken(const std::string& token) override;
    void WillPresent(const hostkit::usernotif::Request& request) override;
    void DidReceive(const hostkit::usernotif::Request& request) override;

    // The slave delegates, in the order they were added (each once); the
    // caller keeps ownership and removes one before it goes.
    void addDelegate(ViloSlaveDelegate* delegate);
    void removeDelegate(ViloSlaveDelegate* delegate);

    void endResignActive();
    // Free log lines are not kept by the crash reporter here.
    void addCrashlyticsCustomLog(const std::string&) {}
    void addCrashlyticsCustomKey(const std::string& key, const std::string& value);
    void addCrashlyticsCustomEvent(const std::string& name, const std::string& value);

    hostkit::ui::Window* window() const { return mWindow; }
    Vilo::GameViewController* viewController() const { return mViewController.get(); }
    Vilo::GameView* view() const { return mView; }
    Vilo::iPhoneOSAppDriver* appDriver() const { return mAppDriver; }
    void setAppDriver(Vilo::iPhoneOSAppDriver* driver) { mAppDriver = driver; }
    Vilo::ViloAppBase* appBase() const { return mAppBase; }
    void setAppBase(Vilo::ViloAppBase* app) { mAppBase = app; }
    bool running() const { return _running; }
    // An optional social-network session; the delegate keeps a share of it.
    const std::shared_ptr<ViloSocialSession>& facebook() const { return mFacebook; }
    void setFacebook(std::shared_ptr<ViloSocialSession> session) { mFacebook = std::move(session); }

private:
    bool mKeepThisClassLinked = true;
    Vilo::iPhoneOSAppDriver* mAppDriver = nullptr;
    Vilo::ViloAppBase* mAppBase = nullptr;
    hostkit::ui::Window* mWindow = nullptr;
    std::unique_ptr<Vilo::GameViewController> mViewController;
    Vilo::GameView* mView = nullptr; // the controller's view
    std::unique_ptr<Vilo::ViewContainerController> mContainerController;
    std::unique_ptr<hostkit::ui::TextField> mTextField;
    std::unique_ptr<hostkit::ui::ImagePickerController> mImagePickerController;
    std::unique_ptr<hostkit::gamecenter::GameCenterViewController> mLeaderboardViewController;
    std::unique_ptr<hostkit::gamecenter::GameCenterViewController> mAchievementViewController;
    hostkit::runloop::TimerId mTimer = 0;
    uint64_t mInterruptionToken = 0;
    uint64_t mOrientationToken = 0;
    double mIdleInterval = 0;
    bool mIsRotating = false;
    int mKeyboardChangeCount = 0;
    bool mRotatedHalfWay = false;
    int mNewOrientation = 0;
    uint64_t mStartRotTick = 0, mRotTickTime = 0;
    bool mStopTimerAfterRotation = false;
    bool mInTimerCallback = false;
    std::unique_ptr<hostkit::runloop::DisplayLink> mDisplayLink;
    bool _running = false;
    bool mHeld = false;
    std::vector<ViloSlaveDelegate*> mSlaveDelegates;
    std::shared_ptr<ViloSocialSession> mFacebook;

    // Calls the member on every slave delegate that implements it.
    template <class... Args, class... Given>
    void Forward(ViloSlaveDelegate::Callback callback, void (ViloSlaveDelegate::*member)(Args...), Given&&... args);
    // The timer, or the display link when "drivers.ios.use_displaylink" is set.
    void StartFrameSource();

    // The rotation bookkeeping of a tick; stopTimer when the timer was
    // started for the rotation.
    void RotationTick(bool mayStopTimer);
    // Pauses the game and presents a Game Center screen made when needed.
    void ShowGameCenterScreen(std::unique_ptr<hostkit::gamecenter::GameCenterViewController>& screen,
                              hostkit::gamecenter::GameCenterViewController::Kind kind, const std::string& category);
};
