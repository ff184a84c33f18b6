#pragma once

// What the mode drawing tests share: a screen-sized picture that starts
// black and is read back pixel by pixel, the layout units of a screen 1200
// high in pixels, and a test font that keeps the texts it wrote.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "game/modes/tests/ModeTestKit.h"

namespace gametest {

// The test font, keeping the texts it wrote.
class WrittenFont : public TestFont {
public:
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override {
        written.push_back(text);
        TestFont::DrawString(g, x, y, text, color, clip);
    }
    Font* Duplicate() override { return new WrittenFont(*this); }
    // How many times the text was written.
    int Count(const std::wstring& text) const { return static_cast<int>(std::count(written.begin(), written.end(), text)); }

    std::vector<std::wstring> written;
};

// A mode test fixture with a screen to draw on.
template <class Base = ModeTest>
class ModeDrawTest : public Base {
protected:
    template <class... Args>
    explicit ModeDrawTest(Args&&... args) : Base(std::forward<Args>(args)...) {
        image.Create(this->app->mWidth, this->app->mHeight);
        Clear();
    }
    ~ModeDrawTest() override = default;

    // Paints the whole screen black again.
    void Clear() {
        std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), 0xFF000000u);
        image.BitsChanged();
    }
    // The colour at a pixel, without its alpha.
    uint32_t At(int x, int y) { return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFFu; }
    // Layout units of a screen 1200 high in pixels.
    int Px(double units) const { return static_cast<int>(units * this->app->mHeight / 1200); }
    // Sets a font global to the recording font for the life of the test.
    void BindWrittenFont(Font*& global) {
        global = &written;
        this->boundFonts.push_back(&global);
    }

    // A small effect of red sparks at (32, 32) (the particle tests' basic
    // effect, changed by `change`), written as content and loaded; the
    // software rasteriser draws its particles.
    template <class Change>
    std::unique_ptr<PIEffect> LoadSparks(Change change) {
        SWTri_AddAllDrawTriFuncs();
        ImageLib::Image dot(4, 4);
        std::fill(dot.GetBits(), dot.GetBits() + 16, 0xFFFFFFFFu);
        this->roots.WriteContent("fx/dot.png", "");
        EXPECT_TRUE(ImageLib::WritePNGImage(this->roots.Content() + "/fx/dot.png", &dot));
        PIEffectFile file = pitest::BasicEffect();
        change(file);
        const std::vector<uint8_t> bytes = WritePIEffect(file);
        this->roots.WriteContent("fx/sparks.kpf", std::string(bytes.begin(), bytes.end()));
        auto effect = std::make_unique<PIEffect>();
        EXPECT_TRUE(effect->LoadEffect("fx/sparks.kpf"));
        return effect;
    }

    MemoryImage image;
    WrittenFont written;
};

} // namespace gametest
