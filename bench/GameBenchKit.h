#pragma once

// What the game's drawing benchmarks share: a font of fixed metrics and
// solid images, so that frames cost the same on every machine.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Qv3App.h"

namespace benchkit {

// Fixed metrics: every character a 10-pixel cell drawn as an 8 x 8 block.
class BenchFont : public Vilo::Font {
public:
    BenchFont() {
        mAscent = 10;
        mHeight = 14;
    }
    int StringWidth(const std::wstring& text) override { return static_cast<int>(text.size()) * 10; }
    void DrawString(Vilo::Graphics* g, int x, int y, const std::wstring& text, const Vilo::Color&,
                    const Vilo::TRect<int>&) override {
        for (size_t i = 0; i < text.size(); ++i) g->FillRect(x + 1 + static_cast<int>(i) * 10, y - 8, 8, 8);
    }
    Vilo::Font* Duplicate() override { return new BenchFont(*this); }
};

// An image of one colour, cut into cols x rows cels.
inline std::unique_ptr<Vilo::MemoryImage> Solid(int width, int height, uint32_t argb, int cols = 1, int rows = 1) {
    auto image = std::make_unique<Vilo::MemoryImage>();
    image->Create(width, height);
    std::fill(image->GetBits(), image->GetBits() + width * height, argb);
    image->BitsChanged();
    image->mCelCols = cols;
    image->mCelRows = rows;
    return image;
}

// The game application run headless over a fresh temporary data folder, its
// loading thread not started.
inline std::unique_ptr<Vilo::Qv3App> HeadlessApp() {
    setenv("QV3_HEADLESS", "1", 1);
    auto app = std::make_unique<Vilo::Qv3App>();
    app->mAutoStartLoadingThread = false;
    return app;
}

} // namespace benchkit
