/*
 * Keeps a table of running animations keyed by view and works out from the clock what a view shows
 * at the moment of asking. Animate snapshots the shown values, runs the changes and enters a
 * record for views whose values then differ; PresentationOf blends along that record, and nothing
 * is ticked or written back to the views. A record counts only while its end values still equal
 * the view's own. The table is shared and has no lock.
 */
#include "hostkit/ui/Animate.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Render.h"

#include <cmath>
#include <algorithm>
#include <map>
#include <vector>

namespace hostkit::ui {

namespace {

struct Running {
    Presentation from;
    Presentation to;
    double startMs = 0;
    double endMs = 0;
};

std::map<const View*, Running>& Animations() {
    static std::map<const View*, Running> running;
    return running;
}

// A view that is no Control has no transform and counts as untranslated.
Presentation ModelOf(const View& view) {
    const auto* control = dynamic_cast<const Control*>(&view);
    return {view.frame, view.alpha, control ? control->transform : Translation{}};
}

// Every view on the screen: the key window's and the system layer's.
void Collect(const View& view, std::vector<const View*>& out) {
    out.push_back(&view);
    for (const View* child : view.Children())
        Collect(*child, out);
}

std::vector<const View*> OnScreen() {
    std::vector<const View*> views;
    Collect(Window::Key(), views);
    Collect(SystemLayer(), views);
    return views;
}

float Mix(float a, float b, double f) { return static_cast<float>(a + (b - a) * f); }

} // namespace

Presentation PresentationOf(const View& view) {
    const Presentation model = ModelOf(view);
    auto it = Animations().find(&view);
    if (it == Animations().end() || !(it->second.to == model))
        return model;
    const Running& r = it->second;
    const double now = double(clock::MonotonicMs());
    if (now >= r.endMs)
        return model;
    const double t = std::clamp((now - r.startMs) / (r.endMs - r.startMs), 0.0, 1.0);
    // At t = 0.25 this gives 0.0625 * 2.5 = 0.15625, so an x going from 100 to 200 shows at
    // 115.625.
    const double f = t * t * (3 - 2 * t); // eases in and out
    const Rect& a = r.from.frame;
    const Rect& b = r.to.frame;
    return {{Mix(a.x, b.x, f), Mix(a.y, b.y, f), Mix(a.w, b.w, f), Mix(a.h, b.h, f)},
            Mix(r.from.alpha, r.to.alpha, f),
            {r.from.transform.x + (r.to.transform.x - r.from.transform.x) * f,
             r.from.transform.y + (r.to.transform.y - r.from.transform.y) * f}};
}

bool Animating() {
    const double now = double(clock::MonotonicMs());
    // The stored pointers are followed here, so a destroyed view's entry must already be gone,
    // which is what ForgetAnimation is for.
    for (const auto& [view, r] : Animations())
        if (now < r.endMs && r.to == ModelOf(*view))
            return true;
    return false;
}

void Animate(double seconds, const std::function<void()>& changes, std::function<void(bool finished)> done) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    record::Add("ui", "animate", Value(seconds));
    std::map<const View*, Presentation> before;
    // Starting from the shown values rather than the model's lets a view caught in mid-animation
    // go on without a jump. At duration 0 the map stays empty and no record is made.
    if (seconds > 0)
        for (const View* view : OnScreen())
            before[view] = PresentationOf(*view);
    if (changes)
        changes();
    const double now = double(clock::MonotonicMs()), end = now + seconds * 1000.0;
    // Views the changes took off the screen (or destroyed) are not looked at.
    for (const View* view : before.empty() ? std::vector<const View*>{} : OnScreen()) {
        // A view that the changes added has no snapshot, so it appears at its final values.
        auto shown = before.find(view);
        const Presentation model = ModelOf(*view);
        if (shown != before.end() && !(model == shown->second))
            Animations()[view] = {shown->second, model, now, end};
    }
    runloop::RunLoop::Main().PostAfter(seconds * 1000.0, [done = std::move(done)] {
        const double at = double(clock::MonotonicMs());
        // An entry replaced meanwhile by an animation that ends later survives this sweep.
        std::erase_if(Animations(), [at](const auto& entry) { return entry.second.endMs <= at; });
        if (done)
            done(true);
    });
}

namespace detail {
void ForgetAnimation(const View* view) { Animations().erase(view); }
} // namespace detail

namespace testing {
void ForgetAnimations() { Animations().clear(); }
} // namespace testing

} // namespace hostkit::ui
