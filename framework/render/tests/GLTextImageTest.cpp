// A text written into a memory image while the application draws with a GL
// device, from a glyph sheet whose pixels are on the GPU only (its bits
// purged after the upload, or a bundle's texture wrapped as an image): the
// software drawing of the text reads the sheet's pixels back from its
// texture, so the text image holds the glyphs, and the device shows them
// when it draws the image.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/app/ResStreams.h"
#include "framework/graphics/tests/ImageFontFixture.h"
#include "framework/render/tests/GLDeviceTestKit.h"

namespace Vilo::testing {
namespace {

constexpr int kWidth = 12, kHeight = 8;

enum class Sheet { Purged, Bundle };

class GLTextImage : public FontTest, public ::testing::WithParamInterface<std::tuple<GLApi, Sheet>> {
protected:
    // "AB" written white into a new transparent memory image, in software.
    std::vector<uint32_t> WriteText(ImageFont& font, MemoryImage& text) {
        text.Create(kWidth, kHeight);
        std::fill(text.GetBits(), text.GetBits() + kWidth * kHeight, 0u);
        Graphics g(&text);
        g.SetColor(Color::White);
        g.SetFont(&font);
        g.DrawString(L"AB", 1, 6);
        return Pixels(text);
    }
};

// The application drawing with the device while it lives; its images' render
// data taken back at the end, also when an assertion ends the test early.
struct DrawingOn {
    DrawingOn(ViloAppBase& app, GLDevice& gl, DeviceImage* bundle) : app(app), gl(gl), driver(&gl.device()), bundle(bundle) {
        app.mGraphicsDriver = &driver;
    }
    ~DrawingOn() {
        gl.ReleaseImages();
        if (bundle != nullptr) gl.device().RemoveImageRenderData(bundle);
        app.mGraphicsDriver = nullptr;
    }
    ViloAppBase& app;
    GLDevice& gl;
    GLDriver driver;
    DeviceImage* bundle;
};

// The sheet's pixels as a bundle puts them on the GPU: a 4-4-4-4 texture of
// the image's size, made outside the device's uploads.
GLuint BundleTexture(MemoryImage& sheet) {
    std::vector<uint16_t> texels;
    const uint32_t* bits = sheet.GetBits();
    for (int i = 0; i < sheet.mWidth * sheet.mHeight; ++i) {
        const uint32_t p = bits[i];
        texels.push_back(uint16_t((p >> 20 & 15) << 12 | (p >> 12 & 15) << 8 | (p >> 4 & 15) << 4 | p >> 28));
    }
    const auto& gl = hostkit::gl::Fn();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sheet.mWidth, sheet.mHeight, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                    texels.data());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

TEST_P(GLTextImage, TextFromAGlyphSheetOnTheGpuOnlyIsDrawnWithItsGlyphs) {
    const auto [api, kind] = GetParam();
    auto font = LetterFont();
    MemoryImage& loaded = *static_cast<MemoryImage*>(MainLayer(*font).mImage);
    GLDevice gl(api, 16, 10);
    ASSERT_TRUE(gl.ok());
    std::unique_ptr<DeviceImage> bundle;
    GLuint bundleTexture = 0;
    if (kind == Sheet::Bundle) {
        bundleTexture = BundleTexture(loaded);
        ResStreamFileGPULocationInfo location{};
        location.mWidth = uint32_t(loaded.mWidth);
        location.mHeight = uint32_t(loaded.mHeight);
        void* handle = reinterpret_cast<void*>(uintptr_t(bundleTexture));
        bundle.reset(api == GLApi::ES2 ? GetGL20ImageFromResStream(&gl.device(), "letters", handle, &location)
                                       : GetGL11ImageFromResStream(&gl.device(), "letters", handle, &location));
        ASSERT_NE(bundle, nullptr);
    }
    {
        DrawingOn drawing(mApp, gl, bundle.get());
        MemoryImage reference(&mApp);
        const std::vector<uint32_t> expected = WriteText(*font, reference);
        ASSERT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p >> 24 != 0; }), 20);
        if (kind == Sheet::Purged) {
            ASSERT_TRUE(gl.device().CreateImageRenderData(&loaded));
            loaded.PurgeBits();
            ASSERT_EQ(loaded.mBits, nullptr);
        } else {
            MainLayer(*font).mImage = bundle.get();
            font->GenerateActiveFontLayers();
        }

        MemoryImage text(&mApp);
        EXPECT_EQ(WriteText(*font, text), expected) << "the glyphs written into the image";
        gl.device().Blt(&text, 2, 1, TRect<int>(0, 0, kWidth, kHeight), Color::White, 0);
        const auto pixels = gl.Pixels();
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t want = expected[size_t(y) * kWidth + size_t(x)] >> 24 ? 0xFFFFFFFF : 0xFF000000;
                EXPECT_LE(RgbDistance(gl.Pixel(pixels, 2 + x, 1 + y), want), 2) << x << ", " << y;
                lit += want == 0xFFFFFFFF;
            }
        EXPECT_GT(lit, 20);
    }
    font.reset(); // before the sheet it draws from
    if (bundleTexture != 0) hostkit::gl::Fn().glDeleteTextures(1, &bundleTexture);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<GLApi, Sheet>>& info) {
    const auto [api, kind] = info.param;
    return std::string(api == GLApi::ES2 ? "ES2" : "ES1") + (kind == Sheet::Purged ? "_Purged" : "_Bundle");
}

INSTANTIATE_TEST_SUITE_P(Devices, GLTextImage,
                         ::testing::Combine(::testing::Values(GLApi::ES2, GLApi::ES1),
                                            ::testing::Values(Sheet::Purged, Sheet::Bundle)),
                         CaseName);

} // namespace
} // namespace Vilo::testing
