#pragma once

#include <memory>
#include <set>

#include "framework/anim/KelAnim.h"
#include "framework/foundation/CurvedVal.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

// The board of the Butterflies mode (game mode 3), as the main mode and as
// the quest challenge "BUTTERFLIES". Gems of the bottom row turn into
// butterflies, each with a move countdown that player matches lower; a
// butterfly whose countdown runs out climbs one row. A spider walks along the
// top and follows the butterflies nearest to it; a butterfly that leaves the
// top row flies into its web and the game is lost. Matching a butterfly
// frees it and scores by the butterflies freed in the move and in the game.
// The tool freezes the butterflies for two moves, the super tool sends them
// back to the bottom.
class ButterflyBoard : public QuestBoard {
public:
    static constexpr int kGameMode = 3;
    // Spawning: the bottom row, and the tries of each pass for a gem.
    static constexpr int kSpawnRow = 7;
    static constexpr int kSpawnPicks = 100;
    // Butterflies one spawn may add at most: a larger configured or saved
    // count would only make the spawn loop spin on a full bottom row.
    static constexpr float kMaxSpawnCount = 64;
    // The game steps the game over waits before its exit, and the GameOver
    // calls of the death sequence before the real game over.
    static constexpr int kGameOverSteps = 250;
    static constexpr int kDeathCalls = 200;
    // Before this game tick the spider also targets rows 5 to 7.
    static constexpr int kEarlyTargetTicks = 151;
    // The spider's animation advances from this game tick on.
    static constexpr int kSpiderAnimStartTick = 150;
    // The drop offset below which the large spider shows.
    static constexpr float kLargeSpiderOffset = -700;
    // Curve table entries: the spider's walk, a butterfly's flight into the
    // web, its wings while it is moved.
    static constexpr int kWalkCurve = 108;
    static constexpr int kWebFlightCurve = 292;
    static constexpr int kWingCurve = 298;
    // Layout of this board: the freed butterflies' vertical shift and the
    // spider's vertical offset, in pixels whatever the screen.
    static constexpr int kBoardShift = 0;
    static constexpr int kSpiderYOffset = 25;
    // Freeze adds these moves.
    static constexpr int kFreezeMoves = 2;

    ButterflyBoard();
    ~ButterflyBoard() override;

    // Board and quest-board overrides (rules: ButterflyBoard.cpp,
    // ButterflySpider.cpp, ButterflySave.cpp; presentation: ButterflyDraw.cpp).
    void Update() override;
    void DrawOverlay(Graphics* g, int layer) override;
    void KeyChar(wchar_t) override {}
    void PlayMenuMusic() override;
    int GetGameOverCountTreshold() override { return kGameOverSteps; }
    void UnloadContent() override;
    void LoadContent(bool background) override;
    void InitUI() override;
    void RefreshUI() override;
    void UseTool() override { FreezeButterflies(kFreezeMoves); }
    void UseSuperTool() override { ResetButterflies(); }
    void CreateToolDialog() override;
    void CreateSuperToolDialog() override;
    void Init() override;
    std::string GetMusicName() override { return "Butterflies"; }
    bool CanPlay() override;
    bool WantsCalmEffects() override { return true; }
    bool WantsTutorialReplays(int) override { return false; }
    float GetModePointMultiplier() override { return mIsPerpetual ? 5.0f : 1.0f; }
    float GetRankPointMultiplier() override { return 4.0f; }
    void NewGame(bool keepBackground) override;
    void ResetUI() override;
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;
    void PieceTallied(Piece* piece) override;
    Points* AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress, bool useMultiplier,
                      int moveCreditId, bool force, int breakdown) override;
    void LevelUp() override;
    void GameOverAnnounce() override;
    // The board core announces through this hook.
    void _GameOverAnnounce(bool) override { GameOverAnnounce(); }
    void GameOver(bool announce) override;
    void SetupBackground(int step) override;
    int GetBoardY() override;
    void DoHypercube(Piece* piece, int color) override;
    using QuestBoard::DoHypercube;
    void SwapSucceeded(SwapData* swap) override;
    bool QueueSwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) override;
    int FindSets(bool fromSwap, Piece* piece1, Piece* piece2) override;
    void ProcessMatches(std::vector<MatchSet>& sets, PieceSet& pieces, bool fromSwap) override;
    bool WantWarningGlow(bool flag) override;
    Color GetWarningGlowColor() override;
    bool WantTopLevelBar() override { return false; }
    void UpdateGame() override;
    void DrawPiece(Graphics* g, Piece* piece, float scale) override;
    void DrawTopFrame(Graphics* g) override;
    void DrawBottomFrame(Graphics* g) override;
    void DrawUI(Graphics* g) override;
    void DrawHUD(Graphics*) override {}
    void DrawWarningHUD(Graphics*) override {}
    void DrawHUDText(Graphics*) override {}
    void ReadyToPlay() override;
    void DoEndLevelDialog() override;

    // The board's own operations.
    void FreezeButterflies(int moves);
    void ResetButterflies();
    void OnButterflyMatched(Piece* piece);
    void ReleaseButterfly(Piece* piece, bool released);
    // Butterflies on the grid that are not yet tallied.
    int CountButterflies();
    void SpawnButterfly();
    void DoSpiderRandomMove();
    // The steps of the game step after the shared board's: the spider's
    // move (a wander, a walk, or a new target), the placing of the spiders,
    // and the pass over the butterflies.
    void MoveSpider();
    void PickSpiderTarget();
    void PlaceSpiders();
    void ButterflyPass();
    // The spider's rectangle in pixels, as last placed.
    const TRect<int>& GetSpiderRect() const { return mSpiderRect; }

    int mMoveCountdown = 0;
    int mDropCountdown = 0;
    int mGrabTick = -1;
    bool mDeathSoundPlayed = false;
    int mDropCounter = 0;
    int mSpawnCountStart = 1;
    bool mHypercubeSpawnPending = false;
    float mDropCountdownPerLevel = 0;
    float mMoveCountdownPerLevel = 0;
    float mSpawnCountMax = 1;
    float mSpawnCountPerLevel = 0;
    float mSpawnOwed = 0;
    float mSideSpawnChance = 0;
    float mSideSpawnChancePerLevel = 0;
    float mSideSpawnChanceMax = 0;
    bool mSpiderNotYetDropped = true;
    bool mSpiderReady = true;
    float mSpiderCol = 0;
    float mWalkStartCol = 0;
    float mWalkTargetCol = 0;
    float mSpawnCount = 1;
    bool mScoringButterfly = false;
    CurvedVal mSpiderWalk;
    std::unique_ptr<KelAnim> mSpider;
    std::unique_ptr<KelAnim> mLargeSpider;
    bool mRandomMoveActive = false;
    int mRandomMoveState = 0;
    float mWanderOrigin = 0;
    int mGrabWait = 0;
    // Butterflies flying off the board; kept by the butterfly effects.
    int mButterflyCount = 0;
    bool mIrisShown = false;
    bool mDeathSequence = false;
    int mDeathCountdown = 0;
    float mSpiderDropOffset = 0;
    bool mSpiderDescending = true;

    // The butterfly the latest set search found at the crossing of two sets,
    // or null; the butterflies on the grid as that search began.
    Piece* mMatchedButterfly = nullptr;
    std::set<const Piece*> mSearchButterflies;
    // The butterfly the spider carries away, by id (-1 none), and the y it
    // is drawn at meanwhile.
    int mDyingPieceId = -1;
    float mDyingY = 0;
    // Where the spider and the large spider were placed, in pixels.
    TRect<int> mSpiderRect;
    TRect<int> mLargeSpiderRect;

private:
    // New-game steps 1 to 4: the keys and the spider and death-sequence state.
    void ResetModeState();
    // The continue's mercy: a butterfly flying into the web is back in its
    // cell, and every butterfly whose countdown has run out waits a new one,
    // so that none leaves for the web before the player's next match.
    void SpareButterflies();
    // Reads the configuration keys into their fields.
    void ReadKeys();
    // One random pick of the bottom row for a spawn (two draws of mRand).
    Piece* PickSpawnPiece();
    // The moves a new or climbed butterfly waits at the current level.
    int ButterflyCountdown(float perLevel) const;
    void EscapeStep(Piece* target);
    // Whether a piece is flying into the web.
    static bool IntoWeb(const Piece* piece);
    bool AnyIntoWeb();
    // A butterfly effect of this board from the effect pool, in the upper layer.
    void AddButterflyEffect(Piece* piece, bool released);
    void PlaySpider(const char* label);
    // Restarts the shared ice-storm effect of a Freeze, emitting at full strength.
    void RestartIceStorm();
};

} // namespace Vilo
