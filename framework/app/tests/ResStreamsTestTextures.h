#pragma once

// Bundle textures for tests: pixel bytes that differ from pixel to pixel and
// texture to texture, laid out as the bundle stores each format, and the
// colour each pixel stands for.

#include <cstdint>
#include <string>

#include "framework/app/ResStreams.h"
#include "tools/rsbpack/RsbWriter.h"

namespace Vilo::testing {

// Pixel value of (x, y) in texture t, two or four bytes wide.
inline uint8_t Pixel(int t, uint32_t x, uint32_t y, uint32_t byte) { return static_cast<uint8_t>(t * 31 + x * 7 + y * 13 + byte); }

inline rsb::Texture MakeTexture(int t, const std::string& path, uint32_t w, uint32_t h, uint32_t format)
{
    rsb::Texture texture{path, w, h, format, {}, 0};
    const uint32_t bpp = Vilo::ResStreamBytesPerPixel(format);
    if (Vilo::ResStreamIsTiledFormat(format)) {
        const uint32_t tileRows = (h + 31) / 32;
        for (uint32_t tr = 0; tr < tileRows; ++tr)
            for (uint32_t tc = 0; tc < w / 32; ++tc)
                for (uint32_t py = 0; py < 32; ++py)
                    for (uint32_t px = 0; px < 32; ++px)
                        for (uint32_t b = 0; b < bpp; ++b)
                            texture.mData.push_back(Pixel(t, tc * 32 + px, tr * 32 + py, b));
    } else {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t b = 0; b < bpp; ++b)
                    texture.mData.push_back(Pixel(t, x, y, b));
    }
    return texture;
}

// The 0xAARRGGBB colour of pixel (x, y) of texture t as MakeTexture writes it.
inline uint32_t ExpectedColor(int t, uint32_t format, uint32_t x, uint32_t y)
{
    uint8_t bytes[4];
    for (uint32_t b = 0; b < Vilo::ResStreamBytesPerPixel(format); ++b)
        bytes[b] = Pixel(t, x, y, b);
    uint32_t color = 0;
    Vilo::ResStreamToARGB(format, bytes, 1, &color);
    return color;
}

} // namespace Vilo::testing
