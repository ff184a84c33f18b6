#pragma once

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "framework/foundation/Event.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/platform/ios/IAppDriver.h"
#include "framework/platform/ios/Touch.h"

namespace hostkit::events {
struct Event;
enum class KeyAction;
}

namespace Vilo {

class DeviceImage;
class EAGLView;
class GameView;
class iPhoneOSGraphicsDriver;
class MemoryImage;
class ViloURL;

// The app driver on this host: fixed update steps on the program's clock,
// scripted input when headless, the settings store in the host's
// preferences and the loading thread.
class iPhoneOSAppDriver : public IAppDriver {
public:
    explicit iPhoneOSAppDriver(ViloAppBase* app);
    ~iPhoneOSAppDriver() override;

    void InitAppDriver() override;
    void InitPreAppLaunch() override;
    void Init() override {}
    void Start() override;
    // The launch on the platform: after the window exists, the graphics
    // driver and the orientation; then the multitouch switch.
    void InitPostAppLaunch();
    // Enters the platform's application loop; returns when the process ends.
    void LaunchApp();
    void InitWindowCreated();
    // Drops the graphics driver while its GL view still exists.
    void ReleaseGraphics();
    ViloAppBase* GetApp() const { return mApp; }
    // Forgets the display link's previous timestamp.
    void InvalidateTimeStamp();
    // The audio session: a mixing category while another application plays
    // music (our music stays off), else a solo one.
    void ActivateAudioSession();
    void DeactivateAudioSession();
    bool IsUserMusicPlaying();
    void IsMusicEnabled(bool enabled) { mMusicEnabled = enabled; }
    void EnableMusic(bool enable);
    // Re-establishes the session even when music was already enabled.
    void ForceEnableMusic();
    // The game regained focus: session, sounds and music back on.
    void KickstartTheAudio();
    // Focus: the application's hooks around the audio switched off and on.
    void GotFocus();
    // The application hears it, then the in-background flag is set (cleared).
    void OnAppEnterBackground();
    void OnAppEnterForeground();
    void LostFocus(bool lost);
    // Lays the game area out on the screen for the current orientation.
    void SetupOrientation();
    void Remove3DData(MemoryImage* image) override;
    DeviceImage* GetOptimizedImage(const std::string& path, bool commitBits, bool allowTriReps) override;
    bool ShouldPauseUpdates() const override { return mRotationPending; }
    std::wstring GetBundleShortVersionString();
    int GetBundleVersionInteger();

    bool UpdateAppStep(bool* updated) override;
    // One tick of the frame timer: up to maxSteps update steps, ending at the
    // first that would wait for the next update or once the game is held
    // (mHeld), then the deletion of the widgets queued outside a step, and
    // one draw and present of what they updated (when the display's next
    // refresh has come).
    void UpdateAppTick(int maxSteps);
    void ClearUpdateBacklog(bool relax) override;
    // One display refresh at timestamp (seconds): draw, then 1 to 10 updates
    // for the time since the previous refresh.
    void DisplayLinkUpdateAppStep(double timestamp);
    // Presents the frame unless the application is in the background.
    void Redraw();
    // Draws and presents the screen now, whether or not a present is due:
    // for a change the platform is to show while the game stands still
    // after it (paused under a full-screen ad).
    void PresentNow() { DrawDirtyStuff(true); }
    // Starts an interface rotation to the orientation over seconds; the
    // drawing orientation switches halfway.
    void RotateUI(int orientation, float seconds);
    void OrientationChange();
    // The device's physical orientation (0 to 6) and accelerometer samples:
    // the iOS driver does nothing with them; a driver that wants them
    // overrides these.
    virtual void DeviceOrientationChanged(int deviceOrientation);
    virtual void AccelerometerDidAccelerate(double timestamp, double x, double y, double z);

    // Touches in view pixels as the platform reports them: mapped into game
    // coordinates, kept in the active list and passed on to the application
    // by the multitouch and focus rules.
    void TouchBegan(Touch* touch);
    void TouchMoved(Touch* touch);
    void TouchEnded(Touch* touch);
    void TouchesCanceled() override;
    void TransformTouch(Touch* touch);
    void TransformPoints(int& x, int& y);
    bool KeyDown(int key) override;
    // Typed text, one character at a time as the application's key presses;
    // a character whose code is also an editing key (46) goes as the
    // character alone, and characters beyond the display strings' range are
    // dropped.
    void DeliverText(const std::u32string& text);
    // A key of the host's keyboard (the application's key codes): typed,
    // pressed or released.
    void DeliverKey(int key, hostkit::events::KeyAction action);
    bool DebugKeyDown(int key) override;
    void ShowKeyboard() override;
    void HideKeyboard() override;
    void CopyToClipboard(const std::string&) override {}
    std::string GetClipboard() override { return std::string(); }
    void SetCursor(int) override {}
    void EnableCustomCursors(bool) override {}
    // A touch screen: no cursor, one full screen mode, always drawn by GL.
    int GetCursor() override { return 0; }
    void SetCursorImage(int, Image*) override {}
    void SwitchScreenMode() override {}
    void SwitchScreenMode(bool) override {}
    bool DebugKeyDownAsync(int, bool, bool) override { return false; }
    bool Is3DAccelerated() override { return true; }
    bool Is3DAccelerationSupported() override { return true; }
    bool Is3DAccelerationRecommended() override { return true; }
    bool ReloadAllResources() override { return true; }

    void StartLoadingThread() override;
    double GetLoadingThreadProgress() override;
    // Serves meanwhile the resource streams the thread waits for: its bundle
    // reads are run by the main thread's steps, which no longer come once
    // the application is ending.
    void EndLoadingThread() override;

    bool OpenURL(const std::string& url, bool shutdownAfter) override;
    void Shutdown() override {}
    void DoExit(int) override {}
    void BeginPopup() override {}
    void EndPopup() override {}
    int MsgBox(const std::string&, const std::string&, int) override { return 0; }
    int MsgBox(const std::wstring&, const std::wstring&, int) override { return 0; }
    void Popup(const std::string& text) override;
    void Popup(const std::wstring&) override {}
    std::string GetGameSEHInfo() override { return std::string(); }
    void DoParseCmdLine() override {}
    void ParseCmdLine(const std::string&) override {}
    void HandleCmdLineParam(const std::string&, const std::string&) override {}
    void SwitchScreenMode(bool, bool, bool) override {}
    void Set3DAcclerated(bool, bool) override {}
    bool IsUIOrientationAllowed(int orientation) override;
    int GetUIOrientation() override { return mOrientation; }
    void OpenImagePicker() override;

    bool WriteBytesToFile(const std::string& path, const void* data, unsigned long length) override;
    bool WriteBufferToFile(const std::string& path, const Buffer* buffer) override;
    bool ReadBufferFromFile(const std::string& path, Buffer* buffer, bool flag) override;

    bool ConfigWriteString(const std::string& key, const std::string& value) override;
    bool ConfigWriteString(const std::string& key, const std::wstring& value) override;
    bool ConfigWriteInteger(const std::string& key, int value) override;
    bool ConfigWriteBoolean(const std::string& key, bool value) override;
    bool ConfigWriteData(const std::string& key, const unsigned char* data, unsigned long length) override;
    bool ConfigReadString(const std::string& key, std::string* value) override;
    bool ConfigReadString(const std::string& key, std::wstring* value) override;
    bool ConfigReadInteger(const std::string& key, int* value) override;
    bool ConfigReadBoolean(const std::string& key, bool* value) override;
    // Neither raw data nor sub-keys are read back on this platform, and
    // nothing is erased.
    bool ConfigReadData(const std::string&, unsigned char*, unsigned long*) override { return false; }
    bool ConfigGetSubKeys(const std::string&, std::vector<std::string>*) override { return false; }
    bool ConfigEraseKey(const std::wstring&) override {
        InitConfig();
        return false;
    }
    void ConfigEraseValue(const std::wstring&) override {}
    void ReadFromConfig() override {}
    void WriteToConfig() override {}

    // The settings domain: "com." and the registry key with '\' as '.'.
    const std::string& ConfigDomain() const { return mConfigDomain; }
    // Whether the keyboard was last asked to show.
    bool IsKeyboardShown() const { return mKeyboardShown; }

    // What other parts of the program subscribe to: an opened URL (every
    // listener hears it; handled when one answers true), resign-active
    // finished, became active, entered background, will become foreground.
    Event1wRet<8, bool, const ViloURL&> mOpenURLEvent;
    Event0 mResignActiveFinishedEvent;
    Event0 mBecameActiveEvent;
    Event0 mEnteredBackgroundEvent;
    Event0 mWillEnterForegroundEvent;

    // The game view (the delegate's, not owned) and the graphics driver.
    GameView* mGameView = nullptr;
    std::unique_ptr<iPhoneOSGraphicsDriver> mGraphicsDriver;
    int mGLViewWidth = 0, mGLViewHeight = 0;
    bool mAudioSessionActive = false;
    bool mMusicEnabled = false;
    bool mFocusLost = false;
    std::vector<Touch> mActiveTouches;
    Touch mPrimaryTouch;
    bool mPrimaryTouchActive = false;
    bool mRotationPending = false;
    bool mMultiTouch = true;
    bool mSettingsReady = false;
    bool mInBackground = false;
    // While set, the frame driver runs no update step (a rewarded video is
    // loading or playing); frames are still drawn.
    bool mUpdateSuspended = false;
    // While set, a platform screen over the board holds the game (the
    // application delegate's holdTheGame): no update step runs, not even one
    // left of the tick or the refresh under way when the screen came, and the
    // tick ends; frames are still drawn.
    bool mHeld = false;
    // The display link's timing: previous timestamp (seconds) and whether it
    // holds one, frame interval, steps in this frame, remainder (ms).
    double mPrevTimestamp = 0;
    bool mPrevTimestampValid = false;
    double mFrameInterval = 0;
    int mStepsThisFrame = 1;
    int mRemainderMs = 0;
    // The interface rotation under way.
    uint64_t mRotationStartMs = 0, mRotationDurationMs = 0;
    bool mRotationHalfway = false;
    int mTargetOrientation = 0;
    // Presenting: the last present and the earliest next one (ms): the
    // display's next refresh, later while the loading thread works.
    uint64_t mLastPresentTime = 0, mNextPresentTime = 0;

    // The matrix that maps framework coordinates to the screen in its current
    // orientation; the render devices project with it when they draw to the screen.
    const ViloMatrix4* GetScreenMatrix() const { return &mScreenMatrix; }
    // Rebuilds the screen matrix for the game area and the GL view size, rotated
    // by the angle (degrees), and records the angle.
    void SetupScreenMatrix(float degrees);
    ViloMatrix4 mScreenMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The angle of the last SetupScreenMatrix; the ES 1.1 projection reads it.
    float mScreenRotation = 0.0f;
    // The GL view the app draws into; not owned (the window's owner keeps it).
    EAGLView* mGLView = nullptr;

    // Timing of the update step (milliseconds).
    int mMaxUpdatesInARow = 10;
    double mTimeAccumulator = 0;

private:
    bool InitConfig();
    // One step of the update state machine; false when it would have slept
    // and allowSleep is false.
    bool Step(bool* updated, bool allowSleep);
    bool Process(bool allowSleep);
    void UpdateFTimeAcc();
    bool DoUpdateFrames(bool fullStep);
    // Draws the widget tree and presents when something was drawn, when a
    // second passed since the last present, or when forced; unforced, only
    // once the earliest next present has come.
    bool DrawDirtyStuff(bool force);
    // Milliseconds until the earliest next present (not positive: due).
    int MsUntilPresentDue() const;
    void AdvanceRotation();
    // The scripted input now due (headless play and tests).
    void DeliverScriptedInput();
    void DeliverTouch(const hostkit::events::Event& event);

    ViloAppBase* mApp;
    std::string mConfigDomain;
    int mUpdateState = 0;
    uint64_t mLastTimeAcc = 0;
    int mBacklogCountdown = 0;
    int mUpdatesInARow = 0;
    bool mUpdatedSinceDraw = true;
    bool mKeyboardShown = false;
    int mOrientation = 1;
    std::thread mLoadingThread;
    struct TouchState {
        int x = 0, y = 0;
    };
    std::map<int, TouchState> mTouches; // active fingers by id
};

} // namespace Vilo
