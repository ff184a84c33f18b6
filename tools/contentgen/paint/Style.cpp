/*
 * Turns palette steps into colours through Hsv. A mode's hue stays fixed while the step sets
 * saturation and value; the metals carry their own tables.
 */
#include "tools/contentgen/paint/Style.h"

namespace contentgen::style {

namespace {

struct StepValues {
    float mSat, mVal;
};

// Deep leaves the switch for the final return, which also gives any value outside the enum a
// result.
StepValues ValuesOf(Step step)
{
    switch (step) {
    case Step::Light: return {0.35f, 0.96f};
    case Step::Base: return {0.65f, 0.78f};
    case Step::Dark: return {0.70f, 0.38f};
    case Step::Deep: break;
    }
    return {0.60f, 0.16f};
}

} // namespace

Rgba Tone(float hue, Step step, float alpha)
{
    const StepValues v = ValuesOf(step);
    return Hsv(hue, v.mSat, v.mVal, alpha);
}

Rgba Cream(float alpha) { return Hsv(45, 0.08f, 0.98f, alpha); }
Rgba Ink(float alpha) { return Hsv(252, 0.55f, 0.14f, alpha); }

// Unlike Tone, the hue shifts too, from 48 at Light to 32 at Deep, so the shadows turn more
// orange.
Rgba Gold(Step step, float alpha)
{
    switch (step) {
    case Step::Light: return Hsv(48, 0.35f, 1.0f, alpha);
    case Step::Base: return Hsv(44, 0.62f, 0.86f, alpha);
    case Step::Dark: return Hsv(36, 0.75f, 0.38f, alpha);
    case Step::Deep: break;
    }
    return Hsv(32, 0.8f, 0.18f, alpha);
}

Rgba Silver(Step step, float alpha)
{
    switch (step) {
    case Step::Light: return Hsv(220, 0.03f, 1.0f, alpha);
    case Step::Base: return Hsv(220, 0.08f, 0.86f, alpha);
    case Step::Dark: return Hsv(220, 0.2f, 0.36f, alpha);
    case Step::Deep: break;
    }
    return Hsv(220, 0.25f, 0.16f, alpha);
}

} // namespace contentgen::style
