/*
 * Runs the game's main loop on the host: it turns elapsed time into fixed update steps, feeds
 * input in ahead of them, and draws and presents no faster than the display refreshes. Two drivers
 * share the update and drawing code: UpdateAppStep and UpdateAppTick go through the state machine
 * in Step and Process, while DisplayLinkUpdateAppStep counts its updates from refresh timestamps.
 * Flags for background, hold and suspension gate both. The rest serves the application around that
 * loop: the loading thread, whose completion is picked up by an update, interface rotation, URLs,
 * files, and typed settings kept under one lazily built domain.
 */
#include "framework/platform/ios/iPhoneOSAppDriver.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/MTRand.h"
#include "framework/foundation/PakInterface.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/Touch.h"
#include "framework/platform/ios/ViloTime.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "hostkit/events/Events.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Input.h"

namespace Vilo {

namespace {

// The first millisecond of the display refresh that follows the one showing
// at ms; refreshes fall on a grid of the display's rate from time 0.
uint64_t NextRefreshAfter(uint64_t ms) {
    // At 60 Hz, ms = 100 lies on refresh 6, so the next is 7, at 116.67 ms, and the result is 117.
    // The small epsilons absorb floating-point error: without them a time exactly on the grid
    // could count as just before it and return its own refresh, or a whole result could round up a
    // millisecond too far.
    const double hz = hostkit::runloop::DisplayLink::RefreshRate();
    const double next = std::floor(static_cast<double>(ms) * hz / 1000.0 + 1e-6) + 1;
    return static_cast<uint64_t>(std::ceil(next * 1000.0 / hz - 1e-6));
}

} // namespace

void iPhoneOSAppDriver::Start() {
    mApp->mStartTime = static_cast<uint32_t>(ViloTime());
    if (mApp->mAutoStartLoadingThread) StartLoadingThread();
    // Done last, so that the time spent starting up is not owed as updates.
    ClearUpdateBacklog(false);
}

bool iPhoneOSAppDriver::UpdateAppStep(bool* updated) {
    Step(updated, true);
    return true;
}

void iPhoneOSAppDriver::UpdateAppTick(int maxSteps) {
    // An update takes two steps, one to run it and one to charge its time, so maxSteps is about
    // twice the number of updates allowed. The flags are read before each step because a step's
    // own callbacks can set them.
    for (int i = 0; i < maxSteps && !mInBackground && !mHeld; ++i)
        if (!Step(nullptr, false)) break;
    // Outside any step: the widgets queued by input the run loop delivered
    // between ticks (a button that leaves the board) go now; the steps'
    // own runs keep them, as they were queued at a lower depth.
    mApp->ProcessSafeDeleteList();
    // The updates of the tick are drawn and presented once, at its end.
    if (mUpdatedSinceDraw) DrawDirtyStuff(false);
}

bool iPhoneOSAppDriver::Step(bool* updated, bool allowSleep) {
    if (updated) *updated = false;
    // State 3 ends a cycle. The states run 0 (take input), 1 (update if due), 2 (charge the
    // update's time), 3, and a cycle without a due update goes from 1 straight to 3. Input is
    // therefore taken once a cycle, before the update.
    if (mUpdateState == 3) mUpdateState = 0;
    ++mApp->mUpdateDepth;
    if (mUpdateState == 0) {
        Vilo::ProcessUIEvents(this);
        DeliverScriptedInput();
        // The state is tested again because the input handlers have run since the first test; only
        // an unchanged 0 moves on to 1.
        if (mUpdateState == 0) mUpdateState = 1;
    }
    bool went = true;
    if (mUpdateState == 1 || mUpdateState == 2) {
        // The caller learns of an update from the application's own counter, so a step whose
        // update was suspended or held reports false.
        const int before = mApp->mUpdateCount;
        went = Process(allowSleep);
        if (updated) *updated = mApp->mUpdateCount != before;
    }
    --mApp->mUpdateDepth;
    return went;
}

bool iPhoneOSAppDriver::Process(bool allowSleep) {
    const double frameTime = mApp->mFrameTime;
    UpdateFTimeAcc();
    bool done = false;
    if (mUpdateState == 1) {
        // Counted before the test: with a limit of 10, nine updates run in a row and the tenth is
        // put off so that a frame can be drawn. Until the application is loaded the limit does not
        // apply.
        ++mUpdatesInARow;
        if ((mUpdatesInARow < mMaxUpdatesInARow || !mApp->mLoaded) && mTimeAccumulator >= frameTime) {
            // The result is ignored on purpose of timing: a suspended or held update still moves
            // to state 2 and is charged there, so no backlog gathers from it.
            DoUpdateFrames(true);
            mUpdateState = 2;
            mUpdatedSinceDraw = true;
            done = true;
        }
    } else if (mUpdateState == 2) {
        mUpdateState = 3;
        mApp->ProcessSafeDeleteList();
        // With 35 ms gathered and a 10 ms frame, 25 ms stay for the following cycles to catch up.
        // While the relax countdown runs, the rest is dropped instead and updates do not catch up.
        mTimeAccumulator -= frameTime;
        if (mBacklogCountdown > 0) mTimeAccumulator = 0;
        done = true;
    }
    if (!done) {
        mUpdateState = 3;
        mUpdatesInARow = 0;
        // The fraction is cut off, so a remainder below one millisecond counts as no wait. Zero or
        // less means that an update is already due.
        int wait = static_cast<int>(frameTime - mTimeAccumulator);
        // A caller that may not sleep (a timer tick) draws once after its
        // steps; here it draws only when the limit of updates in a row
        // stopped an update that was due.
        const bool drawHere = mUpdatedSinceDraw && (allowSleep || wait <= 0);
        if (drawHere) DrawDirtyStuff(false);
        // The flag is still set after a draw call that was turned away because the present was not
        // due; then there is time to wait as well.
        if (!drawHere || mUpdatedSinceDraw) {
            // Nothing was drawn: wait for the next update, or for the next
            // present when a draw waits for one.
            const int untilPresent = mUpdatedSinceDraw ? MsUntilPresentDue() : 0;
            // If the next update is 8 ms away and the present 3 ms, the sleep is 3 ms, so the draw
            // is not late.
            if (untilPresent > 0) wait = std::min(wait, untilPresent);
            if (wait > 0) {
                // The state is already 3, so the next tick begins a new cycle with fresh input.
                if (!allowSleep) return false;
                ViloSleep(static_cast<unsigned>(wait));
            }
        }
    }
    mApp->ProcessSafeDeleteList();
    return true;
}

void iPhoneOSAppDriver::UpdateFTimeAcc() {
    const uint64_t now = ViloTime();
    // Zero means no earlier reading: the first call only records the time, as there is no interval
    // to add yet.
    if (mLastTimeAcc != 0) {
        const int elapsed = static_cast<int>(now - mLastTimeAcc);
        // The cap bounds the catching up after a stall: five seconds without a call leave 200 ms,
        // which is 20 updates of 10 ms and not 500.
        mTimeAccumulator = std::min(mTimeAccumulator + elapsed, 200.0);
        if (mBacklogCountdown >= 1) mBacklogCountdown = std::max(mBacklogCountdown - elapsed, 0);
    }
    mLastTimeAcc = now;
}

void iPhoneOSAppDriver::ClearUpdateBacklog(bool relax) {
    mLastTimeAcc = ViloTime();
    mTimeAccumulator = 0;
    // For the next 1000 ms of measured time, Process throws away what is left over after each
    // update.
    if (relax) mBacklogCountdown = 1000;
}

bool iPhoneOSAppDriver::DoUpdateFrames(bool fullStep) {
    // Both drivers pass through here, so these flags stop updates for either one, including the
    // later updates of a refresh already under way.
    if (mUpdateSuspended || mHeld) return false;
    if (fullStep) {
        if (mApp->mLoadingThreadCompleted && !mApp->mLoaded) {
            // The flag goes up before the callback, so the callback runs once. It runs here, on
            // the thread that makes the updates, and not on the loading thread.
            mApp->mLoaded = true;
            mApp->LoadingThreadCompleted();
        }
        AdvanceRotation();
    }
    mApp->UpdateFrames();
    return true;
}

int iPhoneOSAppDriver::MsUntilPresentDue() const {
    // The unsigned difference is read as a signed one, so a time already past comes out negative:
    // due at 1000 and asked at 1005 gives -5.
    return static_cast<int32_t>(mNextPresentTime - ViloTime());
}

bool iPhoneOSAppDriver::DrawDirtyStuff(bool force) {
    if (mInBackground) return false;
    // A frame that could not be presented yet is not drawn either: the
    // updates stay marked and the draw comes when the present is due.
    if (!force && MsUntilPresentDue() > 0) return false;
    SetGLViewContext(this);
    bool drew = false;
    uint64_t start = 0;
    {
        MTAutoDisallowRand noRandom;
        start = ViloTime();
        if (mApp->mWidgetManager->mScreenImage != nullptr) drew = mApp->mWidgetManager->DrawScreen();
    }
    const uint64_t now = ViloTime();
    // A screen that drew nothing is still presented once a second. Otherwise the updates count as
    // shown, and the flag is cleared so that they do not ask for another draw.
    if (!(force || drew || now - mLastPresentTime >= 1000)) {
        mUpdatedSinceDraw = false;
        return false;
    }
    mLastPresentTime = now;
    Redraw();
    // Takes the time spent drawing and presenting into the accumulator at once, so the next
    // decision about updates includes it.
    UpdateFTimeAcc();
    if (mApp->mLoadingThreadStarted && !mApp->mLoadingThreadCompleted) {
        // While the loading thread works, leave it time between presents.
        const uint64_t spent = ViloTime() - start;
        // The gap is at least 50 ms, counted from the previous due time: due at 1000 with 20 ms
        // spent gives 1055. If that is already past, the next line starts again from now.
        mNextPresentTime += std::max<uint64_t>(spent, 15) + 35;
        if (static_cast<int32_t>(mNextPresentTime - now) < 0) mNextPresentTime = now;
    } else {
        mNextPresentTime = now;
    }
    // Presents follow the display: at most one each refresh.
    mNextPresentTime = std::max(mNextPresentTime, NextRefreshAfter(now));
    mUpdatedSinceDraw = false;
    return true;
}

void iPhoneOSAppDriver::Redraw() {
    // The graphics driver can be gone before this object is, as ReleaseGraphics drops it early,
    // hence the test.
    if (!mInBackground && mGraphicsDriver) mGraphicsDriver->Redraw(nullptr);
}

void iPhoneOSAppDriver::DisplayLinkUpdateAppStep(double timestamp) {
    if (mInBackground) return;
    if (mPrevTimestampValid) mFrameInterval = timestamp - mPrevTimestamp;
    mPrevTimestamp = timestamp;
    mPrevTimestampValid = true;
    SetGLViewContext(this);
    {
        MTAutoDisallowRand noRandom;
        if (mGraphicsDriver) mGraphicsDriver->DetermineScreenImageType();
        if (mApp->mWidgetManager->mScreenImage != nullptr) mApp->mWidgetManager->DrawScreen();
    }
    // A frame time below one millisecond would become 0 and be divided by below.
    const int frameTime = std::max(static_cast<int>(mApp->mFrameTime), 1);
    mRemainderMs += static_cast<int>(mFrameInterval * 1000.0);
    int steps = mRemainderMs / frameTime;
    // The remainder is taken before the clamp. At 10 ms a frame, an interval of 33 ms gives 3
    // updates and carries 3 ms over; one of 500 ms gives 50, of which 10 run and the other 40 are
    // forgotten.
    mRemainderMs -= steps * frameTime;
    steps = std::clamp(steps, 1, 10);
    // The first update alone does the once-a-refresh work: the end of loading and the rotation.
    for (int i = 0; i < steps; ++i) DoUpdateFrames(i == 0);
    mApp->ProcessSafeDeleteList();
    Redraw();
}

void iPhoneOSAppDriver::InvalidateTimeStamp() {
    // With interval and remainder at zero, the next refresh computes no steps and the clamp makes
    // it one, however long the pause was.
    mPrevTimestampValid = false;
    mFrameInterval = 0;
    mRemainderMs = 0;
}

void iPhoneOSAppDriver::RotateUI(int orientation, float seconds) {
    if (orientation == mOrientation) return;
    mTargetOrientation = orientation;
    // Nothing turns yet: this records the start, and AdvanceRotation does the work from the
    // updates that follow.
    mRotationStartMs = ViloTime();
    mRotationDurationMs = static_cast<uint64_t>(seconds * 1000.0f);
    mRotationPending = true;
    mRotationHalfway = false;
}

void iPhoneOSAppDriver::AdvanceRotation() {
    if (!mRotationPending) return;
    const uint64_t elapsed = ViloTime() - mRotationStartMs;
    // Doubling the elapsed time avoids halving an odd duration. For 400 ms the switch comes at the
    // first update past 200 ms.
    const bool halfway = mRotationDurationMs < 2 * elapsed;
    if (halfway != mRotationHalfway) {
        // Set before OrientationChange, which hands mOrientation to the graphics driver.
        mOrientation = mTargetOrientation;
        OrientationChange();
        mApp->UIOrientationChanged(mTargetOrientation);
        mRotationHalfway = halfway;
    }
    // Tested after the switch, so that one late update past the whole duration still changes the
    // orientation before the rotation ends.
    if (elapsed > mRotationDurationMs) mRotationPending = false;
}

void iPhoneOSAppDriver::DeviceOrientationChanged(int) {}

void iPhoneOSAppDriver::AccelerometerDidAccelerate(double, double, double, double) {}

void iPhoneOSAppDriver::OrientationChange() {
    if (mGraphicsDriver) mGraphicsDriver->ReInitForDeviceRotation(mOrientation);
    SetupOrientation();
}

void iPhoneOSAppDriver::DeliverScriptedInput() {
    // The time is read again for each event, so input that falls due during a delivery is also
    // taken in this call.
    while (std::optional<hostkit::events::Event> event = hostkit::events::TakeDue(ViloTime())) {
        // The platform's views over the game (alerts, sheets) take theirs first.
        if (hostkit::ui::input::Route(*event)) continue;
        switch (event->kind) {
        case hostkit::events::Event::Kind::Touch: DeliverTouch(*event); break;
        case hostkit::events::Event::Kind::Key: DeliverKey(event->key, event->keyAction); break;
        case hostkit::events::Event::Kind::Text: DeliverText(event->text); break;
        case hostkit::events::Event::Kind::Wheel: break; // the game has no wheel
        }
    }
}

// A scripted finger: its state's address is its identity from begin to end.
void iPhoneOSAppDriver::DeliverTouch(const hostkit::events::Event& event) {
    // Must be asked before the map is indexed below, since indexing creates the entry.
    const bool known = mTouches.count(event.touchId) != 0;
    if (!known && event.phase != hostkit::events::Phase::Began) return; // a finger we never saw land
    // A map's entries do not move when others come or go, so this address stays good as the
    // finger's handle until the entry is erased.
    TouchState& state = mTouches[event.touchId];
    Touch touch;
    touch.mTouchHandle = &state;
    touch.mX = static_cast<int>(event.x);
    touch.mY = static_cast<int>(event.y);
    // A finger that has just landed has no earlier position and reports its own, so its first
    // movement is zero.
    touch.mPrevX = known ? state.x : touch.mX;
    touch.mPrevY = known ? state.y : touch.mY;
    touch.mTapCount = 1;
    touch.mTimestamp = static_cast<double>(event.atMs) / 1000.0;
    touch.mPhase = static_cast<int>(event.phase);
    state = {touch.mX, touch.mY};
    switch (event.phase) {
    case hostkit::events::Phase::Began: TouchBegan(&touch); break;
    case hostkit::events::Phase::Moved:
    case hostkit::events::Phase::Stationary: TouchMoved(&touch); break;
    case hostkit::events::Phase::Ended:
        TouchEnded(&touch);
        // Erased only after the call, so the handle is still valid while the end is handled.
        mTouches.erase(event.touchId);
        break;
    case hostkit::events::Phase::Cancelled: TouchesCanceled(); break;
    }
}

void iPhoneOSAppDriver::DeliverText(const std::u32string& text) {
    for (char32_t c : text) {
        if (c > 0xFFFF) continue;
        // 46 deletes in an edit field: sent as a key press, "." would delete.
        if (c == 46)
            mApp->mWidgetManager->KeyChar(static_cast<wchar_t>(c));
        else
            mApp->KeyDown(static_cast<int>(c));
    }
}

// A typed key is pressed, gives its character and is released at once, so
// it leaves no key marked as held. A pressed key (its character comes as
// text) stays marked until its release.
void iPhoneOSAppDriver::DeliverKey(int key, hostkit::events::KeyAction action) {
    WidgetManager* manager = mApp->mWidgetManager;
    if (action != hostkit::events::KeyAction::Up) manager->KeyDown(key);
    if (action == hostkit::events::KeyAction::Typed) manager->KeyChar(static_cast<wchar_t>(key));
    if (action != hostkit::events::KeyAction::Down) manager->KeyUp(key);
}


bool iPhoneOSAppDriver::KeyDown(int key) {
    DeliverKey(key, hostkit::events::KeyAction::Typed);
    return false;
}

bool iPhoneOSAppDriver::DebugKeyDown(int key) { return key == '?' || key == ',' || key == '.'; }

void iPhoneOSAppDriver::StartLoadingThread() {
    // The started flag is not lowered again here, so later calls do nothing and the loading runs
    // once.
    if (mApp->mLoadingThreadStarted) return;
    mApp->mLoadingThreadStarted = true;
    ViloAppBase* app = mApp;
    mLoadingThread = std::thread([app] {
        app->LoadingThreadProc();
        // Set last, after all the work: the updates and EndLoadingThread take it as the sign that
        // loading is over.
        app->mLoadingThreadCompleted = true;
    });
}

void iPhoneOSAppDriver::EndLoadingThread() {
    // Not joinable means never started or already joined, so a repeated call returns at once.
    // Otherwise this waits for the loading to finish; it does not cut it short.
    if (!mLoadingThread.joinable()) return;
    while (!mApp->mLoadingThreadCompleted) {
        if (mApp->mResStreamsManager != nullptr) mApp->mResStreamsManager->Update();
        std::this_thread::yield();
    }
    mLoadingThread.join();
}

double iPhoneOSAppDriver::GetLoadingThreadProgress() {
    if (mApp->mLoaded) return 1.0;
    const int count = mApp->mLoadingTaskCount;
    // Three tasks done of twelve give 0.25. The test on count also guards the division while no
    // tasks are known.
    if (mApp->mLoadingThreadStarted && count > 0)
        return std::min(static_cast<double>(mApp->mLoadingTasksDone) / count, 1.0);
    return 0.0;
}

// A repeated address while its opening is under way is not asked again.
bool iPhoneOSAppDriver::OpenURL(const std::string& url, bool shutdownAfter) {
    // The flag stays up through the callbacks below, so asking for the same address from inside
    // one returns true without a second opening. A different address goes ahead.
    if (mApp->mUrlOpenPending && url == mApp->mOpeningUrl) return true;
    mApp->mShutdownAfterUrlOpen = shutdownAfter;
    mApp->mUrlOpenPending = true;
    mApp->mOpeningUrl = url;
    mApp->mOpeningUrlTime = ViloTime();
    const bool opened = iPhoneOSSysOpenURL(url);
    if (opened)
        mApp->URLOpenSucceeded(url);
    else
        mApp->URLOpenFailed(url);
    mApp->mUrlOpenPending = false;
    return opened;
}

void iPhoneOSAppDriver::OnAppEnterBackground() {
    if (mApp) mApp->AppEnteredBackground();
    // Raised after the callback, so the application can still draw and present while it is being
    // told.
    mInBackground = true;
}

void iPhoneOSAppDriver::OnAppEnterForeground() {
    if (mApp) mApp->AppEnteredForeground();
    mInBackground = false;
}

bool iPhoneOSAppDriver::WriteBytesToFile(const std::string& path, const void* data, unsigned long length) {
    const std::string fixed = mApp->mFileDriver->FixPath(path);
    const size_t slash = fixed.find_last_of('/');
    // "saves/a/x.dat" creates "saves/a"; a bare name, or a file directly under the root, has no
    // folder to make.
    if (slash != std::string::npos && slash > 0) mApp->mFileDriver->MakeFolders(fixed.substr(0, slash));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Null data counts as length 0 whatever the length says, and writes an empty file.
    return hostkit::fs::WriteFileAtomic(fixed, std::span<const uint8_t>(bytes, bytes ? length : 0)).ok();
}

bool iPhoneOSAppDriver::WriteBufferToFile(const std::string& path, const Buffer* buffer) {
    return WriteBytesToFile(path, buffer->GetDataLen() > 0 ? buffer->GetDataPtr() : nullptr,
                            static_cast<unsigned long>(buffer->GetDataLen()));
}

bool iPhoneOSAppDriver::ReadBufferFromFile(const std::string& path, Buffer* buffer, bool) {
    PFILE* file = p_fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    p_fseek(file, 0, 2);
    const int length = p_ftell(file);
    p_fseek(file, 0, 0);
    // The bytes go straight into the buffer's own storage, which a caller
    // reading many files into one buffer keeps from file to file.
    buffer->Resize(static_cast<unsigned>(std::max(length, 0)));
    const int read = buffer->GetDataLen() > 0 ? p_fread(buffer->GetDataPtr(), 1, buffer->GetDataLen(), file) : 0;
    p_fclose(file);
    // A short read keeps only what arrived: 60 bytes of an expected 100 leave a buffer of 60. They
    // are copied out first because SetData replaces the storage they sit in. The result is still
    // true; only a file that does not open gives false.
    if (read != buffer->GetDataLen()) {
        std::vector<unsigned char> kept(buffer->GetDataPtr(), buffer->GetDataPtr() + read);
        buffer->SetData(std::move(kept));
    }
    return true;
}

bool iPhoneOSAppDriver::InitConfig() {
    // Built once, at the first use that finds a registry key; a later change of the key has no
    // effect. Until there is one, every settings call fails. "Studio\Game" becomes
    // "com.Studio.Game".
    if (!mConfigDomain.empty()) return true;
    if (mApp->mRegKey.empty()) return false;
    std::string domain = "com." + mApp->mRegKey;
    std::replace(domain.begin(), domain.end(), '\\', '.');
    mConfigDomain = domain;
    return true;
}

namespace {

using hostkit::prefs::Value;

// The type of value decides the type stored, and a read must ask for that same type to find it.
template <class T>
bool WriteConfig(const std::string& domain, const std::string& key, const T& value) {
    hostkit::prefs::Domain* store = hostkit::prefs::Open(domain);
    return store != nullptr && store->Set(key, Value(value));
}

// The result points into holder, which the caller must keep alive while using it. Null stands
// alike for no store, no such key and a value of another type; nothing is converted.
template <class T>
const T* ReadConfig(const std::string& domain, const std::string& key, std::optional<Value>& holder) {
    hostkit::prefs::Domain* store = hostkit::prefs::Open(domain);
    if (store == nullptr) return nullptr;
    holder = store->Get(key);
    return holder ? std::get_if<T>(&*holder) : nullptr;
}

} // namespace

bool iPhoneOSAppDriver::ConfigWriteString(const std::string& key, const std::string& value) {
    if (!InitConfig()) return false;
    // A byte above 0x7F refuses the whole write and leaves the stored value as it was. The cast
    // matters where char is signed, as such bytes would compare as negative.
    if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
        return false;
    return WriteConfig(mConfigDomain, key, value);
}

bool iPhoneOSAppDriver::ConfigWriteString(const std::string& key, const std::wstring& value) {
    if (!InitConfig()) return false;
    std::u16string units;
    for (wchar_t c : value) units.push_back(static_cast<char16_t>(c));
    // Stored as 16-bit text, the type ReadText looks for first.
    return WriteConfig(mConfigDomain, key, units);
}

bool iPhoneOSAppDriver::ConfigWriteInteger(const std::string& key, int value) {
    return InitConfig() && WriteConfig(mConfigDomain, key, static_cast<int32_t>(value));
}

bool iPhoneOSAppDriver::ConfigWriteBoolean(const std::string& key, bool value) {
    return InitConfig() && WriteConfig(mConfigDomain, key, value);
}

bool iPhoneOSAppDriver::ConfigWriteData(const std::string& key, const unsigned char* data, unsigned long length) {
    return InitConfig() && WriteConfig(mConfigDomain, key, std::vector<uint8_t>(data, data + (data ? length : 0)));
}

// Text reads: each stored unit (narrow reads keep its low byte), up to the first zero.
template <class Char>
static bool ReadText(const std::string& domain, const std::string& key, std::basic_string<Char>* value) {
    std::optional<Value> holder;
    std::basic_string<Char> out;
    // Either kind of stored text serves either kind of caller, so a string written narrow can be
    // read wide and the reverse.
    if (const std::u16string* wide = ReadConfig<std::u16string>(domain, key, holder)) {
        for (char16_t unit : *wide) {
            const Char c = static_cast<Char>(sizeof(Char) == 1 ? (unit & 0xFF) : unit);
            // Tested after the conversion: a narrow read of 0x0141 gives 0x41, while 0x0100
            // becomes zero and ends the text there.
            if (c == 0) break;
            out.push_back(c);
        }
    } else if (const std::string* narrow = ReadConfig<std::string>(domain, key, holder)) {
        for (char unit : *narrow) {
            if (unit == 0) break;
            // Going through unsigned char keeps 0xE9 as 0x00E9 in a wide string, where a signed
            // char would spread its sign bit.
            out.push_back(static_cast<Char>(static_cast<unsigned char>(unit)));
        }
    } else {
        return false;
    }
    *value = out;
    return true;
}

bool iPhoneOSAppDriver::ConfigReadString(const std::string& key, std::string* value) {
    return InitConfig() && ReadText(mConfigDomain, key, value);
}

bool iPhoneOSAppDriver::ConfigReadString(const std::string& key, std::wstring* value) {
    return InitConfig() && ReadText(mConfigDomain, key, value);
}

bool iPhoneOSAppDriver::ConfigReadInteger(const std::string& key, int* value) {
    std::optional<Value> holder;
    const int32_t* stored = InitConfig() ? ReadConfig<int32_t>(mConfigDomain, key, holder) : nullptr;
    // Left untouched when nothing is found, so a caller can put its default there beforehand.
    if (stored) *value = *stored;
    return stored != nullptr;
}

bool iPhoneOSAppDriver::ConfigReadBoolean(const std::string& key, bool* value) {
    std::optional<Value> holder;
    const bool* stored = InitConfig() ? ReadConfig<bool>(mConfigDomain, key, holder) : nullptr;
    if (stored) *value = *stored;
    return stored != nullptr;
}

} // namespace Vilo
