#pragma once

// What the screen layout checks read from a drawn frame: the texts and
// images drawn on the screen, each with the clip it was drawn through and
// the top-level widget that drew it, where a text's glyphs cover the screen,
// and the contrast of its glyphs with the pixels around them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Rect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace layout {

using Vilo::TRect;

// A piece of the frame: where it was meant to be on the screen, the clip it
// was drawn through, the place in drawing order of the top-level widget that
// drew it, and its own place among the frame's draws.
struct Drawn {
    TRect<int> rect;
    TRect<int> clip;
    size_t layer = 0;
    size_t order = 0;
};
// A text: its rectangle is its letters' box, from the top of its capitals
// (the ascent less the font's empty top) to its baseline.
struct DrawnText : Drawn {
    std::wstring text;
    bool fading = false; // drawn at below half opacity: one text giving way to another
    double points = 0;   // its size (the font's em as drawn) in points of the 1024x768 screen
    // How much its glyphs' fill (the top layer of its font, drawn over the
    // strokes, glows and shadows under it) covers each pixel of an area
    // around its line, 0 to 255, row by row; seen only through its clip.
    TRect<int> inkArea;
    std::vector<uint8_t> ink;
};
struct DrawnImage : Drawn {
    Vilo::Image* image = nullptr;
};

// Records the texts and images drawn on one destination while it is started,
// each under the layer it was started with.
class FrameRecorder : public Vilo::TextObserver, public Vilo::ImageObserver {
public:
    explicit FrameRecorder(const Vilo::Image* destination) : mDestination(destination) {}
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;
    ~FrameRecorder() { Stop(); }

    void Start(size_t layer);
    void Stop();
    void Clear();

    void TextDrawn(const Vilo::Graphics& g, Vilo::Font* font, const std::wstring& text, const Vilo::TPoint<int>& pen,
                   const TRect<int>& line, const Vilo::Color& color) override;
    void ImageDrawn(const Vilo::Graphics& g, Vilo::Image* image, const TRect<int>& rect) override;

    std::vector<DrawnText> texts;
    std::vector<DrawnImage> images;

private:
    bool Seen(const Vilo::Graphics& g, const TRect<int>& rect) const;
    // Fills in where a piece was drawn and its place in drawing order.
    void Place(const Vilo::Graphics& g, const TRect<int>& rect, Drawn* drawn);
    // Fills in where the text's fill covers the screen around its line.
    void MeasureInk(const Vilo::Graphics& g, Vilo::Font* font, const std::wstring& text, const Vilo::TPoint<int>& pen,
                    const TRect<int>& line, const Vilo::Color& color, DrawnText* drawn);

    const Vilo::Image* mDestination;
    Vilo::MemoryImage mScratch; // the destination's size: the texts' fills are drawn again on it
    size_t mLayer = 0;
    size_t mOrder = 0;
};

// The pixels of a frame (0xAARRGGBB, row by row).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y) * width + x]; }
};

// The relative luminance of a pixel (sRGB, 0 to 1) and the contrast ratio of
// two luminances (1 to 21).
double Luminance(uint32_t pixel);
double ContrastRatio(double a, double b);

// The contrast of a text with what is around its glyphs, read from the
// drawn frame where its fill lies: the glyphs are the pixels the fill covers
// by at least half as much as it covers any (their edges blend into what is
// under them), and what is around them are the pixels it leaves uncovered
// next to a covered one (an outline or shadow drawn with the text, else its
// background). Each side is read by its median luminance. A
// text with no glyph or nothing around them in sight has the contrast 1.
double TextContrast(const Pixels& frame, const DrawnText& text);

// The contrast of a text's glyphs (as TextContrast reads them) with the
// ground they are drawn on: the same pixels of a frame drawn without the
// text. Letters of the ground's own shade read poorly whatever their outline.
double GroundContrast(const Pixels& frame, const Pixels& ground, const DrawnText& text);

// The box of a text's letters as drawn: the pixels its fill covers by at
// least half; empty when it covers none.
TRect<int> InkBounds(const DrawnText& text);

// Whether two rectangles share a pixel.
inline bool Meets(const TRect<int>& a, const TRect<int>& b) {
    const TRect<int> overlap = a.Intersection(b);
    return overlap.width > 0 && overlap.height > 0;
}

} // namespace layout
