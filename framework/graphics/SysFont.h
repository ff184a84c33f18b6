#pragma once

// The system font: every face, size and style asked for draws with one
// built-in bitmap font, an image font made once from a 1-bit glyph table
// compiled into the program and shared by all system fonts.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "framework/graphics/Graphics.h"

namespace Vilo {

class ImageFont;
class ViloAppBase;

// The built-in bitmap: a 16 x 16 grid of 12 x 16 cells, code c in column
// c mod 16 and row c / 16.
constexpr int gs_font_image_width = 192;
constexpr int gs_font_image_height = 256;
constexpr int gs_font_image_width_in_longs = 6;
constexpr int gs_font_char_width = 12;
constexpr int gs_font_char_height = 16;
// Advance width of each code 0 to 255.
extern const std::array<unsigned char, 256> gs_font_char_data;
// The pixels: per row six words, each in the low 32 bits of its slot, bit 31
// the leftmost of its 32 pixels.
extern const std::array<std::array<uint64_t, gs_font_image_width_in_longs>, gs_font_image_height> gs_font_image_data;

// The built-in font, made on first need; null after cleanup.
extern ImageFont* gsSysImageFont;
// Raised by every cleanup, so that system fonts notice their font has gone.
extern std::atomic<int64_t> gsSysImageFontRev;

class SysFont : public Font {
public:
    ImageFont* mImageFont = nullptr; // the shared built-in font; not owned
    int64_t mRevision = 0;           // gsSysImageFontRev when the metrics were copied
    bool mShadow = false;            // from the font resource; read by nothing here
    bool mSpareFlag = false;         // always set false by the resource loader

    // Every argument is ignored.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    SysFont(ViloAppBase* app, const std::string& face, int pointSize, int script, bool bold = false,
            bool italic = false, bool underline = false);
    // Nothing is copied: a fresh system font.
    SysFont(const SysFont& other);
    ~SysFont() override = default;

    int StringWidth(const std::wstring& text) override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clipRect) override;
    Font* Duplicate() override;

    // Takes the built-in font (made when needed) and copies its metrics.
    void ReInit();
    void InitFromImageFont();
};

// Deletes the built-in font and its image and raises the revision.
void CleanupSysFont();

} // namespace Vilo
