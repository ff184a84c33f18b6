/*
 * Gives random floats, font layer colours, anchored and scaled drawing, and small text
 * conversions. The random helpers differ only in the generator they draw from and in their range.
 * Anchored drawing goes through the global recorder when there is one, otherwise through a local
 * stand-by. PushScale and PopScale work as a pair and must see the same kind of graphics, with or
 * without a 3D device.
 */
#include "game/board/Utils.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/MTRand.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/board/GraphicsRecorder.h"

namespace Vilo {

namespace {

bool IsModLayer(const std::string& name) {
    // The size test lets a layer named just "__MOD", five characters, count as an ordinary layer.
    // The marker is found anywhere in the name, not only at its end.
    return name.size() >= 6 && name.find("__MOD") != std::string::npos;
}

// The counted layer of that index, or null.
FontLayer* CountedLayer(ImageFont* font, int index, FontLayer** modCompanion) {
    if (font == nullptr || font->mFontData == nullptr || index < 0) return nullptr;
    auto& layers = font->mFontData->mLayers;
    int counted = 0;
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (IsModLayer(it->mName)) continue;
        // For layers A, A__MOD, B, index 1 gives B: A takes number 0 and the MOD layer takes none.
        if (counted++ != index) continue;
        if (modCompanion != nullptr) {
            auto next = std::next(it);
            *modCompanion = next != layers.end() && next->mName == it->mName + "__MOD" ? &*next : nullptr;
        }
        return &*it;
    }
    return nullptr;
}

} // namespace

namespace {

float SignedFloatOf(unsigned long draw) {
    // The cast to a signed type comes before the subtraction, which would otherwise wrap below
    // 500000. A remainder of 0 gives -1, 500000 gives 0 and 999999 gives 0.999998.
    return static_cast<float>(static_cast<long>(draw % 1000000) - 500000) / 500000.0f;
}
float UnsignedFloatOf(unsigned long draw) { return static_cast<float>(draw % 1000000) / 1000000.0f; }

} // namespace

float GetRandFloat() { return SignedFloatOf(Rand()); }

float GetRandFloatU() { return UnsignedFloatOf(Rand()); }

float GetEffectsRandFloat() { return SignedFloatOf(EffectsRand()); }

float GetEffectsRandFloatU() { return UnsignedFloatOf(EffectsRand()); }

void Utils::FitEmitterShapes(PIEffect& effect, float w, float h) {
    const TPoint<float> points[3] = {{w, 0}, {0, h}, {w, h}};
    // Layers, emitters or shape points the effect does not have are skipped, so a smaller effect
    // is fitted as far as it goes.
    for (size_t layer = 0; layer < 2 && layer < effect.mLayerVector.size(); ++layer) {
        PIEmitterInstance* emitter = effect.mLayerVector[layer].GetEmitter(0);
        if (emitter == nullptr || emitter->mEmitterInstanceDef == nullptr) continue;
        auto& shape = emitter->mEmitterInstanceDef->mPoints;
        for (size_t k = 0; k < 3 && k < shape.size(); ++k) {
            PIValuePoint2D point;
            point.mValue = points[k];
            // Replaces all the point's values with a single one, so none of the earlier values
            // remains.
            shape[k].mValuePoint2DVector.assign(1, point);
        }
    }
}

void Utils::SetFontLayerColor(ImageFont* font, const std::string& layerName, const Color& color) {
    if (font == nullptr) return;
    // Popping first makes repeated calls replace the colour instead of piling up entries.
    font->PopLayerColor(layerName);
    font->PushLayerColor(layerName, color);
}

void Utils::SetFontLayerColor(ImageFont* font, int layer, const Color& color) {
    FontLayer* mod = nullptr;
    FontLayer* base = CountedLayer(font, layer, &mod);
    if (base == nullptr) return;
    // Nothing is popped for an index without a layer, since the function has already returned.
    font->PopLayerColor(layer);
    base->mColorMult = color;
    if (mod != nullptr) mod->mColorMult = color;
    // Drawing reads the colour from the layer itself: the active layers stay
    // built, and only the colours pushed over them go.
    for (ActiveFontLayer& active : font->mActiveLayers) active.mColorStack.clear();
}

Color Utils::GetFontLayerColor(ImageFont* font, int layer) {
    FontLayer* base = CountedLayer(font, layer, nullptr);
    return base != nullptr ? base->mColorMult : Color(0, 0, 0, 0);
}

int Utils::GetFontLayerCount(ImageFont* font) { return font != nullptr ? font->GetLayerCount() : 0; }

// 2.5 gives 3 and -2.5 gives -3. The extra 0.001 also lifts values just short of a half, such as
// 2.4995. The value must fit an int.
float Utils::Round(float value) {
    return static_cast<float>(static_cast<int>(value + (value < 0 ? -0.501f : 0.501f)));
}

void Utils::DrawImageCentered(Graphics* g, Image* image, float x, float y, float scaleX, float scaleY) {
    DrawImageCentered(g, image, x, y, CENTER_X | CENTER_Y, scaleX, scaleY);
}

void Utils::DrawImageCentered(Graphics* g, Image* image, float x, float y, int anchors, float scaleX, float scaleY) {
    if (g == nullptr || image == nullptr) return;
    static GraphicsRecorder passThrough; // never records: for drawing without an application
    GraphicsRecorder* recorder = gGR != nullptr ? gGR : &passThrough;
    const bool centred = (anchors & (CENTER_X | CENTER_Y)) != 0;
    // One scale equal to 1 is enough for this path, which works out the top left corner itself. A
    // 100 wide image with scaleX 0.5 and CENTER_X at x = 200 starts at 175. Only centred images
    // with both scales different from 1 go through the transform below.
    if (scaleX == 1 || scaleY == 1 || !centred) {
        const float w = image->GetWidth() * scaleX, h = image->GetHeight() * scaleY;
        if (anchors & CENTER_X)
            x -= w / 2;
        else if (anchors & ALIGN_RIGHT)
            x -= w;
        if (anchors & CENTER_Y)
            y -= h / 2;
        else if (anchors & ALIGN_BOTTOM)
            y -= h;
        // Just an unscaled image on a 3D target keeps a fractional position; the others are
        // truncated, so 10.5 is drawn at 10.
        if (scaleX != 1 || scaleY != 1)
            recorder->DrawImage(g, image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                                static_cast<int>(h));
        else if (g->Is3D() && (x != static_cast<int>(x) || y != static_cast<int>(y)))
            recorder->DrawImageF(g, image, x, y);
        else
            recorder->DrawImage(g, image, static_cast<int>(x), static_cast<int>(y));
        return;
    }
    Transform transform;
    transform.Scale(scaleX, scaleY);
    transform.Translate(x, y);
    recorder->DrawImageTransformF(g, image, transform, 0, 0);
}

void Utils::PushScale(Graphics* g, float sx, float sy, float cx, float cy) {
    // Without a 3D device the scale is part of the graphics state, so the state is saved whole and
    // PopScale restores it.
    if (g->Get3D() == nullptr) {
        g->PushState();
        g->SetScale(sx, sy, cx, cy);
        return;
    }
    ViloTransform2D scale;
    // The graphics' own translation is added because the pushed transform acts on already
    // translated coordinates. Moving the centre to the origin and back keeps it fixed: about 100
    // with scale 2, 110 becomes 10, 20, then 120.
    scale.Translate(-(g->mTransX + cx), -(g->mTransY + cy));
    scale.Scale(sx, sy);
    scale.Translate(g->mTransX + cx, g->mTransY + cy);
    g->Get3D()->PushTransform(scale, true);
}

void Utils::PopScale(Graphics* g) {
    // Must take the same branch as the matching PushScale, or the wrong stack is popped.
    if (g->Get3D() != nullptr)
        g->Get3D()->PopTransform();
    else
        g->PopState();
}

Color Utils::ColorLerp(const Color& a, const Color& b, float t) {
    // Truncates, so halfway from 0 to 255 is 127. t is not clamped: outside 0..1 the result goes
    // beyond the two colours.
    auto lerp = [t](int from, int to) { return static_cast<int>(from + (to - from) * t); };
    return Color(lerp(a.mRed, b.mRed), lerp(a.mGreen, b.mGreen), lerp(a.mBlue, b.mBlue), lerp(a.mAlpha, b.mAlpha));
}

std::wstring Utils::GetEllipsisString(Graphics* g, const std::wstring& text, int width) {
    Font* font = g != nullptr ? g->GetFont() : nullptr;
    // Without graphics or a font nothing can be measured, and the text comes back whole.
    if (font == nullptr || font->StringWidth(text) <= width) return text;
    std::wstring kept = text;
    while (!kept.empty() && font->StringWidth(kept + L"...") > width) kept.pop_back();
    // If no character fits, just the dots are returned, even when they are wider than the width.
    return kept + L"...";
}

std::wstring Utils::GetTimeString(int seconds) {
    auto two = [](int value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); };
    // 75 gives "01:15". 3725 leaves a rest of 125 after the hour and gives "01:02:05".
    if (seconds < 3600) return two(seconds / 60) + L":" + two(seconds % 60);
    const int rest = seconds % 3600;
    return two(seconds / 3600) + L":" + two(rest / 60) + L":" + two(rest % 60);
}

int Utils::translateStr(const std::wstring& text, int& out) {
    // Text without a leading number gives 0, which cannot be told from a real 0.
    out = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    return out;
}

float Utils::translateStr(const std::wstring& text, float& out) {
    out = std::wcstof(text.c_str(), nullptr);
    return out;
}

} // namespace Vilo
