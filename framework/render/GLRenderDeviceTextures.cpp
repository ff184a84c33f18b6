// Texture data of the GL devices: the record an image carries while it has
// GL textures, how an image is cut into texture pieces, how its pixels reach
// the textures, and when textures are made, uploaded again and released.
//
// Uploads go up as GL_BGRA_EXT bytes, the image's ARGB words as they lie in
// memory, with the matching internal format GL_BGRA_EXT: OpenGL ES takes BGRA
// data only into a BGRA texture (an RGB or RGBA internal format with BGRA
// data is refused or only tolerated), so opaque images use it too.

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/foundation/CritSect.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/GLRenderDeviceImpl.h"

namespace Vilo {

using gldevice::GL;

namespace {

// Either flag sends an image down the undrawable path: CreateTextureDimensions gives it a single
// piece of cel size, and CreateTextures stops before making a texture.
constexpr uint32_t kCubeOrVolume = IMGFLAG_CUBEMAP | IMGFLAG_VOLUMEMAP;

// GL errors raised since the last drain; a lost context can keep answering,
// so the drain is bounded.
bool DrainGLErrors() {
    // Each glGetError call returns and clears one recorded error, so one call may not empty the
    // record. With two errors pending, the third call answers GL_NO_ERROR and ends the loop. The
    // result is true if at least one error was found.
    bool any = false;
    for (int i = 0; i < 16 && GL().glGetError() != GL_NO_ERROR; ++i) any = true;
    return any;
}

// Asks GL itself rather than the state manager, so the name can be put back exactly after a
// temporary bind.
GLuint BoundTexture2D() {
    GLint name = 0;
    GL().glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}

// Adds or removes the image in the device's set of images with render data,
// under the graphics driver's critical section when there is a driver.
template <class Device>
void UpdateImageSet(Device& device, MemoryImage* image, bool insert) {
    // Both branches below run this one lambda, so the locked and the unlocked path cannot drift
    // apart.
    auto change = [&] {
        if (insert)
            device.mImagesWithRenderData.insert(image);
        else
            device.mImagesWithRenderData.erase(image);
    };
    if (device.mDriver) {
        // The lock lasts to the end of this block and so covers the change.
        AutoCrit lock(device.mDriver->GetCritSect());
        change();
    } else {
        change();
    }
}

// The framebuffer calls of one GL version: ES 2.0 binds and deletes through
// the cached wrappers, ES 1.1 calls the OES functions directly.
struct FramebufferCalls {
    // The factory functions below fill these by position, so the order of the members must match
    // their initializer lists.
    void (*gen)(GLsizei, GLuint*);
    void (*bind)(GLenum, GLuint);
    void (*attach)(GLenum, GLenum, GLenum, GLuint, GLint);
    void (*remove)(GLsizei, const GLuint*);
};

// Bind and delete must stay the tn_ wrappers here: a direct GL call would change the binding
// without the wrappers' cache learning of it.
FramebufferCalls ES20Framebuffers() {
    return {GL().glGenFramebuffers, &tn_glBindFramebuffer, GL().glFramebufferTexture2D, &tn_glDeleteFramebuffers};
}
// The OES enum values for framebuffer target, binding and colour attachment equal the unsuffixed
// ones, so callers can pass the same constants to either set of functions.
FramebufferCalls ES11Framebuffers() {
    return {GL().glGenFramebuffersOES, GL().glBindFramebufferOES, GL().glFramebufferTexture2DOES,
            GL().glDeleteFramebuffersOES};
}

// A new texture for a piece; a render target's gets 16-bit storage and a
// framebuffer of its own. GL's framebuffer and texture bindings are left as
// they were found, so the device's and the state manager's idea of them stays
// true. An incomplete framebuffer is a failure: both objects are deleted and
// the answer has name 0.
template <class Device>
GLTexHolder MakeTextureSurface(Device& device, const FramebufferCalls& fb, bool es11, int width, int height,
                               PixelFormat format, bool renderTarget, GLExtraRenderDataInfo& info,
                               GLTextureDataPiece* piece) {
    const auto& gl = GL();
    // Stage 0 is emptied through the state manager first, so it does not count on a texture there
    // while this function binds textures behind its back.
    device.SetTextureDirect(0, GLTexHolder(), ViloVector2(1, 1));
    if (es11) tn_glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    GLTexHolder holder{int(name)};
    // Opaque pieces are described as RGB 5-6-5, others as RGBA 4-4-4-4. The storage type matters
    // only for render targets; ordinary pieces get their storage from the BGRA upload in
    // CopyImageToTexture.
    const bool opaque = format == PixelFormat_R5G6B5;
    const GLenum glFormat = opaque ? GL_RGB : GL_RGBA;
    const GLenum storage = opaque ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_SHORT_4_4_4_4;
    if (piece) piece->glFormat = glFormat;
    // An ordinary texture leaves here as a bare name without storage or parameters. A name of 0
    // means GL made none, which CreateTextures takes as failure.
    if (!renderTarget || name == 0) return holder;

    GLint previousFramebuffer = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    const GLuint previousTexture = BoundTexture2D();
    // The name goes straight into the record's framebuffer info, so the record's ReleaseTextures
    // later finds it and deletes it together with the pieces.
    fb.gen(1, &info.framebuffer);
    fb.bind(GL_FRAMEBUFFER, info.framebuffer);
    tn_glBindTexture(GL_TEXTURE_2D, name);
    // Only level 0 is given storage, and GL's default minifying filter expects mipmaps, which
    // would leave the texture incomplete; hence the plain linear filter. Clamping is also what ES
    // 2.0 demands for sides that are not powers of two.
    if (es11) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
    } else {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    // A null pointer reserves the storage without filling it: the contents are undefined until
    // something is drawn or cleared into the target.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat), width, height, 0, glFormat, storage, nullptr);
    fb.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    // The check looks at whichever framebuffer is bound, so it has to come before the previous one
    // is bound again.
    const bool complete = device.CheckFrameBufferStatus();
    fb.bind(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    tn_glBindTexture(GL_TEXTURE_2D, previousTexture);
    // Both earlier bindings are back by now, so neither object is bound by this function when it
    // is deleted. Zeroing info.framebuffer keeps ReleaseExtraRenderDataInfo from deleting the same
    // name a second time.
    if (!complete) {
        fb.remove(1, &info.framebuffer);
        info.framebuffer = 0;
        tn_glDeleteTextures(1, &name);
        holder.name = 0;
    }
    return holder;
}

} // namespace

// ---------------------------------------------------------------- sizing

template <class V, class T, class E, class D>
bool BaseRenderDevice<V, T, E, D>::IsPowerOf2(int n) {
    // A power of two has a single bit set, and subtracting one clears it and sets those below: 64
    // & 63 is 0, while 96 & 95 is 64. Zero and negative numbers are turned away first.
    return n > 0 && (n & (n - 1)) == 0;
}

template <class V, class T, class E, class D>
int BaseRenderDevice<V, T, E, D>::GetClosestPowerOf2Above(int n) {
    // Gives the smallest power of two not below n: 700 becomes 1024, 1024 stays 1024, and anything
    // up to 1 gives 1. The bound of 1 << 30 stops the doubling before an int overflows, so a
    // larger n gets 1 << 30.
    int value = 1;
    while (value < n && value < (1 << 30)) value *= 2;
    return value;
}

// Turns a wanted size, in place, into one the device accepts. The steps build on each other:
// rounding to powers of two, then the minimum and maximum, then the aspect ratio, which only ever
// enlarges the shorter side.
template <class V, class T, class E, class D>
void BaseRenderDevice<V, T, E, D>::GetBestTextureDimensions(int& width, int& height, bool, bool powerOfTwo,
                                                            unsigned imageFlags) {
    // Images with this bit get 64 by 64 whatever was asked, and the device limits below are not
    // consulted.
    if (imageFlags & 0x2) {
        width = height = 64;
        return;
    }
    // A side at or above the maximum takes the maximum itself, render targets included, so
    // rounding up cannot pass it.
    if (powerOfTwo) {
        width = width >= mMaxTextureWidth ? mMaxTextureWidth : GetClosestPowerOf2Above(width);
        height = height >= mMaxTextureHeight ? mMaxTextureHeight : GetClosestPowerOf2Above(height);
    }
    // Render targets are not held to the maximum; keeping them within GL's limit is the caller's part.
    auto limit = [&](int& side, int least, int most) {
        if (side < least)
            side = least;
        else if (side > most && !(imageFlags & IMGFLAG_RENDERTARGET))
            side = most;
    };
    limit(width, mMinTextureWidth, mMaxTextureWidth);
    limit(height, mMinTextureHeight, mMaxTextureHeight);
    // Held in 64 bits so that the products below cannot overflow an int. With a ratio of 8, a 1024
    // by 16 piece has its height doubled to 32, 64 and then 128, where 1024 no longer exceeds 8 *
    // 128.
    const int64_t aspect = mMaxTextureAspectRatio;
    if (width > height) {
        while (int64_t(width) > aspect * height) height *= 2;
    } else if (height > width) {
        while (int64_t(height) > aspect * width) width *= 2;
    }
}

// Cuts the image into a grid of pieces and records their sizes, without touching GL. Full cells
// share one size; the last column, the last row and the corner are sized separately so that a
// small remainder does not take a full-sized texture. For example, 1500 by 700 with a maximum of
// 1024 and powers of two gives cells of 1024 by 1024, two columns and one row, the second column
// being 512 wide.
template <class Device>
void GLTextureData<Device>::CreateTextureDimensions(Device* device, MemoryImage* image) {
    mPieces.clear();
    const unsigned flags = image->GetImageFlags();
    if (flags & kCubeOrVolume) {
        GLTextureDataPiece piece;
        piece.width = mPieceWidth = image->GetCelWidth();
        piece.height = mPieceHeight = image->GetCelHeight();
        mPieces.push_back(piece);
        mTexColumns = mTexRows = 1;
        return;
    }
    const int w = image->mWidth, h = image->mHeight;
    // Framebuffers and plain textures can have different power-of-two rules, so the image's render
    // target flag picks which one applies.
    const bool pow2 = (flags & IMGFLAG_RENDERTARGET) ? device->mFramebuffersMustBePow2 : device->mTexturesMustBePow2;
    auto size = [&](int& sw, int& sh, bool edge) { device->GetBestTextureDimensions(sw, sh, edge, pow2, flags); };

    int pw = w, ph = h;
    size(pw, ph, false);
    int rw = w % pw, rh = ph; // last column
    // A remainder of 0 means the image divides evenly, and the last column is then a full cell.
    // Otherwise the remainder is sized by itself: 1500 % 1024 leaves 476, which becomes 512.
    if (rw < 1)
        rw = pw;
    else
        size(rw, rh, true);
    int bw = pw, bh = h % ph; // last row
    // The same for the height: 700 % 1024 leaves 700, which rounds up to 1024 again.
    if (bh < 1)
        bh = ph;
    else
        size(bw, bh, true);
    // The corner joins the last column's width with the last row's height. The pair is sized once
    // more because the two together may break the aspect limit though each was fine in its own
    // piece.
    int cw = rw, ch = bh; // corner
    size(cw, ch, true);

    mPieceWidth = pw;
    mPieceHeight = ph;
    // Division rounding up, so a partly filled cell counts: (1500 + 1023) / 1024 is 2.
    mTexColumns = (w + pw - 1) / pw;
    mTexRows = (h + ph - 1) / ph;
    // The image's extent measured in full cells, not in the possibly smaller edge pieces. It
    // passes 1 when there are several columns or rows: 1500 / 1024 is about 1.46, 700 / 1024 about
    // 0.68.
    mMaxTexU = float(w) / float(pw);
    mMaxTexV = float(h) / float(ph);
    if (mTexColumns < 1 || mTexRows < 1) return; // an empty image has no pieces
    GLTextureDataPiece cell;
    cell.width = pw;
    cell.height = ph;
    // Pieces lie row by row, index = row * mTexColumns + column. CreateTextures and
    // RecoverImageBitsFromRenderData count through them in this order.
    mPieces.assign(size_t(mTexColumns) * size_t(mTexRows), cell);
    for (int row = 0; row < mTexRows; ++row) {
        GLTextureDataPiece& piece = mPieces[size_t(row) * size_t(mTexColumns) + size_t(mTexColumns - 1)];
        piece.width = rw;
        piece.height = rh;
    }
    // The three overrides depend on their order: the last row also overwrites the corner that the
    // last column set, and the corner's own size, written at the end, replaces both.
    for (int column = 0; column < mTexColumns; ++column) {
        GLTextureDataPiece& piece = mPieces[size_t(mTexRows - 1) * size_t(mTexColumns) + size_t(column)];
        piece.width = bw;
        piece.height = bh;
    }
    mPieces.back().width = cw;
    mPieces.back().height = ch;
}

// ---------------------------------------------------------------- records

template <class Device>
void GLTextureData<Device>::CreateTextures(MemoryImage* image, Device* device, bool upload) {
    // Brings the record's textures in line with the image, either by building everything anew or
    // by sending changed pixels into the textures already there. Failure is marked by mPixelFormat
    // being PixelFormat_None; as that never equals a wanted format, the next call starts afresh.
    image->DeleteSWBuffers();
    if (upload) image->CommitBits();
    const PixelFormat format =
        (image->mAnyTranslucent || image->mAnyTransparent) ? PixelFormat_A8R8G8B8 : PixelFormat_R5G6B5;
    const uint64_t flags = image->GetImageFlags();
    // Size, format and flags decide the cutting and the storage, so a change in one of them needs
    // new textures. If only the pixels changed, the pieces and their names are kept.
    const bool fresh =
        !(mWidth == image->mWidth && mHeight == image->mHeight && format == mPixelFormat && flags == mImageFlags);
    if (fresh) {
        // Must come before CreateTextureDimensions, which clears mPieces: the old texture names
        // would be lost with it and never deleted.
        ReleaseTextures();
        mPixelFormat = format;
        mImageFlags = flags;
        CreateTextureDimensions(device, image);
    }
    // Cube and volume maps cannot be drawn; an empty image has nothing to draw.
    if ((mImageFlags & kCubeOrVolume) || mPieces.empty()) {
        mPixelFormat = PixelFormat_None;
        return;
    }
    const bool renderTarget = (flags & IMGFLAG_RENDERTARGET) != 0;
    size_t index = 0;
    // Steps by full cells, which visits exactly mTexRows times mTexColumns positions, so index
    // stays in step with mPieces even where an edge piece has a size of its own.
    for (int y = 0; y < image->mHeight; y += mPieceHeight) {
        for (int x = 0; x < image->mWidth; x += mPieceWidth, ++index) {
            GLTextureDataPiece& piece = mPieces[index];
            if (fresh) {
                piece.texture =
                    device->CreateTextureSurface(piece.width, piece.height, format, renderTarget, this, &piece);
                // Pieces made so far stay in mPieces with their names, and the fresh build that
                // follows a failure releases them first.
                if (piece.texture.name == 0) {
                    mPixelFormat = PixelFormat_None;
                    return;
                }
            }
            // Changed bits go up into the same textures.
            if (!renderTarget && upload &&
                !device->CopyImageToTexture(piece.texture, int(piece.glFormat), image, x, y, piece.width,
                                            piece.height, format)) {
                mPixelFormat = PixelFormat_None;
                return;
            }
        }
    }
    // Written only once every piece has succeeded. CheckCreateTextures compares these fields, so
    // stamping them earlier would make a half-finished record pass as current.
    mWidth = image->mWidth;
    mHeight = image->mHeight;
    mBitsChangedCount = uint32_t(image->mBitsChangedCount);
    mPixelFormat = format;
}

// Cheap when nothing changed: the image's size, flags and change counter are compared with those
// of the last successful build. The counter is cut to 32 bits on both sides so that the comparison
// agrees with what was stored.
template <class Device>
void GLTextureData<Device>::CheckCreateTextures(MemoryImage* image, Device* device) {
    if (mPixelFormat != PixelFormat_None && mWidth == image->mWidth && mHeight == image->mHeight &&
        mBitsChangedCount == uint32_t(image->mBitsChangedCount) && mImageFlags == image->GetImageFlags())
        return;
    // External textures were not made from the image's pixels, so they are neither rebuilt nor
    // uploaded to; only the flags are brought up to date.
    if (mExternal) {
        mImageFlags = image->GetImageFlags();
        return;
    }
    CreateTextures(image, device, true);
}

// Textures go first, then the framebuffer. ReleaseTexture reads mFramebufferInfo to see whether
// the textures are external, so the info has to be intact while the loop runs. Afterwards the
// record is empty, and a second call finds nothing to delete.
template <class Device>
void GLTextureData<Device>::ReleaseTextures() {
    for (GLTextureDataPiece& piece : mPieces) {
        if (piece.texture.name == 0) continue;
        mDevice->ReleaseTexture(this, piece.texture);
        piece.texture.name = 0;
    }
    mPieces.clear();
    mDevice->ReleaseExtraRenderDataInfo(this, mFramebufferInfo);
}

// ---------------------------------------------------------------- uploads

template <class V, class T, class E, class D>
void BaseRenderDevice<V, T, E, D>::CopyImageToTexture8888(void* destination, unsigned pitch, MemoryImage* image,
                                                          int x, int y, int width, int height, bool padRight) {
    // Writes 32-bit ARGB words, looking palette images up entry by entry. The rectangle must lie
    // inside the image, since nothing is clipped here; CopyImageToLockedRect does that beforehand.
    // An image without bits gives zeros.
    const bool palette = image->IsPaletteForm();
    const uint32_t* bits = palette ? nullptr : image->GetBits();
    const size_t imageWidth = size_t(image->mWidth);
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(destination) + size_t(row) * pitch);
        // Widened to size_t before multiplying, so that a large image does not overflow an int.
        const size_t start = size_t(y + row) * imageWidth + size_t(x);
        for (int column = 0; column < width; ++column) {
            if (palette)
                out[column] = image->mPalette[image->mPaletteIndices[start + size_t(column)]];
            else
                out[column] = bits ? bits[start + size_t(column)] : 0;
        }
        // Repeats the last pixel up to the end of the row, so that filtering at the image's edge
        // does not blend in blank texels. It reads out[width - 1] and therefore needs a width of
        // at least 1.
        if (padRight)
            for (unsigned column = unsigned(width); column < pitch / 4; ++column) out[column] = out[width - 1];
    }
}

// Fills a whole piece even where the image ends inside it. For a 1500 by 700 image and the 512 by
// 1024 piece at x = 1024, 476 columns and 700 rows are copied, columns 476 to 511 repeat column
// 475, and rows 700 to 1023 repeat row 699.
template <class V, class T, class E, class D>
void BaseRenderDevice<V, T, E, D>::CopyImageToLockedRect(void* destination, int pitch, MemoryImage* image, int x,
                                                         int y, int width, int height, PixelFormat) {
    const int copyWidth = width >= image->mWidth - x ? image->mWidth - x : width;
    const int copyHeight = height >= image->mHeight - y ? image->mHeight - y : height;
    // With nothing to copy there is also no pixel or row to repeat, so the destination is left as
    // the caller prepared it.
    if (copyWidth < 1 || copyHeight < 1) return;
    CopyImageToTexture8888(destination, unsigned(pitch), image, x, y, copyWidth, copyHeight, copyWidth < width);
    // Rows below the image repeat its last row.
    auto* rows = static_cast<unsigned char*>(destination);
    // Whole rows of pitch bytes are copied, so the padding on the right comes along.
    for (int row = copyHeight; row < height; ++row)
        std::memcpy(rows + size_t(row) * size_t(pitch), rows + size_t(copyHeight - 1) * size_t(pitch), size_t(pitch));
}

template <class V, class T, class E, class D>
bool BaseRenderDevice<V, T, E, D>::CopyImageToTexture(GLTexHolder texture, int, MemoryImage* image, int x, int y,
                                                      int width, int height, PixelFormat format) {
    // Uploads one piece and answers whether GL took it. False also covers a missing texture name
    // and an image that gives no bits.
    if (texture.name == 0) return false;
    const auto& gl = GL();
    CheckBatchAndCommit();
    SetTexture(0, nullptr);
    // Remembered and bound again at the end, on failure too, so that the binding is the same after
    // the upload as before it.
    const GLuint previous = BoundTexture2D();
    tn_glBindTexture(texture.target, texture.name);

    std::unique_ptr<uint32_t[]> staging;
    const void* pixels = nullptr;
    // Only a piece that matches the image exactly can use its memory directly. A larger piece
    // needs padding, and a part of a wider image has rows that do not follow each other without
    // gaps.
    if (x == 0 && y == 0 && width == image->mWidth && height == image->mHeight) {
        pixels = image->GetBits(); // the ARGB words as they lie, without a copy
    } else {
        // The trailing parentheses zero the buffer, so a piece that receives no pixels goes up as
        // transparent black instead of random memory.
        staging.reset(new uint32_t[size_t(width) * size_t(height)]());
        CopyImageToLockedRect(staging.get(), width * 4, image, x, y, width, height, format);
        pixels = staging.get();
    }
    bool ok = pixels != nullptr;
    if (ok) {
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (std::is_same_v<D, iPhoneOSRenderDeviceES11>)
            gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        // Errors left by earlier calls are thrown away first; otherwise the drain after the upload
        // would blame them on this texture.
        DrainGLErrors();
        // GL copies the pixels before this returns, so the staging buffer may be freed at the end
        // of the function.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
        ok = !DrainGLErrors();
    }
    tn_glBindTexture(GL_TEXTURE_2D, previous);
    return ok;
}

template <class V, class T, class E, class D>
void BaseRenderDevice<V, T, E, D>::ReleaseTexture(TextureData* data, GLTexHolder& texture) {
    // External textures belong to someone else and are not deleted. ReleaseTextures still zeroes
    // the piece's name, so the record merely lets go of them.
    if (data->mFramebufferInfo.externalTexture) return;
    tn_glDeleteTextures(1, &texture.name);
    // A later texture may get the same name: stages that held this one bind again.
    static_cast<D*>(this)->mStateManager->ForgetTexture(texture.name);
}

// ---------------------------------------------------------------- device operations

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetTextureDirect(int stage, GLTexHolder texture, ViloVector2 coordinateScale) {
    // Texture and coordinate scale are set together, so a stage does not keep the scale of the
    // texture it held before.
    mStateManager->SetTexture(stage, texture.name, texture.target);
    mStateManager->SetTextureScale(stage, coordinateScale);
}

// Gives the image a record on first use and brings it up to date on later ones. The answer is
// whether it can be drawn from; after a failure the record stays attached, and the next call tries
// again.
template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::CreateImageRenderData(MemoryImage* image) {
    if (!image) return false;
    auto* record = static_cast<TextureData*>(image->GetRenderData());
    bool purge = false;
    if (!record) {
        record = new TextureData(&Self());
        image->SetRenderData(record);
        purge = image->mPurgeRequested;
        // Entered once, when the record is made; RemoveImageRenderData takes the image out again.
        UpdateImageSet(Self(), image, true);
    }
    record->CheckCreateTextures(image, &Self());
    // Has to follow CheckCreateTextures, which still reads the bits for the upload. A requested
    // purge is honoured only on the call that created the record, while a render target is purged
    // each time.
    if (purge || image->HasImageFlag(IMGFLAG_RENDERTARGET)) image->PurgeBits();
    return record->mPixelFormat != PixelFormat_None;
}

// Does nothing for null or for an image without a record, so it may be called twice.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::RemoveImageRenderData(MemoryImage* image) {
    auto* record = image ? static_cast<TextureData*>(image->GetRenderData()) : nullptr;
    if (!record) return;
    // Triangles still waiting may refer to these textures, so they are drawn before the record
    // goes.
    this->FlushBufferedTriangles();
    // The device must not keep drawing into, or believe bound, what goes now.
    if (image == mCurrentRenderTarget) mCurrentRenderTarget = nullptr;
    const GLExtraRenderDataInfo& info = record->mFramebufferInfo;
    // GL may hand the deleted name out again. If the device still held it as current,
    // SetRenderTargetFBO would take the new framebuffer for one already bound and skip the bind;
    // the unknown marker prevents that. A framebuffer that is not owned lives on and keeps its
    // entry.
    if (info.framebufferOwned && info.framebuffer != 0 && info.framebuffer == mCurrentFramebuffer)
        mCurrentFramebuffer = gldevice::kUnknownFramebuffer;
    delete record;
    image->SetRenderData(nullptr);
    UpdateImageSet(Self(), image, false);
}

// The pixels come back from the image's textures: each piece in turn is
// attached to a framebuffer of this call's own and read. An image whose
// pixels went only to the GPU (a bundle's texture, bits purged after the
// upload) can so be drawn from in software, as a font's glyph sheet is when
// a text is written into a memory image. Textures that no longer hold the
// image's pixels (changed since their upload) give nothing back.
template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::RecoverImageBitsFromRenderData(MemoryImage* image) {
    auto* record = image ? static_cast<TextureData*>(image->GetRenderData()) : nullptr;
    // The pixels are written into the existing mBits, which is not allocated here, so an image
    // without that buffer is refused.
    if (!record || !image->mBits || record->mPieces.empty() || record->mWidth != image->mWidth ||
        record->mHeight != image->mHeight)
        return false;
    // External records skip the counter test because CheckCreateTextures never stamps a count for
    // them.
    if (!record->mExternal && record->mBitsChangedCount != uint32_t(image->mBitsChangedCount)) return false;
    for (const GLTextureDataPiece& piece : record->mPieces)
        if (piece.texture.name == 0) return false;
    this->FlushBufferedTriangles();
    const FramebufferCalls fb = std::is_same_v<D, iPhoneOSRenderDeviceES11> ? ES11Framebuffers() : ES20Framebuffers();
    const auto& gl = GL();
    GLint previousFramebuffer = 0, previousAlignment = 4;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl.glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    DrainGLErrors();
    GLuint framebuffer = 0;
    fb.gen(1, &framebuffer);
    // Nothing has been bound or changed up to this point, so leaving early needs no restoring.
    if (framebuffer == 0) return false;
    fb.bind(GL_FRAMEBUFFER, framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    uint32_t* bits = image->mBits.get();
    std::vector<uint8_t> rgba;
    bool ok = true;
    size_t index = 0;
    for (int y = 0; ok && y < image->mHeight; y += record->mPieceHeight) {
        for (int x = 0; ok && x < image->mWidth; x += record->mPieceWidth, ++index) {
            // Only the part covered by the image is read, not the padding: 476 columns of a 512
            // wide edge piece.
            const int width = std::min(record->mPieceWidth, image->mWidth - x);
            const int height = std::min(record->mPieceHeight, image->mHeight - y);
            fb.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(record->mPieces[index].texture.name), 0);
            ok = Self().CheckFrameBufferStatus();
            if (!ok) break;
            rgba.resize(size_t(width) * size_t(height) * 4);
            gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            // A failure ends both loops through ok, and the clean-up below still runs. Pieces read
            // before it have already been written into the image's bits.
            ok = !DrainGLErrors();
            for (int row = 0; ok && row < height; ++row) {
                const uint8_t* from = &rgba[size_t(row) * size_t(width) * 4];
                uint32_t* to = bits + PixelCount(image->mWidth, y + row) + x;
                // GL delivers the bytes as R, G, B, A, and the image wants ARGB words: 10 20 30 FF
                // in hex becomes 0xFF102030. Rows are not flipped, since the first row read is the
                // first one that was uploaded.
                for (int i = 0; i < width; ++i, from += 4)
                    to[i] = uint32_t(from[3]) << 24 | uint32_t(from[0]) << 16 | uint32_t(from[1]) << 8 | from[2];
            }
        }
    }
    // The image's texture is detached and the earlier framebuffer bound again before the temporary
    // one is deleted. Deleting a bound framebuffer makes GL fall back to name 0, which need not be
    // the one that was in use.
    fb.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    fb.bind(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    fb.remove(1, &framebuffer);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    return ok;
}

template <class V, class S, class D>
int BaseOpenGLRenderDevice<V, S, D>::GetTextureMemorySize(MemoryImage*) {
    return 0;
}

template <class V, class S, class D>
int BaseOpenGLRenderDevice<V, S, D>::GetTextureFormat(MemoryImage*) {
    return 1;
}

// ---------------------------------------------------------------- the two devices

GLTexHolder iPhoneOSRenderDeviceES20::CreateTextureSurface(int width, int height, PixelFormat format,
                                                           bool renderTarget, TextureData* data,
                                                           TextureDataPiece* piece) {
    // The framebuffer info comes from the record, so data must not be null, and the framebuffer
    // made for a render target lives as long as that record's textures.
    return MakeTextureSurface(*this, ES20Framebuffers(), false, width, height, format, renderTarget,
                              data->mFramebufferInfo, piece);
}

GLTexHolder iPhoneOSRenderDeviceES11::CreateTextureSurface(int width, int height, PixelFormat format,
                                                           bool renderTarget, TextureData* data,
                                                           TextureDataPiece* piece) {
    return MakeTextureSurface(*this, ES11Framebuffers(), true, width, height, format, renderTarget,
                              data->mFramebufferInfo, piece);
}

// A framebuffer that is not owned, such as the view's lent to a back-buffer image, is only
// forgotten. The name is zeroed in either case, so calling this again deletes nothing.
void iPhoneOSRenderDeviceES20::ReleaseExtraRenderDataInfo(TextureData*, GLExtraRenderDataInfo& info) {
    if (info.framebufferOwned && info.framebuffer != 0) tn_glDeleteFramebuffers(1, &info.framebuffer);
    info.framebuffer = 0;
}

void iPhoneOSRenderDeviceES11::ReleaseExtraRenderDataInfo(TextureData*, GLExtraRenderDataInfo& info) {
    if (info.framebufferOwned && info.framebuffer != 0) GL().glDeleteFramebuffersOES(1, &info.framebuffer);
    info.framebuffer = 0;
}

// Judges the framebuffer bound at the moment, so callers bind and attach first and restore the old
// binding afterwards.
bool iPhoneOSRenderDeviceES20::CheckFrameBufferStatus() {
    return GL().glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool iPhoneOSRenderDeviceES11::CheckFrameBufferStatus() {
    return GL().glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
}

// The template bodies live in this source file, so other files can link only to what is
// instantiated here. A new member defined above that is called from elsewhere needs a line in the
// matching macro, with exactly the same signature.
#define QV3_INSTANTIATE_TEXTURE_BASE(B)                                                                            \
    template bool B::IsPowerOf2(int);                                                                              \
    template int B::GetClosestPowerOf2Above(int);                                                                 \
    template void B::GetBestTextureDimensions(int&, int&, bool, bool, unsigned);                                   \
    template void B::CopyImageToTexture8888(void*, unsigned, MemoryImage*, int, int, int, int, bool);              \
    template void B::CopyImageToLockedRect(void*, int, MemoryImage*, int, int, int, int, PixelFormat);             \
    template bool B::CopyImageToTexture(GLTexHolder, int, MemoryImage*, int, int, int, int, PixelFormat);          \
    template void B::ReleaseTexture(B::TextureData*, GLTexHolder&);
QV3_GL_RENDER_BASES(QV3_INSTANTIATE_TEXTURE_BASE)

#define QV3_INSTANTIATE_TEXTURE_DEVICE(B)                                                                          \
    template void B::SetTextureDirect(int, GLTexHolder, ViloVector2);                                              \
    template bool B::CreateImageRenderData(MemoryImage*);                                                          \
    template void B::RemoveImageRenderData(MemoryImage*);                                                          \
    template bool B::RecoverImageBitsFromRenderData(MemoryImage*);                                                 \
    template int B::GetTextureMemorySize(MemoryImage*);                                                            \
    template int B::GetTextureFormat(MemoryImage*);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_TEXTURE_DEVICE)

#define QV3_INSTANTIATE_TEXTURE_RECORD(R)                                                                          \
    template void R::CreateTextureDimensions(R::DeviceType*, MemoryImage*);                                        \
    template void R::CreateTextures(MemoryImage*, R::DeviceType*, bool);                                           \
    template void R::CheckCreateTextures(MemoryImage*, R::DeviceType*);                                            \
    template void R::ReleaseTextures();
QV3_GL_TEXTURE_DATA(QV3_INSTANTIATE_TEXTURE_RECORD)

} // namespace Vilo
