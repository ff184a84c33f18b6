// The app driver's part of the launch: the application's start values, the
// steps before and after the window exists, and the services that forward to
// the bridges or the graphics driver.

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/ViloTime.h"
#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/log/Log.h"

namespace Vilo {

// ViloAppRun casts the application's driver to iPhoneOSAppDriver without a check, so the driver
// made here must be of that type.
IAppDriver* IAppDriver::CreateAppDriver(ViloAppBase* app) { return new iPhoneOSAppDriver(app); }

iPhoneOSAppDriver::iPhoneOSAppDriver(ViloAppBase* app) : mApp(app) {}

iPhoneOSAppDriver::~iPhoneOSAppDriver() {
    // The loading thread works on the application; it must end before the
    // application it reads goes away.
    if (mLoadingThread.joinable()) mLoadingThread.join();
    // This reads the application's image set and managers, so the application must still exist
    // when its driver is destroyed.
    ReleaseGraphics();
    // The delegate and the bridges may outlive the application (a launch torn
    // down application first): they forget the driver, so that nothing reads it
    // once it is gone.
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
        delegate != nullptr && delegate->appDriver() == this) {
        delegate->setAppDriver(nullptr);
        delegate->setAppBase(nullptr);
    }
    // The global pointer is cleared only when it still names this driver; a successor that has
    // taken its place is left alone.
    if (GetAppDriver() == this) SetAppDriver(nullptr);
}

namespace {

// The resource locale code of a two-letter language, four characters packed
// with the first in the high byte.
int LocaleCodeFor(const std::string& language) {
    const char* code = language == "de" ? "DEDE" : language == "fr" ? "FRFR" : language == "es" ? "ESES"
                     : language == "it" ? "ITIT" : "ENUS";
    // "DEDE" packs to 0x44454445. Any language without an entry above gets the code for "ENUS".
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

} // namespace

// Sets the start values of the application and the driver. It has to run before InitPreAppLaunch,
// which uses the size and volumes set here and relies on the cleared audio flags.
void iPhoneOSAppDriver::InitAppDriver() {
    mApp->SetString("UPDATE_CHECK_TITLE", L"Update Check");
    mApp->SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
    mApp->SetString("UP_TO_DATE_TITLE", L"Up to Date");
    mApp->SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
    mApp->SetString("NEW_VERSION_TITLE", L"New Version");
    mApp->SetString("NEW_VERSION_BODY", L"There is an update available for this product.  Would you like to visit "
                                        L"the web site to download it?");
    mApp->mProductVersion = SysGetProductVersion();
    mApp->mProductId = "Product";
    mApp->mTitle = L"ViloApp";
    mApp->mWidth = 640;
    mApp->mHeight = 480;
    mApp->mColorDepth = 16;
    mApp->mPreferredX = mApp->mPreferredY = mApp->mPreferredWidth = mApp->mPreferredHeight = -1;
    mApp->mMusicVolume = 0.85;
    mApp->mSfxVolume = 0.85;
    mApp->mFrameTime = 10.0f;
    mMaxUpdatesInARow = 10;
    mUpdatedSinceDraw = true;
    mTimeAccumulator = 0.0;
    mLastTimeAcc = 0;
    mUpdateState = 0;
    mApp->mUpdateCount = 0;
    mApp->mUpdateDepth = 0;
    mUpdatesInARow = 0;
    mBacklogCountdown = 0;
    // One clock reading serves both present times and the application's start time, so the three
    // start from the same moment.
    mLastPresentTime = mNextPresentTime = ViloTime();
    mApp->mStartTime = static_cast<uint32_t>(mLastPresentTime);
    mApp->mAutoStartLoadingThread = true;
    mApp->mUrlOpenPending = false;
    mApp->mIsWindowed = true;
    mApp->mCustomCursorsEnabled = false;
    mApp->mWaitForVSync = false;
    mApp->mCenterGameArea = true;
    mApp->mMinAspect.Set(4, 3);
    mApp->mMaxAspect.Set(4, 3);
    mApp->mWideAspect.Set(16, 10);
    GetScreenSizeInPixels(this, &mApp->mScreenPixelWidth, &mApp->mScreenPixelHeight);
    // The layout chooses by the portrait height: keep the larger side as height.
    if (mApp->mScreenPixelWidth > mApp->mScreenPixelHeight)
        std::swap(mApp->mScreenPixelWidth, mApp->mScreenPixelHeight);
    // Indexed by the sum of two bytes, at most 510, the table gives the sum limited to 255: 200 +
    // 100 looks up entry 300 and yields 255.
    for (int i = 0; i < 512; ++i) mApp->mAddClampTable[i] = static_cast<unsigned char>(i < 256 ? i : 255);
    mApp->mWriteFontCacheFiles = true;
    // The locale is set only if the resource manager already exists at this point.
    if (mApp->mResourceManager) mApp->mResourceManager->mLocale = LocaleCodeFor(GetPreferredOSLang());

    gIs3D = true;
    // A cleared flag makes the first ActivateAudioSession do its full work instead of returning
    // early.
    mAudioSessionActive = false;
    mMusicEnabled = false;
    mSettingsReady = false;
    mConfigDomain.clear();
    mStepsThisFrame = 1;
    InvalidateTimeStamp();
}

// The steps before a window exists. Properties, registry and command line are read before the
// widget manager is sized and the sound manager created, so those see any values changed on the
// way.
void iPhoneOSAppDriver::InitPreAppLaunch() {
    mApp->InitPropertiesHook();
    mApp->ReadFromRegistry();
    mApp->mFileDriver->InitSaveDataFolder();
    DoParseCmdLine();
    mApp->PreDisplayHook();
    mApp->mWidgetManager->Resize(TRect<int>(0, 0, mApp->mWidth, mApp->mHeight),
                                 TRect<int>(0, 0, mApp->mWidth, mApp->mHeight));
    mApp->mSoundManager = mApp->mAudioDriver->CreateSoundManager();
    // The stored volume is applied again now that the sound manager exists; the music volume below
    // follows its interface in the same way.
    mApp->SetSfxVolume(mApp->mSfxVolume);
    mApp->mMusicInterface = mApp->CreateMusicInterface();
    mApp->SetMusicVolume(mApp->mMusicVolume);
    // The session starts after both audio objects have been created, but this call does not enable
    // them; KickstartTheAudio does.
    ActivateAudioSession();
    if (mApp->mResStreamsDriver) mApp->mResStreamsDriver->InitWithApp(mApp);
}

void iPhoneOSAppDriver::InitPostAppLaunch() {
    InitWindowCreated();
    // The property is read after InitWindowCreated, and so after the application's InitHook has
    // run.
    mMultiTouch = mApp->GetBoolean("drivers.ios.use_multitouch", true);
}

void iPhoneOSAppDriver::LaunchApp() { RunApplication(this); }

// The three application hooks run even without a game view; only the graphics part between them is
// skipped, and mGraphicsDriver then stays null. Other methods here test for that.
void iPhoneOSAppDriver::InitWindowCreated() {
    mApp->PreDDInterfaceInitHook();
    mGLView = mGameView ? mGameView->glView() : nullptr;
    if (mGLView) {
        // The graphics driver creates its objects in whichever context is current, so the view's
        // context is selected before the driver is built.
        mGLView->setCurrentContext();
        mGLView->layoutSubviews();
        mGraphicsDriver = std::make_unique<iPhoneOSGraphicsDriver>(this, mApp);
        mApp->mGraphicsDriver = mGraphicsDriver.get();
        if (mApp->mResStreamsDriver) mApp->mResStreamsDriver->AttachGraphicsDriver(mGraphicsDriver.get());
        mOrientation = GetStartupUIOrientation();
        mGraphicsDriver->Init(mOrientation);
        GetGLViewSize(this, &mGLViewWidth, &mGLViewHeight);
        // This needs the initialised driver, because it reads the display size and screen image
        // from it.
        SetupOrientation();
    }
    mApp->PostDDInterfaceInitHook();
    mApp->InitHook();
}

void iPhoneOSAppDriver::ReleaseGraphics() {
    // A second call returns here, so the destructor can call this even if the graphics were
    // released earlier.
    if (!mGraphicsDriver) return;
    // The driver's images live in the view's context: it goes while the view exists.
    if (mGLView) mGLView->setCurrentContext();
    // The device owns the render data of the images drawn on it, and the
    // application's images may outlive it (when the view goes first): they
    // give their render data back while the device and its context exist.
    {
        // The lock covers both the walk and the clearing, so no other thread using it can change
        // the set in between.
        AutoCrit lock(mApp->mImageSetCritSect);
        for (MemoryImage* image : mApp->mMemoryImageSet) mGraphicsDriver->Remove3DData(image);
        mApp->mMemoryImageSet.clear();
    }
    // The pointers held by the application, the stream driver and the widget manager are cleared
    // before the driver is destroyed, so none of them is left dangling.
    if (mApp->mGraphicsDriver == mGraphicsDriver.get()) mApp->mGraphicsDriver = nullptr;
    if (mApp->mResStreamsDriver) mApp->mResStreamsDriver->AttachGraphicsDriver(nullptr);
    if (mApp->mWidgetManager) mApp->mWidgetManager->mScreenImage = nullptr;
    mGraphicsDriver.reset();
    mGLView = nullptr;
    mGameView = nullptr;
}

void iPhoneOSAppDriver::SetupOrientation() {
    if (!mGraphicsDriver) return;
    const int w = mGraphicsDriver->GetDisplayWidth(), h = mGraphicsDriver->GetDisplayHeight();
    TRect<int>& area = mApp->mScreenBounds;
    // Centring may give a negative origin: a 640x480 game on a 1024x768 display starts at x = (640
    // - 1024) / 2 = -192 and y = (480 - 768) / 2 = -144.
    area.x = mApp->mCenterGameArea ? (mApp->mWidth - w) / 2 : 0;
    area.y = mApp->mCenterGameArea ? (mApp->mHeight - h) / 2 : 0;
    area.width = w;
    area.height = h;
    SetupScreenMatrix(0);
    // The first rectangle carries the centring offset; the second has the same size but starts at
    // the origin.
    mApp->mWidgetManager->Resize(area, TRect<int>(0, 0, w, h));
    mApp->mWidgetManager->mScreenImage = mGraphicsDriver->GetScreenImage();
    mApp->mWidgetManager->MarkAllDirty();
}

void iPhoneOSAppDriver::Remove3DData(MemoryImage* image) {
    // Without a driver there is nothing to give back: ReleaseGraphics has already taken the render
    // data from the images in the set.
    if (mGraphicsDriver) mGraphicsDriver->Remove3DData(image);
}

// Returns null while there is no graphics driver, so callers must be ready for that before the
// window exists and after ReleaseGraphics.
DeviceImage* iPhoneOSAppDriver::GetOptimizedImage(const std::string& path, bool commitBits, bool allowTriReps) {
    return mGraphicsDriver ? mGraphicsDriver->GetOptimizedImage(path, commitBits, allowTriReps) : nullptr;
}

// The Vilo:: qualifier picks the free function. Without it the name would find this member again
// and recurse without end; the same holds for the other forwarders of this form below.
std::wstring iPhoneOSAppDriver::GetBundleShortVersionString() { return Vilo::GetBundleShortVersionString(); }

int iPhoneOSAppDriver::GetBundleVersionInteger() { return Vilo::GetBundleVersionInteger(); }

void iPhoneOSAppDriver::ShowKeyboard() {
    mKeyboardShown = true;
    Vilo::ShowKeyboard();
}

void iPhoneOSAppDriver::HideKeyboard() {
    mKeyboardShown = false;
    Vilo::HideKeyboard();
}

void iPhoneOSAppDriver::OpenImagePicker() { Vilo::OpenImagePicker(); }

bool iPhoneOSAppDriver::IsUIOrientationAllowed(int orientation) { return IsSupportedUIOrientation(orientation); }

// Only writes the text to the log; nothing appears on screen and the call does not wait for the
// user.
void iPhoneOSAppDriver::Popup(const std::string& text) {
    hostkit::log::Write(hostkit::log::Stream::Out, "iPhoneOSAppDriver::Popup: " + text);
}

// The application's driver must already be set. The steps before launch have to finish first,
// since LaunchApp hands control to RunApplication.
void ViloAppRun(ViloAppBase* app) {
    auto* driver = static_cast<iPhoneOSAppDriver*>(app->mAppDriver);
    driver->InitPreAppLaunch();
    driver->LaunchApp();
}

} // namespace Vilo
