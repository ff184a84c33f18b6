#pragma once

#include <functional>

#include "hostkit/runloop/RunLoop.h"

namespace Vilo {

// A one-shot timer of the banner controller on the main run loop, owned by
// its handle: starting it again, clearing it or destroying the handle
// cancels a timer that has not fired yet, so no forgotten timer can fire
// later. The handle stays set after its timer has fired until it is cleared
// or started again (the controller reads a set reload handle as "a reload is
// arranged").
class Qv3BannerTimer {
public:
    Qv3BannerTimer() = default;
    ~Qv3BannerTimer() { Clear(); }
    Qv3BannerTimer(const Qv3BannerTimer&) = delete;
    Qv3BannerTimer& operator=(const Qv3BannerTimer&) = delete;

    // Cancels what the handle held; fn runs once after seconds.
    void Start(double seconds, std::function<void()> fn);
    // Cancels the timer if it has not fired and unsets the handle.
    void Clear();
    bool IsSet() const { return mSet; }

private:
    hostkit::runloop::TimerId mId = 0;
    bool mSet = false;
};

} // namespace Vilo
