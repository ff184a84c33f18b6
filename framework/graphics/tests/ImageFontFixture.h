#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::testing {

inline FontLayer& MainLayer(ImageFont& font) { return *font.mFontData->mLayerMap.at("MAIN"); }

// Glyph sheet art: '#' opaque white, '+' half-transparent white, anything
// else transparent; one string per row.
using SheetArt = std::vector<std::string>;

// The sheet of the test fonts: glyph A (a box with a hole below its bar), B
// (a solid block) and V, each 3 x 5, side by side from x 0.
inline const SheetArt kLetterSheet = {
    "#######.#",
    "#.#####.#",
    "#######.#",
    "#.####.#.",
    "#.####.#.",
};

// A font folder in the test's content root, and an application base.
class FontTest : public hostkit::testing::HostTest {
protected:
    std::string Path(const std::string& name) const { return roots.Content() + "/fonts/" + name; }

    void WriteText(const std::string& name, const std::string& text) const { roots.WriteContent("fonts/" + name, text); }

    void WriteSheet(const std::string& name, const SheetArt& art) const {
        ImageLib::Image image(int(art[0].size()), int(art.size()));
        for (size_t y = 0; y < art.size(); ++y)
            for (size_t x = 0; x < art[y].size(); ++x)
                image.GetBits()[y * art[0].size() + x] =
                    art[y][x] == '#' ? 0xFFFFFFFF : art[y][x] == '+' ? 0x80FFFFFF : 0x00000000;
        roots.WriteContent("fonts/.keep", "");
        ASSERT_TRUE(ImageLib::WritePNGImage(Path(name), &image)) << name;
    }

    // A descriptor of one layer MAIN over the letter sheet, with the extra
    // commands appended.
    void WriteLetterFont(const std::string& extra = "", const std::string& name = "letters.txt") const {
        WriteSheet("letters.png", kLetterSheet);
        WriteText(name, "SetDefaultPointSize 12;\n"
                        "CreateLayer Main;\n"
                        "LayerSetImage Main 'letters.png';\n"
                        "LayerSetImageMap Main ('A' 'B' 'V' ' ') ((0 0 3 5) (3 0 3 5) (6 0 3 5) (0 0 0 0));\n"
                        "LayerSetCharWidths Main ('A' 'B' 'V' ' ') (4 4 4 2);\n"
                        "LayerSetAscent Main 5;\n" +
                            extra);
    }
    std::unique_ptr<ImageFont> LetterFont(const std::string& extra = "", const std::string& name = "letters.txt") {
        WriteLetterFont(extra, name);
        return std::make_unique<ImageFont>(&mApp, Path(name));
    }

    ViloAppBase mApp;
};

// An opaque black memory image to draw on.
inline std::unique_ptr<MemoryImage> BlackCanvas(ViloAppBase* app, int width, int height) {
    auto canvas = std::make_unique<MemoryImage>(app);
    std::vector<uint32_t> black(size_t(width) * size_t(height), 0xFF000000);
    canvas->SetBits(black.data(), width, height);
    return canvas;
}

// White up to the blitters' rounding (255 may come out as 253 or 254).
inline bool NearWhite(uint32_t pixel) {
    return pixel >> 24 == 0xFF && (pixel >> 16 & 0xFF) >= 250 && (pixel >> 8 & 0xFF) >= 250 && (pixel & 0xFF) >= 250;
}

inline std::vector<uint32_t> Pixels(MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(image.mWidth) * size_t(image.mHeight));
}

} // namespace Vilo::testing
