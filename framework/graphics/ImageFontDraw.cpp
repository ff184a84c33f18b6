// Drawing text with an image font: glyph draws are collected as commands in
// 256 order buckets and executed bucket by bucket, so that lower layers lie
// under higher ones; per-layer colour overrides; alpha-corrected glyphs.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo {

// Guards the command pool and the bucket lists below, which all fonts share.
CritSect gRenderCritSec;

namespace {

// One command is used per character and layer, so a font with two active layers can draw 2048
// characters in one call.
constexpr int kCommandPoolSize = 4096;
constexpr int kOrderBuckets = 256;

// Shared by all fonts and used only under gRenderCritSec: drawing allocates
// nothing per glyph.
RenderCommand gRenderCommandPool[kCommandPoolSize];
// Each bucket is a linked list through mNext. The tail pointer makes appending cheap and keeps
// commands in the order they were collected.
RenderCommand* gRenderHead[kOrderBuckets];
RenderCommand* gRenderTail[kOrderBuckets];

// Palette 0 runs straight between these (index, alpha) points, then rises by
// 11 per entry to 255.
constexpr int kCurvePoints[][2] = {{0, 0},     {64, 9},    {128, 24},  {160, 43}, {192, 70},
                                   {224, 113}, {240, 154}, {248, 178}, {249, 189}};

// Builds eight alpha ramps, all with white as the colour: palette 0 bends alpha the most and
// palette 7 leaves it as it is.
constexpr std::array<std::array<uint32_t, 256>, 8> BuildFontPalettes() {
    std::array<int, 256> strongest{};
    for (size_t p = 0; p + 1 < std::size(kCurvePoints); ++p) {
        // Straight-line interpolation in integers: index 96 lies between (64, 9) and (128, 24), so
        // it gets 9 + 32 * 15 / 64 = 16.
        const int* from = kCurvePoints[p];
        const int* to = kCurvePoints[p + 1];
        for (int i = from[0]; i < to[0]; ++i)
            strongest[size_t(i)] = from[1] + (i - from[0]) * (to[1] - from[1]) / (to[0] - from[0]);
    }
    for (int i = 249; i < 256; ++i) strongest[size_t(i)] = 189 + 11 * (i - 249);
    std::array<std::array<uint32_t, 256>, 8> palettes{};
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 256; ++i) {
            int a = strongest[size_t(i)];
            // Moves from the bent curve to the plain index in seven steps. For index 128 the curve
            // gives 24, so level 3 gives 24 + 3 * 104 / 7 = 68, and level 7 gives 128.
            int alpha = a + k * (i - a) / 7;
            palettes[size_t(k)][size_t(i)] = uint32_t(alpha) << 24 | 0x00FFFFFF;
        }
    return palettes;
}

int ClampPosition(long long value) { return FontClampToInt(double(value)); }

// Per component: C x M / 255 + D, or with an override T on the layer's
// stack C x M x T / 65025 + D x T / 255; at most 255, no lower bound.
Color LayerColor(const Color& c, const FontLayer& layer, const std::vector<Color>& stack) {
    const Color& m = layer.mColorMult;
    const Color& d = layer.mColorAdd;
    auto component = [&](int Color::*channel) {
        // With colour 200, multiplier 255 and addend 10 the result is 210; under an override of
        // 128 it is 100 + 5 = 105.
        long long value = (long long)(c.*channel) * (m.*channel);
        if (stack.empty()) {
            value = value / 255 + d.*channel;
        } else {
            long long t = stack.back().*channel;
            value = value * t / 65025 + d.*channel * t / 255;
        }
        return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), 255));
    };
    return Color(component(&Color::mRed), component(&Color::mGreen), component(&Color::mBlue),
                 component(&Color::mAlpha));
}

// The alpha-correction level of a colour: 0 (dark) to 7 (white).
int CorrectionLevel(const Color& c) {
    // The weights add up to 65534, so white gives 7 and a grey of 128 just misses 4 and gives 3.
    // The clamp is needed because a component may be negative.
    long long level = (19660LL * c.mRed + 38666LL * c.mGreen + 7208LL * c.mBlue) >> 21;
    return int(std::clamp<long long>(level, 0, 7));
}

// A name also covers the layer's "__MOD" companion, so "Main" matches both "MAIN" and "MAIN__MOD"
// and the two are coloured together.
bool IsLayerNamed(const FontLayer& layer, const std::string& name) {
    return strcasecmp(layer.mName.c_str(), name.c_str()) == 0 ||
           strcasecmp(layer.mName.c_str(), (name + "__MOD").c_str()) == 0;
}

// The name of the index-th layer that is no "__MOD" companion, or null.
const std::string* LayerNameAt(const FontData& data, int index) {
    for (const FontLayer& layer : data.mLayers) {
        // Companions are skipped without using up an index. The length test means that a layer
        // called just "__MOD" still counts as a layer of its own.
        if (layer.mName.size() >= 6 && layer.mName.find("__MOD") != std::string::npos) continue;
        // A negative index never reaches 0 while counting down, so it ends in null like one past
        // the end.
        if (index-- == 0) return &layer.mName;
    }
    return nullptr;
}

} // namespace

const std::array<std::array<uint32_t, 256>, 8> FONT_PALETTES = BuildFontPalettes();

// ---- Colour overrides ----

void ActiveFontLayer::PushColor(const Color& c) {
    if (mColorStack.empty()) {
        mColorStack.push_back(c);
        return;
    }
    // Each entry is already multiplied with those below it, so drawing needs only the top: 128
    // pushed over 128 is stored as 64. Popping restores the former state without a division.
    const Color& top = mColorStack.back();
    mColorStack.emplace_back(c.mRed * top.mRed / 255, c.mGreen * top.mGreen / 255, c.mBlue * top.mBlue / 255,
                             c.mAlpha * top.mAlpha / 255);
}

void ActiveFontLayer::PopColor() {
    // A pop without a matching push is ignored.
    if (!mColorStack.empty()) mColorStack.pop_back();
}

void ImageFont::PushLayerColor(const std::string& name, const Color& color) {
    // Prepare comes first because the loop works on the active layers, not on the definition's
    // own.
    Prepare();
    for (ActiveFontLayer& active : mActiveLayers)
        if (IsLayerNamed(*active.mBaseLayer, name)) active.PushColor(color);
}

void ImageFont::PushLayerColor(int index, const Color& color) {
    Prepare();
    // The index is turned into a name so that the layer's companion receives the colour too. An
    // index with no layer does nothing.
    if (const std::string* name = LayerNameAt(*mFontData, index)) PushLayerColor(*name, color);
}

void ImageFont::PopLayerColor(const std::string& name) {
    for (ActiveFontLayer& active : mActiveLayers)
        if (IsLayerNamed(*active.mBaseLayer, name)) active.PopColor();
}

void ImageFont::PopLayerColor(int index) {
    if (const std::string* name = LayerNameAt(*mFontData, index)) PopLayerColor(*name);
}

// ---- Alpha correction ----

SharedImageRef ActiveFontLayer::GenerateAlphaCorrectedImage(int level) {
    // Slot 7 holds the uncorrected image from which the other levels are made; without it, or
    // without an application, the slot is returned as it stands.
    MemoryImage* base = mImages[7];
    ViloAppBase* app = mBaseLayer->mFontData->mApp != nullptr ? mBaseLayer->mFontData->mApp : gViloAppBase;
    if (base == nullptr || app == nullptr) return mImages[level];
    // Named after this layer too: scaled images have no file path, and
    // layers of different fonts must never share their corrected copies.
    char owner[32];
    std::snprintf(owner, sizeof(owner), "@%p", static_cast<void*>(this));
    mImages[level] = app->GetSharedImage("!" + base->mSourcePath + owner, StrFormat("AltFontImage%d", level), nullptr,
                                         true, false);
    MemoryImage* image = mImages[level];
    if (image == nullptr) return mImages[level];
    image->Create(base->mWidth, base->mHeight);
    image->SetImageMode(true, true);
    const size_t count = PixelCount(base->mWidth, base->mHeight);
    // The copy has one byte per pixel plus a palette, so the level can be changed by swapping 256
    // entries instead of touching the pixels.
    image->mPalette.reset(new uint32_t[256]);
    image->mPaletteIndices.reset(new uint8_t[count]);
    if (base->IsPaletteForm()) {
        std::copy(base->mPaletteIndices.get(), base->mPaletteIndices.get() + count, image->mPaletteIndices.get());
    } else {
        const uint32_t* bits = base->GetBits();
        // The source alpha becomes the palette index: a pixel of 0x80FFFFFF gets index 128, which
        // the level 0 palette shows with alpha 24.
        for (size_t i = 0; i < count; ++i) image->mPaletteIndices[i] = uint8_t(bits[i] >> 24);
    }
    std::copy(FONT_PALETTES[size_t(level)].begin(), FONT_PALETTES[size_t(level)].end(), image->mPalette.get());
    return mImages[level];
}

// The image a command draws: the glyph image, or an alpha-corrected copy
// chosen by the brightness of the command's colour.
static Image* ChooseGlyphImage(Graphics* g, const RenderCommand& command) {
    ActiveFontLayer& layer = *command.mFontLayer;
    const int level = CorrectionLevel(command.mColor);
    const bool corrected = layer.mUseAlphaCorrectedImages && layer.mBaseLayer->mUseAlphaCorrection &&
                           ImageFont::mAlphaCorrectionEnabled && level != 7;
    Image* image = nullptr;
    // Entry 254 differs between all eight palettes, from alpha 244 at level 0 to 254 at level 7,
    // so this one value tells which palette a copy carries.
    const uint32_t wanted = FONT_PALETTES[size_t(level)][254];
    // In 3D each level has its own copy, made when first needed and made again if its palette is
    // not the expected one.
    if (corrected && g->Is3D()) {
        MemoryImage* copy = layer.mImages[level];
        if (copy == nullptr || !copy->mPalette || copy->mPalette[254] != wanted) layer.GenerateAlphaCorrectedImage(level);
        image = layer.mImages[level];
    } else if (corrected) {
        // Software drawing recolours one copy in place.
        MemoryImage* copy = layer.mImages[0];
        if (copy == nullptr || !copy->IsPaletteForm()) copy = layer.GenerateAlphaCorrectedImage(0);
        if (copy != nullptr && copy->mPalette && copy->mPalette[254] != wanted) {
            std::copy(FONT_PALETTES[size_t(level)].begin(), FONT_PALETTES[size_t(level)].end(), copy->mPalette.get());
            // The image has to be told that its palette was rewritten, or anything derived from
            // the old colours could still be used.
            copy->BitsChanged();
        }
        image = copy;
    }
    // Without correction, or if no copy could be made, the plain image is drawn.
    return image != nullptr ? image : static_cast<Image*>(layer.mImages[7]);
}

// ---- Drawing ----

void ImageFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                           const TRect<int>& clipRect) {
    DrawStringEx(g, x, y, text, color, &clipRect, nullptr, nullptr);
}

// Fills the shared pool from its start, so the caller must hold gRenderCritSec and have cleared
// the bucket lists.
void ImageFont::CollectGlyphDraws(int x, int y, const std::wstring& text, const Color& color,
                                  std::list<TRect<int>>* drawnRects, int* width) {
    long long penX = x;
    int used = 0;
    bool full = false;
    for (size_t i = 0; i < text.size() && !full; ++i) {
        const wchar_t c = GetMappedChar(text[i]);
        // The next character is mapped as well, since kerning entries are compared with the
        // character that will really be drawn.
        const wchar_t next = i + 1 < text.size() ? GetMappedChar(text[i + 1]) : 0;
        long long maxX = penX;
        for (ActiveFontLayer& active : mActiveLayers) {
            const FontLayer& layer = *active.mBaseLayer;
            const CharData& glyph = layer.FindCharData(c);
            double s = mScale;
            // A layer with its own point size is scaled to the font's: size 24 from a layer made
            // at 12 doubles it. Zero means the layer has no size of its own and only mScale
            // applies.
            if (layer.mPointSize != 0) s *= double(mPointSize) / layer.mPointSize;
            // Whole pixels at scale 1; otherwise scaled and rounded down.
            auto scaled = [s](long long v) { return s == 1.0 ? v : (long long)FontClampToInt(std::floor(double(v) * s)); };
            // Advances are cut toward zero, while positions are rounded down: -1.5 becomes -1 here
            // but -2 in a position.
            auto truncated = [s](long long v) { return s == 1.0 ? v : (long long)FontClampToInt(double(v) * s); };
            long long destX = penX + scaled((long long)layer.mOffset.x + glyph.mOffset.x);
            // y is the baseline. At scale 1, with y 100, ascent 20 and a glyph offset of 3, the
            // glyph's top lies at 83.
            long long destY = y - scaled((long long)layer.mAscent - layer.mOffset.y - glyph.mOffset.y);
            long long advance = truncated(glyph.mWidth);
            long long kern = 0;
            if (next != 0) {
                // Spacing is added only between characters, so not after the last one, and not
                // after a space either.
                kern = c == L' ' ? 0 : layer.mSpacing;
                for (uint32_t entry : layer.KerningOf(glyph))
                    if (FontLayer::KerningSecond(entry) == next) kern += truncated(FontLayer::KerningOffset(entry));
            }
            if (used == kCommandPoolSize) {
                // A full pool ends the text quietly: the commands collected so far are drawn, and
                // the width covers only what the pen has passed.
                full = true;
                break;
            }
            RenderCommand& command = gRenderCommandPool[used++];
            command.mFontLayer = &active;
            command.mColor = LayerColor(color, layer, active.mColorStack);
            command.mX = ClampPosition(destX);
            command.mY = ClampPosition(destY);
            auto rect = active.mScaledCharRects.find(c);
            command.mSrcRect = rect != active.mScaledCharRects.end() ? rect->second : TRect<int>();
            command.mDrawMode = layer.mDrawMode;
            command.mNext = nullptr;
            // Orders are shifted by 128 so that negative ones find a place: order 0 goes to bucket
            // 128, and anything below -128 or above 127 shares the outermost bucket.
            const size_t bucket = size_t(std::clamp<long long>((long long)layer.mBaseOrder + glyph.mOrder + 128, 0, 255));
            if (gRenderTail[bucket] != nullptr)
                gRenderTail[bucket]->mNext = &command;
            else
                gRenderHead[bucket] = &command;
            gRenderTail[bucket] = &command;
            if (drawnRects != nullptr)
                drawnRects->emplace_back(command.mX, command.mY, command.mSrcRect.width, command.mSrcRect.height);
            // All layers start from the same pen position, and the widest advance moves it. As
            // maxX starts at penX, negative kerning can never move the pen backwards.
            maxX = std::max(maxX, penX + advance + kern);
        }
        penX = maxX;
    }
    if (width != nullptr) *width = ClampPosition(penX - x);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                             const TRect<int>*, std::list<TRect<int>>* drawnRects, int* width) {
    // Held to the end of the function, because the commands stay in the shared pool until the last
    // one has been drawn.
    AutoCrit lock(gRenderCritSec);
    // The lists still point at the commands of the previous call, so both arrays must be emptied
    // before collecting.
    std::fill(std::begin(gRenderHead), std::end(gRenderHead), nullptr);
    std::fill(std::begin(gRenderTail), std::end(gRenderTail), nullptr);
    if (drawnRects != nullptr) drawnRects->clear();
    if (!mFontData->mLoaded) {
        if (width != nullptr) *width = 0;
        return;
    }
    Prepare();
    const bool colorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    CollectGlyphDraws(x, y, text, color, drawnRects, width);

    const Color saved = g->GetColor();
    // Buckets run from low to high order, and within a bucket the commands keep the order of the
    // text and its layers.
    for (RenderCommand* head : gRenderHead)
        for (RenderCommand* command = head; command != nullptr; command = command->mNext) {
            const int drawMode = g->GetDrawMode();
            // A mode of -1 keeps the one set in g. The mode is restored after every glyph, so that
            // one layer's mode does not leak into the next command.
            if (command->mDrawMode != -1) g->SetDrawMode(command->mDrawMode);
            g->SetColor(command->mColor);
            if (Image* image = ChooseGlyphImage(g, *command)) g->DrawImage(image, command->mX, command->mY, command->mSrcRect);
            g->SetDrawMode(drawMode);
        }
    g->SetColor(saved);
    g->SetColorizeImages(colorize);
}

} // namespace Vilo
