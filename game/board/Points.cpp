#include "game/board/Points.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Common.h"
#include "game/board/Board.h"

namespace Vilo {

Points::Points(int x, int y, float life, Color color)
    : mX(static_cast<float>(x)), mY(static_cast<float>(y)), mLife(life), mColor(color) {}

void Points::Update() {
    if (mState == 0) {
        mScaleVelocity = ((mTargetScale - mScale) * mStiffness + mScaleVelocity) * mDamping;
        mScale += mScaleVelocity;
        if (mScale < mTargetScale) mScale = mTargetScale;
    } else {
        mAlpha -= 0.05f;
        mScale -= 0.03f;
        if (mAlpha <= 0 || mScale <= 0) mFinished = true;
    }
    mRiseSpeed *= std::pow(std::min(mY / 50, 1.0f), 0.015f);
    mY -= mRiseSpeed;
    if (mKeepBelowTop) mY = std::max(mY, 75.0f);
    mLife -= 0.01f;
    if (mLife <= 0 && mState == 0) mState = 1;
}

Points* PointsManager::Add(int x, int y, int points, Color color, int id, bool applyMultiplier, int extra,
                           bool evenIfZero) {
    if (points <= 0 && !evenIfZero) return nullptr;
    const double multiplier =
        applyMultiplier && mBoard != nullptr ? mBoard->GetModePointMultiplier() * mBoard->mPointMultiplier : 1.0;
    if (x < 0 || y < 0) return nullptr;
    const int shown = static_cast<int>(std::clamp(multiplier * points, -2147483648.0, 2147483647.0));
    const int boardMultiplier = mBoard != nullptr ? mBoard->mPointMultiplier : 1;
    const int sizePoints = static_cast<int>(
        std::clamp(std::pow(static_cast<float>(boardMultiplier), 0.45f) * points, -2147483648.0f, 2147483520.0f));
    const int shownY = std::max(y, 120);
    Points* popup = id != -1 ? Find(id) : nullptr;
    int totalPoints = points, totalSize = sizePoints;
    if (popup != nullptr) {
        popup->mState = 0;
        popup->mAlpha = 1;
        popup->mTotal += static_cast<unsigned>(shown);
        popup->mTargetScale = std::min(popup->mTargetScale + 0.05f, 1.0f);
        totalSize = popup->mSizePoints + sizePoints;
        totalPoints = popup->mPoints + points;
        if (!popup->mDrawn) {
            popup->mX = (popup->mX + static_cast<float>(x)) / 2;
            popup->mY = (popup->mY + static_cast<float>(shownY)) / 2;
        }
    } else {
        const float t = std::clamp((points - 50) / 1000.0f, 0.0f, 1.0f);
        mPoints.push_back(std::make_unique<Points>(x, shownY, 1.0f, color));
        popup = mPoints.back().get();
        popup->mExtra = extra;
        popup->mId = id;
        popup->mTargetScale = 0.6f + 0.4f * std::min(2 * t, 1.0f);
        popup->mDamping = std::min(0.46f + 0.0015f * static_cast<float>(points), 0.962f);
        popup->mTotal = static_cast<unsigned>(shown);
    }
    popup->mText = CommaSeperate(static_cast<int>(popup->mTotal));
    popup->mColor = color;
    popup->mColor.mAlpha = 191;
    popup->mPoints = totalPoints;
    popup->mSizePoints = totalSize;
    const float t = std::clamp((totalPoints - 50) / 1000.0f, 0.0f, 1.0f);
    popup->mLife = 0.6f + 1.6f * t;
    popup->mScale = 0.1f * popup->mTargetScale;
    return popup;
}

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
        if (mPoints[i]->mFinished) mPoints.erase(mPoints.begin() + static_cast<long>(i));
        else ++i;
    }
}

} // namespace Vilo
