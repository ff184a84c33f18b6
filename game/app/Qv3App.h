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
#include "game/player/Qv3Metrics.h"
#include "game/modes/quest/QuestDataParser.h"
#include "game/services/Qv3BehaviorControl.h"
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
    // Checks the name a new-user dialog was answered with (a rename goes
    // through the profile's rules and is written); a refused name shows the
    // error in the dialog, which stays open. True when accepted.
    bool AcceptPlayerName(NewUserDialog* dialog);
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
};

// The one game application; null while none exists.
extern Qv3App* gApp;

// The localised text of the id, or the call site's English default.
std::wstring Localised(int id, const wchar_t* defaultText);
// A localised text that is filled with arguments: used only when its
// conversions match the default's, so a translation can never read
// arguments the call site does not pass; otherwise the default.
std::wstring LocalisedFormat(int id, const wchar_t* defaultFormat);

} // namespace Vilo
