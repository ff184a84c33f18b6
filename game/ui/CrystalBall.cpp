/*
 * Draws and animates a button shaped as a ball, with up to three lines of text, an optional
 * picture and banner, and two particle effects. Update moves the cel count, the effects, the hover
 * highlight and the fade on. Draw then skips a ball off the side of the screen, draws it at once,
 * or defers it to the overlay while it is larger than at rest. DrawCrystal layers the parts around
 * the ball's centre and calls DrawText only at the rest scale, which the constructor records. The
 * random phases come from one generator shared by all balls, so they depend on the order in which
 * balls are made.
 */
#include "game/ui/CrystalBall.h"

#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/services/AppStorePriceLabel.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// Presentation only: the phases that keep several balls out of step.
MTRand& BallRand() {
    static MTRand rand;
    return rand;
}

constexpr unsigned long kPhaseSeed = 4357; // a new generator's own seed

// Each ball needs a copy of its own, since the colour, transform and progress of an effect are set
// per ball. A missing effect gives a null copy, which the users of mSparkles and mRays check for.
std::unique_ptr<PIEffect> EffectCopy(PIEffect* effect) {
    if (effect == nullptr) return nullptr;
    std::unique_ptr<PIEffect> copy(effect->Duplicate());
    copy->mEmitAfterTimeline = true;
    return copy;
}

void ScaleEffect(PIEffect* effect, float sx, float sy) {
    if (effect == nullptr) return;
    // The transform is replaced, not multiplied, so repeated calls do not add up.
    ViloMatrix3 matrix = IdentityMatrix3();
    matrix.m[0][0] = sx;
    matrix.m[1][1] = sy;
    effect->mEffectTransform = matrix;
}

// Screen units per 1200 board units.
float BoardUnit() { return gViloAppBase != nullptr ? static_cast<float>(gViloAppBase->mHeight) : 768.0f; }

void StartWobble(CurvedVal& wobble, int entry) {
    if (gApp == nullptr || !PreCalculatedCurvedValManager::IsEntry(entry)) return;
    wobble = gApp->mCurveTable->mCurvedVals[entry];
    // The copied curve brings the table's start along. Setting it to the present count makes the
    // wobble run from now, and the random input value below then puts each ball at a different
    // point of it.
    if (wobble.mUpdateCounter != nullptr) wobble.mStartUpdate = *wobble.mUpdateCounter;
    wobble.SetInVal(wobble.mInMin + (wobble.mInMax - wobble.mInMin) * static_cast<float>(BallRand().Next(1000)) / 1000,
                    false);
}

} // namespace

CrystalBall::CrystalBall(const std::wstring& line1, const std::wstring& line2, const std::wstring& line3, int id,
                         ButtonListener* listener, Color fontColor, float scale, float fontScale)
    : ButtonWidget(id, listener), mLine2(line2), mLine3(line3), mSparkles(EffectCopy(PIEFFECT_CRYSTALBALL)),
      mRays(EffectCopy(PIEFFECT_CRYSTALRAYS)), mRaysDelay(static_cast<int>(BallRand().Next(200))),
      mCelPhase(static_cast<int>(BallRand().Next(200))), mFontColor(fontColor), mScaleArg(scale),
      mFontScale(fontScale) {
    mLabel = line1;
    mAlpha.SetConstant(1.0f);
    mPress.SetConstant(0.0f);
    mScale.SetConstant(CRYSTALBALL_BASE_SCALE * scale);
    // The rest scale is read back from the curve, not computed again, because DrawCrystal compares
    // the two floats for exact equality before it draws the text.
    mRestScale = mScale.GetOutVal();
    if (IMAGE_CRYSTALBALL != nullptr)
        Widget::Resize(mX, mY, static_cast<int>(IMAGE_CRYSTALBALL->GetCelWidth() * scale),
                       static_cast<int>(IMAGE_CRYSTALBALL->GetCelHeight() * scale));
    if (gIs3D) {
        StartWobble(mWobbleX, 112);
        StartWobble(mWobbleY, 113);
    }
    mFlagsMod.mAddFlags |= 8;
}

// Balls made after this call get the same run of phases each time, while those already made keep
// theirs.
void CrystalBall::RestartPhasesForTesting() { BallRand().SRand(kPhaseSeed); }

CrystalBall::~CrystalBall() = default;

void CrystalBall::Update() {
    ButtonWidget::Update();
    ++mFrameCount;
    if (mSparkles) mSparkles->Update();
    // The rays stand still for the ball's random number of updates before they start, which keeps
    // neighbouring balls from pulsing together.
    if (mRaysDelay > 0)
        --mRaysDelay;
    else if (mRays)
        mRays->Update();
    // The highlight takes 20 updates to go from 0 to 1 or back, and turns round from wherever it
    // is when the pointer leaves early.
    mHighlight = std::clamp(mHighlight + (mIsOver ? 0.05f : -0.05f), 0.0f, 1.0f);
    if (mAlpha.mInIncrement != 0) mAlpha.IncInVal(mAlpha.mInIncrement);
}

void CrystalBall::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const float s = mScale.GetOutVal() * 5.3f, p = mPress.GetOutVal();
    // A full press widens the effect by half but heightens it by only a fifth. The value lasts
    // until DrawCrystal sets the transform again with the highlight and screen size included.
    ScaleEffect(mSparkles.get(), s * (1 + 0.5f * p), s * (1 + 0.2f * p));
    ScaleEffect(mRays.get(), s * (1 + 0.5f * p), s * (1 + 0.2f * p));
}

void CrystalBall::Draw(Graphics* g) {
    if (mParent != nullptr && mWidth == 0) return;
    const int centreX = GetAbsPos().x + mWidth / 2;
    const int screenWidth = gViloAppBase != nullptr ? gViloAppBase->mWidth : 0;
    // Only the horizontal position is tested, with a margin on both sides, so a ball partly off
    // the screen is still drawn.
    if (centreX + CRYSTALBALL_STOP_DRAW_OFFSET < 0 || centreX - CRYSTALBALL_STOP_DRAW_OFFSET > screenWidth) return;
    // A ball that has grown past its rest size may overlap its neighbours, so its drawing is left
    // to the overlay pass.
    if (mScale.GetOutVal() > mRestScale)
        DeferOverlay(2);
    else
        DrawCrystal(g);
}

void CrystalBall::DrawCrystal(Graphics* g) {
    const float S = BoardUnit(), p = mPress.GetOutVal();
    const float a = mAlpha.GetOutVal() * mAlphaFactor;
    g->SetColor(Color(255, 255, 255, static_cast<int>(a * 255)));
    g->PushState();
    const int cx = mWidth / 2, cy = mHeight / 2;
    g->TranslateF(static_cast<float>(cx) + mSubPixelX, static_cast<float>(cy) + mSubPixelY);
    // The wobble is in board units, 1200 to the screen's height: a value of 10 is 6.4 pixels on a
    // 768-high screen. It dies away as the press nears 1.
    if (!mLocked && mWobble && gIs3D)
        g->TranslateF(mWobbleX.GetOutVal() * S / 1200 * (1 - p), mWobbleY.GetOutVal() * S / 1200 * (1 - p));
    const float l = (mScale.GetOutVal() + mHighlight * CRYSTALBALL_HIGHLIGHT_SCALE_1) * 5.3f;
    // The effects darken to black as the press nears 1. The lower bound keeps a press curve that
    // overshoots 1 from giving a negative colour.
    const int bright = static_cast<int>(a * std::max(0.0f, (1 - p) * 255));
    const Color effectColor(bright, bright, bright,
                            static_cast<int>(a * 255 * g->GetColor().mAlpha / 255));
    const float ex = (1 + 0.5f * p) * l * S / 1200, ey = (1 + 0.2f * p) * l * S / 1200;
    auto drawEffect = [&](PIEffect* effect) {
        if (effect == nullptr || mLocked) return;
        effect->mColor = effectColor;
        ScaleEffect(effect, ex, ey);
        effect->Draw(g);
    };
    drawEffect(mRays.get());
    // The ball, its shadow and its picture in the ball's colour, faded with
    // the ball only: the effects' 95 % stays theirs, so a ball at rest draws
    // in plain white, which the software stretch needs to draw at all.
    Color ball = mBallColor;
    if (mLocked) ball = Color(ball.mRed / 2, ball.mGreen / 2, ball.mBlue / 2, ball.mAlpha);
    // Multiplying before dividing keeps the integer result from falling to 0: an alpha of 200 at
    // half fade gives 200 * 127 / 255 = 99.
    ball.mAlpha = ball.mAlpha * static_cast<int>(mAlpha.GetOutVal() * 255) / 255;
    g->SetColor(ball);
    g->SetColorizeImages(true);
    // The base scale cancels out, so a ball at rest with scale 1 has F = 1 and its cels are drawn
    // at their own size.
    const float F = mHighlight * CRYSTALBALL_HIGHLIGHT_SCALE_2 + mScale.GetOutVal() / CRYSTALBALL_BASE_SCALE;
    auto centred = [&](Image* image, int cel, int pad) {
        if (image == nullptr) return;
        // The pad is cut from each side of both the target and the source. A 100-pixel cel with a
        // pad of 2 at F = 1 gives 96 for both, which still counts as its own size below.
        const int w = static_cast<int>(image->GetCelWidth() * F) - 2 * pad;
        const int h = static_cast<int>(image->GetCelHeight() * F) - 2 * pad;
        TRect<int> source = image->GetCelRect(cel);
        source = TRect<int>(source.x + pad, source.y + pad, source.width - 2 * pad, source.height - 2 * pad);
        // At its own size the cel is blitted (the software stretch ignores the colour).
        if (w == source.width && h == source.height)
            g->DrawImage(image, -w / 2, -h / 2, source);
        else
            g->DrawImage(image, TRect<int>(-w / 2, -h / 2, w, h), source);
    };
    g->SetDrawMode(DRAW_MODE_ADDITIVE);
    centred(IMAGE_CRYSTALBALL_SHADOW, 0, 0);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    if (RES_PRESENT(IMAGE_CRYSTALBALL))
        centred(IMAGE_CRYSTALBALL, ((mFrameCount + mCelPhase) / 4) % std::max(1, std::min(20, IMAGE_CRYSTALBALL->GetCelCount())),
                0);
    if (mIsOver) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        centred(IMAGE_CRYSTALBALL_GLOW, 0, CRYSTALBALL_PAD_ADJUST);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
    if (mPicture != nullptr) {
        // A curve that was never set has type 0, which stands for full size here and for no squash
        // below.
        const float size = mSize.mCurveType != 0 ? mSize.GetOutVal() : 1.0f;
        const float squash = mSquash.mCurveType != 0 ? mSquash.GetOutVal() : 0.0f;
        const int w = static_cast<int>(static_cast<float>(mPicture->GetWidth()) * size);
        const int h = static_cast<int>(static_cast<float>(mPicture->GetHeight()) * size * (1 - 0.2f * squash));
        if (w > 0 && h > 0)
            g->DrawImage(mPicture, TRect<int>(-w / 2, -h / 2, w, h),
                         TRect<int>(0, 0, mPicture->GetWidth(), mPicture->GetHeight()));
    }
    drawEffect(mSparkles.get());
    // The origin returns from the ball's centre to the widget's corner, so the banner and text
    // below are placed by cx and cy.
    g->PopState();

    g->SetColor(Color(255, 255, 255, static_cast<int>(mAlpha.GetOutVal() * 255)));
    if (mBanner && RES_PRESENT(IMAGE_CRYSTALBALL_BANNER)) {
        // The ribbon reaches past the ball's rectangle, as the names do: it is not clipped to it.
        g->PushState();
        const TRect<int> clip = g->mClipRect;
        g->mClipRect = TRect<int>(clip.x - 1000, clip.y - 1000, clip.width + 2000, clip.height + 2000);
        Utils::PushScale(g, mScaleArg, mScaleArg, static_cast<float>(cx), static_cast<float>(cy));
        g->SetColorizeImages(true);
        // The banner sits 50 pixels left of and 110 above the centre on the
        // 1536-high screen, 25 and 55 on the 768-high one: in between, in proportion.
        Utils::DrawImageCentered(g, IMAGE_CRYSTALBALL_BANNER, static_cast<float>(cx) - 50 * S / 1536,
                                 static_cast<float>(cy) - 110 * S / 1536, 3, 1, 1);
        Utils::PopScale(g);
        g->PopState();
    }
    if (!mLabel.empty() && RES_PRESENT(FONT_CRYSTALBALL) && mScale.GetOutVal() == mRestScale) DrawText(g, cx, cy);
}

void CrystalBall::DrawText(Graphics* g, int cx, int cy) {
    ImageFont* font = dynamic_cast<ImageFont*>(FONT_CRYSTALBALL);
    // The font is shared by all balls, so its layer colours are set again before each ball's text.
    Utils::SetFontLayerColor(font, 0, mFontColor);
    Utils::SetFontLayerColor(font, 1, Color::White);
    g->PushState();
    const TRect<int> clip = g->mClipRect;
    g->mClipRect = TRect<int>(clip.x - 1000, clip.y - 1000, clip.width + 2000, clip.height + 2000);
    // A name wider than the ball is drawn smaller, every line of it alike,
    // so that it fits across the ball with a little of the ball each side.
    int widest = 0;
    for (const std::wstring* text : {&mLabel, &mLine2, &mLine3})
        widest = std::max(widest, FONT_CRYSTALBALL->StringWidth(*text));
    // With a widest line of 300 at font scale 1 and a ball 250 wide, the room is 240 and every
    // line is drawn at 0.8. Text that fits is never enlarged.
    const float drawn = static_cast<float>(widest) * mFontScale, room = static_cast<float>(mWidth) * 0.96f;
    const float fit = drawn > room ? room / drawn : 1.0f;
    // Each line at its scale about its place (its y scaled with the text
    // about the centre), in the font's copy at that scale where one is
    // drawn (in software: a scaled context would drop the outline's colour).
    auto line = [&](const std::wstring& text, int y, float lineScale) {
        float scale = mFontScale * lineScale * fit;
        // The scale is passed by address, so that it can come back as what is still left to apply.
        // At 1 the font already has the right size and the context is not scaled.
        Font* lineFont = FontAtScale(g, FONT_CRYSTALBALL, &scale);
        // The shrink to fit is left out of the line's place, so narrowed names keep their usual
        // spacing.
        const float baseline = static_cast<float>(cy) + mFontScale * static_cast<float>(y);
        g->SetFont(lineFont);
        if (scale != 1.0f) Utils::PushScale(g, scale, scale, static_cast<float>(cx), baseline);
        g->WriteString(text, cx - lineFont->StringWidth(text) / 2, static_cast<int>(std::lround(baseline)));
        if (scale != 1.0f) Utils::PopScale(g);
    };
    if (mLocked) {
        const Color previous = g->GetColor();
        // A locked ball's text has 80 % of the usual alpha. The old colour is put back before the
        // price picture, which is therefore drawn at full strength.
        g->SetColor(Color(std::min(previous.mRed + 5, 255), std::min(previous.mGreen + 5, 255),
                          std::min(previous.mBlue + 5, 255), static_cast<int>(previous.mAlpha * 0.8f)));
        const int base = CRYSTALBALL_TEXT_2_1_Y;
        line(mLabel, base + POKER_CRYSTAL_LINE_1_OFFSET_Y, 1.0f);
        line(mLine2, base + POKER_CRYSTAL_LINE_2_OFFSET_Y, mLineScale2);
        line(mLine3, base + POKER_CRYSTAL_LINE_3_OFFSET_Y, mLineScale3);
        g->SetColor(previous);
        Image* price = AppStorePriceLabel::GetPokerLabel();
        // The price picture appears only under a third line without a colon, and only when there
        // is a picture for it.
        if (!mLine3.empty() && mLine3.find(L':') == std::wstring::npos && price != nullptr) {
            Utils::PushScale(g, mFontScale, mFontScale, static_cast<float>(cx), static_cast<float>(cy));
            Utils::DrawImageCentered(g, price, static_cast<float>(cx),
                                     static_cast<float>(cy + base + POKER_CRYSTAL_LINE_3_OFFSET_Y +
                                                        POKER_CRYSTAL_PRICE_OFFSET_Y),
                                     3, 1, 1);
            Utils::PopScale(g);
        }
    } else if (!mLine3.empty()) {
        line(mLabel, CRYSTALBALL_TEXT_3_1_Y, 1.0f);
        line(mLine2, CRYSTALBALL_TEXT_3_2_Y, 1.0f);
        line(mLine3, CRYSTALBALL_TEXT_3_3_Y, 1.0f);
    } else if (!mLine2.empty()) {
        line(mLabel, CRYSTALBALL_TEXT_2_1_Y, 1.0f);
        line(mLine2, CRYSTALBALL_TEXT_2_2_Y, 1.0f);
    } else {
        line(mLabel, CRYSTALBALL_TEXT_1_1_Y, 1.0f);
    }
    g->PopState();
}

void CrystalBall::MouseDown(int x, int y, int button, int clickCount) {
    if (mDisabled) return;
    ButtonWidget::MouseDown(x, y, button, clickCount);
    if (gApp != nullptr) gApp->PlaySample(SOUND_BUTTON_PRESS, 0, 1.0, 0);
}

void CrystalBall::MouseUp(int x, int y, int button, int clickCount) {
    // A ball disabled while it is held down ignores the release and plays no sound.
    if (mDisabled) return;
    ButtonWidget::MouseUp(x, y, button, clickCount);
    if (gApp != nullptr) gApp->PlaySample(SOUND_BUTTON_MOUSEOVER, 0, 1.0, 0);
}

} // namespace Vilo
