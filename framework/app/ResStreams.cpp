/*
 * Works out the layout of bundle textures, converts their pixels to 32-bit colour and looks up
 * keys in the bundle's string maps. The texture functions keep no state and handle one record or
 * one run of pixels per call; a CompiledMap holds just a pointer and a node count for memory it
 * does not own.
 */
#include "framework/app/ResStreams.h"

#include <cstring>

#include "framework/graphics/Image.h"

namespace Vilo {

bool ResStreamIsTiledFormat(uint32_t format)
{
    return format == kResStreamFormatTiledRGBA4444 || format == kResStreamFormatTiledRGB565;
}

uint32_t ResStreamBytesPerPixel(uint32_t format)
{
    return format == kResStreamFormatBGRA8888 ? 4 : 2;
}

uint64_t ResStreamTextureDataSize(const ResStreamTextureDescriptor& texture)
{
    // Tiles are stored whole, so a tiled height of 40 counts as 64 rows; with a pitch of 128 that
    // is 8192 bytes.
    uint64_t rows = texture.mHeight;
    if (ResStreamIsTiledFormat(texture.mFormat))
        rows = (rows + kResStreamTileSide - 1) / kResStreamTileSide * kResStreamTileSide;
    return uint64_t(texture.mPitch) * rows;
}

uint32_t ResStreamTextureTileSize(const ResStreamTextureDescriptor& texture)
{
    if (texture.mWidth == 0)
        return 0;
    if (ResStreamIsTiledFormat(texture.mFormat))
        return kResStreamTiledTileSize;
    return texture.mPitch / texture.mWidth;
}

bool ResStreamTextureIsValid(const ResStreamTextureDescriptor& texture)
{
    if (texture.mWidth == 0 || texture.mHeight == 0 || !IsValidImageSize(texture.mWidth, texture.mHeight))
        return false;
    if (uint64_t(texture.mWidth) * ResStreamBytesPerPixel(texture.mFormat) != texture.mPitch)
        return false;
    return !ResStreamIsTiledFormat(texture.mFormat) || texture.mWidth % kResStreamTileSide == 0;
}

namespace {

// A channel of n bits widened to 8 bits.
uint32_t Widen(uint32_t value, int bits)
{
    // Filling the low bits from the top ones keeps both ends exact: a 5-bit 31 gives 248 | 7 =
    // 255, and 0 stays 0.
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

} // namespace

void ResStreamToARGB(uint32_t format, const uint8_t* data, uint32_t count, uint32_t* out)
{
    if (format == kResStreamFormatBGRA8888) {
        std::memcpy(out, data, size_t(count) * 4); // B, G, R, A bytes are a little-endian 0xAARRGGBB
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = uint32_t(data[2 * i]) | uint32_t(data[2 * i + 1]) << 8;
        if (format == kResStreamFormatRGB565 || format == kResStreamFormatTiledRGB565)
            out[i] = 0xFF000000u | Widen(v >> 11, 5) << 16 | Widen(v >> 5 & 0x3F, 6) << 8 | Widen(v & 0x1F, 5);
        else // 4-4-4-4, red in the top bits
            out[i] = (v & 0xF) * 0x11u << 24 | (v >> 12) * 0x11u << 16 | (v >> 8 & 0xF) * 0x11u << 8
                | (v >> 4 & 0xF) * 0x11u;
    }
}

void CompiledMap::Init(const void* data, uint32_t sizeInBytes)
{
    mNodes = static_cast<const uint32_t*>(data);
    mNodeCount = sizeInBytes / 4;
}

const void* CompiledMap::Find(std::string_view key, size_t valueSize) const
{
    if (mNodes == nullptr || mNodeCount == 0)
        return nullptr;
    return FindFast(key, valueSize);
}

const void* CompiledMap::FindFast(std::string_view key, size_t valueSize) const
{
    const size_t valueNodes = (valueSize + 3) / 4;
    uint32_t p = 0;
    size_t k = 0;
    while (p < mNodeCount) {
        const uint32_t node = mNodes[p];
        if (k < key.size() && key[k] == '\0')
            return nullptr; // keys hold no NUL
        // Past the key's end c is 0, which matches just a node that ends a stored key.
        const unsigned char c = k < key.size() ? ResStreamKeyChar(key[k]) : 0;
        if (c == Node::ch(node)) {
            if (c == 0) {
                if (uint64_t(p) + 1 + valueNodes > mNodeCount)
                    return nullptr;
                return mNodes + p + 1;
            }
            ++p;
            ++k;
            continue;
        }
        const uint32_t alt = Node::alt(node);
        // Alternatives must be stored in rising character order, because a node above c ends the
        // search. Example: with nodes A (alternative 3), 0, value, B, 0, value, the key "b" jumps
        // from 0 to 3 and finds its value at 5.
        if (c < Node::ch(node) || alt == 0 || alt <= p)
            return nullptr;
        p = alt;
    }
    return nullptr;
}

} // namespace Vilo
