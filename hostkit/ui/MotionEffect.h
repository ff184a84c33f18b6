#pragma once

#include "hostkit/ui/Ui.h"

// Where a view shows while the device is tilted. The tilt is scripted: the
// setting "ui.tilt" ([horizontal, vertical], each from -1 to 1, default
// [0, 0]) or sim::SetTilt. At tilt t an effect moves its axis by
// minimum + (t + 1) / 2 × (maximum − minimum), so an effect from −x to x
// moves nothing while the device lies still. Main thread only.
namespace hostkit::ui {

// The view's centre with its motion effects applied.
Point PresentationCenter(const View& view);

namespace sim {
// Tilts the device (each value clamped to -1..1).
void SetTilt(float horizontal, float vertical);
} // namespace sim

} // namespace hostkit::ui
