#pragma once

// What the screen layout checks read from a drawn frame: the texts and
// images drawn on the screen, each with the clip it was drawn through and
// the top-level widget that drew it, and the contrast of a text's glyphs
// with the pixels around them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Rect.h"
#include "framework/graphics/Graphics.h"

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

    void TextDrawn(const Vilo::Graphics& g, Vilo::Font* font, const std::wstring& text, const TRect<int>& line,
                   const Vilo::Color& color) override;
    void ImageDrawn(const Vilo::Graphics& g, Vilo::Image* image, const TRect<int>& rect) override;

    std::vector<DrawnText> texts;
    std::vector<DrawnImage> images;

private:
    bool Seen(const Vilo::Graphics& g, const TRect<int>& rect) const;
    // Fills in where a piece was drawn and its place in drawing order.
    void Place(const Vilo::Graphics& g, const TRect<int>& rect, Drawn* drawn);

    const Vilo::Image* mDestination;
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
// drawn frame: the pixels of the letters' box grown by a margin fall into a
// dark and a light class (split where the two are told apart best); the
// class that holds most of the margin is what the text is drawn on, the
// letters' pixels of the other class are the glyphs, and the pixels of the
// first class within two pixels of a glyph (an outline or shadow, else the
// background) are what is around them. Each side is read by its median
// luminance. A text whose glyphs cannot be told from what is around them has
// the contrast 1.
double TextContrast(const Pixels& frame, const TRect<int>& letters);

} // namespace layout
