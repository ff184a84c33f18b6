#pragma once

// The glyph sheet the font targets' descriptors and caches name, and the use
// of a loaded font: metrics, measuring and drawing at a few sizes and scales.

#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "fuzz/FuzzKit.h"

namespace fuzz {

// "fonts/sheet.png": 32 x 8 pixels, white with stripes of transparency.
inline void WriteSheet(const Host& host) {
    static bool written = false;
    if (written) return;
    written = true;
    ImageLib::Image sheet(32, 8);
    for (int i = 0; i < 32 * 8; ++i) sheet.GetBits()[i] = (i % 3) != 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    host.Write("fonts/sheet.png", "");
    ImageLib::WritePNGImage(host.Path("fonts/sheet.png"), &sheet);
}

inline void UseFont(Host& host, Vilo::ImageFont& font) {
    Vilo::MemoryImage canvas(&host.app);
    canvas.Create(24, 12);
    Vilo::Graphics g(&canvas);
    g.Translate(-3, 2);
    const std::wstring text = L"AB a V\x00E9 ";
    for (int size : {font.GetDefaultPointSize(), 24}) {
        font.SetPointSize(size);
        for (double scale : {1.0, 2.0}) {
            font.SetScale(scale);
            font.Prepare();
            font.GetLineSpacing();
            font.GetDescent();
            font.StringWidth(text);
            font.DrawString(&g, 1, 10, text, Vilo::Color::White, Vilo::TRect<int>(0, 0, 24, 12));
        }
    }
}

} // namespace fuzz
