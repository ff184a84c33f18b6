/*
 * Bounds image sizes, completes the timing of animated cel strips, finds cel rectangles and passes
 * GPU data requests on to the 3D device. Compute builds on the parsed fields of AnimInfo and uses
 * SetPerFrameDelay for the begin and end delays, so it must run after parsing. Requests for GPU
 * data reach the device only for memory images.
 */
#include "framework/graphics/Image.h"

#include <algorithm>
#include <climits>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

namespace {

RenderDevice3D* Device3D() {
    IGraphicsDriver* driver = gViloAppBase ? gViloAppBase->mGraphicsDriver : nullptr;
    return driver ? driver->GetRenderDevice3D() : nullptr;
}

} // namespace

// The sides are checked first, so the product cannot overflow. 8192 x 8192 is exactly
// kMaxImagePixels and passes.
bool IsValidImageSize(long long width, long long height) {
    return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<unsigned long long>(width * height) <= kMaxImagePixels;
}

bool AnimInfo::SetPerFrameDelay(int frame, int delay) {
    if (frame < 0 || frame >= kMaxAnimFrames) return false;
    if (size_t(frame) >= mFrameDelays.size()) mFrameDelays.resize(size_t(frame) + 1, 0);
    mFrameDelays[size_t(frame)] = delay;
    return true;
}

bool AnimInfo::Compute(int celCount, int beginDelay, int endDelay) {
    if (celCount > kMaxImageSide || mFrameMap.size() >= size_t(kMaxAnimFrames)) return false;
    mFrameCount = celCount > 0 ? celCount : 1;
    if (mDelayPerFrame <= 0) mDelayPerFrame = 1;

    if (mPlayMode == ANIM_PINGPONG && mFrameCount > 1) {
        mFrameMap.clear();
        for (int i = 0; i < celCount; ++i) mFrameMap.push_back(i);
        // The way back leaves out both ends, so neither shows twice in a row when the cycle
        // repeats: 4 cels give 0 1 2 3 2 1.
        for (int i = celCount - 2; i >= 1; --i) mFrameMap.push_back(i);
    }
    if (!mFrameMap.empty()) mFrameCount = int(mFrameMap.size());

    if (beginDelay > 0) SetPerFrameDelay(0, beginDelay);
    // Needs the final mFrameCount, map included, to reach the last frame played.
    if (endDelay > 0) SetPerFrameDelay(mFrameCount - 1, endDelay);

    // Delays read from a file can add up past an int: the cycle then stops
    // at INT_MAX, longer than any animation clock runs.
    long long cycle = 0;
    if (mFrameDelays.empty()) {
        cycle = static_cast<long long>(mDelayPerFrame) * mFrameCount;
    } else {
        mFrameDelays.resize(size_t(mFrameCount), 0);
        for (int& delay : mFrameDelays) {
            // Unset delays take the default: with mDelayPerFrame 10, 4 frames and endDelay 50, the
            // list 0 0 0 50 becomes 10 10 10 50 and the cycle 80.
            if (delay <= 0) delay = mDelayPerFrame;
            cycle += delay;
        }
    }
    mCycleTime = static_cast<int>(std::min<long long>(cycle, INT_MAX));
    if (!mFrameMap.empty()) mFrameMap.resize(size_t(mFrameCount));
    return true;
}

TRect<int> Image::GetCelRect(int cel) const {
    // A grid without columns or rows has no cels: nothing to divide by.
    if (mCelCols <= 0 || mCelRows <= 0) return TRect<int>();
    // With 4 columns, cel 5 is column 1 of row 1.
    return GetCelRect(cel % mCelCols, cel / mCelCols);
}

TRect<int> Image::GetCelRect(int col, int row) const {
    int celWidth = GetCelWidth();
    int celHeight = GetCelHeight();
    return TRect<int>(col * celWidth, row * celHeight, celWidth, celHeight);
}

bool Image::CreateRenderData() {
    MemoryImage* image = AsMemoryImage();
    RenderDevice3D* device = image ? Device3D() : nullptr;
    return device && device->CreateImageRenderData(image);
}

void Image::DestroyRenderData() {
    MemoryImage* image = AsMemoryImage();
    if (RenderDevice3D* device = image ? Device3D() : nullptr) device->RemoveImageRenderData(image);
}

} // namespace Vilo
