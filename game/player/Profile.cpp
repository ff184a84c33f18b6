/*
 * Keeps one player's values in memory: it resets them to a new player's state, turns game scores
 * into rank points and ranks, and maintains badges, tutorial bits, statistics and boost charges.
 * The constructor builds the rank thresholds and then clears the profile; the rank methods read
 * that table. Statistics live in two blocks, and a snapshot copies the live one over the other and
 * swaps their roles. Changes to boost charges and the use of an ad are written to the player's
 * file at once; the other methods here leave writing to their callers.
 */
#include "game/player/Profile.h"

#include <algorithm>

#include "framework/platform/ios/ViloTime.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// The behaviour control's answers, or its defaults while no application exists.
Qv3BehaviorControl& Behavior() {
    static Qv3BehaviorControl defaults{Qv3BehaviorControl::BuiltInDefaults{}};
    return gApp != nullptr && gApp->mBehaviorControl ? *gApp->mBehaviorControl : defaults;
}

int CurrentGameMode() { return gApp != nullptr ? gApp->mGameMode : 0; }

// T is deduced from the array and from the value, so both must have the same type; this is why the
// charge counters below are filled with a cast to int64_t.
template <class T, size_t N>
void Fill(T (&values)[N], T value) {
    std::fill(values, values + N, value);
}

} // namespace

int Profile::MAX_CHARS = 12;

Profile::Profile() {
    // One threshold per rank name and one above the top rank; without any
    // rank name one built-in rank keeps every rank index valid.
    const int64_t ranks = gApp != nullptr ? std::max<int64_t>(static_cast<int64_t>(gApp->mRanks.size()), 1) : 1;
    // The step between thresholds grows by 250 each time: k = 0, 1, 2, 3 gives 0, 250, 750, 1500.
    // GetRankAtPoints relies on there being at least two entries.
    for (int64_t k = 0; k <= ranks; ++k) mRankThresholds.push_back(250 * k * (k + 1) / 2);
    ClearProfile(false);
}

void Profile::ClearProfile(bool keepName) {
    // The id counter itself is not reset, so each clear uses up one id.
    mProfileId = mNextProfileId++;
    if (!keepName) mName.clear();
    mCorrupted = false;

    // Both blocks are zeroed, so it does not matter which one is live and mCurrentStatsBlock can
    // stay as it is.
    for (auto& block : mStats) Fill(block, 0);
    Fill(mStartOfDayStats, 0);
    mDayOfYear = mYear = 0;
    Fill(mBestScores, 0);
    Fill(mBestScoresOfDay, 0);
    mSavedGameBusy = false;
    mGamesFinished = 0;
    Fill(mRecentScores, 0);
    mRecentScoreIdx = 0;

    mRank = mSecondRank = 0;
    mRankPoints = mBankedRankPoints = mSecondPoints = 0;

    Fill(mBadgeLevels, 0);
    Fill(mBadgeLevelsLastShown, 0);
    // 0 is a valid badge id, so an empty slot is marked with -1.
    Fill(mRecentBadges, -1);
    mUnannouncedBadges.clear();
    mInitialBadgeReportPending = true;

    mTutorialFlags = 0;
    Fill(mQuestHelpShown, false);
    mQuestKindsStarted = 0;
    Fill(mEndlessModeFlags, false);
    mQuestMenuPage = 0;
    mQuestMenuFlag = false;
    Fill(mReplayStates, 0);
    Fill(mPendingGameCenterScores, 0);
    for (auto& notices : mSiblingNotices) Fill(notices, false);
    mRatePromptState = mRatePromptTime = 0;
    mProfilePictureId = PROFILE_DEFAULT_IMAGENUMBER;
    mMainMenuOptionsFlag = false;

    mAutoHint = mPromotions = true;
    mCustomCursors = gViloAppBase != nullptr && gViloAppBase->mCustomCursorsEnabled;

    mBreathModulation = false;
    mBreathIndicator = true;
    mBreathSpeed = 0.42f;
    mAmbientSoundOn = mBinauralOn = mAffirmationsOn = mSubliminalAffirmations = false;
    mAmbientSoundFile.clear();
    mBinauralFile.clear();
    mAffirmationFile.clear();
    mAffirmationSpeed = mAffirmationVisibility = 0.5f;
    mAmbientSoundIdx = mAffirmationSetIdx = 0;

    Fill(mToolCharges, static_cast<int64_t>(Behavior().GetBoostInitToolCount()));
    Fill(mSpareToolCharges, static_cast<int64_t>(Behavior().GetBoostInitToolCount()));
    Fill(mSuperToolCharges, static_cast<int64_t>(Behavior().GetBoostInitSuperCount()));
    Fill(mHints, true);
    mLastSuperAdTime = 0;

    mStoredText1.clear();
    mStoredText2.clear();
    mStoredFlag = false;
    Fill(mStoredFlags, false);
    mStoredMap.clear();
    mStoredShort = 0;
    Fill(mStoredBytes, 0);
    Fill(mStoredValues, 0);
    mGameData1 = mGameData2 = 0;
}

// With thresholds 0, 250, 750 and 1500 there are three ranks, 0 to 2: 749 points give rank 1, 750
// give rank 2, and 1500 or more still give 2. The last entry is only the bound above the top rank,
// hence the size minus 2.
float Profile::GetRankAtPoints(int64_t points) const {
    const int top = static_cast<int>(mRankThresholds.size()) - 2;
    int rank = 0;
    while (rank < top && mRankThresholds[static_cast<size_t>(rank) + 1] <= points) ++rank;
    return static_cast<float>(rank);
}

int64_t Profile::GetRankPoints(unsigned rank) const {
    if (rank == 0) return 0;
    // A rank past the table gets the last threshold, the one above the top rank.
    return mRankThresholds[std::min<size_t>(rank, mRankThresholds.size() - 1)];
}

int Profile::GetRankPointsBracket(int score) {
    struct Bracket {
        int upTo;
        int points;
    };
    static constexpr Bracket kBrackets[] = {
        {25000, 100},   {50000, 150},   {75000, 200},   {100000, 250},  {125000, 300},  {150000, 350},
        {175000, 400},  {200000, 450},  {225000, 500},  {250000, 550},  {275000, 600},  {300000, 650},
        {350000, 700},  {400000, 750},  {450000, 800},  {500000, 850},  {600000, 900},  {700000, 950},
        {800000, 1000}, {900000, 1050}, {1000000, 1100}, {1200000, 1150}, {1400000, 1200}, {1600000, 1250},
        {1800000, 1300}, {2000000, 1350}};
    if (score < 1) return 0;
    // Upper bounds are inclusive: a score of 25000 earns 100 points and 25001 earns 150. The
    // brackets must stay in ascending order, since the first match wins.
    for (const Bracket& bracket : kBrackets)
        if (score <= bracket.upTo) return bracket.points;
    return 1350;
}

void Profile::UpdateRank(Board* board, bool bank) {
    if (board == nullptr) return;
    // The speed factor is divided out before the bracket is chosen: 60000 board points at a factor
    // of 2 count as 30000 and earn 150.
    const int scaled = static_cast<int>(static_cast<float>(board->mRankPoints) / board->GetSpeedModeFactorScale());
    const int earned = GetRankPointsBracket(scaled);
    // Banked points leave mRankPoints and the rank alone; a load raises the rank points to the
    // banked total when that is larger.
    if (bank) {
        mBankedRankPoints += earned;
        return;
    }
    mRankPoints += earned;
    const int oldRank = mRank;
    // The rank is worked out again from the total, so one game can pass several ranks and still
    // log a single rank-up with the final one.
    mRank = static_cast<int>(GetRankAtPoints(mRankPoints));
    if (mRank > oldRank && gApp != nullptr)
        gApp->LogStatString(L"RankUp Rank=%d RankPoints=%d Seconds=%d", mRank, static_cast<int>(mRankPoints),
                            GetLiveStats()[0]);
}

// The mask keeps the shift within 0 to 31, so 32 reads bit 0 and -1 reads bit 31.
bool Profile::HasClearedTutorial(int n) const { return (mTutorialFlags >> (static_cast<unsigned>(n) & 31u)) & 1u; }

void Profile::SetTutorialCleared(int n, bool cleared) {
    const uint64_t bit = uint64_t{1} << (static_cast<unsigned>(n) & 31u);
    mTutorialFlags = cleared ? (mTutorialFlags | bit) : (mTutorialFlags & ~bit);
}

void Profile::SetQuestHelpShown(int n, bool shown) {
    if (n >= 0 && n < kNumQuestHelp) mQuestHelpShown[n] = shown;
}

// A number outside the table counts as not yet shown.
bool Profile::WantQuestHelp(int n) const { return n < 0 || n >= kNumQuestHelp || !mQuestHelpShown[n]; }

std::wstring Profile::GetTotalTimePlayed() const { return Utils::GetTimeString(GetLiveStats()[0]); }

void Profile::AddRecentBadge(int badgeId) {
    // A badge already listed keeps its place: with {7, 5, 3}, adding 3 changes nothing, while
    // adding 9 gives {9, 7, 5}.
    if (std::find(std::begin(mRecentBadges), std::end(mRecentBadges), badgeId) != std::end(mRecentBadges)) return;
    mRecentBadges[2] = mRecentBadges[1];
    mRecentBadges[1] = mRecentBadges[0];
    mRecentBadges[0] = badgeId;
}

void Profile::UpdateReplayStatus() {
    for (int& state : mReplayStates)
        if (state == 1) state = 2;
}

int64_t* Profile::ToolCounter(int mode) {
    if (mode < 0 || mode >= kNumModes) return nullptr;
    // Modes 4 to 6 have no tool counter of their own and share entry 0. The pointer leads into
    // this object, so after a load it shows the new player's charges.
    return &mToolCharges[mode <= 3 ? mode : 0];
}

int64_t* Profile::SuperToolCounter(int mode) {
    if (mode < 0 || mode >= kNumModes) return nullptr;
    return &mSuperToolCharges[mode];
}

void Profile::AddToolCharges(int mode, int amount) {
    if (int64_t* counter = ToolCounter(mode)) *counter += amount;
    WriteProfile();
}

void Profile::AddSuperToolCharges(int mode, int amount) {
    if (int64_t* counter = SuperToolCounter(mode)) *counter += amount;
    WriteProfile();
}

int64_t Profile::GetToolCharges() const {
    // The cast only lets the const getter reuse the lookup; nothing is changed through the
    // pointer.
    const int64_t* counter = const_cast<Profile*>(this)->ToolCounter(CurrentGameMode());
    return counter != nullptr ? *counter : 0;
}

int64_t Profile::GetSuperToolCharges() const {
    const int64_t* counter = const_cast<Profile*>(this)->SuperToolCounter(CurrentGameMode());
    return counter != nullptr ? *counter : 0;
}

void Profile::SuperAdUsed() {
    mLastSuperAdTime = ViloTime();
    WriteProfile();
}

int64_t Profile::GetCoolDownRemaining() const {
    // 0 means that no ad was used yet, so there is nothing to wait for.
    if (mLastSuperAdTime == 0) return 0;
    // Minutes become milliseconds: with 30 minutes, an ad at 1000000 and a clock at 1600000,
    // 1200000 remain. A negative setting gives an upper bound of 0, because std::clamp needs
    // bounds in order.
    const int64_t coolDown = static_cast<int64_t>(Behavior().GetBoostSuperRateMins()) * 60000;
    const int64_t remaining = static_cast<int64_t>(mLastSuperAdTime) + coolDown - static_cast<int64_t>(ViloTime());
    // The stored time is monotonic: after a device restart it can lie far
    // ahead of the clock, so the wait never exceeds one cool-down.
    return std::clamp<int64_t>(remaining, 0, std::max<int64_t>(coolDown, 0));
}

int Profile::GetMaxStat(int stat) const {
    if (stat < 0 || stat >= kNumStats) return 0;
    return std::max(mStats[0][stat], mStats[1][stat]);
}

void Profile::SnapshotStats() {
    const int other = 1 - mCurrentStatsBlock;
    // Play goes on in the copy, and the block that was live keeps the committed values until the
    // next snapshot.
    std::copy(std::begin(mStats[mCurrentStatsBlock]), std::end(mStats[mCurrentStatsBlock]), mStats[other]);
    mCurrentStatsBlock = other;
}

void Profile::SetSavedStat(int stat, int value) {
    if (stat < 0 || stat >= kNumStats) return;
    mStats[0][stat] = mStats[1][stat] = value;
}

void Profile::ClearCorruptedProfile() {
    // This must come first, because it refills every charge with the starting amounts and would
    // overwrite the values set below. It also clears mCorrupted, so the caller sets that mark
    // afterwards.
    ClearProfile(true);
    mToolCharges[3] = 20;
    mSuperToolCharges[3] = 10;
    mToolCharges[0] = 20;
    mSuperToolCharges[0] = 20;
    mToolCharges[2] = 10;
    mSuperToolCharges[2] = 20;
    mSuperToolCharges[4] = mSuperToolCharges[6] = mSuperToolCharges[5] = 10;
}

} // namespace Vilo
