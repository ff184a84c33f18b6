// The Butterflies board's saved-game chunk (chunk 3): the spawn and climb
// settings, the spawn state and the spider's place and walk (from format 107
// on with its wander, which moves the place it picks its target from),
// followed by the quest board's chunks. The chunk is read whole and checked before anything
// of the board changes; a bad one fails the load, which deals a new game.
#include <cmath>

#include "game/modes/butterflies/ButterflyBoard.h"

namespace Vilo {

namespace {

// The chunk as read, applied only when all of it is sound.
struct ButterflyChunk {
    int moveCountdown = 0, dropCountdown = 0, grabTick = 0, dropCounter = 0, spawnCountStart = 0;
    float dropPerLevel = 0, movePerLevel = 0, spawnCountMax = 0, spawnCountPerLevel = 0, spawnOwed = 0;
    float spiderCol = 0, walkStart = 0, walkTarget = 0, spawnCount = 0;
    float sideChance = 0, sideChancePerLevel = 0, sideChanceMax = 0;
    bool scoringButterfly = false;
    CurvedVal spiderWalk;
    bool spiderNotYetDropped = false;
    bool hasWander = false, wanderActive = false;
    int wanderState = 0, grabWait = 0;
    float wanderOrigin = 0;
};

constexpr int kFormatWithWander = 107;
constexpr int kLastWanderState = 3; // 0 to 2 the three legs of a wander, 3 an idle grab

// Counts that are counted on from stay far from the int range. Spawn
// counts and the owed count may be negative (an entry with a negative start
// spawns nothing); above they are bounded, as every spawn adds them up.
constexpr int kMaxCount = Board::kMaxCount;

bool Column(float col) { return std::isfinite(col) && col >= 0 && col <= ButterflyBoard::kSize - 1; }

bool Sound(const ButterflyChunk& c) {
    for (float value : {c.dropPerLevel, c.movePerLevel, c.spawnCountPerLevel, c.sideChance, c.sideChancePerLevel,
                        c.sideChanceMax})
        if (!std::isfinite(value)) return false;
    const float maxSpawn = ButterflyBoard::kMaxSpawnCount;
    return c.grabTick >= -1 && c.grabTick < kMaxCount && c.dropCounter > -kMaxCount && c.dropCounter < kMaxCount &&
           c.spawnCountMax > 0 && c.spawnCountMax <= maxSpawn && std::isfinite(c.spawnCount) &&
           c.spawnCount <= maxSpawn && std::isfinite(c.spawnOwed) && c.spawnOwed < maxSpawn + 1 && Column(c.spiderCol) && Column(c.walkStart) && Column(c.walkTarget) &&
           std::isfinite(c.spiderWalk.mInIncrement) && std::isfinite(c.spiderWalk.mInVal) && c.wanderState >= 0 &&
           c.wanderState <= kLastWanderState && std::isfinite(c.wanderOrigin) && std::fabs(c.wanderOrigin) < kMaxCount &&
           c.grabWait > -kMaxCount && c.grabWait < kMaxCount;
}

} // namespace

bool ButterflyBoard::SaveGameExtra(Serialiser& s, int version) {
    // A game whose butterfly is on its way into the web is lost: nothing is kept.
    if (mDeathSequence || mDyingPieceId != -1 || AnyIntoWeb()) return false;
    const long start = s.WriteGameChunkHeader(GAMECHUNK_BUTTERFLY_BOARD, -1);
    s.WriteValuePair(116, mMoveCountdown);
    s.WriteValuePair(117, mDropCountdown);
    s.WriteValuePair(118, mGrabTick);
    s.WriteValuePair(119, mDropCounter);
    s.WriteValuePair(120, mSpawnCountStart);
    s.WriteValuePair(121, mDropCountdownPerLevel);
    s.WriteValuePair(122, mMoveCountdownPerLevel);
    s.WriteValuePair(123, mSpawnCountMax);
    s.WriteValuePair(124, mSpawnCountPerLevel);
    s.WriteValuePair(125, mSpawnOwed);
    s.WriteValuePair(127, mSpiderCol);
    s.WriteValuePair(128, mWalkStartCol);
    s.WriteValuePair(129, mWalkTargetCol);
    s.WriteValuePair(130, mSpawnCount);
    s.WriteValuePair(131, mSideSpawnChance);
    s.WriteValuePair(132, mSideSpawnChancePerLevel);
    s.WriteValuePair(133, mSideSpawnChanceMax);
    s.WriteValuePair(134, mScoringButterfly);
    s.WriteValuePair(135, mSpiderWalk);
    s.WriteValuePair(136, mSpiderNotYetDropped);
    if (version >= kFormatWithWander) {
        s.WriteValuePair(194, mRandomMoveActive);
        s.WriteValuePair(195, mRandomMoveState);
        s.WriteValuePair(196, mWanderOrigin);
        s.WriteValuePair(197, mGrabWait);
    }
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
    return QuestBoard::SaveGameExtra(s, version);
}

void ButterflyBoard::LoadGameExtra(const Serialiser& s, int version) {
    const int at = s.GetCurrReadBytePos();
    GameChunkHeader header;
    unsigned start = 0;
    if (!s.CheckReadGameChunkHeader(GAMECHUNK_BUTTERFLY_BOARD, header, start)) {
        // Another chunk: neither this one nor the quest board's is read and
        // the new game's values stay. A file that ends here fails the read.
        if (!s.ReadFailed()) s.SeekReadByte(static_cast<unsigned>(at));
        return;
    }
    ButterflyChunk c;
    for (int* value : {&c.moveCountdown, &c.dropCountdown, &c.grabTick, &c.dropCounter, &c.spawnCountStart})
        s.ReadValuePair(*value);
    for (float* value : {&c.dropPerLevel, &c.movePerLevel, &c.spawnCountMax, &c.spawnCountPerLevel, &c.spawnOwed,
                         &c.spiderCol, &c.walkStart, &c.walkTarget, &c.spawnCount, &c.sideChance,
                         &c.sideChancePerLevel, &c.sideChanceMax})
        s.ReadValuePair(*value);
    s.ReadValuePair(c.scoringButterfly);
    c.spiderWalk.mUpdateCounter = nullptr;
    s.ReadValuePair(c.spiderWalk);
    s.ReadValuePair(c.spiderNotYetDropped);
    if (version >= kFormatWithWander) {
        c.hasWander = true;
        s.ReadValuePair(c.wanderActive);
        s.ReadValuePair(c.wanderState);
        s.ReadValuePair(c.wanderOrigin);
        s.ReadValuePair(c.grabWait);
    }
    if (s.ReadFailed()) return; // LoadGame turns the failure into a new game
    if (!Sound(c)) {
        s.FailRead("butterfly chunk values out of range");
        return;
    }
    // The quest board's chunks next; the board changes only when they load too.
    QuestBoard::LoadGameExtra(s, version);
    if (s.ReadFailed()) return;
    mMoveCountdown = c.moveCountdown;
    mDropCountdown = c.dropCountdown;
    mGrabTick = c.grabTick;
    mDropCounter = c.dropCounter;
    mSpawnCountStart = c.spawnCountStart;
    mDropCountdownPerLevel = c.dropPerLevel;
    mMoveCountdownPerLevel = c.movePerLevel;
    mSpawnCountMax = c.spawnCountMax;
    mSpawnCountPerLevel = c.spawnCountPerLevel;
    mSpawnOwed = c.spawnOwed;
    mSpiderCol = c.spiderCol;
    mWalkStartCol = c.walkStart;
    mWalkTargetCol = c.walkTarget;
    mSpawnCount = c.spawnCount;
    mSideSpawnChance = c.sideChance;
    mSideSpawnChancePerLevel = c.sideChancePerLevel;
    mSideSpawnChanceMax = c.sideChanceMax;
    mScoringButterfly = c.scoringButterfly;
    mSpiderWalk = c.spiderWalk;
    mSpiderNotYetDropped = c.spiderNotYetDropped;
    // An older game's spider stands still and picks its next target.
    mRandomMoveActive = c.hasWander && c.wanderActive;
    mRandomMoveState = c.wanderState;
    mWanderOrigin = c.wanderOrigin;
    mGrabWait = c.grabWait;
}

} // namespace Vilo
