#include "game/menus/tests/LayoutChecks.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "framework/graphics/ImageFont.h"

namespace layout {

using namespace Vilo;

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
    return g.mDestination == mDestination && seen.width > 0 && seen.height > 0;
}

void FrameRecorder::Place(const Graphics& g, const TRect<int>& rect, Drawn* drawn) {
    drawn->rect = rect;
    drawn->clip = g.mClipRect;
    drawn->layer = mLayer;
    drawn->order = mOrder++;
}

void FrameRecorder::TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TRect<int>& line,
                              const Color& color) {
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
    drawn.points = em * 768.0 / mDestination->GetHeight();
    texts.push_back(drawn);
}

void FrameRecorder::ImageDrawn(const Graphics& g, Image* image, const TRect<int>& rect) {
    // An image drawn invisible (a faded-out layer) is not seen.
    if (g.GetImageColor().mAlpha == 0 || !Seen(g, rect)) return;
    DrawnImage drawn;
    Place(g, rect, &drawn);
    drawn.image = image;
    images.push_back(drawn);
}

double Luminance(uint32_t pixel) {
    const auto linear = [](uint32_t channel) {
        const double c = static_cast<double>(channel & 255) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(pixel >> 16) + 0.7152 * linear(pixel >> 8) + 0.0722 * linear(pixel);
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

namespace {

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The luminance that splits the values into the two classes set furthest
// apart for their sizes (the most variance between the classes).
double Split(const std::vector<double>& values) {
    constexpr int kBins = 256;
    std::vector<double> counts(kBins, 0.0);
    for (double v : values) counts[std::min(kBins - 1, static_cast<int>(v * kBins))] += 1;
    double total = 0;
    for (int i = 0; i < kBins; ++i) total += i * counts[i];
    double below = 0, belowSum = 0, best = -1;
    int split = 0;
    for (int i = 0; i < kBins - 1; ++i) {
        below += counts[i];
        belowSum += i * counts[i];
        const double above = static_cast<double>(values.size()) - below;
        if (below == 0 || above == 0) continue;
        const double gap = belowSum / below - (total - belowSum) / above;
        const double between = below * above * gap * gap;
        if (between > best) {
            best = between;
            split = i;
        }
    }
    return static_cast<double>(split + 1) / kBins;
}

} // namespace

double TextContrast(const Pixels& frame, const TRect<int>& letters) {
    const TRect<int> bounds(0, 0, frame.width, frame.height);
    const int margin = std::max(2, letters.height / 3);
    TRect<int> grown = letters;
    grown.Inflate(margin, margin);
    grown = grown.Intersection(bounds);
    const TRect<int> box = letters.Intersection(bounds);
    if (box.width <= 0 || box.height <= 0) return 1.0;
    const auto index = [&](int x, int y) { return static_cast<size_t>(y - grown.y) * grown.width + (x - grown.x); };
    std::vector<double> lum(static_cast<size_t>(grown.width) * grown.height);
    for (int y = grown.y; y < grown.y + grown.height; ++y)
        for (int x = grown.x; x < grown.x + grown.width; ++x) lum[index(x, y)] = Luminance(frame.At(x, y));
    const double split = Split(lum);
    // The class of the margin's majority is what the text is drawn on.
    std::ptrdiff_t lightRing = 0, ring = 0;
    for (int y = grown.y; y < grown.y + grown.height; ++y)
        for (int x = grown.x; x < grown.x + grown.width; ++x)
            if (!box.Contains(TPoint<int>(x, y))) {
                ++ring;
                lightRing += lum[index(x, y)] >= split;
            }
    if (ring == 0) return 1.0;
    const bool lightAround = lightRing * 2 > ring;
    const auto glyph = [&](int x, int y) { return box.Contains(TPoint<int>(x, y)) && (lum[index(x, y)] >= split) != lightAround; };
    // The glyphs, and the pixels of the other class within two pixels of
    // one: an outline or shadow drawn with the text, else its background.
    constexpr int kReach = 2;
    std::vector<double> glyphs, around;
    for (int y = grown.y; y < grown.y + grown.height; ++y)
        for (int x = grown.x; x < grown.x + grown.width; ++x) {
            if (glyph(x, y)) {
                glyphs.push_back(lum[index(x, y)]);
                continue;
            }
            if ((lum[index(x, y)] >= split) != lightAround) continue;
            bool near = false;
            for (int dy = -kReach; dy <= kReach && !near; ++dy)
                for (int dx = -kReach; dx <= kReach && !near; ++dx)
                    near = grown.Contains(TPoint<int>(x + dx, y + dy)) && glyph(x + dx, y + dy);
            if (near) around.push_back(lum[index(x, y)]);
        }
    if (glyphs.empty() || around.empty()) return 1.0;
    return ContrastRatio(Median(glyphs), Median(around));
}

} // namespace layout
