/*
 * Records the texts and images drawn on one destination and measures how readable the texts are.
 * The recorder registers itself as observer of the graphics code, and for a visible text it also
 * redraws the string on a scratch image to find how strongly the fill covers each pixel. That
 * coverage map is what the functions below work from: they pick out glyph pixels by it, then
 * compare luminances in a captured frame or find the inked rectangle. The frame must have the
 * recorded destination's size, as the map's area is in its coordinates.
 */
#include "game/menus/tests/LayoutChecks.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "framework/graphics/ImageFont.h"

namespace layout {

using namespace Vilo;

// Recording adds to what is already there: neither the lists nor the order counter are reset, so
// several layers can be recorded in turn and compared. Clear begins afresh.
void FrameRecorder::Start(size_t layer) {
    mLayer = layer;
    Graphics::SetTextObserver(this);
    Graphics::SetImageObserver(this);
}

void FrameRecorder::Stop() {
    Graphics::SetTextObserver(nullptr);
    Graphics::SetImageObserver(nullptr);
}

void FrameRecorder::Clear() {
    texts.clear();
    images.clear();
    mOrder = 0;
}

// Drawn on the recorded destination and seen at all through the clip.
bool FrameRecorder::Seen(const Graphics& g, const TRect<int>& rect) const {
    const TRect<int> seen = rect.Intersection(g.mClipRect);
    // The destination test also keeps out drawing on the recorder's own scratch image, which would
    // otherwise be measured in turn.
    return g.mDestination == mDestination && seen.width > 0 && seen.height > 0;
}

void FrameRecorder::Place(const Graphics& g, const TRect<int>& rect, Drawn* drawn) {
    drawn->rect = rect;
    drawn->clip = g.mClipRect;
    drawn->layer = mLayer;
    // Texts and images share one counter, so a higher order means drawn later, whichever kind it
    // is.
    drawn->order = mOrder++;
}

void FrameRecorder::TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>& pen,
                              const TRect<int>& line, const Color& color) {
    const bool blank =
        std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
    if (color.mAlpha == 0 || blank || line.width <= 0) return;
    const float scale = static_cast<float>(line.height) / static_cast<float>(std::max(font->GetHeight(), 1));
    const int padding = static_cast<int>(static_cast<float>(font->GetAscentPadding()) * scale);
    const int ascent = static_cast<int>(static_cast<float>(font->GetAscent()) * scale);
    const TRect<int> letters(line.x, line.y + padding, line.width, ascent - padding);
    if (!Seen(g, letters)) return;
    DrawnText drawn;
    Place(g, letters, &drawn);
    drawn.text = text;
    drawn.fading = color.mAlpha < 128;
    // An image font's em is its point size in pixels at its own scale; the
    // line's height gives the scale it is drawn at. A point of the 1024x768
    // screen is a pixel there; the other art sets scale by their height.
    auto* image = dynamic_cast<ImageFont*>(font);
    const double em = image != nullptr && font->GetHeight() > 0
                          ? static_cast<double>(line.height) * image->GetDefaultPointSize() * image->mScale / font->GetHeight()
                          : static_cast<double>(line.height);
    // An em of 25 pixels on a destination 1200 high comes to 16 points.
    drawn.points = em * 768.0 / mDestination->GetHeight();
    MeasureInk(g, font, text, pen, line, color, &drawn);
    texts.push_back(drawn);
}

// The fill is drawn again as the context would draw it, on the scratch image
// once cleared to black and once to white: a pixel it covers by a (0 to 1)
// shows a * fill + (1 - a) * ground, so the two differ by (1 - a) * 255 in
// each channel whatever the fill's colour. The font's other layers are drawn
// invisible meanwhile.
void FrameRecorder::MeasureInk(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>& pen,
                               const TRect<int>& line, const Color& color, DrawnText* drawn) {
    // Wide enough for glyphs reaching past the pen's advance and for what
    // is around them.
    constexpr int kMargin = 6;
    TRect<int> area = line;
    area.Inflate(kMargin, kMargin);
    // Cutting the area to the destination as well as the clip keeps the direct pixel writes below
    // inside the scratch image's buffer.
    area = area.Intersection(g.mClipRect).Intersection(TRect<int>(0, 0, mDestination->GetWidth(), mDestination->GetHeight()));
    drawn->inkArea = area;
    if (area.width <= 0 || area.height <= 0) return;
    if (mScratch.GetWidth() != mDestination->GetWidth() || mScratch.GetHeight() != mDestination->GetHeight())
        mScratch.Create(mDestination->GetWidth(), mDestination->GetHeight());
    Graphics scratch(&mScratch);
    const bool is3D = scratch.mIs3D;
    scratch.CopyStateFrom(&g);
    scratch.mDestination = &mScratch;
    // Copying the state overwrites the destination, 3D flag and clip, so these are set again
    // afterwards to suit the scratch image.
    scratch.mIs3D = is3D;
    scratch.mClipRect = area;

    std::vector<ActiveFontLayer*> under;
    ImageFont* image = font->AsImageFont();
    if (image != nullptr) image->Prepare();
    if (image != nullptr && !image->mActiveLayers.empty()) {
        const auto byOrder = [](const ActiveFontLayer& a, const ActiveFontLayer& b) {
            return a.mBaseLayer->mBaseOrder < b.mBaseLayer->mBaseOrder;
        };
        // The layer with the highest base order is taken as the fill; the others go into the list
        // to be hidden.
        const auto top = std::max_element(image->mActiveLayers.begin(), image->mActiveLayers.end(), byOrder);
        for (ActiveFontLayer& layer : image->mActiveLayers)
            if (&layer != &*top) under.push_back(&layer);
    }
    for (ActiveFontLayer* layer : under) layer->PushColor(Color(255, 255, 255, 0));
    const auto drawOn = [&](uint32_t ground) {
        uint32_t* bits = mScratch.GetBits();
        // Only the area's rows are refilled, which is enough because drawing is clipped to it and
        // only it is read back.
        for (int y = area.y; y < area.y + area.height; ++y)
            std::fill_n(bits + static_cast<size_t>(y) * mScratch.GetWidth() + area.x, area.width, ground);
        mScratch.BitsChanged();
        font->DrawString(&scratch, pen.x, pen.y, text, color, area);
        std::vector<uint32_t> drawnOn;
        bits = mScratch.GetBits();
        for (int y = area.y; y < area.y + area.height; ++y)
            drawnOn.insert(drawnOn.end(), bits + static_cast<size_t>(y) * mScratch.GetWidth() + area.x,
                           bits + static_cast<size_t>(y) * mScratch.GetWidth() + area.x + area.width);
        return drawnOn;
    };
    const std::vector<uint32_t> onBlack = drawOn(0xFF000000), onWhite = drawOn(0xFFFFFFFF);
    // The font is the caller's own, so each pushed colour must be popped or its other layers would
    // stay invisible in later drawing.
    for (ActiveFontLayer* layer : under) layer->PopColor();
    drawn->ink.resize(onBlack.size());
    for (size_t i = 0; i < onBlack.size(); ++i) {
        int apart = 0;
        for (int shift : {0, 8, 16})
            apart += static_cast<int>((onWhite[i] >> shift) & 255) - static_cast<int>((onBlack[i] >> shift) & 255);
        // The three channel differences are averaged with rounding. An untouched pixel differs by
        // 765 in all and gives 0, a fully covered one by 0 and gives 255, and one differing by 128
        // per channel gives 127.
        drawn->ink[i] = static_cast<uint8_t>(std::clamp(255 - (apart + 1) / 3, 0, 255));
    }
}

void FrameRecorder::ImageDrawn(const Graphics& g, Image* image, const TRect<int>& rect) {
    // An image drawn invisible (a faded-out layer) is not seen.
    if (g.GetImageColor().mAlpha == 0 || !Seen(g, rect)) return;
    DrawnImage drawn;
    Place(g, rect, &drawn);
    drawn.image = image;
    images.push_back(drawn);
}

// Relative luminance from 0 for black to 1 for white; the alpha byte is ignored.
double Luminance(uint32_t pixel) {
    const auto linear = [](uint32_t channel) {
        const double c = static_cast<double>(channel & 255) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel >> 16) + 0.7152 * linear(pixel >> 8) + 0.0722 * linear(pixel);
}

// The order of the arguments does not matter. Equal luminances give 1, and black against white
// gives 1.05 / 0.05 = 21.
double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

namespace {

// Needs at least one value, so callers check for empty lists first. An even count gives the upper
// middle: of 1, 2, 3, 4 it is 3. The list is taken by value because the search reorders it.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Whether the text's fill covers the pixel as a glyph's: by at least half as
// much as it covers any.
bool IsGlyph(const DrawnText& text, int most, int x, int y) {
    const TRect<int>& area = text.inkArea;
    // With a strongest coverage of 200, a pixel at 100 counts and one at 99 does not. The test on
    // most keeps a text without ink from counting everywhere.
    return text.ink[static_cast<size_t>(y - area.y) * area.width + (x - area.x)] * 2 >= most && most > 0;
}

} // namespace

// Compares the glyphs with the uncovered pixels directly touching the ink, diagonals included, so
// an outline counts as the surroundings. Faintly covered edge pixels go into neither list, and
// medians keep a few stray pixels from deciding. Without ink or surroundings the result is 1, no
// contrast.
double TextContrast(const Pixels& frame, const DrawnText& text) {
    const TRect<int>& area = text.inkArea;
    if (text.ink.empty()) return 1.0;
    const auto ink = [&](int x, int y) { return text.ink[static_cast<size_t>(y - area.y) * area.width + (x - area.x)]; };
    const int most = *std::max_element(text.ink.begin(), text.ink.end());
    std::vector<double> glyphs, around;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (ink(x, y) > 0) {
                if (IsGlyph(text, most, x, y)) glyphs.push_back(Luminance(frame.At(x, y)));
                continue;
            }
            bool next = false;
            for (int dy = -1; dy <= 1 && !next; ++dy)
                for (int dx = -1; dx <= 1 && !next; ++dx)
                    next = area.Contains(TPoint<int>(x + dx, y + dy)) && ink(x + dx, y + dy) > 0;
            if (next) around.push_back(Luminance(frame.At(x, y)));
        }
    if (glyphs.empty() || around.empty()) return 1.0;
    return ContrastRatio(Median(glyphs), Median(around));
}

// Compares the same glyph pixels in two captures, the frame and the ground, rather than glyphs
// with their neighbours. Both captures must therefore share size and position.
double GroundContrast(const Pixels& frame, const Pixels& ground, const DrawnText& text) {
    const TRect<int>& area = text.inkArea;
    if (text.ink.empty()) return 1.0;
    const int most = *std::max_element(text.ink.begin(), text.ink.end());
    std::vector<double> glyphs, under;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (IsGlyph(text, most, x, y)) {
                glyphs.push_back(Luminance(frame.At(x, y)));
                under.push_back(Luminance(ground.At(x, y)));
            }
    if (glyphs.empty()) return 1.0;
    return ContrastRatio(Median(glyphs), Median(under));
}

TRect<int> InkBounds(const DrawnText& text) {
    const TRect<int>& area = text.inkArea;
    // The edges start crossed over, so a text without enough ink ends with left not below right
    // and yields an empty rectangle. Right and bottom lie one past the last pixel: a single pixel
    // at x 12 gives left 12, right 13, width 1.
    int left = area.x + area.width, top = area.y + area.height, right = area.x, bottom = area.y;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            if (text.ink[static_cast<size_t>(y) * area.width + x] >= 128) {
                left = std::min(left, area.x + x);
                top = std::min(top, area.y + y);
                right = std::max(right, area.x + x + 1);
                bottom = std::max(bottom, area.y + y + 1);
            }
    return left < right ? TRect<int>(left, top, right - left, bottom - top) : TRect<int>();
}

} // namespace layout
