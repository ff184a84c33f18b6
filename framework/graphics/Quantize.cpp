#include "framework/graphics/Quantize.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/MemoryImage.h"

namespace Vilo {

bool Quantize8Bit(const uint32_t* bits, int width, int height, uint8_t* indices, uint32_t* palette) {
    // The colours found so far, ascending, each with its palette index.
    struct Entry {
        uint32_t colour;
        uint8_t index;
    };
    Entry sorted[256];
    int count = 0;
    size_t pixels = PixelCount(width, height);
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t c = bits[i];
        Entry* end = sorted + count;
        Entry* at = std::lower_bound(sorted, end, c, [](const Entry& e, uint32_t v) { return e.colour < v; });
        if (at != end && at->colour == c) {
            indices[i] = at->index;
            continue;
        }
        if (count == 256) return false;
        std::memmove(at + 1, at, size_t(end - at) * sizeof(Entry));
        *at = {c, uint8_t(count)};
        palette[count] = c;
        indices[i] = uint8_t(count);
        ++count;
    }
    return true;
}

bool MemoryImage::Palletize() {
    CommitBits();
    if (mPalette) return true;
    const uint32_t* bits = GetBits();
    std::unique_ptr<uint8_t[]> indices(new uint8_t[PixelCount(mWidth, mHeight)]);
    std::unique_ptr<uint32_t[]> palette(new uint32_t[256]());
    if (!Quantize8Bit(bits, mWidth, mHeight, indices.get(), palette.get())) {
        mPalettized = false;
        return false;
    }
    mPaletteIndices = std::move(indices);
    mPalette = std::move(palette);
    mBits.reset();
    mNativeAlphaData.reset();
    mPalettized = true;
    return true;
}

} // namespace Vilo
