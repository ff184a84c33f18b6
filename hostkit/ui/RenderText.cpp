/*
 * Turns a string into an RGBA bitmap in three passes: the size is measured in points and scaled to
 * pixels, the bitmap is filled with transparent pixels or a stretched background, and the glyphs
 * are blended over it. RenderText runs these in that order, because the blending reads the pixels
 * already there. Layout is done in fractional pixels and rounded only when a glyph is placed. The
 * font lock is held from fetching the face until drawing ends.
 */
#include "hostkit/ui/RenderText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "hostkit/ui/Fonts.h"

#include <algorithm>
#include <cmath>

namespace hostkit::ui {

namespace {

// The largest picture side in pixels: a larger one is bad input.
constexpr double kMaxSide = 16384;

uint8_t UnitToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// The colour's red, green, blue and alpha in 0..1 (grey: its white for all
// three; a pattern draws as opaque black).
void ColourComponents(const Color& colour, double out[4]) {
    // A component count that does not fit the colour space leaves the opaque black set below in
    // place.
    const std::vector<double>& c = colour.components;
    out[0] = out[1] = out[2] = 0;
    out[3] = 1;
    if (colour.space == Color::Space::RGB && c.size() == 4) {
        std::copy(c.begin(), c.end(), out);
    } else if (colour.space == Color::Space::Monochrome && c.size() == 2) {
        out[0] = out[1] = out[2] = c[0];
        out[3] = c[1];
    }
}

// Source-over of a colour with the coverage on a straight-alpha pixel.
void BlendCoverage(uint8_t* pixel, const double colour[4], double coverage) {
    // With straight alpha the mixed colour must be divided by the resulting alpha. Half coverage
    // of opaque white on a transparent pixel gives sa 0.5 and oa 0.5, so the colour stays 255 and
    // only the alpha becomes 128; without the division the glyph edges would darken.
    const double sa = colour[3] * coverage;
    const double da = pixel[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    // Both sides are transparent here, and going on would divide by zero.
    if (oa <= 0)
        return;
    for (int k = 0; k < 3; ++k)
        pixel[k] = UnitToByte((colour[k] * sa + pixel[k] / 255.0 * da * (1 - sa)) / oa);
    pixel[3] = UnitToByte(oa);
}

// Where a point of the picture's width falls in the background's width:
// the caps keep their size, the middle stretches.
double BackgroundX(double x, double width, const NinePatch& patch) {
    // In points. With an image 20 wide, caps of 8 and a width of 100, x = 50 maps to 8 + 42 * 4 /
    // 84 = 10, the image's centre, while x = 95 lies in the right cap and maps to 15.
    const double imageWidth = patch.image.width / patch.imageScale;
    if (x < patch.capLeft)
        return x;
    if (x >= width - patch.capRight)
        return imageWidth - (width - x);
    const double middle = width - patch.capLeft - patch.capRight;
    const double imageMiddle = imageWidth - patch.capLeft - patch.capRight;
    return middle > 0 ? patch.capLeft + (x - patch.capLeft) * imageMiddle / middle : patch.capLeft;
}

void DrawBackground(Picture& out, float scale, double width, const NinePatch& patch) {
    const double heightRatio = static_cast<double>(patch.image.height) / out.height;
    // Nearest-pixel sampling at pixel centres, hence the 0.5; nothing is smoothed between source
    // pixels.
    for (int y = 0; y < out.height; ++y) {
        const int sy = std::clamp(static_cast<int>((y + 0.5) * heightRatio), 0, patch.image.height - 1);
        for (int x = 0; x < out.width; ++x) {
            const double point = BackgroundX((x + 0.5) / scale, width, patch);
            // The bitmap's width is rounded up, so the last centre can lie past the width in
            // points: 10.2 points at scale 1 make 11 pixels, the last centred at 10.5. The clamp
            // keeps such a sample on the image's last column.
            const int sx = std::clamp(static_cast<int>(point * patch.imageScale), 0, patch.image.width - 1);
            std::copy_n(patch.image.Pixel(sx, sy), 4, out.Pixel(x, y));
        }
    }
}

std::vector<std::string> TextLines(const std::string& text) {
    // Starting with one line makes empty text one empty line, and a trailing newline adds an empty
    // line that counts in the centring.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// Draws each line centred across the picture, the block of lines centred
// down it.
void DrawLines(Picture& out, FT_Face face, const std::string& text, const double colour[4]) {
    const std::vector<std::string> lines = TextLines(text);
    // FreeType gives these metrics in 64ths of a pixel.
    const double lineHeight = face->size->metrics.height / 64.0;
    const double ascender = face->size->metrics.ascender / 64.0;
    // A 40 pixel picture with two lines of 16 and an ascender of 12 puts the baselines at 16 and
    // 32.
    double baseline = (out.height - lineHeight * lines.size()) / 2 + ascender;
    for (const std::string& line : lines) {
        const std::vector<char32_t> cps = fonts::CodePoints(line);
        double lineWidth = 0;
        for (char32_t cp : cps)
            lineWidth += fonts::Advance(face, cp);
        double pen = (out.width - lineWidth) / 2;
        for (char32_t cp : cps) {
            // A glyph that fails to load is left out and the pen does not move for it.
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
                continue;
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& coverage = glyph->bitmap;
            const int left = static_cast<int>(std::lround(pen)) + glyph->bitmap_left;
            // FreeType counts bitmap_top upwards from the baseline while picture rows go down, so
            // it is subtracted.
            const int top = static_cast<int>(std::lround(baseline)) - glyph->bitmap_top;
            for (unsigned row = 0; row < coverage.rows; ++row)
                for (unsigned col = 0; col < coverage.width; ++col) {
                    const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                    // Rows are pitch bytes apart, which can be more than the glyph's width.
                    const uint8_t value = coverage.buffer[row * coverage.pitch + col];
                    if (x >= 0 && y >= 0 && x < out.width && y < out.height && value)
                        BlendCoverage(out.Pixel(x, y), colour, value / 255.0);
                }
            pen += glyph->advance.x / 64.0;
        }
        baseline += lineHeight;
    }
}

} // namespace

TextPicture RenderText(const Font& font, const std::string& text, const Color& colour, const NinePatch* background,
                       float padding, float scale) {
    // Written as a negation so that a NaN scale also falls back to the screen's.
    if (!(scale > 0))
        scale = Screen::Main().Scale();
    const Size textSize = MeasureText(text, font, LineBreakMode::Clip, 0);
    TextPicture picture;
    picture.points = textSize;
    const bool patched = background && background->image.width > 0 && background->image.height > 0 &&
                         background->imageScale > 0;
    if (patched)
        picture.points = {textSize.width + padding, background->image.height / background->imageScale};
    // Still doubles, so that the limits below are checked before the conversion to int. 33.2
    // points at scale 2 become 67 pixels, while points keeps the unrounded 33.2.
    const double width = std::ceil(picture.points.width * scale), height = std::ceil(picture.points.height * scale);
    if (!(width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide) || !(font.pointSize > 0))
        return {};
    Picture& out = picture.bitmap;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (patched)
        DrawBackground(out, scale, picture.points.width, *background);

    double rgba[4];
    ColourComponents(colour, rgba);
    auto lock = fonts::Lock();
    if (FT_Face face = fonts::SizedFace(font.name, font.pointSize * scale))
        DrawLines(out, face, text, rgba);
    return picture;
}

} // namespace hostkit::ui
