#include "framework/app/ResStreamsOpacity.h"

#include <algorithm>

#include "framework/app/ResStreams.h"

namespace Vilo {

ResStreamsOpacity::ResStreamsOpacity(uint32_t width, uint32_t height, bool padded)
    : mCells(std::make_shared<VisibleCells>(int(width), int(height), !padded)) {}

void ResStreamsOpacity::NotePart(uint32_t format, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                 const uint8_t* data) {
    if (width == 0 || height == 0) return;
    if (mOpaqueRun.size() < size_t(y) + height) mOpaqueRun.resize(size_t(y) + height, 0);
    const uint32_t bpp = ResStreamBytesPerPixel(format);
    std::vector<uint32_t> pixels(width);
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t& run = mOpaqueRun[y + row];
        ResStreamToARGB(format, data + size_t(row) * width * bpp, width, pixels.data());
        mCells->NotePixels(int(x), int(y + row), int(width), 1, pixels.data(), int(width));
        if (x > run) continue; // a gap before the part: the run cannot reach it
        const auto seeThrough =
            std::find_if(pixels.begin(), pixels.end(), [](uint32_t pixel) { return (pixel >> 24) != 0xFF; });
        const uint32_t opaque = uint32_t(seeThrough - pixels.begin());
        // The part's opaque start continues the run; a see-through pixel
        // inside the run (a part written again) ends the run there.
        run = seeThrough == pixels.end() ? std::max(run, x + opaque) : x + opaque;
    }
}

bool ResStreamsOpacity::IsOpaque(uint32_t width, uint32_t height) const {
    if (mOpaqueRun.size() < height) return false;
    return std::all_of(mOpaqueRun.begin(), mOpaqueRun.begin() + height, [&](uint32_t run) { return run >= width; });
}

std::shared_ptr<const VisibleCells> ResStreamsOpacity::Cells() const {
    return mCells->Complete() ? mCells : nullptr;
}

} // namespace Vilo
