// The Lightning board's saved-game chunk (chunk 9): the chance generators,
// the bonus seconds, the clock and the bar, the interface state, and from
// format 104 on the period history and cap and the Blazing Speed flames.
#include <cmath>
#include <memory>
#include <string>

#include "framework/anim/PIEffect.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/quest/ModeSave.h"

namespace Vilo {

namespace {

constexpr int kFormatWithPeriods = 104;

// The chunk as read, applied to the board only when all of it is sound.
struct SpeedChunk {
    QuasiRandom five, ten;
    int bonus = 0;
    float shownBonus = 0;
    float elapsed = 0;
    CurvedVal barFill;
    float tubeGlow = 0;
    float clockRate = 0;
    int totalBonus = 0;
    std::string uiState;
    bool hasPeriods = false;
    std::vector<int> periods;
    int periodCap = 0;
    // Owned here, so a chunk rejected halfway frees the flames it had already built.
    std::unique_ptr<PIEffect> flames[2];
};

bool Finite(float value) { return std::isfinite(value); }

// Values must be read in exactly the order SaveGameExtra writes them. Read failures collect in the
// serialiser and are tested once before the range checks, so nothing is judged on partly read
// data.
bool ReadSpeedChunk(const Serialiser& s, int format, SpeedChunk& chunk) {
    GameChunkHeader header;
    unsigned start = 0;
    if (!s.CheckReadGameChunkHeader(GAMECHUNK_LIGHTNING_BOARD, header, start)) {
        s.FailRead("no Lightning chunk");
        return false;
    }
    for (QuasiRandom* chance : {&chunk.five, &chunk.ten}) {
        s.ReadValuePair(chance->mCurve);
        s.ReadValuePair(chance->mAccumulator);
        s.ReadValuePair(chance->mChance);
    }
    s.ReadValuePair(chunk.bonus);
    s.ReadValuePair(chunk.shownBonus);
    s.ReadValuePair(chunk.elapsed);
    s.ReadValuePair(chunk.barFill);
    s.ReadValuePair(chunk.tubeGlow);
    s.ReadValuePair(chunk.clockRate);
    s.ReadValuePair(chunk.totalBonus);
    int length = 0;
    // The length stays 0 when the two bytes are not there, and a negative one skips the text as
    // well. The name is then empty and goes through the same IsUIStateName check as any other.
    if (s.Need(2, "interface state")) length = s.Buffer::ReadShort();
    if (length > 0 && s.Need(length, "interface state")) {
        chunk.uiState.resize(static_cast<size_t>(length));
        s.ReadBytes(reinterpret_cast<unsigned char*>(chunk.uiState.data()), length);
    }
    if (format >= kFormatWithPeriods) {
        chunk.hasPeriods = true;
        s.ReadVectorPair(chunk.periods);
        s.ReadValuePair(chunk.periodCap);
        for (int i = 0; i < 2; ++i) {
            bool present = false;
            s.ReadValuePair(present);
            // An absent flame has no state bytes after its flag, so its slot stays null and
            // reading goes on with the next flag.
            if (!present || s.ReadFailed()) continue;
            chunk.flames[i] = Board::NewSpeedTextEffect(i);
            // A flame that cannot be built or restored fails the whole chunk, because the reader
            // would no longer know where the next value starts.
            if (chunk.flames[i] == nullptr || !chunk.flames[i]->LoadState(s, false)) s.FailRead("Blazing Speed flame state");
        }
    }
    if (s.ReadFailed()) return false;
    // Bonus seconds and tick caps stop at the largest count a saved game may
    // hold, so the time gems' additions cannot overflow.
    bool sound = SpeedBoard::IsUIStateName(chunk.uiState) && Board::InCount(chunk.bonus) &&
                 Board::InCount(chunk.totalBonus) && Board::InCount(chunk.periodCap) && Finite(chunk.shownBonus) &&
                 Finite(chunk.elapsed) && chunk.elapsed >= 0 && Finite(chunk.tubeGlow) && Finite(chunk.clockRate) &&
                 chunk.clockRate >= 0;
    // PiecesDropped compares these chances with a random fraction; a NaN would make every such
    // comparison false and stop the time gems for good.
    for (const QuasiRandom* chance : {&chunk.five, &chunk.ten})
        sound = sound && Finite(chance->mAccumulator) && Finite(chance->mChance);
    for (int bonus : chunk.periods) sound = sound && Board::InCount(bonus);
    if (!sound) s.FailRead("Lightning chunk values out of range");
    return sound;
}

} // namespace

// A dead board writes nothing and reports false. Otherwise the header goes out first, and its
// start position is kept so that it can be finalized once the chunk's content is written.
bool SpeedBoard::SaveGameExtra(Serialiser& s, int version) {
    if (mDead) return false;
    const long start = s.WriteGameChunkHeader(GAMECHUNK_LIGHTNING_BOARD, -1);
    // Counts through 78 to 80 for the five-second chance and 81 to 83 for the ten-second one,
    // which leads up to the fixed 84 below.
    int pair = 78;
    for (const QuasiRandom* chance : {&mFiveSecChance, &mTenSecChance}) {
        s.WriteValuePair(pair++, chance->mCurve);
        s.WriteValuePair(pair++, chance->mAccumulator);
        s.WriteValuePair(pair++, chance->mChance);
    }
    s.WriteValuePair(84, mBonusSeconds);
    s.WriteValuePair(85, mShownBonusSeconds);
    s.WriteValuePair(86, mElapsedTicks);
    // A resumed game animates the bar from where it was shown to its fill.
    const float full = static_cast<float>(mBonusSeconds) / 60;
    // With 30 bonus seconds the fill is 0.5; if the bar last showed 0.2, the curve is set to run
    // from 0.2 to 0.5. This changes the live curve too, not just the saved copy. Raising mLastOut
    // makes a second save straight afterwards leave the range alone.
    if (mBarFill.mLastOut < full) {
        mBarFill.mOutMin = mBarFill.mLastOut;
        mBarFill.mOutMax = std::min(1.0f, full);
        mBarFill.mLastOut = full;
    }
    s.WriteValuePair(87, mBarFill);
    s.WriteValuePair(88, mTubeGlow);
    s.WriteValuePair(89, mClockRate);
    s.WriteValuePair(90, mTotalBonusSeconds);
    s.Buffer::WriteShort(static_cast<short>(mUIStateName.size()));
    s.WriteBytes(reinterpret_cast<const unsigned char*>(mUIStateName.data()), static_cast<int>(mUIStateName.size()));
    // The reader tests the same constant, so both sides agree on whether this part exists; an
    // older format ends after the interface state.
    if (version >= kFormatWithPeriods) {
        s.WriteVectorPair(183, mPeriodBonuses);
        s.WriteValuePair(184, mPeriodTickCap);
        for (int i = 0; i < 2; ++i) {
            PIEffect* flame = mSpeedTextEffects[i].get();
            // The flag is written even when false, since the reader expects one for each of the
            // two slots.
            const bool present = flame != nullptr && flame->mError.empty(); // a broken effect has no state to save
            s.WriteValuePair(187 + i, present);
            if (present) flame->SaveState(s, false);
        }
    }
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
    return true;
}

void SpeedBoard::LoadGameExtra(const Serialiser& s, int version) {
    SpeedChunk chunk;
    // The board's fields are touched only after the whole chunk has passed, so a failed read
    // leaves them all as they were.
    if (!ReadSpeedChunk(s, version, chunk)) return; // LoadGame turns the failure into a new game
    mFiveSecChance = chunk.five;
    mTenSecChance = chunk.ten;
    mBonusSeconds = chunk.bonus;
    mShownBonusSeconds = chunk.shownBonus;
    mElapsedTicks = chunk.elapsed;
    mBarFill = chunk.barFill;
    mTubeGlow = chunk.tubeGlow;
    mClockRate = chunk.clockRate;
    mTotalBonusSeconds = chunk.totalBonus;
    mUIStateName = chunk.uiState;
    // A save from before these fields leaves the board's own period history, cap and flames in
    // place.
    if (chunk.hasPeriods) {
        mPeriodBonuses = chunk.periods;
        mPeriodTickCap = chunk.periodCap;
        // Ownership moves to the board; a slot saved as absent replaces the board's effect with
        // null.
        for (int i = 0; i < 2; ++i) mSpeedTextEffects[i] = std::move(chunk.flames[i]);
    }
}

bool SpeedBoard::LoadGame(const Serialiser& s, bool closeReplayOffer) {
    // KeepLoadedGame runs only when the base load succeeded.
    return Board::LoadGame(s, closeReplayOffer) && KeepLoadedGame(*this, s);
}

} // namespace Vilo
