#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Rect.h"

namespace Vilo {

class MemoryImage;
class DeviceImage;

// Bits of the image flag word.
enum : uint32_t {
    IMGFLAG_MINSUBDIVIDE = 0x001,
    IMGFLAG_A4R4G4B4 = 0x004,
    IMGFLAG_A8R8G8B8 = 0x008,
    IMGFLAG_RENDERTARGET = 0x010,
    IMGFLAG_CUBEMAP = 0x020,
    IMGFLAG_VOLUMEMAP = 0x040,
    IMGFLAG_NOTRIREP = 0x080,
    IMGFLAG_ATLAS = 0x200,
};

// Largest image the framework allocates pixels for: at most kMaxImageSide
// pixels a side and kMaxImagePixels pixels in all (a 256 MiB store). Sizes
// read from files are checked against it before anything is allocated, and
// pixel counts are computed in size_t so that they never wrap.
constexpr int kMaxImageSide = 16384;
constexpr size_t kMaxImagePixels = size_t(1) << 26;

// True when width x height is a size the framework accepts (0 x 0 included).
bool IsValidImageSize(long long width, long long height);

// width x height as a size_t; only meaningful for a valid size.
inline size_t PixelCount(int width, int height) { return size_t(width) * size_t(height); }

// A cel is a pixel at least, so a sprite sheet has at most kMaxImageSide rows
// and as many columns; ping-pong plays every cel of a strip but its two ends
// twice, so an animation has fewer than kMaxAnimFrames frames. Grids and
// frame tables read from files are checked against these before anything is
// allocated for them.
constexpr int kMaxAnimFrames = 2 * kMaxImageSide;

// True when a grid of rows x cols cels fits an image (counts below 1 are
// read as 1 elsewhere and pass).
inline bool IsValidCelGrid(int rows, int cols) { return rows <= kMaxImageSide && cols <= kMaxImageSide; }

// Frame timing of an animated cel strip.
class AnimInfo {
public:
    enum : uint32_t { ANIM_NONE = 0, ANIM_ONCE = 1, ANIM_PINGPONG = 2, ANIM_LOOP = 3 };

    uint32_t mPlayMode = ANIM_NONE;
    int mDelayPerFrame = 1;
    int mFrameCount = 1;
    std::vector<int> mFrameDelays;
    std::vector<int> mFrameMap;
    int mCycleTime = 0;

    AnimInfo() = default;

    // Sets the delay of one frame, growing the per-frame list with zeros;
    // false, changing nothing, for a frame outside 0 .. kMaxAnimFrames - 1.
    bool SetPerFrameDelay(int frame, int delay);
    // Completes the timing once the fields are parsed: frame count, ping-pong
    // map, begin and end delays, per-frame delays and the cycle time. False,
    // changing nothing, for more than kMaxImageSide cels or a frame map of
    // kMaxAnimFrames entries or more.
    bool Compute(int celCount, int beginDelay, int endDelay);
};

// The display's native pixel layout. The platform's graphics driver derives
// from it; on this platform it stays all zero.
class NativeDisplay {
public:
    uint32_t mReservedWord = 0;
    uint64_t mRedMask = 0;
    uint64_t mGreenMask = 0;
    uint64_t mBlueMask = 0;
    int mRedBits = 0;
    int mGreenBits = 0;
    int mBlueBits = 0;
    uint32_t mRedShift = 0;
    uint32_t mGreenShift = 0;
    uint32_t mBlueShift = 0;
    uint64_t mReserved[3] = {0, 0, 0};

    NativeDisplay() = default;
};

// Common base of every image drawn or drawn into. Holds no pixels: size,
// sprite-sheet grid, flags, source path, animation timing, the render
// device's per-image data and an optional parent image it is cut from.
class Image {
public:
    uint32_t mImageFlags = 0;
    void* mRenderData = nullptr; // owned by the render device, never by the image
    bool mUsedAsSource = false;
    std::string mSourcePath;
    int mWidth = 0;
    int mHeight = 0;
    int mCelRows = 1;
    int mCelCols = 1;
    std::unique_ptr<AnimInfo> mAnim;
    Image* mParentImage = nullptr; // not owned
    int mParentLeft = 0;
    int mParentTop = 0;
    int mParentRight = 0;
    int mParentBottom = 0;

    Image() = default;
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    virtual MemoryImage* AsMemoryImage() { return nullptr; }
    virtual DeviceImage* AsDeviceImage() { return nullptr; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Cel sizes; a grid with a count of 0 (or less) has cels of size 0.
    int GetCelWidth() const { return mCelCols > 0 ? mWidth / mCelCols : 0; }
    int GetCelHeight() const { return mCelRows > 0 ? mHeight / mCelRows : 0; }
    int GetCelCount() const { return mCelRows * mCelCols; }
    // The rectangle of a cel counted row by row; unchecked against the image,
    // except that a grid without columns or rows gives the empty rectangle.
    TRect<int> GetCelRect(int cel) const;
    TRect<int> GetCelRect(int col, int row) const;

    void ReplaceImageFlags(unsigned long flags) { mImageFlags = uint32_t(flags); }
    void AddImageFlags(unsigned long flags) { mImageFlags |= uint32_t(flags); }
    bool HasImageFlag(unsigned long mask) const { return (mImageFlags & mask) != 0; }
    uint32_t GetImageFlags() const { return mImageFlags; }

    void* GetRenderData() const { return mRenderData; }
    void SetRenderData(void* data) { mRenderData = data; }

    // Asks the 3D device to build (or drop) the image's GPU data now; false
    // when the image is no memory image or there is no 3D device.
    bool CreateRenderData();
    void DestroyRenderData();
};

} // namespace Vilo
