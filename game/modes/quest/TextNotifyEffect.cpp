/*
 * Renders a line of text into an image once, then draws that image each frame at a scale taken
 * from two curves. Update drives everything: it runs down the delay, advances mCount, builds the
 * image and finally marks the effect dead. Draw and GetDrawScale only read that state, so a frame
 * drawn before the first counting update shows nothing.
 */
#include "game/modes/quest/TextNotifyEffect.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

// The pop-in and pop-out curves, shared by every text effect.
CurvedVal& PopIn() {
    static CurvedVal curve("b+0,1.3,0,0.2,#6g<     8~###    ii###", nullptr);
    return curve;
}
CurvedVal& PopOut() {
    static CurvedVal curve("b+0,1,0,0.2,~###         ~#>Hu", nullptr);
    return curve;
}

} // namespace

TextNotifyEffect::TextNotifyEffect(std::wstring text) : Effect(TYPE_SELF_DRAWN), mText(std::move(text)), mFont(FONT_HUGE) {}

TextNotifyEffect::~TextNotifyEffect() = default;

void TextNotifyEffect::Update() {
    if (mDelay > 0) {
        mDelay -= 1;
        return;
    }
    // The count starts once the delay has run out, so the delay does not use up any of mLifetime.
    ++mCount;
    if (mTextImage) {
        if (mCount >= mLifetime) mDead = true;
        return;
    }
    // Rendering waits until here, so a creator can still change mFont or mText after construction;
    // later changes have no effect on the picture.
    mTextImage = std::make_unique<MemoryImage>();
    const int width = mFont != nullptr ? mFont->StringWidth(mText) : 0;
    const int height = mFont != nullptr ? mFont->GetLineSpacing() : 0;
    // The image object stays set although it has no pixels, so this branch is not retried and the
    // effect still expires on time.
    if (width <= 0 || height <= 0) return; // nothing to show: an empty image
    mTextImage->Create(width, height);
    std::fill(mTextImage->GetBits(), mTextImage->GetBits() + width * height, 0u);
    Graphics g(mTextImage.get());
    g.SetColor(Color::White);
    g.SetFont(mFont);
    auto* layered = dynamic_cast<ImageFont*>(mFont);
    // The effect does not own the font, so the layer colours pushed here are popped after drawing,
    // in reverse order, or they would tint later text.
    if (layered != nullptr) {
        layered->PushLayerColor(0, Qv3Widget::COLOR_INGAME_ANNOUNCEMENT);
        layered->PushLayerColor(1, Color::White);
    }
    g.DrawString(mText, (width - mFont->StringWidth(mText)) / 2, mFont->GetAscent());
    if (layered != nullptr) {
        layered->PopLayerColor(1);
        layered->PopLayerColor(0);
    }
}

float TextNotifyEffect::GetDrawScale() {
    const float factor = TEXT_NOTIFY_EFFECT_FACTOR;
    const float t = static_cast<float>(mCount) / factor;
    float s;
    if (t < PopIn().mInMax) {
        // Subtracting 1 - mScale shifts the curve so that its value 1 lands on mScale: at mScale
        // 0.8, a curve value of 1 gives 0.8.
        s = PopIn().GetOutVal(t) - (1 - mScale);
    } else {
        // Positive only in the last updates of the lifetime. If the floored term is 20 and
        // mLifetime is 200, shrinking starts at count 181; before that the text rests at mScale.
        const float u = (static_cast<float>(mCount - mLifetime) + std::floor(factor * PopOut().mInMax)) / factor;
        s = u > 0 ? PopOut().GetOutVal(u) - (1 - mScale) : mScale;
    }
    // Differences of up to 0.005 snap to mScale, so the resting text keeps one exact size.
    return std::fabs(s - mScale) > 0.005f ? s : mScale;
}

void TextNotifyEffect::Draw(Graphics* g) {
    if (!mTextImage || mTextImage->GetWidth() <= 0) return;
    const float scale = GetDrawScale();
    if (scale <= 0) return;
    const int height = boardapp::ScreenHeight();
    Transform transform;
    transform.Scale(scale, scale);
    // Positions are in units of a 1200-high screen, and both axes scale by height: y 1050 becomes
    // 525 on a 600-high screen.
    g->DrawImageTransformF(mTextImage.get(), transform, mX * static_cast<float>(height) / 1200,
                           mY * static_cast<float>(height) / 1200);
}

} // namespace Vilo
