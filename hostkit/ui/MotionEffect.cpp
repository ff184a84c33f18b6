/*
 * Shifts a view's centre by the scripted tilt, which lives only in the settings: SetTilt overrides
 * it there and PresentationCenter reads it afresh for each effect it applies.
 */
#include "hostkit/ui/MotionEffect.h"

#include "hostkit/settings/SettingsJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace hostkit::ui {

namespace {

float TiltOf(MotionEffect::Axis axis) {
    std::optional<nlohmann::json> tilt = settings::Find("ui.tilt");
    const size_t index = axis == MotionEffect::Axis::Horizontal ? 0 : 1;
    // A missing or malformed setting counts as lying level.
    if (!tilt || !tilt->is_array() || tilt->size() != 2 || !(*tilt)[index].is_number())
        return 0;
    return std::clamp((*tilt)[index].get<float>(), -1.0f, 1.0f);
}

float TiltShift(const MotionEffect& effect) {
    // From -10 to 10 at tilt 0.5 this gives -10 + 0.75 × 20 = 5.
    return effect.minimum + (TiltOf(effect.axis) + 1) / 2 * (effect.maximum - effect.minimum);
}

} // namespace

// Effects on the same axis add up; other key paths are ignored, and the view's own frame stays
// unchanged.
Point PresentationCenter(const View& view) {
    Point center = view.Center();
    for (const MotionEffect& effect : view.motionEffects) {
        if (effect.keyPath == "center.x")
            center.x += TiltShift(effect);
        else if (effect.keyPath == "center.y")
            center.y += TiltShift(effect);
    }
    return center;
}

namespace sim {
void SetTilt(float horizontal, float vertical) {
    settings::Override("ui.tilt", {std::clamp(horizontal, -1.0f, 1.0f), std::clamp(vertical, -1.0f, 1.0f)});
}
} // namespace sim

} // namespace hostkit::ui
