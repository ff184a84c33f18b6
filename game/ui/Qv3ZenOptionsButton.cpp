/*
 * Draws a toggle tile whose look follows its highlighted state, with the label on the tile or
 * under it. The box image fixes the size, both when assets are linked and on later resizes.
 * Drawing runs inside one saved graphics state: first the optional inset and the tile, then the
 * text, each skipped when its image or font is missing.
 */
#include "game/ui/Qv3ZenOptionsButton.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/render/RenderEffect.h"
#include "framework/render/RenderEffectAutoState.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

Qv3ZenOptionsButton::Qv3ZenOptionsButton(int id, Qv3ButtonListener* listener, Qv3ButtonType type,
                                         const std::wstring& label, bool highlighted, bool showInset,
                                         TextPosition position, bool autoScale)
    : Qv3Button(id, listener, type, autoScale), mShowInset(showInset), mTextPosition(position) {
    mHighlighted = highlighted;
    SetLabel(label);
}

void Qv3ZenOptionsButton::LinkUpAssets() {
    if (mBoxImage != nullptr) Widget::Resize(mX, mY, mBoxImage->GetCelWidth(), mBoxImage->GetCelHeight());
}

void Qv3ZenOptionsButton::Resize(int x, int y, int width, int height) {
    // With a box image, the caller's width and height are ignored and only the position is taken.
    if (mBoxImage != nullptr) {
        width = mBoxImage->GetCelWidth();
        height = mBoxImage->GetCelHeight();
    }
    Widget::Resize(x, y, width, height);
    SetOverlayType(mButtonOverlayType);
}

void Qv3ZenOptionsButton::SetHighlighted(bool highlighted) {
    mHighlighted = highlighted;
    MarkDirty();
}

std::array<float, 4> Qv3ZenOptionsButton::GrayscaleParams(int alpha) {
    // The strength reaches 0.75 at alpha 255 and falls in proportion, so 128 gives about 0.38.
    return {0.3f, 0.59f, 0.11f, 0.75f * static_cast<float>(alpha) / 255.0f};
}

void Qv3ZenOptionsButton::Draw(Graphics* g) {
    g->PushState();
    // A label below starts past the tile's bottom edge, where a clip to the widget would cut it
    // off.
    if (mTextPosition == TEXT_POSITION_BELOW) g->ClearClipRect();
    if (mBoxImage != nullptr) DrawTile(g);
    if (mFont != nullptr) DrawText(g);
    g->PopState();
}

void Qv3ZenOptionsButton::DrawTile(Graphics* g) {
    // Drawn before the tile, so the tile's image lies over the inset.
    if (mShowInset) {
        Image* inset = mHighlighted ? mInsetImageOn : mInsetImageOff;
        if (inset != nullptr)
            g->DrawImage(inset, (mWidth - inset->GetWidth()) / 2, (mHeight - inset->GetHeight()) / 2);
    }
    const TRect<int> dest(0, 0, mWidth, mHeight);
    const TRect<int> source = mBoxImage->GetCelRect(0);
    Graphics3D* g3d = g->Get3D();
    RenderEffect* effect = !mHighlighted && g3d != nullptr && RES_PRESENT(EFFECT_BADGE_GRAYSCALE)
                               ? g3d->GetEffect(EFFECT_BADGE_GRAYSCALE)
                               : nullptr;
    if (effect == nullptr) {
        // On, or no grey-scale effect on this device: the tile as it stands.
        g->DrawImage(mBoxImage, dest, source);
        return;
    }
    const std::array<float, 4> params = GrayscaleParams(g->GetFinalColor().mAlpha);
    RenderEffectAutoState state(g3d, effect);
    for (int pass = 0; pass < state.GetPassCount(); ++pass) {
        effect->SetParameter("Params", params.data(), 4);
        state.BeginPass(pass);
        g->DrawImage(mBoxImage, dest, source);
        state.EndPass();
    }
}

void Qv3ZenOptionsButton::DrawText(Graphics* g) {
    Color color = GetColor(mIsOver ? 1 : 0);
    // Takes the hover or normal colour but the alpha already set in g, so the label fades with the
    // rest.
    color.mAlpha = g->GetColor().mAlpha;
    g->SetColor(color);
    ImageFont* font = dynamic_cast<ImageFont*>(mFont);
    // Both states set both font layers, so a tile does not depend on colours left by an earlier
    // draw.
    if (mHighlighted) {
        Utils::SetFontLayerColor(font, 1, Qv3Widget::COLOR_SUBHEADING_1_FILL);
        Utils::SetFontLayerColor(font, 0, Qv3Widget::COLOR_SUBHEADING_1_STROKE);
    } else {
        Utils::SetFontLayerColor(font, 1, Qv3Widget::COLOR_SUBHEADING_5_FILL);
        Utils::SetFontLayerColor(font, 0, Color(132, 77, 41));
    }
    g->SetFont(mFont);
    // The text area reaches beyond the tile equally on both sides: a tile of 100 with 10 extra
    // wraps at 120 and starts at -10, before the content offset.
    const int width = mWidth + 2 * ZENBUTTON_TEXT_EXTRA_WIDTH;
    int top, lineSpacing;
    if (mTextPosition == TEXT_POSITION_BELOW) {
        top = (mBoxImage != nullptr ? mBoxImage->GetCelHeight() : 0) + ZENBUTTON_TEXT_BELOW_OFFSET;
        lineSpacing = mFont->GetLineSpacing() - ZENBUTTON_TEXT_BELOW_LINESPACING_OFFSET;
    } else {
        lineSpacing = mFont->GetLineSpacing();
        // Centres the wrapped text: 60 high in a tile of 100 gives 20. Taller text gives a
        // negative top and overhangs evenly.
        top = (mHeight - g->GetWordWrappedHeight(width, mLabel, lineSpacing)) / 2;
    }
    g->WriteWordWrapped(TRect<int>(mContentOffsetX - ZENBUTTON_TEXT_EXTRA_WIDTH, top + mContentOffsetY, width, mHeight),
                        mLabel, lineSpacing, 0);
}

} // namespace Vilo
