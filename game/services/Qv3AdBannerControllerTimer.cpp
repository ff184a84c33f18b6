/*
 * Arms and cancels a one-shot run loop timer; Start clears first, because the new id overwrites
 * the only handle to the old timer.
 */
#include "game/services/Qv3AdBannerControllerTimer.h"

namespace Vilo {

void Qv3BannerTimer::Start(double seconds, std::function<void()> fn) {
    Clear();
    mId = hostkit::runloop::RunLoop::Main().AddTimer(seconds * 1000.0, 0, std::move(fn));
    mSet = true;
}

void Qv3BannerTimer::Clear() {
    if (mSet) hostkit::runloop::RunLoop::Main().Invalidate(mId); // false when it has fired
    mSet = false;
}

} // namespace Vilo
