// The Lightning board's rules: its tuning keys, the clock in periods, the
// level-points drain, time-up and the Last Hurrah, and its saved chunk.
#include "game/modes/lightning/SpeedBoard.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Common.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LightningBarFillEffect.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/modes/quest/ModeIds.h"
#include "game/modes/quest/ModeParams.h"
#include "game/modes/quest/ModeScores.h"
#include "game/player/Qv3MusicInterface.h"

namespace Vilo {

namespace {

constexpr const char* kUIStates[] = {"unpowered", "powered1", "pulse1", "pulse2", "pulse3", "pulse4",
                                     "pulse5",    "energize", "death",  "dead"};

// The pieces the Last Hurrah fires: flame, hypercube, star, multiplier,
// detonator, scrambler, time and blast gems.
constexpr int kHurrahFlags = 0xA1817;

} // namespace

bool SpeedBoard::IsUIStateName(const std::string& name) {
    return std::find(std::begin(kUIStates), std::end(kUIStates), name) != std::end(kUIStates);
}

SpeedBoard::SpeedBoard() : mSpeedFXManager(std::make_unique<EffectsManager>(this, false)) {
    mParams["Title"] = L"Lightning";
    mHUDTextAlpha.SetConstant(1);
    // The hum starts silent; the bonus bar's fill raises it.
    if (gApp != nullptr && gApp->mSoundManager != nullptr && SOUND_LIGHTNING_HUMLOOP >= 0)
        mHumLoop = gApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(SOUND_LIGHTNING_HUMLOOP));
    // Started here as a silent loop, so that Update has just the volume to set.
    if (mHumLoop != nullptr) {
        mHumLoop->SetVolume(0);
        mHumLoop->Play(true, false);
    }
}

SpeedBoard::~SpeedBoard() {
    // The board's reference to the bolt is given back, then the effects manager, which was built
    // with a pointer to this board, is destroyed while the board's members still exist.
    HoldBarFillEffect(nullptr);
    mSpeedFXManager.reset();
    if (mHumLoop != nullptr) mHumLoop->Release();
}

void SpeedBoard::NewGame(bool keepBackground) {
    Board::NewGame(keepBackground);
    // GameOver disables these two buttons for the Last Hurrah, so a new game has to enable them
    // again.
    SetButtonDisabled(mMenuButton, false);
    SetButtonDisabled(mHintButton, false);
    RecordGameStart();
}

void SpeedBoard::Init() {
    Board::Init();
    mSpeedFXManager->Clear();
    // Before the content is loaded there is nothing to blend; LoadContent sets this state itself.
    if (mContentLoaded) UIBlendTo("unpowered", 0);
    mSpecialDropped = 0;
    mLastHurrahScore = 0;
    mSpeedLevel = 0;
    mPointsGoal = 2500;
    mPrevPointsGoal = 0;
    mThirtySecondsVoice = false;
    mDead = false;
    mPeriodBonuses.clear();
    mBonusSeconds = mTotalBonusSeconds = 0;
    mShownBonusSeconds = 0;
    mPenaltyDelay = 250;
    mDeadUpdateCount = mClockStepCount = 0;
    mDrainedPoints = 0;

    mUsePM = ParamInt(mParams, "UsePM") != 0;
    mPointsGoalStart = mPointsGoal = ParamInt(mParams, "PointsGoalStart");
    mPointsGoalPerLevel = ParamInt(mParams, "AddPointsGoalPerLevel");
    mPointsGoalPower = ParamDouble(mParams, "PointsGoalAddPower");
    mTimeStart = ParamInt(mParams, "TimeStart");
    for (auto [chance, key] : {std::pair{&mFiveSecChance, "5SecChanceCurve"}, {&mTenSecChance, "10SecChanceCurve"}}) {
        chance->mCurve.SetCurve(ToString(mParams[key]), nullptr);
        // A new game must not inherit the chance built up in the last one.
        chance->mAccumulator = chance->mChance = 0;
    }
    // The drain values are reloaded for each game because Update and LevelUp change them in place.
    mDrainVelocity = static_cast<float>(ParamDouble(mParams, "TimedPenaltyVelocity"));
    mDrainAccel = static_cast<float>(ParamDouble(mParams, "TimedPenaltyAccel"));
    mDrainJerk = static_cast<float>(ParamDouble(mParams, "TimedPenaltyJerk"));
    mLevelBonusFactor = static_cast<float>(ParamDouble(mParams, "TimedLevelBonus"));
    mTimeStep = static_cast<float>(ParamDouble(mParams, "TimeStep"));
    mLevelTimeStep = static_cast<float>(ParamDouble(mParams, "LevelTimeStep"));

    // Both a starting goal and a starting time are needed; with either missing, GetLevelPct does
    // not measure points against a goal.
    mPointsGoalMode = mPointsGoalStart >= 1 && mTimeStart > 0;
    // A period holds 6000 ticks at first, 60 seconds at 100 ticks a second. StartPeriod replaces
    // this with the bonus time earned.
    mPeriodTickCap = 6000;
    mElapsedTicks = 0;
    mClockRate = 0;
    mTubeGlow = 0;
    mHUDTextAlpha.SetConstant(1);
    mBarFill.SetConstant(0);
    mTimeBarFraction = 0;
    mLastHurrahText.SetConstant(0);
    HoldBarFillEffect(nullptr);
    mShowMultiplier = true; // the multiplier stands beside the score and rises each period
}

void SpeedBoard::LoadContent(bool background) {
    Board::LoadContent(background);
    if (gApp != nullptr) gApp->LoadContent("GamePlayQuest_Lightning", false);
    ConfigureBarEmitters(); // the bar's images are in now
    UIBlendTo("unpowered", 0);
    RefreshUI();
    mContentLoaded = true;
}

void SpeedBoard::UnloadContent() {
    Board::UnloadContent();
    if (gApp != nullptr) gApp->UnloadContent("GamePlayQuest_Lightning", false);
    mContentLoaded = false;
}

void SpeedBoard::AnimFinished() {
    // Moves on to the resting state when the death animation ends; other states are left as they
    // are.
    if (mUIStateName == "death") UIBlendTo("dead", 0);
}

std::wstring SpeedBoard::GetSavedGameName(bool) { return ToWString(kSaveSpeed); }

void SpeedBoard::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_LIGHTNING, true, 0, 200);
}

void SpeedBoard::DisableUITimeExpired() {
    if (mBonusSeconds >= 1) DisableUI(false);
}

void SpeedBoard::CreateSuperToolDialog() {
    DoDialog(68, Localised(2017, L"Time Extender"), Localised(2018, L"Increase the time bonus of any time raze on the board."),
             5);
}

// ---------------------------------------------------------------------------
// The clock

int SpeedBoard::GetTicksLeft() {
    const int limit = GetTimeLimit();
    // No time limit is reported as -1, distinct from 0, which means the time has run out.
    if (limit == 0) return -1;
    // The first period, where the multiplier is 1, gives 250 ticks before time is used. With a
    // limit of 60 and 1250 ticks elapsed, 1000 are used and 5000 are left.
    const float leadIn = mPointMultiplier == 1 ? 250.0f : 0.0f;
    const float used = std::max(0.0f, mElapsedTicks - leadIn);
    const float total = static_cast<float>(limit) * 100;
    const float left = std::clamp(total - used, 0.0f, total);
    return static_cast<int>(std::min(static_cast<float>(mPeriodTickCap), left));
}

float SpeedBoard::GetCountdownPct() {
    // Without a limit this divides -1 by 0 as floats, giving minus infinity, which max turns into
    // 0.
    return std::max(0.0f, static_cast<float>(GetTicksLeft()) / static_cast<float>(GetTimeLimit() * 100));
}

void SpeedBoard::PlayWarning(int value, float volume) {
    // Warnings come closer together as the value falls: at least 135 ticks apart at 1000 and 45 at
    // 100. Nothing sounds below 1.
    if (value < 1 || mUpdateCount - mLastWarningTick < static_cast<int>(value * 0.1) + 35) return;
    boardapp::PlaySound(SOUND_COUNTDOWN_WARNING, 0, std::min(1.0f, volume));
    mLastWarningTick = mUpdateCount;
}

// More than a getter: it sounds the warnings and calls GameOver when the time has gone, so an
// added call has side effects. The returned fraction may measure points while timeFraction
// measures the clock.
float SpeedBoard::GetLevelPct() {
    const int target = GetLevelPoints();
    float pct;
    float timeFraction;
    if (target >= 1) {
        // The bar starts half full: a total of 0 gives 0.5, the target gives 1, and a drain as
        // large as the target gives 0.
        pct = std::clamp(0.5f + 0.5f * static_cast<float>(GetLevelPointsTotal()) / static_cast<float>(target), 0.0f, 1.0f);
        if (mDead) pct = 0;
        const int x = static_cast<int>(pct * 4000);
        // Warnings begin when the bar is a quarter full or less, silent at first and rising to a
        // volume of 0.5 near empty.
        if (x <= 1000) PlayWarning(x, 0.5f - 0.0005f * static_cast<float>(x));
        timeFraction = pct;
    } else {
        const int limit = GetTimeLimit();
        const int left = GetTicksLeft();
        pct = static_cast<float>(left) / static_cast<float>(limit * 100);
        timeFraction = pct;
        // Here the bar shows progress from the last goal to the next, but time still decides the
        // end.
        if (mPointsGoalMode) {
            if (left <= 1000) PlayWarning(left, 0.5f - 0.0005f * static_cast<float>(left));
            const int span = mPointsGoal - mPrevPointsGoal;
            pct = span != 0 ? static_cast<float>(mPoints - mPrevPointsGoal) / static_cast<float>(span) : 0;
        } else if (!mPaused && WantWarningGlow(true)) {
            // The warning window is longer for limits over 60 seconds. With a window of 1000, 500
            // ticks left give a volume of 0.25.
            const float window = limit > 60 ? 1500.0f : 1000.0f;
            PlayWarning(left, 0.5f - 0.5f * static_cast<float>(left) / window);
        }
        if (left == 3000 && mThirtySecondsVoice && gApp != nullptr) gApp->PlayVoice(SOUND_VOICE_THIRTYSECONDS, 0, 1.0, -1);
    }
    // Running cascades and lightning finish before the time-up is handled. While the clock stays
    // at 0, later ticks call GameOver again, and this carries the Last Hurrah from one round to
    // the next.
    if (timeFraction <= 0 && IsBoardStill() && mLightningStorms.empty() && mGameOverState == 0) {
        mTimeUp = true;
        GameOver(false);
    }
    return pct;
}

int SpeedBoard::GetLevelPoints() {
    // Reckoned in 64 bits and clamped, so high levels cannot overflow: a start of 1000 with 500 a
    // level gives 2500 at level 3.
    const long long points = static_cast<long long>(mPointsGoalStart) + static_cast<long long>(mPointsGoalPerLevel) * mSpeedLevel;
    return static_cast<int>(std::clamp<long long>(points, -kMaxInt, kMaxInt));
}

// Can fall below 0 when the drain exceeds the points gained, which is the lower half of the bar in
// GetLevelPct.
int SpeedBoard::GetLevelPointsTotal() { return mLevelPointsTotal - static_cast<int>(mDrainedPoints); }

void SpeedBoard::LevelUp() {
    ++mSpeedLevel;
    mDrainedPoints = 0;
    mLevelPointsTotal = 0;
    mPenaltyDelay = 500;
    // Both old values are read first, so the cut in velocity uses the acceleration from before
    // this level. A velocity of 10 with an acceleration of 2 and a factor of 3 drops to 4; neither
    // goes below 0.
    const float velocity = mDrainVelocity, accel = mDrainAccel;
    mDrainVelocity = std::max(0.0f, velocity - accel * mLevelBonusFactor);
    mDrainAccel = std::max(0.0f, accel - mDrainJerk * mLevelBonusFactor);
    boardapp::PlaySound(SOUND_BACKGROUND_CHANGE);
}

void SpeedBoard::Update() {
    ReturnBackdropToIdle();
    // Compared after the base update: the clock, the chances and the ticking move on only if the
    // game's own tick count changed.
    const int ticks = mGameTicks;
    boardapp::AdvanceCurve(mLastHurrahText);
    ++mSpeedUpdateCount;
    Board::Update();
    if (mHumLoop != nullptr && mUpdateCount % 10 == 0) mHumLoop->SetVolume(mBarFill.GetOutVal() * 0.1);

    if (mGameTicks != ticks) {
        float advance = mClockRate;
        // A rate of 0 stands for the normal clock. In the last 600 ticks of the first period it
        // slows gradually, down to 0.7 of full speed at the end; 300 ticks left give 0.85.
        if (advance == 0) {
            const int left = GetTicksLeft();
            advance = mPointMultiplier == 1 && left <= 600 ? 0.7f + 0.3f * static_cast<float>(left) / 600 : 1.0f;
        }
        mElapsedTicks += advance;
        // Divided by the 100 ticks of a second, so the setting is an amount per second.
        mFiveSecChance.Step(mTimeStep / 100);
        mTenSecChance.Step(mTimeStep / 100);
        ++mClockStepCount;
        if (!WantWarningGlow(true)) {
            const int left = GetTicksLeft();
            // Sounds at whole seconds from 8 down to 1, alternating in pitch. The cap is excluded
            // because the time left can rest at it for a while when a period starts.
            if (left % 100 == 0 && left >= 1 && left <= 800 && left != mPeriodTickCap)
                boardapp::PlaySound(SOUND_TICK, 0, 0.3, (left / 100) % 2 == 0 ? 0 : -5);
        }
    }
    if (mDead) ++mDeadUpdateCount;

    // A fuller bar drains faster. From 0.35 upwards the drain runs at full strength, and at 0.1 it
    // runs at 0.75.
    const float fill = std::min(1.0f, GetLevelPct() + 0.65f);
    if (mPenaltyDelay >= 1) {
        --mPenaltyDelay;
    } else {
        mDrainedPoints += fill * mDrainVelocity / 100;
        // Velocity is advanced with the acceleration from before this tick, which is then raised
        // by the jerk, so the drain quickens until LevelUp eases it.
        const float velocity = mDrainVelocity, accel = mDrainAccel;
        mDrainVelocity = velocity + accel * fill / 100;
        mDrainAccel = accel + mDrainJerk * fill / 100;
    }
    if (GetLevelPoints() >= 1 && mGameOverState == 0) Board::CheckWin();
    // Closes a fiftieth of the gap per call, so the shown bonus glides towards the real one.
    mShownBonusSeconds += (static_cast<float>(mBonusSeconds) - mShownBonusSeconds) / 50;

    if (mPointsGoalMode && mPoints > mPointsGoal) {
        boardapp::PlaySound(SOUND_BACKGROUND_CHANGE);
        mPrevPointsGoal = mPointsGoal;
        // The step is taken before the level rises. With a start and goal of 1000, 500 a level and
        // a power of 1, growth at level 1 is 1500: the goal becomes 2500, or 4000 with mUsePM and
        // its step of 2.
        const int step = mUsePM ? mSpeedLevel + 2 : 1;
        ++mSpeedLevel;
        // Clamped before it becomes an integer: a large configuration cannot overflow.
        const double growth = std::clamp(static_cast<double>(mPointsGoalStart) +
                                             mPointsGoalPerLevel * std::pow(static_cast<double>(mSpeedLevel), mPointsGoalPower),
                                         -1.0e9, 1.0e9);
        const long long goal = static_cast<long long>(mPointsGoal) + static_cast<long long>(step) * static_cast<long long>(growth);
        mPointsGoal = static_cast<int>(std::clamp<long long>(goal, -kMaxInt, kMaxInt));
        mGameTicks = 0;
    }

    UpdatePresentation();
    mSpeedFXManager->Update();
    mTubeGlow = std::clamp(mTubeGlow + (mBonusSeconds == 0 ? 0.01f : -0.01f), 0.0f, 1.0f);
    mTimeBarFraction = mBarFill.GetOutVal();
    boardapp::AdvanceCurve(mBarFill);

    const float blazing = mBlazingSpeedPct;
    // Stretches the remaining time to last through Blazing Speed. At 0.5 the span is 400 ticks;
    // with 200 left the clock runs at half rate. The rate is then kept until Blazing Speed ends.
    if (blazing > 0 && mClockRate == 0) {
        const int left = GetTicksLeft();
        const int span = static_cast<int>(blazing * 800);
        if (span > 0 && static_cast<float>(left) * 1.3f < static_cast<float>(span))
            mClockRate = static_cast<float>(left) / static_cast<float>(span);
    } else if (blazing <= 0) {
        mClockRate = 0;
    }
    UpdateFinished(true);
}

// ---------------------------------------------------------------------------
// Periods and the Last Hurrah

void SpeedBoard::GameOver(bool) {
    // Running effects postpone the end; GetLevelPct calls again on a later tick.
    if (mHyperspace != nullptr || !mSpeedFXManager->GetEffects().empty()) return;
    if (mBonusSeconds == 0 && mPointMultiplier >= static_cast<int>(mPointBreakdown.size())) {
        // The Last Hurrah's section; the menu waits for the end.
        SetButtonDisabled(mMenuButton, true);
        SetButtonDisabled(mHintButton, true);
        AddPointBreakdownSection();
    }
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(Piece::TIME_GEM)) continue;
            // With bonus time to come, time gems turn into flame or star gems according to their
            // counter. Without it they pay 50 points per count, so a counter of 5 gives 250.
            // Clearing the flag below prevents a second payment on the next call.
            if (mBonusSeconds > 0) {
                if (piece->mCounter < 10) Flamify(piece);
                else Laserify(piece);
            } else if (Points* popup = Board::AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->CY()),
                                                        piece->mCounter * 50, GemColor(piece->mColor), piece->mMatchId,
                                                        true, true, piece->mMoveCreditId, false, 1)) {
                popup->mLife *= 1.5f;
            }
            piece->ClearFlag(Piece::TIME_GEM);
            piece->mCounter = 0;
        }
    // Collected seconds begin another period, so the game ends only when a period runs out with
    // none gathered.
    if (mBonusSeconds > 0) {
        StartPeriod();
        return;
    }
    if (mBlazingSpeedPct > 0 || !ContinueCheck()) return; // the game waits for Blazing Speed to end
    mCursorCol = mCursorRow = -1;
    // This method runs again for each round of the Last Hurrah; the flag limits the music, voice
    // and announcement to the first.
    if (!mDead) {
        mLastHurrahScore = mPoints;
        if (gApp != nullptr && gApp->mCustomMusicInterface != nullptr) {
            gApp->mCustomMusicInterface->QueueEvent(L"Break", L"", false);
            gApp->mCustomMusicInterface->QueueEvent(L"Play", UTF8StringToViloString(GetMusicName()) + L"_lose", false);
        }
        UIBlendTo("death", 15);
        if (gApp != nullptr && gApp->mQv3MusicInterface)
            gApp->mQv3MusicInterface->PlayMusic(MUSIC_LIGHTNING_END, false, -1, -1);
        boardapp::PlaySound(SOUND_BOMB_EXPLODE, 0, 0.4, -2);
        if (gApp != nullptr) gApp->PlayVoice(SOUND_VOICE_TIMEUP, 0, 1.0, -2);
        mDead = true;
        new Announcement(this, Localised(480, L"TIME UP"));
    }
    if (mSpeedChain >= 1) EndSpeedBonus();
    // As long as a round finds something to fire or tally the game stays open. The first call that
    // finds nothing goes on to the base class.
    if (LastHurrah()) {
        if (mLastHurrahText.GetOutVal() == 0) {
            boardapp::StartTableCurve(mLastHurrahText, 356);
            mSpeedUpdateCount = 0;
        }
        return;
    }
    Board::GameOver(false);
    if (mLastHurrahText.GetOutVal() > 0) {
        mGameOverCount = 200;
        boardapp::StartTableCurve(mLastHurrahText, 357);
    }
}

// Sets off one round and returns whether it found anything. Coins still on the board wait until no
// special gem is left.
bool SpeedBoard::LastHurrah() {
    int fired = 0;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(kHurrahFlags)) continue;
            // Blasts follow one another 25 ticks apart, after a longer pause on the first round:
            // the third piece goes at 225 ticks there and at 75 in later rounds.
            piece->mExplodeDelay = 25 * fired + (mDeadUpdateCount == 0 ? 175 : 25);
            if (piece->IsFlagSet(Piece::COIN)) piece->mSpecialFired = true;
            ++fired;
        }
    if (fired > 0) return true;
    bool coins = false;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(Piece::COIN) || piece->mTallied) continue;
            piece->mSpecialFired = true;
            TallyPiece(piece, true);
            piece->mAlpha.SetConstant(1);
            piece->ClearFlag(Piece::COIN);
            coins = true;
        }
    return coins;
}

void SpeedBoard::StartPeriod() {
    boardapp::PlaySound(SOUND_LIGHTNING_ENERGIZE);
    UIBlendTo("energize", 15);
    // Read before the curve is replaced, then used to scale the new one to the height the bar was
    // showing.
    const float shown = mBarFill.GetOutVal();
    boardapp::StartTableCurve(mBarFill, 353);
    mBarFill.mOutMax *= shown;
    for (QuasiRandom* chance : {&mFiveSecChance, &mTenSecChance}) {
        // A new period adds a whole level's step to both chances and moves their curves on.
        chance->Step(mLevelTimeStep);
        if (chance->mCurve.mInIncrement != 0) chance->mCurve.IncInVal(chance->mCurve.mInIncrement);
    }
    mTimeUp = false;
    static const int* const kMultiplierSounds[] = {&SOUND_MULTIPLIER_UP2_1, &SOUND_MULTIPLIER_UP2_2,
                                                   &SOUND_MULTIPLIER_UP2_3, &SOUND_MULTIPLIER_UP2_4};
    // Chosen by the multiplier before it rises: 1 plays the first sound, and anything from 4 up
    // repeats the last.
    boardapp::PlaySound(*kMultiplierSounds[std::clamp(mPointMultiplier, 1, 4) - 1]);
    StartMultiplierRise();
    ++mPointMultiplier;
    DeferTutorialDialog(24, nullptr);
    AddPointBreakdownSection();
    const int bonus = mBonusSeconds;
    // The clock starts part-way in to match the bonus. With 20 seconds the cap is 2000 and the
    // ticks start at 4000, leaving 2000 of a 60-second limit; with 90 they start at 0 and the cap
    // is 9000.
    mPeriodTickCap = static_cast<int>(std::min<long long>(static_cast<long long>(bonus) * 100, kMaxInt));
    mGameTicks = bonus > 60 ? 0 : (60 - bonus) * 100;
    mElapsedTicks = static_cast<float>(mGameTicks);
    mPeriodBonuses.push_back(bonus);
    // Cleared once recorded, so the next period has to earn its own seconds.
    mBonusSeconds = 0;
    mClockRate = 0;
    mDead = false; // a continue after the Last Hurrah plays on
    auto* bolt = new LightningBarFillEffect();
    mPostFXManager->AddEffect(bolt);
    // The board takes its own reference besides handing the bolt to the effects manager, and
    // returns it when another bolt or null replaces this one.
    HoldBarFillEffect(bolt);
}

void SpeedBoard::HoldBarFillEffect(LightningBarFillEffect* bolt) {
    if (mBarFillEffect != nullptr) mBarFillEffect->Release();
    mBarFillEffect = bolt;
    if (bolt != nullptr) bolt->AddRef();
}

// The multiplier display of a new period: its show curve (table entry 61)
// and its drive (68) with the pops and scale it drives (69 to 71); the old
// value does not fade over it.
void SpeedBoard::StartMultiplierRise() {
    boardapp::StartTableCurve(mMultiplierShowCurve, 61);
    boardapp::StartTableCurve(mMultiplierDriveCurve, 68);
    CurvedVal* driven[] = {&mMultiplierPopCurveA, &mMultiplierPopCurveB, &mMultiplierScaleCurve};
    for (int i = 0; i < 3; ++i) {
        boardapp::StartTableCurve(*driven[i], 69 + i);
        // A curve that did not load gets no driver; the others follow the drive curve started
        // above.
        if (driven[i]->mCurveType != CurvedVal::CurveUnset) driven[i]->mDriver = &mMultiplierDriveCurve;
    }
    mMultiplierFadeCurve.SetConstant(0);
}

void SpeedBoard::GameOverAnnounce() {
    new Announcement(this, Localised(478, L"TIME UP"));
    if (gApp != nullptr) gApp->PlayVoice(SOUND_VOICE_TIMEUP, 0, 1.0, -1);
}

void SpeedBoard::GameOverExit() {
    if (gApp != nullptr) gApp->DoEndGameMenu(kGameMode);
}

void SpeedBoard::SubmitHighscore() {
    const std::wstring heading = Qv3App::GetModeHeading(kGameMode);
    // The same heading serves the default scores and the player's, and the defaults are put in
    // place first.
    GenerateDefaultScores(heading, 50000, 10000);
    SubmitModeScore(heading, mPoints);
    PostModeScore(kGameMode, mPoints);
}

} // namespace Vilo
