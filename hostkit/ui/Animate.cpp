#include "hostkit/ui/Animate.h"

#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"

#include <cmath>

namespace hostkit::ui {

void Animate(double seconds, const std::function<void()>& changes, std::function<void(bool finished)> done) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    record::Add("ui", "animate", Value(seconds));
    if (changes)
        changes();
    if (done)
        runloop::RunLoop::Main().PostAfter(seconds * 1000.0, [done = std::move(done)] { done(true); });
}

} // namespace hostkit::ui
