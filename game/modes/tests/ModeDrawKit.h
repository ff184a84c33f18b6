#pragma once

// What the mode drawing tests share: a screen-sized picture that starts
// black and is read back pixel by pixel, the layout units of a screen 1200
// high in pixels, and a test font that keeps the texts it wrote.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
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

    MemoryImage image;
    WrittenFont written;
};

} // namespace gametest
