/*
 * Shows floating score popups that pop up, rise, fade and vanish. PointsManager::Add either
 * creates a popup or merges the score into a living one with the same id, then derives its size,
 * colours and life from the points. The manager's Update steps each popup and frees the finished
 * ones, while drawing is put off from Draw to DrawOverlay. Popup positions are in units of a
 * 1200-high layout and are turned into art pixels only when drawn; drawing also writes a corrected
 * position back when the text would leave the screen.
 */
#include "game/board/Points.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Common.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/render/DeviceImage.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// Without an application the layout height itself is used, which makes the drawing scale 1.
int ArtRes(const Qv3App* app) { return app != nullptr ? app->mArtRes : 1200; }

// Zero for a font without layers, so the loops over layers then do nothing.
int LayerCount(Font* font) {
    auto* layered = dynamic_cast<ImageFont*>(font);
    return layered != nullptr ? Utils::GetFontLayerCount(layered) : 0;
}

// A colour's alpha times the popup alpha, limited to what a colour holds:
// cycle 2's alpha reaches 382 for the largest scores and must not wrap.
Color Faded(const Color& color, float alpha) {
    return Color(color.mRed, color.mGreen, color.mBlue,
                 std::clamp(static_cast<int>(static_cast<float>(color.mAlpha) * alpha), 0, 255));
}

} // namespace

Points::Points(Qv3App* app, Font* font, const std::wstring& text, int x, int y, float life, int, Color color, int)
    : mX(static_cast<float>(x)), mY(static_cast<float>(y)),
      mRiseSpeed(static_cast<float>(ArtRes(app)) * 1.2f / 1200.0f), mApp(app), mLife(life), mText(text),
      mFont(font), mFontLayerCount(LayerCount(font)), mColor(color) {
    // The random start matters only for cycles left alone afterwards: 1 and 2 get fixed positions
    // below, and PointsManager::Add sets both again.
    for (ColorCycle& cycle : mCycles) {
        cycle.mSpeed = 1.8f;
        cycle.mPosition = std::fabs(GetEffectsRandFloat());
        cycle.mColors.clear();
        cycle.mColor = Color(0, 0, 0, 0);
    }
    mCycles[1].SetPosition(0.25f);
    mCycles[2].SetPosition(0.5f);
}

Points::~Points() = default;

void Points::Update() {
    ++mUpdateCnt;
    const float half = mFont != nullptr ? static_cast<float>(mFont->StringWidth(mText)) / 2 : 0;
    // Keeps a margin on the right: a text 200 wide has a half of 100, so mX stops at 1770.
    if (mX + 1.5f * half > 1920) mX = 1920 - 1.5f * half;
    for (int i = 1; i <= 3; ++i) mCycles[i].Update();
    if (mState == 0) {
        // A damped spring with a floor at the target. A popup for 50 points starts at 0.06 with
        // target 0.6: the velocity becomes about 0.043 and the floor lifts the scale to 0.6 at
        // once. The next tick carries it to about 0.623, and the spring then draws it back.
        mScaleVelocity = ((mTargetScale - mScale) * mStiffness + mScaleVelocity) * mDamping;
        mScale += mScaleVelocity;
        if (mScale < mTargetScale) mScale = mTargetScale;
    } else {
        // The fade lasts about 20 updates from full alpha, or ends sooner if the scale runs out
        // first.
        mAlpha -= 0.05f;
        mScale -= 0.03f;
        if (mAlpha <= 0 || mScale <= 0) mFinished = true;
    }
    // The rise slows only in the top 50 units: at mY = 25 the speed is multiplied by about 0.99
    // each update.
    mRiseSpeed *= std::pow(std::min(mY / 50, 1.0f), 0.015f);
    mY -= mRiseSpeed;
    if (mKeepBelowTop) mY = std::max(mY, 75.0f);
    mLife -= 0.01f;
    if (mLife <= 0 && mState == 0) mState = 1;
}

void Points::SetupForDraw(Graphics* g) {
    g->SetColorizeImages(true);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetFont(mFont);
    if (!gIs3D) g->SetFastStretch(true);
    auto* layered = dynamic_cast<ImageFont*>(mFont);
    if (layered != nullptr && mFont == FONT_FLOATERS) {
        // With four layers, layers 0 to 2 take cycles 1 to 3 and the last takes the popup's own
        // colour. This changes the font itself, so Draw sets the layers back to white.
        for (int layer = 0; layer < mFontLayerCount; ++layer) {
            const bool last = layer == mFontLayerCount - 1;
            const Color tint = last ? mColor : layer + 1 < kCycles ? mCycles[layer + 1].mColor : Color(0, 0, 0, 0);
            Utils::SetFontLayerColor(layered, layer, Faded(tint, mAlpha));
        }
    }
    g->SetColor(Color(255, 255, 255, 255));
}

// Redraws the text on each call, as the colours keep cycling. With no font or an empty text no
// image is made, and Draw checks for that.
void Points::UpdateCachedImage() {
    if (mFont == nullptr) return;
    if (mCachedImage == nullptr) {
        const int width = static_cast<int>(static_cast<float>(mFont->StringWidth(mText)) * 1.1f);
        const int height = static_cast<int>(static_cast<float>(mFont->GetAscent()) * 1.1f);
        if (width <= 0 || height <= 0) return;
        mCachedImage = std::make_unique<DeviceImage>();
        mCachedImage->Create(width, height);
    }
    Graphics g(mCachedImage.get());
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, mCachedImage->GetWidth(), mCachedImage->GetHeight());
    SetupForDraw(&g);
    g.DrawString(mText, (mCachedImage->GetWidth() - mFont->StringWidth(mText)) / 2,
                 ArtRes(mApp) / 50 + mCachedImage->GetHeight() / 2);
}

void Points::Draw(Graphics* g) {
    const float unit = static_cast<float>(ArtRes(mApp)) / 1200.0f;
    const float a = mScale;
    const TRect<int> clip = g->mClipRect;
    // Widens the clip by 500 on both sides; the saved rectangle is put back at the end.
    if (gIs3D) g->SetClipRect(clip.x - 500, clip.y, clip.width + 1000, clip.height);
    // A tilted popup is drawn from its cached image, turned about its centre.
    if (mUseCachedImage || mTilt != 0) {
        UpdateCachedImage();
        if (mCachedImage != nullptr) {
            g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(mAlpha * 255), 0, 255)));
            Transform transform;
            transform.Scale(a, a);
            if (mTilt != 0) transform.RotateRad(mTilt);
            g->DrawImageTransformF(mCachedImage.get(), transform, mX * unit, mY * unit);
        }
    } else if (mFont != nullptr) {
        SetupForDraw(g);
        const int w = mFont->StringWidth(mText);
        const int ascent = mFont->GetAscent();
        Utils::PushScale(g, a, a, mX * unit, mY * unit);
        int ty = static_cast<int>(mY * unit + 0.2f * static_cast<float>(ascent));
        int tx = 0;
        // A popup at exactly 0 is drawn from the left edge and skips the side limits.
        if (mX != 0) {
            const int centred = static_cast<int>(mX * unit - static_cast<float>(w) / 2);
            const int screenWidth = mApp != nullptr ? mApp->mWidth : g->mClipRect.width;
            tx = std::max(centred, static_cast<int>(POINTS_LIMIT));
            // Applied last, so for a text too wide for both limits the right one wins.
            tx = std::min(tx, static_cast<int>(static_cast<float>(screenWidth) - POINTS_LIMIT) - w);
            // Written back only when a limit moved the text. Doing it each time would let the
            // rounding to whole pixels creep into mX.
            if (tx != centred) mX = (static_cast<float>(tx) + static_cast<float>(w) / 2) / unit;
        }
        if (static_cast<float>(ty) < POINTS_LIMIT_TOP) {
            ty = static_cast<int>(POINTS_LIMIT_TOP);
            // The inverse of the ty formula above, so the next frame arrives at the limit again.
            mY = (POINTS_LIMIT_TOP - 0.2f * static_cast<float>(ascent)) / unit;
        }
        g->DrawString(mText, tx, ty);
        Utils::PopScale(g);
        if (auto* layered = dynamic_cast<ImageFont*>(mFont))
            for (int layer = 0; layer < mFontLayerCount; ++layer)
                Utils::SetFontLayerColor(layered, layer, Color(255, 255, 255, 255));
    }
    if (gIs3D) g->SetClipRect(clip);
    if (!gIs3D) g->SetFastStretch(false);
    g->SetColorizeImages(false);
    // From now on a merged score no longer shifts the popup, as the player has seen it in place.
    mDrawn = true;
}

PointsManager::PointsManager(Board* board) : mBoard(board) {
    mHitTestable = false;
    mClip = false;
    mHasTransparencies = true;
}

// Returns null when nothing is shown: for zero or negative points unless evenIfZero is set, and
// for a negative x or y. The returned popup belongs to the manager.
Points* PointsManager::Add(int x, int y, int points, Color color, int id, bool applyMultiplier, int extra,
                           bool evenIfZero) {
    if (points <= 0 && !evenIfZero) return nullptr;
    const double multiplier =
        applyMultiplier && mBoard != nullptr ? mBoard->GetModePointMultiplier() * mBoard->mPointMultiplier : 1.0;
    if (x < 0 || y < 0) return nullptr;
    // Limited while still a double, since converting a value outside the int range is undefined.
    const int shown = static_cast<int>(std::clamp(multiplier * points, -2147483648.0, 2147483647.0));
    // A loaded multiplier can be below zero, whose power would be no number:
    // it sizes as none.
    const int boardMultiplier = mBoard != nullptr ? mBoard->mPointMultiplier : 1;
    // Size grows more slowly than the score: 100 points at a multiplier of 4 show as 400 before
    // any mode factor, but size as 186. The upper limit is the largest float below 2^31.
    const int sizePoints = static_cast<int>(
        std::clamp(std::pow(static_cast<float>(std::max(boardMultiplier, 0)), 0.45f) * static_cast<float>(points), -2147483648.0f,
                   2147483520.0f));
    const int shownY = std::max(y, 120);
    // An id of -1 never merges.
    Points* popup = id != -1 ? Find(id) : nullptr;
    int totalPoints = points, totalSize = sizePoints;
    if (popup != nullptr) {
        // Brings a popup back that was already fading.
        popup->mState = 0;
        popup->mAlpha = 1;
        // Unsigned, so a sum past the range wraps in a defined way.
        popup->mTotal += static_cast<unsigned>(shown);
        popup->mTargetScale = std::min(popup->mTargetScale + 0.05f, 1.0f);
        // Popups of a loaded game's largest points stop at the largest int.
        totalSize = Saturate(int64_t{popup->mSizePoints} + sizePoints);
        totalPoints = Saturate(int64_t{popup->mPoints} + points);
        popup->mText = CommaSeperate(static_cast<int>(popup->mTotal));
        if (!popup->mDrawn) {
            // Until it is first drawn, the popup moves halfway to each new score: 100 and 200 give
            // 150.
            popup->mX = (popup->mX + static_cast<float>(x)) / 2;
            popup->mY = (popup->mY + static_cast<float>(shownY)) / 2;
        }
    } else {
        // 50 points give a target scale of 0.6, 300 give 0.8, and 550 or more give 1.
        const float t = std::clamp((static_cast<float>(points) - 50) / 1000.0f, 0.0f, 1.0f);
        mPoints.push_back(std::make_unique<Points>(gApp, FONT_FLOATERS, CommaSeperate(shown), x, shownY, 1.0f, 0,
                                                   color, -1));
        popup = mPoints.back().get();
        popup->mExtra = extra;
        popup->mId = id;
        popup->mTargetScale = 0.6f + 0.4f * std::min(2 * t, 1.0f);
        popup->mStiffness = 0.15f;
        popup->mDamping = std::min(0.46f + 0.0015f * static_cast<float>(points), 0.962f);
        popup->mTotal = static_cast<unsigned>(shown);
    }
    popup->mColor = color;
    popup->mPoints = totalPoints;
    popup->mSizePoints = totalSize;
    // Reads mColor and mSizePoints, so both must be set before this call.
    SetCycleColors(*popup);
    popup->mCycles[1].SetPosition(0.25f);
    popup->mCycles[2].SetPosition(0.75f);
    popup->mCyclesSet = true;
    popup->mColor.mAlpha = 191;
    const float t = std::clamp((static_cast<float>(totalPoints) - 50) / 1000.0f, 0.0f, 1.0f);
    // From 0.6 at 50 points to 2.2 at 1050, which is about 60 to 220 updates. The small starting
    // scale below makes the pop play again on each merge.
    popup->mLife = 0.6f + 1.6f * t;
    popup->mScale = 0.1f * popup->mTargetScale;
    return popup;
}

// Builds the colour stops of the three cycles from the popup's size. At size 550, v is 0.5, blend
// 0.4 and a1 0.9, so on an odd stop of cycle 2 a gem channel of 200 with a rainbow channel of 255
// gives 108 + 102 = 210. Cycle 2 has zero alpha up to v = 0.5. Even stops stay at 0.5, so cycles 1
// and 2 pulse only once the size lifts a2 or a1 above that.
void PointsManager::SetCycleColors(Points& popup) {
    const float v = std::clamp((static_cast<float>(popup.mSizePoints) - 50) / 1000.0f, 0.0f, 1.0f);
    const float blend = std::clamp((v - 0.3f) * 2, 0.0f, 1.0f);
    const float a1 = std::max(v - 0.1f, 0.0f) + 0.5f;
    const float a2 = std::max(v - 0.5f, 0.0f) + 0.5f;
    const int d = static_cast<int>(std::max((v - 0.5f) * 3, 0.0f) * 255);
    const Color& c = popup.mColor;
    for (int cycle = 1; cycle <= 3; ++cycle) popup.mCycles[cycle].mColors.clear();
    for (int i = 0; i < ColorCycle::gNumCycleColors; ++i) {
        const bool odd = i % 2 == 1;
        const float m1 = odd ? a1 : 0.5f, m2 = odd ? a2 : 0.5f;
        const Color& rainbow = ColorCycle::gCycleColors[i];
        auto tint = [&](float m, int alpha) {
            auto channel = [&](int gem, int stop) {
                return static_cast<int>(std::min(static_cast<float>(gem) * m * (1 - blend), 255.0f) +
                                        blend * static_cast<float>(stop));
            };
            return Color(channel(c.mRed, rainbow.mRed), channel(c.mGreen, rainbow.mGreen),
                         channel(c.mBlue, rainbow.mBlue), alpha);
        };
        popup.mCycles[1].mColors.push_back(tint(m2, 255));
        popup.mCycles[2].mColors.push_back(tint(m1, d)); // d reaches 382: clamped where it meets the font
        popup.mCycles[3].mColors.push_back(
            Color(std::min(c.mRed, 255), std::min(c.mGreen, 255), std::min(c.mBlue, 255), 178));
    }
}

// Gives the oldest match, as new popups are added at the end.
Points* PointsManager::Find(int id) {
    for (auto& popup : mPoints)
        if (popup->mId == id) return popup.get();
    return nullptr;
}

Points* PointsManager::FirstWithoutBonus() {
    for (auto& popup : mPoints)
        if (!popup->mBonusGiven) return popup.get();
    return nullptr;
}

void PointsManager::Update() {
    for (size_t i = 0; i < mPoints.size();) {
        mPoints[i]->Update();
        if (mPoints[i]->mFinished) {
            // Frees the popup, so pointers from Add or Find end here. The index stays, as the next
            // popup has moved into this place.
            mPoints.erase(mPoints.begin() + static_cast<long>(i));
            MarkDirty();
        } else {
            ++i;
        }
    }
}

void PointsManager::Draw(Graphics*) { DeferOverlay(mOverlayPriority); }

void PointsManager::DrawOverlay(Graphics* g, int) {
    g->SetDrawMode(DRAW_MODE_NORMAL);
    const float alpha = mBoard != nullptr ? mBoard->GetPieceAlpha() : 1.0f;
    for (auto& popup : mPoints) {
        // Set anew for each popup, because drawing one changes the colour. The multiplier makes
        // popups fade along with the pieces.
        g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)));
        g->PushColorMult();
        popup->Draw(g);
        g->PopColorMult();
    }
}

} // namespace Vilo
