#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Pictures as RGBA pixels, to and from PNG bytes (libpng).
namespace hostkit::ui {

// A picture or photo: rows top to bottom, four bytes a pixel: red, green,
// blue, alpha (not premultiplied).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* Pixel(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    uint8_t* Pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// None for bytes that are not a PNG libpng can read, or for a picture over
// 16384 pixels a side.
std::optional<Picture> DecodePng(std::span<const uint8_t> bytes);
// Empty for an empty picture or one whose pixels do not match its size.
std::vector<uint8_t> EncodePng(const Picture& bitmap);

} // namespace hostkit::ui
