#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ViloApp.h"
#include "framework/foundation/Buffer.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/MoreGamesManager.h"
#include "game/app/Qv3AppTelemetry.h"
#include "game/player/Qv3Metrics.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/modes/quest/QuestDataParser.h"
#include "game/services/AdMobController.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/SuperSonicController.h"
#include "game/ui/UiTypes.h"

namespace Vilo {

class Background;
class Board;
class EditProfileDialog;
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

// The game's application object: the curve table, the interface widgets and
// the state machine that shows and hides them, the dimmed back behind
// dialogs, the per-update work of the game's widgets, sounds with pan,
// volume and pitch, and the answers of the game's general dialogs.
class Qv3App : public ViloApp {
public:
    static constexpr int kInterfaceSlots = 24;
    static constexpr int kUnderDialogSlot = 3;

    // Which interface widgets a state shows (bit n: slot n) and whether it
    // shows a framed screen or the swipe arrow.
    struct InterfaceStateInfo {
        uint32_t mShownSlots = 0;
        bool mShowsFrame = false;
        bool mShowsSwipeArrow = false;
    };

    Qv3App();
    ~Qv3App() override;

    using ViloAppBase::PlaySample;

    // The game's widget statics, the dimming level, then the base's update.
    void UpdateFrames() override;
    // Plays a sound resource: pan -800..800, volume 1 normal, pitch 0 normal.
    virtual void PlaySample(int soundId, int pan, double volume, double pitch);
    // Shows the interface widgets of the state and hides the others; with
    // reorder also brings every interface widget to the front in slot order.
    virtual void GoToInterfaceState(InterfaceState state, bool reorder);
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
    // Loads a resource group on the calling thread unless it is already
    // listed as loaded; a group loaded completely is listed.
    virtual void LoadContent(const std::string& group, bool notify);
    // Unloads a listed group.
    virtual void UnloadContent(const std::string& group, bool notify);
    // Back to the main menu (interface state 1).
    virtual void DoMainMenu(bool animate);
    // Starts the game of the current mode (interface state 21).
    virtual void StartSetupGame(bool showHelp);
    // A mode's help id (the profile's tutorial bit of its help).
    static int GetTutorialFlagsForMode(int gameMode);
    // The rename form of the new-user dialog, filled with the edit-profile
    // panel's displayed name.
    virtual void DoRenameUserDialog();

    // The resource groups loaded so far, in loading order.
    std::vector<std::string> mLoadedGroups;

    std::unique_ptr<PreCalculatedCurvedValManager> mCurveTable;
    // The veil under dialogs (interface slot 3) and the tooltip layer, made
    // at start and kept in the widget tree.
    std::unique_ptr<UnderDialogWidget> mUnderDialogWidget;
    std::unique_ptr<TooltipManager> mTooltipManager;
    EditProfileDialog* mEditProfileDialog = nullptr; // the edit-profile panel, not owned
    Qv3Widget* mInterfaceWidgets[kInterfaceSlots] = {};
    std::map<InterfaceState, InterfaceStateInfo> mInterfaceStateTable; // filled by the shell (or a test)
    InterfaceState mInterfaceState = 0;
    Board* mBoard = nullptr;             // the running board, not owned
    Profile* mProfile = nullptr;         // the current player, not owned
    HighScoreMgr* mHighScoreMgr = nullptr; // not owned
    std::unique_ptr<Qv3MusicInterface> mQv3MusicInterface;
    int mArtRes = 768;   // art height: 768, or 1536 on the double-resolution screen
    int mDoubleRes = 0;
    int mGameMode = 0;
    bool mGameCenterIsAvailable = false;
    // The board's still gems for drawing without a 3D device: 7 colours x 15
    // pre-scaled sizes, index 7 the natural size (not owned; null until made).
    Image* mPreScaledGems[7][15] = {};
    // The dimmed back: requested by dialogs and panels; the level follows
    // the request by MENU_BACK_FADE_SPEED_IN / _OUT per update.
    bool mBackFadeRequested = false;
    float mFadeLevel = 0;
    bool mFadedBack = false;
    std::string mPendingURL;
    // The rank names, lowest rank first (from the rank text table).
    std::vector<std::wstring> mRankNames;

    // Updates since the player last acted.
    static int mIdleTicksForButton;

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
    // Takes the board's option buttons out of play while a transition runs;
    // here only the state is kept, for the shell's buttons to follow.
    virtual void DisableOptionsButtons(bool disable) { mOptionsButtonsDisabled = disable; }
    bool mOptionsButtonsDisabled = false;
    // The stored setting "AnimateBackground": backdrops play their animations.
    bool mAnimateBackground = true;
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
    int mQuitCountdown = 0;
    SoundInstance* mQueuedVoice = nullptr;
    int mQueuedVoiceId = -1;
    int mVoiceId = -1;
    bool mFadeVoice = false;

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
    bool mGameSetUp = false;
    bool mSoundsSuppressed = false;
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
    std::unique_ptr<CustomBassMusicInterface> mCustomMusicInterface = std::make_unique<CustomBassMusicInterface>();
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
    void DoSecretMenu();
    static void UpdateAboutMenu();
    void DisableAllExceptThis(Widget* keep, bool disable);
    Qv3Widget* mQuestMenu = nullptr;  // in the widget manager once made
    Qv3Widget* mSecretMenu = nullptr; // in the widget manager while it exists
    Qv3Widget* mMainMenu = nullptr;
    bool mShowBackgroundSlot = true;
    static inline bool mCalculateMetrics = false;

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
    static inline bool mAllowRating = false;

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
    void InitSDKS();
    void InitSDKAfterAgeConfirmation();
    bool mGameCenterLoginShown = false;
    bool mAgeConfirmed = false; // InitSDKAfterAgeConfirmation has run
    long mInstallTime = 0;
    std::unique_ptr<AdMobController> mAdController;
    std::unique_ptr<SuperSonicController> mRewardedVideoController;

    // Ad telemetry (Qv3AppTelemetry.cpp).
    std::unique_ptr<UnifiedTelemetryManager> mTelemetryManager = std::make_unique<UnifiedTelemetryManager>();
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
