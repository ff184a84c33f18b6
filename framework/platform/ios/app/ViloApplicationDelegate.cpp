/*
 * Takes the application from the platform's launch call to a running game, then routes touches and
 * audio interruptions to the app driver. Launch first settles the server settings, start mode and
 * last-played time in shared globals; initApplicaion then builds the views and starts the
 * application. Touches make a round trip: OnTouches hands them to the game view, which calls back
 * the touch methods here, and these pass them to the driver. The first instance registers itself
 * with the platform services, and the destructor undoes that before the members go.
 */
#include "framework/platform/ios/app/ViloApplicationDelegate.h"

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/analytics/Analytics.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

// Settled before initApplicaion runs, so the application's Init and Start already see the final
// value.
int gAppStartMode = 1;
double gAppLastTimestamp = 0;
std::string gServerURL;
bool gMetricsDebugEnabled = false;

} // namespace Vilo

namespace {

// Set by the first delegate's constructor and cleared by its destructor; it does not own the
// object.
ViloApplicationDelegate* gAppDelegate = nullptr;

// A missing key and a value that is not text both give nullopt, which compares unequal to any
// string, so callers need no separate check.
std::optional<std::string> InfoText(const std::string& key) {
    const std::optional<hostkit::Value> value = hostkit::bundle::Info(key);
    if (value && value->Text()) return *value->Text();
    return std::nullopt;
}

} // namespace

// Only the first delegate becomes the shared one; a later one is left as it is.
ViloApplicationDelegate::ViloApplicationDelegate() {
    // Returning here leaves both tokens at 0, which tells the destructor there is nothing to
    // unregister.
    if (gAppDelegate != nullptr) return;
    gAppDelegate = this;
    _running = true;
    // The callbacks capture this object, so both observers have to be removed before it is
    // destroyed.
    mInterruptionToken = hostkit::audio::session::AddInterruptionObserver(
        [this](int type, int options) { audioInterrupt(type, options); });
    mOrientationToken = hostkit::notify::Center::Default().Observe(
        hostkit::device::kOrientationDidChange, nullptr, [this](const hostkit::notify::Note&) { deviceOrientationChanged(); });
    hostkit::device::Accelerometer::Shared().SetDelegate(this);
    hostkit::push::SetDelegate(this);
    hostkit::push::SetMessagingDelegate(this);
}

ViloApplicationDelegate::~ViloApplicationDelegate() {
    if (mInterruptionToken != 0) hostkit::audio::session::RemoveInterruptionObserver(mInterruptionToken);
    if (mOrientationToken != 0) hostkit::notify::Center::Default().Remove(mOrientationToken);
    // Each service is cleared only if it still points here, so destroying this object does not
    // disconnect a delegate that has taken its place.
    if (hostkit::device::Accelerometer::Shared().Delegate() == this)
        hostkit::device::Accelerometer::Shared().SetDelegate(nullptr);
    if (hostkit::push::GetDelegate() == this) hostkit::push::SetDelegate(nullptr);
    if (hostkit::push::GetMessagingDelegate() == this) hostkit::push::SetMessagingDelegate(nullptr);
    if (hostkit::usernotif::GetDelegate() == this) hostkit::usernotif::SetDelegate(nullptr);
    // The frame sources stop before the graphics are released below, so that no further frame is
    // asked of a game being taken down.
    stopTimer();
    stopAnimating();
    // The graphics driver draws into the game view: it goes first.
    if (mAppDriver && mView && mAppDriver->mGameView == mView) mAppDriver->ReleaseGraphics();
    // The window holds a plain pointer to the container controller, which dies with this object. A
    // root controller set by someone else is left in place.
    if (mWindow && mContainerController && mWindow->RootViewController() == mContainerController.get())
        mWindow->SetRootViewController(nullptr);
    if (gAppDelegate == this) gAppDelegate = nullptr;
}

ViloApplicationDelegate* ViloApplicationDelegate::sharedAppDelegate() { return gAppDelegate; }

bool ViloApplicationDelegate::DidFinishLaunching(const hostkit::Value& options) {
    // Options that are not a dictionary, or are an empty one, count as no options and become null.
    const hostkit::Dict* dict = options.Map();
    return didFinishLaunchingWithOptions(dict && !dict->empty() ? &options : nullptr);
}

bool ViloApplicationDelegate::didFinishLaunchingWithOptions(const hostkit::Value* options) {
    setServerEnvironment();
    Vilo::gAppStartMode = getAppStartMode();
    lastPlayedTimestamp();
    // Launch options only replace the ordinary mode: 1 becomes 5, while 2 and 3 stay, so a first
    // launch after an update is still reported as such when options come with it.
    if (options != nullptr && Vilo::gAppStartMode <= 1) Vilo::gAppStartMode = 5;
    initApplicaion();
    return true;
}

void ViloApplicationDelegate::applicationDidFinishLaunching() {
    setServerEnvironment();
    Vilo::gAppStartMode = getAppStartMode();
    lastPlayedTimestamp();
    initApplicaion();
}

void ViloApplicationDelegate::setServerEnvironment() {
    // Any other environment, or none, leaves the URL as it was.
    if (InfoText("ServerEnvironment") == "int")
        Vilo::gServerURL = hostkit::settings::Get("metrics.testServerBase", "http://127.0.0.1:8090/");
    Vilo::gMetricsDebugEnabled = InfoText("MetricsDebugEnabled") == "TRUE";
}

// Versions are compared as texts: turning them into numbers made different
// versions collide ("1.01" and "10.1") and long ones overflow.
int ViloApplicationDelegate::getAppStartMode() {
    const std::optional<std::string> stored = loadAppVersion();
    const std::optional<std::string> bundleVersion = InfoText("CFBundleVersion");
    const std::optional<std::string> shortVersion = InfoText("CFBundleShortVersionString");
    // Written on each call, whatever mode results: version 1.2 with bundle version 34 is stored as
    // "1.2 (34)", and a missing part appears as "(null)".
    Vilo::SaveStringToDefaults("version_field", (shortVersion.value_or("(null)") + " (" +
                                                 bundleVersion.value_or("(null)") + ")").c_str());
    if (!bundleVersion) return 1;
    if (stored) {
        // Asking also records the version, so the answer is good for one call per launch. With
        // "41" stored and "42" in the bundle, this call saves "42" and returns 2, and the next
        // returns 1.
        if (*stored == *bundleVersion) return 1;
        saveAppVersion(*bundleVersion);
        return 2;
    }
    saveAppVersion(*bundleVersion);
    return 3;
}

void ViloApplicationDelegate::lastPlayedTimestamp() {
    const double now = hostkit::clock::WallSeconds();
    // The old time is read before the new one overwrites it. With no stored number, as on a first
    // launch, the current time serves as the last-played time.
    const std::optional<hostkit::Value> stored = Vilo::ReadArchivedDefault("LastPlayed");
    Vilo::gAppLastTimestamp = stored && stored->Num() ? stored->AsDouble() : now;
    Vilo::SaveArchivedDefault("LastPlayed", hostkit::Value(now));
}

void ViloApplicationDelegate::saveAppVersion(const std::string& version) {
    Vilo::SaveArchivedDefault("appVersion", hostkit::Value(version));
}

std::optional<std::string> ViloApplicationDelegate::loadAppVersion() {
    const std::optional<hostkit::Value> stored = Vilo::ReadArchivedDefault("appVersion");
    // A stored value that is not text counts as none; getAppStartMode then reports 3 and
    // overwrites it, provided the bundle has a version.
    if (stored && stored->Text()) return *stored->Text();
    return std::nullopt;
}

bool ViloApplicationDelegate::initApplicaion() {
    hostkit::analytics::Configure();
    hostkit::analytics::StartAttribution(hostkit::settings::Get("attribution.advertiserId", "000"),
                                         hostkit::settings::Get("attribution.conversionKey", ""));
    hostkit::analytics::TrackInstall();

    mAppDriver = Vilo::GetAppDriver();
    mAppBase = mAppDriver ? mAppDriver->GetApp() : nullptr;
    if (mAppBase == nullptr) {
        hostkit::log::Write(hostkit::log::Stream::Err, "ViloApplicationDelegate: no app driver to launch");
        hostkit::app::Quit(1);
        return false;
    }
    // The window belongs to the platform and is only borrowed here.
    mWindow = &hostkit::ui::Window::Key();
    mWindow->frame = hostkit::ui::Screen::Main().ApplicationFrame();
    mIsRotating = false;

    mViewController = std::make_unique<Vilo::GameViewController>();
    mView = mViewController->gameView();
    if (mView->glView() == nullptr) {
        // Without a context of either API there is nothing to draw into.
        hostkit::log::Write(hostkit::log::Stream::Err,
                            "ViloApplicationDelegate: no OpenGL ES 2.0 or 1.1 context could be made; "
                            "the application cannot start");
        // mView only borrows the controller's view, so it is cleared along with the controller.
        // OnTouches ignores touches while it is null.
        mView = nullptr;
        mViewController.reset();
        hostkit::app::Quit(1);
        return false;
    }
    mView->setEventDelegate(this);
    // Set before InitPostAppLaunch, so the driver has its view by then. The destructor compares
    // this same pointer to decide whether the graphics must be released first.
    mAppDriver->mGameView = mView;
    mView->multipleTouch = false;

    mContainerController = std::make_unique<Vilo::ViewContainerController>();

    mTextField = std::make_unique<hostkit::ui::TextField>();
    mTextField->frame = {0, 0, 10, 10};
    mTextField->SetDelegate(this);
    mTextField->font = {"Arial", 24};
    mTextField->clearButtonMode = hostkit::ui::ClearButtonMode::Never;
    mTextField->SetKeyboardType(hostkit::ui::KeyboardType::Default);
    mTextField->autocorrection = hostkit::ui::Autocorrection::No;
    mTextField->SetText(U"Xx");
    mTextField->hidden = true;
    // Secure entry keeps typed characters out of the keyboard's suggestions
    // and history; the field only relays key presses.
    mTextField->secureTextEntry = true;

    mAppDriver->InitPostAppLaunch();

    // The container is the window's root and the game view sits inside it; mViewController itself
    // never becomes the root here.
    mWindow->SetRootViewController(mContainerController.get());
    mContainerController->view()->AddSubview(mView);
    hostkit::ui::StatusBar::SetHidden(true);

    // The application starts last, when the window, game view, text field and driver are all in
    // place.
    mAppBase->Init();
    mAppBase->Start();
    hostkit::analytics::SetMessagingDelegate(true);
    return true;
}

void ViloApplicationDelegate::setTouch(Vilo::Touch& record, const hostkit::app::Touch& touch) {
    const double scale = Vilo::GetGLViewScaleFactor(mAppDriver);
    // Scaling comes before the cut to whole numbers: at scale 2, x = 10.6 gives 21, where cutting
    // first would give 20.
    record.mX = static_cast<int>(touch.x * scale);
    record.mY = static_cast<int>(touch.y * scale);
    record.mPrevX = static_cast<int>(touch.prevX * scale);
    record.mPrevY = static_cast<int>(touch.prevY * scale);
    record.mTouchHandle = touch.id;
    record.mTapCount = touch.taps;
    record.mTimestamp = touch.timestamp;
    const int phase = static_cast<int>(touch.phase);
    // A phase outside 0 to 4 leaves the record's phase untouched, which for a fresh record means
    // Began.
    if (phase >= Vilo::Touch::Began && phase <= Vilo::Touch::Cancelled) record.mPhase = phase;
}

// The platform's touches land on the game view, which sends them back to
// its event delegate (this one).
void ViloApplicationDelegate::OnTouches(hostkit::events::Phase phase, const std::vector<hostkit::app::Touch*>& touches) {
    // The touch methods below use mAppDriver without checking it, so this test protects the whole
    // round trip. Code that calls them directly needs a driver set.
    if (mAppDriver == nullptr || mView == nullptr) return;
    switch (phase) {
    case hostkit::events::Phase::Began: mView->touchesBegan(touches); break;
    case hostkit::events::Phase::Moved:
    // A resting finger takes the same path as a moving one, but its record still carries the phase
    // Stationary from setTouch.
    case hostkit::events::Phase::Stationary: mView->touchesMoved(touches); break;
    case hostkit::events::Phase::Ended: mView->touchesEnded(touches); break;
    case hostkit::events::Phase::Cancelled: mView->touchesCancelled(touches); break;
    }
}

// Each touch in the set's order, a new record filled from it.
template <class Pass>
static void ForEachRecord(ViloApplicationDelegate& d, const std::vector<hostkit::app::Touch*>& touches, Pass pass) {
    for (const hostkit::app::Touch* t : touches) {
        // The record lives on the stack for one pass, so the receiver must copy whatever it wants
        // to keep beyond the call.
        Vilo::Touch record;
        d.setTouch(record, *t);
        pass(&record);
    }
}

void ViloApplicationDelegate::touchesBegan(const std::vector<hostkit::app::Touch*>& touches) {
    ForEachRecord(*this, touches, [this](Vilo::Touch* t) { mAppDriver->TouchBegan(t); });
}

void ViloApplicationDelegate::touchesMoved(const std::vector<hostkit::app::Touch*>& touches) {
    ForEachRecord(*this, touches, [this](Vilo::Touch* t) { mAppDriver->TouchMoved(t); });
}

void ViloApplicationDelegate::touchesEnded(const std::vector<hostkit::app::Touch*>& touches) {
    ForEachRecord(*this, touches, [this](Vilo::Touch* t) { mAppDriver->TouchEnded(t); });
}

void ViloApplicationDelegate::touchesCancelled(const std::vector<hostkit::app::Touch*>&) {
    mAppDriver->TouchesCanceled();
}

void ViloApplicationDelegate::audioInterrupt(int type, int options) {
    // Only type 0 with options equal to 1, an end that asks to resume, goes on; the beginning of
    // an interruption changes nothing here.
    if (type != 0 || options != 1 || mAppDriver == nullptr) return;
    mAppDriver->ForceEnableMusic();
    mAppDriver->GotFocus();
}

void ViloApplicationDelegate::addCrashlyticsCustomKey(const std::string& key, const std::string& value) {
    hostkit::analytics::SetCustomKey(key, value);
}

void ViloApplicationDelegate::addCrashlyticsCustomEvent(const std::string& name, const std::string& value) {
    hostkit::analytics::LogCustomEvent(name, value);
}
