/*
 * Builds a KAM animation from coloured rectangles, each the built-in white pixel stretched, turned
 * and tinted by a matrix move. Section and Loop append frames to the shared mMain in call order,
 * asking a callback for the boxes at each time t. Bytes then wraps a named copy of mMain, so
 * frames must be added before it is called.
 */
#include "tools/contentgen/BoxAnimation.h"

#include <algorithm>
#include <cmath>

#include "framework/anim/KamFormat.h"

namespace contentgen {

using namespace Vilo;

KamMove Box(int id, float x, float y, float w, float h, uint32_t argb, float angle)
{
    KamMove move;
    move.mId = id;
    move.mShape = KamMove::Shape::Matrix;
    // The columns are the rotated axes scaled by w and h, so a one-pixel image becomes a w by h
    // box.
    move.m00 = w * std::cos(angle);
    move.m10 = w * std::sin(angle);
    move.m01 = -h * std::sin(angle);
    move.m11 = h * std::cos(angle);
    move.mX = 2 * x;
    move.mY = 2 * y;
    // A short translation holds twentieths of a pixel in 16 bits: positions
    // past that (the right part of a wide screen) take the long form.
    const float shortLimit = 32767 / KamFormat::kPixelScale;
    move.mLongTranslation = std::abs(move.mX) > shortLimit || std::abs(move.mY) > shortLimit;
    move.mColor = argb;
    return move;
}

uint32_t WithAlpha(uint32_t rgb, float alpha)
{
    // Adding 0.5 rounds to nearest: alpha 0.5 gives 128.
    return uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f) << 24 | (rgb & 0xFFFFFFu);
}

void BoxAnimation::Section(const std::string& label, int frames,
                           const std::function<std::vector<KamMove>(float t)>& boxes, bool stops)
{
    for (int f = 0; f < frames; ++f) {
        KamFrameRecord frame;
        if (f == 0)
            frame.mLabel = label;
        // Boxes are added once, on the animation's first frame; later sections only move them.
        if (mMain.mFrames.empty())
            for (int id = 0; id < mBoxes; ++id)
                frame.mAdds.push_back(KamAdd{id, 0, false, id < mAdditive, 0, std::nullopt, 1.0f});
        std::vector<KamMove> moves = boxes(frames > 1 ? float(f) / float(frames - 1) : 1.0f);
        // Boxes the callback left out become fully transparent, or they would keep their last
        // pose. This expects its moves to use ids from 0 up without gaps.
        for (int id = int(moves.size()); id < mBoxes; ++id)
            moves.push_back(Box(id, 0, 0, 1, 1, 0));
        frame.mMoves = std::move(moves);
        frame.mStop = stops && f == frames - 1;
        mMain.mFrames.push_back(std::move(frame));
    }
}

void BoxAnimation::Loop(const std::string& label, int frames, const std::function<std::vector<KamMove>(float t)>& boxes)
{
    mLoopStart = int(mMain.mFrames.size());
    // Rescales t to stop short of 1, so the wrap repeats no pose: four frames get 0, 0.25, 0.5,
    // 0.75.
    Section(label, frames, [&](float t) { return boxes(frames > 1 ? t * float(frames - 1) / float(frames) : 0.0f); },
            false);
}

KamSpriteRecord BoxAnimation::Sprite(const std::string& name) const
{
    KamSpriteRecord sprite = mMain;
    sprite.mName = name;
    sprite.mFrameRate = 30;
    if (mLoopStart >= 0) {
        sprite.mWorkAreaStart = mLoopStart;
        // Ten frames before a four-frame loop give start 10, duration 3.
        sprite.mWorkAreaDuration = int(sprite.mFrames.size()) - 1 - mLoopStart;
    }
    return sprite;
}

std::string BoxAnimation::Bytes(int width, int height) const
{
    KamFile file;
    file.mRect = TRect<int>(0, 0, width, height);
    KamImageRecord image; // "" is the built-in white pixel
    image.mOrigWidth = 1;
    image.mOrigHeight = 1;
    file.mImages.push_back(image);
    file.mMainSprite = Sprite("main");
    return WriteKam(file);
}

} // namespace contentgen
