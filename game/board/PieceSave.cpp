// The piece's saved record: its fields in a fixed order, without a length or
// tag of its own.
#include <algorithm>

#include "game/board/Piece.h"
#include "game/board/Serialiser.h"

namespace Vilo {

// Load must read the same fields with the same widths in the same order; a change to one side
// alone shifts everything after it.
void Piece::Save(Serialiser& s) {
    s.WriteFloat(mX);
    s.WriteFloat(mY);
    s.WriteLong(mCreatedTick);
    s.WriteFloat(mFallVelocity);
    s.WriteCurvedVal(mScale);
    s.WriteCurvedVal(mAlpha);
    s.WriteCurvedVal(mSelectorAlpha);
    s.WriteFloat(mRotPct);
    for (bool flag : {mSpecialFired, mExplodeHit, mCanMatch, mCanScramble, mTallied, mCanDestroy, mBulging, mCanSwap})
        s.WriteBoolean(flag);
    s.WriteShort(mImmuneTicks);
    s.WriteLong(mMoveCreditId);
    s.WriteLong(mLastMoveCreditId);
    s.WriteLong(mMatchId);
    s.WriteCurvedVal(mMoveCurve);
    s.WriteByte(mMoveToCol);
    s.WriteByte(mMoveToRow);
    s.WriteLong(mChangeTick);
    s.WriteLong(mSwapTick);
    s.WriteLong(mMoveTick);
    // Signed bytes, because -1 stands for no colour in both fields.
    s.WriteSByte(mOldColor);
    s.WriteSByte(mColor);
    s.WriteLong(mFlags);
    s.WriteShort(mExplodeDelay);
    s.WriteLong(mDestroyerId);
    s.WriteLong(mDestroyerFlags);
    s.WriteBoolean(mSelected);
    // A counter of 200 is stored as 127 and comes back as 127.
    s.WriteSByte(std::clamp(mCounter, -128, 127));
    s.WriteShort(mModeData);
    s.WriteFloat(mButterflyValue);
    // The three zeros hold places in the record; Load reads them into a throwaway variable.
    for (float value : {mShakeX, mShakeY, 0.0f, mShakeAmount, mShakeAngle, mFlipPhase, mFlipSpeed, 0.0f, 0.0f})
        s.WriteFloat(value);
}

// Cell, id, mCounterTicks and mCounterPeriod are not in the record, so they keep the values the
// piece already has. The overlay images are not stored either; Update stamps them when the first
// is missing.
void Piece::Load(const Serialiser& s, int format) {
    s.ReadFloat(mX);
    s.ReadFloat(mY);
    s.ReadLong(mCreatedTick);
    s.ReadFloat(mFallVelocity);
    s.ReadCurvedVal(mScale);
    s.ReadCurvedVal(mAlpha);
    s.ReadCurvedVal(mSelectorAlpha);
    s.ReadFloat(mRotPct);
    for (bool* flag : {&mSpecialFired, &mExplodeHit, &mCanMatch, &mCanScramble, &mTallied, &mCanDestroy, &mBulging,
                       &mCanSwap})
        s.ReadBoolean(*flag);
    s.ReadShort(mImmuneTicks);
    s.ReadLong(mMoveCreditId);
    s.ReadLong(mLastMoveCreditId);
    s.ReadLong(mMatchId);
    s.ReadCurvedVal(mMoveCurve);
    s.ReadByte(mMoveToCol);
    s.ReadByte(mMoveToRow);
    s.ReadLong(mChangeTick);
    s.ReadLong(mSwapTick);
    s.ReadLong(mMoveTick);
    s.ReadSByte(mOldColor);
    s.ReadSByte(mColor);
    s.ReadLong(mFlags);
    s.ReadShort(mExplodeDelay);
    s.ReadLong(mDestroyerId);
    s.ReadLong(mDestroyerFlags);
    s.ReadBoolean(mSelected);
    s.ReadSByte(mCounter);
    s.ReadShort(mModeData);
    // For older records the field keeps its present value, 0 in a new piece. Reading it anyway
    // would take the bytes of mShakeX and displace the rest.
    if (format > 101) s.ReadFloat(mButterflyValue);
    float reserved = 0;
    for (float* value : {&mShakeX, &mShakeY, &reserved, &mShakeAmount, &mShakeAngle, &mFlipPhase, &mFlipSpeed,
                         &reserved, &reserved})
        s.ReadFloat(*value);
}

} // namespace Vilo
