#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/DialogListener.h"
#include "framework/app/Slider.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/MTRand.h"
#include "game/app/Res.h"
#include "game/board/Serialiser.h"
#include "game/player/Badge.h"
#include "game/player/Qv3Metrics.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class EffectsManager;
class Graphics;
class Image;
class LightningStorm;
class PIEffect;
class Piece;
class Points;
class Profile;
class PointsManager;
class Qv3Button;
class Qv3Dialog;
class RenderEffect;
class SoundInstance;
class Announcement;
class Background;
class Widget;

// The gem colour per colour index 0..6 (a view one entry into the first
// gAllGemColors table), and the three per-colour tint tables of eight entries
// (entry 0: no colour). The score popups use the third table.
extern Color gAllGemColors[3][8];
extern Color* const gGemColors;
extern Color* const gPointColors;

// One grid-layout tile: a value and an attribute (a character code, 0 for none).
struct GridTile {
    int mValue = 0;
    int mAttribute = 0;
};
using GridData = std::vector<GridTile>;

// One swap in flight.
struct SwapData {
    Piece* mPiece1 = nullptr;
    Piece* mPiece2 = nullptr; // null when the target cell is empty
    int mSwapDir[2] = {0, 0}; // column step, row step
    CurvedVal mSwapCurve;
    CurvedVal mScaleCurve;
    bool mForward = true;
    int mHoldTicks = 0;
    bool mExchanged = false;
    bool mForced = false;
    bool mDestroyTarget = false;
};

// A move waiting for its game tick.
struct QueuedMove {
    int mUpdateTick = 0;
    int mPieceId = -1;
    int mRow = 0;
    int mCol = 0;
    bool mForced = false;
    bool mPlayerMove = false;
    bool mDestroyTarget = false;
};

// One run taken by the match finder.
struct MatchSet {
    std::vector<Piece*> mPieces;
    int mSetId = -1;
    int mMoveCreditId = -1;
};

// One player move and the statistics it earned while its cascade ran.
struct MoveData {
    static constexpr int kNumStats = 41;
    int mUpdateTick = 0;
    int mPieceId = -1;
    int mRow = 0;
    int mCol = 0;
    Serialiser mSnapshot; // the saved game from before the move; empty when read from a file
    bool mReplayReady = false;
    int mMoveId = -1;
    int mStats[kNumStats] = {};
};

// A state check of a whole-game recording: update tick, points, 0, next
// piece id, idle ticks.
struct StateInfo {
    int mValues[5] = {};
};

// The start state and the moves of one replay.
struct ReplayData {
    Serialiser mState;
    std::vector<QueuedMove> mQueuedMoves;
    int mTutorialBits = 0;
    int mReserved = 0;
    std::vector<StateInfo> mStateInfos;
};

// A tutorial waiting for the board to rest: its kind, the gem it is about
// (-1 none; -2 withdrawn) and the replay of the move that caused it.
struct DeferredTutorial {
    int mKind = 0;
    int mPieceId = -1;
    ReplayData mReplay;
};

// Sets of pieces ordered by id, so that a replay rebuilding its pieces at new
// addresses walks them in the same order.
struct PieceIdLess {
    bool operator()(const Piece* a, const Piece* b) const;
};
using PieceSet = std::set<Piece*, PieceIdLess>;

// Events of the level-up transition.
enum HYPERSPACEEVENT {
    HYPERSPACEEVENT_HIDE_BOARD = 0,
    HYPERSPACEEVENT_NEXT_LEVEL = 2,
    HYPERSPACEEVENT_SHOW_BOARD = 3,
    HYPERSPACEEVENT_FINISHED = 5,
};

// The application dialog of the rank-up screen, shared with the modes and menus.
constexpr int DIALOG_RANK_UP = 43;

// A cell of the grid.
struct GridCell {
    int row;
    int col;
};

// The 8x8 gem board, a sliding panel of the game. Board units: a virtual
// screen 1200 high; a cell is 128 units, the board 1024 units square. The
// game advances in steps of 10 ms of game time; every game decision draws
// from mRand, which a saved game carries, and depends only on the seed and
// the queued moves.
class Board : public Qv3Widget, public DialogListener, public SliderListener {
public:
    static constexpr int kSize = 8;
    static constexpr int kCell = 128;
    static constexpr int kNumStats = MoveData::kNumStats;
    static constexpr int kMaxInt = 2147483647;
    // Level numbers above this are refused from saved games: a level's points
    // target and its extrapolated settings stay far from the int range.
    static constexpr int kMaxLevel = 100000;
    // Piece ids, clocks and counts above this are refused from saved games,
    // which leaves a loaded game a billion more of each to count on with.
    static constexpr int kMaxCount = 1 << 30;
    // A clock or count a saved game may hold: from its start (0, or the mark
    // play starts it at) up to kMaxCount.
    static constexpr bool InCount(int value, int start = 0) { return value >= start && value <= kMaxCount; }
    // Game modes the board itself tells apart.
    static constexpr int kClassicMode = 0;
    static constexpr int kButterflyMode = 3;

    // A sound played at a later game tick.
    struct DeferredSound {
        int mSoundId = -1;
        int mTick = 0;
        double mVolume = 1;
    };

    Board();
    ~Board() override;

    // Widget overrides.
    void Update() override;
    // Nothing while the board's alpha is 0; otherwise the panel's drawing.
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    // The checkerboard and the HUD; the pieces come with DrawGameElements.
    void Draw(Graphics* g) override;

    // The board's own virtual operations, in their slot order. Those whose
    // behaviour belongs to the board's presentation, controls, saved games
    // and tutorials keep a neutral default here.
    virtual void DisableUITimeExpired() {}
    virtual void ContinueReset();
    virtual bool CanDropQuestStartGem() { return true; }
    virtual int GetGameOverCountTreshold() { return 400; }
    virtual void Pause() { mPaused = true; }
    virtual void Unpause();
    virtual void UnloadContent() { mContentLoaded = false; }
    virtual void LoadContent(bool background);
    // Asks whether to abandon the game (dialog 22).
    virtual void RestartGameRequest();
    virtual bool WantFreezeAutoplay();
    // Would start a command of a whole-game command stream and answer whether
    // the caller should write its arguments; no board records such a stream,
    // so it writes nothing and answers false.
    virtual bool WriteUReplayCmd(int) { return false; }
    // Makes the board's buttons that do not exist yet.
    virtual void InitUI();
    // Lays the buttons out again after a layout change.
    virtual void RefreshUI();
    // The base tool scrambles the board, the super tool makes a power gem.
    virtual void UseTool();
    virtual void UseSuperTool();
    // The offers of charges, for a tool without any.
    virtual void CreateToolDialog();
    virtual void CreateSuperToolDialog();
    // Resets the board for a new game: no pieces, swaps or queued moves, the
    // score, level and speed state back to their start, empty effect layers
    // and an empty rewind recording.
    virtual void Init();
    virtual TRect<int> GetLevelBarRect();
    virtual TRect<int> GetCountdownBarRect();
    virtual std::wstring GetSavedGameName(bool) { return L""; }
    virtual std::string GetMusicName() { return "Classic"; }
    virtual bool AllowNoMoreMoves();
    virtual bool AllowSpeedBonus() { return true; }
    virtual bool AllowPowerups() { return true; }
    virtual bool AllowLaserRaze() { return true; }
    virtual bool AllowHints() { return true; }
    virtual bool HasLargeExplosions() { return false; }
    virtual bool ForceSwaps() { return false; }
    virtual bool CanPlay();
    virtual bool WantsBackground() { return true; }
    virtual bool WantsLevelBasedBackground() { return false; }
    virtual bool IsGameSuspended();
    virtual bool CanPiecesFall();
    virtual bool IsGamePaused();
    // The game's time limit in seconds; 0 without one.
    virtual int GetTimeLimit() { return 0; }
    virtual int GetTimeDrawX();
    virtual int GetHintTime() { return 15; }
    virtual bool WantsHideOnPause() { return GetTimeLimit() != 0; }
    virtual bool WantHypermixerEdgeCheck() { return false; }
    virtual bool WantHypermixerBottomCheck() { return true; }
    virtual bool WantAnnihilatorReplacement() { return false; }
    virtual bool SupportsReplays() { return false; }
    virtual bool WantsWholeGameReplay() { return false; }
    // Whether effects are to be calm (slower, fainter).
    virtual bool WantsCalmEffects() { return false; }
    virtual bool WantGoAnnouncement() { return true; }
    virtual bool WantsSunEffect() { return true; }
    virtual bool WantsTutorialReplays(int) { return true; }
    virtual int GetGemCountPopupThreshold() { return 10; }
    virtual int GetMinComplementLevel() { return 0; }
    virtual float GetGravityFactor();
    virtual float GetSwapSpeed() { return mSpeedModeFactor.GetOutVal(); }
    virtual float GetMatchSpeed() { return mSpeedModeFactor.GetOutVal(); }
    virtual float GetGameSpeed() { return 1.0f; }
    virtual float GetSpeedModeFactorScale() { return 1.0f; }
    virtual float GetModePointMultiplier() { return 1.0f; }
    virtual float GetRankPointMultiplier() { return GetModePointMultiplier(); }
    virtual std::wstring GetTopWidgetButtonText() { return L""; }
    virtual int GetBottomWidgetOffset() { return 0; }
    virtual bool WantColorCombos() { return false; }
    virtual bool WantExpandedTopWidget() { return false; }
    virtual bool WantHyperMixers() { return false; }
    virtual bool WantBulgeCascades() { return true; }
    virtual bool WantDrawTimer() { return true; }
    virtual bool WantsTutorial(int kind);
    virtual bool WantAutoload() { return true; }
    virtual void HypermixerDropped() {}
    virtual int GetHyperspaceTransType() { return 0; }
    // Starts a game after Init: deals a new board (or restores the saved one).
    virtual void NewGame(bool keepBackground);
    virtual void ResetUI() {}
    // Writes the whole game into the serialiser; false when nothing was
    // written (a storm runs, or the board is busy on the way to the menu)
    // or the mode's chunks failed.
    virtual bool SaveGame(Serialiser& serialiser);
    // Replaces the board's state with the saved game, all or nothing: the
    // board chunk is read and checked in full before the board changes. The
    // bool closes the replay offer. True when the board chunk was loaded.
    virtual bool LoadGame(const Serialiser& serialiser, bool closeReplayOffer);
    virtual bool SaveGameExtra(Serialiser&, int) { return true; }
    // The game just written to the mode's file or its pre-replay copy,
    // before the profile is written with it.
    virtual void SavedGameWritten(const Serialiser&) {}
    // The points of a saved game; false when its board chunk does not read.
    static bool ReadSavedPoints(Serialiser game, int& points);
    virtual void LoadGameExtra(const Serialiser&, int) {}
    virtual void BoardSettled() {}
    // A dialog of the application has closed.
    virtual void DialogClosed(int) {}
    virtual void TallyPiece(Piece* piece, bool count);
    virtual void PieceTallied(Piece* piece);
    virtual void DoComplement(int level);
    virtual void NewHyperMixer() {}
    virtual void NewCombo();
    virtual bool ComboProcess(int color);
    virtual void ComboFailed();
    virtual void ComboCompleted();
    virtual void DepositCoin();
    virtual void CoinBalanceChanged();
    virtual Points* AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress,
                              bool useMultiplier, int moveCreditId, bool force, int breakdown);
    virtual void AddPointBreakdownSection() { mPointBreakdown.emplace_back(5, 0); }
    virtual int GetLevelPoints();
    virtual int GetLevelPointsTotal() { return mLevelPointsTotal; }
    virtual void LevelUp();
    virtual void HyperspaceEvent(HYPERSPACEEVENT event);
    // The end announcement: the mode's own, or the board's "TIME UP" or "GAME OVER".
    virtual void GameOverAnnounce();
    virtual void _GameOverAnnounce(bool forceGameOverText);
    // The game's title for the stat log: the parameter "Title".
    virtual std::wstring GetLoggingGameName();
    // Writes the game-over line of the stat log, the extra text after it.
    virtual void LogGameOver(std::wstring extra);
    virtual void _GameOver(bool, bool);
    virtual void GameOver(bool announce);
    // Sends the game's "GamePlay" report, finished or left (leaving: taken to
    // the main menu), unless this game has sent it already.
    void ReportGameEnd(GameStatus status, bool leaving);
    // Awards the badges the game has earned into the profile's list of new badges.
    virtual void CalcBadges();
    virtual void BombExploded(Piece* piece);
    // Chooses the scene behind the board and shows it: step 0 keeps the
    // scene shown or picks one, any other step moves that many scenes on.
    virtual void SetupBackground(int step);
    virtual void IncPointMult(Piece* piece);
    virtual void Flamify(Piece* piece);
    virtual void Hypercubeify(Piece* piece, bool withEffect);
    virtual void Laserify(Piece* piece);
    virtual bool WantPointComplements() { return true; }
    virtual bool IsHypermixerCancelledBy(Piece* piece);
    virtual void DrawCheckboard(Graphics* g);
    // The board's corner in board units (BOARD_X, BOARD_Y scaled to 1200 high).
    virtual int GetBoardX();
    virtual int GetBoardY();
    virtual float GetAlpha() { return mBoardAlpha.GetOutVal(); }
    virtual float GetBoardAlpha() { return GetAlpha(); }
    virtual float GetPieceAlpha() { return (1 - mPauseFade) * GetBoardAlpha(); }
    // Whether the gems are hidden for the application's lost focus; what
    // rides on them (their effects, the lightning between them) goes with them.
    bool PiecesHiddenByFocusLoss() const { return mAppLostFocus && !mPiecesShowWhileHidden; }
    virtual void DeletePiece(Piece* piece, bool tally);
    virtual void RemoveFromPieceMap(int id);
    virtual bool IsGameIdle();
    virtual void DoHypercube(Piece* piece, int color);
    virtual void DoHypercube(Piece* piece, Piece* other);
    virtual void ExamineBoard() {}
    virtual bool WantSpecialPiece(std::vector<Piece*>&) { return false; }
    virtual bool DropSpecialPiece(std::vector<Piece*>&) { return false; }
    virtual bool TryingDroppedPieces(std::vector<Piece*>&, int) { return true; }
    virtual bool PiecesDropped(std::vector<Piece*>&) { return true; }
    virtual bool CanTimeUp();
    virtual int GetTicksLeft();
    virtual float GetLevelPct();
    virtual float GetCountdownPct();
    virtual int GetPowerGemThreshold() { return 5; }
    virtual void SwapSucceeded(SwapData*) {}
    virtual void SwapFailed(SwapData*) {}
    virtual bool IsSwapLegal(Piece* piece, int row, int col);
    virtual bool QueueSwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget);
    virtual bool TrySwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget);
    virtual void PieceDestroyedInSwap(Piece*) {}
    virtual void CelDestroyedBySpecial(int, int) {}
    virtual void ExplodeAt(int x, int y);
    virtual bool HasIllegalSet();
    virtual bool TriggerSpecial(Piece* piece, Piece* by);
    virtual int FindSets(bool fromSwap, Piece* piece1, Piece* piece2);
    virtual void ShowHint(bool withEffect);
    virtual void FillInBlanks(bool allowMatches, bool placeAtTop);
    virtual void BlanksFilled(bool specialDropped);
    virtual bool CreateMatchPowerup(int, Piece*, PieceSet&) { return false; }
    virtual void EndSpeedBonus();
    // Buttons act only while no level completes and no game-over count runs.
    virtual bool AllowUI();
    virtual void UpdateCountPopups();
    virtual int CalcAwesomeness(int moveId);
    virtual void DoCombineAnim(Piece* piece, Piece* target);
    virtual void ProcessMatches(std::vector<MatchSet>&, PieceSet&, bool) {}
    virtual void DecrementCounterGem(Piece* piece, bool fromMove);
    virtual void UpdateFalling();
    virtual void UpdateLevelBarEffect();
    virtual void CheckCountdownBar();
    virtual bool CheckWin();
    virtual bool WantWarningGlow(bool);
    virtual float GetSpeedBonusRamp() { return 0.075f; }
    virtual Color GetWarningGlowColor();
    virtual bool WantTopLevelBar() { return GetTimeLimit() == 0; }
    virtual bool WantTopFrame() { return true; }
    virtual bool WantBottomFrame() { return true; }
    virtual bool WantDrawButtons() { return true; }
    virtual bool WantDrawMenuWidget() { return true; }
    virtual bool WantDrawScore() { return true; }
    virtual bool WantDrawBackground() { return true; }
    virtual bool WantCountdownBar() { return GetTimeLimit() > 0; }
    virtual int GetRandSeedOverride() { return 0; }
    // A special gem's name and explanation (BoardTooltip.cpp); false, with
    // both texts left alone, for a piece without a tooltip.
    virtual bool GetTooltipText(Piece* piece, std::wstring& title, std::wstring& text);
    virtual void UpdatePoints();
    virtual void UpdateGame();
    // Leaves the game for the menus, once.
    virtual void BackToMenu();
    virtual void GameOverExit() { BackToMenu(); }
    virtual void DoUpdate();
    virtual void UpdateFinished(bool) {}
    virtual void DrawHypercube(Graphics* g, Piece* piece);
    virtual void DrawPieceShadow(Graphics* g, Piece* piece);
    virtual void DrawPiece(Graphics* g, Piece* piece, float scale);
    virtual void DrawStandardPieces(Graphics* g, Piece** pieces, int count, float scale);
    virtual void DrawShadowPieces(Graphics* g, Piece** pieces, int count, float scale);
    virtual void DrawPieceText(Graphics*, Piece*, float) {}
    virtual void DrawTopFrame(Graphics* g);
    virtual void DrawBottomFrame(Graphics* g);
    virtual void DrawLevelBar(Graphics* g);
    virtual void DrawCountdownBar(Graphics* g);
    virtual void DrawCountPopups(Graphics*) {}
    virtual void DrawOverlayPreAnnounce(Graphics* g, int priority);
    virtual void DrawOverlayPostAnnounce(Graphics* g, int priority);
    virtual void DrawGameElements(Graphics* g);
    virtual void DrawSpeedBonus(Graphics* g);
    virtual void DrawPieces(Graphics* g, bool overlayPass);
    virtual void DrawQuestPieces(Graphics*, Piece**, int, bool) {}
    virtual void DrawButtons(Graphics* g);
    // The centre of the board's control column, in board units.
    virtual int GetUICenterX();
    virtual void DrawScoreWidget(Graphics* g);
    virtual void FirstDraw() {}
    virtual void DrawUI(Graphics* g);
    virtual void DrawHUD(Graphics* g);
    virtual void DrawWarningHUD(Graphics* g);
    virtual void DrawHUDText(Graphics* g);
    virtual void DrawMenuWidget(Graphics* g);
    virtual void DrawBars(Graphics* g);
    virtual void DrawTimer(Graphics* g);
    void ButtonPress(int) override {}
    void ButtonMouseLeave(int) override {}
    void SliderVal(int, double) override {}
    void DialogButtonDepress(int dialogId, int buttonId) override;
    // The board's buttons: hint 0, tool 9, super tool 10 (BoardControls.cpp).
    void ButtonDepress(int id) override;
    // Takes the board's buttons out of play, or back into it.
    virtual void DisableUI(bool disable);
    virtual int GetSidebarTextY() { return 320; }
    virtual void DrawScore(Graphics* g);
    virtual void SubmitHighscore() {}
    virtual int GetTimerYOffset() { return 0; }
    virtual Image* GetMultiplierImage() { return nullptr; }
    virtual int GetMultiplierImageX() { return 0; }
    virtual int GetMultiplierImageY() { return 0; }
    virtual void GetLightningZapOffset(int& left, int& top, int& right, int& bottom) { left = top = right = bottom = 0; }
    virtual int GetContinueCost() { return 1; }

    // Piece registry and grid.
    // Registers the piece unless the id is taken (the first one stays).
    void AddToPieceMap(int id, Piece* piece);
    Piece* GetPieceById(int id);
    Piece* GetPieceAtRowCol(int row, int col);
    // The first piece (rows, then columns) whose drawn cell covers the point.
    Piece* GetPieceAtXY(int x, int y);
    Piece* GetPieceAtScreenXY(int x, int y);
    // Deletes every piece of the grid and empties the swap list.
    void ClearAllPieces();
    // Whether a swap record names the piece: every record (anyRecord), only
    // forward records not held (anyRecord and forwardOnly), or only records
    // whose pieces are not exchanged in the grid (neither).
    bool IsPieceSwapping(Piece* piece, bool anyRecord, bool forwardOnly);
    bool IsPieceMatching(Piece* piece);
    bool IsPieceStill(Piece* piece);

    // Geometry, in board units.
    static int GetColAt(int x);
    static int GetRowAt(int y) { return GetColAt(y); }
    static int GetColX(int col) { return col * kCell; }
    static int GetRowY(int row) { return row * kCell; }
    int GetBoardCenterX() { return GetBoardX() + 512; }
    int GetBoardCenterY() { return GetBoardY() + 512; }
    // The field inside the frame's rims (which lie over its edges), in the
    // board's pixels; its top and bottom move with the frame's split while
    // a transition opens it.
    TRect<int> GetFieldInsideRims();
    // The stereo pan of a piece's sounds: -800 at the left edge, 800 at the right.
    int GetPanPosition(Piece* piece);

    // Reads tile layouts: digits add tiles, a letter marks the tile before
    // it, anything else is skipped. Split: a sequence of 64-tile layouts;
    // otherwise one layout in rows of 8.
    static void ParseGridLayout(const std::wstring& text, std::vector<GridData>& layouts, bool split);

    // Step loop.
    bool IsBoardStill();
    // The cells of the filled rows that hold no piece lying on them where it
    // is drawn (an empty cell, or a piece whose cell or drawn place is
    // another's), as " (row, column)" each; empty when the board is whole.
    std::string CellsNotWhole();
    void AddDeferredSound(int soundId, int delay, double volume);
    void PlayDeferredSounds();
    // The per-piece passes of the game step: timers, then motion.
    void UpdatePieceTimers();
    void UpdatePieceMotion();
    // Runs the level-up once the board is still.
    void StartLevelUp();
    // Writes the saved game a finished level transition asked for, once the
    // new level's gems have come to rest.
    void SaveLevelAtRest();
    void EffectFinished(class Effect*) {}

    // Swaps.
    void UpdateSwapping();
    // Exchanges a swap's pieces in the grid and turns its direction round.
    void ExchangeSwapPieces(SwapData& swap);

    // Matches.
    void MatchMade(SwapData* swap);

    // Falling and refill.
    void SetMoveCredit(Piece* piece, int moveId);
    bool UpdateBulging();
    Piece* CreateNewPiece(int row, int col);
    std::vector<int> GetNewGemColors();

    // Special gems.
    void Butterflyify(Piece* piece);
    void Blastify(Piece* piece);
    // The resting effect of a special piece, by its flags, and the time gem's marker.
    void StartPieceEffect(Piece* piece);
    void StartMultiplierGemEffect(Piece* piece);
    void StartButterflyEffect(Piece* piece);
    void StartBlastgemEffect(Piece* piece);
    // The two halves of the star gem's resting effect in the colour, built
    // but not added (the caller binds and adds them); null for no colour.
    static class ParticleEffect* NewBottomLaserEffect(int color);
    static class ParticleEffect* NewTopLaserEffect(int color);
    void ExplodeAtHelper(int x, int y);
    void SmallExplodeAt(Piece* piece, bool flag, bool orange, int x, int y);
    void BumpColumns(int x, int y, float strength);
    float BumpColumn(Piece* piece, float strength);
    void ManualExplosion();
    // The explode-delay pass of one game step.
    void UpdateExplodeDelays();

    // Scoring and statistics.
    void AddToStat(int index, int amount = 1, int moveId = -1, bool toProfile = true);
    void MaxStat(int index, int value, int moveId = -1);
    int GetMoveStat(int moveId, int index, int fallback);
    void UpdateSpecialRazeStats(int moveId);
    // A coin found: its sound, 250 points unless it has fired, and the coin count.
    void CollectCoin(Piece* piece);
    Points* DoAddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress, bool useMultiplier,
                        int moveCreditId, bool force, int breakdown);

    // Move search.
    bool FindMove(int* out, int skip, bool horizontal, bool vertical, bool fromBottom, Piece* mustInclude,
                  bool specialsOnly);
    bool HasSet(Piece* piece);
    bool FindRandomMove(int* out, bool specialsOnly);
    void ShowHint(Piece* piece, bool withEffect);
    void RandomizeBoard(bool);
    void Scramble(int minMoves);

    // Counter gems, bombs and mystery gems.
    void DecrementAllCounterRaze(bool fromMove, bool skip);
    void DecrementAllDoomRaze(bool fromMove);
    void UpdateBombExplode();
    void ResolveMysteryGem();

    // Move records.
    void PushMoveData(Piece* piece, int row, int col);
    void UpdateMoveData();
    bool IsCreditedPieceBusy(Piece* piece);

    // The speed bonus.
    void AdvanceSpeedChain(int gap);
    void UpdateSpeedBonus();
    void DoSpeedText();
    void UpdateComplements();

    // A gem colour's tint and its score-popup colour; white outside 0..6.
    static Color GemColor(int color);
    static Color PointColor(int color);

    // Lightning storms.
    void UpdateLightning();
    // The storm running for the piece with this id, or null.
    LightningStorm* FindStorm(int pieceId);
    void DeleteStorm(int pieceId);

    // Timers and bars.
    void UpdateCountdownBar();
    static float EaseBar(float current, float target, float upRate, float upStep);

    bool mNeedsUnloadContent = true;
    bool mContentLoaded = false;
    std::map<std::string, std::wstring> mParams;
    float mStepFraction = 0;
    int mNextPieceId = 1;
    Piece* mGrid[kSize][kSize] = {};
    std::map<int, Piece*> mPieceMap;
    MTRand mRand;   // every game decision draws from it
    MTRand mFxRand; // presentation only, never saved
    float mColumnBump[kSize] = {};
    int mColumnMoveId[kSize] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<SwapData> mSwapData;
    std::vector<MoveData> mMoveDataVector;
    std::vector<QueuedMove> mQueuedMoves;
    int mGameStats[kNumStats] = {}; // 0: seconds played, 1: points
    int mGameOverCount = 0;
    int mGameOverState = 0; // 0 playing, 1 ending, 2 over
    int mLevelCompleteTicks = 0;
    int mPoints = 0;
    // The rank-score total: each chunk of points scaled by the game speed.
    int mRankPoints = 0;
    Color mCheckerColor1 = Color(0, 0, 0);
    Color mCheckerColor2 = Color(0, 0, 0);
    int mDispPoints = 0;
    float mLevelBarPct = 0;
    float mCountdownBarPct = 0;
    std::vector<int> mBackgroundIdxSet;
    bool mGameOver = false;
    int mLevelPointsTotal = 0;
    int mLevel = 0;
    int mHypermixerRowLimit = 3;
    int mPointMultiplier = 1;
    int mMoveCounter = 0;
    int mFallDelay = 0;
    bool mTimeUp = false;
    int mLastWarningTick = 0;
    int mScramblerUses = 2;
    int mMatchCount = 0;
    int mGameTicks = 0;
    int mIdleTicks = 0;
    int mFallTicks = 0;
    int mLastMatchIdleTicks = -1000;
    int mLastMatchGap = 1000;
    int mSpeedMatchCount = 0;
    CurvedVal mSpeedModeFactor;
    int mSpeedBonusPoints = 0;
    double mSpeedBonusLevel = 0;
    int mSpeedChain = 0;
    int mSpeedChainMax = 0;
    float mBlazingSpeedPct = 0;
    bool mSettled = false;
    bool mGameLoaded = false;
    std::vector<LightningStorm*> mLightningStorms; // owned
    int mLastSwapColor = -1;
    bool mPaused = false;
    float mResignFade = 0;
    bool mInReplay = false;
    bool mRewinding = false;
    int mRewindTimestamp = 0;
    bool mReplayCapturePending = false;
    bool mReplayLevelUp = false;
    bool mReplayOffered = false;
    bool mReplayButtonPressed = false;
    int mMovesSinceOffer = 0;
    std::vector<DeferredSound> mDeferredSounds;
    int mHintCooldown = 0;
    int mHintTicks = 0;
    int mBackgroundIdx = -1;
    int mScrambleTicks = 0;
    bool mLevelUpPending = false;
    bool mLevelSavePending = false; // a level transition ended; its save waits for rest
    bool mExiting = false;
    Piece* mBombExplodePiece = nullptr;
    int mTimeAnnouncePending = 0;
    int mGetReadyTicks = 0;
    int mGoTicks = 0;
    bool mAppLostFocus = false;
    int mContinueCount = 0;
    int mMatchesSinceContinue = -1;
    // What this game's end has put into the profile, and whether it has been
    // reported. A continue, taken or declined, ends the same game again later:
    // that end replaces these rather than counting the game a second time,
    // and sends no second report.
    struct EndCounted {
        int recentScoreSlot = -1;
        int64_t bankedRankPoints = 0;
        bool finished = false;
        bool reported = false;
    } mEndCounted;
    std::unique_ptr<EffectsManager> mPreFXManager;  // under the pieces
    std::unique_ptr<EffectsManager> mPostFXManager; // over the pieces
    Widget* mHyperspace = nullptr; // the running level transition
    float mPauseFade = 0;
    CurvedVal mBoardAlpha;
    // Falling and refill.
    int mBottomRow = 7;
    int64_t mLastGemHitTick = 0;
    std::vector<int> mGemColors = {0, 1, 2, 3, 4, 5, 6};
    std::vector<int> mExtraGemColors;
    // Scoring.
    std::vector<std::vector<int>> mPointBreakdown; // sections of five categories
    int mCoinsFound = 0;
    int mCoinDisplay = 0;
    int mCoinDisplayTarget = 0;
    bool mCoinFlag = false;
    int mCoinAnimCount = 0;
    std::vector<int> mMultiplierSounds; // played one every 40 steps
    int mMultiplierSoundDelay = 0;
    int mSetsThisMove = 0;
    int mComboCount = 0;     // colour-combo progress
    int mComboCountSaved = 0; // its copy at the last swap
    int mStormKind = 1;
    int mLastSpeedChain = 0;
    int mComplementPlaying = -1;
    int mLastComplementShown = -1;
    MoveData mReplayMove; // the move a replay offer shows
    int mGemCountShown = 0;
    int mGemCountPopup = 0; // the last gem count shown in its popup
    int mCascadeShown = 0;
    int mCascadePopup = 0;
    int mComboLength = 0;
    static constexpr int kComboColors = 5;
    int mComboColors[kComboColors] = {};
    // The colours of the combo in play: its length, at most the colours kept.
    int ComboSize() const { return std::clamp(mComboLength, 0, kComboColors); }
    std::unique_ptr<PointsManager> mPointsManager;
    bool mHintSwitch = true;
    float mLightningDarken = 0;
    bool mRankUpPending = false;
    bool mBadgesPending = false;
    float mWarningGlowHold = 0;
    bool mThirtySecondsVoice = true;
    CurvedVal mBarCurve; // while at 0 the drawn fill rises faster
    CurvedVal mBombCurve;       // the exploding bomb's timing
    CurvedVal mBombRadiusCurve; // its blast radius, 0..1 of 280 units
    uint64_t mDrawCount = 0; // scramble draws, to bound the work
    double mCoinGlow = 0;
    bool mCoinJustCollected = false;
    float mMultiplierDisplay = 1; // the point multiplier's display value
    // Raises the profile's stored badge levels that the game has earned and
    // moves the ids of the badges just earned to the end of the list
    // (BoardBadges.cpp); the board's badge manager is made on first use.
    void SyncUnAwardedBadges(std::vector<int>& badgeIds);
    std::unique_ptr<BadgeManager> mBadgeManager;

    // Saved games (BoardSave*.cpp). The file of the mode (or its pre-replay
    // copy) lives in the current profile's folder.
    bool SaveGame(bool preReplay);
    bool LoadGame();
    bool HasSavedGame();
    void DeleteSavedGame();
    // The saved game's path under the data root; empty when the board has no
    // file name or no profile, or the file layer refuses the path.
    std::string GetSavedGamePath(bool preReplay);
    // The path of the player's saved game of that file name, as above.
    static std::string SavedGamePath(const Profile& profile, const std::wstring& name);
    // Whether a start of the mode resumes the pre-replay copy: the player
    // left a replay of it unfinished.
    static bool ResumesPreReplay(const Profile& profile, int mode);
    // The whole file of a saved game; false when there is none or it cannot be read.
    static bool ReadSavedGameFile(const std::string& path, Serialiser& file);
    void SaveSwapData(Serialiser& serialiser, const std::vector<SwapData>& swaps);
    bool LoadSwapData(const Serialiser& serialiser, std::vector<SwapData>& swaps, int count);
    void SaveQueuedMoves(Buffer& buffer, const std::vector<QueuedMove>& moves);
    static bool LoadQueuedMoves(const Buffer& buffer, std::vector<QueuedMove>& moves, int count);
    void SaveMoveData(Serialiser& serialiser, const std::vector<MoveData>& moves, int format);
    static bool LoadMoveData(const Serialiser& serialiser, std::vector<MoveData>& moves, int count, int format);
    bool SaveReplayData(Serialiser& serialiser, const ReplayData& data);
    static bool LoadReplayData(const Serialiser& serialiser, ReplayData& data);

    // Touch and key input (BoardInput.cpp): every move goes through QueueSwap.
    struct MoveAssistEval {
        int mFlames = 0;
        int mStars = 0;
        int mMultipliers = 0;
    };
    using Qv3Widget::MouseDown;
    using Qv3Widget::MouseUp;
    void MouseDown(int x, int y, int buttonNum, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void KeyDown(KeyCode key) override;
    void KeyChar(wchar_t ch) override;
    Piece* GetSelectedPiece();
    bool PointInPiece(Piece* piece, int x, int y);
    bool PointInPiece(Piece* piece, int x, int y, int margin);
    Piece* MoveAssistedPiece(Piece* piece, const int& x, const int& y, Piece* selected);
    int EvalGemSwap(const Piece* piece, int dx, int dy, int& flames, int& multipliers, int& stars);
    int GetLargestSetAtRow(int row, MoveAssistEval* eval);
    int GetLargestSetAtCol(int col, MoveAssistEval* eval);
    // Whether the screen is a tall phone's (wider than 3:2).
    static bool IsTallScreen();
    bool mTouchDown = false;
    int mTouchDownX = 0;
    int mTouchDownY = 0;
    int mLastReleasedPieceId = -1; // the selected piece at the last release, by id
    int mMoveAssistMargin = 0;     // board units; 0 on tablets
    int mCursorCol = -1;
    int mCursorRow = -1;

    // Drawing of the field (BoardDraw.cpp).
    // One gem's image at (x, y) board units: a still gem from the pre-scaled
    // images (software) or the still-gem cels, a turning or special gem from
    // its colour's turn cels.
    void DrawGem(Graphics* g, Piece* piece, int x, int y, float scale, float alpha);
    bool mShowOverlayEffects = true;
    bool mShowDebugText = false;
    CurvedVal mElementsAlpha; // alpha of the pieces and the HUD; unset counts as 1

    // Controls (BoardControls.cpp, BoardButtons.cpp, BoardOffers.cpp).
    // Button ids: hint 0, menu 1, mode 2, instant replay 3, tool 9, super tool 10.
    Qv3Button* mMenuButton = nullptr;      // children of the board, made by InitUI
    Qv3Button* mHintButton = nullptr;
    Qv3Button* mToolButton = nullptr;
    Qv3Button* mSuperToolButton = nullptr;
    Qv3Button* mModeButton = nullptr;
    // Which optional buttons exist: 0 the replay button, 1 and 3 the mode
    // button, 2 both.
    int mButtonSet = 0;
    // The open super-tool offer while its video button counts down; else null.
    Qv3Dialog* mSuperToolDialog = nullptr;
    // Copies of the bars' and the boost star's particle effects (LinkUpAssets); owned.
    std::unique_ptr<PIEffect> mLevelBarEffect;
    std::unique_ptr<PIEffect> mCountdownBarEffect;
    std::unique_ptr<PIEffect> mQuestStarEffect;
    // The charge labels last written on the tool buttons.
    static std::wstring toolCount;
    static std::wstring superCount;
    // Adds a button of the board (style 0) with the board as its listener.
    Qv3Button* MakeButton(int id);
    // Places the boost star over the button's label, restarts it and plays the sound.
    void AnimateBoostIncrease(Qv3Button* button, int soundId);
    // Writes the current mode's charges on the two tool buttons.
    void UpdateToolCharges();
    // The board's offer dialog (67, 68): buy, watch a video or cancel.
    Qv3Dialog* DoDialog(int id, const std::wstring& header, const std::wstring& text, int buttonMode);
    // The star over a tool button when a charge arrives.
    void AnimateToolIncrease();
    void AnimateSuperToolIncrease();
    void ButtonMouseEnter(int id) override;
    void LinkUpAssets() override;
    // The label of the super-tool offer's video button while its cool-down runs.
    void UpdateSuperToolCountdown();
    // The answers to the offers (BoardOffers.cpp).
    void ToolOfferButton(int dialogId, int buttonId);
    void VideoOfferButton(int buttonId);

    // A tool button: its offer without a charge, its explanation on the
    // mode's first use, else the tool.
    void PressTool(bool super);
    // The restart's yes: the game is closed for the metrics, its save
    // deleted, and a new game dealt.
    void RestartGame();
    // Uses the tool and spends one of the current mode's charges.
    void UseBoost(bool super);
    // The answer to the tutorial prompt (BoardTutorial.cpp).
    void TutorialDialogButton(int buttonId);

    // Turns a swappable piece, drawn with mRand, into a hypercube or a flame
    // gem (BoardControls.cpp); nothing when no piece can swap.
    void PowerGem();

    // The scene behind the board (BoardBackground.cpp): replaces the scene
    // widget by one showing the path, except right after content loading.
    void SetBackground(std::wstring path);
    // Takes the scene widget out of the tree and deletes it unless the
    // application shares it; the board forgets it either way.
    void DropBackground();
    Background* mBackground = nullptr; // owned unless one of the application's shared scenes
    bool mBackgroundFreshlyLoaded = false; // the next SetBackground keeps the scene just set up

    // The panel's show loads the content first; its hide fades the board out
    // (BoardTransition.cpp). The board stays where it is for a dialog and
    // hands the slide to the pause menu, whose answer it gives.
    void Show() override;
    void Hide() override;
    int GetShowCurve() override;
    bool SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) override;
    // One step of the level transition's HUD slide (out: to the left) and of
    // its opening of the frame (open: apart by half the board); each pins
    // its curve at its end value and answers true once the curve has ended,
    // when the transition clears its flag for it.
    bool SlideHUD(bool out);
    bool OpenBoardFrame(bool open);
    // The score widget, the menu frame and the HUD's buttons placed a share
    // of the way (0 in place, 1 gone) along their slide out to the left.
    void PlaceHUD(float away);
    // Once per update: the HUD slid away while a menu lies over the paused
    // board, and back when play resumes (outside level transitions).
    void UpdateHUDForMenu();
    // Where a HUD button stands while the HUD is in place: its place when the
    // HUD first slides, which is where the board's own layout put it (each
    // mode lays its buttons out in places of its own).
    int HUDRestX(const Widget* button);
    std::map<const Widget*, int> mHUDRestX;
    bool mHUDAwayForMenu = false;
    CurvedVal mSlidingHUDCurve; // 0 the HUD in place, 1 slid out to the left
    CurvedVal mBoardOpenCurve;  // 0 the frame closed, 1 open
    // Pixels the frame pieces and bars move right, and the top frame up and
    // the bottom frame down, while the level transition opens the board; the
    // score widget and the menu frame move left by theirs (drawn by the HUD).
    int mFrameOffsetX = 0;
    int mFrameSplitY = 0;
    int mScoreWidgetOffsetX = 0;
    int mMenuWidgetOffsetX = 0;
    // Lifts every piece (1408 - GetBoardY()) units above its cell, from where
    // it falls back in; empty cells are skipped (BoardTransition.cpp).
    void MoveRazeOffscreen();

    // What a level transition reads and drives on the board (Hyperspace.cpp).
    // Each runs one step of SlideHUD or OpenBoardFrame; once that slide has
    // ended, the running whirlpool's flag for it is cleared.
    void UpdateBoardTransition(bool out);
    void UpdateSlidingHUD(bool out);
    bool mSuspended = false;         // the transition holds while set
    bool mFirstDraw = false;         // the board runs FirstDraw on its next draw
    bool mHyperspaceArrival = false; // set by event 3: the new level has begun
    CurvedVal mHyperspaceCurve;
    // Announcements (Announcement.cpp): the queue, whose first entry
    // updates, the alpha the running one hands the board, and the flags an
    // announcement sets when it ends.
    std::vector<Announcement*> mAnnouncements; // each deletes itself when done
    float mAnnouncementAlpha = 0;
    bool mAnnouncementDone1 = false;
    bool mAnnouncementDone2 = false;

    // The HUD (BoardHUD.cpp): the bars' fills and the timer.
    int mBarFillOffset = 0;    // pixels added to both bars' fill widths
    CurvedVal mTimerAlpha;     // the timer text's alpha; unset counts as 1
    bool mHideTimerText = false;
    bool mShowLevelTarget = false; // the score reads "score of target"

    // Tutorials (BoardTutorial.cpp). Without a player every tutorial counts
    // as seen, so a board with no profile never holds one back.
    void DeferTutorialDialog(int kind, Piece* piece);
    void CheckForTutorialDialogs();
    void SetTutorialCleared(int kind, bool cleared);
    Piece* GetTutorialIrisPiece();
    // Whether the player has seen the kind, or switched tutorials off (bit 19).
    bool HasClearedTutorial(int kind);
    std::vector<DeferredTutorial> mDeferredTutorials;
    CurvedVal mTutorialIrisCurve; // the iris around the tutorial's gem; 0 none

    // Move replays (BoardReplay.cpp).
    void DoReplaySetup();
    void ShowReplayWidget();
    void HideReplayWidget();
    void RewindToReplay(const ReplayData& data);
    void ReleaseRewindSound();
    void UpdateReplay();
    void UpdateReplayPopup();
    void DrawReplayWidget(Graphics* g);
    void DrawReplayOverlay(Graphics* g);
    Qv3Button* mReplayButton = nullptr; // made with the board's controls; null until then
    CurvedVal mReplayButtonCurve;       // 0 hidden .. 1 in place
    CurvedVal mReplayLabelCurve;        // the label's brightness; not drawn below 0
    CurvedVal mReplayEndCurve;          // the fade at the end of a replay
    bool mReplayFading = false;         // the end fade runs
    SoundInstance* mRewindSound = nullptr; // owned by the sound manager
    bool mTutorialReplay = false;
    bool mPiecesShowWhileHidden = false;

    bool mLeavingToMenu = false; // set by the application before it leaves for the menu
    bool mInSaveLoad = false;    // a save or load runs; mode goals ignore removals meanwhile
    Serialiser mPreMoveSnapshot; // the saved game from before the latest move
    Serialiser mPreReplayState;  // the game saved when a replay starts
    ReplayData mWholeGameReplay; // stays empty: no board records whole games
    ReplayData mMoveReplay;      // the prepared instant replay
    int mTutorialBits = 0;
    std::vector<StateInfo> mStateInfos;
    // Saved display state of the speed bonus and the colour combo.
    CurvedVal mSpeedBonusCaption;
    float mSpeedBonusDisp = 0;
    float mComboDisplay = 0;
    CurvedVal mComboDisplayCurve;
    // Reserved values of the saved game, kept as they were read.
    int mReservedInt = 0;
    float mReservedFloat = 0;
    std::wstring mReservedText;
    CurvedVal mReservedCurves[2];

    // Board engine: game over, the end-of-game screens and continues
    // (BoardGameOver.cpp).
    // The application's interface state of a game in play.
    static constexpr int kInGameInterfaceState = 21;
    std::wstring GetExtraGameOverLogParams() { return L""; }
    bool ContinueCheck() { return true; }
    // Returns a finished game to play and saves it again.
    void Continue();
    // The badge menu and the rank-up dialog of a finished game (or of a Zen
    // level); true when the step stops here.
    bool UpdateEndOfGameScreens();
    // Whether the badge menu shows its award ceremony over the board (state 1).
    static bool IsBadgeMenuOverBoard();
    // The count of a finished game to its exit through GameOverExit.
    void UpdateGameOverCount();
    // Whether the profile holds newly earned badges to show.
    static bool HasNewBadges();
    // No move is left: the game ends, or a Classic player with scrambles
    // left is asked whether to scramble (dialog 70).
    void NoMoreMoves();

    // Board engine: the step loop's start-of-game announcements and button gates (BoardStep.cpp).
    void UpdateStartAnnouncements();
    static void SetButtonDisabled(Qv3Button* button, bool disable);
    bool mTimeAnnounceStarted = false; // the time limit's announcement has been queued

    // The field's slides and the overlay pass (BoardDraw.cpp, BoardOverlay.cpp).
    // The board slid off to the right after the game: 0 in place, 1 shifted by
    // 1260 units; unset counts as 0.
    CurvedVal mSlideOutPct;
    // A second horizontal slide of the field and the HUD; while its value is
    // not 0 it is used, times the distance in pixels, instead of mSlideOutPct.
    CurvedVal mTransitionSlideCurve;
    float mTransitionSlideDistance = 0;
    int mBoardShiftY = 0; // units the field and its frames move down
    int mMenuButtonOffsetX = 0;
    int mMenuButtonOffsetY = 0;
    CurvedVal mBarFlash;          // the bars' flash; unset counts as 0
    CurvedVal mFlashAlpha;        // white over the whole screen; unset counts as 0
    bool mIrisAfterGameOver = false; // the iris at its fixed place once the board slid out
    // The frame pieces above and below the field (the panel's frame).
    void DrawFrame(Graphics* g) override;
    // An image at its authored offset in pixels, moved by (dx, dy) pixels.
    static void DrawFramePiece(Graphics* g, Image* image, int imageId, int dx, int dy);
    // While the level transition parts the frames, keeps what is drawn next
    // of the frame that moved up (upper) to the field's lower half, and of the
    // one that moved down to its upper half: one frame closes round the field.
    void ClipToFrameHalf(Graphics* g, bool upper);
    // The arrows round the hinted gem.
    void DrawHintArrows(Graphics* g);
    // The bars' flash over the part of the bar the level has reached.
    void FlashBar(Graphics* g, TRect<int> rect);
    // A butterfly piece: its shadow, two wings (tinted and still while frozen) and its body.
    void DrawButterfly(Graphics* g, int x, int y, Piece* piece, float scale);
    void DrawCounterOverlay(Graphics* g, Piece* piece, int x, int y, int xs, int ys);
    CurvedVal mQuestionPulse; // the pulse of the question mark on mystery gems
    // Moves left of a Butterflies Freeze: while positive no butterfly spawns,
    // the tool stays disabled and butterflies are tinted (deeper from 2).
    int mButterflyFreeze = 0;
    // The board's slides for dialogs are the pause menu's, which also takes
    // over as the sliding menu (BoardTransition.cpp).
    void AllowSlideIn(bool allow, Qv3Button* button) override;
    Qv3Widget* PauseMenu();
    // The widget manager's overlay call: the effects, storms, popups and the
    // pause text over the pieces, then the iris, the announcement, the flash
    // and the messages.
    void DrawOverlay(Graphics* g, int priority) override;
    // "PAUSED" over the board; nothing at alpha 0.
    void DrawPauseText(Graphics* g, float alpha);
    // Darkens the screen around a hole at (x, y) pixels, only on a 3D device;
    // while paused the hole is black as well.
    void DrawIris(Graphics* g, int x, int y);
    // The point multiplier: the small value at its place, or the large pop
    // shown when it rises. Nothing while mShowMultiplier is clear.
    void DrawPointMultiplier(Graphics* g, bool large);
    // The multiplier-up animation (table curves 61 to 66) and its tint from
    // the multiplier gem's colour, white without a piece.
    void StartMultiplierAnimation(Piece* piece);
    // Steps the HUD's own curves once a widget update.
    void UpdateHUDCurves();
    bool mShowMultiplier = false;
    CurvedVal mMultiplierShowCurve;   // the new value comes in; drawn small at exactly 1
    CurvedVal mMultiplierDriveCurve;  // drives the pop and fade curves
    CurvedVal mMultiplierPopCurveA;   // the large pop: A fades it, B brightens it
    CurvedVal mMultiplierPopCurveB;
    CurvedVal mMultiplierScaleCurve;  // the large pop's scale
    CurvedVal mMultiplierFadeCurve;   // the old value's alpha
    int mMultiplierColor[3] = {255, 255, 255};
    // The colour the scene behind the board is drawn in (BoardBackground.cpp);
    // kept for the scenes set later.
    void SetBackgroundTint(const Color& color);
    Color mBackgroundTint = Color::White;

    // Board engine: the mystery reveal, the coin glow and the level bar's
    // flash and glow (BoardCounters.cpp, BoardScore.cpp, BoardStep.cpp).
    // The reveal runs once a mystery gem is on the board during play, one
    // game step at a time; as it passes half way the first mystery gem of
    // each row resolves, and a new reveal starts while any is left.
    void UpdateMysteryReveal();
    CurvedVal mMysteryRevealCurve;
    // The coin state is reset once the cascade that collected the coin is
    // over (the board is still), during play and outside replays.
    void UpdateCoinGlow();
    void ResetCoinCollection();
    // When the bar's flash ends, the level-bar glow fades in again; a
    // completed level flashes the bar. The glow at 1 lets dialog 40 pause.
    void UpdateLevelBarGlow();
    CurvedVal mLevelBarGlow;
    static constexpr int kLevelBarGlowCurve = 72; // the glow's entry of the curve table
    // The exploding bomb's six curves are table entries 98 to 103: the
    // timing curve mBombCurve (98) is the nuke's scale, entry 99 the nuke's
    // alpha, the blast radius mBombRadiusCurve (100) the nova's scale, and
    // these four hold 99, 101 (nova alpha), 102 (angry-bomb alpha) and 103
    // (bomb scale); all five follow the timing curve.
    CurvedVal mBombDrawCurves[4];
    // The eight shards a piece caught by the bomb's blast flies off in.
    void AddBombShards(Piece* piece, Piece* bomb);
    // The speed chain's two display curves: a link starts table curves 51 and
    // 52, the end of a chain 53 on the first. The caption curve
    // (mSpeedBonusCaption) takes 49 as a chain or Blazing Speed starts and 50
    // as the chain ends; mSpeedBonusDisp is the meter's offset in pixels,
    // easing towards (0.5 - level) x 132 units. All advance per game step.
    CurvedVal mSpeedChainCurves[2];
    // The first-moves help after a failed swap (dialog 18): what a swap must
    // do, placed beside the moved gem; shown while the player has made at
    // most two successful swaps and has not cleared that tutorial.
    void ShowIllegalMoveDialog(SwapData& swap);
    bool mFirstMovesHelpShown = false;
    // Places the effect of the bar in use over its rectangle (BoardRules.cpp).
    void ConfigureBarEmitters();
    // Sets the first emitter's line of both layers of a bar effect: from the
    // bar's left end across the drawn share of its width.
    static void SetBarEmitterLine(PIEffect* effect, TRect<int> rect, float pct, int extraWidth);
    int mLevelBarExtraWidth = 0; // pixels a mode adds to the level bar's width
    bool mBarFlashRunning = false; // the flash ran in the previous step
    // Sets both effect layers' alpha: the panel's show curve times the piece alpha.
    void UpdateEffectLayerAlpha();
    // On-board messages, updated by 0.01 s a step; none unless someone makes it.
    std::unique_ptr<class Messager> mMessager;
    // The rest of the board's drawing (BoardDraw.cpp, BoardDrawLighting.cpp,
    // BoardOverlay.cpp, BoardHUDBonus.cpp).
    // Draws the whole screen once into a shared render target kept as
    // mFlattenedImage, which DrawAll then shows in place of the board.
    void Flatten();
    // Takes the scene out of the tree, saves a running game and stops the
    // graphics recorder.
    void RemovedFromManager(WidgetManager* manager) override;
    // A gem lit through its normal map by the sweeping sun, or by a lightning
    // storm one row or column away.
    void DrawGemSun(Graphics* g, Piece* piece, RenderEffect* effect);
    void DrawGemLightningLighting(Graphics* g, Piece* piece, LightningStorm* storm);
    // The storms' and the sun's lighting passes of DrawPieces.
    void DrawLighting(Graphics* g, bool overlayPass);
    // The complement text in the board's centre; nothing while the pieces
    // are hidden or the board is paused.
    void DrawComplements(Graphics* g);
    // The end-of-game bomb over the board (its crater, the bomb and the nova)
    // and the nuke after the announcement.
    void DrawBombExplosion(Graphics* g);
    void DrawBombNuke(Graphics* g);
    // The bars' particle effect, clipped to the bar's rectangle.
    void DrawBarEffect(Graphics* g, PIEffect* effect, const TRect<int>& rect, int alpha, bool rectDrawing);
    Image* mFlattenedImage = nullptr; // a shared render target, not owned
    bool mFlattening = false;
    // True while the board draws as a plain panel; the level transition and
    // the end of the bomb explosion clear it.
    bool mDrawNormally = true;
    CurvedVal mTransitionCurve;  // the level transition; unset counts as 1
    CurvedVal mQuestPortalCurve; // the quest portal; unset counts as 0
    CurvedVal mSunPosition;      // the gem sun's sweep along the diagonal, in units
    // The complement shown in the board's centre: its alpha (unset counts
    // as 0), its level and the image it is written into.
    CurvedVal mComplementAlpha;
    int mComplementIndex = 0;
    std::shared_ptr<Image> mComplementImage;
    // A screen image revealed from the top as the wipe curve rises.
    Image* mWipeImage = nullptr; // a shared render target, not owned
    CurvedVal mWipePct;
    // Lights drawn this frame by the lighting passes.
    static int gFrameLightCount;
    // The Blazing Speed text's two flame effects, drawn over the pieces.
    std::unique_ptr<PIEffect> mSpeedTextEffects[2];
    // A fresh flame at its place (0 or 1), or null without the effect.
    static std::unique_ptr<PIEffect> NewSpeedTextEffect(int index);
    // One update of the flames; a flame that has burnt out is dropped.
    void UpdateSpeedTextEffects();
    // The part of mWipeImage below the wipe's edge, over the screen.
    void DrawWipe(Graphics* g, int width, int height);
    // The star over a tool button whose charge has just arrived
    // (BoardButtons.cpp): updated and drawn from the first arrival on, so a
    // fresh copy never bursts at the screen's corner.
    bool mQuestStarRunning = false;
    // The presentation curves a loaded game starts from at rest (BoardSave.cpp).
    void ResetPresentation();

private:
    struct MatchScan;
    bool IsArriving(Piece* piece);
    // Whether a piece that is not matched in this call shows its colour to the match finder.
    bool MayShowColor(Piece* piece);
    int MatchColor(Piece* piece, bool inMatched, bool eligible);
    void HandleSet(MatchScan& scan, const std::vector<GridCell>& runCells, int runColor, bool vertical, bool ready);
    void FinishSets(MatchScan& scan);

    void ScramblerTap(Piece* scrambler, int row, int col, int moveId);
    std::vector<Piece*> CollectScrambleCandidates();
    void StartScrambleGlide(const std::vector<Piece*>& candidates);
    std::vector<std::pair<Piece*, Piece*>> DrawScramblePairs(const std::vector<Piece*>& candidates, int moveId);
    void UndoScramblePairs(const std::vector<std::pair<Piece*, Piece*>>& pairs);
    void ExchangeCells(Piece* a, Piece* b);
    void MoveLonePiece(Piece* piece, int row, int col);
    // Whether a gem swapped towards the empty cell is on its way there: the
    // cell is kept for it, so that no gem falls into it meanwhile.
    bool IsCellAwaitingLonePiece(int row, int col);
    void ExchangeForSwap(SwapData& swap, bool firstPass);
    // Decides a swap whose forward half has arrived; true when it is done.
    bool EvaluateSwap(size_t index);
    void FailSwap(SwapData& swap);

    bool FillColumn(int col, bool placeAtTop, std::vector<Piece*>& fresh);
    void ColorNewPieces(std::vector<Piece*>& fresh, bool allowMatches);
    bool MaybeDropHypermixer(std::vector<Piece*>& fresh);

    void DetonateBlast(Piece* blast);

    bool IsLoose(Piece* piece);
    int RunThrough(int row, int col, int color, int dRow, int dCol, Piece* mustInclude, bool& includes,
                   bool looseOnly);
    bool MoveRuns(Piece* piece, Piece* other, int row, int col, int otherRow, int otherCol, bool horizontal,
                  bool vertical, Piece* mustInclude, bool specialsOnly);
    bool ScanRuns(Piece* piece, bool illegalOnly);
    void PlaceAtTargets(bool toTargets);
    int CountScrambleMoves();

    bool IsChargedByStorm(int pieceId);
    void StrikeTarget(LightningStorm& storm, int col, int row);
    // One tick of a row or column storm; true once it has faded.
    bool UpdateSweep(LightningStorm& storm);

    std::vector<Piece*> mRandomizePieces;

public:
    // The level transition (BoardStep.cpp).
    // Whether the render device has pixel shaders, which the 3D transition needs.
    static bool HasPixelShaderDevice();
    // Takes the running transition out of the tree and deletes it at the
    // board's next update (it may be the caller); nothing without one.
    void RemoveTransition();
    std::unique_ptr<Widget> mRetiredTransition;
    // Runs the transition of a board outside a widget tree, which no tree updates.
    void UpdateDetachedTransition();
    // The field's fade, the pieces' and the HUD's alpha (mElementsAlpha); 1 while unset.
    float FieldAlpha();

    // The complement text's second curve, driven by mComplementAlpha (BoardComplements.cpp).
    CurvedVal mComplementScale;
    // Starts the gem sun's sweep now and then while the board rests (BoardStep.cpp).
    void MaybeStartSunSweep();
};

} // namespace Vilo
