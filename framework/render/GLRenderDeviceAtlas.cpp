// Atlas pages and the images whose texture is made outside the normal upload:
// the per-stage mapping of an image's texture coordinates onto its atlas
// page, the optimised loader (one compact 16-bit texture per image file) and
// the wrapper around a texture the resource streams already put on the GPU.

#include <cstring>
#include <memory>
#include <type_traits>

#include "framework/app/ResStreams.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/GLRenderDeviceImpl.h"

namespace Vilo {

using gldevice::GL;

template <class V, class S, class D>
Image* BaseOpenGLRenderDevice<V, S, D>::SetupAtlasState(int stage, Image* image) {
    if (!image) return nullptr;
    Image* page = image->mParentImage;
    if (!page) {
        mStateManager->SetAtlasState(static_cast<unsigned long>(stage), false, nullptr, nullptr, nullptr);
        return image;
    }
    // One level only: a page that lies on another page is bound as it is.
    const float pw = float(page->mWidth), ph = float(page->mHeight);
    const float su = float(image->mParentLeft) / pw, sv = float(image->mParentTop) / ph;
    const float eu = float(image->mParentRight) / pw, ev = float(image->mParentBottom) / ph;
    const ViloVector2 base(su, sv);
    ViloVector2 axisU(eu - su, 0), axisV(0, ev - sv);
    if (ev < sv) {
        // Placed turned a quarter: the image's horizontal axis runs up the page.
        axisU = ViloVector2(0, ev - sv);
        axisV = ViloVector2(eu - su, 0);
    }
    mStateManager->SetAtlasState(static_cast<unsigned long>(stage), true, &base, &axisU, &axisV);
    return page;
}

namespace {

// Rewrites the first texture pair of count vertices into the stage's atlas
// mapping: u' = base u + u axisU.u + v axisV.u, v' likewise. Fixed-point
// pairs (when honoured) are mapped in integers with 13 fraction bits.
template <class Manager>
void MapVerticesToAtlas(Manager& manager, int stage, void* vertices, int count, unsigned long format, int stride,
                        int offset, bool fixedPoint) {
    ViloVector2 base, axisU, axisV;
    if (count <= 0 || !manager.GetAtlasState(static_cast<unsigned long>(stage), base, axisU, axisV)) return;
    unsigned char* p = static_cast<unsigned char*>(vertices) + offset;
    if (fixedPoint && (format & FVF_UV_FIXED)) {
        auto fixed = [](float value) { return int64_t(value * 8192.0f); };
        const int64_t bu = fixed(base.x), bv = fixed(base.y), uu = fixed(axisU.x), uv = fixed(axisU.y),
                      vu = fixed(axisV.x), vv = fixed(axisV.y);
        for (int i = 0; i < count; ++i, p += stride) {
            int16_t uv2[2];
            std::memcpy(uv2, p, sizeof uv2);
            const int64_t u = uv2[0], v = uv2[1];
            uv2[0] = int16_t(uint16_t(uint64_t(bu + ((uu * u + vu * v) >> 13))));
            uv2[1] = int16_t(uint16_t(uint64_t(bv + ((uv * u + vv * v) >> 13))));
            std::memcpy(p, uv2, sizeof uv2);
        }
        return;
    }
    for (int i = 0; i < count; ++i, p += stride) {
        float uv2[2];
        std::memcpy(uv2, p, sizeof uv2);
        const float u = uv2[0], v = uv2[1];
        uv2[0] = (base.x + axisU.x * u) + axisV.x * v;
        uv2[1] = (base.y + axisU.y * u) + axisV.y * v;
        std::memcpy(p, uv2, sizeof uv2);
    }
}

} // namespace

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format,
                                                          int vertexSize, int uvOffset) {
    MapVerticesToAtlas(*mStateManager, stage, vertices, count, format, vertexSize, uvOffset, false);
}

void iPhoneOSRenderDeviceES20::AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format,
                                                   int vertexSize, int uvOffset) {
    MapVerticesToAtlas(*mStateManager, stage, vertices, count, format, vertexSize, uvOffset, true);
}

void iPhoneOSRenderDeviceES11::AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format,
                                                   int vertexSize, int uvOffset) {
    MapVerticesToAtlas(*mStateManager, stage, vertices, count, format, vertexSize, uvOffset, true);
}

// ---------------------------------------------------------------- optimised and resource-stream images

namespace {

bool ImageHasAlpha(const ImageLib::Image& image) {
    const uint32_t* bits = image.GetBits();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; bits && i < count; ++i)
        if ((bits[i] >> 24) != 0xFF) return true;
    return false;
}

// Converts ARGB words in place, front to back, into 16-bit texels over the
// start of the same buffer: RGBA 4-4-4-4 with alpha, else RGB 5-6-5, every
// channel truncated.
void ConvertTo16Bit(uint32_t* bits, size_t count, bool alpha) {
    auto* out = reinterpret_cast<unsigned char*>(bits);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = bits[i];
        const uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        const uint16_t texel = alpha ? uint16_t((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4))
                                     : uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        std::memcpy(out + 2 * i, &texel, sizeof texel);
    }
}

// The piece size of an image made outside the upload path: the image size,
// or, where textures must be powers of two, the next power of two of at least 16.
template <class Device>
void OutsideTextureSize(const Device& device, int width, int height, int& tw, int& th) {
    tw = width;
    th = height;
    if (!device.mTexturesMustBePow2) return;
    tw = std::max(16, Device::GetClosestPowerOf2Above(width));
    th = std::max(16, Device::GetClosestPowerOf2Above(height));
}

// A device image without pixels whose external record holds one texture.
template <class Device>
std::unique_ptr<DeviceImage> ExternalImage(Device& device, const std::string& path, int width, int height, int tw,
                                           int th, GLuint texture, bool externalTexture) {
    auto image = std::make_unique<DeviceImage>();
    image->mSourcePath = path;
    image->mWidth = width;
    image->mHeight = height;
    auto* record = new typename Device::TextureData(&device);
    record->SetExternalPiece(*image, tw, th, GLTexHolder(int(texture)), PixelFormat_A8R8G8B8);
    record->mFramebufferInfo.externalTexture = externalTexture;
    image->SetRenderData(record);
    return image;
}

template <class Device>
DeviceImage* LoadOptimizedImage(Device& device, const std::string& path) {
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(path, true, -1));
    if (!decoded || !decoded->GetBits()) return nullptr;
    const int width = decoded->GetWidth(), height = decoded->GetHeight();
    if (width > device.mMaxTextureWidth || height > device.mMaxTextureHeight) return nullptr;
    const bool alpha = ImageHasAlpha(*decoded);
    ConvertTo16Bit(decoded->GetBits(), size_t(width) * size_t(height), alpha);
    int tw, th;
    OutsideTextureSize(device, width, height, tw, th);

    // The texture is made in the loading context (on the loading thread the
    // only one); the context current before is current again afterwards, so
    // a load on the main thread leaves it drawing where it was.
    hostkit::gl::Context* previousContext = hostkit::gl::Context::Current();
    SetLoadingContext(gViloAppBase ? dynamic_cast<iPhoneOSAppDriver*>(gViloAppBase->mAppDriver) : nullptr);
    const auto& gl = GL();
    GLint previousTexture = 0, previousAlignment = 4;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    tn_glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (std::is_same_v<Device, iPhoneOSRenderDeviceES11>) gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    const GLenum type = alpha ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_SHORT_5_6_5;
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {
    }
    if (tw == width && th == height) {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, type, decoded->GetBits());
    } else {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), tw, th, 0, format, type, nullptr);
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, decoded->GetBits());
    }
    // A texture GL refused is a failed load: the caller loads the file another way.
    const bool refused = name == 0 || gl.glGetError() != GL_NO_ERROR;
    tn_glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    if (refused && name != 0) tn_glDeleteTextures(1, &name);
    if (previousContext && hostkit::gl::Context::Current() != previousContext) previousContext->MakeCurrent();
    if (refused) return nullptr;
    auto image = ExternalImage(device, path, width, height, tw, th, name, false);
    image->mAnyTranslucent = alpha;
    return image.release();
}

template <class Device>
DeviceImage* WrapResStreamTexture(Device& device, const std::string& name, void* texture,
                                  const ResStreamFileGPULocationInfo* location) {
    const int width = int(location->mWidth), height = int(location->mHeight);
    int tw = width, th = height;
    if (std::is_same_v<Device, iPhoneOSRenderDeviceES11>) OutsideTextureSize(device, width, height, tw, th);
    const GLuint textureName = GLuint(reinterpret_cast<uintptr_t>(texture) & 0xFFFFFFFFu);
    auto image = ExternalImage(device, name, width, height, tw, th, textureName, true);
    image->mAnyTranslucent = true;
    return image.release();
}

} // namespace

DeviceImage* GetGL20OptimizedImage(RenderDevice3D* device, const std::string& path, bool, bool) {
    return LoadOptimizedImage(*static_cast<iPhoneOSRenderDeviceES20*>(device), path);
}

DeviceImage* GetGL11OptimizedImage(RenderDevice3D* device, const std::string& path, bool, bool) {
    return LoadOptimizedImage(*static_cast<iPhoneOSRenderDeviceES11*>(device), path);
}

DeviceImage* GetGL20ImageFromResStream(RenderDevice3D* device, const std::string& name, void* texture,
                                       ResStreamFileGPULocationInfo* location) {
    return WrapResStreamTexture(*static_cast<iPhoneOSRenderDeviceES20*>(device), name, texture, location);
}

DeviceImage* GetGL11ImageFromResStream(RenderDevice3D* device, const std::string& name, void* texture,
                                       ResStreamFileGPULocationInfo* location) {
    return WrapResStreamTexture(*static_cast<iPhoneOSRenderDeviceES11*>(device), name, texture, location);
}

#define QV3_INSTANTIATE_ATLAS(B)                                                                                   \
    template Image* B::SetupAtlasState(int, Image*);                                                               \
    template void B::AdjustVertsForAtlas(int, void*, int, unsigned long, int, int);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_ATLAS)

} // namespace Vilo
