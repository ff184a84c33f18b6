#pragma once

#include <thread>

#include "framework/app/ViloAppBase.h"

namespace Vilo {

// For tests and benchmarks that drive the game object themselves: waits for
// the loading thread on the framework's update step, which serves the
// resource streams the thread asks for, with the game's widgets held (the
// framework's own switch), so that what the game does afterwards does not
// depend on how long loading took on the real clock.
inline void WaitForLoadingThread(ViloAppBase& app) {
    app.mSkipWidgetUpdates = true;
    while (!app.mLoadingThreadCompleted) {
        app.ViloAppBase::UpdateFrames();
        std::this_thread::yield();
    }
    app.mSkipWidgetUpdates = false;
}

} // namespace Vilo
