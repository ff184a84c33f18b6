#include "game/ui/ScaledFont.h"

#include <cmath>

#include "framework/graphics/ImageFont.h"

namespace Vilo {

namespace {

// Where scaling by scale about origin moves v.
int Moved(float origin, float v, float scale) { return static_cast<int>(std::lround(origin + (v - origin) * scale)); }

// While it lives, g writes in software in the image font's copy at g's scale
// and g's scale is 1: positions and sizes are moved by the scale here. With
// a 3D device, or a scale not the same across and down, g stays as it is.
class FontCarriesScale {
public:
    explicit FontCarriesScale(Graphics* g)
        : mG(g), mFont(g->GetFont()), mScale(g->mScaleX), mOriginX(g->mScaleOriginX - g->mTransX),
          mOriginY(g->mScaleOriginY - g->mTransY) {
        // A scale that moves from frame to frame (a pulse, a zoom) would
        // build the font's sheets anew each frame, tens of milliseconds: the
        // font's copy is taken at the nearest step of the scale, a size
        // difference no player sees. Positions still move by the scale.
        constexpr float kSteps = 32;
        float step = std::round(mScale * kSteps) / kSteps;
        mCopied = g->Get3D() == nullptr && g->mScaleY == mScale && mScale != 1 &&
                  dynamic_cast<ImageFont*>(mFont) != nullptr && step > 0;
        if (mCopied) {
            g->SetFont(FontAtScale(g, mFont, &step));
            mCarried = mScale;
            g->SetScale(1, 1, 0, 0);
        }
    }
    ~FontCarriesScale() {
        if (!mCopied) return;
        mG->SetFont(mFont);
        mG->SetScale(mScale, mScale, mOriginX, mOriginY);
    }
    FontCarriesScale(const FontCarriesScale&) = delete;
    FontCarriesScale& operator=(const FontCarriesScale&) = delete;

    int X(int x) const { return Moved(mOriginX, static_cast<float>(x), mCarried); }
    int Y(int y) const { return Moved(mOriginY, static_cast<float>(y), mCarried); }
    // A width or height; 0 and less keep their meaning.
    int Size(int size) const { return size > 0 ? static_cast<int>(std::lround(static_cast<float>(size) * mCarried)) : size; }

private:
    Graphics* mG;
    Font* mFont;
    float mScale, mOriginX, mOriginY, mCarried = 1;
    bool mCopied;
};

} // namespace

Font* FontAtScale(Graphics* g, Font* font, float* scale) {
    auto* image = dynamic_cast<ImageFont*>(font);
    // Nothing shows at a scale of 0 or less: no copy is made for it.
    if (*scale == 1.0f || *scale <= 0 || g->Get3D() != nullptr || image == nullptr) return font;
    ImageFont* copy = image->ScaledCopy(*scale);
    *scale = 1.0f;
    return copy;
}

int ScaleLineAbout(Graphics* g, Font* font, float scale, float x, float originY, int y) {
    float left = scale;
    g->SetFont(FontAtScale(g, font, &left));
    g->SetScale(left, left, x, originY);
    return Moved(originY, static_cast<float>(y), scale / left);
}

void WriteScaledString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification) {
    const FontCarriesScale scaled(g);
    g->WriteString(text, scaled.X(x), scaled.Y(y), scaled.Size(width), justification);
}

void WriteScaledWordWrapped(Graphics* g, const TRect<int>& rect, const std::wstring& text, int lineSpacing,
                            int justification) {
    const FontCarriesScale scaled(g);
    const TRect<int> moved(scaled.X(rect.x), scaled.Y(rect.y), scaled.Size(rect.width), scaled.Size(rect.height));
    g->WriteWordWrapped(moved, text, scaled.Size(lineSpacing), justification);
}

} // namespace Vilo
