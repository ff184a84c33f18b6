#pragma once

#include <cstdint>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/Rect.h"
#include "framework/graphics/Image.h"
#include "hostkit/gl/Gl.h"

namespace Vilo {

class VisibleCells;

// The parts of an image a blit draws: with cells, only those that can show,
// and with opaqueParts, the opaque ones without blending.
struct GLBlitParts {
    const VisibleCells* cells = nullptr;
    bool opaqueParts = false;
};

class MemoryImage;
class ViloMatrix3;
class ViloVertex2D;

// A GL texture handle: a name (0 = none) and its bind target.
class GLTexHolder {
public:
    uint32_t name = 0;
    uint32_t target = GL_TEXTURE_2D;

    GLTexHolder() = default;
    explicit GLTexHolder(int textureName) : name(uint32_t(textureName)) {}

    bool operator==(unsigned other) const { return name == other; }
    bool operator!=(unsigned other) const { return name != other; }
};

// The framebuffer side of a texture record.
class GLExtraRenderDataInfo {
public:
    uint32_t framebuffer = 0;      // a render target's own, or the one the platform lends the screen
    bool framebufferOwned = true;  // releasing the record deletes the framebuffer
    bool externalTexture = false;  // the pieces' textures belong to someone else
};

// The pixel format of a record: 0 while it has no usable textures.
enum PixelFormat : int {
    PixelFormat_None = 0,
    PixelFormat_A8R8G8B8 = 1, // with alpha: GL_RGBA, render targets 4-4-4-4
    PixelFormat_R5G6B5 = 16,  // opaque: GL_RGB, render targets 5-6-5
};

// One texture of an image's grid.
class GLTextureDataPiece {
public:
    GLTexHolder texture;
    uint32_t glFormat = 0; // the internal format the texture was made with
    int width = 0;         // texels; at least the image part it holds, more where padded
    int height = 0;
};

// The render data of one image on one GL device: the textures that hold the
// image's pixels, cut into a grid when the image is larger than one texture
// may be, or a texture with its own framebuffer for a render-target image.
// Device is the device template (BaseRenderDevice) whose virtual operations
// make, fill, bind and release the textures and whose batch the drawing
// members feed.
template <class Device>
class GLTextureData {
public:
    using DeviceType = Device;

    Device* mDevice; // not owned
    std::vector<GLTextureDataPiece> mPieces; // row by row from the top, left to right
    GLExtraRenderDataInfo mFramebufferInfo;
    // Made around a texture or framebuffer that already exists: never made or
    // uploaded here; a check only copies the image flags.
    bool mExternal = false;
    int mWidth = 0; // the image's size when the textures were made
    int mHeight = 0;
    int mTexColumns = 0;
    int mTexRows = 0;
    int mPieceWidth = 64; // the grid's cell in image pixels
    int mPieceHeight = 64;
    uint32_t mBitsChangedCount = 0; // the image's count at the last upload
    float mMaxTexU = 0.0f; // image size over cell size: the whole image in one cell's coordinates
    float mMaxTexV = 0.0f;
    PixelFormat mPixelFormat = PixelFormat_None;
    uint64_t mImageFlags = 0;

    explicit GLTextureData(Device* device) : mDevice(device) {}
    ~GLTextureData() { ReleaseTextures(); }
    GLTextureData(const GLTextureData&) = delete;
    GLTextureData& operator=(const GLTextureData&) = delete;

    // Makes this an external record of one piece of pieceWidth x pieceHeight
    // texels holding the whole image in the given texture (name 0: none).
    void SetExternalPiece(const Image& image, int pieceWidth, int pieceHeight, GLTexHolder texture,
                          PixelFormat format);

    // Brings the textures up to date with the image before a draw.
    void CheckCreateTextures(MemoryImage* image, Device* device);
    // Keeps or remakes the textures for the image's size, format and flags
    // and, with upload, sends its pixels.
    void CreateTextures(MemoryImage* image, Device* device, bool upload);
    // Cuts the image into the grid of pieces.
    void CreateTextureDimensions(Device* device, MemoryImage* image);
    void ReleaseTextures();

    // Drawing: quads per piece into the device's batch. image is the image
    // drawn, which may be a window onto this record's image (an atlas page).
    void Blt(Device* device, Image* image, int drawMode, float x, float y, const TRect<int>& source,
             const Color& color, const GLBlitParts& parts);
    void BltTransformed(Device* device, Image* image, int drawMode, const ViloMatrix3& matrix,
                        const TRect<int>& source, const Color& color, const TRect<int>* clip, float x, float y,
                        bool centre, const GLBlitParts& parts);
    void BltTriangles(Device* device, Image* image, const ViloVertex2D (*triangles)[3], int count,
                      uint32_t packedColor, float offsetX, float offsetY, const TRect<int>* clip);
    // The piece that holds image point (x, y) and the texture coordinates of
    // the part of width x height from there that lies in it (both shortened).
    GLTexHolder GetTexture(Image* image, int x, int y, int& width, int& height, float& uL, float& vT,
                           float& uR, float& vB);
};

template <class Device>
void GLTextureData<Device>::SetExternalPiece(const Image& image, int pieceWidth, int pieceHeight, GLTexHolder texture,
                                             PixelFormat format) {
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    mTexColumns = mTexRows = 1;
    mPieceWidth = pieceWidth;
    mPieceHeight = pieceHeight;
    mMaxTexU = float(mWidth) / float(pieceWidth);
    mMaxTexV = float(mHeight) / float(pieceHeight);
    mPixelFormat = format;
    mImageFlags = image.GetImageFlags();
    mExternal = true;
    GLTextureDataPiece piece;
    piece.texture = texture;
    piece.width = pieceWidth;
    piece.height = pieceHeight;
    mPieces.assign(1, piece);
}

} // namespace Vilo
