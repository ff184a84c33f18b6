/*
 * Turns image files or bytes in memory into new Image objects. A load by name goes from GetImage
 * to SearchOnce, which picks formats by extension, and on to DecodeFile, which reads the whole
 * file and hands it to that format's decoder; a separate alpha image may then be merged in. Loads
 * from memory go through DecodeBuffer to the same GIF and PNG decoders, while TGA is decoded here
 * and only from files. Failures meet in one per-thread message, which the load by name clears at
 * its start and again on success.
 */
#include "framework/graphics/ImageLib.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageLibDecode.h"

namespace ImageLib {

bool gAutoLoadAlpha = true;
thread_local int gAlphaComposeColor = 0x00FFFFFF;

namespace {

thread_local std::string tLoadError;

using Decoder = Image* (*)(const uint8_t*, size_t, size_t&, const std::string&);

// A file that cannot be opened gives null without recording an error, so a search through several
// extensions keeps the message of a file that was found but failed to decode.
Image* DecodeFile(const std::string& path, int searchOrder, Decoder decode) {
    std::vector<uint8_t> bytes;
    if (!Detail::ReadWholeFile(path, searchOrder, bytes)) return nullptr;
    size_t consumed = 0;
    return decode(bytes.data(), bytes.size(), consumed, path);
}

// Decodes from the buffer's read position and moves it past what was read.
Image* DecodeBuffer(Vilo::Buffer& buffer, Decoder decode) {
    size_t start = size_t(buffer.GetCurrReadBytePos());
    size_t length = size_t(buffer.GetDataLen());
    // A read position past the end becomes an empty input; otherwise the unsigned length - start
    // would wrap to a huge size.
    if (start > length) start = length;
    size_t consumed = 0;
    Image* image = decode(buffer.GetDataPtr() + start, length - start, consumed, "<memory>");
    buffer.SeekReadByte(unsigned(start + std::min(consumed, length - start)));
    return image;
}

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Declared early because SearchOnce and LoadAlphaImage call each other; the alpha lookup passes
// lookForAlpha as false, which ends the recursion after one level.
Image* SearchOnce(const std::string& path, bool lookForAlpha, int order);

// The alpha image of a colour image: "dir/_name", else "dir/name_".
Image* LoadAlphaImage(const std::string& path, int order) {
    size_t separator = path.find_last_of("\\/");
    size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    std::string prefixed = path.substr(0, nameStart) + "_" + path.substr(nameStart);
    Image* alpha = SearchOnce(prefixed, false, order);
    if (!alpha) alpha = SearchOnce(path + "_", false, order);
    return alpha;
}

// Takes ownership of both images and returns the one that survives, or null when both are null.
// Alpha is read from the low byte of the alpha image's pixels, its blue channel, so that image is
// expected to be greyscale.
Image* MergeAlpha(Image* colour, Image* alpha) {
    if (!alpha) return colour;
    size_t count = size_t(alpha->mWidth) * size_t(alpha->mHeight);
    if (!colour) {
        uint32_t* bits = alpha->GetBits();
        // With the default compose colour, a pixel of 0xFF808080 becomes 0x80FFFFFF. The colour is
        // ORed in whole, so its top byte must be 0 to leave the alpha as read.
        for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0xFF) << 24 | uint32_t(gAlphaComposeColor);
        return alpha;
    }
    // One index runs over both pixel arrays, so the sizes must match; an alpha image of another
    // size is dropped and the colour image stays as it was.
    if (colour->mWidth == alpha->mWidth && colour->mHeight == alpha->mHeight) {
        uint32_t* bits = colour->GetBits();
        const uint32_t* alphaBits = alpha->GetBits();
        for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0x00FFFFFF) | (alphaBits[i] & 0xFF) << 24;
    }
    delete alpha;
    return colour;
}

Image* SearchOnce(const std::string& path, bool lookForAlpha, int order) {
    if (!gAutoLoadAlpha) lookForAlpha = false;

    size_t dot = path.rfind('.');
    size_t separator = path.find_last_of("\\/");
    // A dot counts only after the last separator: "a.b/c" has no extension. The npos test is
    // needed because npos is the largest size_t and no dot position exceeds it.
    bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    std::string base = hasExtension ? path.substr(0, dot) : path;
    std::string extension = hasExtension ? path.substr(dot) : std::string();

    struct Format {
        const char* extension;
        Image* (*load)(const std::string&, int);
    };
    static const Format formats[] = {
        {".tga", [](const std::string& p, int o) { return GetTGAImage(p, o); }},
        {".gif", [](const std::string& p, int o) { return GetGIFImage(p, o); }},
        {".png", [](const std::string& p, int o) { return GetPNGImage(p, o); }},
    };
    Image* image = nullptr;
    for (const Format& format : formats) {
        if (image) break;
        // A path with an extension outside the table matches nothing and gives null. On a match
        // the table's lower-case spelling is opened, so "x.PNG" is looked up as "x.png".
        if (!hasExtension || EqualsIgnoreCase(extension, format.extension))
            image = format.load(base + format.extension, order);
    }
    // The alpha image is looked up even when no colour image was found, since MergeAlpha can build
    // a result from alpha alone.
    return lookForAlpha ? MergeAlpha(image, LoadAlphaImage(path, order)) : image;
}

} // namespace

namespace Detail {

void SetLoadError(const std::string& file, const std::string& reason) {
    tLoadError = "Cannot load image \"" + file + "\": " + reason;
}

void ClearLoadError() { tLoadError.clear(); }

bool ReadWholeFile(const std::string& path, int searchOrder, std::vector<uint8_t>& out) {
    PFILE* file = p_fopen(path.c_str(), "rb", searchOrder);
    // Only a failed open returns false. An empty or short file still returns true, and its decoder
    // has to reject it by size.
    if (!file) return false;
    p_fseek(file, 0, 2);
    long size = p_ftell(file);
    p_fseek(file, 0, 0);
    out.resize(size > 0 ? size_t(size) : 0);
    size_t read = out.empty() ? 0 : size_t(p_fread(out.data(), 1, int(out.size()), file));
    // Shrinks to the bytes actually read, so a short read reaches the decoder as truncated data
    // and not as zero padding.
    out.resize(read);
    p_fclose(file);
    return true;
}

Image* NewImage(int width, int height, const std::string& name) {
    if (!Vilo::IsValidImageSize(width, height)) {
        SetLoadError(name, "image of " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
        return nullptr;
    }
    return new Image(width, height);
}

} // namespace Detail

Image::Image(int width, int height)
    : mWidth(width), mHeight(height), mBits(Vilo::MakeZeroedArray<uint32_t>(size_t(width) * size_t(height))) {}

// The reference is to the thread's live string, which a later load on the same thread can change;
// copy it to keep the message.
const std::string& GetLoadError() { return tLoadError; }

Image* GetImage(const std::string& path, bool lookForAlpha, int searchOrder) {
    Detail::ClearLoadError();
    // Resolved before the comparison below, so that a current order of pak first also gets the
    // two-pass search.
    if (searchOrder == -1) searchOrder = p_GetFileSearchOrder();
    Image* image = nullptr;
    if (searchOrder == SEARCH_PAK_FIRST) {
        // The first pass tries all the extensions and the alpha image before the second begins, so
        // a .png found in it wins over a .tga that only the second would find.
        image = SearchOnce(path, lookForAlpha, SEARCH_PAK_ONLY);
        if (!image) image = SearchOnce(path, lookForAlpha, SEARCH_FILES_ONLY);
    } else {
        image = SearchOnce(path, lookForAlpha, searchOrder);
    }
    // A successful load may have left a message from an earlier extension or a failed alpha image,
    // so it is cleared. On failure a decoder's specific reason is kept, and the general one is
    // used only if there is none.
    if (image)
        Detail::ClearLoadError();
    else if (tLoadError.empty())
        Detail::SetLoadError(path, "no .tga, .gif or .png file found");
    return image;
}

Image* GetImage(Vilo::Buffer& buffer) {
    int start = buffer.GetCurrReadBytePos();
    if (Image* image = GetPNGImage(buffer)) return image;
    // The failed PNG attempt may have moved the read position, and the GIF decoder must start at
    // the same byte.
    buffer.SeekReadByte(unsigned(start));
    return GetGIFImage(buffer);
}

Image* GetGIFImage(const std::string& path, int searchOrder) { return DecodeFile(path, searchOrder, Detail::DecodeGIF); }
Image* GetPNGImage(const std::string& path, int searchOrder) { return DecodeFile(path, searchOrder, Detail::DecodePNG); }
Image* GetGIFImage(Vilo::Buffer& buffer) { return DecodeBuffer(buffer, Detail::DecodeGIF); }
Image* GetPNGImage(Vilo::Buffer& buffer) { return DecodeBuffer(buffer, Detail::DecodePNG); }

} // namespace ImageLib

namespace {

// Uncompressed true-colour TGA with 32-bit pixels and a top-left origin; the
// ID field and any colour map are skipped.
ImageLib::Image* DecodeTGA(const uint8_t* data, size_t size, size_t& consumed, const std::string& name) {
    using ImageLib::Detail::SetLoadError;
    constexpr size_t kHeaderSize = 18;
    if (size < kHeaderSize) {
        SetLoadError(name, "truncated TGA header");
        return nullptr;
    }
    auto u16 = [data](size_t at) { return unsigned(data[at]) | unsigned(data[at + 1]) << 8; };
    unsigned idLength = data[0];
    unsigned colourMapType = data[1];
    unsigned imageType = data[2];
    unsigned colourMapLength = u16(5);
    unsigned colourMapEntryBits = data[7];
    int width = int(u16(12));
    int height = int(u16(14));
    unsigned depth = data[16];
    unsigned descriptor = data[17];
    // The descriptor must match exactly, so a file with any other bit set or cleared in it is
    // refused.
    if (depth != 32 || descriptor != 0x28 || imageType != 2) {
        SetLoadError(name, "only uncompressed 32-bit top-left TGA is supported");
        return nullptr;
    }
    size_t offset = kHeaderSize + idLength;
    // The map's size is counted in bits and rounded up to bytes: 256 entries of 24 bits skip 768
    // bytes.
    if (colourMapType == 1) offset += (size_t(colourMapLength) * colourMapEntryBits + 7) / 8;
    size_t pixelBytes = size_t(width) * size_t(height) * 4;
    // Testing offset first keeps size - offset from wrapping. The check comes before NewImage, so
    // a short file that claims large dimensions allocates nothing.
    if (offset > size || size - offset < pixelBytes) {
        SetLoadError(name, "truncated TGA pixel data");
        return nullptr;
    }
    ImageLib::Image* image = ImageLib::Detail::NewImage(width, height, name);
    if (!image) return nullptr;
    // The file's blue, green, red, alpha bytes are the little-endian pixel word.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const uint8_t* p = data + offset + i * 4;
        image->mBits[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    consumed = offset + pixelBytes;
    return image;
}

} // namespace

// DecodeTGA has to keep the Decoder signature, as DecodeFile calls it through that pointer type.
ImageLib::Image* GetTGAImage(const std::string& path, int searchOrder) {
    return ImageLib::DecodeFile(path, searchOrder, DecodeTGA);
}
