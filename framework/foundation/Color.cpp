/*
 * Converts colours to and from packed 32-bit integers and measures how far apart two colours are
 * in brightness. In the packed form alpha takes the top byte, then red, green and blue.
 * BlackOrWhiteAgainst compares two ContrastRatio results, and each of those rests on
 * RelativeLuminance of both colours. The named colours are plain mutable statics that
 * BlackOrWhiteAgainst reads and returns, so assigning to one changes its answers.
 */
#include "framework/foundation/Color.h"

#include <algorithm>
#include <cmath>

namespace Vilo {

// Constant-initialised, so static initialisers in other files can use them.
constinit Color Color::Black(0, 0, 0, 255);
constinit Color Color::White(255, 255, 255, 255);
constinit Color Color::Red(255, 0, 0, 255);
constinit Color Color::Green(0, 255, 0, 255);
constinit Color Color::Blue(0, 0, 255, 255);
constinit Color Color::Yellow(255, 255, 0, 255);

Color::Color(int packed)
    : mRed((packed >> 16) & 0xFF), mGreen((packed >> 8) & 0xFF), mBlue(packed & 0xFF),
      mAlpha((packed >> 24) & 0xFF) {
    if (mAlpha == 0) mAlpha = 255;
}

Color::Color(int packedRGB, int alpha)
    : mRed((packedRGB >> 16) & 0xFF), mGreen((packedRGB >> 8) & 0xFF), mBlue(packedRGB & 0xFF), mAlpha(alpha) {}

// The shifts are done on unsigned values so that an alpha of 128 or more can reach the top bit.
// The cast to int then makes such results negative: opaque black, 0xFF000000, gives -16777216.
long Color::ToInt() const {
    return static_cast<int>((static_cast<unsigned>(mAlpha) << 24) | (static_cast<unsigned>(mRed) << 16) |
                            (static_cast<unsigned>(mGreen) << 8) | static_cast<unsigned>(mBlue));
}

Color Color::FromInt(unsigned long packed) {
    return Color(static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                 static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 24) & 0xFF));
}

Color Color::FAlpha(float fraction) {
    return Color(255, 255, 255, static_cast<int>(255 * fraction));
}

bool operator==(const Color& a, const Color& b) {
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

bool operator!=(const Color& a, const Color& b) { return !(a == b); }

double RelativeLuminance(const Color& color) {
    const auto linear = [](int component) {
        const double c = std::clamp(component, 0, 255) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.mRed) + 0.7152 * linear(color.mGreen) + 0.0722 * linear(color.mBlue);
}

double ContrastRatio(const Color& a, const Color& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color BlackOrWhiteAgainst(const Color& color) {
    // Pure red has luminance 0.2126, so its ratio is about 5.25 against black and 4.0 against
    // white, and black wins. A tie gives white.
    return ContrastRatio(color, Color::Black) > ContrastRatio(color, Color::White) ? Color::Black : Color::White;
}

} // namespace Vilo
