// Bundle textures on the GL devices: a group loaded through the resource
// streams becomes GL textures of the device's context, read back here
// through a framebuffer and compared with the bundle's pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/tests/ResStreamsTestTextures.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/tests/GLTestKit.h"
#include "hostkit/fs/Fs.h"

namespace Vilo::gltest {
namespace {

using Vilo::testing::ExpectedColor;
using Vilo::testing::MakeTexture;

struct TextureCase {
    const char* path;
    int seed;
    uint32_t width, height, format;
};

// Every format, row formats of odd sizes and a tiled texture whose last tile
// row runs past its bottom.
const TextureCase kTextures[] = {
    {"images/gem.png.ptx", 1, 100, 60, kResStreamFormatBGRA8888},
    {"images/tile.ptx", 2, 64, 64, kResStreamFormatTiledRGBA4444},
    {"images/flat.ptx", 3, 33, 7, kResStreamFormatRGB565},
    {"images/soft.ptx", 4, 40, 40, kResStreamFormatRGBA4444},
    {"images/short.ptx", 5, 96, 50, kResStreamFormatTiledRGB565},
};
// The group holds these and an opaque eight-bit texture.
constexpr size_t kGroupTextures = std::size(kTextures) + 1;

class ResStreamsGL : public GLDeviceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.ok());
        driver = dynamic_cast<iPhoneOSResStreamsDriver*>(stack.app->mResStreamsDriver);
        ASSERT_NE(driver, nullptr);
        driver->InitWithApp(stack.app.get());
        driver->AttachGraphicsDriver(stack.driver.get());
        rsb::Group group{"Common", {{"a.txt", {'h', 'i'}}}, {}, true, 0};
        for (const TextureCase& t : kTextures)
            group.mTextures.push_back(MakeTexture(t.seed, t.path, t.width, t.height, t.format));
        // An eight-bit texture whose pixels are all opaque.
        rsb::Texture opaque = MakeTexture(6, "images/backdrop.ptx", 64, 40, kResStreamFormatBGRA8888);
        for (size_t i = 3; i < opaque.mData.size(); i += 4) opaque.mData[i] = 0xFF;
        group.mTextures.push_back(opaque);
        rsb::Bundle bundle;
        bundle.mGroups = {group};
        std::string error;
        const std::vector<uint8_t> bytes = rsb::Write(bundle, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        ASSERT_TRUE(hostkit::fs::WriteFileAtomic(roots.Content() + "/main.rsb", bytes).ok());
        streams = std::make_unique<ResStreamsManager>(stack.app.get());
        ASSERT_TRUE(streams->InitializeWithRSB("main.rsb"));
    }
    void TearDown() override {
        streams.reset();
        if (driver) driver->AttachGraphicsDriver(nullptr);
    }

    // The GL texture a device image of the bundle draws from.
    GLuint TextureOf(Image& image) {
        if (GetParam() == Api::ES2)
            return static_cast<iPhoneOSRenderDeviceES20::TextureData*>(image.GetRenderData())->mPieces[0].texture.name;
        return static_cast<iPhoneOSRenderDeviceES11::TextureData*>(image.GetRenderData())->mPieces[0].texture.name;
    }

    // The texture's top-left width x height pixels as 0xAARRGGBB, row 0 first.
    std::vector<uint32_t> ReadTexture(GLuint texture, uint32_t width, uint32_t height) {
        const hostkit::gl::Functions& gl = hostkit::gl::Fn();
        const auto fb = hostkit::gl::FramebufferFunctionsFor(GetParam());
        GLint previous = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        fb.genFramebuffers(1, &framebuffer);
        fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (GetParam() == Api::ES2)
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        else
            gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint32_t> argb;
        if (fb.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            std::vector<uint8_t> rgba(size_t(width) * height * 4);
            gl.glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            for (size_t i = 0; i < size_t(width) * height; ++i)
                argb.push_back(uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 |
                               uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2]);
        }
        fb.bindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        fb.deleteFramebuffers(1, &framebuffer);
        return argb;
    }

    iPhoneOSResStreamsDriver* driver = nullptr;
    std::unique_ptr<ResStreamsManager> streams;
};

// The largest difference of the four channels: GL widens 4, 5 and 6-bit
// channels to 8 bits with its own rounding.
int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {24, 16, 8, 0}) most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

TEST_P(ResStreamsGL, GroupTexturesUploadAndReadBackThroughTheDevice) {
    const bool es1 = GetParam() == Api::ES1;
    EXPECT_EQ(driver->UsesGL(), true);
    EXPECT_EQ(driver->UsesPowerOfTwoTextures(), es1); // Mesa has no limited-npot extension
    {
        hostkit::gl::testing::Recorder recorder;
        ASSERT_TRUE(streams->ForceLoadGroup("Common", "")) << streams->GetErrorText();
        // Allocations: 100 x 60 becomes 128 x 64 where sizes must be powers of two.
        const auto allocations = recorder.Calls("glTexImage2D");
        ASSERT_EQ(allocations.size(), kGroupTextures);
        EXPECT_EQ(allocations[0].args[3], es1 ? 128 : 100);
        EXPECT_EQ(allocations[0].args[4], es1 ? 64 : 60);
        EXPECT_EQ(allocations[1].args[3], 64); // already a power of two
    }
    for (const TextureCase& t : kTextures) {
        SCOPED_TRACE(t.path);
        Image* loaded = nullptr;
        ASSERT_TRUE(streams->GetImage(ResStreamsManager::kNoGroup, t.path, &loaded));
        std::unique_ptr<Image> image(loaded);
        EXPECT_EQ(image->GetWidth(), int(t.width));
        EXPECT_EQ(image->GetHeight(), int(t.height));
        ASSERT_NE(image->GetRenderData(), nullptr); // a device image over a GL texture, no memory copy
        const std::vector<uint32_t> pixels = ReadTexture(TextureOf(*image), t.width, t.height);
        ASSERT_EQ(pixels.size(), size_t(t.width) * t.height);
        int bad = 0;
        for (uint32_t y = 0; y < t.height; ++y)
            for (uint32_t x = 0; x < t.width; ++x) {
                const uint32_t want = ExpectedColor(t.seed, t.format, x, y);
                const uint32_t got = pixels[size_t(y) * t.width + x];
                if (ChannelDistance(got, want) > 4 && bad++ < 3)
                    ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << want;
            }
        EXPECT_EQ(bad, 0);
    }
}

// A bundle image over a GL texture is opaque when its uploaded pixels were
// (the texture keeps no pixels to ask afterwards) or its format has no alpha.
TEST_P(ResStreamsGL, ImagesKnowFromTheirUploadWhetherTheyAreOpaque) {
    ASSERT_TRUE(streams->ForceLoadGroup("Common", "")) << streams->GetErrorText();
    const struct {
        const char* path;
        bool opaque;
    } cases[] = {{"images/backdrop.ptx", true}, {"images/gem.png.ptx", false}, {"images/soft.ptx", false},
                 {"images/flat.ptx", true}, {"images/short.ptx", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Image* loaded = nullptr;
        ASSERT_TRUE(streams->GetImage(ResStreamsManager::kNoGroup, c.path, &loaded));
        std::unique_ptr<Image> image(loaded);
        const MemoryImage* pixels = image->AsMemoryImage();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(!pixels->mAnyTranslucent && !pixels->mAnyTransparent, c.opaque);
    }
}

// Unloading the group deletes its textures; detaching the graphics driver
// deletes the ones still held, once.
TEST_P(ResStreamsGL, TexturesGoWithTheirGroupOrWithTheGraphicsDriver) {
    ASSERT_TRUE(streams->ForceLoadGroup("Common", "")) << streams->GetErrorText();
    {
        hostkit::gl::testing::Recorder recorder;
        ASSERT_TRUE(streams->DeleteGroup(streams->LookupGroup("Common")));
        const auto deletes = recorder.Calls("glDeleteTextures");
        ASSERT_EQ(deletes.size(), 1u);
        EXPECT_EQ(deletes[0].args[0], kGroupTextures);
    }
    ASSERT_TRUE(streams->ForceLoadGroup("Common", "")) << streams->GetErrorText();
    {
        hostkit::gl::testing::Recorder recorder;
        driver->AttachGraphicsDriver(nullptr);
        EXPECT_EQ(recorder.Count("glDeleteTextures"), 1u);
        EXPECT_FALSE(driver->UsesGL());
        streams.reset(); // the group's stale names reach no GL call
        EXPECT_EQ(recorder.Count("glDeleteTextures"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ResStreamsGL, ::testing::Values(Api::ES2, Api::ES1), ApiName);

} // namespace
} // namespace Vilo::gltest
