// PNG reading and writing through libpng. Every form is decoded to 8-bit
// BGRA rows: palettes, grey, transparency chunks and 16-bit channels are
// converted by the library, and interlaced files are de-interlaced by it.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/ImageLibDecode.h"

namespace ImageLib::Detail {

namespace {

// What the libpng callbacks work on; lives on the heap so that nothing the
// decoder changes after setjmp is an automatic variable of that frame.
struct PngContext {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string error;
    Image* image = nullptr;
    std::vector<png_bytep> rows; // here, not on the stack: libpng errors jump over destructors
};

// libpng's error function: records and prints the message, then jumps back.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    if (auto* context = static_cast<PngContext*>(png_get_error_ptr(png))) context->error = message;
    std::printf("%s\n", message);
    png_longjmp(png, 1);
}

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (context->size - context->pos < count) png_error(png, "Read Error");
    std::memcpy(out, context->data + context->pos, count);
    context->pos += count;
}

// Reads the image; libpng errors jump out of here back to DecodePNG.
void ReadImage(png_structp png, png_infop info, PngContext& context, const std::string& name) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!Vilo::IsValidImageSize(width, height)) {
        SetLoadError(name, "image of " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
        return;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");

    context.image = NewImage(int(width), int(height), name);
    if (!context.image) return;
    context.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        context.rows[y] = reinterpret_cast<png_bytep>(context.image->GetBits() + size_t(y) * width);
    png_read_image(png, context.rows.data());
    png_read_end(png, nullptr);
}

} // namespace

Image* DecodePNG(const uint8_t* data, size_t size, size_t& consumed, const std::string& name) {
    auto context = std::make_unique<PngContext>();
    context->data = data;
    context->size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, context.get(), PngError, nullptr);
    if (!png) {
        SetLoadError(name, "libpng unavailable");
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetLoadError(name, "libpng unavailable");
        return nullptr;
    }
    png_set_user_limits(png, Vilo::kMaxImageSide, Vilo::kMaxImageSide);
    png_set_read_fn(png, context.get(), ReadFromMemory);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete context->image;
        SetLoadError(name, "bad PNG data: " + context->error);
        return nullptr;
    }
    ReadImage(png, info, *context, name);
    png_destroy_read_struct(&png, &info, nullptr);
    consumed = context->pos;
    return context->image;
}

} // namespace ImageLib::Detail

namespace ImageLib {

namespace {

struct PngWriteContext {
    std::FILE* file = nullptr;
    std::string error;
};

[[noreturn]] void PngWriteError(png_structp png, png_const_charp message) {
    if (auto* context = static_cast<PngWriteContext*>(png_get_error_ptr(png))) context->error = message;
    std::printf("%s\n", message);
    png_longjmp(png, 1);
}

void WriteRows(png_structp png, png_infop info, Image* image, int dpi) {
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    png_set_IHDR(png, info, png_uint_32(image->mWidth), png_uint_32(image->mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi != 0) {
        auto perMetre = png_uint_32(dpi * 39.37008);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < image->mHeight; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image->GetBits() + size_t(y) * size_t(image->mWidth)));
    png_write_end(png, info);
}

} // namespace

// Written to a temporary file that replaces the target only when complete,
// so a failed write never leaves a broken image behind.
bool WritePNGImage(const std::string& path, Image* image, int dpi) {
    if (!image || !image->GetBits()) return false;
    std::string target = path;
    std::replace(target.begin(), target.end(), '\\', '/');
    std::string temporary = target + ".tmp";

    auto context = std::make_unique<PngWriteContext>();
    context->file = std::fopen(temporary.c_str(), "wb");
    if (!context->file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, context.get(), PngWriteError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool written = false;
    if (png && info) {
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, context->file);
            WriteRows(png, info, image, dpi);
            written = true;
        }
    }
    png_destroy_write_struct(&png, &info);
    bool closed = std::fclose(context->file) == 0;
    if (written && closed && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

} // namespace ImageLib
