#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/anim/KelAnimWriter.h"

// Animations drawn with boxes of the built-in white pixel, tinted and turned.
namespace contentgen {

// A box of the built-in white pixel, turned by angle (radians) about its
// top-left corner at (x, y) and tinted 0xAARRGGBB, given in pixels of the
// 1024x768 screen. The player scales an animation's positions to the art
// resolution (halving those of the 1536 art at 768) but keeps an image's
// size in the pixels of its art, and the white pixel is one pixel at every
// art: so positions are written doubled and sizes as they are.
Vilo::KamMove Box(int id, float x, float y, float w, float h, uint32_t argb, float angle = 0);

// The colour 0xRRGGBB at the alpha (0 to 1).
uint32_t WithAlpha(uint32_t rgb, float alpha);

// A main sprite of labelled sections, each section a run of frames; every
// frame places all of the sprite's boxes (ids 0 up, in order), those it does
// not show fully clear. The first `additive` boxes are drawn additively.
class BoxAnimation {
public:
    explicit BoxAnimation(int boxes, int additive = 0) : mBoxes(boxes), mAdditive(additive) {}

    // A section that ends on a stop (so a one-shot label ends and the player
    // can tell), or, with stops false, runs on into the next one and, after
    // the last, round to the first.
    void Section(const std::string& label, int frames, const std::function<std::vector<Vilo::KamMove>(float t)>& boxes,
                 bool stops = true);
    // The last section, one that plays round and round until another label
    // is played (the sprite's work area); t runs from 0 up to, not onto, 1,
    // so that its last frame leads on into its first.
    void Loop(const std::string& label, int frames, const std::function<std::vector<Vilo::KamMove>(float t)>& boxes);

    // The sprite of the sections under the name.
    Vilo::KamSpriteRecord Sprite(const std::string& name) const;
    // An animation file of the sections as its main sprite, its frame
    // width x height (units of the 1536 art).
    std::string Bytes(int width, int height) const;

private:
    int mBoxes, mAdditive;
    int mLoopStart = -1; // the first frame of the looping section, or -1
    Vilo::KamSpriteRecord mMain;
};

} // namespace contentgen
