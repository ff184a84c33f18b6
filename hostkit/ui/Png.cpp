/*
 * Converts between PNG bytes and tightly packed RGBA pixels with libpng's simplified API, giving
 * no picture or no bytes on failure.
 */
#include "hostkit/ui/Png.h"

#include <png.h>

namespace hostkit::ui {

namespace {
constexpr png_uint_32 kMaxPngSide = 16384;
}

std::optional<Picture> DecodePng(std::span<const uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    // Checked before any pixels are allocated: the largest picture let through takes 16384 * 16384
    // * 4 bytes, 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Has libpng convert whatever the file holds to 8-bit RGBA; PNG_IMAGE_SIZE below depends on
    // it.
    image.format = PNG_FORMAT_RGBA;
    Picture bitmap;
    bitmap.width = static_cast<int>(image.width);
    bitmap.height = static_cast<int>(image.height);
    bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

std::vector<uint8_t> EncodePng(const Picture& bitmap) {
    // A 2 by 3 picture must have 24 bytes, as libpng reads that many unchecked.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4)
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only works out the size needed.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.rgba.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

} // namespace hostkit::ui
