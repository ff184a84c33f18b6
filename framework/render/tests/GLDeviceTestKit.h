#pragma once

// A headless GL device to draw through in tests: an OpenGL ES 2.0 or 1.1
// context on EGL/Mesa, the device of that version, and a render-target image
// over an RGBA8 framebuffer of the test's own, so drawn pixels come back
// exactly (8 bits a channel) with glReadPixels. The target gets the plain
// off-screen projection: framework pixel (x, y) is GL row y.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/iPhoneOSGL11RenderDevice.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "hostkit/gl/Gl.h"

namespace Vilo::testing {

using GLApi = hostkit::gl::Api;

inline std::string ApiName(const ::testing::TestParamInfo<GLApi>& info) {
    return info.param == GLApi::ES2 ? "ES2" : "ES1";
}

// A memory image of the given size filled with one colour, bits committed.
inline std::unique_ptr<DeviceImage> FilledImage(int width, int height, uint32_t argb) {
    auto image = std::make_unique<DeviceImage>(nullptr);
    std::vector<uint32_t> bits(size_t(width) * size_t(height), argb);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

// The largest difference of one of the colour channels (alpha ignored).
inline int RgbDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {16, 8, 0}) most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

class GLDevice {
public:
    // Runs f with the concrete device (iPhoneOSRenderDeviceES20 or ES11).
    template <class F>
    decltype(auto) With(F&& f) {
        if (mApi == GLApi::ES2) return f(*static_cast<iPhoneOSRenderDeviceES20*>(mDevice.get()));
        return f(*static_cast<iPhoneOSRenderDeviceES11*>(mDevice.get()));
    }

    GLDevice(GLApi api, int width, int height) : mApi(api), mWidth(width), mHeight(height) {
        mContext = hostkit::gl::Context::Create(api);
        if (!mContext || !mContext->MakeCurrent()) return;
        const bool es2 = api == GLApi::ES2;
        const auto fb = hostkit::gl::FramebufferFunctionsFor(api);
        fb.genFramebuffers(1, &mFramebuffer);
        fb.genRenderbuffers(1, &mRenderbuffer);
        fb.bindRenderbuffer(GL_RENDERBUFFER, mRenderbuffer);
        fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        fb.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffer);
        fb.bindFramebuffer(GL_FRAMEBUFFER, 0);

        mDevice.reset(es2 ? CreateGL20RenderDevice(nullptr) : CreateGL11RenderDevice(nullptr));
        if (es2)
            SetGL20FramebufferSize(mDevice.get(), width, height);
        else
            SetGL11FramebufferSize(mDevice.get(), width, height);
        mTarget = std::make_unique<DeviceImage>(nullptr);
        mTarget->Create(width, height);
        mTarget->AddImageFlags(IMGFLAG_RENDERTARGET);
        With([&](auto& device) { AttachFramebuffer(device, *mTarget, mFramebuffer); });
        mRenderContext = mDevice->CreateContext(mTarget.get(), HRenderContext());
        BeginFrame();
        Clear(0xFF000000);
    }

    ~GLDevice() {
        if (!mDevice) return;
        mDevice->DeleteContext(mRenderContext);
        mDevice->RemoveImageRenderData(mTarget.get());
        mDevice.reset();
        const auto fb = hostkit::gl::FramebufferFunctionsFor(mApi);
        fb.deleteFramebuffers(1, &mFramebuffer);
        fb.deleteRenderbuffers(1, &mRenderbuffer);
    }

    bool ok() const { return mDevice != nullptr; }
    RenderDevice3D& device() { return *mDevice; }
    DeviceImage& target() { return *mTarget; }
    GLApi api() const { return mApi; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Begins a scene and makes the target's context current again: beginning
    // a scene selects the screen's projection, and making the same context
    // current again does nothing.
    void BeginFrame() {
        With([](auto& device) { device.PreDraw(); });
        mDevice->SetCurrentContext(HRenderContext());
        mDevice->SetCurrentContext(mRenderContext);
    }

    void Clear(uint32_t argb) {
        Color color(int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24));
        mDevice->Clear(color);
    }

    // Ends the frame (drawing the batch) and reads the target back as 0xAARRGGBB, row y = framework row y.
    std::vector<uint32_t> Pixels() {
        mDevice->Flush(0x2);
        const auto& gl = hostkit::gl::Fn();
        GLint bound = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        const auto fb = hostkit::gl::FramebufferFunctionsFor(mApi);
        fb.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        std::vector<uint8_t> rgba(size_t(mWidth) * size_t(mHeight) * 4);
        gl.glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        fb.bindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        std::vector<uint32_t> argb(size_t(mWidth) * size_t(mHeight));
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 |
                      rgba[4 * i + 2];
        BeginFrame();
        return argb;
    }
    uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) const {
        return pixels[size_t(y) * size_t(mWidth) + size_t(x)];
    }

    // Takes back the render data of every image drawn through the device but
    // its target, for images that outlive it (an application's content).
    void ReleaseImages() {
        With([&](auto& device) {
            const std::set<MemoryImage*> images = device.mImagesWithRenderData;
            for (MemoryImage* image : images)
                if (image != mTarget.get()) device.RemoveImageRenderData(image);
        });
    }

    // A software image of the target's size, opaque black, to draw the same scene into.
    std::unique_ptr<MemoryImage> SoftwareTarget() const {
        auto image = std::make_unique<MemoryImage>(nullptr);
        std::vector<uint32_t> bits(size_t(mWidth) * size_t(mHeight), 0xFF000000);
        image->SetBits(bits.data(), mWidth, mHeight, true);
        return image;
    }

    // Texture data over a framebuffer the device does not own, as the bridges
    // give the screen image.
    template <class Device>
    static void AttachFramebuffer(Device& device, Image& image, GLuint framebuffer) {
        auto* record = new typename Device::TextureData(&device);
        record->SetExternalPiece(image, image.mWidth, image.mHeight, GLTexHolder(), PixelFormat_R5G6B5);
        record->mFramebufferInfo.framebuffer = framebuffer;
        record->mFramebufferInfo.framebufferOwned = false;
        record->mFramebufferInfo.externalTexture = true;
        image.SetRenderData(record);
    }

private:
    GLApi mApi;
    int mWidth, mHeight;
    std::unique_ptr<hostkit::gl::Context> mContext;
    GLuint mFramebuffer = 0, mRenderbuffer = 0;
    std::unique_ptr<RenderDevice3D> mDevice;
    std::unique_ptr<DeviceImage> mTarget;
    HRenderContext mRenderContext;
};

// Hands every drawing context one 3D device (a test's GL device), which
// makes the application 3D-accelerated.
class GLDriver : public IGraphicsDriver {
public:
    explicit GLDriver(RenderDevice3D* device) : mDevice(device) {}
    RenderDevice3D* GetRenderDevice3D() override { return mDevice; }
    RenderDevice* GetRenderDevice() override { return mDevice; }
    unsigned long GetRenderModeFlags() override { return 0; }
    RenderDevice3D* mDevice;
};

// Runs draw with the application drawing through the device, then reads
// the device's target back.
template <class Draw>
std::vector<uint32_t> PixelsDrawnOnDevice(GLDevice& gl, ViloAppBase& app, Draw&& draw) {
    GLDriver driver(&gl.device());
    IGraphicsDriver* saved = app.mGraphicsDriver;
    app.mGraphicsDriver = &driver;
    draw();
    app.mGraphicsDriver = saved;
    return gl.Pixels();
}

// Compares the GL picture with the software one channel by channel; reports
// the first pixel beyond the tolerance and answers how many there are.
inline int CountDifferences(const std::vector<uint32_t>& gl, const uint32_t* software, int width, int height,
                            int tolerance) {
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = gl[size_t(y) * size_t(width) + size_t(x)];
            const uint32_t b = software[size_t(y) * size_t(width) + size_t(x)];
            if (RgbDistance(a, b) <= tolerance) continue;
            if (count++ == 0) ADD_FAILURE() << "first difference at (" << x << ", " << y << "): GL " << std::hex << a
                                            << " software " << b;
        }
    return count;
}

} // namespace Vilo::testing
