// The GL side of the resource-stream driver: group textures made, filled and
// deleted in the render device's context, which is current on the main
// thread where every task runs.

#include <algorithm>
#include <cstring>

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/RenderDevice3D.h"
#include "framework/render/tn_ES_Common.h"

namespace Vilo {

namespace {

struct GLTextureFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    bool linear; // tiled formats set linear filtering when they are made
};

// The GL layout of a bundle texture format; unknown codes are 4-4-4-4.
// Eight-bit BGRA takes GL_BGRA_EXT as its internal format too, as the render
// devices' own uploads do: GL ES's BGRA extension wants the two to match.
GLTextureFormat FormatFor(uint32_t code)
{
    switch (code) {
    case kResStreamFormatBGRA8888:
        return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, false};
    case kResStreamFormatRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
    case kResStreamFormatTiledRGBA4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, true};
    case kResStreamFormatTiledRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    default:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false};
    }
}

bool IsPowerOfTwo(uint32_t n)
{
    return n > 0 && __builtin_popcount(n) == 1;
}

// The smallest power of two at or above n (n itself when it is one).
uint32_t PowerOfTwoAtLeast(uint32_t n)
{
    if (IsPowerOfTwo(n))
        return n;
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace

// Only a graphics driver that draws with a GL device takes the textures;
// detaching deletes the textures still held while the device's context is
// still current.
bool iPhoneOSResStreamsDriver::AttachGraphicsDriver(IGraphicsDriver* driver)
{
    if (mGLDriver != nullptr && !mGLTextures.empty()) {
        DropDeviceTexture();
        std::vector<uint32_t> names;
        for (const auto& held : mGLTextures)
            names.push_back(held.first);
        DeleteGLTextures(names);
    }
    mGraphicsDriver = driver;
    auto* gl = dynamic_cast<iPhoneOSGraphicsDriver*>(driver);
    mGLDriver = gl != nullptr && gl->GetRenderDevice3D() != nullptr ? gl : nullptr;
    mPowerOfTwo = false;
    if (mGLDriver != nullptr && !IsOpenGLES20(mGLDriver->GetAppDriver())) {
        const auto* extensions = reinterpret_cast<const char*>(hostkit::gl::Fn().glGetString(GL_EXTENSIONS));
        mPowerOfTwo = extensions == nullptr || std::strstr(extensions, "GL_APPLE_texture_2D_limited_npot") == nullptr;
    }
    return true;
}

// The render device forgets which texture it has bound before this driver
// binds another: it draws what it has batched first.
void iPhoneOSResStreamsDriver::DropDeviceTexture()
{
    mGLDriver->GetRenderDevice3D()->Flush(16);
    mGLDriver->GetRenderDevice3D()->SetTexture(0, nullptr);
}

// One texture per record, at its size (rounded up to powers of two when the
// device needs them), with no pixels yet. False when GL gave no names or
// refused a texture: the group then cannot be drawn and its load fails.
bool iPhoneOSResStreamsDriver::CreateGLTextures(ResStreamsGroup* group)
{
    const uint32_t count = group->GetNumTextures();
    if (count == 0)
        return true;
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    std::vector<GLuint> names(count, 0);
    DropDeviceTexture();
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {
    }
    gl.glGenTextures(GLsizei(count), names.data());
    for (uint32_t i = 0; i < count; ++i) {
        const ResStreamTextureDescriptor* texture = group->GetTextureDescriptor(i);
        const GLTextureFormat format = FormatFor(texture->mFormat);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        tn_glBindTexture(GL_TEXTURE_2D, names[i]);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (format.linear) {
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        uint32_t width = texture->mWidth, height = texture->mHeight;
        if (mPowerOfTwo) {
            width = PowerOfTwoAtLeast(width);
            height = PowerOfTwoAtLeast(height);
        }
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format.internalFormat), GLsizei(width), GLsizei(height), 0,
                        format.format, format.type, nullptr);
    }
    tn_glBindTexture(GL_TEXTURE_2D, 0);
    for (uint32_t i = 0; i < group->GetNumTextures(); ++i) {
        const ResStreamTextureDescriptor* texture = group->GetTextureDescriptor(i);
        const bool padded = mPowerOfTwo && (PowerOfTwoAtLeast(texture->mWidth) != texture->mWidth ||
                                            PowerOfTwoAtLeast(texture->mHeight) != texture->mHeight);
        mGLTextures.insert_or_assign(names[i], ResStreamsOpacity(texture->mWidth, texture->mHeight, padded));
        group->mTextureRefs.push_back(names[i]);
    }
    return names[0] != 0 && gl.glGetError() == GL_NO_ERROR;
}

// Deletes those of the names that are textures this driver still holds and
// empties the list.
void iPhoneOSResStreamsDriver::DeleteGLTextures(std::vector<uint32_t>& names)
{
    std::vector<GLuint> held;
    for (uint32_t name : names)
        if (mGLTextures.erase(name) > 0)
            held.push_back(name);
    if (!held.empty())
        tn_glDeleteTextures(GLsizei(held.size()), held.data());
    names.clear();
}

void iPhoneOSResStreamsDriver::BeginTextureUpload(uint32_t textureRef)
{
    if (!UsesGL())
        return;
    DropDeviceTexture();
    hostkit::gl::Fn().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    tn_glBindTexture(GL_TEXTURE_2D, textureRef);
}

// Into the texture BeginTextureUpload bound. Rows past the texture's height
// are left out: a tile of the last tile row that runs past the bottom
// uploads only its rows inside the texture, where GL would refuse the whole
// tile of a texture allocated at its exact height.
void iPhoneOSResStreamsDriver::UploadGLTexturePart(const ResStreamTextureDescriptor& texture, uint32_t x, uint32_t y,
                                                   uint32_t width, uint32_t height, const uint8_t* data)
{
    if (y >= texture.mHeight || x >= texture.mWidth)
        return;
    height = std::min(height, texture.mHeight - y);
    const GLTextureFormat format = FormatFor(texture.mFormat);
    hostkit::gl::Fn().glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(width), GLsizei(height),
                                      format.format, format.type, data);
}

// The graphics driver wraps the texture as a device image of the entry's
// size through its ES 1.1 or ES 2.0 device; the image never deletes it.
Image* iPhoneOSResStreamsDriver::WrapGLTexture(const std::string& name, uint32_t textureRef,
                                               ResStreamFileGPULocationInfo* entry)
{
    if (mGLTextures.count(textureRef) == 0)
        return nullptr;
    return mGLDriver->GetImageFromResStream(name, reinterpret_cast<void*>(uintptr_t(textureRef)), entry);
}

} // namespace Vilo
