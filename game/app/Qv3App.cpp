#include "game/app/Qv3App.h"

#include "game/app/Res.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include <nlohmann/json.hpp>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Locale.h"
#include "framework/foundation/xprintf.h"
#include "framework/online/GameCenter.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/swrender/SWTri.h"
#include "game/app/PerfProfiler.h"
#include "game/board/BinauralManager.h"
#include "game/board/Board.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuBackground.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/services/AdMobController.h"
#include "game/services/AdsModule.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/AppStoreManager.h"
#include "game/services/PNSService.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/SuperSonicController.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Label.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/NewUserDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UnderDialogWidget.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/events/Events.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/url/Url.h"

namespace Vilo {

Qv3App* gApp = nullptr;

const char* const CLASSIC_SAVE_NAME = "classic.sav";
const char* const CLASSIC_PRE_REPLAY_SAVE_NAME = "classic_preReplay.sav";
const char* const ZEN_SAVE_NAME = "zen.sav";
const char* const ZEN_PRE_REPLAY_SAVE_NAME = "zen_preReplay.sav";
const char* const DIAMOND_MINE_SAVE_NAME = "diamond_mine.sav";
const char* const BUTTERFLY_SAVE_NAME = "butterfly.sav";
const char* const SPEED_SAVE_NAME = "speed.sav";
const char* const POKER_SAVE_NAME = "poker.sav";
const char* const ICE_STORM_SAVE_NAME = "ice_storm.sav";
const char* const LEADERBOARD_CLASSIC = "Leaderboard_Classic_HD";
const char* const LEADERBOARD_DIAMOND_MINE = "Leaderboard_DiamondMine_HD";
const char* const LEADERBOARD_BUTTERFLIES = "Leaderboard_Butterflies_HD";
const char* const LEADERBOARD_LIGHTNING = "Leaderboard_Lightning_HD";
const char* const LEADERBOARD_POKER = "Leaderboard_Poker_HD";
const char* const LEADERBOARD_ICESTORM = "Leaderboard_Icestorm_HD";
const char* const REPORT_VERSION = "1.0";
const int ONLINE_BOOST_COSTS[5] = {5000, 7500, 5500, 2500, 3500};
int64_t initStartTime = 0;

std::wstring Localised(int id, const wchar_t* defaultText) {
    return gViloAppBase != nullptr ? gViloAppBase->mLocalisedStrings.GetString(id, defaultText) : defaultText;
}

std::wstring LocalisedFormat(int id, const wchar_t* defaultFormat) {
    std::wstring text = Localised(id, defaultFormat);
    return xprintf::FormatArgsCompatible(defaultFormat, text.c_str()) ? text : defaultFormat;
}

int Qv3App::mIdleTicksForButton = 0;
bool Qv3App::mAllowRating = false;
bool Qv3App::mCalculateMetrics = false;

void StdStringReplaceAll(std::string& text, const std::string& find, const std::string& replacement) {
    if (find.empty()) return;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
}

SharedImageRef Qv3P3DListener::MeshLoadTex(const std::string& texturePath) {
    if (gApp == nullptr) return SharedImageRef();
    const std::string name = GetFileName(texturePath, false);
    SharedImageRef image =
        gApp->GetSharedImage(StrFormat("images\\%d\\tex\\%s", gApp->mArtRes, name.c_str()), "", nullptr, true, false);
    if (static_cast<Image*>(image) == nullptr)
        image = gApp->GetSharedImage(StrFormat("images\\NonResize\\tex\\%s", name.c_str()), "", nullptr, true, false);
    Image* found = image;
    if (found != nullptr && texturePath.find("nebula1") == std::string::npos) found->ReplaceImageFlags(8);
    return image;
}

Qv3App::Qv3App()
    : mCurveTable(std::make_unique<PreCalculatedCurvedValManager>()),
      mQv3MusicInterface(std::make_unique<Qv3MusicInterface>()) {
    gApp = this;
    mVersionText = StrFormat(L"%s(%d)", GetBundleShortVersionString().c_str(), GetBundleVersionInteger());
    mAgeCompliant = false;
    mStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
    mCurrencySymbol = UTF8StringToViloString(GetCurrentCurrencySymbol());
    mCurrencyCode = UTF8StringToViloString(GetCurrentCurrencyCode());
    mCountryCode = UTF8StringToViloString(GetCurrentCountryCode());
    Ostrel::WendrelWrapper::CreateInstance();
    Ostrel::AdsModule::Create();
    mShowBackgroundSlot = true;
    mBackFadeRequested = false;
    mLoadedGroups.clear();
    SetUpInterfaceStateDefinitions();
    // The layout follows the screen's portrait pixel height, as the platform stored it.
    if (mScreenPixelHeight >= 2048) {
        mArtRes = 1536;
        mArtScale = 4;
        mRetina = true;
        scaleConstants();
        switchToConstantsiPadRetina();
        mWidth = 2048;
        mHeight = 1536;
    } else {
        mArtRes = 768;
        mArtScale = 3;
        mRetina = false;
        mWidth = 1024;
        mHeight = 768;
    }
    mArtResFixed = true;
    mPerfProfiler = std::make_unique<PerfProfiler>();
    mProdName = "Quorvin3 iOS";
    mRegKey = "tandrel\\ios\\Qv3";
    mTitle = L"Quorvin 3";
    mP3DListener = std::make_unique<Qv3P3DListener>();
    InitBoardServices();
    SetBoolean("compat_IsVista", false);
    SetBoolean("compat_IsWin7", false);
    SetBoolean("drivers.ios.use_displaylink", false);
    SetBoolean("drivers.ios.use_gles20", true);
    // Up to 50 updates in a row may catch up on lost time before a frame must draw.
    mFrameTime = 10.0f;
    if (auto* driver = dynamic_cast<iPhoneOSAppDriver*>(mAppDriver)) driver->mMaxUpdatesInARow = 50;
    // Frames draw straight into the screen image: no effect of the game draws
    // with pixel shaders, so no frame needs the swap image.
    mUseSwapScreenImage = false;
    mMusicVolume = 0.38;
    std::copy(std::begin(ONLINE_BOOST_COSTS), std::end(ONLINE_BOOST_COSTS), mBoostCosts);
    mNetworkServiceManager = std::make_unique<NetworkServiceManager>();
    long installTime = 0;
    GetAppInstallTimestamp(installTime);
    mInstallTime = installTime;

    // The curve table, the under-dialog veil and the tooltip layer exist from
    // construction, so that boards and panels made without a start-up find
    // them; Init fills, sizes and places them.
    mCurveTable->CalculateAllCurvedVals();
    mUnderDialogWidget = std::make_unique<UnderDialogWidget>();
    mUnderDialogWidget->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mUnderDialogWidget.get());
    mUnderDialogWidget->SetVisible(false);
    mInterfaceWidgets[kUnderDialogSlot] = mUnderDialogWidget.get();
    mTooltipManager = std::make_unique<TooltipManager>();
    mTooltipManager->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mTooltipManager.get());
}

Qv3App::~Qv3App() {
    // A game that ends while its loading thread still loads (the player left
    // before the loader was through) stops the thread at its next resource
    // and waits for it, before the resources, menus and services it works on go.
    mShuttingDown.store(true, std::memory_order_release);
    AwaitLoadingThreadEnd();
    // The interface widgets built here and not yet handed to the safe-delete
    // list, with those the loading thread built and the main thread never took.
    for (auto& [slot, menu] : mLoadedMenus) mBuiltInterface.push_back(menu);
    mLoadedMenus.clear();
    // A more-games panel may outlive the application in the widget tree; its
    // carousel lets go of the catalogue while the catalogue still exists.
    if (mMoreGamesDialog != nullptr) mMoreGamesDialog->mGamesWidget.reset();
    // Widgets queued for deletion go while the game they belong to exists:
    // those queued before (a board left, closed dialogs), then the parts the
    // interface's destructors queue.
    mUpdateDepth = 0;
    // A board still in play (the application went without shutting down)
    // goes first, while the menus it reaches exist.
    if (mBoard != nullptr) {
        if (mInterfaceWidgets[1] == mBoard) mInterfaceWidgets[1] = nullptr;
        RemoveBoard();
    }
    ProcessSafeDeleteList();
    for (Qv3Widget* widget : std::exchange(mBuiltInterface, {})) {
        if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
        for (Qv3Widget*& slot : mInterfaceWidgets)
            if (slot == widget) slot = nullptr;
        delete widget;
    }
    // The quest and secret menus, made when first opened, are retired only
    // by a shutdown.
    for (Widget* menu : {std::exchange(mQuestMenu, nullptr), std::exchange(mSecretMenu, nullptr)}) {
        if (menu == nullptr) continue;
        if (menu->mParent != nullptr) menu->mParent->RemoveWidget(menu);
        delete menu;
    }
    ProcessSafeDeleteList();
    mMainMenu = nullptr;
    PNSService::Cleanup();
    Ostrel::WendrelWrapper::DestroyInstance();
    PellinManager::Destroy();
    AppStoreManager::Shutdown();
    ShutdownBoardServices();
    for (Widget* widget : {static_cast<Widget*>(mUnderDialogWidget.get()), static_cast<Widget*>(mTooltipManager.get())})
        if (widget != nullptr && widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
    for (SoundInstance* voice : {mVoice, mQueuedVoice})
        if (voice != nullptr) voice->Release();
    if (mProfile == mOwnedProfile.get()) mProfile = nullptr;
    if (mHighScoreMgr == mOwnedHighScoreMgr.get()) mHighScoreMgr = nullptr;
    // The font aliases point into this application's resources, which go with it.
    for (Font* resourceFont : {FONT_LOWRES_DIALOG, FONT_LOWRES_SUBHEADER, FONT_LOWRES_INGAME, FONT_LOWRES_HEADER,
                               FONT_HIRES_DIALOG, FONT_HIRES_SUBHEADER, FONT_HIRES_INGAME, FONT_HIRES_HEADER})
        for (Font** alias : {&FONT_DIALOG, &FONT_SUBHEADER, &FONT_SCORE, &FONT_FLOATERS, &FONT_CRYSTALBALL, &FONT_HUGE})
            if (resourceFont != nullptr && *alias == resourceFont) *alias = nullptr;
    if (FONT_SCROLL_AREA == mScrollAreaFont.get()) FONT_SCROLL_AREA = nullptr;
    if (gApp == this) gApp = nullptr;
}

void Qv3App::RunOnHost(bool screenMode) {
    if (screenMode) {
        hostkit::settings::Override("screen.points", nlohmann::json::array({mWidth, mHeight}));
        hostkit::settings::Override("screen.scale", 1);
    }
    hostkit::dispatch::Main().Async([] {
        ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
        if (delegate != nullptr && !delegate->isTimerActive() && !delegate->isVsyncEnabled()) delegate->startTimer();
    });
    ViloAppRun(this);
}

MusicInterface* Qv3App::CreateMusicInterface() {
    mCustomMusicInterface = std::make_unique<CustomBassMusicInterface>();
    return mQv3MusicInterface.get();
}

void Qv3App::Init() {
    // 1: the consent flow; its first answer lets the main menu go on.
    Ostrel::WendrelWrapper::CreateInstance()->ShowConsentFlow();
    // 2: the parallax of the display the platform set up.
    if (IsIOS7()) {
        auto* display = dynamic_cast<iPhoneOSGraphicsDriver*>(mGraphicsDriver);
        const int width = display != nullptr ? display->GetDisplayWidth() : mWidth;
        const int height = display != nullptr ? display->GetDisplayHeight() : mHeight;
        mParallaxController = std::make_unique<Qv3ParallaxController>(static_cast<int>(0.05 * width),
                                                                      static_cast<int>(0.05 * height));
    }
    // 3: the start time and the random generator.
    initStartTime = static_cast<int64_t>(hostkit::clock::MonotonicMs());
    mInitializing = true;
    // The effects draw from a generator of their own, seeded alike.
    const auto seed = static_cast<unsigned>(hostkit::clock::WallSeconds());
    SRand(seed);
    SRandEffects(seed);
    // 4: metrics.
    if (mMetricsManager == nullptr) mMetricsManager = std::make_unique<MetricsManager>();
    if (mMetrics == nullptr) mMetrics = std::make_unique<Qv3Metrics>();
    // 5: the resource manager's layout and the bundle.
    mResourceManager->mArtRes = mArtRes;
    mResStreamsManager->InitializeWithRSB("main.rsb");
    // 6: properties, the locale folder's framework file first.
    if (!LoadProperties(mResourceManager->GetLocaleFolder(true) + "properties\\defaultFramework.xml", true, false,
                        false))
        LoadProperties("properties\\defaultFramework.xml", true, false, false);
    ViloApp::Init();
    LoadProperties();
    LoadProperties("properties/defaultUIConstants.xml", true, false, false);
    LoadProperties("properties/defaultFilenames.xml", true, false, false);
    // 7: number formatting.
    Locale::SetSeperators(std::wstring(1, wchar_t(3)), GetString("COMMA_SEPARATOR_CHAR", L","));
    // 8: high scores.
    mOwnedHighScoreMgr = std::make_unique<HighScoreMgr>();
    mHighScoreMgr = mOwnedHighScoreMgr.get();
    mGameCenterIsAvailable = GameCenter_IsGameCenterAvailable();
    // 9-11: configuration files, products, the curve table, text tables.
    LoadConfigs();
    LoadProductsFile();
    mCurveTable->CalculateAllCurvedVals();
    LoadTextTables();
    // 12: the profile.
    mOwnedProfile = std::make_unique<Profile>();
    mProfile = mOwnedProfile.get();
    std::wstring candidate = L"Test";
    mProfile->ReadProfileList(candidate);
    ViloString lastUser;
    if (RegistryReadString("LastUser", &lastUser)) candidate = lastUser;
    if (!mProfile->LoadProfile(candidate, false)) mProfile->GetAnyProfile();
    mProfile->UpdateReplayStatus();
    // The Zen score of the saved Zen game, which a kill may have left newer than the profile.
    ZenBoard::TakeSavedScore(*mProfile);
    LoadHighscores();
    // 13: metrics set-up.
    if (mMetricsManager != nullptr) {
        mMetricsManager->UseNetworkServiceManager(mNetworkServiceManager.get(), "MTR");
        mMetricsManager->SetProductName("Quorvin");
        mMetricsManager->SetSkuCode("ipa");
        mMetricsManager->SetClientVersion(SysGetProductVersion());
        mMetricsManager->SetDefaultThrottle(0.0);
        mMetricsManager->SetPlatformName("iOS");
        mMetricsManager->SetDebugEnabled(gMetricsDebugEnabled);
        mMetricsManager->ApplicationActivated();
    }
    // 14: the studio's games, in the device's language.
    mMoreGamesManager = MakeMoreGamesManager();
    // 15: the software triangle fillers and the manifest.
    SWTri_AddAllDrawTriFuncs();
    LoadResourceManifest();
    // 16: the loading-screen music.
    if (mCustomMusicInterface != nullptr) {
        mCustomMusicInterface->ReadMusicXML();
        mCustomMusicInterface->QueueEvent(L"Play", L"LoadingScreen", false);
    }
    // 17: the groups the loading screen needs, bound before it shows. The
    // globals are registered with this application's manager now that its
    // manifest is read (an earlier application of the process had its own).
    InitResourceManager(mResourceManager, true);
    for (auto [group, extract] : {std::pair{"Init", &ExtractInitResources}, std::pair{"Loader", &ExtractLoaderResources}}) {
        mResourceManager->LoadResources(group);
        if (!extract(mResourceManager)) ShowResourceError(true);
        if (IsShuttingDown() || !WaitUntilGroupLoaded(group)) break;
        ContentLoaded();
    }
    // 18: the under-dialog veil.
    mUnderDialogWidget->CreateImages();
    mUnderDialogWidget->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mUnderDialogWidget.get());
    mUnderDialogWidget->SetVisible(false);
    // 19-21: the main menu, the menu background and the loading state.
    mMainMenu = new MainMenu();
    mBuiltInterface.push_back(mMainMenu);
    mMainMenu->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mMainMenu);
    mWidgetManager->SetFocus(mMainMenu);
    mInterfaceWidgets[0] = new MenuBackground();
    mBuiltInterface.push_back(mInterfaceWidgets[0]);
    mWidgetManager->AddWidget(mInterfaceWidgets[0]);
    GoToInterfaceState(0, false);
    // 22: the tooltip layer, in front of everything.
    mTooltipManager->Resize(0, 0, mArtRes * 1600 / 1200, mArtRes);
    mTooltipManager->mZOrder = 10;
    if (mTooltipManager->mParent != nullptr) mTooltipManager->mParent->RemoveWidget(mTooltipManager.get());
    mWidgetManager->AddWidget(mTooltipManager.get());
    // 23: the sound groups.
    if (mSoundManager != nullptr) {
        mSoundManager->SetVolume(1, mVoiceVolume);
        mSoundManager->SetVolume(2, mZenAmbientVolume);
        mSoundManager->SetVolume(3, mZenBinauralVolume);
        mSoundManager->SetVolume(4, mZenBreathVolume);
    }
    // 24: the Zen lists.
    mAffirmationFiles = {L"General.txt",         L"Positive Thinking.txt", L"Prosperity.txt",
                         L"Quit Bad Habits.txt", L"Self Confidence.txt",   L"Weight Loss.txt"};
    mAmbientSounds = {L"Coastal.caf",    L"Crickets.caf",    L"Forest.caf",
                      L"Ocean Surf.caf", L"Rain Leaves.caf", L"Waterfall.caf"};
    // 25: the store.
    AppStoreManager::Init();
    mInitializing = false;
    // 26: the default texts of the device's language.
    mDefaultTexts = TextMapForLanguage(GetPreferredOSLang());
    // 27: ad telemetry: the "Halvor" client over the metrics and the "ironsource" provider.
    mTelemetryManager = std::make_unique<UnifiedTelemetryManager>();
    mTelemetryManager->AddClient(
        std::make_unique<HalvorTelemetryClient>(mTelemetryManager.get(), mMetrics.get(), mMetricsManager.get()));
    mTelemetryManager->AddProvider(std::make_unique<IronSourceAdTelemetryProvider>(mTelemetryManager.get()));
    // 28: push notifications.
    PNSService::Init();
    // 29-30: the notification flow and the loading thread.
    RegistryReadBoolean("NotificationFlowDone", &mNotificationFlowDone);
    StartLoadingThread();
}

void Qv3App::UpdateClocks(int64_t now, int64_t bootTime) {
    if (mProfile == nullptr) return;
    if (mLastWallTime != 0 && now - mLastWallTime > 3600) {
        mProfile->mClockAdjustment += now - mLastWallTime;
    } else if (mProfile->mLastWallTime > 0 && bootTime > mProfile->mLastBootTime + 3660 &&
               bootTime < mProfile->mLastWallTime) {
        mProfile->mClockAdjustment += bootTime - mProfile->mLastBootTime;
    }
}

// The back is dimmed while an open dialog asks for it, or while the screen
// in front (the current sliding menu) wants its back faded. A dialog's
// request ends with the last open dialog: the registry closes some dialogs
// without their own closing sequence (the board's offers), and a dialog closed
// over a faded-back screen hands the dim on to that screen, which keeps it
// only for as long as it is the one in front.
// A dialog brings the fade layer in front of the screen it opens over; a
// screen that keeps its back dimmed once the last dialog has gone (the pause
// menu after the restart question's CANCEL) stands over that dim again.
void Qv3App::KeepFrontScreenOverFade(Qv3Widget* layer) {
    Qv3Widget* front = Qv3Widget::mCurrentSlidingMenu;
    if (front == nullptr || !front->mFadedBack || front->GetWidgetState() == Qv3Widget::STATE_HIDDEN) return;
    WidgetContainer* parent = layer->mParent;
    if (parent == nullptr || front->mParent != parent) return;
    const auto& order = parent->mChildren; // back to front
    const auto frontAt = std::find(order.begin(), order.end(), front);
    if (std::find(frontAt, order.end(), layer) != order.end()) parent->PutInfront(front, layer);
}

bool Qv3App::WantsFadedBack() const {
    const Qv3Widget* front = Qv3Widget::mCurrentSlidingMenu;
    const bool screen = front != nullptr && front->mFadedBack && front->GetWidgetState() != Qv3Widget::STATE_HIDDEN;
    return screen || mBackFadeRequested;
}

void Qv3App::UpdateFadedBack() {
    Qv3Widget* layer = mUnderDialogWidget.get();
    if (layer == nullptr) return;
    if (mDialogMap.empty()) {
        mBackFadeRequested = false;
        KeepFrontScreenOverFade(layer);
    }
    if (WantsFadedBack()) {
        mFadeLevel = std::min(1.0f, mFadeLevel + MENU_BACK_FADE_SPEED_IN);
        if (!layer->mVisible) {
            layer->SetVisible(true);
            layer->mUpdateCount = 100;
        } else {
            layer->MarkDirty();
        }
    } else if (mFadeLevel > 0) {
        mFadeLevel = std::max(0.0f, mFadeLevel - MENU_BACK_FADE_SPEED_OUT);
        if (mFadeLevel == 0 && (mDialogMap.empty() || GetDialog(40) != nullptr || GetDialog(18) != nullptr))
            layer->SetVisible(false);
    }
}

void Qv3App::UpdateVoices() {
    if (mVoice != nullptr) {
        double volume = mVoice->GetVolume();
        if (mQueuedVoice != nullptr && mFadeVoice) {
            volume = std::max(0.0f, static_cast<float>(volume) - 0.05f);
            mVoice->SetVolume(volume);
        }
        if (!mVoice->IsPlaying() || volume <= 0) {
            mVoice->Release();
            mVoice = nullptr;
        }
    }
    if (mQueuedVoice != nullptr && mVoice == nullptr) {
        mVoice = mQueuedVoice;
        mVoiceId = mQueuedVoiceId;
        mQueuedVoice = nullptr;
        mFadeVoice = false;
        mVoice->Play(false, false);
    }
}

void Qv3App::UpdateFrames() {
    const int64_t now = static_cast<int64_t>(hostkit::clock::WallSeconds());
    const int64_t bootTime = now - static_cast<int64_t>(hostkit::clock::MonotonicMs() / 1000);
    UpdateClocks(now, bootTime);
    // A full-screen ad in front holds the whole step.
    if (mAdController != nullptr) {
        mAdController->Update();
        if (mAdController->mAdShowing) return;
    }
    mLastWallTime = now;
    if (mProfile != nullptr) {
        mProfile->mLastBootTime = bootTime;
        mProfile->mLastWallTime = now;
        const std::time_t stamp = static_cast<std::time_t>(now);
        std::tm local{};
        localtime_r(&stamp, &local);
        if (local.tm_year + 1900 != mProfile->mYear || local.tm_yday != mProfile->mDayOfYear) {
            std::copy_n(mProfile->GetLiveStats(), Profile::kNumStats, mProfile->mStartOfDayStats);
            std::fill(std::begin(mProfile->mBestScoresOfDay), std::end(mProfile->mBestScoresOfDay), 0);
            mProfile->mDayOfYear = local.tm_yday;
            mProfile->mYear = local.tm_year + 1900;
        }
    }
    ViloApp::UpdateFrames();
    UpdateFadedBack();
    UpdateVoices();
    if (mBinauralManager != nullptr) mBinauralManager->Update();
    Qv3Button::UpdateStatics();
    Qv3Widget::mDialogBoxDrawnThisFrame = 0;
    if (mQuitCountdown >= 1 && --mQuitCountdown == 0) Shutdown();
    ++mIdleTicksForButton;
}

void Qv3App::Shutdown() {
    mShuttingDown.store(true, std::memory_order_release);
    ViloApp::Shutdown();
}

void Qv3App::InitSDKAfterAgeConfirmation() {
    if (!IsMainThread()) {
        // The answer may come on a services thread; its effects run on the main thread.
        hostkit::dispatch::Main().Async([this] { InitSDKAfterAgeConfirmation(); });
        return;
    }
    if (mAgeConfirmed.load(std::memory_order_acquire)) return;
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    mAgeCompliant = wrapper != nullptr && !wrapper->mUnderAge;
    mAgeConfirmed.store(true, std::memory_order_release);
}

void Qv3App::InitSDKS() {
    if (mSDKSInitialised) return;
    mSDKSInitialised = true;
    if (mMetrics != nullptr) mMetrics->ReportSessionStart(true);
    mAdController = std::make_unique<AdMobController>();
    mRewardedVideoController = std::make_unique<SuperSonicController>();
    mScreenHold = std::make_unique<PlatformScreenHold>();
    // The cross-promotion component; its ironSource ads report to the
    // ironSource telemetry under the device's id.
    const bool targetedMarketing = mProfile != nullptr && mProfile->mPartnerMarketing;
    PellinManager::Init(hostkit::settings::Get("marketing.key", std::string()), mAgeCompliant, targetedMarketing,
                        mTelemetryManager->GetProvider("ironsource"),
                        mMetricsManager != nullptr ? mMetricsManager->DeviceId() : std::string());
    PellinManager::ResetParams();
    PellinManager::SetAgeVerified(mAgeCompliant);
    PellinManager::SetTargetedMarketing(targetedMarketing);
    if (Ostrel::AdsModule* ads = Ostrel::AdsModule::GetInstance())
        ads->Initialize(Ostrel::kInterstitialType, Ostrel::kInterstitialUnit);
    mAdController->SetAgeVerified(mAgeCompliant);
    // A player who owns the removal of ads sees no interstitial, the main menu's included.
    mAdController->DisableAd(gAppNoAdPurchased);
    _SetPellinParams();
    // The main menu shows this one once it is ready.
    if (mAdController->mPlacement != "MainMenu_IronSource") mAdController->PrerollInterstitial("MainMenu_IronSource", nullptr);
}

ViloString Qv3App::GetHalvorId() {
    return mMetricsManager != nullptr ? UTF8StringToViloString(mMetricsManager->DeviceId()) : ViloString();
}

void Qv3App::SwitchScreenMode(bool windowed, bool is3D, bool force) { ViloApp::SwitchScreenMode(windowed, is3D, force); }

void Qv3App::ShutdownHook() {
    ++mTipIndex;
    KillDialog(8);
    ProcessSafeDeleteList();
    auto retire = [this](Widget* widget) {
        if (widget == nullptr) return;
        if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
        SafeDeleteWidget(widget);
    };
    retire(std::exchange(mQuestMenu, nullptr));
    retire(std::exchange(mSecretMenu, nullptr));
    retire(mTooltipManager.release());
    Widget* underDialog = mUnderDialogWidget.release();
    retire(underDialog);
    mInterfaceWidgets[1] = mBoard;
    mInterfaceWidgets[2] = mMainMenu;
    for (Qv3Widget*& slot : mInterfaceWidgets) {
        Qv3Widget* widget = std::exchange(slot, nullptr);
        if (widget != nullptr && widget != underDialog) retire(widget);
    }
    mMainMenu = nullptr;
    mBoard = nullptr;
    mBuiltInterface.clear(); // all handed to the safe-delete list
}

} // namespace Vilo
