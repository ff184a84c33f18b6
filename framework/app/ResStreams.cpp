#include "framework/app/ResStreams.h"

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
    if (texture.mWidth == 0 || texture.mHeight == 0)
        return false;
    if (uint64_t(texture.mWidth) * ResStreamBytesPerPixel(texture.mFormat) != texture.mPitch)
        return false;
    return !ResStreamIsTiledFormat(texture.mFormat) || texture.mWidth % kResStreamTileSide == 0;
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
        if (c < Node::ch(node) || alt == 0 || alt <= p)
            return nullptr;
        p = alt;
    }
    return nullptr;
}

} // namespace Vilo
