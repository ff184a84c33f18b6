#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/anim/PIEffect.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/MD5.h"
#include "framework/foundation/ViloCache.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

std::map<std::string, std::unique_ptr<PILifeValueTable>> PIParticleDef::mPILifeValueTableMap;
std::mutex PIParticleDef::mPILifeValueTableLock;
std::atomic<int> gParticleTypeCount{0};

namespace {

constexpr int kChecksumBlock = 1024;

// Smallest encodings of the records an effect file counts, in the compact
// versioned form (the tagged form only adds bytes). A count is accepted only
// when that many records could follow, so no count makes the reader
// allocate more than the file holds.
constexpr int kMinTextureBytes = 7;
constexpr int kMinOldCelBytes = 23;
constexpr int kMinEmitterTypeBytes = 67;
constexpr int kMinParticleTypeBytes = 64;
constexpr int kMinColorKeyBytes = 7;
constexpr int kMinAlphaKeyBytes = 5;
constexpr int kMinCurveKeyBytes = 4;
constexpr int kMinPathKeyBytes = 12;
constexpr int kMinPointBytes = 12;
constexpr int kMinEPointBytes = 10;
constexpr int kMinLayerBytes = 80;
constexpr int kMinPlacedEmitterBytes = 48;
constexpr int kMinDeflectorBytes = 20;
constexpr int kMinBlockerBytes = 20;
constexpr int kMinForceBytes = 11;
constexpr int kMinStringBytes = 1;
constexpr int kMinRefBytes = 2;

bool ContainsKpf(const std::string& fileName) {
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(".kpf") != std::string::npos;
}

// The leading decimal number of text with an optional sign, held in the int
// range; 0 when text does not start with one.
int LeadingInt(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 31);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

// ---- Primitive reads ----

int PIEffect::BytesLeft() const { return mReadBuffer.GetDataLen() - mReadPos; }

// Reads n bytes into out (or skips them when out is null). Past the end of
// the data, or after an earlier overrun, out is zeroed and the load fails.
bool PIEffect::ReadBytes(void* out, int n) {
    if (mReadFailed || n < 0 || n > BytesLeft()) {
        if (!mReadFailed) FailData("Unexpected end of file");
        mReadFailed = true;
        if (out != nullptr && n > 0) std::memset(out, 0, size_t(n));
        return false;
    }
    // Every 1024-byte block the read enters adds its words to the checksum.
    const unsigned char* data = mReadBuffer.GetDataPtr();
    const int size = mReadBuffer.GetDataLen();
    while (n > 0 && mNextChecksumBlock * kChecksumBlock <= mReadPos + n - 1) {
        const int start = mNextChecksumBlock * kChecksumBlock;
        const int length = std::min(kChecksumBlock, size - start);
        uint32_t sum = uint32_t(mChecksum);
        for (int i = 0; i < length / 4; ++i) {
            const unsigned char* w = data + start + 4 * i;
            uint32_t word = uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
            sum += uint32_t(i) ^ word;
        }
        mChecksum = int32_t(sum);
        ++mNextChecksumBlock;
    }
    if (out != nullptr && n > 0) std::memcpy(out, data + mReadPos, size_t(n));
    mReadPos += n;
    return true;
}

void PIEffect::Skip(int n) { ReadBytes(nullptr, n); }

uint8_t PIEffect::ReadU8() {
    uint8_t b[1];
    ReadBytes(b, 1);
    return b[0];
}

int16_t PIEffect::ReadI16() {
    uint8_t b[2];
    ReadBytes(b, 2);
    return int16_t(uint16_t(b[0] | b[1] << 8));
}

int32_t PIEffect::ReadI32() {
    uint8_t b[4];
    ReadBytes(b, 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

float PIEffect::ReadF32() {
    uint32_t bits = uint32_t(ReadI32());
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

TPoint<float> PIEffect::ReadF32Point() {
    float x = ReadF32();
    return TPoint<float>(x, ReadF32());
}

bool PIEffect::ReadBool() { return mIsKpf ? ReadU8() != 0 : ReadI32() != 0; }

Color PIEffect::ReadColor3() {
    int r = ReadI32() & 0xFF;
    int g = ReadI32() & 0xFF;
    return Color(r, g, ReadI32() & 0xFF, 255);
}

std::string PIEffect::ReadString() {
    int length = ReadU8();
    if (length > BytesLeft()) {
        Skip(length);
        return std::string();
    }
    std::string text(size_t(length), '\0');
    ReadBytes(text.data(), length);
    return text;
}

int PIEffect::CheckCount(int count, int minBytesEach) {
    if (count < 0 || (long long)count * minBytesEach > BytesLeft()) {
        FailData("Bad count");
        mReadFailed = true;
        return 0;
    }
    return count;
}

int PIEffect::ReadCount(int minBytesEach) { return CheckCount(ReadI16(), minBytesEach); }

void PIEffect::FailData(const std::string& what) {
    Fail(what + " at byte " + std::to_string(mReadPos) + " of " + mFileName);
}

// ---- Tags of the older form ----

std::string PIEffect::ReadStringS() {
    int tag = ReadI16();
    std::string name;
    int copies = 2;
    if (tag == -1) {
        ReadI16(); // schema
        int length = CheckCount(ReadI16(), 1);
        name.resize(size_t(length));
        ReadBytes(name.data(), length);
    } else if ((tag & 0x8000) != 0) {
        size_t index = size_t(tag & 0x7FFF);
        if (index >= mClassNames.size()) {
            FailData("Bad class index");
            mReadFailed = true;
            return name;
        }
        name = mClassNames[index];
        copies = 1;
    } else {
        int length = CheckCount(tag, 1);
        name.resize(size_t(length));
        ReadBytes(name.data(), length);
    }
    if (mReadFailed) return name;
    for (int i = 0; i < copies; ++i) mClassNames.push_back(name);
    return name;
}

bool PIEffect::ExpectCmd(const std::string& tag) {
    if (mIsKpf) return true;
    if (ReadStringS() == tag) return true;
    return Fail("Expected '" + tag + "'");
}

// ---- Curves ----

namespace {

// Sets up the Bezier path of a smooth curve or path from its key points,
// their times and the control points read (two per segment).
void InitPath(Bezier* bezier, const std::vector<TPoint<float>>& points, const std::vector<float>& times,
              const std::vector<TPoint<float>>& controls) {
    if (points.size() >= 2 && controls.size() >= 2 * (points.size() - 1))
        bezier->Init(points.data(), controls.data(), times.data(), int(points.size()));
}

} // namespace

bool PIEffect::ReadKeyTail(const TPoint<float>& at, bool first, bool withControls,
                           std::vector<TPoint<float>>* controls) {
    if (!mIsKpf || withControls) {
        // The incoming control point of the first key is not used.
        TPoint<float> in = ReadF32Point() + at;
        TPoint<float> out = ReadF32Point() + at;
        if (!first) controls->push_back(in);
        controls->push_back(out);
    }
    if (mIsKpf) return false;
    ReadI32();
    return (ReadI32() & 1) == 0;
}

void PIEffect::ReadValue(PIValue* value) {
    int header = 0;
    int count;
    if (mIsKpf) {
        header = ReadU8();
        count = header & 7;
        if (count == 7) count = ReadI16();
    } else {
        count = ReadI16();
    }
    // The first key may take no bytes at all (time 0, constant value).
    if (count > 0) count = CheckCount(count - 1, kMinCurveKeyBytes) + 1;
    if (count < 0) count = CheckCount(count, 0);
    bool smooth = count > 1 && (header & 0x08) != 0;
    std::vector<TPoint<float>> controls;
    for (int i = 0; i < count && !mReadFailed; ++i) {
        bool integerTime = false;
        if (!mIsKpf) {
            std::string tag = ReadStringS();
            if (tag != "CDataKey" && tag != "CDataOverLifeKey") {
                Fail("CDataKey or CDataOverLifeKey expected");
                continue;
            }
            integerTime = tag == "CDataKey";
        }
        PIValuePoint key;
        if ((header & 0x10) != 0 && i == 0)
            key.mTime = 0;
        else
            key.mTime = integerTime ? float(ReadI32()) : ReadF32();
        if (i == 0 && (header & 0x60) != 0)
            key.mValue = float(((header & 0x60) >> 5) - 1);
        else
            key.mValue = ReadF32();
        smooth |= ReadKeyTail(TPoint<float>(key.mTime, key.mValue), i == 0, smooth, &controls);
        value->mValuePointVector.push_back(key);
    }
    std::vector<PIValuePoint>& keys = value->mValuePointVector;
    if (!smooth && keys.size() == 2 && keys[0].mValue == keys[1].mValue) keys.pop_back();
    if (!smooth) return;
    std::vector<TPoint<float>> points;
    std::vector<float> times;
    for (const PIValuePoint& key : keys) {
        points.emplace_back(key.mTime, key.mValue);
        times.push_back(key.mTime);
    }
    InitPath(&value->mBezier, points, times, controls);
}

void PIEffect::ReadValue2D(PIValue2D* value) {
    int count = ReadCount(kMinPathKeyBytes);
    bool smooth = mIsKpf && count > 1 && ReadBool();
    std::vector<TPoint<float>> controls;
    for (int i = 0; i < count && !mReadFailed; ++i) {
        ExpectCmd("CKey");
        PIValuePoint2D key;
        key.mTime = float(ReadI32());
        key.mValue = ReadF32Point();
        smooth |= ReadKeyTail(key.mValue, i == 0, smooth, &controls);
        value->mValuePoint2DVector.push_back(key);
    }
    if (!smooth) return;
    std::vector<TPoint<float>> points;
    std::vector<float> times;
    for (const PIValuePoint2D& key : value->mValuePoint2DVector) {
        points.push_back(key.mValue);
        times.push_back(key.mTime);
    }
    InitPath(&value->mBezier, points, times, controls);
}

void PIEffect::ReadEPoint(PIValue2D* value) {
    int count = ReadCount(kMinPointBytes);
    for (int i = 0; i < count && !mReadFailed; ++i) {
        ExpectCmd("CPointKey");
        PIValuePoint2D key;
        key.mTime = float(ReadI32());
        key.mValue = ReadF32Point();
        value->mValuePoint2DVector.push_back(key);
    }
}

// A list of geometry points, each a tagged record holding a point list.
void PIEffect::ReadPoints(std::vector<PIValue2D>* points) {
    int count = ReadCount(kMinEPointBytes);
    for (int i = 0; i < count && !mReadFailed; ++i) {
        ExpectCmd("CEPoint");
        ReadF32Point();
        points->emplace_back();
        ReadEPoint(&points->back());
    }
}

// ---- Textures ----

void PIEffect::ReadTexture(PITexture* texture, int* blankImages) {
    ExpectCmd("CMultiTexture");
    texture->mName = ReadString();
    texture->mNumCels = CheckCount(ReadI16(), 0);
    if (mIsKpf) {
        int rows = ReadI16();
        texture->mPadded = ReadBool();
        std::string fileName = ReadString();
        if (mReadFailed) return;
        texture->mImageStrip = GetImage(texture->mName, fileName);
        MemoryImage* strip = texture->mImageStrip;
        if (strip == nullptr) {
            Fail("Unable to load image: " + fileName);
            return;
        }
        if (strip->mCelRows == 1 && strip->mCelCols == 1) {
            strip->mCelRows = rows;
            strip->mCelCols = rows != 0 ? texture->mNumCels / rows : 0;
        }
        SetImageOpts(texture->mImageStrip);
        // A cel takes at least one pixel of the strip.
        if (texture->mNumCels > std::max(strip->GetWidth(), 0) * std::max(strip->GetHeight(), 0)) {
            FailData("Bad cel count");
            return;
        }
        for (int j = 0; j < texture->mNumCels; ++j) {
            TRect<int> cel = strip->GetCelRect(j);
            if (texture->mPadded) cel = TRect<int>(cel.x + 1, cel.y + 1, cel.width - 2, cel.height - 2);
            PITextureChunk chunk;
            chunk.mTexture = texture;
            chunk.mImage = strip;
            if (strip->mParentImage != nullptr) {
                mDef->mHasAtlasTextures = true;
                chunk.mImage = strip->mParentImage;
                cel.x += strip->mParentLeft;
                cel.y += strip->mParentTop;
            }
            float w = float(chunk.mImage->GetWidth()), h = float(chunk.mImage->GetHeight());
            if (w > 0 && h > 0) {
                chunk.mU0 = float(cel.x) / w;
                chunk.mV0 = float(cel.y) / h;
                chunk.mU1 = float(cel.x + cel.width) / w;
                chunk.mV1 = float(cel.y + cel.height) / h;
            }
            chunk.mScale = float(std::max(cel.width, cel.height));
            if (chunk.mScale > 0) {
                chunk.mWidthRatio = float(cel.width) / chunk.mScale;
                chunk.mHeightRatio = float(cel.height) / chunk.mScale;
            }
            texture->mTextureChunkVector.push_back(chunk);
        }
        return;
    }
    texture->mPadded = false;
    texture->mNumCels = CheckCount(texture->mNumCels, kMinOldCelBytes);
    for (int j = 0; j < texture->mNumCels && !mReadFailed; ++j) {
        ExpectCmd("CTexture");
        ReadString();
        ReadI32();
        int width = ReadI32();
        int height = ReadI32();
        int bitsPerPixel = ReadI32();
        ReadI32();
        const int bytesPerPixel = bitsPerPixel == 8 ? 1 : 4;
        if (!IsValidImageSize(width, height) ||
            (long long)width * height * bytesPerPixel > (long long)std::max(BytesLeft(), 0)) {
            FailData("Bad image size");
            mReadFailed = true;
            return;
        }
        std::vector<uint32_t> pixels(PixelCount(width, height));
        for (uint32_t& pixel : pixels) {
            if (bitsPerPixel == 8) {
                pixel = 0x00FFFFFFu | uint32_t(ReadU8()) << 24;
            } else {
                uint32_t v = uint32_t(ReadI32());
                pixel = (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | (v >> 16 & 0xFFu);
            }
        }
        SharedImageRef image;
        bool isNew = false;
        if (gViloAppBase != nullptr)
            image = gViloAppBase->GetSharedImage("!" + mFileName + ":" + std::to_string((*blankImages)++), "",
                                                 &isNew, false, true);
        if (MemoryImage* memory = image) {
            memory->Create(width, height);
            std::copy(pixels.begin(), pixels.end(), memory->GetBits());
            SetImageOpts(image);
            if (isNew) memory->BitsChanged();
        }
        texture->mImageVector.push_back(image);
    }
}

// ---- Emitter and particle types ----

void PIEffect::ReadEmitterType(PIEmitter* emitter) {
    ReadI32();
    emitter->mName = ReadString();
    ReadBool();
    ReadI32();
    emitter->mReverseOrder = ReadBool();
    int types = ReadCount(kMinParticleTypeBytes);
    for (int i = 0; i < types && !mReadFailed; ++i) {
        PIParticleDef type;
        ReadParticleDef(&type);
        if (emitter->mReverseOrder)
            emitter->mParticleDefVector.insert(emitter->mParticleDefVector.begin(), std::move(type));
        else
            emitter->mParticleDefVector.push_back(std::move(type));
    }
    ReadI32();
    for (PIValue& value : emitter->mValues) ReadValue(&value);
    ReadI32();
    ReadI32();
}

void PIEffect::ReadParticleDef(PIParticleDef* type) {
    ExpectCmd("CEmParticleType");
    Skip(4 * 16);
    type->mAdditive = ReadBool();
    type->mDrawMode = type->mAdditive ? 1 : 0;
    type->mSingleParticle = ReadBool();
    type->mPreserveColor = ReadBool() && mGlobalAllowPreserveColor;
    type->mAttachToEmitter = ReadBool();
    type->mAttachVal = ReadF32();
    type->mFlipX = ReadBool();
    type->mFlipY = ReadBool();
    type->mRandomStartCel = ReadBool();
    type->mColorCycles = ReadI32();
    type->mAlphaCycles = ReadI32();
    ReadBool();
    type->mName = ReadString();
    type->mAlignToMotion = ReadBool();
    type->mRandomInitAngle = ReadBool();
    type->mAngleFromEmitter = ReadBool();
    type->mInitAngle = ReadI32();
    type->mAlignOffset = ReadI32();
    type->mCelCycle = ReadI32();
    type->mRandomStartColor = ReadBool();
    ReadI32();
    type->mTextureIdx = ReadI32();

    int colors = ReadCount(kMinColorKeyBytes);
    for (int i = 0; i < colors && !mReadFailed; ++i) {
        ExpectCmd("CColorPoint");
        uint32_t r = ReadU8(), g = ReadU8(), b = ReadU8();
        PIInterpolatorPoint key;
        key.mValue = 0xFF000000u | r << 16 | g << 8 | b;
        key.mTime = ReadF32();
        type->mColor.mInterpolatorPointVector.push_back(key);
    }
    int alphas = ReadCount(kMinAlphaKeyBytes);
    for (int i = 0; i < alphas && !mReadFailed; ++i) {
        ExpectCmd("CAlphaPoint");
        PIInterpolatorPoint key;
        key.mValue = ReadU8();
        key.mTime = ReadF32();
        type->mAlpha.mInterpolatorPointVector.push_back(key);
    }
    for (int i = 0; i <= 22; ++i) ReadValue(&type->mValues[i]);
    type->mRefPointOfs = ReadF32Point();
    ReadI32();
    ReadI32();
    type->mLockAspect = ReadBool();
    for (int i = 23; i <= 25; ++i) ReadValue(&type->mValues[i]);
    type->mInitAngleRange = ReadI32();
    type->mInitAngleBase = ReadI32();
    type->mColorFromSource = ReadBool();
    type->mColorFromSourceLive = ReadBool();
    type->mUseEmitterAngle = ReadBool();
    ReadValue(&type->mValues[26]);
    ReadValue(&type->mValues[27]);
    ReadI32();
    PIValue discarded;
    ReadValue(&discarded);
    type->mRandomStartColorKey = ReadBool();
    type->mAlphaFromSourceLive = ReadBool();
    type->mColorKeysInSequence = ReadBool();
    type->mColorKeyStep = ReadI32();
    type->mAlphaFromSource = ReadBool();
    if (mReadFailed) return;

    if (type->mTextureIdx < 0 || size_t(type->mTextureIdx) >= mDef->mTextureVector.size()) {
        FailData("Bad texture index");
        return;
    }
    PITexture* texture = mDef->mTextureVector[size_t(type->mTextureIdx)].get();
    if (!mIsKpf && !texture->mImageVector.empty()) {
        // The older form gives the reference point in pixels of the first image.
        MemoryImage* first = texture->mImageVector.front();
        if (first != nullptr && first->GetWidth() > 0 && first->GetHeight() > 0) {
            type->mRefPointOfs.x /= float(first->GetWidth());
            type->mRefPointOfs.y /= float(first->GetHeight());
        }
    }
    type->mTextureChunkVector = texture->mTextureChunkVector;
    for (PITextureChunk& chunk : type->mTextureChunkVector) {
        chunk.mOffsetX = -type->mRefPointOfs.x * chunk.mScale;
        chunk.mOffsetY = -type->mRefPointOfs.y * chunk.mScale;
        if (type->mFlipX) chunk.mWidthRatio = -chunk.mWidthRatio;
        if (type->mFlipY) chunk.mHeightRatio = -chunk.mHeightRatio;
    }
    type->mFollowEmitterAngle = type->mAttachToEmitter || type->mSingleParticle;
    type->BuildLifeValueTable();
    ++gParticleTypeCount;
}

void PIParticleDef::BuildLifeValueTable() {
    auto table = std::make_unique<PILifeValueTable>();
    auto wrap = [](float t) { return t > 1.0001f ? t - std::floor(t) : t; };
    for (int r = 0; r < PILifeValueTable::kRows; ++r) {
        const float t = float(r) / 32;
        PILifeValueEntry& e = table->mEntries[r];
        e.mSize = mValues[16].GetValueAt(t);
        e.mSizeY = mValues[25].GetValueAt(t);
        e.mVelocity = mValues[17].GetValueAt(t);
        e.mWeight = mValues[18].GetValueAt(t) - 1;
        e.mSpin = mValues[19].GetValueAt(t) - 1;
        e.mMotion = mValues[20].GetValueAt(t);
        uint32_t rgb = mColor.GetValueAt(wrap(t * float(mColorCycles + 1.0)));
        uint32_t alpha = mAlpha.GetValueAt(wrap(t * float(mAlphaCycles + 1.0)));
        e.mColor = (rgb & 0x00FFFFFFu) | alpha << 24;
    }
    unsigned char digest[16];
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(table.get()), unsigned(sizeof(PILifeValueTable)));
    MD5Final(digest, &context);
    std::lock_guard<std::mutex> lock(mPILifeValueTableLock);
    auto [it, inserted] =
        mPILifeValueTableMap.try_emplace(std::string(reinterpret_cast<const char*>(digest), 16), std::move(table));
    mLifeValueTable = it->second.get();
}

// ---- Layers ----

void PIEffect::ReadLayer(PILayer* layer, PILayerDef* layerDef) {
    layer->mLayerDef = layerDef;
    ExpectCmd("CLayer");
    layerDef->mName = ReadString();
    int emitters = ReadCount(kMinPlacedEmitterBytes);
    layerDef->mEmitterInstanceDefVector.resize(size_t(emitters));
    layer->mEmitterInstanceVector.resize(size_t(emitters));
    for (int i = 0; i < emitters && !mReadFailed; ++i)
        ReadEmitterInstance(&layer->mEmitterInstanceVector[size_t(i)],
                            &layerDef->mEmitterInstanceDefVector[size_t(i)]);

    int deflectors = ReadCount(kMinDeflectorBytes);
    for (int i = 0; i < deflectors && !mReadFailed; ++i) {
        PIDeflector& deflector = layerDef->mDeflectorVector.emplace_back();
        ExpectCmd("CDeflector");
        deflector.mName = ReadString();
        deflector.mBounce = ReadF32();
        deflector.mHits = ReadF32();
        deflector.mThickness = ReadF32();
        deflector.mVisible = ReadBool();
        ReadValue2D(&deflector.mPosition);
        ReadPoints(&deflector.mPoints);
        deflector.mCurPoints.resize(deflector.mPoints.size());
        ReadValue(&deflector.mActive);
        ReadValue(&deflector.mAngle);
    }
    int blockers = ReadCount(kMinBlockerBytes);
    for (int i = 0; i < blockers && !mReadFailed; ++i) {
        PIBlocker& blocker = layerDef->mBlockerVector.emplace_back();
        ExpectCmd("CBlocker");
        blocker.mName = ReadString();
        Skip(5 * 4);
        ReadValue2D(&blocker.mPosition);
        ReadPoints(&blocker.mPoints);
        ReadValue(&blocker.mActive);
        ReadValue(&blocker.mAngle);
    }
    ReadValue2D(&layerDef->mOffset);
    layerDef->mLayerOrigin = layerDef->mOffset.GetValueAt(0);
    ReadValue(&layerDef->mAngle);
    ReadString();
    Skip(32);
    int strings = ReadCount(kMinStringBytes);
    for (int i = 0; i < strings && !mReadFailed; ++i) ReadString();
    Skip(36);
    int forces = ReadCount(kMinForceBytes);
    for (int i = 0; i < forces && !mReadFailed; ++i) {
        PIForce& force = layerDef->mForceVector.emplace_back();
        ExpectCmd("CForce");
        force.mName = ReadString();
        force.mVisible = ReadBool();
        ReadValue2D(&force.mPosition);
        // Stored as active, (unused), strength, width, height, angle, direction.
        static constexpr int kFileOrder[7] = {2, -1, 0, 4, 5, 3, 1};
        for (int index : kFileOrder) {
            PIValue discarded;
            ReadValue(index >= 0 ? &force.mValues[index] : &discarded);
        }
    }
    Skip(28);
}

void PIEffect::ReadEmitterInstance(PIEmitterInstance* instance, PIEmitterInstanceDef* def) {
    instance->mEmitterInstanceDef = def;
    ExpectCmd("CEmitter");
    Skip(12 * 4 + 2 * 4);
    def->mWarmupFrames = ReadI32();
    ReadI32();
    def->mName = ReadString();
    def->mEmitterGeom = ReadI32();
    Skip(2 * 4);
    if (ReadBool() && def->mEmitterGeom == PI_GEOM_ELLIPSE) def->mEmitterGeom = PI_GEOM_CIRCLE;
    def->mEmitIn = ReadBool();
    def->mEmitOut = ReadBool();
    instance->mTintColor = ReadColor3();
    ReadI32();
    def->mNumberOfPoints = ReadI32();
    def->mEmitterIdx = ReadI32();
    ReadValue2D(&def->mPosition);
    ReadPoints(&def->mPoints);
    for (int i = 0; i <= 16; ++i) ReadValue(&def->mValues[i]);
    def->mNumberOfRows = ReadI32();
    ReadI32();
    ReadValue(&def->mValues[17]);
    ReadI32();
    ReadValue(&def->mValues[18]);
    int strings = ReadCount(kMinStringBytes);
    std::string maskFile;
    for (int i = 0; i < strings && !mReadFailed; ++i) maskFile = ReadString();
    bool hasMask = ReadBool();
    std::string maskName = ReadString();
    if (hasMask && !mReadFailed) instance->mMaskImage = GetImage(maskName, maskFile);
    Skip(2 * 4);
    def->mInvertMask = ReadBool();
    Skip(2 * 4);
    def->mIsSuperEmitter = ReadBool();
    int refs = ReadCount(kMinRefBytes);
    for (int i = 0; i < refs && !mReadFailed; ++i) {
        int ref = ReadI16();
        if (!mIsKpf) {
            auto it = mDef->mEmitterRefMap.find(ref);
            ref = it != mDef->mEmitterRefMap.end() ? it->second : -1;
        }
        if (ref < 0 || size_t(ref) >= mDef->mEmitterVector.size()) {
            FailData("Bad sub-emitter reference");
            return;
        }
        def->mFreeEmitterIndices.push_back(ref);
    }
    ReadI32();
    Skip(2 * 4);
    if (mReadFailed) return;
    PIEmitter* emitter = EmitterOf(def);
    if (emitter == nullptr) {
        FailData("Bad emitter index");
        return;
    }
    instance->mParticleDefInstances.resize(emitter->mParticleDefVector.size());
    instance->mFreeEmitterDefInstances.resize(def->mFreeEmitterIndices.size());
}

PIEmitter* PIEffect::EmitterOf(const PIEmitterInstanceDef* def) const {
    if (def->mEmitterIdx < 0 || size_t(def->mEmitterIdx) >= mDef->mEmitterVector.size()) return nullptr;
    return mDef->mEmitterVector[size_t(def->mEmitterIdx)].get();
}

// Removes the emitter types no placed emitter names (directly or as a
// sub-emitter) and the textures no kept particle type draws, renumbering
// the rest densely in their old order.
void PIEffect::PruneUnused() {
    std::vector<bool> usedEmitters(mDef->mEmitterVector.size());
    for (PILayerDef& layerDef : mDef->mLayerDefVector) {
        for (PIEmitterInstanceDef& def : layerDef.mEmitterInstanceDefVector) {
            if (EmitterOf(&def) != nullptr) usedEmitters[size_t(def.mEmitterIdx)] = true;
            for (int index : def.mFreeEmitterIndices) usedEmitters[size_t(index)] = true;
        }
    }
    // Textures of every kept type count as used, sub-emitter types' too: their
    // particles draw from them.
    std::vector<bool> usedTextures(mDef->mTextureVector.size());
    for (size_t e = 0; e < usedEmitters.size(); ++e) {
        if (!usedEmitters[e]) continue;
        for (const PIParticleDef& type : mDef->mEmitterVector[e]->mParticleDefVector)
            if (type.mTextureIdx >= 0 && size_t(type.mTextureIdx) < usedTextures.size())
                usedTextures[size_t(type.mTextureIdx)] = true;
    }
    auto compact = [](auto& items, const std::vector<bool>& used) {
        std::vector<int> newIndex(items.size(), 0);
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!used[i]) continue;
            newIndex[i] = int(kept);
            items[kept++] = std::move(items[i]);
        }
        items.resize(kept);
        return newIndex;
    };
    std::vector<int> emitterIndex = compact(mDef->mEmitterVector, usedEmitters);
    std::vector<int> textureIndex = compact(mDef->mTextureVector, usedTextures);
    for (PILayerDef& layerDef : mDef->mLayerDefVector) {
        for (PIEmitterInstanceDef& def : layerDef.mEmitterInstanceDefVector) {
            if (def.mEmitterIdx >= 0 && size_t(def.mEmitterIdx) < emitterIndex.size())
                def.mEmitterIdx = emitterIndex[size_t(def.mEmitterIdx)];
            for (int& index : def.mFreeEmitterIndices) index = emitterIndex[size_t(index)];
        }
    }
    for (auto& emitter : mDef->mEmitterVector)
        for (PIParticleDef& type : emitter->mParticleDefVector)
            type.mTextureIdx = type.mTextureIdx >= 0 && size_t(type.mTextureIdx) < textureIndex.size()
                                   ? textureIndex[size_t(type.mTextureIdx)]
                                   : 0;
}

void PIEffect::ParseNotes() {
    for (const std::string& raw : Split(mNotes, '\n')) {
        std::string line = Trim(raw);
        if (line.empty()) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            mNotesParams[Upper(line)] = "";
        else
            mNotesParams[Upper(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    std::string seeds = GetNotesParam("Rand", "");
    if (!seeds.empty())
        for (const std::string& piece : Split(seeds, ',')) mRandSeeds.push_back(LeadingInt(Trim(piece)));
    mEmitAfterTimeline = GetNotesParam("EmitAfter", "no") != "no";
}

// ---- The whole load ----

void PIEffect::Clear() {
    mError.clear();
    ResetAnim();
    mLayerVector.clear();
    mClassNames.clear();
    mNotesParams.clear();
    mDef->mEmitterVector.clear();
    mDef->mTextureVector.clear();
    mDef->mLayerDefVector.clear();
    mDef->mEmitterRefMap.clear();
    mDef->mHasAtlasTextures = false;
    mRandSeeds.clear();
    mVersion = 0;
    mLoaded = false;
}

bool PIEffect::LoadEffect(const std::string& fileName) {
    if (mDef->mRefCount > 1) {
        ResetAnim();
        mLayerVector.clear();
        Deref();
        mDef = new PIEffectDef;
    }
    Clear();
    mChecksum = 0;
    mFileName = fileName;
    mReadBuffer.Clear();
    if (gViloAppBase == nullptr || !gViloAppBase->ReadBufferFromFile(fileName, &mReadBuffer))
        return Fail("Unable to open file: " + fileName);
    mIsKpf = ContainsKpf(fileName);
    mReadPos = 0;
    mNextChecksumBlock = 0;
    mReadFailed = false;

    ReadString(); // header
    if (mIsKpf) {
        mVersion = ReadI32();
        if (mVersion < 0) Fail("KPF version too old");
    }
    mNotes = ReadString();

    int textures = ReadCount(kMinTextureBytes);
    int blankImages = 0;
    for (int i = 0; i < textures && !mReadFailed; ++i) {
        mDef->mTextureVector.push_back(std::make_unique<PITexture>());
        ReadTexture(mDef->mTextureVector.back().get(), &blankImages);
    }
    int emitters = ReadCount(kMinEmitterTypeBytes);
    for (int i = 0; i < emitters && !mReadFailed; ++i) {
        ExpectCmd("CEmitterType");
        if (!mIsKpf) mDef->mEmitterRefMap[int(mClassNames.size())] = i;
        mDef->mEmitterVector.push_back(std::make_unique<PIEmitter>());
        ReadEmitterType(mDef->mEmitterVector.back().get());
    }
    int layers = ReadCount(kMinLayerBytes);
    mDef->mLayerDefVector.resize(size_t(layers));
    mLayerVector.resize(size_t(layers));
    for (int i = 0; i < layers; ++i) mLayerVector[size_t(i)].mLayerDef = &mDef->mLayerDefVector[size_t(i)];
    for (int i = 0; i < layers && !mReadFailed; ++i)
        ReadLayer(&mLayerVector[size_t(i)], &mDef->mLayerDefVector[size_t(i)]);

    mBkgColor = ReadColor3();
    Skip(2 * 4);
    mFrameRate = ReadI16();
    Skip(3 * 2);
    mWidth = ReadI32();
    mHeight = ReadI32();
    Skip(5 * 4);
    mPreRollFrames = ReadI32();
    mLastFrame = ReadI32();
    ReadString();
    ReadU8();
    Skip(2 * 2);
    if (mIsKpf && mVersion >= 1) {
        int size = ReadI32();
        if (size > 0) {
            if (size > BytesLeft()) {
                FailData("Bad start state size");
            } else {
                std::vector<unsigned char> state(static_cast<size_t>(size));
                ReadBytes(state.data(), size);
                mStartState.Clear();
                mStartState.SetData(state.data(), size);
                mStartState.SeekFront();
            }
        }
    } else {
        mStartState.Clear();
    }

    mReadBuffer.Clear();
    if (!mError.empty()) {
        // A load that stopped part way fails as a whole: nothing half-built
        // (a placed emitter without its definition, say) stays behind.
        const std::string error = mError;
        Clear();
        mError = error;
        return false;
    }
    PruneUnused();
    ParseNotes();
    DetermineGroupFlags();
    WriteToCache();
    mLoaded = true;
    return true;
}

void PIEffect::WriteToCache() {
    if (!ViloCache::Connected() || gViloAppBase == nullptr) return;
    const std::string path = GetAppFullPath(mFileName);
    void* entry = ViloCache::AllocSetData(path, "PIEffect0", 4);
    if (entry == nullptr) return;
    ViloCache::SetData(entry);
    ViloCache::FreeSetData(entry);
    ViloCache::SetFileDeps(path, "PIEffect0", path);
}

bool PIEffect::Fail(const std::string& text) {
    if (mError.empty()) mError = text;
    return false;
}

} // namespace Vilo
