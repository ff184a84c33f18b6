#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/Rect.h"

namespace Vilo {

class Graphics;
class Image;
class ImageFont;
class PIEffect;

// The value held within the int range: sums and products of the totals a
// loaded game holds can pass it.
inline int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A random float in -1..1 in steps of 0.000002, from the application-wide generator.
float GetRandFloat();
// A random float in 0..1.
float GetRandFloatU();
// The same two from the effects' generator (EffectsRand), for what is only shown.
float GetEffectsRandFloat();
float GetEffectsRandFloatU();

// Small drawing and text operations shared by the board, its effects and the
// game's screens.
class Utils {
public:
    // Anchor bits of DrawImageCentered.
    enum Anchor { CENTER_X = 1, CENTER_Y = 2, ALIGN_BOTTOM = 4, ALIGN_RIGHT = 0x10 };

    // Pops the layer's pushed colour, then pushes the new one.
    static void SetFontLayerColor(ImageFont* font, const std::string& layerName, const Color& color);
    // The same for the index-th counted layer (layers named "...__MOD" do not
    // count; the one right after a layer, named like it plus "__MOD", takes
    // the colour too). An index the font lacks is ignored.
    static void SetFontLayerColor(ImageFont* font, int layer, const Color& color);
    // The colour of the index-th counted layer; (0, 0, 0, 0) when there is none.
    static Color GetFontLayerColor(ImageFont* font, int layer);
    // Fits a bar's sparks over the whole bar: the first emitter of layers 0
    // and 1 gets the shape points (w, 0), (0, h) and (w, h).
    static void FitEmitterShapes(PIEffect& effect, float w, float h);
    static int GetFontLayerCount(ImageFont* font);
    // Adds 0.501 (-0.501 below 0) and truncates toward zero.
    static float Round(float value);
    static void DrawImageCentered(Graphics* g, Image* image, float x, float y, float scaleX = 1, float scaleY = 1);
    static void DrawImageCentered(Graphics* g, Image* image, float x, float y, int anchors, float scaleX,
                                  float scaleY);
    // Scales later drawing by (sx, sy) about (cx, cy); PopScale undoes it.
    static void PushScale(Graphics* g, float sx, float sy, float cx, float cy);
    static void PopScale(Graphics* g);
    static Color ColorLerp(const Color& a, const Color& b, float t);
    // Draws the source rectangle of the image at (x, y) through the matrix
    // R x S: scaled by (sx, sy) first, then rotated by the angle (radians).
    static void MyDrawImageRotated(Graphics* g, Image* image, const TRect<int>& src, float x, float y, double angle,
                                   float sx, float sy);
    // The text, or as much of it as fits the width in the current font followed by "...".
    static std::wstring GetEllipsisString(Graphics* g, const std::wstring& text, int width);
    // "mm:ss" under an hour, "hh:mm:ss" from an hour on.
    static std::wstring GetTimeString(int seconds);
    // Base-10 parsing: leading blanks and a sign allowed, stops at the first other character.
    static int translateStr(const std::wstring& text, int& out);
    static float translateStr(const std::wstring& text, float& out);
    // Splits the text at the separator and appends each part, converted, to
    // out, which is not cleared: empty text appends nothing, consecutive
    // separators give empty parts (0 as numbers), skipLeadingSpace drops the
    // white space at the start of each part, and with maxParts other than -1
    // the part that makes out hold maxParts elements takes the rest of the
    // text. Numbers are read in base 10 as far as they go; one that does not
    // fit (or is not finite) reads as 0. Instantiated for int, float and
    // std::wstring (UtilsSplit.cpp).
    template <class T>
    static void SplitAndConvertStr(const std::wstring& text, std::vector<T>& out, wchar_t separator,
                                   bool skipLeadingSpace, int maxParts);
};

} // namespace Vilo
