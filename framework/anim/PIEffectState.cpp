/*
 * Writes a running effect's state to a bit buffer and rebuilds the effect from it. A record opens
 * with its length, then a header, then one block per emitter instance in layer order, holding the
 * free emitters with their particles and then the instance's own particles. Several optional
 * particle items carry no mark in the record, so saver and loader must test the same definition
 * flags in the same order. Loading resets the animation, checks counts and indices before using
 * them, takes members from the effect's pools and recalculates particle transforms; a block that
 * fails resets the animation again.
 */
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIMath.h"
#include "hostkit/fs/Fs.h"

namespace Vilo {

namespace {

constexpr short kStateVersion = 1;
// Smallest particle record (no optional items, no variations), and the
// smallest entries of the emitter block's lists: counts read from a record
// are accepted only when that many entries fit before its end.
constexpr int kMinParticleBytes = 4 * 4 + 3 * 16 + 4 + 2 + 2 * 4;
// Two bytes of type index before the 78 of the smallest particle make 80.
constexpr int kMinParticleEntryBytes = 2 + kMinParticleBytes;
// Two bytes of list position, 78 of particle and 4 of particle count make 84. The emission states
// are left out, so this is a lower bound.
constexpr int kMinFreeEmitterEntryBytes = 2 + kMinParticleBytes + 4;
constexpr float kMinVariation = 0.00001f;

// Rounds the read position up to a whole byte, as SaveState does before writing: bit 13 becomes
// 16, and 16 stays 16.
void AlignRead(const Buffer& buffer) { buffer.SeekReadBit(unsigned((buffer.mReadBitPos + 7) / 8 * 8)); }

int BytesBefore(const Buffer& buffer, int end) { return end - buffer.GetCurrReadBytePos(); }

// A name a saved state may load: a path that stays inside the content folder
// and names no drive.
bool IsContentPath(const std::string& name) {
    return !name.empty() && name.find(':') == std::string::npos &&
           hostkit::fs::Resolve(name, hostkit::fs::Root::Content).has_value();
}

bool Finite(const TPoint<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The pointer difference is an index only while type points into this emitter's own vector.
int TypeIndex(const PIEmitter* emitter, const PIParticleDef* type) {
    return int(type - emitter->mParticleDefVector.data());
}

} // namespace

void PIEffect::SaveParticleDefInstance(Buffer& buffer, PIParticleDefInstance* state) {
    buffer.WriteFloat(state->mEmitAccum);
    buffer.WriteFloat(state->mNumberVar);
    buffer.WriteLong(state->mSerial);
    buffer.WriteLong(state->mPassCount);
}

// Reads in the order SaveParticleDefInstance writes; the two must change together.
void PIEffect::LoadParticleDefInstance(const Buffer& buffer, PIParticleDefInstance* state) {
    state->mEmitAccum = buffer.ReadFloat();
    state->mNumberVar = buffer.ReadFloat();
    state->mSerial = buffer.ReadLong();
    state->mPassCount = buffer.ReadLong();
    // A pass leaves less than one member owed, so no saved state owes more.
    if (!std::isfinite(state->mEmitAccum)) state->mEmitAccum = 0;
    // The finite test has to come first, because std::min would hand a NaN back. A stored 500
    // becomes 1, so the next pass does not release 500 members at once.
    state->mEmitAccum = std::min(state->mEmitAccum, 1.0f);
    // The value stays in use until UpdateParticleDef draws a new one, so a NaN here would spoil
    // the emission rate for up to 25 passes.
    if (!std::isfinite(state->mNumberVar)) state->mNumberVar = 0;
}

// Writes one member, either a particle or a free emitter; the latter has no type, so the
// type-dependent items are left out for it.
void PIEffect::SaveParticle(Buffer& buffer, PILayer* layer, PIParticleInstance* p) {
    const PIParticleDef* type = p->mParticleDef;
    buffer.WriteFloat(p->mTimeAlive);
    buffer.WriteFloat(p->mLife);
    // The age travels as a life fraction; members that keep their own
    // fraction (free emitters, members of stopped emitters) keep the larger.
    buffer.WriteFloat(std::max(p->mLifeFrac, float(p->mAge / 2147483648.0)));
    buffer.WriteFloat(p->mZoom);
    buffer.WriteFPoint(p->mPos);
    buffer.WriteFPoint(p->mVel);
    buffer.WriteFPoint(p->mOrigin);
    if (type != nullptr && type->mAttachToEmitter) {
        buffer.WriteFPoint(p->mSpawnOffset);
        buffer.WriteFloat(p->mEmitterAngle);
    }
    buffer.WriteFloat(p->mAngle);
    short mask = 0;
    // The mask goes ahead of the values so that the loader knows which floats follow: variations 0
    // and 3 alone give 1 + 8 = 9 and two floats. NUM_VARIATIONS has to fit the bits of a short.
    for (int i = 0; i < PIParticleInstance::NUM_VARIATIONS; ++i)
        if (std::fabs(p->mVariation[i]) >= kMinVariation) mask = short(mask | 1 << i);
    buffer.WriteShort(mask);
    for (int i = 0; i < PIParticleInstance::NUM_VARIATIONS; ++i)
        if ((mask & 1 << i) != 0) buffer.WriteFloat(p->mVariation[i]);
    buffer.WriteFloat(p->mSizeX);
    buffer.WriteFloat(p->mSizeY);
    if (type != nullptr && type->mRandomStartColor) buffer.WriteFloat(p->mRandU);
    if (type != nullptr && type->mRandomStartCel) buffer.WriteShort(short(p->mRandFrame));
    // mRandS shifts deflector segments, so a layer without deflectors does not need it.
    if (!layer->mLayerDef->mDeflectorVector.empty()) buffer.WriteFloat(p->mRandS);
}

// The caller must set mParticleDef first, since it decides which items are read, and mSerial,
// which PickStartColor may use. Returns false when a checked number is not finite, but still reads
// the member to its end.
bool PIEffect::LoadParticle(const Buffer& buffer, PILayer* layer, PIParticleInstance* p) {
    const PIParticleDef* type = p->mParticleDef;
    p->mTimeAlive = buffer.ReadFloat();
    p->mLife = buffer.ReadFloat();
    p->mLifeFrac = buffer.ReadFloat();
    p->mZoom = buffer.ReadFloat();
    p->mPos = buffer.ReadFPoint();
    p->mVel = buffer.ReadFPoint();
    p->mOrigin = buffer.ReadFPoint();
    bool finite = Finite(p->mPos) && Finite(p->mVel) && Finite(p->mOrigin) && std::isfinite(p->mZoom);
    if (type != nullptr && type->mAttachToEmitter) {
        p->mSpawnOffset = buffer.ReadFPoint();
        p->mEmitterAngle = buffer.ReadFloat();
        finite = finite && Finite(p->mSpawnOffset) && std::isfinite(p->mEmitterAngle);
    }
    p->mAngle = buffer.ReadFloat();
    int mask = buffer.ReadShort();
    for (int i = 0; i < PIParticleInstance::NUM_VARIATIONS; ++i) {
        // A variation whose bit is clear has no bytes in the record and becomes zero, so a reused
        // member keeps no old value.
        p->mVariation[i] = (mask & 1 << i) != 0 ? buffer.ReadFloat() : 0;
        finite = finite && std::isfinite(p->mVariation[i]);
    }
    p->mSizeX = buffer.ReadFloat();
    p->mSizeY = buffer.ReadFloat();
    if (type != nullptr && type->mRandomStartColor) p->mRandU = buffer.ReadFloat();
    // Read to move past the two bytes SaveParticle wrote; the items after it would be misread
    // otherwise.
    if (type != nullptr && type->mRandomStartCel) buffer.ReadShort();
    if (!layer->mLayerDef->mDeflectorVector.empty()) p->mRandS = buffer.ReadFloat();
    finite = finite && std::isfinite(p->mAngle) && std::isfinite(p->mSizeX) && std::isfinite(p->mSizeY) &&
             std::isfinite(p->mRandU) && std::isfinite(p->mRandS);

    const double updates = double(p->mLife) * UpdatesPerSecond();
    // The age counts a whole life as 2^31, so a stored fraction of 0.25 gives 536870912. Step and
    // inverse follow from the life: 2 seconds at 100 updates per second is 200 updates and an
    // inverse of 0.005.
    p->mAge = PIMath::SaturateInt(double(p->mLifeFrac) * 2147483648.0);
    p->mAgeStep = PIMath::AgeStepFor(updates);
    p->mUpdateInverse = updates != 0 ? float(1 / updates) : 0;
    if (type != nullptr && type->mSingleParticle) {
        // Single particles never age.
        p->mAge = 1;
        p->mAgeStep = 0;
        p->mUpdateInverse = 0;
    }
    PickStartColor(type, p);
    // The mask keeps the draw within 0 to 32767, which fits the short SaveParticle writes.
    p->mRandFrame = type != nullptr && type->mRandomStartCel ? int(mRand.Next() & 0x7FFF) : 0;
    return finite;
}

// Writes one instance's block in the order LoadEmitterBlock reads it. The counts of emission
// states are not stored; they follow from the effect definition.
void PIEffect::SaveEmitterBlock(Buffer& buffer, PILayer* layer, PIEmitterInstance* instance) {
    const PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    const PIEmitter* emitter = EmitterOf(def);
    const bool transformed = !IsIdentityMatrix(instance->mTransform);
    buffer.WriteBoolean(transformed);
    if (transformed) buffer.WriteTransform2D(instance->mTransform);
    buffer.WriteBoolean(instance->mWasActive);
    buffer.WriteBoolean(instance->mEmitting);
    for (PIParticleDefInstance& state : instance->mParticleDefInstances) SaveParticleDefInstance(buffer, &state);
    for (PIParticleDefInstance& state : instance->mFreeEmitterDefInstances) SaveParticleDefInstance(buffer, &state);

    // The first position in the sub-emitter list that names each emitter type.
    std::map<const PIEmitter*, int> firstPosition;
    // Walking backwards lets the lowest position overwrite the later ones: for indices 4, 7, 4 the
    // emitter at index 4 ends with position 0.
    for (size_t k = def->mFreeEmitterIndices.size(); k-- > 0;)
        firstPosition[mDef->mEmitterVector[size_t(def->mFreeEmitterIndices[k])].get()] = int(k);
    buffer.WriteLong(instance->mFreeEmitterGroup.mCount);
    // Members go out from head to tail and the loader appends them, so the list order survives.
    for (PIParticleInstance* m = instance->mFreeEmitterGroup.mHead; m != nullptr; m = m->mNext) {
        auto* f = static_cast<PIFreeEmitterInstance*>(m);
        buffer.WriteShort(short(firstPosition[f->mEmitter]));
        SaveParticle(buffer, layer, f);
        for (PIParticleDefInstance& state : f->mParticleDefInstances) SaveParticleDefInstance(buffer, &state);
        buffer.WriteLong(f->mParticleGroup.mCount);
        for (PIParticleInstance* p = f->mParticleGroup.mHead; p != nullptr; p = p->mNext) {
            buffer.WriteShort(short(TypeIndex(f->mEmitter, p->mParticleDef)));
            SaveParticle(buffer, layer, p);
        }
    }
    buffer.WriteLong(instance->mParticleGroup.mCount);
    for (PIParticleInstance* p = instance->mParticleGroup.mHead; p != nullptr; p = p->mNext) {
        buffer.WriteShort(short(TypeIndex(emitter, p->mParticleDef)));
        SaveParticle(buffer, layer, p);
    }
}

// The short form leaves out file name, checksum, generator and transforms; Update loads such a
// record as the start state. An effect in error writes nothing and returns false.
bool PIEffect::SaveState(Buffer& buffer, bool shortForm) {
    if (!mError.empty()) return false;
    // An update leaves its plain groups' last step to the next draw or
    // update; a saved game takes that step now, so that the particles it
    // holds are where the next update expects them.
    if (!shortForm) IntegratePendingGroups();
    buffer.SeekWriteBit(unsigned((buffer.mWriteBitPos + 7) / 8 * 8));
    const int start = buffer.GetCurrWriteBytePos();
    // Holds the place of the length, which is known once the record is complete.
    buffer.WriteLong(0);
    buffer.WriteShort(kStateVersion);
    if (!shortForm) {
        buffer.WriteString(mFileName);
        buffer.WriteLong(mChecksum);
    }
    buffer.WriteFloat(mFramePos);
    if (!shortForm) {
        buffer.WriteString(mRand.Serialize());
        buffer.WriteBoolean(mEmitAfterTimeline);
        buffer.WriteTransform2D(mEmitterTransform);
        buffer.WriteTransform2D(mEffectTransform);
    }
    // At position zero there are no blocks, and LoadState stops at the same point.
    if (mFramePos > 0)
        for (PILayer& layer : mLayerVector)
            for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) SaveEmitterBlock(buffer, &layer, &instance);
    const int end = buffer.GetCurrWriteBytePos();
    buffer.SeekWriteByte(unsigned(start));
    // The length leaves out its own four bytes: a record from byte 8 to byte 108 stores 96, and
    // the loader, standing at byte 12 after reading it, finds the end at 108.
    buffer.WriteLong(end - start - 4);
    // Returns to the end so that later writes follow the record instead of overwriting it.
    buffer.SeekWriteByte(unsigned(end));
    return true;
}

// Returns false at the first bad count, index or number and leaves the instance partly filled;
// LoadState then resets the animation.
bool PIEffect::LoadEmitterBlock(const Buffer& buffer, PILayer* layer, PIEmitterInstance* instance, int recordEnd) {
    const PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    PIEmitter* emitter = EmitterOf(def);
    if (emitter == nullptr) return false;
    if (buffer.ReadBoolean()) instance->mTransform = buffer.ReadTransform2D();
    instance->mWasActive = buffer.ReadBoolean();
    instance->mEmitting = buffer.ReadBoolean();
    for (PIParticleDefInstance& state : instance->mParticleDefInstances) LoadParticleDefInstance(buffer, &state);
    for (PIParticleDefInstance& state : instance->mFreeEmitterDefInstances) LoadParticleDefInstance(buffer, &state);

    // Refuses a count before anything is allocated for it: with 1000 bytes left, 12 particles of
    // 80 bytes pass and 13 do not. The product is taken in long long because a large count would
    // overflow an int.
    auto countFits = [&](int count, int minBytes) {
        return count >= 0 && (long long)count * minBytes <= BytesBefore(buffer, recordEnd);
    };
    const int freeEmitters = buffer.ReadLong();
    if (!countFits(freeEmitters, kMinFreeEmitterEntryBytes)) return false;
    for (int j = 0; j < freeEmitters; ++j) {
        int position = buffer.ReadShort();
        if (position < 0 || size_t(position) >= def->mFreeEmitterIndices.size()) return false;
        PIFreeEmitterInstance* f = mFreeEmitterPool.Alloc();
        // Linked before its data is read, so that a failed read leaves the member in the group and
        // not outside every list.
        instance->mFreeEmitterGroup.Append(f);
        f->mEmitter = mDef->mEmitterVector[size_t(def->mFreeEmitterIndices[size_t(position)])].get();
        // Serials are not stored with members; each takes its place in the list.
        f->mSerial = j;
        if (!LoadParticle(buffer, layer, f)) return false;
        std::vector<PIParticleDef>& types = f->mEmitter->mParticleDefVector;
        // Sized before the particles are read, because they keep pointers to these elements; a
        // later resize could leave those pointers dangling.
        f->mParticleDefInstances.resize(types.size());
        for (PIParticleDefInstance& state : f->mParticleDefInstances) LoadParticleDefInstance(buffer, &state);
        const int particles = buffer.ReadLong();
        if (!countFits(particles, kMinParticleEntryBytes)) return false;
        for (int k = 0; k < particles; ++k) {
            int index = buffer.ReadShort();
            if (index < 0 || size_t(index) >= types.size()) return false;
            PIParticleInstance* p = mParticlePool.Alloc();
            f->mParticleGroup.Append(p);
            p->mEmitter = f->mEmitter;
            p->mFreeEmitter = f;
            p->mParticleDef = &types[size_t(index)];
            p->mDefInstance = &f->mParticleDefInstances[size_t(index)];
            p->mSerial = k;
            if (!LoadParticle(buffer, layer, p)) return false;
            // Comes after LoadParticle because the transform depends on the age, sizes and angles
            // read there, and on mFramePos, which LoadState has already set.
            CalcParticleTransform(layer, instance, f->mEmitter, p->mParticleDef, &f->mParticleGroup, p);
        }
    }
    const int particles = buffer.ReadLong();
    if (!countFits(particles, kMinParticleEntryBytes)) return false;
    std::vector<PIParticleDef>& types = emitter->mParticleDefVector;
    for (int k = 0; k < particles; ++k) {
        int index = buffer.ReadShort();
        if (index < 0 || size_t(index) >= types.size()) return false;
        PIParticleInstance* p = mParticlePool.Alloc();
        instance->mParticleGroup.Append(p);
        p->mEmitter = emitter;
        p->mParticleDef = &types[size_t(index)];
        p->mDefInstance = &instance->mParticleDefInstances[size_t(index)];
        p->mSerial = k;
        if (!LoadParticle(buffer, layer, p)) return false;
        CalcParticleTransform(layer, instance, emitter, p->mParticleDef, &instance->mParticleGroup, p);
    }
    return true;
}

// Takes the step that UpdateParticleGroup left owing. Clearing mIsPlain keeps the next update from
// taking that step a second time.
void PIEffect::IntegratePendingGroups() {
    const auto integrate = [this](PIParticleGroup* group) {
        if (!group->mIsPlain) return;
        IntegratePlainGroup(group);
        group->mIsPlain = false;
    };
    for (PILayer& layer : mLayerVector)
        for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) {
            integrate(&instance.mParticleGroup);
            for (PIParticleInstance* m = instance.mFreeEmitterGroup.mHead; m != nullptr; m = m->mNext)
                integrate(&static_cast<PIFreeEmitterInstance*>(m)->mParticleGroup);
        }
}

// Every exit after the length has been read leaves the buffer at the end of this record, even on
// failure, so a record behind it can still be found.
bool PIEffect::LoadState(const Buffer& buffer, bool shortForm) {
    if (!mError.empty()) return false;
    ResetAnim();
    AlignRead(buffer);
    const int length = buffer.ReadLong();
    if (length < 0 || length > buffer.GetBytesAvailable()) {
        // No record can be this long: nothing after it can be found either.
        buffer.SeekReadByte(unsigned(buffer.GetDataLen()));
        return false;
    }
    const int recordEnd = buffer.GetCurrReadBytePos() + length;
    auto skip = [&](bool result) {
        buffer.SeekReadByte(unsigned(recordEnd));
        return result;
    };
    const int version = buffer.ReadShort();
    if (!shortForm) {
        std::string fileName = buffer.ReadString();
        // With an effect already loaded the stored name is not used, and the checksum alone
        // decides whether the record belongs to it.
        if (!mLoaded) {
            if (!IsContentPath(fileName)) return skip(false);
            LoadEffect(fileName);
            if (!mError.empty()) return skip(false);
        }
        // The blocks hold indices and unmarked items that make sense only against the same
        // definition, so a different checksum ends the load.
        if (buffer.ReadLong() != mChecksum) return skip(false);
    }
    mFramePos = buffer.ReadFloat();
    if (!shortForm) {
        mRand.SRand(buffer.ReadString());
        // A pending reseed would make the next Update replace the generator state just restored.
        mWantReseed = false;
        mEmitAfterTimeline = buffer.ReadBoolean();
        mEmitterTransform = buffer.ReadTransform2D();
        mEffectTransform = buffer.ReadTransform2D();
    } else if (version == 0) {
        // Short records of version 0 carry a flag and two transforms here; they are read to reach
        // the blocks and then dropped.
        buffer.ReadBoolean();
        buffer.ReadTransform2D();
        buffer.ReadTransform2D();
    }
    if (!std::isfinite(mFramePos)) mFramePos = 0;
    if (!(mFramePos > 0)) return skip(true);
    for (PILayer& layer : mLayerVector) {
        for (PIEmitterInstance& instance : layer.mEmitterInstanceVector) {
            // The position test catches a block that read beyond its record even though its counts
            // and indices passed.
            if (!LoadEmitterBlock(buffer, &layer, &instance, recordEnd) ||
                buffer.GetCurrReadBytePos() > recordEnd) {
                ResetAnim();
                return skip(false);
            }
        }
    }
    return skip(true);
}

} // namespace Vilo
