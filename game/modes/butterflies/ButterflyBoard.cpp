// The Butterflies board's rules: its keys and new game, spawning, the climb
// of the butterflies, freeing and scoring them, the boosts and the death
// sequence's game over.
#include "game/modes/butterflies/ButterflyBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/board/ButterflyEffect.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/modes/quest/ModeParams.h"
#include "game/modes/quest/ModeScores.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// Both index the game and per-move statistics. The first counts butterflies and feeds the score
// and the combo; the second receives a move's combo through MaxStat.
constexpr int kButterflyStat = 28;
constexpr int kBestComboStat = 29;
// The vertical start of a freed butterfly's flight in a quest.
constexpr float kQuestFlightStart = 590;

bool IsButterfly(const Piece* piece) { return piece != nullptr && piece->IsFlagSet(Piece::BUTTERFLY); }

// A finite float read from the configuration, kept in a range that converts
// to int without overflow.
float Bounded(double value) { return static_cast<float>(std::clamp(value, -1.0e9, 1.0e9)); }

// A countdown of at least one move, truncated to an int.
int AtLeastOne(double moves) { return std::isfinite(moves) ? static_cast<int>(std::clamp(moves, 1.0, double{INT_MAX})) : 1; }

} // namespace

// The game mode is the application's (kGameMode while this board plays).
ButterflyBoard::ButterflyBoard() = default;

ButterflyBoard::~ButterflyBoard() = default;

// ---------------------------------------------------------------------------
// Set-up and the new game

void ButterflyBoard::Init() {
    // The main mode has the board's own buttons, tools included.
    if (mIsPerpetual) mUIKind = 1;
    QuestBoard::Init();
}

void ButterflyBoard::ReadKeys() {
    mDropCountdown = GetParamInt("DropCountdown");
    mMoveCountdown = GetParamInt("MoveCountdown");
    mDropCountdownPerLevel = Bounded(ParamDouble(mParams, "DropCountdownPerLevel"));
    mMoveCountdownPerLevel = Bounded(ParamDouble(mParams, "MoveCountdownPerLevel"));
    mSideSpawnChance = Bounded(ParamDouble(mParams, "SideSpawnChance"));
    mSideSpawnChancePerLevel = Bounded(ParamDouble(mParams, "SideSpawnChancePerLevel"));
    mSideSpawnChanceMax = Bounded(ParamDouble(mParams, "SideSpawnChanceMax"));
    mSpawnCountStart = GetParamInt("SpawnCountStart");
    mSpawnCountMax = Bounded(ParamDouble(mParams, "SpawnCountMax"));
    mSpawnCountPerLevel = Bounded(ParamDouble(mParams, "SpawnCountPerLevel"));
    if (mSpawnCountMax == 0) mSpawnCountMax = 1.0f;
    if (mSpawnCountStart == 0) mSpawnCountStart = 1;
    mSpawnCountMax = std::min(mSpawnCountMax, kMaxSpawnCount);
    // SpawnButterfly raises this and mSideSpawnChance in place, so reading the keys again is what
    // returns both to their starting values.
    mSpawnCount = static_cast<float>(mSpawnCountStart);
}

void ButterflyBoard::ResetModeState() {
    ReadKeys();
    mSpawnOwed = 0;
    mHypercubeSpawnPending = false;
    mDropCounter = 0;
    if (mPostFXManager != nullptr) mPostFXManager->Clear();
    if (mIsPerpetual) {
        mHighScoreFromLevelPoints = false;
        mScoreShowsTarget = false;
    }
    mScoringButterfly = false;
    mGrabTick = -1;
    mDeathSoundPlayed = false;
    mSpiderNotYetDropped = true;
    PlaySpider("DROP");
    mSpiderReady = true;
    mSpiderWalk.SetConstant(0);
    if (mLargeSpider != nullptr) mLargeSpider->Play("DROP", true);
    mButterflyCount = 0;
    mIrisShown = false;
    mDeathSequence = false;
    mDeathCountdown = 0;
    mSpiderDropOffset = 0;
    mSpiderDescending = true;
    mRandomMoveActive = false;
    mDyingPieceId = -1;
}

void ButterflyBoard::NewGame(bool keepBackground) {
    ResetModeState();
    // SpawnButterfly returns at once while a freeze is running, so one left over from the previous
    // game would hold back the new game's first butterflies.
    mButterflyFreeze = 0;
    mMatchedButterfly = nullptr;
    QuestBoard::NewGame(keepBackground);
    RecordGameStart();
}

void ButterflyBoard::ResetUI() {
    // Unlike NewGame, this leaves mButterflyFreeze alone, so a running freeze goes on. The keys
    // are read first because SpareButterflies computes countdowns from them.
    ResetModeState();
    SpareButterflies();
}

// Undoes a pending loss. A butterfly on its way to the web is put back in its own cell, and one
// whose countdown has run out gets a new one; otherwise the next ButterflyPass would send it up
// again. Countdowns above zero are kept.
void ButterflyBoard::SpareButterflies() {
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (!IsButterfly(piece)) continue;
            if (IntoWeb(piece)) {
                piece->mMoveToCol = piece->mCol;
                piece->mMoveToRow = piece->mRow;
                piece->mMoveCurve.SetConstant(0);
                piece->mFallVelocity = 0;
            }
            if (piece->mCounter <= 0) piece->mCounter = ButterflyCountdown(piece->mButterflyValue);
        }
}

void ButterflyBoard::LevelUp() {
    if (!mIsPerpetual) QuestBoard::LevelUp();
}

void ButterflyBoard::ReadyToPlay() {
    if (mSpawnOwed == 0) SpawnButterfly();
}

// Row -1 lies just above the grid. ButterflyPass sets it as the target when a butterfly leaves the
// top row, and CanPlay refuses play while a piece has it.
bool ButterflyBoard::IntoWeb(const Piece* piece) { return piece->mMoveToRow == -1; }

bool ButterflyBoard::AnyIntoWeb() {
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && IntoWeb(piece)) return true;
    return false;
}

bool ButterflyBoard::CanPlay() { return !AnyIntoWeb() && QuestBoard::CanPlay(); }

// ---------------------------------------------------------------------------
// Spawning

int ButterflyBoard::ButterflyCountdown(float perLevel) const {
    // The reduction is rounded down before it is subtracted: a countdown of 5 with 0.5 per level
    // gives 5 - 1 = 4 at level 3. High levels stop at 1.
    return AtLeastOne(static_cast<double>(mMoveCountdown) - std::floor(double{perLevel} * mLevel));
}

Piece* ButterflyBoard::PickSpawnPiece() {
    // Both numbers are drawn even though the first only chooses between edge and middle. With a
    // chance of 0.25, a remainder of 30000 gives 0.3 and so a middle column, and c = 10 then gives
    // column 5. The chosen cell may be empty, so callers test for null.
    const unsigned long a = mRand.Next();
    const unsigned long c = mRand.Next();
    int col;
    if (static_cast<double>(a % 100000) / 100000.0 < mSideSpawnChance) col = (c & 1) != 0 ? 7 : 0;
    else col = static_cast<int>(c % 6) + 1;
    return mGrid[kSpawnRow][col];
}

void ButterflyBoard::SpawnButterfly() {
    if (mButterflyFreeze > 0) return;
    mDropCounter = AtLeastOne(static_cast<double>(mDropCountdown) - std::floor(double{mDropCountdownPerLevel} * mLevel));
    mSpawnCount = std::min(mSpawnCountMax, mSpawnCount + mSpawnCountPerLevel);
    mSideSpawnChance = std::min(mSideSpawnChanceMax, mSideSpawnChance + mSideSpawnChancePerLevel);
    // The fraction carries over between calls. At a steady count of 1.5 the first call spawns one
    // butterfly and keeps 0.5, and the next reaches 2 and spawns two.
    mSpawnOwed += mSpawnCount;
    while (mSpawnOwed >= 1) {
        Piece* found = nullptr;
        for (int i = 0; i < kSpawnPicks && found == nullptr; ++i) {
            Piece* piece = PickSpawnPiece();
            if (piece != nullptr && piece->mFlags == 0 && IsPieceStill(piece)) found = piece;
        }
        // When no plain gem turned up, a second round also accepts flagged pieces, provided they
        // have a colour and are not butterflies already.
        for (int i = 0; i < kSpawnPicks && found == nullptr; ++i) {
            Piece* piece = PickSpawnPiece();
            if (piece != nullptr && !IsButterfly(piece) && (piece->mFlags == 0 || piece->mColor >= 0) &&
                IsPieceStill(piece))
                found = piece;
        }
        if (found != nullptr) {
            Butterflyify(found);
            boardapp::PlaySound(SOUND_BUTTERFLY_APPEAR);
            // The piece keeps the per-level rate so that later refreshes of its countdown use the
            // same rule.
            found->mButterflyValue = mMoveCountdownPerLevel;
            found->mCounter = ButterflyCountdown(mMoveCountdownPerLevel);
            found->mTallied = false;
        }
        // The debt is paid even if both rounds found nothing, which guarantees that the loop ends.
        mSpawnOwed -= 1;
    }
}

void ButterflyBoard::DoHypercube(Piece* piece, int color) {
    QuestBoard::DoHypercube(piece, color);
    // The spawn is put off until UpdateGame finds no lightning storm left.
    mHypercubeSpawnPending = true;
}

// ---------------------------------------------------------------------------
// Player swaps

int ButterflyBoard::CountButterflies() {
    int count = 0;
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (IsButterfly(piece) && !piece->mTallied) ++count;
    return count;
}

// Forced swaps, such as a butterfly's climb, do not use up the drop countdown. A counter of 3 is
// seen as 3, 2 and 1 on successive player swaps, and the third spawns. A board without untallied
// butterflies spawns at once instead of waiting.
void ButterflyBoard::SwapSucceeded(SwapData* swap) {
    const bool player = !swap->mForced;
    if (player) {
        const int before = mDropCounter--;
        if (CountButterflies() == 0) {
            mDropCounter = 0;
            SpawnButterfly();
        } else if (before <= 1) {
            SpawnButterfly();
        }
    }
    QuestBoard::SwapSucceeded(swap);
    // The freeze is counted down after the spawn attempt above, so its last swap is still covered.
    // With a freeze of 2, two player swaps spawn nothing and the second enables the tool button
    // again.
    if (player && mButterflyFreeze > 0 && --mButterflyFreeze == 0 && mToolButton != nullptr) mToolButton->SetDisabled(false);
}

bool ButterflyBoard::QueueSwap(Piece* piece, int row, int col, bool forced, bool playerMove, bool destroyTarget) {
    // A player's swap still in progress blocks another, but forced swaps do not, so the player can
    // move while butterflies climb.
    if (playerMove)
        for (const SwapData& swap : mSwapData)
            if (!swap.mForced) return false;
    return QuestBoard::QueueSwap(piece, row, col, forced, playerMove, destroyTarget);
}

// ---------------------------------------------------------------------------
// The game step

void ButterflyBoard::UpdateGame() {
    QuestBoard::UpdateGame();
    // The board core eases the level bar's shown fill only for a board that
    // shows the bar; this one has none, so its fill is the quest's progress
    // at once and the win rule, which waits for a full bar, can be met.
    if (!mIsPerpetual) mLevelBarPct = GetLevelPct();
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && IntoWeb(piece)) piece->mFallVelocity = 0.01f;
    if (mSpider != nullptr && !mSpider->IsActive() && mGrabTick == -1) PlaySpider("IDLE");
    MoveSpider();
    PlaceSpiders();
    if (mHypercubeSpawnPending && mLightningStorms.empty()) {
        SpawnButterfly();
        mHypercubeSpawnPending = false;
    }
    if (!mSpiderReady && (mSpider == nullptr || !mSpider->IsActive())) mSpiderReady = true;
    ButterflyPass();
}

// Moves each butterfly whose countdown has run out, scanning from the top row down. Below the top
// row it swaps with the piece above; in the top row it flies to the web unless its column is
// unsettled. Waiting tutorials and lightning hold everything back without changing the countdowns.
void ButterflyBoard::ButterflyPass() {
    bool carry = false;
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row][col];
            if (!IsButterfly(piece)) continue;
            // The shake warns of danger: 1 in the top row, 0.5 in the second and none below.
            // During the flight to the web it fades as the move curve rises.
            piece->mShakeAmount = static_cast<float>(std::max(2 - row, 0)) * 0.5f;
            if (IntoWeb(piece)) piece->mShakeAmount *= 1 - piece->mMoveCurve.GetOutVal();
            if (piece->mCounter > 0 || !mDeferredTutorials.empty() || !mLightningStorms.empty()) continue;
            if (row >= 1) {
                Piece* above = mGrid[row - 1][col];
                if (above != nullptr) {
                    QueueSwap(piece, row - 1, col, true, false, false);
                    boardapp::StartTableCurve(piece->mSpecialAnimCurve, kWingCurve);
                }
                if (!carry) {
                    piece->mCounter = ButterflyCountdown(piece->mButterflyValue);
                    // Once a butterfly has climbed past a hypercube, later ones in this pass keep
                    // their expired countdown, so they are due again on the next step.
                    carry = above != nullptr && above->IsFlagSet(Piece::HYPERCUBE);
                }
                continue;
            }
            bool blocked = false;
            // A gap or a matching piece anywhere in the column means the board may still change
            // under the butterfly, so it gets a new countdown instead of ending the game.
            for (int r = 0; r < kSize && !blocked; ++r) {
                Piece* cell = mGrid[r][col];
                blocked = cell == nullptr || IsPieceMatching(cell);
            }
            if (blocked) {
                piece->mCounter = ButterflyCountdown(piece->mButterflyValue);
            } else if (mLightningStorms.empty() && !IntoWeb(piece)) {
                piece->mMoveToCol = col;
                piece->mMoveToRow = -1;
                boardapp::StartTableCurve(piece->mMoveCurve, kWebFlightCurve);
            }
            // An expired butterfly in the top row ends the pass. Its counter is not renewed during
            // the flight, so the butterflies after it do not climb meanwhile.
            return;
        }
}

// ---------------------------------------------------------------------------
// Freeing butterflies and scoring

// The set search's report of a matched butterfly: a butterfly at the
// crossing of two sets of one search (matched by both, as in an L, T or +
// shape); the last such crossing is reported. The search may already have
// made the crossing gem special, so the butterflies are those it started with.
void ButterflyBoard::ProcessMatches(std::vector<MatchSet>& sets, PieceSet& pieces, bool fromSwap) {
    std::set<const Piece*> seen;
    for (const MatchSet& set : sets)
        for (Piece* piece : set.mPieces)
            if (mSearchButterflies.count(piece) != 0 && !seen.insert(piece).second) mMatchedButterfly = piece;
    QuestBoard::ProcessMatches(sets, pieces, fromSwap);
}

void ButterflyBoard::AddButterflyEffect(Piece* piece, bool released) {
    auto* effect = new ButterflyEffect(piece, this, released);
    if (!mIsPerpetual) effect->mPathY.mOutMin = static_cast<float>(kBoardShift) + kQuestFlightStart;
    mPostFXManager->AddEffect(effect);
    boardapp::PlaySound(SOUND_BUTTERFLYESCAPE);
}

int ButterflyBoard::FindSets(bool fromSwap, Piece* piece1, Piece* piece2) {
    // The butterflies are recorded before the base search because ProcessMatches consults them
    // while it runs. A crossing butterfly found there adds one extra to the count and a second
    // flying effect.
    mMatchedButterfly = nullptr;
    mSearchButterflies.clear();
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (IsButterfly(piece)) mSearchButterflies.insert(piece);
    const int result = QuestBoard::FindSets(fromSwap, piece1, piece2);
    mSearchButterflies.clear();
    if (Piece* piece = mMatchedButterfly) {
        mMatchedButterfly = nullptr;
        if (mGameStats[kButterflyStat] < INT_MAX) ++mGameStats[kButterflyStat];
        AddButterflyEffect(piece, false);
    }
    return result;
}

void ButterflyBoard::PieceTallied(Piece* piece) {
    QuestBoard::PieceTallied(piece);
    if (IsButterfly(piece) && (mIsPerpetual || mGameOverState == 0)) OnButterflyMatched(piece);
}

void ButterflyBoard::OnButterflyMatched(Piece* piece) {
    const int credit = piece->mMoveCreditId;
    const int combo = GetMoveStat(credit, kButterflyStat, 0);
    MaxStat(kBestComboStat, combo, credit);
    mScoringButterfly = true;
    // With a combo of 2 and a count of 10 this gives 50 + 200 + 50 = 300. The sum is made in 64
    // bits and capped, since the count alone can reach INT_MAX.
    const long long points = 50LL + 100LL * combo + 5LL * mGameStats[kButterflyStat];
    AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->CY()), static_cast<int>(std::min<long long>(points, INT_MAX)),
              Color::White, piece->mMatchId, true, true, credit, false, 1);
    mScoringButterfly = false;
    ReleaseButterfly(piece, false);
    // Once a quest's goal is met, the remaining butterflies gain one on their countdown.
    if (!mIsPerpetual && GetLevelPointsTotal() >= GetLevelPoints())
        for (auto& row : mGrid)
            for (Piece* other : row)
                if (IsButterfly(other) && other->mCounter < INT_MAX) ++other->mCounter;
}

void ButterflyBoard::ReleaseButterfly(Piece* piece, bool released) {
    AddButterflyEffect(piece, released);
    // A counter of 0 becomes 1, so ButterflyPass does not try to move the piece after it has been
    // hidden.
    if (piece->mCounter < INT_MAX) ++piece->mCounter;
    piece->mAlpha.SetConstant(0);
}

Points* ButterflyBoard::AddPoints(int x, int y, int points, Color color, int matchId, bool levelProgress,
                                  bool useMultiplier, int moveCreditId, bool force, int breakdown) {
    if (!mIsPerpetual) return nullptr;
    Points* first =
        QuestBoard::AddPoints(x, y, points, color, matchId, levelProgress, useMultiplier, moveCreditId, force, breakdown);
    if (matchId < 1) return first;
    // Combo popups use ids below those of matches: credit 5 gives -7. The nested AddPoints call
    // below therefore returns at the matchId test and cannot recurse further. The id also lets
    // later points of the same move find the popup and update it.
    const int comboId = -2 - moveCreditId;
    const bool comboShown = mPointsManager != nullptr && mPointsManager->Find(comboId) != nullptr;
    const int combo = GetMoveStat(moveCreditId, kButterflyStat, 0);
    if ((mScoringButterfly || comboShown) && combo >= 2 && first != nullptr) {
        Points* popup = AddPoints(x, y, 0, Color::White, comboId, true, true, moveCreditId, true, 1);
        if (popup != nullptr) {
            popup->mX = first->mX;
            popup->mY = first->mY;
            popup->mScale = first->mScale;
            popup->mTargetScale = first->mTargetScale;
            std::copy(std::begin(first->mCycles), std::end(first->mCycles), std::begin(popup->mCycles));
            popup->mCyclesSet = first->mCyclesSet;
            popup->mText = StrFormat(LocalisedFormat(158, L"x%d COMBO").c_str(), combo);
        }
    }
    return first;
}

// ---------------------------------------------------------------------------
// Boosts

void ButterflyBoard::FreezeButterflies(int moves) {
    boardapp::PlaySound(SOUND_ICE_STORM_WIND);
    RestartIceStorm();
    // Countdowns grow by the length of the freeze, so a butterfly with 1 left has 3 after a freeze
    // of 2. The tool button stays disabled until SwapSucceeded has counted the freeze down.
    for (auto& row : mGrid)
        for (Piece* piece : row)
            if (IsButterfly(piece)) piece->mCounter += moves;
    mButterflyFreeze += moves;
    if (mToolButton != nullptr) mToolButton->SetDisabled(true);
}

// Sends butterflies to the lowest free rows of their column. The target skips rows that already
// hold one and moves up after each swap, so two never share a target. In eight rows, butterflies
// at 2 and 4 go to 7 and 6; with one already at 7, the one at 2 goes to 6. If nothing moved, a
// charge is added to the profile.
void ButterflyBoard::ResetButterflies() {
    bool moved = false;
    for (int col = 0; col < kSize; ++col) {
        int lowest = kSize - 1;
        for (int row = 0; row < kSize; ++row) {
            Piece* piece = mGrid[row][col];
            if (!IsButterfly(piece)) continue;
            while (lowest > row && IsButterfly(mGrid[lowest][col])) --lowest;
            if (lowest > row) {
                QueueSwap(piece, lowest, col, true, false, false);
                boardapp::StartTableCurve(piece->mSpecialAnimCurve, kWingCurve);
                --lowest;
                moved = true;
            }
        }
    }
    if (!moved)
        if (Profile* profile = boardapp::CurrentProfile()) profile->AddSuperToolCharges(kGameMode, 1);
}

void ButterflyBoard::CreateToolDialog() {
    DoDialog(67, Localised(2012, L"Freeze"), Localised(2013, L"Freeze the butterflies for two turns."), 4);
}

void ButterflyBoard::CreateSuperToolDialog() {
    DoDialog(68, Localised(2014, L"Reset"), Localised(2015, L"Move all butterflies to the bottom of the game board."),
             5);
}

// ---------------------------------------------------------------------------
// The end of the game

void ButterflyBoard::GameOver(bool announce) {
    // Expects to be called repeatedly. The first call starts the music and the death sequence, the
    // next kDeathCalls calls count down, and the one after that reaches the base class. With a
    // value of 3 that is the fifth call. mDeathSequence stays set until ResetModeState, so the
    // sequence does not start twice in one game.
    if (!mDeathSequence) {
        if (gApp != nullptr && gApp->mQv3MusicInterface)
            gApp->mQv3MusicInterface->PlayMusic(MUSIC_BUTTERFLY_LOSE, false, -1, -1);
        mIrisShown = true;
        mDeathSequence = true;
        mDeathCountdown = kDeathCalls;
        return;
    }
    if (mDeathCountdown > 0) {
        --mDeathCountdown;
        return;
    }
    QuestBoard::GameOver(announce);
    if (gApp != nullptr) gApp->DisableOptionsButtons(false);
}

void ButterflyBoard::GameOverAnnounce() {
    auto* announcement = new Announcement(this, Localised(3672, L"GAME OVER"));
    announcement->mUseBoardAlpha = false;
    if (gApp != nullptr) gApp->PlayVoice(SOUND_VOICE_GAMEOVER, 0, 1.0, -1);
}

} // namespace Vilo
