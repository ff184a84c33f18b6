#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/ButtonListener.h"
#include "framework/app/DialogListener.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/foundation/KelLoc.h"
#include "framework/foundation/Ratio.h"
#include "framework/foundation/Rect.h"
#include "framework/graphics/SharedImage.h"
#include "framework/platform/ios/ViloThread.h"

namespace Vilo {

class Buffer;
class Color;
class DeviceImage;
class Dialog;
class Graphics;
class IAchievementDriver;
class IAppDriver;
class IAudioDriver;
class IDiagDriver;
class IFileDriver;
class IGamepadDriver;
class IGraphicsDriver;
class IHttpDriver;
class ILeaderboardDriver;
class IProfileDriver;
class ProfileManager;
class IResStreamsDriver;
class ISaveGameDriver;
class Image;
class ImageFont;
class KelAnim;
class LeaderboardManager;
class MemoryImage;
class MusicInterface;
class PIEffect;
class ResStreamsManager;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;
struct FlagsMod;
struct Touch;

// A widget waiting for deletion, with the update depth it was queued at.
struct WidgetSafeDeleteInfo {
    int mUpdateDepth;
    Widget* mWidget;
};

// While one lives, images the calling thread loads are not written to the
// framework data cache; other threads keep the application's setting.
class NoCacheWritesOnThisThread {
public:
    NoCacheWritesOnThisThread() { ++tDepth; }
    ~NoCacheWritesOnThisThread() { --tDepth; }
    NoCacheWritesOnThisThread(const NoCacheWritesOnThisThread&) = delete;
    NoCacheWritesOnThisThread& operator=(const NoCacheWritesOnThisThread&) = delete;

    static bool Active() { return tDepth > 0; }

private:
    static thread_local int tDepth;
};

// The application base: the one object that owns the platform drivers, the
// widget tree, the property tables, the settings, the localised string table
// and the resource managers, and runs the update step.
class ViloAppBase : public ButtonListener, public DialogListener {
public:
    ViloAppBase();
    virtual ~ViloAppBase();
    ViloAppBase(const ViloAppBase&) = delete;
    ViloAppBase& operator=(const ViloAppBase&) = delete;

    // Creates the process-wide file driver unless it exists; safe before any
    // application object exists.
    static void InitFileDriver();

    // Hooks and the update step.
    virtual void ReInitImages();
    virtual void DeleteNativeImageData();
    virtual void DeleteExtraImageData();
    virtual void LoadingThreadCompleted() {}
    virtual void UpdateFrames();
    virtual MusicInterface* CreateMusicInterface();
    virtual void InitHook() {}
    virtual void ShutdownHook() {}
    virtual void PreTerminate() {}
    virtual void LoadingThreadProc() {}
    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    // A new, unregistered dialog; the game makes its own dialog classes here.
    virtual Dialog* NewDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                              const ViloString& footer, int buttonMode);
    virtual void PreDisplayHook() {}
    virtual bool IsUIOrientationAllowed(int orientation);
    virtual void UIOrientationChanged(int) {}
    virtual int GetUIOrientation();
    virtual void LowMemoryWarning() {}
    virtual void AppEnteredBackground() {}
    virtual void AppEnteredForeground() {}
    virtual bool ShouldReInit() { return false; }
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int MsgBox(const std::string& text, const std::string& title, int flags);
    virtual int MsgBox(const ViloString& text, const ViloString& title, int flags);
    virtual void Popup(const std::string& text);
    virtual void Popup(const ViloString& text);
    virtual void SafeDeleteWidget(Widget* widget);
    virtual void URLOpenFailed(const std::string& url);
    virtual void URLOpenSucceeded(const std::string& url);
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    virtual std::string GetGameSEHInfo();
    virtual void Shutdown();
    virtual void DoParseCmdLine();
    virtual void ParseCmdLine(const std::string& line);
    virtual void HandleCmdLineParam(const std::string& key, const std::string& value);
    virtual void HandleGameAlreadyRunning() {}
    virtual void Start();
    virtual void Init();
    virtual void PreDDInterfaceInitHook() {}
    virtual void PostDDInterfaceInitHook() {}
    virtual bool ChangeDirHook(const std::string&) { return false; }
    virtual void PlaySample(int id);
    virtual void PlaySample(int id, int pan);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool autoMute);
    virtual void Unmute(bool autoMute);
    virtual double GetLoadingThreadProgress();
    virtual void SwitchScreenMode();
    virtual void SwitchScreenMode(bool windowed);
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
    // The dialog registry: open dialogs by id, owned by the application.
    // Replaces the dialog of that id with a new one and shows it.
    virtual Dialog* DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                             const ViloString& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    // Registers and shows the dialog, placing it when it has no width yet;
    // belowModal applies to the widgets below it while it is modal.
    virtual void AddDialog(int id, Dialog* dialog, const FlagsMod& belowModal);
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialog(Dialog* dialog);
    // Unregisters the dialog; false when no dialog has that id.
    virtual bool KillDialog(int id, bool removeWidget, bool deleteWidget);
    virtual bool KillDialog(int id);
    virtual bool KillDialog(Dialog* dialog);
    virtual int GetDialogCount();
    virtual void ModalOpen() {}
    virtual void ModalClose() {}
    // Standard dialog buttons 1000 and 1001 become button ids dialog id + 2000 and + 3000.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonDepress(int dialogId, int buttonId) override;
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual bool KeyDown(int key);
    virtual bool DebugKeyDown(int key);
    virtual bool DebugKeyDownAsync(int, bool, bool) { return false; }
    virtual void CloseRequestAsync() {}
    virtual void Set3DAcclerated(bool is3D, bool reinit);
    virtual void Done3dTesting() {}
    virtual std::string NotifyCrashHook() { return std::string(); }
    virtual void ShowKeyboard();
    virtual void HideKeyboard();
    // Tests a properties file against its signature; the base accepts all.
    virtual bool CheckSignature(const Buffer& buffer, const std::string& path);
    virtual void InitPropertiesHook() {}
    virtual bool UpdateAppStep(bool* updated);
    // Runs steps until one updates (true) or one fails (false).
    virtual bool UpdateApp();
    virtual bool AppCanRestore() { return !mNoRestore; }
    virtual void TouchBegan(Touch* touch);
    virtual void TouchEnded(Touch* touch);
    virtual void TouchMoved(Touch* touch);
    virtual void TouchesCanceled();
    virtual void GamepadButtonDown(int button, int player, unsigned flags);
    virtual void GamepadButtonUp(int button, int player, unsigned flags);
    virtual void GamepadAxisMove(int axis, int player, float value);
    virtual void OnResourcesUpdated(int, void*) {}
    virtual bool FrameNeedsSwapScreenImage() { return true; }
    virtual void OpenImagePicker();
    virtual void ImagePickerCompleted(Image* image) { mPickedImage = image; }
    virtual void DrawSpecial(Graphics*) {}

    void ClearUpdateBacklog(bool relax);
    void DoExit(int code);
    void StartLoadingThread();
    // On the main thread, before anything the loading thread works on goes:
    // waits until the thread has ended (the driver's EndLoadingThread). An
    // application whose thread can stop early tells it to first.
    void AwaitLoadingThreadEnd();
    void EnableCustomCursors(bool on);
    void SetCursor(int cursor);
    void CopyToClipboard(const std::string& text);
    std::string GetClipboard();
    bool IsScreenSaver() const { return mScreenSaverMode; }
    bool IsMainThread() const;
    // Deletes the queued widgets whose depth is at or above the current one.
    void ProcessSafeDeleteList();

    // Settings store under mRegKey, through the app driver.
    bool RegistryWriteString(const std::string& key, const std::string& value);
    bool RegistryWriteString(const std::string& key, const ViloString& value);
    bool RegistryWriteInteger(const std::string& key, int value);
    bool RegistryWriteBoolean(const std::string& key, bool value);
    bool RegistryWriteData(const std::string& key, const unsigned char* data, unsigned long length);
    bool RegistryReadString(const std::string& key, std::string* value);
    bool RegistryReadString(const std::string& key, ViloString* value);
    bool RegistryReadInteger(const std::string& key, int* value);
    bool RegistryReadBoolean(const std::string& key, bool* value);

    // Files.
    // Fills the buffer with the whole file, from the resource streams when a
    // loaded bundle holds it, otherwise through the file layer. False when
    // no source has it; the buffer is then untouched. The flag is not used.
    bool ReadBufferFromFile(const std::string& path, Buffer* buffer, bool flag = false);
    bool WriteBufferToFile(const std::string& path, const Buffer* buffer);
    bool WriteBytesToFile(const std::string& path, const void* data, unsigned long length);
    bool FileExists(const std::string& path);
    bool EraseFile(const std::string& path);

    // Properties.
    // Reads and parses a properties file; with localeFallback a file missing
    // at its path is looked for in the resource manager's locale folder. A
    // missing file fails only when required; parse errors are shown with Popup.
    bool LoadProperties(const std::string& path, bool required, bool checkSignature, bool localeFallback);
    bool LoadProperties();
    // Has the resource manager parse "properties/resources.xml"; a failure
    // is shown and ends the program.
    bool LoadResourceManifest();
    // Shows the resource manager's error text; with exit, ends the program.
    void ShowResourceError(bool exit);

    bool GetBoolean(const std::string& id, bool defaultValue);
    int GetInteger(const std::string& id, int defaultValue);
    ViloString GetString(const std::string& id, const ViloString& defaultValue);
    ViloString GetString(const std::string& id);

    void SetBoolean(const std::string& id, bool value);
    void SetInteger(const std::string& id, int value);
    void SetDouble(const std::string& id, double value);
    // Stores the string; a numeric id also gives the localised string of that
    // number its text, unless it has one already.
    void SetString(const std::string& id, const ViloString& value);

    // Drivers, made by the constructor and owned.
    IAppDriver* mAppDriver = nullptr;
    IAudioDriver* mAudioDriver = nullptr;
    IFileDriver* mFileDriver = nullptr;
    IGamepadDriver* mGamepadDriver = nullptr;
    IProfileDriver* mProfileDriver = nullptr;
    ISaveGameDriver* mSaveGameDriver = nullptr;
    IHttpDriver* mHttpDriver = nullptr;
    ILeaderboardDriver* mLeaderboardDriver = nullptr;
    IAchievementDriver* mAchievementDriver = nullptr;
    IDiagDriver* mDiagDriver = nullptr;
    // The player records the profile driver keeps; none unless the
    // application installs one (not owned).
    ProfileManager* mProfileManager = nullptr;

    std::string mProdName;
    std::string mCompanyName;
    std::string mProductId;
    ViloString mTitle;
    std::string mRegKey;
    int mPreferredX = -1, mPreferredY = -1, mPreferredWidth = -1, mPreferredHeight = -1;
    int mWidth = 640, mHeight = 480;
    int mColorDepth = 16; // bits per pixel of the window the application asks for
    uint32_t mStartTime = 0; // ViloTime when the driver started the application
    // The ES 2.0 graphics driver draws frames into a swap image while this is
    // set (FrameNeedsSwapScreenImage picks per frame); the game turns it off.
    bool mUseSwapScreenImage = true;
    bool mAllowExtendedChars = true;
    double mMusicVolume = 0.85, mSfxVolume = 0.85;
    CritSect mGetImageCritSect; // serialises image creation
    WidgetManager* mWidgetManager = nullptr;
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    bool mIsWindowed = true;
    bool mScreenSaverMode = false;
    MusicInterface* mMusicInterface = nullptr; // not owned
    std::string mProductVersion;
    bool mUrlOpenPending = false;
    bool mShutdownAfterUrlOpen = false;
    std::string mOpeningUrl;
    uint64_t mOpeningUrlTime = 0;
    int mMuteCount = 0, mAutoMuteCount = 0;
    std::set<ImageFont*> mImageFontSet; // under mCritSect
    std::set<PIEffect*> mPIEffectSet;   // under mCritSect
    std::set<KelAnim*> mKelAnimSet;     // under mCritSect
    Image* mPickedImage = nullptr;
    float mFrameTime = 10.0f;
    // Update steps run so far; animated values count time in these steps.
    int mUpdateCount = 0;
    int mUpdateDepth = 0;
    SoundManager* mSoundManager = nullptr; // not owned
    int mActiveGamepadPlayer = -1;
    std::list<WidgetSafeDeleteInfo> mSafeDeleteList;
    bool mSkipWidgetUpdates = false;
    bool mNoRestore = false;
    bool mActive = true;
    bool mAutoStartLoadingThread = true;
    // The loading thread sets mLoadingThreadCompleted; the main thread reads it.
    std::atomic<bool> mLoadingThreadStarted{false}, mLoadingThreadCompleted{false}, mLoaded{false};
    bool mCustomCursorsEnabled = false;
    bool mLastRunEndedCleanly = true;
    bool mCacheWrites = true, mCacheReads = false;
    bool mWriteFontCacheFiles = false; // image fonts write their cache file after a descriptor load
    std::atomic<int> mLoadingTaskCount{0}, mLoadingTasksDone{0};
    bool mFractionalUpdates = false;
    bool mWaitForVSync = false;
    // The game area on the screen (set when the orientation is laid out) and
    // whether it is centred; the aspect ratios the layout allows; the screen
    // size in pixels, its larger side as height (the portrait size).
    TRect<int> mScreenBounds;
    bool mCenterGameArea = true;
    Ratio mMinAspect, mMaxAspect, mWideAspect;
    int mScreenPixelWidth = 0, mScreenPixelHeight = 0;
    // Saturating add of two 8-bit channels: entry i is min(i, 255).
    unsigned char mAddClampTable[512] = {};
    std::map<std::string, ViloString> mStringProperties;
    std::map<std::string, bool> mBoolProperties;
    std::map<std::string, int> mIntProperties;
    std::map<std::string, double> mDoubleProperties;
    std::map<std::string, std::vector<std::wstring>> mStringVectorProperties;
    ResourceManager* mResourceManager = nullptr; // owned
    KelLoc mLocalisedStrings;
    ResStreamsManager* mResStreamsManager = nullptr;
    IResStreamsDriver* mResStreamsDriver = nullptr; // owned; the platform's resource-stream driver
    ViloThreadHandle mMainThread;
    LeaderboardManager* mLeaderboardManager = nullptr; // owned when set

    // Images: the live memory images, the shared images and the render-target pool.
    // True when drawing goes through a 3D device.
    bool Is3DAccelerated();
    // Register and unregister a live memory image; nothing without a graphics driver.
    void AddMemoryImage(MemoryImage* image);
    void RemoveMemoryImage(MemoryImage* image);
    // Makes the 3D device drop the image's texture.
    void Remove3DData(MemoryImage* image);
    // A new unshared device image, from a loaded bundle's texture or decoded
    // from the file (blank: an empty one); null on failure.
    virtual Image* GetImage(const std::string& path, bool commitBits, bool allowTriReps, bool blank);
    // The shared image of (file name, variant), loaded by the first caller
    // while others wait. "file|id" names the image resource id when the
    // resource manager has it.
    virtual SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                          bool allowTriReps, bool blank);
    // Makes the image (owned by the entry from now) the shared image of (file name, variant).
    virtual SharedImageRef SetSharedImage(const std::string& fileName, const std::string& variant, DeviceImage* image,
                                          bool* isNew);
    // The existing shared image, or an empty handle; never loads.
    virtual SharedImageRef CheckSharedImage(const std::string& fileName, const std::string& variant);
    // Deletes the shared images nobody holds; run at the end of every update step.
    void CleanSharedImages();
    SharedRenderTarget::Pool* GetSharedRenderTargetPool();
    // Pixel utilities; the first two ignore images that are not memory images.
    void ColorizeImage(Image* image, const Color& color);
    void MirrorImage(Image* image);
    void RotateImageHue(MemoryImage* image, int offset);
    // An opaque 0xAARRGGBB colour from hue, saturation and lightness, each 0..255.
    uint32_t HSLToRGB(int h, int s, int l);

    IGraphicsDriver* mGraphicsDriver = nullptr; // not owned
    CritSect mCritSect;                         // the application lock; guards the shared-image map
    Condition mSharedImageCondition;            // a shared image finished loading
    CritSect mImageSetCritSect;                 // guards mMemoryImageSet
    std::set<MemoryImage*> mMemoryImageSet;
    // Declared after the sets, so that the images it deletes can still unregister.
    std::map<std::pair<std::string, std::string>, SharedImage> mSharedImageMap;
    std::atomic<bool> mCleanSharedImages{false};
    std::unique_ptr<SharedRenderTarget::Pool> mSharedRenderTargetPool;

private:
    void DeleteDrivers();
    // Deletes every shared image as the application ends. A record a handle
    // still holds (an effect or animation that outlives the application)
    // loses its image but stays for the rest of the process, so that the
    // handle's release never touches freed memory.
    void DeleteSharedImages();
    // Detaches and deletes the dialogs still registered.
    void DeleteDialogs();
};

// The one application base; null while none exists.
extern ViloAppBase* gViloAppBase;

} // namespace Vilo
