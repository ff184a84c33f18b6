#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/modes/lightning/QuasiRandom.h"

namespace Vilo {

class LightningBarFillEffect;
class SoundInstance;

// The board of the Lightning mode (game mode 4): a timed game of periods.
// The first period lasts 60 s; cleared time gems add bonus seconds, and at
// time-up those seconds (at most 60) start the next period with the point
// multiplier one higher. Without bonus seconds the Last Hurrah detonates the
// special gems left and the game ends. Tuning comes from the entry of
// "properties\speed.cfg" in the parameter map.
class SpeedBoard : public Board {
public:
    static constexpr int kGameMode = 4;
    // The names of the animated interface states.
    static bool IsUIStateName(const std::string& name);

    SpeedBoard();
    ~SpeedBoard() override;

    void Update() override;
    // The checkerboard and the HUD, then the gems over them.
    void Draw(Graphics* g) override;
    // The time gems in flight to the bonus bar, then the board's overlay.
    void DrawOverlay(Graphics* g, int priority) override;
    void PlayMenuMusic() override;
    void DisableUITimeExpired() override;
    bool CanDropQuestStartGem() override { return !mDead; }
    void UnloadContent() override;
    void LoadContent(bool background) override;
    void UseSuperTool() override { TimeExtender(); }
    void CreateSuperToolDialog() override;
    void Init() override;
    // The board's new game with the menu and boost-hint buttons enabled; the
    // metrics note when it started.
    void NewGame(bool keepBackground) override;
    std::wstring GetSavedGameName(bool) override;
    std::string GetMusicName() override { return "Speed"; }
    int GetTimeLimit() override { return 60; }
    int GetHintTime() override { return 5; }
    bool WantGoAnnouncement() override { return !mDead; }
    bool WantsSunEffect() override { return false; }
    bool WantsTutorialReplays(int) override { return false; }
    float GetModePointMultiplier() override { return 5.0f; }
    float GetRankPointMultiplier() override { return 5.6666665f; }
    bool WantExpandedTopWidget() override { return true; }
    // Chunk 9; nothing is saved while dead.
    bool SaveGameExtra(Serialiser& serialiser, int version) override;
    void LoadGameExtra(const Serialiser& serialiser, int version) override;
    using Board::LoadGame;
    // A refused Lightning chunk fails the load: a new game is dealt.
    bool LoadGame(const Serialiser& serialiser, bool closeReplayOffer) override;
    void PieceTallied(Piece* piece) override;
    int GetLevelPoints() override;
    int GetLevelPointsTotal() override;
    void LevelUp() override;
    void GameOverAnnounce() override;
    // The finished game leaves for the end-game menu of Lightning.
    void GameOverExit() override;
    // The end of a period: the next period, or the Last Hurrah and the end.
    void GameOver(bool announce) override;
    bool WantSpecialPiece(std::vector<Piece*>& pieces) override;
    bool DropSpecialPiece(std::vector<Piece*>& pieces) override;
    bool PiecesDropped(std::vector<Piece*>& pieces) override;
    bool CanTimeUp() override { return mBonusSeconds != 0 || Board::CanTimeUp(); }
    int GetTicksLeft() override;
    float GetLevelPct() override;
    float GetCountdownPct() override;
    // Time-up is the level rule's (GetLevelPct).
    void CheckCountdownBar() override {}
    bool WantWarningGlow(bool flag) override { return mBonusSeconds <= 0 && Board::WantWarningGlow(flag); }
    // The Lightning scene at every level.
    void SetupBackground(int step) override;
    // The board sits at its own place on the screen.
    int GetBoardX() override;
    int GetBoardY() override;
    TRect<int> GetLevelBarRect() override;
    TRect<int> GetCountdownBarRect() override;
    // The timer's centre: it slides along the bar with the shown countdown.
    int GetTimeDrawX() override;
    int GetTimerYOffset() override;
    // Red (or yellow with bonus seconds in hand), pulsing stronger as time runs out.
    Color GetWarningGlowColor() override;
    // The bar's back, then the fill (40, 6, 81) up to the timer.
    void DrawCountdownBar(Graphics* g) override;
    void DrawLevelBar(Graphics*) override {}
    // The menu frame, the board's interface, then the "Last Hurrah" banner.
    void DrawUI(Graphics* g) override;
    // The big gem rising with the bonus bar and the interface animation,
    // then the frames and the timer (the _DEAD looks once the board is dead).
    void DrawFrame(Graphics* g) override;
    void DrawFrame2(Graphics* g);
    // The frames and the timer again, tinted by the warning colour.
    void DrawWarningHUD(Graphics* g) override;
    // The bonus time riding with the big gem, then the board's texts.
    void DrawHUDText(Graphics* g) override;
    void DrawMenuWidget(Graphics* g) override;
    void DrawScore(Graphics* g) override;
    // The tool buttons take the shuffle and Time Extender looks at the mode's places.
    void InitUI() override;
    void RefreshUI() override;
    // One update of the two interface animations; the board shakes for a
    // moment after death.
    void UpdatePresentation();
    // Once the backdrop's energize run has played, its idle loop again.
    void ReturnBackdropToIdle();
    // How high the big gem stands for the bar's fill, in pixels.
    int GemRiseY();
    // The inside of the bonus box, within its rims, where it is drawn: the big gem shows there only.
    TRect<int> GetBonusBoxInside();
    // The banner while its curve is above 0, pulsing about the board's centre.
    void DrawLastHurrah(Graphics* g);
    void DrawScoreWidget(Graphics*) override {}
    bool WantDrawButtons() override { return false; }
    bool WantDrawMenuWidget() override { return false; }
    void SubmitHighscore() override;

    // Called by the shell when a studio animation stops.
    virtual void AnimFinished();
    // Moves the animated interface to a state over the given steps.
    void UIBlendTo(const std::string& state, int steps);
    // A collected time gem's seconds reach the bar.
    void TimeCollected(int seconds);
    // The super tool: +5 s to time gems of 15 s or less, flame and star above.
    void TimeExtender();
    // A continue after a lost game: the next time-up starts a new period.
    void AddBonusTime(int seconds) { mBonusSeconds += seconds; }

    // Read by the badges and the end-game menu, and by the bar-fill bolt.
    int mLastHurrahScore = 0; // the score when the board died
    float mTimeBarFraction = 0; // the bonus bar's fill, 0 to 1

    std::string mUIStateName = "unpowered";
    int mSpeedLevel = 0;
    int mPointsGoal = 2500;
    int mPrevPointsGoal = 0;
    int mSpecialDropped = 0;
    bool mUsePM = false;
    bool mPointsGoalMode = false;
    bool mDead = false;
    std::unique_ptr<EffectsManager> mSpeedFXManager; // the time gems in flight
    SoundInstance* mHumLoop = nullptr; // the hum under the game, louder as the bonus bar fills; may be null
    int mDeadUpdateCount = 0;
    int mClockStepCount = 0;
    std::vector<int> mPeriodBonuses;
    int mBonusSeconds = 0;
    int mTotalBonusSeconds = 0;
    float mShownBonusSeconds = 0;
    int mPenaltyDelay = 250;
    float mDrainVelocity = 0, mDrainAccel = 0, mDrainJerk = 0;
    float mLevelBonusFactor = 0;
    double mDrainedPoints = 0;
    int mTimeStart = 0;
    int mPeriodTickCap = 6000;
    int mPointsGoalStart = 0;
    int mPointsGoalPerLevel = 0;
    double mPointsGoalPower = 0;
    QuasiRandom mFiveSecChance;
    QuasiRandom mTenSecChance;
    float mTimeStep = 0;
    float mLevelTimeStep = 0;
    float mElapsedTicks = 0;
    float mClockRate = 0;
    CurvedVal mBarFill;
    CurvedVal mHUDTextAlpha;
    CurvedVal mLastHurrahText;
    int mSpeedUpdateCount = 0;
    float mTubeGlow = 0;
    // The bar-fill bolt of the running period, held (counted in) so that it
    // stays readable after the effects layer lets go of it; see HoldBarFillEffect.
    LightningBarFillEffect* mBarFillEffect = nullptr;
    std::string mBackgroundState = "Idle"; // "animation" while the backdrop plays its energize run
    bool mDrawingWarningHUD = false;

private:
    // Lets go of the bolt held so far and holds bolt (or none) in its place.
    void HoldBarFillEffect(LightningBarFillEffect* bolt);
    // The collected seconds float up from the gem: "+5 sec", growing to 1.5
    // times its size and rising at a fifth of a popup's speed.
    void ShowSecondsText(Piece* piece, int seconds);
    // Starts the point multiplier's rise display for a new period.
    void StartMultiplierRise();
    // The Last Hurrah's pass over the grid; true when it found pieces to fire.
    bool LastHurrah();
    void StartPeriod();
    void PlayWarning(int value, float volume);
};

} // namespace Vilo
