#pragma once

namespace Vilo {

// A straight-alpha colour: four ints nominally 0..255, stored unchanged
// (clamping is left to the drawing code that consumes colours).
class Color {
public:
    int mRed;
    int mGreen;
    int mBlue;
    int mAlpha;

    static Color Black;
    static Color White;
    static Color Red;
    static Color Green;
    static Color Blue;
    static Color Yellow;

    constexpr Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
    constexpr Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
    constexpr Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // 0xAARRGGBB; an alpha byte of 0 means opaque, so 0xRRGGBB literals work.
    explicit Color(int packed);
    // 0x??RRGGBB with an explicit alpha; the top byte of packedRGB is ignored.
    Color(int packedRGB, int alpha);
    // rgb[0..2]; the alpha is 255.
    explicit Color(const int* rgb) : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]), mAlpha(255) {}

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // (alpha << 24) | (red << 16) | (green << 8) | blue as a signed 32-bit
    // value, components unmasked, sign-extended to 64 bits.
    long ToInt() const;
    // Unpacks 0xAARRGGBB; unlike Color(int) an alpha byte of 0 stays 0.
    static Color FromInt(unsigned long packed);
    // White with alpha 255 * fraction, truncated, not clamped.
    static Color FAlpha(float fraction);
};

bool operator==(const Color& a, const Color& b);
bool operator!=(const Color& a, const Color& b);

// The colour's relative luminance, 0 (black) to 1 (white), from its sRGB
// components (alpha ignored).
double RelativeLuminance(const Color& color);
// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 for equal
// colours, 21 for black against white.
double ContrastRatio(const Color& a, const Color& b);
// Opaque black or white, whichever has the higher contrast ratio with the
// colour: an edge that stands out round letters of that colour.
Color BlackOrWhiteAgainst(const Color& color);

} // namespace Vilo
