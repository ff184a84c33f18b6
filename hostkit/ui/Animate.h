#pragma once

#include <functional>

// View animations without frames to show: the changes take effect at once
// (views hold their end values, as the platform's model values do) and done
// runs on the main run loop when the duration has passed on the clock.
// Recorded as ("ui", "animate", seconds). Main thread only.
namespace hostkit::ui {

// A negative or non-finite duration counts as 0.
void Animate(double seconds, const std::function<void()>& changes, std::function<void(bool finished)> done = {});

} // namespace hostkit::ui
