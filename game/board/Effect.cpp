/*
 * Gives a pooled effect its life: the set-up of its type, one step of motion and fading, the
 * type's own rule, the limits that end it, and its drawing. In each update the layer calls Update,
 * Integrate and ApplyTypeRule in that order, while embers go through UpdateEmber instead. Nothing
 * here deletes an effect that sits in a layer; the rules set mDead and the layer collects it
 * later. Rules may also end an effect by putting its alpha to 0, which ApplyLimits turns into
 * mDead at the end of the same step. Positions stay in board units until DrawByType multiplies
 * them by the unit scale.
 */
#include "game/board/Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "framework/foundation/MTRand.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/Utils.h"

namespace Vilo {

SimpleMemPool Effect::msPool(static_cast<unsigned>(Effect::kBlockSize), Effect::kPoolCount);

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The art resolution over the 1200 board units of the screen height.

bool Is3D() { return gApp != nullptr && gApp->Is3DAccelerated(); }

// Gives whole values from 0 to modulus - 1, so RandMod(20) * 0.1f - 1 runs from -1 to 0.9. The
// modulus must not be 0.
float RandMod(unsigned long modulus) { return static_cast<float>(EffectsRand() % modulus); }

// The colour's own alpha is replaced, not multiplied. The cast truncates, so half opacity gives
// 127.5 and then 127.
Color WithAlpha(const Color& color, float alpha) {
    return Color(color.mRed, color.mGreen, color.mBlue, std::clamp(static_cast<int>(alpha), 0, 255));
}

// A cel index that the image really has.
int ClampCel(const Image* image, int cel) { return std::clamp(cel, 0, std::max(image->GetCelCount() - 1, 0)); }

// Draws a cel of the image rotated and scaled about the position (pixels).
void DrawRotatedCel(Graphics* g, Image* image, int cel, float x, float y, float angle, float sx, float sy) {
    if (image == nullptr) return;
    Utils::MyDrawImageRotated(g, image, image->GetCelRect(ClampCel(image, cel)), x, y, angle, sx, sy);
}

// Draws the whole image through a transform of scale and rotation at the position.
void DrawTransformed(Graphics* g, Image* image, float x, float y, float angle, float scale) {
    if (image == nullptr) return;
    Transform transform;
    // Both axes get the same scale, so the order of scaling and turning makes no difference here,
    // unlike in the shard's transform.
    transform.Scale(scale, scale);
    transform.RotateRad(angle);
    if (gGR != nullptr) gGR->DrawImageTransformF(g, image, transform, x, y);
    else g->DrawImageTransformF(image, transform, x, y);
}

// The flip of a shard's axis: a thin edge around zero, else the sine's reach.
float ShardFlip(float s) {
    // The fixed edge meets the sloped part without a jump: 1.4 * 0.25 is 0.35. At a sine of 1 the
    // shard reaches 1.4 times its size.
    if (s > -0.25f && s < 0) return -0.35f;
    if (s > 0 && s < 0.25f) return 0.35f;
    return 1.4f * s;
}

} // namespace

// During construction the virtual call reaches Effect::SetType, not an override, so a derived
// class must apply its own set-up in its own constructor.
Effect::Effect(int type) : mType(type) { SetType(type); }

Effect::~Effect() {
    // The images that SetType assigns are shared resources and must outlive the effect, so
    // mOwnsImage is to be set only for an image made for this effect alone.
    if (mOwnsImage) delete mImage;
}

void* Effect::operator new(std::size_t size) { return msPool.GetMemory(static_cast<unsigned>(size)); }

void Effect::operator delete(void* p) { msPool.ReturnMemory(static_cast<unsigned char*>(p)); }

// Lets go of one hold; the count stops at 0. With a layer set, the effect stays for the layer's
// collection. Without one, the last release deletes it on the spot, so the caller must not touch
// the pointer afterwards.
void Effect::Release() {
    if (mRefCount > 0) --mRefCount;
    if (mRefCount == 0 && mFXManager == nullptr) delete this;
}

void Effect::Update() {
    if (mDead) return;
    // A curve with an increment of 0 stands still here. ApplyLimits later reads whether either
    // curve has been triggered, so this has to run before the type's rule.
    for (CurvedVal* curve : {&mCurvedValA, &mCurvedValB})
        if (curve->mInIncrement != 0) curve->IncInVal(curve->mInIncrement);
}

// Writes over just the fields its type needs and resets nothing, so a second call keeps leftovers
// of the first set-up. The layer picks the list by mType in AddEffect; a type changed after that
// would leave the effect in its old list.
void Effect::SetType(int type) {
    mType = type;
    const float unit = boardapp::UnitScale();
    switch (type) {
    case TYPE_EMBER_NORMAL:
    case TYPE_EMBER_CEL_NORMAL:
    case TYPE_EMBER:
    case TYPE_EMBER_CEL:
        mImage = IMAGE_FIREPARTICLE;
        // Green lies from 64 to 127 and blue from 30 to 61 under full red. UpdateEmber tests red
        // plus green for 0, which this colour never meets by itself.
        mColor = Color(255, 64 + static_cast<int>(EffectsRand() % 64), 30 + static_cast<int>(EffectsRand() % 32), 255);
        mGravity = 0;
        mScale = 0.75f;
        // UpdateEmber applies this step twice, once through MoveEffect, so an undelayed ember
        // grows by 0.01 per update.
        mDScale = 0.005f;
        mAngle = GetEffectsRandFloat() * kPi;
        mDAngle = 0.01f;
        if (type == TYPE_EMBER_CEL_NORMAL || type == TYPE_EMBER_CEL) {
            // For cel embers the alpha is an age that counts up, not an opacity. With 0.02 added
            // twice per update it goes 0.01, 0.05, 0.09 and passes 1 on the 25th update, which
            // ends the ember.
            mAlpha = 0.01f;
            mDAlpha = 0.02f;
        }
        break;
    case TYPE_SMOKE:
        mImage = IMAGE_SMOKE;
        // y grows downwards, so a negative gravity makes the smoke rise.
        mGravity = -0.005f * unit;
        mAlpha = 0.5f;
        mDAlpha = -0.005f;
        break;
    case TYPE_DRIP:
        mImage = IMAGE_DRIP;
        // A drip does not fade. It ends when its scale drops below 0, so its creator has to give
        // it a negative mDScale.
        mDAlpha = 0;
        mGravity = 0.05f * unit;
        break;
    case TYPE_STEAM_PUFF:
    case TYPE_STEAM_TRAIL:
        mImage = IMAGE_FX_STEAM;
        mGravity = -0.005f * unit;
        mAngle = GetEffectsRandFloat() * kPi;
        mDAngle = GetEffectsRandFloat() * 0.04f;
        mAlpha = 0.85f;
        // Steam starts without a fade: a puff ends by shrinking, and a trail gets its fade step
        // once it has slowed down.
        mDAlpha = 0;
        if (type == TYPE_STEAM_TRAIL) {
            mValue[0] = 0.5f;   // speed threshold
            mValue[1] = -0.02f; // fade step
            mValue[2] = 0.95f;  // damping
        }
        break;
    case TYPE_SPARK:
        mGravity = 0.005f * unit;
        mDX = GetEffectsRandFloat() * unit;
        mDY = GetEffectsRandFloat() * unit;
        mScale = 0.2f;
        mAlpha = 1;
        mDAlpha = -0.005f;
        mAngle = Is3D() ? GetEffectsRandFloat() * kPi : 0;
        break;
    case TYPE_SHARD:
        mFrame = static_cast<int>(EffectsRand() % 40);
        mUpdateDiv = 0;
        mAlpha = 1;
        // std::fabs keeps the fade step at -0.005 or below whatever the sign of the random value,
        // so a shard cannot brighten.
        mDAlpha = -0.005f - 0.01f * std::fabs(GetEffectsRandFloat());
        // The field's default is 0 and the shard's rule multiplies the velocity by it, so without
        // this line a shard would stop after its first step.
        mVelDecay = 1;
        break;
    case TYPE_SPARKLE:
        // The divisor of 3 to 6 spreads the motion over that many steps and also paces the cels.
        // The sparkle ends at cel 14, so at 3 steps per cel it lives about 42 updates.
        mUpdateDiv = 3 + static_cast<int>(EffectsRand() % 4);
        mDX = (RandMod(20) * 0.1f - 1) * unit;
        mDY = RandMod(50) * 0.1f * unit;
        mColor = Color(255, 255, 255, 255);
        break;
    case TYPE_FRUIT_SPARK:
        mImage = IMAGE_GEM_FRUIT_SPARK;
        mIsAdditive = true;
        mGravity = 0.01f * unit;
        mAlpha = 1;
        // The type's rule sets the alpha afresh on each step, so the lifetime rests on the scale:
        // 0.5 shrinking by 0.005 lasts about 100 updates.
        mDAlpha = 0;
        mScale = 0.5f;
        mDScale = -0.005f;
        break;
    // Types without a case keep the field defaults, among them an alpha of 1 falling by 0.01,
    // which ends them after about 100 steps unless their creator or their rule changes it.
    default:
        break;
    }
}

namespace {

// The body of Effect::Move, inlined where the divisor is known: a division
// by 1 is exact and folds away, so an ember's step divides nothing.
inline void MoveEffect(Effect& e, float divisor, bool damp) {
    // The position moves by the velocity as it was before this step's damping. With a divisor of
    // 4, four calls each cover a quarter of the velocity. The divisor must not be 0.
    e.mX += e.mDX / divisor;
    e.mY += e.mDY / divisor;
    e.mZ += e.mDZ / divisor;
    if (!damp) return;
    e.mDX *= e.mDXMult;
    // Gravity is added before the multiplier and so is damped too, which gives a top speed:
    // gravity 1 with a multiplier of 0.9 settles at 9.
    e.mDY = (e.mDY + e.mGravity) * e.mDYMult;
    e.mDZ *= e.mDZMult;
    // A delayed effect waits out its delay before it fades or scales.
    if ((e.mFlags & Effect::FLAG_DELAYED) && e.mDelay > 0) {
        // The delay falls by 0.01 per damped step, so a delay of 1 holds the fade for about 100 of
        // them. The effect moves and falls meanwhile.
        e.mDelay = std::max(e.mDelay - 0.01f, 0.0f);
    } else {
        // Runs on damped steps only, so under a divisor of 4 the same mDAlpha fades four times as
        // slowly.
        e.mAlpha += e.mDAlpha;
        e.mScale += e.mDScale;
    }
}

} // namespace

void Effect::Move(float divisor, bool damp) { MoveEffect(*this, divisor, damp); }

// Moves on every step but damps, fades and scales on every d-th one. The count n belongs to the
// layer, not to the effect, so a new effect may meet its first damping before d steps have passed.
void Effect::Integrate(int n) {
    const int d = mUpdateDiv == 0 ? 1 : mUpdateDiv;
    Move(static_cast<float>(d), n % d == 0);
}

// Takes the place of Update, Integrate and ApplyTypeRule for embers, so mUpdateDiv and the two
// curves have no part in it.
void Effect::UpdateEmber() {
    MoveEffect(*this, 1, true);
    mScale += mDScale;
    mAngle += mDAngle;
    if (mType == TYPE_EMBER_CEL_NORMAL || mType == TYPE_EMBER_CEL) {
        mAlpha += mDAlpha;
        // ApplyLimits ends an effect above mMaxAlpha, not at it, so an age of exactly 1 is caught
        // here.
        if (mAlpha >= 1.0f) mDead = true;
        mFrame = static_cast<int>(mAlpha * 12);
    } else if (mColor.mRed + mColor.mGreen == 0) {
        // An ember whose red and green have both been taken to 0 swells and fades faster. With the
        // set-up's scale step it grows by 0.03 per update, and with the default fade it loses 0.02
        // alpha, so it lasts about 50 updates from full alpha.
        mScale += 0.02f;
        mAlpha -= 0.01f;
        if (mAlpha <= 0) mDead = true;
    }
    // The ember path does not advance the curves, so they are not tested either.
    ApplyLimits(false);
}

// Expects Integrate to have run for the same n. The layer may be null, in which case puffs and
// fragments leave no steam or smoke behind. Each case ends in the limits below the switch.
void Effect::ApplyTypeRule(int n, EffectsManager* layer) {
    const int interval = mUpdateDiv;
    // The test for 0 comes first and keeps the remainder from dividing by 0; an interval of 0
    // means every step.
    const bool intervalStep = interval == 0 || n % interval == 0;
    switch (mType) {
    case TYPE_SPRITE:
        if (intervalStep) {
            if (mIsCyclingHue) {
                // Steps of 8 bring the hue round again after 32 changes.
                mHue = (mHue + 8) % 256;
                const uint32_t rgb = gApp != nullptr ? gApp->HSLToRGB(mHue, 255, 128) : 0xFFFFFFFFu;
                // Unpacks red, green and blue from the low 24 bits and drops the top byte, so the
                // effect keeps its own alpha: 0xFFFF8000 gives 255, 128, 0.
                mColor = Color(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                               static_cast<int>(rgb & 0xFF), mColor.mAlpha);
            }
            mAngle += mDAngle;
        }
        break;
    case TYPE_DEFERRED:
        mScale += 0.8f;
        // Adds to the fade of the integration. With the default step the alpha falls by 0.03 in
        // all, from 1 to nothing in about 34 updates.
        mAlpha -= 0.02f;
        break;
    case TYPE_SMOKE:
        mDX *= 0.95f;
        break;
    case TYPE_DRIP:
        if (mScale < 0) mAlpha = 0;
        // The arguments are swapped on purpose of the axis: the angle is measured from straight
        // down, so a falling drip has 0 and one flying right has pi / 2.
        mAngle = std::atan2(mDX, mDY);
        break;
    case TYPE_STEAM_PUFF:
        // A puff starting at 2.5 and shrinking by 0.08 gets here after about 30 updates. Leaving
        // early also keeps it from giving off another trail.
        if (mScale < 0.1f) {
            mAlpha = 0;
            break;
        }
        // The layer's count decides, so all its puffs are jolted on the same step and shed their
        // trails on the same odd steps.
        if (n % 10 == 9) {
            mDX += 1.3f * GetEffectsRandFloat();
            mDY += 1.3f * GetEffectsRandFloat();
        }
        if (n % 2 == 1 && layer != nullptr) {
            // The trail goes to a list that comes later in the layer's pass, so it takes its first
            // step in this same update.
            Effect* trail = layer->AllocEffect(TYPE_STEAM_TRAIL);
            trail->mX = mX;
            trail->mY = mY;
            trail->mDX = trail->mDY = 0;
            trail->mIsAdditive = false;
            trail->mScale = mScale;
            trail->mDScale = 0;
            layer->AddEffect(trail);
        }
        break;
    case TYPE_SPARK:
        // Move has already added the gravity once, so a spark gains twice mGravity per step.
        mDY += mGravity;
        if (Is3D()) mAngle += 0.02f * mDY;
        // Grows from the set-up's 0.2 to 0.5 in six steps and stays there.
        mScale = std::min(mScale + 0.05f, 0.5f);
        break;
    case TYPE_SHARD:
        if (n % 2 == 0) mFrame = (mFrame + 1) % 40;
        mDX *= mVelDecay;
        mDY *= mVelDecay;
        mAngle += mDAngle;
        // The first two values are the phases of the shard's flip about its two axes and the last
        // two are their steps; DrawByType takes the sines of the phases.
        mValue[0] += mValue[2];
        mValue[1] += mValue[3];
        break;
    case TYPE_SMOKING_FRAGMENT:
        mAngle += mDAngle;
        if (layer != nullptr) {
            // Smoke has a lower type number than the fragment, so its list has already been
            // stepped and the new puff first moves in the next update.
            Effect* smoke = layer->AllocEffect(TYPE_SMOKE);
            smoke->mX = mX;
            smoke->mY = mY;
            smoke->mScale = mScale * 0.45f * std::fabs(GetEffectsRandFloat());
            // The smoke starts at 0.15 or a little more of the fragment's alpha. At smoke's fade
            // of 0.005 that lasts about 30 updates, and less as the fragment itself fades.
            smoke->mAlpha = 0.5f * (0.3f + 0.05f * std::fabs(GetEffectsRandFloat())) * mAlpha;
            smoke->mAngle = GetEffectsRandFloat() * kPi;
            smoke->mDAngle = GetEffectsRandFloat() * kPi * 0.1f;
            smoke->mIsAdditive = false;
            smoke->mGravity = 0;
            smoke->mDY = -boardapp::UnitScale();
            layer->AddEffect(smoke);
        }
        if (mScale < 0.02f) mDead = true;
        break;
    case TYPE_SPARKLE:
        mDX *= 0.98f;
        mDY *= 0.98f;
        if (intervalStep) mFrame = (mFrame + 1) % 40;
        if (mFrame == 14) mDead = true;
        break;
    case TYPE_STEAM_TRAIL: {
        const float speed2 = mDX * mDX + mDY * mDY; // before this step's damping
        mDX *= mValue[2];
        // Comparing squares saves a root: the threshold 0.5 is tested as 0.25. A fast trail is
        // damped on both axes; a slow one keeps its vertical speed and begins to fade with the
        // next integration.
        if (speed2 > mValue[0] * mValue[0]) mDY *= mValue[2];
        else mDAlpha = mValue[1];
        mAngle += mDAngle;
        // The integration has added mDScale already, so a step of 0.02 widens the trail by 0.04
        // per update.
        mScale += mDScale;
        break;
    }
    case TYPE_FRUIT_SPARK:
        mAlpha = EffectsRand() % 5 == 0 ? 1.0f : 0.25f;
        break;
    case TYPE_FALLING_FRAGMENT: {
        // SetType leaves mVelDecay at 0 for this type, so the creator must set it or the sideways
        // motion ends after one step.
        mDX *= mVelDecay;
        const int screenHeight = gApp != nullptr ? gApp->mHeight : 768;
        // The height is in pixels and mY in board units, hence the division.
        if (mY > static_cast<float>(screenHeight) / boardapp::UnitScale()) mDead = true;
        break;
    }
    case TYPE_FADE_IN_IMAGE:
        if (mAlpha >= 1.0f) {
            // Must come before ApplyLimits, which would end an image whose alpha had overshot 1.
            // From here the fade runs the other way, and the next step is already below 1.
            mAlpha = 1.0f;
            mDAlpha = -0.01f;
        }
        break;
    case TYPE_HYPERCUBE_FLARE:
        mAngle += mDAngle;
        break;
    default:
        break;
    }
    ApplyLimits(true);
}

// Scale and alpha differ at the top: too large a scale is just clamped, while too high an alpha
// ends the effect unless it bounces. At the bottom both end it, so the bounce flags turn the
// direction at the maximum only.
void Effect::ApplyLimits(bool curveTest) {
    if (mScale < mMinScale) {
        mDead = true;
        mScale = mMinScale;
    } else if (mScale > mMaxScale) {
        mScale = mMaxScale;
        if (mFlags & FLAG_SCALE_BOUNCE) mDScale = -mDScale;
    }
    if (mAlpha > mMaxAlpha) {
        mAlpha = mMaxAlpha;
        if (mFlags & FLAG_ALPHA_BOUNCE) mDAlpha = -mDAlpha;
        else mDead = true;
    }
    if (mAlpha <= 0) mDead = true;
    if (curveTest && (mCurvedValA.HasBeenTriggered() || mCurvedValB.HasBeenTriggered())) mDead = true;
}

// Expects the layer to have added the bound piece's position and folded the layer alpha into a.
// Several cases leave colorizing or the additive mode on; each case sets what it needs, and the
// layer resets the state after its pass.
void Effect::DrawByType(Graphics* g, float a, float layerAlpha, int n) {
    const float unit = boardapp::UnitScale();
    const float px = mX * unit, py = mY * unit;
    switch (mType) {
    case TYPE_SPRITE:
        if (mImage == nullptr) return;
        g->SetColorizeImages(true);
        g->SetColor(WithAlpha(mColor, a * 255));
        g->SetDrawMode(mIsAdditive ? DRAW_MODE_ADDITIVE : DRAW_MODE_NORMAL);
        DrawRotatedCel(g, mImage, mFrame, px, py, mAngle, mScale, mScale);
        g->SetColorizeImages(false);
        break;
    case TYPE_EMBER_NORMAL:
    case TYPE_EMBER:
        g->SetColorizeImages(true);
        // Embers peak at an alpha of 200, not 255. Their draw mode is not set here, as the layer
        // chooses it for the whole list.
        g->SetColor(WithAlpha(mColor, a * 200));
        DrawTransformed(g, mImage, px, py, mAngle, mScale);
        break;
    case TYPE_EMBER_CEL_NORMAL:
    case TYPE_EMBER_CEL:
        if (mImage == nullptr) return;
        g->SetColorizeImages(true);
        // The effect's alpha is an age for this type, so the opacity comes from the colour's alpha
        // and the layer alone, and a is left aside.
        g->SetColor(WithAlpha(mColor, static_cast<float>(mColor.mAlpha) * layerAlpha));
        // The age picks the cel: 0.5 gives cel 32. The cap at 63 covers an age of 1, which would
        // give 64.
        DrawRotatedCel(g, mImage, std::min(static_cast<int>(mAlpha * 64), 63), px, py, mAngle, mScale, mScale);
        break;
    case TYPE_SMOKE:
    case TYPE_STEAM_PUFF:
    case TYPE_STEAM_TRAIL:
    case TYPE_DRIP: {
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->SetColorizeImages(true);
        g->SetColor(WithAlpha(mColor, a * 255));
        const bool drip = mType == TYPE_DRIP;
        // The root makes a drip shrink slowly at first and fast at the end: a scale of 0.25 is
        // drawn at 0.5.
        const float scale = drip ? std::sqrt(std::max(mScale, 0.0f)) : mScale;
        DrawRotatedCel(g, mImage, drip ? 0 : mFrame, px, py, mAngle, scale, scale);
        break;
    }
    case TYPE_SPARK:
    case TYPE_FRUIT_SPARK: {
        Image* image = IMAGE_GEM_FRUIT_SPARK;
        if (image == nullptr) return;
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColorizeImages(true);
        g->SetColor(mType == TYPE_SPARK ? Color(255, 255, 255, static_cast<int>(a * 255))
                                        : Color(255, 255, 128, static_cast<int>(a * 255)));
        // The alpha scales the size as well as the colour, so a spark shrinks while it fades.
        Utils::MyDrawImageRotated(g, image, TRect<int>(0, 0, image->GetWidth(), image->GetHeight()), px, py, mAngle,
                                  a * mScale, a * mScale);
        break;
    }
    case TYPE_SHARD: {
        Image* image = IMAGE_SM_SHARDS;
        if (image == nullptr) return;
        // The root keeps a fading shard visible for longer: 0.25 is shown as 0.5.
        const float shown = a > 0 ? std::sqrt(a) : a;
        g->SetColorizeImages(true);
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->SetColor(WithAlpha(mColor, shown * 255));
        Transform transform;
        transform.RotateRad(mAngle);
        // The axes get different scales, negative ones mirroring the image, so the turn has to
        // stay ahead of this line for the same tumbling look.
        transform.Scale(mScale * ShardFlip(std::sin(mValue[0])), mScale * ShardFlip(std::sin(mValue[1])));
        // mScale enters a second time, so the size follows its square: 0.5 gives 0.25 * 1.15,
        // about 0.29.
        transform.Scale(mScale * 1.15f, mScale * 1.15f);
        // A fixed per-shard stride, so neighbouring shards show different cels.
        const unsigned stride = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) / 16 % 7 + 1);
        // A stride of 3 runs through cels 0, 3, 6, 1, 4, 7, 2, 5, while a stride of 4 alternates
        // between 0 and 4. Unsigned arithmetic lets the product wrap without harm.
        const int cel = ClampCel(image, static_cast<int>(static_cast<unsigned>(n) * stride % 8));
        const float x = std::trunc(px), y = std::trunc(py);
        if (gGR != nullptr) gGR->DrawImageTransform(g, image, transform, image->GetCelRect(cel), x, y);
        else g->DrawImageTransform(image, transform, image->GetCelRect(cel), x, y);
        break;
    }
    case TYPE_SMOKING_FRAGMENT:
        if (mImage == nullptr) return;
        g->SetColorizeImages(true);
        g->SetColor(WithAlpha(mColor, a * 255));
        g->SetDrawMode(DRAW_MODE_NORMAL);
        // Just the top row of cels is used; mFrame is limited to its columns.
        Utils::MyDrawImageRotated(g, mImage, mImage->GetCelRect(std::clamp(mFrame, 0, mImage->mCelCols - 1), 0), px,
                                  py, mAngle, mScale, mScale);
        g->SetColorizeImages(false);
        break;
    case TYPE_SPARKLE: {
        Image* image = IMAGE_SPARKLE;
        if (image == nullptr) return;
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColorizeImages(true);
        // The alpha is written into the effect's own colour, but each draw sets it anew from a, so
        // nothing builds up.
        mColor.mAlpha = std::clamp(static_cast<int>(a * 255), 0, 255);
        g->SetColor(mColor);
        const float w = mScale * static_cast<float>(image->GetCelWidth());
        const float h = mScale * static_cast<float>(image->GetCelHeight());
        const TRect<int> dest(static_cast<int>(px - w / 2), static_cast<int>(py - h / 2), static_cast<int>(w),
                              static_cast<int>(h));
        const int cel = ClampCel(image, mFrame);
        // At least one column, so that the split below cannot divide by 0. With 5 columns, cel 7
        // is column 2 of row 1.
        const int cols = std::max(image->mCelCols, 1);
        if (gGR != nullptr) gGR->DrawImageCel(g, image, dest, cel % cols, cel / cols);
        else g->DrawImage(image, dest, image->GetCelRect(cel));
        g->SetColorizeImages(false);
        g->SetDrawMode(DRAW_MODE_NORMAL);
        break;
    }
    case TYPE_FALLING_FRAGMENT: {
        if (mImage == nullptr) return;
        const int cel = ClampCel(mImage, mFrame);
        const int x = static_cast<int>(px) - mImage->GetCelWidth() / 2;
        const int y = static_cast<int>(py) - mImage->GetCelHeight() / 2;
        const TRect<int> dest(x, y, mImage->GetCelWidth(), mImage->GetCelHeight());
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->SetColor(Color(255, 255, 255, 255));
        g->DrawImage(mImage, dest, mImage->GetCelRect(cel));
        // A colour other than opaque white is laid over the plain image as an additive second
        // pass, which brightens the fragment instead of tinting it darker.
        if (!(mColor == Color(255, 255, 255, 255))) {
            g->SetColorizeImages(true);
            g->SetDrawMode(DRAW_MODE_ADDITIVE);
            g->SetColor(mColor);
            g->DrawImage(mImage, dest, mImage->GetCelRect(cel));
            g->SetColorizeImages(false);
        }
        g->SetDrawMode(DRAW_MODE_NORMAL);
        break;
    }
    case TYPE_FADE_IN_IMAGE:
        if (mImage == nullptr) return;
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(mAlpha * 255), 0, 255)));
        g->DrawImage(mImage, static_cast<int>(px), static_cast<int>(py));
        break;
    case TYPE_HYPERCUBE_FLARE: {
        Image* line = IMAGE_HYPERFLARELINE;
        Image* ring = IMAGE_HYPERFLARERING;
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColorizeImages(true);
        // Curve A gives both the brightness and the streak size, so it works in colour units: at
        // 160 the first streak is drawn at full width and half height. Additive drawing lets the
        // grey level act as the opacity.
        const float v = mCurvedValA.GetOutVal();
        const int grey = std::clamp(static_cast<int>(v * layerAlpha), 0, 255);
        g->SetColor(Color(grey, grey, grey, 255));
        const float b = mCurvedValB.GetOutVal();
        // Guards the power against a negative base, which would give no number. The exponent holds
        // the turn back at first: 0.5 gives about 0.18.
        const float p = std::pow(std::max(b, 0.0f), 2.5f);
        const struct {
            float sx, sy, turn, offset;
        } streaks[] = {{160, 320, 0.1f, 15}, {250, 500, -0.2f, -45}, {300, 600, 0.05f, 60}};
        for (const auto& streak : streaks) {
            if (line == nullptr) break;
            Transform transform;
            transform.Scale(v / streak.sx, v / streak.sy);
            // Here mAngle counts in degrees. With an angle of 90 and p at 1 the second streak
            // stands at 90 * -0.2 - 45 = -63.
            transform.RotateDeg(mAngle * streak.turn * p + streak.offset);
            g->DrawImageTransformF(line, transform, px, py);
        }
        if (ring != nullptr) {
            Transform transform;
            transform.Scale(0.6f * b, 0.6f * b);
            g->DrawImageTransformF(ring, transform, px, py);
        }
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->SetColorizeImages(false);
        break;
    }
    default:
        break;
    }
}

} // namespace Vilo
