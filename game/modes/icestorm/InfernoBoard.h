#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/foundation/CurvedVal.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

class InfernoBoard;
class PIEffect;
class SoundInstance;

// One column slot of the Ice Storm board: the ice that may stand in one board
// column, or the lead half of a double column (the slot to its right then
// takes the lead as its owner). Heights are in cells, 8 being the top.
struct ColData {
    ColData();
    ~ColData();
    ColData(const ColData&) = delete;
    ColData& operator=(const ColData&) = delete;

    // Empties the slot: no ice, width 1, not cracking, curves at rest on the
    // board's active-tick clock, the frost back to "blue".
    void Reset(InfernoBoard* board);
    // Sets the width (1 or 2) and shows the width's animation; nothing when
    // the width is unchanged unless forced.
    void SetColSize(int size, bool force);
    // The animation of the current width, or null without content.
    KelAnim* ColumnAnim() const;
    // Copies of the column's effects and animations, once their resources exist.
    void LinkAssets(KelAnimListener* listener);
    // Both snow effects emit along the width of the ice: from -64 to +64
    // board units per column of width.
    void SetEmitterLines();

    double mFreezeTicks = 0;
    float mPrevStrength = 0;
    float mStrength = 0;
    float mPush = 0;
    float mSpeedVariance = 0;
    float mPendingIce = 0;
    int mOwner = 0;
    int mMaster = 0;
    int mSize = 1;
    int mWarmupTicks = 0;
    int mJitterX = 0;
    int mJitterY = 0;
    int mCrackTicks = -1;
    int mReprieveDelay = 0;
    int mGrowDelay = 0;
    int mSpan = 1;
    bool mEmerged = false;
    bool mActive = false;
    bool mCrushing = false;
    double mTimeScale = 1.0;
    double mDangerGlow = 1.0;
    CurvedVal mSkullRise;
    CurvedVal mSkullShow;
    CurvedVal mFrostBottom;
    CurvedVal mLavaOffset;
    CurvedVal mGrowRamp;
    CurvedVal mDangerPulse;
    std::string mAnimLabel = "idle";
    std::string mFrostLabel;
    std::unique_ptr<PIEffect> mHardTopSnow;
    std::unique_ptr<PIEffect> mSoftSnow;
    std::unique_ptr<KelAnim> mColumnAnim1;
    std::unique_ptr<KelAnim> mColumnAnim2;
    std::unique_ptr<KelAnim> mFrostAnim;
    InfernoBoard* mBoard = nullptr;
    // Ticks the crush has run; the crush lasts InfernoBoard::kCrushTicks
    // whatever its animation, so the game never depends on loaded content.
    int mCrushTicks = 0;
};

// The board of the Ice Storm mode (game mode 5): ice columns rise from the
// bottom of the board; gems tallied in a column push it down, a vertical
// match or a star's or hypercube's lightning crushes it, and a column that
// stays at the top cracks through and loses the game. As the main mode it
// runs endless levels with an ice meter that raises the point multiplier; as
// a quest its "Goal" is "SURVIVAL" or "SCORE".
class InfernoBoard : public QuestBoard, public KelAnimListener {
public:
    static constexpr int kGameMode = 5;
    static constexpr int kCols = 8;
    // Ticks of a column's crush; its ice reaches the meter a tenth of the way in.
    static constexpr int kCrushTicks = 60;
    struct LevelData {
        int mDoubleColCount = 0;
        int mMaxActiveColCount = 0;
        float mFireSpeed = 0;
        int mDuration = 0; // ticks
        float mTimeScale = 1;
        CurvedVal mProgress;
    };

    // The running column combo.
    struct ColCountData {
        int mBonus = 0;
        int mLastClearTick = 0;
        int mLastClearUpdate = 0;
        int mWindow = 0;
        int mCount = 0;
        CurvedVal mTextCurves[3];
        std::wstring mText;
    };

    InfernoBoard();
    ~InfernoBoard() override;

    // The Ice Storm board's own operations, in their slot order.
    virtual void UpdateWindSound(double volume);
    void KelAnimStopped(int) override {}
    virtual bool WantWarningGlow();
    virtual void SetColumnStr(ColData& col, double strength) { col.mStrength = static_cast<float>(strength); }

    // Set-up and levels.
    void LoadContent(bool background) override;
    void UnloadContent() override;
    void Init() override;
    void NewGame(bool keepBackground) override;
    void SyncLevelDataToLevel(int level);
    // The level's numbers and the column layout; may start extra columns.
    void SyncToLevel(int level);

    // Column layout and starts.
    void AddStageUpExtraColumns(int count);
    void GetColAllocations(std::vector<int>& free, std::vector<int>& active);
    bool TryStartNewCol();
    void ToggleColActive(int col, int size, bool on);
    void GetActiveColCounts(int& singles, int& doubles);

    // The tick and the update.
    void DoUpdate() override;
    void UpdateLava(bool grow, bool mayLose, bool mayStart);
    void Update() override;
    void GameOver(bool announce) override;
    void ContinueGameScramble();
    void UseSuperTool() override;
    void CreateSuperToolDialog() override;
    void DoBoardShake(bool final);

    // Matches, combos and scoring.
    void ProcessMatches(std::vector<MatchSet>& sets, PieceSet& pieces, bool flag) override;
    void PieceTallied(Piece* piece) override;
    void Flamify(Piece* piece) override;
    bool TryClearCol(int col, int row);
    void IncrementColCleared(int col, int row);
    void ConfigureColComboPoints(Points* popup, bool first);
    void DoInfernoPoints(int points, int x, int y, float scale);
    int GetLevelPoints() override;
    int GetLevelPointsTotal() override;

    // Saved games: chunk 5, then the quest board's chunks.
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;
    bool ExtraSaveGameInfo() override { return true; }

    // Drawing and the interface.
    void Draw(Graphics* g) override;
    void DrawLava(Graphics* g, int pass);
    void DrawTopSkullFrame(Graphics* g);
    // The glow of a column in danger, pulsing, drawn under its animation.
    void DrawDangerPulse(Graphics* g, ColData& col);
    void DrawLavaParticles(Graphics* g, bool frost);
    void DrawOverlay(Graphics* g, int layer) override;
    void DrawUI(Graphics* g) override;
    void DrawIceMeter(Graphics* g);
    // 1 while the board dims the screen for a tutorial about no gem on the board, else 0.
    float TutorialDimLevel();
    void DrawScore(Graphics* g) override;
    void DrawScoreWidget(Graphics* g) override;
    void DrawMenuWidget(Graphics* g) override;
    void DrawBottomFrame(Graphics*) override {}
    void InitUI() override;
    void RefreshUI() override;
    void DoEndLevelDialog() override;
    // The pixel row at which a slot's column animation is drawn: the top of
    // its ice, (8 - height) cells below the board's top after the offsets.
    int ColumnTopY(int slot);

    // Policy hooks.
    float GetRankPointMultiplier() override { return 6.6666665f; }
    float GetModePointMultiplier() override { return mIsPerpetual ? 2.0f : QuestBoard::GetModePointMultiplier(); }
    int GetBottomWidgetOffset() override { return mIsPerpetual ? -50 : 0; }
    int GetHintTime() override { return mIsPerpetual ? 5 : QuestBoard::GetHintTime(); }
    int GetGemCountPopupThreshold() override { return 0; }
    int GetBoardY() override;
    int GetTitleY() override { return 65; }
    TRect<int> GetCountdownBarRect() override { return {0, 0, 0, 0}; }
    bool WantTopLevelBar() override { return GetTimeLimit() > 0; }
    bool WantDrawButtons() override { return !mIsPerpetual; }
    bool WantDrawScore() override { return !mIsPerpetual; }
    bool WantsHideOnPause() override { return true; }
    bool WantHypermixerBottomCheck() override { return false; }
    bool WantHypermixerEdgeCheck() override { return mHypermixerSwaps == 0; }
    void HypermixerDropped() override { mHypermixerSwaps = 15; }
    void SwapSucceeded(SwapData* swap) override;
    bool CanPlay() override;
    bool WantWarningGlow(bool) override { return WantWarningGlow(); }
    void PlayMenuMusic() override;
    std::string GetMusicName() override { return "Icestorm"; }

    // The columns' base growth speed this tick.
    float CurrentSpeed();
    // The danger of a cracking slot: 0 before it cracks, 1 when it is lost.
    float ColDanger(const ColData& col);
    // The same without the limit to 1: how far past the loss point it is.
    float RawColDanger(const ColData& col);
    // Thresholds of the unlimited danger at which a column's glow pulses once.
    static constexpr float kDangerPulseAt[] = {1.0f, 1.3f};
    // The shake offset of the board and its meter, in pixels.
    float mShakeX = 0;
    float mShakeY = 0;

    float mFireSpeed = 0;
    float mFireSpeedIncrLevel = 0;
    float mStartFireSpeed = 0;
    float mDoubleColSpeedMult = 1.0f;
    float mFireSpeedMult = 1.0f;
    int mBoardFreezeTicks = 0;
    float mPrevIceCleared = 0;
    float mIceCleared = 0;
    float mIceRequired = 0;
    int mActiveTicks = 0;
    int mMaxActiveColCount = -1;
    int mDoubleColCount = 0;
    int mStartColCount = -1;
    float mMatchPushStr = 0.11f;
    float mSpecialGemPushMod = 2.0f;
    CurvedVal mDangerCurve;
    CurvedVal mGameOverFade;
    CurvedVal mComboTimeCurve;
    int mNextColTick = 0;
    unsigned mComboPopupId = 10000000;
    int mComboPopupY = 0;
    int mComboPopupRand = 0;
    std::vector<int> mVerticalMatchIds;
    std::vector<int> mColCountBonus;
    std::vector<float> mMultiplierIceReq;
    int mComboBonusTotal = 0;
    int mColDestroyTotal = 0;
    // The highest column combo reached in the current game.
    int mMaxCombo = 0;
    bool mGoalIsSurvival = false;
    bool mGoalIsScore = false;
    int mGoalProgress = 0;
    int mGoalTarget = 0;
    bool mReprieveActive = false;
    int mReprieveTick = 0;
    int mCrackJitterTicks = 500;
    int mColDestroyBonus = 0;
    int mThudCooldown = 0;
    double mLevelTimeScale = 1.0;
    double mMaxRandFireSpeedColDelta = 0;
    double mDoubleEdgeMult = 1.0;
    double mMeterPulse = 0;
    ColCountData mComboData;
    CurvedVal mLevelProgress;
    CurvedVal mColCountOverTime;
    CurvedVal mColDistribution;
    CurvedVal mRowFireSpeed;
    CurvedVal mReprieveStr;
    CurvedVal mShakeCurve;
    CurvedVal mDarken;
    CurvedVal mSnowAmount;
    SoundInstance* mWindSound = nullptr; // held until released
    int mGameOverStamp = 0;
    int mHypermixerSwaps = 0;
    int mDangerCol = -1;
    // The Ice Storm level; the board core's mLevel is not used by this mode.
    int mLevel = 0;
    int mLevelDuration = 0;
    int mLevelStartTick = 0;
    double mFreezeDurationPerNegStrength = 0;
    double mFreezeMax = 0;
    int mWarningTick = -1;
    bool mDangerWarn = false;
    int mSecondsUntilLose = 10;
    std::vector<LevelData> mLevels;
    ColData mCols[kCols];
    // The music's intensity: the largest danger of the last tick.
    float mMusicDanger = 0;
    // Each slot's frost glow on the gems of its columns.
    float mColGlow[kCols] = {};

private:
    // Reads the configuration keys (NewGame step 3).
    void ReadConfig();
    void ReadLevels();
    // The ice needed for the next multiplier step.
    float IceRequiredForMultiplier();
    // The main mode's level and meter step of Update.
    void UpdateLevelAndMeter();
    // After a load: the level and meter step, or the quest's column count.
    void ResumeLoadedLevel();
    // Drops the two combo popups at once.
    void DropComboPopups();
    // A table curve started now on one of the board's clocks.
    void StartClockCurve(CurvedVal& curve, int entry, const int* clock);
    // The same, continuing from the value the curve shows now: the new curve
    // starts where its output is closest to it (searched in steps of 0.01).
    void InterceptClockCurve(CurvedVal& curve, int entry, const int* clock);
    // Shuffles the slots in the order of the generator draws.
    static void ShuffleSlots(std::vector<int>& slots);
    int ComboWindowEnd() const { return mComboData.mLastClearTick + mComboData.mWindow; }
    bool ComboRunning() const;
    void ResetSlots();
    // The per-tick steps of the ice meter and the reprieve.
    void UpdateIceMeter();
    bool ContinueReprieve();
    void PushReprieve();
    void UpdateComboPopups();
    void CreditCrushedColumn(int slot);
    void UpdateSlotFirstPass(int i, bool& allQuiet, float& darkDanger);
    void UpdateSlotGrowth(int i, bool grow, float speed, bool allQuiet, float& musicDanger, float& wind);
    // The column's glow pulse: a rise when its danger crosses a pulse
    // threshold while the glow is dark, then the fade once the rise is up.
    void UpdateDangerPulse(ColData& col, float dangerBefore);
    void ShowComboPopups(int col, int row);
    // Whether the loss fade has started.
    bool LossUnderway();
    // Writes or reads the quest board's chunks behind chunk 5.
    bool SaveQuestChunks(Serialiser& serialiser, int version);
    void LoadQuestChunks(const Serialiser& serialiser, int version);
};

} // namespace Vilo
