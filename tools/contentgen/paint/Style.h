#pragma once

#include "tools/contentgen/Paint.h"

// The palette of content/STYLE.md: each hue in four steps, the text colours
// and the two metals.
namespace contentgen::style {

enum class Step { Light, Base, Dark, Deep };

// The hue (degrees) at the step.
Rgba Tone(float hue, Step step, float alpha = 1);

// Main and accent hues of a mode or screen.
struct ModeHues {
    float mMain, mAccent;
};
constexpr ModeHues kBrand{252, 44};
constexpr ModeHues kClassic{222, 44};
constexpr ModeHues kZen{172, 330};
constexpr ModeHues kDiamondMine{28, 188};
constexpr ModeHues kButterflies{104, 50};
constexpr ModeHues kLightning{266, 196};
constexpr ModeHues kIceStorm{200, 0};
constexpr ModeHues kPoker{150, 350};

// Text on dark ground and on light ground.
Rgba Cream(float alpha = 1);
Rgba Ink(float alpha = 1);
// The metals of frames, medals and lettering.
Rgba Gold(Step step, float alpha = 1);
Rgba Silver(Step step, float alpha = 1);

} // namespace contentgen::style
