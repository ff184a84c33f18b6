// Reading ".kam" animation files into the shared definition.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "framework/anim/KamFormat.h"
#include "framework/anim/KelAnim.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"

namespace Vilo {

namespace {

using namespace KamFormat;

// Reads the little-endian fields of a file from a buffer. A read past the
// end yields zero and marks the reader overrun, so that the loader can
// refuse a truncated file instead of loading zeros.
class KamReader {
public:
    // The reader keeps a reference, so the buffer has to outlive it; Load_LoadKam holds the buffer
    // while the loader runs.
    explicit KamReader(const Buffer& buffer) : mBuffer(buffer) {}

    uint8_t U8() { return Has(1) ? mBuffer.ReadByte() : 0; }
    int16_t S16() { return Has(2) ? int16_t(mBuffer.ReadShort()) : 0; }
    // The cast back recovers the unsigned value: the bytes FF FF read as -1 and become 65535.
    uint16_t U16() { return uint16_t(S16()); }
    int32_t S32() { return Has(4) ? int32_t(mBuffer.ReadLong()) : 0; }
    uint32_t U32() { return uint32_t(S32()); }
    std::string String() {
        // The length is checked against the bytes left before the text is allocated; a string that
        // runs past the end comes back empty and marks the reader overrun.
        const int length = U16();
        if (!Has(length)) return std::string();
        std::string text(size_t(length), '\0');
        mBuffer.ReadBytes(reinterpret_cast<unsigned char*>(text.data()), length);
        return text;
    }
    // A count byte, where the escape value means a 16-bit count follows.
    int Count() {
        // The 16-bit form is signed, so the result can be negative; callers pass it through
        // CheckCount before using it.
        const int count = U8();
        return count == kCountEscape ? S16() : count;
    }
    int BytesLeft() const { return mBuffer.GetBytesAvailable(); }
    int BytePos() const { return mBuffer.GetCurrReadBytePos(); }
    bool Overrun() const { return mOverrun; }

private:
    // An overrun is sticky. After a long field has failed, a shorter one might still fit, but
    // reading it would pick up bytes from the wrong place, so further reads give zero too.
    bool Has(int bytes) {
        if (!mOverrun && mBuffer.GetBytesAvailable() >= bytes) return true;
        mOverrun = true;
        return false;
    }

    const Buffer& mBuffer;
    bool mOverrun = false;
};

// ((value mod n) + n) mod n: a frame index for any offset.
int WrapIndex(int value, int n) { return ((value % n) + n) % n; }

// The placement of an object in a frame: the one at position when it shows
// that object, else the one with its id (frames are sorted by id), else null.
KAObjectPos* FindPlacement(const KAFrame& frame, size_t position, int objectNum) {
    // Neighbouring frames often list the same objects at the same positions, so the direct look
    // usually settles it. The binary search depends on the id order in which ListPlacements fills
    // the frames.
    const auto& list = frame.mFrameObjectPosVector;
    if (position < list.size() && list[position]->mData->mObjectNum == objectNum) return list[position];
    auto it = std::lower_bound(list.begin(), list.end(), objectNum,
                               [](const KAObjectPos* pos, int id) { return pos->mData->mObjectNum < id; });
    return it != list.end() && (*it)->mData->mObjectNum == objectNum ? *it : nullptr;
}

float Distance(float x, float y) { return std::sqrt(x * x + y * y); }

} // namespace

// Reads the image table and the sprites of one file into a definition,
// checking every count, index and id against the file and the limits of
// the player.
class KamLoader {
public:
    // The definition is taken from the animation here, so it has to exist before the loader is
    // built.
    KamLoader(KelAnim* anim, const Buffer& buffer, const std::string& path)
        : mAnim(anim), mDef(anim->mMainAnimDef), mReader(buffer), mPath(path) {}

    bool Load();

private:
    using Placed = std::map<int, KAObjectPos*>;

    // Fail's false result is passed on, which lets callers report and leave in a single return
    // statement.
    bool Corrupt(const std::string& what) { return mAnim->Fail("Corrupt animation file " + mPath + ": " + what); }
    bool CheckCount(int count, int minBytesEach, const char* what);
    bool ReadImage(KAImage* image);
    bool LoadSpriteDef(KASpriteDef* sprite);
    // The placed map lives across all frames of a sprite: a frame stores only its changes, and the
    // map holds what is on show after them.
    bool ReadFrame(KASpriteDef* sprite, int frameIndex, Placed& placed);
    bool ReadAdd(Placed& placed, std::set<KAObjectPosData*>& added, KASpriteDef* sprite);
    bool ReadMove(Placed& placed);
    bool ListPlacements(KAFrame* frame, Placed& placed, const std::set<KAObjectPosData*>& added);
    void ComputeInterpolation(KASpriteDef* sprite);
    bool CheckNesting();
    bool CheckSprite(KASpriteDef* sprite, int depth);

    // The result is remembered per sprite definition, so one that is nested in many places is
    // walked once.
    struct Nesting {
        int mState = 0; // 0 unseen, 1 being walked, 2 done
        long long mObjects = 0;
    };

    KelAnim* mAnim;
    KelAnimDef* mDef;
    KamReader mReader;
    std::string mPath;
    // These totals run over the whole file, so many small sprites cannot together exceed a limit
    // that each of them respects.
    long long mObjectDefs = 0;
    long long mCels = 0;
    long long mFramePlacements = 0;
    std::map<KASpriteDef*, Nesting> mNesting;
};

// Refuses a count the rest of the file cannot hold, before anything is sized by it: 30000 images
// of at least 26 bytes need 780000 bytes. The overrun test matters because a count read past the
// end is zero and would otherwise look valid.
bool KamLoader::CheckCount(int count, int minBytesEach, const char* what) {
    if (count < 0) return Corrupt(std::string("negative ") + what + " count");
    if (mReader.Overrun() || count > mReader.BytesLeft() / minBytesEach) return Corrupt("truncated");
    return true;
}

bool KamLoader::Load() {
    KelAnim& anim = *mAnim;
    if (mReader.U32() != kMagic) return anim.Fail("Invalid header");
    // The version is compared unsigned, so a value with the top bit set is too large rather than
    // negative.
    const uint32_t version = mReader.U32();
    if (version > uint32_t(kMaxVersion)) return anim.Fail("Invalid version");
    anim.mVersion = int(version);
    // MakeChunks only ever sets this flag, so it has to start out false for each file.
    mDef->mHasTextureChunks = false;

    anim.mAnimRate = mReader.U8();
    // Sizes are stored in twentieths of a pixel and the division drops the remainder: 4010 becomes
    // 200.
    anim.mAnimRect.x = mReader.S16() / 20;
    anim.mAnimRect.y = mReader.S16() / 20;
    anim.mAnimRect.width = mReader.U16() / 20;
    anim.mAnimRect.height = mReader.U16() / 20;

    const int imageCount = mReader.S16();
    // These are the smallest possible records: name length 2, angle 2 and position 4 make 8 in
    // version 1; four 32-bit matrix terms instead of the angle make 22; two original sizes make 26
    // from version 4 on. A change in ReadImage has to be matched here.
    const int imageBytes = anim.mVersion == 1 ? 8 : anim.mVersion >= 4 ? 26 : 22;
    if (!CheckCount(imageCount, imageBytes, "image")) return false;
    anim.mImageVector.resize(size_t(imageCount));
    for (KAImage& image : anim.mImageVector)
        if (!ReadImage(&image)) return false;
    anim.mSpriteDataPos = mReader.BytePos();

    const int spriteCount = mReader.S16();
    // The minimum is the frame count alone, 2 bytes. Version 4 adds a name length and a rate for
    // 8, version 5 the work area for 12.
    const int spriteBytes = anim.mVersion >= 5 ? 12 : anim.mVersion >= 4 ? 8 : 2;
    if (!CheckCount(spriteCount, spriteBytes, "sprite")) return false;
    // The vector gets its final size before any sprite is read, since ReadAdd stores pointers to
    // its elements. It also lets a sprite refer to one that comes later in the file.
    mDef->mSpriteDefVector.resize(size_t(spriteCount));
    for (KASpriteDef& sprite : mDef->mSpriteDefVector)
        if (!LoadSpriteDef(&sprite)) return false;
    // Before version 4 there is no flag byte and the main sprite is always present.
    const bool hasMainSprite = anim.mVersion >= 4 ? mReader.U8() != 0 : true;
    if (hasMainSprite) {
        mDef->mMainSpriteDef = std::make_unique<KASpriteDef>();
        if (!LoadSpriteDef(mDef->mMainSpriteDef.get())) return false;
    }
    if (mReader.Overrun()) return Corrupt("truncated");
    // Nesting can be judged only now, when the sprites referred to have been read themselves.
    return CheckNesting();
}

bool KamLoader::ReadImage(KAImage* image) {
    const int version = mAnim->mVersion;
    image->mImageName = mReader.String();
    if (version >= 4) {
        image->mOrigWidth = mReader.S16();
        image->mOrigHeight = mReader.S16();
    }
    KATransform& t = image->mTransform;
    if (version == 1) {
        // Version 1 stores just an angle; the matrix built from it has minus the sine in m01, the
        // convention RotatedCorner relies on.
        const float angle = mReader.S16() / kAngleScale;
        t.m00 = std::cos(angle);
        t.m01 = -std::sin(angle);
        t.m10 = std::sin(angle);
        t.m11 = std::cos(angle);
    } else {
        t.m00 = mReader.S32() / kImageMatrixScale;
        t.m01 = mReader.S32() / kImageMatrixScale;
        t.m10 = mReader.S32() / kImageMatrixScale;
        t.m11 = mReader.S32() / kImageMatrixScale;
    }
    t.m02 = mReader.S16() / kPixelScale;
    t.m12 = mReader.S16() / kPixelScale;
    // Checked before the images are prepared, because a name cut off by the end of the file reads
    // as empty and would be taken for the white pixel.
    if (mReader.Overrun()) return Corrupt("truncated");
    if (!mAnim->PrepareImage(image)) return false;
    // The chunk list has one entry per cel, so its size adds this image's cels to the total for
    // the file.
    mCels += int64_t(image->mChunks.size());
    return mCels <= KelAnim::kMaxCels || Corrupt("too many cels");
}

bool KamLoader::LoadSpriteDef(KASpriteDef* sprite) {
    const int version = mAnim->mVersion;
    if (version >= 4) {
        const std::string name = mReader.String();
        sprite->mName = mDef->StoreName(name);
        sprite->mAnimRate = mReader.S32() / kMatrixScale;
        // The structure buffer records the layout of each sprite in reading order: the name from
        // version 4 on, the frame count, then one flag per object telling whether it is a sprite.
        mAnim->mStructureBuffer.WriteString(name);
    } else {
        sprite->mAnimRate = float(mAnim->mAnimRate);
    }
    if (sprite->mAnimRate < 0) return Corrupt("negative frame rate");

    const int frameCount = mReader.S16();
    // A frame takes at least its flag byte, hence the minimum of 1.
    if (!CheckCount(frameCount, 1, "frame")) return false;
    mAnim->mStructureBuffer.WriteShort(short(frameCount));
    // Without a stored work area, the range runs from the first frame to the last.
    int start = 0, duration = frameCount - 1;
    if (version >= 5) {
        start = mReader.S16();
        duration = mReader.S16();
    }

    sprite->mFrames.resize(size_t(frameCount));
    Placed placed;
    for (int i = 0; i < frameCount; ++i)
        if (!ReadFrame(sprite, i, placed)) return false;
    // A sprite without frames gets one empty frame, so last is never negative and looking up the
    // current frame has something to return.
    if (sprite->mFrames.empty()) sprite->mFrames.resize(1);

    // The work area lies inside the timeline, so that looping never
    // divides by zero or leaves the frames.
    const int last = int(sprite->mFrames.size()) - 1;
    sprite->mWorkAreaStart = std::clamp(start, 0, last);
    // The end is summed in 64 bits and cut to the last frame before the start is subtracted. With
    // 10 frames, start 3 and duration 20, the end 23 becomes 9 and the duration 6. A negative
    // start shortens the range: -2 with duration 5 gives start 0, duration 3.
    sprite->mWorkAreaDuration =
        std::clamp(std::min(int64_t(start) + duration, int64_t(last)) - sprite->mWorkAreaStart, int64_t(0),
                   int64_t(last - sprite->mWorkAreaStart));

    // This needs the finished frame list and the work area, so it cannot run while frames are
    // still being read.
    ComputeInterpolation(sprite);
    for (const KAObjectDef& object : sprite->mObjectDefVector)
        mAnim->mStructureBuffer.WriteBoolean(object.mSpriteDef != nullptr);
    return true;
}

// Applies one frame's changes to the placed map and then writes the map out as the frame's list.
// Removals come first, so an id can be freed and used again in the same frame; moves come after
// adds, so a new object can get its position in the frame that adds it.
bool KamLoader::ReadFrame(KASpriteDef* sprite, int frameIndex, Placed& placed) {
    KAFrame* frame = &sprite->mFrames[size_t(frameIndex)];
    const uint8_t flags = mReader.U8();
    std::set<KAObjectPosData*> added;

    if (flags & FRAME_REMOVES) {
        const int count = mReader.Count();
        if (!CheckCount(count, 2, "remove")) return false;
        for (int i = 0; i < count; ++i) {
            int id = mReader.S16();
            // Ids from the escape value upward do not fit the short form, and the real id follows
            // in 32 bits.
            if (id >= kRemoveLongId) id = mReader.S32();
            if (placed.erase(id) == 0) return Corrupt("removes object " + std::to_string(id) + ", which is not placed");
        }
    }
    if (flags & FRAME_ADDS) {
        const int count = mReader.Count();
        // Three bytes are the 16-bit flags and the resource index.
        if (!CheckCount(count, 3, "add")) return false;
        for (int i = 0; i < count; ++i)
            if (!ReadAdd(placed, added, sprite)) return false;
    }
    if (flags & FRAME_MOVES) {
        const int count = mReader.Count();
        // Six bytes are the 16-bit flags and the short form of the translation.
        if (!CheckCount(count, 6, "move")) return false;
        for (int i = 0; i < count; ++i)
            if (!ReadMove(placed)) return false;
    }
    if (flags & FRAME_LABEL) sprite->mLabels.emplace(StringToUpper(mAnim->Remap(mReader.String())), frameIndex);
    if (flags & FRAME_STOP) frame->mHasStop = true;
    if (flags & FRAME_COMMANDS) {
        // This count is a plain byte without an escape, so a truncated file adds at most 255 empty
        // commands before the overrun check below refuses it.
        const int count = mReader.U8();
        for (int i = 0; i < count; ++i) {
            KACommand command;
            command.mCommand = mAnim->Remap(mReader.String());
            command.mParam = mAnim->Remap(mReader.String());
            frame->mCommandVector.push_back(std::move(command));
        }
    }
    if (mReader.Overrun()) return Corrupt("truncated");
    return ListPlacements(frame, placed, added);
}

bool KamLoader::ReadAdd(Placed& placed, std::set<KAObjectPosData*>& added, KASpriteDef* sprite) {
    const uint16_t flags = mReader.U16();
    // The id sits in the low bits of the flags; when all of them are set, the id follows as a
    // 32-bit value instead.
    int id = flags & ADD_ID_MASK;
    if (id == ADD_ID_MASK) id = mReader.S32();
    const int resNum = mReader.U8();
    const bool isSprite = (flags & ADD_SPRITE) != 0;
    const int preload = (flags & ADD_PRELOAD) ? mReader.S16() : 0;
    const char* name = (flags & ADD_NAME) ? mDef->StoreName(mReader.String()) : nullptr;
    const float timeScale = (flags & ADD_TIME_SCALE) ? mReader.S32() / kMatrixScale : 1.0f;
    // The optional fields are all read before any is judged, so a truncated file is reported as
    // such and not as a bad id or index.
    if (mReader.Overrun()) return Corrupt("truncated");

    // A 32-bit id can be negative or huge, and it sizes the object table below, so the range has
    // to be checked first.
    if (id < 0 || id > KelAnim::kMaxObjectId) return Corrupt("object id " + std::to_string(id) + " out of range");
    const size_t tableSize = isSprite ? mDef->mSpriteDefVector.size() : mAnim->mImageVector.size();
    if (size_t(resNum) >= tableSize) return Corrupt("resource index " + std::to_string(resNum) + " out of range");
    if (preload < 0 || preload > KelAnim::kMaxPreloadFrames) return Corrupt("preload count out of range");
    // Effects divide by the time scale, both in the pre-run and in each update, so zero has to be
    // refused here.
    if (!(timeScale > 0)) return Corrupt("time scale not positive");

    KAObjectPosData* data = mDef->mObjectPosDataPool.Alloc();
    data->mName = name;
    data->mObjectNum = id;
    data->mIsSprite = isSprite;
    data->mIsAdditive = (flags & ADD_ADDITIVE) != 0;
    data->mResNum = resNum;
    data->mPreloadFrames = preload;
    data->mTimeScale = timeScale;
    KAObjectPos* pos = mDef->mObjectPosPool.Alloc();
    pos->mData = data;
    // Lets ListPlacements tell an object added in this frame from one carried over, which decides
    // whether its preload count is kept.
    added.insert(data);

    auto& objects = sprite->mObjectDefVector;
    if (size_t(id) >= objects.size()) {
        // The table is indexed by id and grows to fit: with 3 entries and id 7, it grows by 5 to
        // 8. The growth is counted and checked before the resize, so a large id cannot force a big
        // allocation unnoticed.
        mObjectDefs += id + 1 - int64_t(objects.size());
        if (mObjectDefs > KelAnim::kMaxObjectDefs) return Corrupt("too many objects");
        objects.resize(size_t(id) + 1);
    }
    objects[size_t(id)].mName = name;
    // An image added under an id that once held a sprite leaves the sprite definition in place,
    // which is why DrawSpriteTree also looks at mIsSprite of the placement.
    if (isSprite) objects[size_t(id)].mSpriteDef = &mDef->mSpriteDefVector[size_t(resNum)];
    placed.emplace(id, pos);
    return true;
}

// Earlier frames still point at the old placement, so a move writes to a new copy and puts that in
// the map. Frames in which an object does not move can then share one placement.
bool KamLoader::ReadMove(Placed& placed) {
    const uint16_t flags = mReader.U16();
    int id = flags & MOVE_ID_MASK;
    if (id == MOVE_ID_MASK) id = mReader.S32();
    auto it = placed.find(id);
    if (it == placed.end()) return Corrupt("moves object " + std::to_string(id) + ", which is not placed");

    KAObjectPos* pos = mDef->mObjectPosPool.Alloc();
    *pos = *it->second;
    KATransform& t = pos->mTransform;
    // A move states the transform anew rather than adding to the last one: without a matrix or
    // rotation, the 2x2 part returns to identity. Colour and cel, by contrast, keep the copied
    // value unless their flags are set.
    t = KATransform();
    if (flags & MOVE_MATRIX) {
        t.m00 = mReader.S32() / kMatrixScale;
        t.m01 = mReader.S32() / kMatrixScale;
        t.m10 = mReader.S32() / kMatrixScale;
        t.m11 = mReader.S32() / kMatrixScale;
    } else if (flags & MOVE_ROTATION) {
        const float angle = mReader.S16() / kAngleScale;
        // Version 2 files store the angle with the opposite sense, so the sine changes sign for
        // them.
        const float sine = mAnim->mVersion == 2 ? -std::sin(angle) : std::sin(angle);
        t.m00 = std::cos(angle);
        t.m01 = -sine;
        t.m10 = sine;
        t.m11 = std::cos(angle);
    }
    if (flags & MOVE_LONG_TRANSLATION) {
        t.m02 = mReader.S32() / kPixelScale;
        t.m12 = mReader.S32() / kPixelScale;
    } else {
        t.m02 = mReader.S16() / kPixelScale;
        t.m12 = mReader.S16() / kPixelScale;
    }
    KAObjectPosData* data = pos->mData;
    data->mHasSrcRect = (flags & MOVE_SRC_RECT) != 0;
    if (data->mHasSrcRect) {
        data->mSrcRect.x = mReader.S16() / 20;
        data->mSrcRect.y = mReader.S16() / 20;
        data->mSrcRect.width = mReader.S16() / 20;
        data->mSrcRect.height = mReader.S16() / 20;
    }
    if (flags & MOVE_COLOR) pos->mColorInt = mReader.U32();
    if (flags & MOVE_CEL) pos->mAnimFrameNum = mReader.S16();
    it->second = pos;
    return true;
}

bool KamLoader::ListPlacements(KAFrame* frame, Placed& placed, const std::set<KAObjectPosData*>& added) {
    // Each frame lists every object on show, so a long sprite with many still objects grows this
    // total even when its file is small; the limit is tested before the list is reserved.
    mFramePlacements += int64_t(placed.size());
    if (mFramePlacements > KelAnim::kMaxFramePlacements) return Corrupt("too many placements");
    frame->mFrameObjectPosVector.reserve(placed.size());
    for (auto& [id, pos] : placed) {
        // A preload count belongs to the frame that adds the object; later
        // frames show it through a copy without the count.
        if (pos->mData->mPreloadFrames != 0 && added.count(pos->mData) == 0) {
            KAObjectPosData* data = mDef->mObjectPosDataPool.Alloc();
            *data = *pos->mData;
            data->mPreloadFrames = 0;
            KAObjectPos* copy = mDef->mObjectPosPool.Alloc();
            *copy = *pos;
            copy->mData = data;
            // pos refers to the map's own entry, so the copy without the count carries over to
            // later frames and is made once rather than in each of them.
            pos = copy;
        }
        // The map runs in ascending id order, which gives both the sorted lists that FindPlacement
        // searches and the drawing order: lower ids are drawn first and lie beneath.
        frame->mFrameObjectPosVector.push_back(pos);
    }
    return true;
}

// Decides for each placement whether it may be blended towards the next frame, comparing its step
// with the steps around it.
void KamLoader::ComputeInterpolation(KASpriteDef* sprite) {
    const int frameCount = int(sprite->mFrames.size());
    const int offsets[3] = {sprite->mWorkAreaDuration - 1, 1, 2};
    for (int i = 0; i < frameCount; ++i) {
        const KAFrame& frame = sprite->mFrames[size_t(i)];
        for (size_t n = 0; n < frame.mFrameObjectPosVector.size(); ++n) {
            KAObjectPos* p = frame.mFrameObjectPosVector[n];
            KAObjectPos* q[3];
            for (int k = 0; k < 3; ++k) {
                // On a stop frame all three neighbours are the frame itself, so the distances are
                // zero and no jump is found. Elsewhere the index wraps round: with 10 frames, two
                // after frame 9 is frame 1.
                const int neighbour = frame.mHasStop ? i : WrapIndex(i + offsets[k], frameCount);
                q[k] = FindPlacement(sprite->mFrames[size_t(neighbour)], n, p->mData->mObjectNum);
            }
            // The object is gone in the next frame, so there is nothing to blend towards.
            if (q[1] == nullptr) {
                p->mMayInterpolate = false;
                continue;
            }
            // Without both outer placements a jump cannot be told from normal motion, and blending
            // is allowed.
            if (q[0] == nullptr || q[2] == nullptr) {
                p->mMayInterpolate = true;
                continue;
            }
            // Origins of the four placements; a placement that jumps moves
            // far more than its neighbours do.
            const float ax = p->mTransform.m02 - q[0]->mTransform.m02, ay = p->mTransform.m12 - q[0]->mTransform.m12;
            const float bx = q[1]->mTransform.m02 - p->mTransform.m02, by = q[1]->mTransform.m12 - p->mTransform.m12;
            const float cx = q[2]->mTransform.m02 - q[1]->mTransform.m02;
            const float cy = q[2]->mTransform.m12 - q[1]->mTransform.m12;
            const float a = Distance(ax, ay), c = Distance(cx, cy);
            // Compares how much the step changes with the size of the steps before and after. With
            // a and c both 2 and a step of 100 between them in the same direction, 98 exceeds 4 *
            // (1 + 0.5 + 0.5) = 8 and counts as a jump. At a steady 10 per frame the left side is
            // 0 and blending stays on.
            const bool jump = Distance(cx - bx, cy - by) > 4 * (0.5f * std::max(a, c) + 0.25f * a + 0.25f * c);
            p->mMayInterpolate = !jump;
        }
    }
}

bool KamLoader::CheckNesting() {
    for (KASpriteDef& sprite : mDef->mSpriteDefVector)
        if (!CheckSprite(&sprite, 1)) return false;
    return mDef->mMainSpriteDef == nullptr || CheckSprite(mDef->mMainSpriteDef.get(), 1);
}

// Walks the sprites a sprite nests: refuses cycles, nesting deeper than the
// player's limit and instance trees larger than its limit.
bool KamLoader::CheckSprite(KASpriteDef* sprite, int depth) {
    if (depth > KelAnim::kMaxSpriteDepth) return Corrupt("sprites nested too deeply");
    Nesting& nesting = mNesting[sprite];
    // State 1 means the sprite is still being walked further up the call chain, so meeting it
    // again closes a cycle.
    if (nesting.mState == 1) return Corrupt("a sprite contains itself");
    if (nesting.mState == 2) return true;
    nesting.mState = 1;
    // The instance counts as one, plus one for each entry in its object table, used or not.
    long long objects = 1 + int64_t(sprite->mObjectDefVector.size());
    for (const KAObjectDef& object : sprite->mObjectDefVector) {
        if (object.mSpriteDef == nullptr) continue;
        if (!CheckSprite(object.mSpriteDef, depth + 1)) return false;
        // A nested sprite counts at each use, as each use has an instance of its own: two objects
        // that both nest a sprite of 5 come to 1 + 2 + 5 + 5 = 13.
        objects += mNesting[object.mSpriteDef].mObjects;
        if (objects > KelAnim::kMaxInstanceObjects) return Corrupt("sprite tree too large");
    }
    Nesting& done = mNesting[sprite];
    done.mObjects = objects;
    done.mState = 2;
    return true;
}

bool KelAnim::Load_LoadKam(const std::string& path) {
    // The path is stored before loading because image lookup and error messages use it during the
    // load.
    mLoadedKamFile = path;
    // A definition already in place is not overwritten; LoadFile clears the animation first
    // through Load_Init.
    if (mMainAnimDef != nullptr) return false;
    mMainSpriteInst = std::make_unique<KASpriteInst>();
    mMainAnimDef = new KelAnimDef();

    Buffer buffer;
    if (gViloAppBase == nullptr || !gViloAppBase->ReadBufferFromFile(path, &buffer, true))
        return FailLoad("Unable to load file: " + path);
    if (!KamLoader(this, buffer, path).Load()) return FailLoad(mError);
    // Set only after the whole file has been accepted, so Draw does nothing for a partly read
    // animation.
    mLoaded = true;
    mRandSeeded = false;
    return true;
}

// Undoes a load that stopped halfway, dropping the instance tree, the definition and the images,
// so that LoadFile can go on to the mod file with a fresh start.
bool KelAnim::FailLoad(const std::string& message) {
    mLoaded = false;
    mMainSpriteInst.reset();
    ReleaseDef();
    mImageVector.clear();
    mStructureBuffer.Clear();
    return Fail(message);
}

bool KelAnim::LoadFile(const std::string& path, bool mirror) {
    Load_Init();
    // Set after the clearing and before the load, since image preparation reads it to choose the
    // variant and flip the bitmaps.
    mMirror = mirror;
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : StringToLower(path.substr(dot));
    // A path with a known extension is loaded as that kind only. A path without one, such as hero,
    // tries hero.kam and then hero.txt, and a failure of the second is what the caller gets to
    // see.
    if (extension == ".kam") return Load_LoadKam(path);
    if (extension == ".txt") return LoadModFile(path);
    if (!extension.empty()) return Fail("Unable to load file: " + path);
    if (Load_LoadKam(path + ".kam")) return true;
    // The mod file stands in for the missing or unreadable binary file.
    mError.clear();
    return LoadModFile(path + ".txt");
}

bool KelAnim::LoadModFile(const std::string& path) {
    if (Load_LoadMod(path)) return true;
    // A specific message from the mod loader is kept; the general one fills in only when there is
    // none.
    if (mError.empty()) mError = "Mod file loading error";
    return false;
}

void KelAnim::Load_Init() { Clear(); }

} // namespace Vilo
