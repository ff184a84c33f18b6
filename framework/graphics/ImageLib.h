#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/foundation/ZeroedArray.h"

namespace Vilo {
class Buffer;
}

// Image file loading: TGA (32-bit, top-left origin), GIF and PNG decoded into
// 0xAARRGGBB pixels, a load by name that tries the extensions in turn and can
// merge a separate alpha image, and a PNG writer.
//
// Loaders return a new image that the caller owns, or null. Sizes read from a
// file are checked against the framework's image size limit before anything
// is allocated. A failed load leaves a message naming the file and the reason
// in GetLoadError (per thread).
namespace ImageLib {

class Image {
public:
    Image() = default;
    Image(int width, int height); // zeroed pixels; the size must be valid
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() const { return mBits.get(); }

    int mWidth = 0;
    int mHeight = 0;
    // Zero pages: a large image a decoder fills in part costs what it writes.
    Vilo::ZeroedArray<uint32_t> mBits;
};

// When false, loads by name never look for an alpha image.
extern bool gAutoLoadAlpha;
// The colour given to an alpha image loaded without a colour image. Each
// thread has its own, so a colour set around one decode never reaches a
// decode running on another thread.
extern thread_local int gAlphaComposeColor;

// Load by name: name.tga, then .gif, then .png (only the named extension when
// the path has one), found through the pak layer's search order (-1: its
// current order); the alpha image comes from "dir/_name" or "name_".
Image* GetImage(const std::string& path, bool lookForAlpha = true, int searchOrder = -1);
// Decodes bytes in memory from the read position: PNG, then GIF.
Image* GetImage(Vilo::Buffer& buffer);

Image* GetGIFImage(const std::string& path, int searchOrder = -1);
Image* GetPNGImage(const std::string& path, int searchOrder = -1);
Image* GetGIFImage(Vilo::Buffer& buffer);
Image* GetPNGImage(Vilo::Buffer& buffer);

// Writes the image as an 8-bit RGBA PNG; dpi 0 writes no physical size.
bool WritePNGImage(const std::string& path, Image* image, int dpi = 0);

// Why the last load on this thread failed, naming the file; empty after a success.
const std::string& GetLoadError();

} // namespace ImageLib

ImageLib::Image* GetTGAImage(const std::string& path, int searchOrder = -1);
