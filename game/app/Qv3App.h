#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/app/ViloApp.h"
#include "framework/foundation/Buffer.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/MoreGamesManager.h"
#include "framework/online/NetworkServiceManager.h"
#include "game/app/Qv3AppTelemetry.h"
#include "game/player/Qv3Metrics.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/modes/quest/QuestDataParser.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/PlatformScreenHold.h"
#include "game/services/Qv3ParallaxController.h"
#include "game/services/SuperSonicController.h"
#include "game/ui/UiTypes.h"

namespace Vilo {

class Background;
class BinauralManager;
class Board;
class CustomBassMusicInterface;
class EditProfileDialog;
class PerfProfiler;
class Qv3P3DListener;
class SoundInstance;
class GraphicsRecorder;
class HighScoreMgr;
class Image;
class MoreGamesDialog;
class NewUserDialog;
class PreCalculatedCurvedValManager;
class Profile;
class Qv3Dialog;
class Qv3MusicInterface;
class Qv3Widget;
class SoundInstance;
class TooltipManager;
class UnderDialogWidget;

// The saved-game file names of the modes.
extern const char* const CLASSIC_SAVE_NAME;
extern const char* const CLASSIC_PRE_REPLAY_SAVE_NAME;
extern const char* const ZEN_SAVE_NAME;
extern const char* const ZEN_PRE_REPLAY_SAVE_NAME;
extern const char* const DIAMOND_MINE_SAVE_NAME;
extern const char* const BUTTERFLY_SAVE_NAME;
extern const char* const SPEED_SAVE_NAME;
extern const char* const POKER_SAVE_NAME;
extern const char* const ICE_STORM_SAVE_NAME;
// The Game Center leaderboards of the scored modes, and the report version.
extern const char* const LEADERBOARD_CLASSIC;
extern const char* const LEADERBOARD_DIAMOND_MINE;
extern const char* const LEADERBOARD_BUTTERFLIES;
extern const char* const LEADERBOARD_LIGHTNING;
extern const char* const LEADERBOARD_POKER;
extern const char* const LEADERBOARD_ICESTORM;
extern const char* const REPORT_VERSION;
// The price of each boost, in the boosts' order.
extern const int ONLINE_BOOST_COSTS[5];
// When Init began, in milliseconds of the monotonic clock.
extern int64_t initStartTime;

// Replaces every occurrence of find (when not empty) in place, left to right,
// resuming after each inserted replacement.
void StdStringReplaceAll(std::string& text, const std::string& find, const std::string& replacement);

// The texture loader of the framework's mesh loader.
class Qv3P3DListener {
public:
    // The mesh texture's shared image: "images\<art res>\tex\<name>", else
    // "images\NonResize\tex\<name>"; empty when neither loads.
    SharedImageRef MeshLoadTex(const std::string& texturePath);
};

// The game's application object: start-up and the loading thread, the
// interface states that show and hide the interface widgets, the dimmed back
// behind dialogs, the per-update work, sounds and voice-overs, the stored
// settings and the answers of the game's general dialogs.
class Qv3App : public ViloApp, public KelAnimListener {
public:
    static constexpr int kInterfaceSlots = 24;
    static constexpr int kUnderDialogSlot = 3;
    static constexpr int kInterfaceStates = 23;

    // The Menu_Types an interface state lists, as a set (bit n: Menu_Type n).
    struct InterfaceStateInfo {
        uint32_t mShownSlots = 0;
    };

    Qv3App();
    ~Qv3App() override;

    using ViloAppBase::PlaySample;

    // ---- Start-up, the update step and shutdown (Qv3App.cpp) ----
    void Init() override;
    void UpdateFrames() override;
    void ShutdownHook() override;
    MusicInterface* CreateMusicInterface() override;
    // Marks the application as shutting down (every loading loop stops), then the base's shutdown.
    void Shutdown() override;
    bool IsShuttingDown() const { return mShuttingDown.load(std::memory_order_acquire); }
    // Once per run: whether the services wrapper reports no age restriction.
    // From another thread the call is handed to the main thread.
    void InitSDKAfterAgeConfirmation();
    // Once per run, when the main menu has finished loading and consent is known.
    void InitSDKS();
    // The metrics manager's device id.
    ViloString GetHalvorId();
    // The backdrop's device-motion parallax (Init makes it on iOS 7 and later).
    std::unique_ptr<Qv3ParallaxController> mParallaxController;
    // The web-service client the metrics go out through (made at construction).
    std::unique_ptr<NetworkServiceManager> mNetworkServiceManager;
    // The Zen binaural tones: the first Zen game makes them; every update step advances them.
    std::unique_ptr<BinauralManager> mBinauralManager;
    // The interface widgets Init and the loading thread built: the
    // application deletes those ShutdownHook has not handed to the
    // safe-delete list.
    std::vector<Qv3Widget*> mBuiltInterface;
    void SwitchScreenMode(bool windowed, bool is3D, bool force) override;
    bool ShouldReInit() override { return mReInit; }

    // ---- Interface states (Qv3AppStates.cpp) ----
    // Fills the state table and empties the slots.
    void SetUpInterfaceStateDefinitions();
    // Shows the widgets the state lists and hides the others, in slot order;
    // with reorderOnly only restores the drawing order.
    virtual void GoToInterfaceState(InterfaceState state, bool reorderOnly);
    // The state's number with its name beside it, "16 (pause)", for the console.
    static std::string InterfaceStateName(InterfaceState state);

    // ---- Loading thread and content groups (Qv3AppLoading.cpp) ----
    void LoadingThreadProc() override;
    void LoadingThreadCompleted() override;
    bool LoadingThreadLoadGroup(const std::string& group);
    // Loads a group on the calling thread unless it is listed as loaded; a
    // group loaded completely is listed.
    static void LoadContent(const std::string& group, bool notify);
    // Releases a listed group (with force, any group; the list stays as it is).
    static void UnloadContent(const std::string& group, bool force);
    // Lets every interface widget pick up newly loaded assets.
    static void ContentLoaded();
    // Waits for a group the resource streams load; false (with the fatal
    // resource error shown) when the bundle is missing or the group failed.
    static bool WaitUntilGroupLoaded(const std::string& group);
    static void LoadContentInBackground(const std::string& group);
    static void LoadContentQuestMenu(int category);
    // The groups loaded so far, in loading order.
    static std::vector<std::string> mLoadedGroups;
    static bool IsGroupLoaded(const std::string& group);
    static int mLoadedQuestMenuCategory;
    // The menus the loading thread built, entered into their slots and the
    // widget tree on the main thread when loading completes.
    std::vector<std::pair<int, Qv3Widget*>> mLoadedMenus;

    // ---- Configuration files, products and text tables (Qv3AppConfigs.cpp) ----
    void LoadConfigs();
    void LoadProductsFile();
    // Reads tips, ranks, badges and badge scores.
    void LoadTextTables();
    void LoadHighscores();

    // ---- Stored settings, command line, software rendering (Qv3AppSettings.cpp) ----
    void WriteToRegistry() override;
    void ReadFromRegistry() override;
    void HandleCmdLineParam(const std::string& key, const std::string& value) override;
    // Runs the application on the host as the executable does, until the
    // run ends: after a screen-mode switch the host's screen takes the
    // mode's size at one pixel a point (and the window that size); frames
    // start once the launch has run, on the frame timer unless the platform
    // already drives them.
    void RunOnHost(bool screenMode);
    void PreDDInterfaceInitHook() override;
    void Set3DAcclerated(bool accelerated, bool reinit) override;
    void Done3dTesting() override;
    // The 19-byte "GameData" summary of the current profile.
    void MakeGameData(Buffer& out) const;

    // ---- Application events, sound and small hooks (Qv3AppEvents.cpp) ----
    // Plays a sound effect once: volume, pan and pitch adjustment.
    virtual void PlaySample(int soundId, int pan, double volume, double pitch);
    // Queues a voice-over; interruptId naming the voice being spoken (or -2) cuts it short.
    virtual void PlayVoice(int soundId, int pan, double volume, int interruptId);
    void Mute(bool autoMute) override;
    void Unmute(bool autoMute) override;
    void SetMusicVolume(double volume) override;
    bool IsMusicEnabled();
    void ForceEnableMusic();
    // The music stops under a screen over the game (a full-screen ad, a
    // platform screen) and comes back when one has gone, unless another
    // still holds the game.
    void PauseMusicUnderScreen();
    void ResumeMusicAfterScreen();
    void LostFocus() override;
    void GotFocus() override;
    void AppEnteredBackground() override;
    void AppEnteredForeground() override;
    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    void TouchesCanceled() override;
    // Removes the first tooltip whose rectangle holds the point.
    bool TouchedToolTip(int x, int y);
    bool KelAnimCommand(int id, KASpriteInst* sprite, const std::string& command,
                        const std::string& parameter) override;
    void KelAnimPlaySample(const std::string& sampleName, int pan, double volume, double pitch) override;
    // A Lightning board is told when its animation has finished.
    void KelAnimStopped(int id) override;
    void ButtonPress(int) override {}
    void ButtonDepress(int id) override;
    bool IsUIOrientationAllowed(int orientation) override { return orientation == 3 || orientation == 4; }
    void DrawSpecial(Graphics* g) override;
    bool LoadTempleMeshes() { return true; }
    using KelAnimListener::KelAnimCommand;
    // Whether the on-screen keyboard is up.
    virtual bool IsKeyboardShowing();

    // The game's dialogs: a Qv3Dialog with yes and no looks 3, header font
    // FONT_HUGE, lines and button font FONT_DIALOG.
    Dialog* NewDialog(int id, bool modal, const ViloString& header, const ViloString& lines, const ViloString& footer,
                      int buttonMode) override;
    using ViloAppBase::DoDialog;
    // DoDialog with the yes and no buttons given their looks.
    Qv3Dialog* DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                        const ViloString& footer, int buttonMode, Qv3ButtonType yesType, Qv3ButtonType noType);
    // The answers of the game's general dialogs, by dialog id; the dialog is then closed.
    void DialogButtonDepress(int dialogId, int buttonId) override;
    // Remembers the address (or, when the platform cannot open it, the
    // fallback) and asks the player before leaving the game (dialog 51).
    virtual Qv3Dialog* OpenURLWithWarning(const std::string& url);
    virtual Qv3Dialog* OpenURLWithWarning(const std::string& url, const std::string& fallback);
    // Opens the address the player last confirmed.
    virtual void OpenLastConfirmedWebsite();
    // Back to the main menu (interface state 1).
    virtual void DoMainMenu(bool animate);
    // Starts the game of the current mode (interface state 21).
    virtual void StartSetupGame(bool showHelp);
    // A mode's help id (the profile's tutorial bit of its help).
    static int GetTutorialFlagsForMode(int gameMode);
    // The rename form of the new-user dialog, filled with the edit-profile
    // panel's displayed name.
    virtual void DoRenameUserDialog();

    std::unique_ptr<PreCalculatedCurvedValManager> mCurveTable;
    // The veil under dialogs (interface slot 3) and the tooltip layer, made
    // at start and kept in the widget tree.
    std::unique_ptr<UnderDialogWidget> mUnderDialogWidget;
    std::unique_ptr<TooltipManager> mTooltipManager;
    EditProfileDialog* mEditProfileDialog = nullptr; // the edit-profile panel, not owned
    Qv3Widget* mInterfaceWidgets[kInterfaceSlots] = {};
    // The Menu_Types each interface state lists (SetUpInterfaceStateDefinitions).
    std::array<InterfaceStateInfo, kInterfaceStates> mInterfaceStateTable{};
    InterfaceState mInterfaceState = 1;
    InterfaceState mPreviousInterfaceState = 1;
    // Whether slot 0 (the menu background) may be shown.
    bool mShowBackgroundSlot = true;
    // The main menu (slot 2; Init makes it) and the quest and secret menus;
    // shut down through the safe-delete list.
    Qv3Widget* mMainMenu = nullptr;
    Qv3Widget* mQuestMenu = nullptr;
    Qv3Widget* mSecretMenu = nullptr;
    Board* mBoard = nullptr;             // the running board, not owned
    Profile* mProfile = nullptr;         // the current player (Init's, or a test's)
    HighScoreMgr* mHighScoreMgr = nullptr; // the high scores (Init's, or a test's)
    std::unique_ptr<Profile> mOwnedProfile;
    std::unique_ptr<HighScoreMgr> mOwnedHighScoreMgr;
    // The scroll areas' copy of the header font (FONT_SCROLL_AREA), made when
    // the start-up groups have loaded.
    std::unique_ptr<Font> mScrollAreaFont;
    std::unique_ptr<Qv3MusicInterface> mQv3MusicInterface;
    int mArtRes = 768;   // art height: 768, or 1536 on the double-resolution screen; 600 or 1200 by a screen-mode switch
    int mDoubleRes = 0;
    int mGameMode = 0;
    bool mGameCenterIsAvailable = false;
    // The board's still gems for drawing without a 3D device: 7 colours x 15
    // pre-scaled sizes, index 7 the natural size (not owned; null until made).
    Image* mPreScaledGems[7][15] = {};
    // The dimmed back: asked for by dialogs, and by the screen in front
    // (the current sliding menu's faded back); the level follows the wish by
    // MENU_BACK_FADE_SPEED_IN / _OUT per update.
    bool mBackFadeRequested = false;
    float mFadeLevel = 0;
    std::string mPendingURL;
    // The rank names, lowest rank first (from the rank text table).
    std::vector<std::wstring> mRankNames;

    // Updates since the player last acted.
    static int mIdleTicksForButton;
    static bool mAllowRating;
    static bool mCalculateMetrics;

    // Start-up facts.
    ViloString mVersionText;
    int64_t mStartTime = 0; // wall-clock seconds at construction
    ViloString mCurrencySymbol, mCurrencyCode, mCountryCode;
    int64_t mInstallTime = 0;
    // True from the start of Init until the store is set up.
    bool mInitializing = false;
    // The layout: 3 for 1024x768, 4 for 2048x1536 (retina).
    int mArtScale = 3;
    bool mRetina = false;
    // The software-rendering fallback and the restart it may ask for.
    bool mReInit = false;
    bool mWantArtResWritten = false;
    bool mArtResFixed = false;
    int mMaxArtRes = 0;
    bool mWanted3D = false;
    // The base address of the game's social pages.
    std::string mWebRoot;
    bool mWebRootOverridden = false;
    std::string mTestBackground;
    std::unique_ptr<PerfProfiler> mPerfProfiler;
    std::unique_ptr<Qv3P3DListener> mP3DListener;
    std::unique_ptr<CustomBassMusicInterface> mCustomMusicInterface;
    // The voice-over being spoken and the one waiting (PlayVoice).
    SoundInstance* mVoice = nullptr;
    int mVoiceId = -1;
    SoundInstance* mQueuedVoice = nullptr;
    int mQueuedVoiceId = -1;
    bool mFadeVoice = false;
    // Update steps until a queued quit shuts the application down.
    int mQuitCountdown = 0;
    int64_t mLastWallTime = 0;
    // Volumes of the voice and Zen sound groups (0 to 1), and the stored settings.
    double mVoiceVolume = 0.85, mZenAmbientVolume = 0.5, mZenAmbientMusicVolume = 0.0, mZenBinauralVolume = 0.25,
           mZenBreathVolume = 0.5;
    bool mAnimateBackground = true;
    int mBoostCosts[5] = {};
    bool mNotificationFlowDone = false;
    int mTipIndex = 0;
    std::string mClientId;
    // The loading-screen tips and the badge score bonuses (parallel to mBadgeScores).
    std::vector<ViloString> mTips;
    std::vector<std::vector<int>> mBadgeScoreBonuses;
    // The quest files, and the products by id (price text).
    std::unique_ptr<QuestDataParser> mQuestConfig;
    std::unique_ptr<QuestDataParser> mDefaultQuestConfig;
    std::map<std::string, std::string> mProducts;
    // The Zen affirmation and ambient sound files, in the Zen options' order.
    std::vector<ViloString> mAffirmationFiles;
    std::vector<ViloString> mAmbientSounds;
    // The focus and background bookkeeping.
    int64_t mBackgroundTime = 0;
    bool mSavedOnFocusLoss = false;
    bool mMusicResumable = true;
    bool mGameSetUp = false;
    bool mSoundsSuppressed = false;

    // What the board needs of the application (Qv3AppBoard.cpp).
    // Makes the board's shared services (the graphics recorder gGR).
    void InitBoardServices();
    void ShutdownBoardServices();
    std::unique_ptr<GraphicsRecorder> mGraphicsRecorder;
    // Scene paths under the content folder that replace the board's chosen
    // scene when not empty, the second over the first; the board empties the
    // first at every level-up.
    std::string mBackgroundOverridePaths[2];
    // The scene widgets shared between boards; a board never deletes them.
    Background* mSharedBackgrounds[2] = {};
    // Game steps run in the last frame; effects thin out from 4 on.
    int GetFrameStep() const { return mFrameStep; }
    int mFrameStep = 1;

    // What the player data needs of the application (Qv3AppPlayer.cpp).
    // The rank names, the badge names and each badge's level thresholds.
    std::vector<ViloString> mRanks;
    std::vector<ViloString> mBadgeNames;
    std::vector<std::vector<int>> mBadgeScores;
    std::unique_ptr<Qv3BehaviorControl> mBehaviorControl = std::make_unique<Qv3BehaviorControl>();
    // The copy of the profile's usage-sharing consent that the reports read.
    bool mMetricsEnabled = true;
    int64_t mPlayerAge = 0;
    // Ads served since the last report: "dfp", "ima", "online_banner",
    // "interstitial", "offline_banner".
    int64_t mAdsServed[5] = {};
    // When the last interstitial was shown, seconds since 1970; 0 before the first.
    int64_t mLastInterstitialTime = 0;
    int64_t mDMExtraTimeCount = 0;
    bool mGameCompleted = false;
    // Statistics log: one dated line per call.
    Buffer mStatLog;
    void LogStatString(const ViloString& text);
    void LogStatString(const wchar_t* format, ...);
    // Runs the foreground handling again when the privacy-law data changed.
    void nativeUpdateCCPAData(bool changed);
    std::unique_ptr<MetricsManager> mMetricsManager;
    std::unique_ptr<Qv3Metrics> mMetrics;
    // Set once the age gate found the player old enough.
    bool mAgeCompliant = false;
    std::atomic<bool> mAgeConfirmed{false}; // InitSDKAfterAgeConfirmation has run
    bool mSDKSInitialised = false;
    // Set once the Poker mode was bought; the profile keeps it.
    bool mPokerPurchased = false;
    // Mode headings (GameMode 0-6) and the high-score table ids they map to.
    static ViloString GetModeHeading(int gameMode);
    // A mode's hint line; empty for any other value.
    ViloString GetModeHint(int gameMode);
    ViloString GetHighScoreTableId(const ViloString& heading);
    // The first GameMode whose heading is exactly the text; 7 when none is.
    int ModeHeadingToGameMode(const ViloString& heading);
    // Writes the high-score file when forced or when the tables changed.
    virtual void SaveHighscores(bool force);

    // What the board's presentation needs of the application (Qv3AppPresentation.cpp).
    // The parsers of "properties\secret.cfg" and "properties\speed.cfg",
    // which feed the curve table's configuration entries; null until the
    // configuration files are loaded.
    std::unique_ptr<QuestDataParser> mSecretConfig;
    std::unique_ptr<QuestDataParser> mSpeedConfig;
    // Takes the board's options button (and Zen's options button) out of
    // play while a transition, a replay, a dialog or a mode's hold runs, or
    // gives it back: disabled and refusing touches, or the opposite.
    virtual void DisableOptionsButtons(bool disable);
    bool mOptionsButtonsDisabled = false; // the hold last asked for
    // A backdrop worker's group load: the resources load on the calling
    // thread under the resource manager's own lock; the main thread then
    // adopts the group into the loaded list (a group listed already keeps
    // one load, so one unload still frees it).
    bool LoadContentOffMainThread(const std::string& group);
    void AdoptContentLoadedOffMainThread(const std::string& group);

    // The more-games panel and the studio links it opens (Qv3AppMoreGames.cpp).
    // The catalogue of the studio's games, for product "quorvin3" in the device's language.
    std::unique_ptr<MoreGamesManager> mMoreGamesManager = MakeMoreGamesManager();
    MoreGamesDialog* mMoreGamesDialog = nullptr; // the panel of interface state 20, not owned
    // Whether the network can be reached (status 1 or 2 of the HTTP driver).
    bool IsNetworkAvailable();
    // Opens the more-games panel; when the catalogue needs a sync the
    // network cannot give, the no-connection dialog 56 instead.
    virtual void DoMoreGamesDialog();
    // The store's review prompt; the rate prompt state becomes 1.
    virtual void RateGame();
    // The studio's gifting page, opened without a warning.
    virtual void HandleGifting();
    // The studio's pages on the social networks, through their apps when
    // installed, after the player confirms leaving the game.
    virtual void HandleFacebook();
    virtual void HandleTwitter();
    int mRatePromptState = 0;

private:
    std::unique_ptr<MoreGamesManager> MakeMoreGamesManager();
    // The clock bookkeeping and the change of calendar day of an update step.
    void UpdateClocks(int64_t now, int64_t bootTime);
    void UpdateVoices();
    void UpdateFadedBack();
    void KeepFrontScreenOverFade(Qv3Widget* layer);
    // Whether the back is to be dimmed now (see UpdateFadedBack).
    bool WantsFadedBack() const;
    std::atomic<bool> mShuttingDown{false};
    // navigation, dialogs, game starts, services
public:
    // Dialogs (Qv3AppDialogs.cpp). The base's dialog, first and second buttons given look 3.
    Dialog* DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines, const ViloString& footer,
                     int buttonMode) override;
    // Gives the focus to the dialog just added.
    void ModalOpen() override;
    // Quit (dialog 33): asks; YES queues the shutdown 125 update steps ahead
    // with the goodbye voice.
    Qv3Dialog* AskQuit();
    void QueueQuit();
    // The rename answer: an empty or blank name, or another listed player's
    // name (compared without case), is refused in the dialog, which stays
    // open; otherwise the edit-profile panel shows the name as typed.
    bool ChangeProfileName(const ViloString& name);
    // The continue offer's answer: watch an ad (or continue) or decline.
    void ContinueOfferAnswered(bool accepted);

    // Game starts and the continue offer (Qv3AppGame.cpp).
    void DoNewGame(int gameMode);
    void DoNewClassicGame();
    void DoNewZenGame();
    void DoNewSpeedGame(int entry);
    void DoNewConfigGame(int entry, QuestDataParser* config, bool mainMode);
    // Offers to resume the new board's saved game (dialog 20); false when it has none.
    bool DoSavedGameCheck();
    void StartAdTimer();
    bool HasClearedTutorial(int tutorial);
    void DoHelpDialog(int helpMode, int helpState);
    void DoEndGameMenu(int gameMode);
    // The continue offer (dialog 53).
    Qv3Dialog* DoDigBoardGameOverIAPDialog(int);
    // Applies a continue to the running board of the current mode.
    void AwardBonusTime(int seconds);
    void GoBackToGame();
    void UnlockEndlessMode(int) {}
    int mCurrentQuestIndex = -1;
    bool mDigTutorialPending = false;
    int mGamesThisRun = 0;
    int mSameModeStreak = 0;
    int mLastStartedMode = -1;
    int mContinueRounds = 0;
    bool mContinueOffered = false;
    bool mGameOver = false;
    // The mode mBoard was made for; continues reach only a board of the current mode.
    int mBoardGameMode = -1;
    // The event music interface: "FadeOut", then "Play" with the track.
    void SendMusicEvents(const ViloString& track);
    // Removes and deletes the board; a new board of the current mode made
    // the application's size, given the parameters and initialised.
    void RemoveBoard();
    void SetUpBoard(std::unique_ptr<Board> board, const std::map<std::string, std::wstring>* params);
    // A configuration's entry; null, with a popup naming the file and the
    // entry, when the file has no such entry.
    const QuestData* ConfigEntry(const QuestDataParser* config, int entry);
    std::string ConfigFileName(const QuestDataParser* config) const;

    // Screen openers (Qv3AppNavigation.cpp).
    void DoStatsMenu();
    void DoHighScoresMenu();
    void DoBadgeMenu(int badgeMenuState, std::vector<int>* newBadges);
    void DoProfileMenu();
    void DoOptionsMenu();
    void DoEditProfileMenu(bool newPlayer);
    void DoCreditsMenu();
    void DoAboutMenu();
    void DoLegalMenu();
    void DoZenOptionsMenu();
    void DoPauseMenu();
    void DoNewStoreMenu();
    void DoPlayMenu() { DoMainMenu(false); }
    // Deletes the board safely (it may be the caller).
    void DoMenu(bool);
    void DoQuestMenu(bool replaceBoard);
    // Opens a new secret menu; one already open is retired first.
    void DoSecretMenu();
    // Takes the secret menu out of the widget manager and deletes it safely.
    void RetireSecretMenu();
    static void UpdateAboutMenu();
    void DisableAllExceptThis(Widget* keep, bool disable);

    // Privacy, consent and notices (Qv3AppTexts.cpp): the five text maps.
    using TextMap = std::map<std::string, std::string>;
    static TextMap englishInfo_map, frenchInfo_map, germanInfo_map, italicInfo_map, spanishInfo_map;
    // The map of a language code ("fr-CA" counts as "fr"); English for any other.
    static TextMap* TextMapForLanguage(const std::string& language);
    // A text of the language's map; a missing key reads (and is stored) empty.
    ViloString GetDefaultText(const std::string& key);
    TextMap* mDefaultTexts = &englishInfo_map;
    Qv3Dialog* DoQoPlayerMarketingDialog();
    void DoUsageShareDialog();
    bool IsProfileCorrupted();
    void DoCorruptedProfileDialog();
    bool IsMainMenuAdDone() const { return mMainMenuAdDone; }
    void SetIsMainMenuAdDone(bool done) { mMainMenuAdDone = done; }
    void DoNoNetworkDialog(const ViloString& header);
    void DoNoAdsDialog(const ViloString& header);
    void DoRateGameDialog(bool force);
    bool mMainMenuAdDone = false;

    // Services (Qv3AppServices.cpp): gift codes, Game Center, sibling games,
    // marketing parameters and crash keys, and the services' start.
    void RedeemCodeDialog();
    void RedeemCode(const ViloString& code);
    static void ParseRedeem(int status, const char* body);
    // The gift-code request's address for a code (the base URL is the setting "gift.baseUrl").
    static std::string RedeemUrl(const ViloString& code);
    void ShowGameCenterLogin(bool);
    void PostGameCenterScore(int gameMode, int score);
    void SyncGameCenterLeaderboards();
    void SyncGameCenterAchievements();
    void GameCenterButtonPressed(int button);
    bool IsTovrinInstalled();
    bool IsPelvaneInstalled();
    void GoToTovrin();
    void GoToPelvane();
    void HandleTovrinDialog(int buttonId);
    void HandlePelvaneDialog(int buttonId);
    void _SetPellinParams();
    void AddCrashlyticsCustomKey(const char* key, const char* value);
    void AddCrashlyticsCustomEvent(const char* name, const char* data);
    bool mGameCenterLoginShown = false;
    std::unique_ptr<AdMobController> mAdController;
    std::unique_ptr<SuperSonicController> mRewardedVideoController;
    std::unique_ptr<PlatformScreenHold> mScreenHold;
    // The rewarded video asked for: its placement and reward name (telemetry),
    // and whether it is for a tool or a super-tool boost charge (set by the
    // board's boost dialogs; neither: a continue).
    std::string mRewardedVideoPlacement;
    std::string mRewardName;
    bool mToolVideoAd = false;
    bool mSuperToolVideoAd = false;

    // Ad telemetry (Qv3AppTelemetry.cpp).
    std::unique_ptr<UnifiedTelemetryManager> mTelemetryManager = std::make_unique<UnifiedTelemetryManager>();

    // main menu
    // The name of the profile that was current when a new-player entry
    // began; the main menu loads it again when the entry is abandoned.
    std::wstring mProfileBeforeNewUser;

    // The board's autoplay (a game driven for testing): its mode value, 0
    // while off, and the steps it has run (read by Board::WantFreezeAutoplay
    // and the board's game-over count).
    int mAutoplayMode = 0;
    int mAutoplayStepCount = 0;
};

// The completion of a continue interstitial: the reward is granted as if a
// rewarded video had been watched.
void RewardAdShown(bool shown);


// The one game application; null while none exists.
extern Qv3App* gApp;

// The localised text of the id, or the call site's English default.
std::wstring Localised(int id, const wchar_t* defaultText);
// A localised text that is filled with arguments: used only when its
// conversions match the default's, so a translation can never read
// arguments the call site does not pass; otherwise the default.
std::wstring LocalisedFormat(int id, const wchar_t* defaultFormat);

} // namespace Vilo
