/*
 * Serialises a PIEffectFile into a byte vector, in a versioned compact form or an older form with
 * class tags, chosen once from mVersioned. Write walks the file top down: textures, emitter types,
 * layers, then global settings, and the helpers append each field to one shared buffer. Nothing is
 * padded or patched afterwards, so the order of calls is the format itself. Emitter types must
 * precede layers, because placed emitters in the older form refer back to class-table positions
 * recorded while the types were written.
 */
#include "framework/anim/PIEffectWriter.h"

#include <cstring>

namespace Vilo {

namespace {

// Holds the state of a single run. Write moves the buffer out and does not reset the class count
// or the emitter references, so each instance serves for one call.
class EffectWriter {
public:
    explicit EffectWriter(const PIEffectFile& file) : mFile(file), mKpf(file.mVersioned) {}

    std::vector<uint8_t> Write() {
        String("PIEffect");
        // Only the versioned form carries a version number; in the older form the notes follow the
        // signature directly.
        if (mKpf) I32(mFile.mVersion);
        String(mFile.mNotes);
        I16(int(mFile.mTextures.size()));
        for (const PIEffectFile::Texture& texture : mFile.mTextures) WriteTexture(texture);
        I16(int(mFile.mEmitters.size()));
        for (size_t i = 0; i < mFile.mEmitters.size(); ++i) {
            Tag("CEmitterType");
            // Must run between the tag and the body: the body's own tags raise the count further.
            // With no textures, and a first emitter holding one particle type and no keys, the
            // references are 2 and then 6, since the particle type's tag adds 2 in between.
            mEmitterRefs.push_back(mClassCount);
            WriteEmitterType(mFile.mEmitters[i]);
        }
        I16(int(mFile.mLayers.size()));
        for (size_t i = 0; i < mFile.mLayers.size(); ++i) WriteLayer(i);
        Color3(mFile.mBkgColor);
        Zeros(2 * 4);
        I16(mFile.mFrameRate);
        Zeros(3 * 2);
        I32(mFile.mWidth);
        I32(mFile.mHeight);
        Zeros(5 * 4);
        I32(mFile.mPreRollFrames);
        I32(mFile.mLastFrame);
        String("");
        U8(0);
        Zeros(2 * 2);
        // The start state is a length and raw bytes, present only from version 1 of the versioned
        // form; otherwise not even a zero length is written.
        if (mKpf && mFile.mVersion >= 1) {
            I32(int(mFile.mStartState.size()));
            mOut.insert(mOut.end(), mFile.mStartState.begin(), mFile.mStartState.end());
        }
        return std::move(mOut);
    }

private:
    void U8(int v) { mOut.push_back(uint8_t(v)); }
    // Low byte first, so 0x1234 becomes 34 12. Higher bits are dropped.
    void I16(int v) {
        U8(v);
        U8(v >> 8);
    }
    void I32(int v) {
        // Shifting as unsigned keeps negative values well defined; the bytes go out lowest first.
        for (int i = 0; i < 4; ++i) U8(int(uint32_t(v) >> (8 * i)));
    }
    void F32(float v) {
        uint32_t bits;
        // Copies the bit pattern, so the float is stored exactly and not converted to an integer.
        std::memcpy(&bits, &v, 4);
        I32(int(bits));
    }
    void Point(const TPoint<float>& p) {
        F32(p.x);
        F32(p.y);
    }
    // A flag takes one byte in the versioned form and four in the older one, so a flag cannot be
    // swapped for U8 or I32 without breaking one of the forms.
    void Bool(bool v) { mKpf ? U8(v ? 1 : 0) : I32(v ? 1 : 0); }
    // n counts bytes and is the same in both forms, unlike the width of Bool. The runs hold the
    // place of fields that are not taken from the PIEffectFile.
    void Zeros(int n) { mOut.insert(mOut.end(), size_t(n), 0); }
    void String(const std::string& s) {
        U8(int(s.size()));
        mOut.insert(mOut.end(), s.begin(), s.end());
    }
    void Color3(const Color& c) {
        I32(c.mRed);
        I32(c.mGreen);
        I32(c.mBlue);
    }
    // A class tag as a length and a name, which the reader enters twice in
    // its class table.
    void Tag(const std::string& name) {
        // The versioned form has no tags, so there the class count stays 0 and the recorded
        // emitter references go unused.
        if (mKpf) return;
        I16(int(name.size()));
        mOut.insert(mOut.end(), name.begin(), name.end());
        mClassCount += 2;
    }

    // Finds control points by the address of the curve, so callers must pass the object inside
    // mFile and not a copy. The path flag selects the map and the cast, and must match the real
    // type.
    const std::vector<TPoint<float>>* Controls(const void* curve, bool path, size_t keys) const {
        const std::vector<TPoint<float>>* controls = nullptr;
        if (path) {
            auto it = mFile.mSmoothPaths.find(static_cast<const PIValue2D*>(curve));
            if (it != mFile.mSmoothPaths.end()) controls = &it->second;
        } else {
            auto it = mFile.mSmoothCurves.find(static_cast<const PIValue*>(curve));
            if (it != mFile.mSmoothCurves.end()) controls = &it->second;
        }
        // Each key needs two control points: three keys need six, and with five the curve is
        // written as having none. A single key never has any.
        return controls != nullptr && keys > 1 && controls->size() >= 2 * keys ? controls : nullptr;
    }

    // The control points of key i (relative), and the smooth flag word of the older form.
    void KeyTail(const std::vector<TPoint<float>>* controls, size_t i) {
        // The older form has a fixed tail, with default points when there are no controls; the
        // versioned form writes a tail only if the curve's header or flag announced control
        // points.
        if (!mKpf || controls != nullptr) {
            Point(controls != nullptr ? (*controls)[2 * i] : TPoint<float>());
            Point(controls != nullptr ? (*controls)[2 * i + 1] : TPoint<float>());
        }
        if (!mKpf) {
            I32(0);
            // The flag is inverted: 0 when control points are present, 1 when they are not.
            I32(controls != nullptr ? 0 : 1);
        }
    }

    void Curve(const PIValue& value) {
        const std::vector<PIValuePoint>& keys = value.mValuePointVector;
        const std::vector<TPoint<float>>* controls = Controls(&value, false, keys.size());
        int header = 0;
        if (mKpf) {
            const int n = int(keys.size());
            // The header packs the count into the low three bits, where 7 means that a 16-bit
            // count follows. 0x08 marks control points, 0x10 a first time of 0, and bits 5 and 6
            // hold a first value of 0, 1 or 2 plus one. Keys (0, 1) and (0.5, 3) without controls
            // give 2 + 0x10 + 0x40 = 0x52, and the curve takes 9 bytes.
            header = (n < 7 ? n : 7) | (controls != nullptr ? 0x08 : 0);
            if (n > 0 && keys[0].mTime == 0) header |= 0x10;
            if (n > 0 && (keys[0].mValue == 0 || keys[0].mValue == 1 || keys[0].mValue == 2))
                header |= (int(keys[0].mValue) + 1) << 5;
            U8(header);
            if (n >= 7) I16(n);
        } else {
            I16(int(keys.size()));
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            Tag("CDataOverLifeKey");
            // What the header already states about the first key is left out. In the older form
            // the header stays 0, so every key is written in full.
            if (!(i == 0 && (header & 0x10) != 0)) F32(keys[i].mTime);
            if (!(i == 0 && (header & 0x60) != 0)) F32(keys[i].mValue);
            KeyTail(controls, i);
        }
    }

    void Path(const PIValue2D& value) {
        const std::vector<PIValuePoint2D>& keys = value.mValuePoint2DVector;
        const std::vector<TPoint<float>>* controls = Controls(&value, true, keys.size());
        I16(int(keys.size()));
        // The flag is written only for two or more keys, matching Controls, which returns null for
        // fewer.
        if (mKpf && keys.size() > 1) Bool(controls != nullptr);
        for (size_t i = 0; i < keys.size(); ++i) {
            Tag("CKey");
            // Path times are stored as integers, while Curve stores its times as floats.
            I32(int(keys[i].mTime));
            Point(keys[i].mValue);
            KeyTail(controls, i);
        }
    }

    // Like Path, but without control points or a smooth flag in either form.
    void PointList(const PIValue2D& value) {
        I16(int(value.mValuePoint2DVector.size()));
        for (const PIValuePoint2D& key : value.mValuePoint2DVector) {
            Tag("CPointKey");
            I32(int(key.mTime));
            Point(key.mValue);
        }
    }

    void Points(const std::vector<PIValue2D>& points) {
        I16(int(points.size()));
        for (const PIValue2D& point : points) {
            Tag("CEPoint");
            Zeros(2 * 4);
            PointList(point);
        }
    }

    void WriteTexture(const PIEffectFile::Texture& texture) {
        Tag("CMultiTexture");
        String(texture.mName);
        I16(texture.mNumCels);
        // The versioned form names an image file and stops here; the older form embeds the pixels
        // of each cel.
        if (mKpf) {
            I16(texture.mRows);
            Bool(texture.mPadded);
            String(texture.mImageFile);
            return;
        }
        for (int j = 0; j < texture.mNumCels; ++j) {
            // Cels missing from the vector are written as default ones, so the number of records
            // still equals the count written above.
            const PIEffectFile::Cel cel = size_t(j) < texture.mCels.size() ? texture.mCels[size_t(j)] : PIEffectFile::Cel();
            Tag("CTexture");
            String("");
            I32(0);
            I32(cel.mWidth);
            I32(cel.mHeight);
            I32(cel.mBitsPerPixel);
            I32(0);
            for (size_t k = 0; k < size_t(cel.mWidth) * size_t(cel.mHeight); ++k) {
                // Pixels past the end of mBits become 0, which keeps the data at width times
                // height.
                uint32_t v = k < cel.mBits.size() ? cel.mBits[k] : 0;
                // Eight-bit cels keep only the top byte of the pixel. For others, 0x11223344
                // becomes 0x11443322, stored as 22 33 44 11.
                if (cel.mBitsPerPixel == 8)
                    U8(int(v >> 24));
                else // stored with red and blue swapped
                    I32(int((v & 0xFF00FF00u) | (v & 0xFFu) << 16 | (v >> 16 & 0xFFu)));
            }
        }
    }

    void WriteEmitterType(const PIEmitter& emitter) {
        I32(0);
        String(emitter.mName);
        Bool(false);
        I32(0);
        Bool(emitter.mReverseOrder);
        I16(int(emitter.mParticleDefVector.size()));
        // A reversed type list is read back to front.
        for (size_t i = 0; i < emitter.mParticleDefVector.size(); ++i) {
            size_t at = emitter.mReverseOrder ? emitter.mParticleDefVector.size() - 1 - i : i;
            WriteParticleType(emitter.mParticleDefVector[at]);
        }
        I32(0);
        // No count precedes these curves, so their number and order are part of the layout.
        for (const PIValue& value : emitter.mValues) Curve(value);
        Zeros(2 * 4);
    }

    void WriteParticleType(const PIParticleDef& type) {
        Tag("CEmParticleType");
        Zeros(4 * 16);
        Bool(type.mAdditive);
        Bool(type.mSingleParticle);
        Bool(type.mPreserveColor);
        Bool(type.mAttachToEmitter);
        F32(type.mAttachVal);
        Bool(type.mFlipX);
        Bool(type.mFlipY);
        Bool(type.mRandomStartCel);
        I32(type.mColorCycles);
        I32(type.mAlphaCycles);
        Bool(false);
        String(type.mName);
        Bool(type.mAlignToMotion);
        Bool(type.mRandomInitAngle);
        Bool(type.mAngleFromEmitter);
        I32(type.mInitAngle);
        I32(type.mAlignOffset);
        I32(type.mCelCycle);
        Bool(type.mRandomStartColor);
        I32(0);
        I32(type.mTextureIdx);
        I16(int(type.mColor.mInterpolatorPointVector.size()));
        for (const PIInterpolatorPoint& key : type.mColor.mInterpolatorPointVector) {
            Tag("CColorPoint");
            // Colour keys are three single bytes, from bits 16 to 23 down to the lowest, whereas
            // Color3 writes three 32-bit integers.
            U8(int(key.mValue >> 16));
            U8(int(key.mValue >> 8));
            U8(int(key.mValue));
            F32(key.mTime);
        }
        I16(int(type.mAlpha.mInterpolatorPointVector.size()));
        for (const PIInterpolatorPoint& key : type.mAlpha.mInterpolatorPointVector) {
            Tag("CAlphaPoint");
            U8(int(key.mValue));
            F32(key.mTime);
        }
        // The 28 curves are split into runs with other fields between them, so mValues must hold
        // at least 28 entries and the index order must stay as it is.
        for (int i = 0; i <= 22; ++i) Curve(type.mValues[i]);
        Point(type.mRefPointOfs);
        Zeros(2 * 4);
        Bool(type.mLockAspect);
        for (int i = 23; i <= 25; ++i) Curve(type.mValues[i]);
        I32(type.mInitAngleRange);
        I32(type.mInitAngleBase);
        Bool(type.mColorFromSource);
        Bool(type.mColorFromSourceLive);
        Bool(type.mUseEmitterAngle);
        Curve(type.mValues[26]);
        Curve(type.mValues[27]);
        I32(0);
        // An empty curve still occupies its place: one zero byte in the versioned form, a 16-bit
        // zero count in the older.
        Curve(PIValue());
        Bool(type.mRandomStartColorKey);
        Bool(type.mAlphaFromSourceLive);
        Bool(type.mColorKeysInSequence);
        I32(type.mColorKeyStep);
        Bool(type.mAlphaFromSource);
    }

    void WriteLayer(size_t index) {
        const PILayerDef& layer = mFile.mLayers[index];
        Tag("CLayer");
        String(layer.mName);
        I16(int(layer.mEmitterInstanceDefVector.size()));
        for (size_t i = 0; i < layer.mEmitterInstanceDefVector.size(); ++i)
            WritePlacedEmitter(layer.mEmitterInstanceDefVector[i], mFile.PlacementAt(index, i));
        I16(int(layer.mDeflectorVector.size()));
        for (const PIDeflector& deflector : layer.mDeflectorVector) {
            Tag("CDeflector");
            String(deflector.mName);
            F32(deflector.mBounce);
            F32(deflector.mHits);
            F32(deflector.mThickness);
            Bool(deflector.mVisible);
            Path(deflector.mPosition);
            Points(deflector.mPoints);
            Curve(deflector.mActive);
            Curve(deflector.mAngle);
        }
        I16(int(layer.mBlockerVector.size()));
        for (const PIBlocker& blocker : layer.mBlockerVector) {
            Tag("CBlocker");
            String(blocker.mName);
            Zeros(5 * 4);
            Path(blocker.mPosition);
            Points(blocker.mPoints);
            Curve(blocker.mActive);
            Curve(blocker.mAngle);
        }
        Path(layer.mOffset);
        Curve(layer.mAngle);
        String("");
        Zeros(32);
        I16(0);
        Zeros(36);
        I16(int(layer.mForceVector.size()));
        for (const PIForce& force : layer.mForceVector) {
            Tag("CForce");
            String(force.mName);
            Bool(force.mVisible);
            Path(force.mPosition);
            // Force curves go out in the order 2, empty, 0, 4, 5, 3, 1, which differs from their
            // order in memory.
            Curve(force.mValues[2]);
            Curve(PIValue());
            Curve(force.mValues[0]);
            Curve(force.mValues[4]);
            Curve(force.mValues[5]);
            Curve(force.mValues[3]);
            Curve(force.mValues[1]);
        }
        Zeros(28);
    }

    void WritePlacedEmitter(const PIEmitterInstanceDef& def, const PIEffectFile::Placement& placement) {
        Tag("CEmitter");
        Zeros(12 * 4 + 2 * 4);
        I32(def.mWarmupFrames);
        I32(0);
        String(def.mName);
        const bool circle = def.mEmitterGeom == PI_GEOM_CIRCLE;
        // A circle is stored as an ellipse, and the flag written a few fields later tells the two
        // apart.
        I32(circle ? PI_GEOM_ELLIPSE : def.mEmitterGeom);
        Zeros(2 * 4);
        Bool(circle);
        Bool(def.mEmitIn);
        Bool(def.mEmitOut);
        Color3(placement.mTint);
        I32(0);
        I32(def.mNumberOfPoints);
        I32(def.mEmitterIdx);
        Path(def.mPosition);
        Points(def.mPoints);
        for (int i = 0; i <= 16; ++i) Curve(def.mValues[i]);
        I32(def.mNumberOfRows);
        I32(0);
        Curve(def.mValues[17]);
        I32(0);
        Curve(def.mValues[18]);
        // The mask file is written as a list of zero or one names, so the count must agree with
        // the string that follows.
        I16(placement.mMaskFile.empty() ? 0 : 1);
        if (!placement.mMaskFile.empty()) String(placement.mMaskFile);
        Bool(placement.mHasMask);
        String(placement.mMaskName);
        Zeros(2 * 4);
        Bool(def.mInvertMask);
        Zeros(2 * 4);
        Bool(def.mIsSuperEmitter);
        I16(int(def.mFreeEmitterIndices.size()));
        // The versioned form stores plain emitter indices. The older one stores class-table
        // references, so with references 2 and 6, index 1 is written as 6; negative or
        // out-of-range indices pass through unchanged.
        for (int index : def.mFreeEmitterIndices)
            I16(mKpf || index < 0 || size_t(index) >= mEmitterRefs.size() ? index : mEmitterRefs[size_t(index)]);
        I32(0);
        Zeros(2 * 4);
    }

    // Held by reference, so the file must outlive the writer; the curve lookups also depend on its
    // addresses.
    const PIEffectFile& mFile;
    const bool mKpf;
    std::vector<uint8_t> mOut;
    int mClassCount = 0;            // entries of the reader's class table (older form)
    std::vector<int> mEmitterRefs; // class-table size after each emitter type's tag
};

} // namespace

const PIEffectFile::Placement& PIEffectFile::PlacementAt(size_t layer, size_t emitter) const {
    // Static, so the returned reference stays valid after the call. Placements may be shorter than
    // the layer or emitter lists, and the gaps get this shared default.
    static const Placement kDefault;
    if (layer >= mPlacements.size() || emitter >= mPlacements[layer].size()) return kDefault;
    return mPlacements[layer][emitter];
}

std::vector<uint8_t> WritePIEffect(const PIEffectFile& file) { return EffectWriter(file).Write(); }

} // namespace Vilo
