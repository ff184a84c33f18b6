#pragma once

#include <functional>
#include <mutex>

#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/value/Value.h"

// What the screen shows: the game's last presented frame with the
// platform's views drawn over it, in the window and in the frame kept for
// tests and screenshots alike. While the game presents no frame (it stands,
// or it has stopped its frames under a screen of the platform's), the host
// clock composes the views again over the last game frame whenever they
// change or move, so an alert, a spinner or a sliding banner still shows.
namespace hostkit::gl::detail {

class Composition {
public:
    static Composition& Get();

    // Presents: read fills the game's frame (its storage is reused), which
    // is then composed and shown. On the main thread only the views are
    // drawn over it.
    void Present(const std::function<void(testing::Frame&)>& read);
    testing::Frame Shown();
    int Count();
    void Forget();

private:
    // The views over the game's frame, as they show now.
    void Compose();
    void ShowComposed();
    // The host clock's part: a timer at the display's refresh while the game
    // presents nothing and views show over it (armed by a present with views
    // over the game and by a screen put up).
    void KeepComposing();
    void Refresh();
    const testing::Frame& Showing() const { return mComposed ? mComposite : mGame; }

    std::mutex mMutex;
    testing::Frame mGame;
    testing::Frame mComposite;
    bool mComposed = false; // the composite holds views over the game
    int mCount = 0;
    Value mViewsShown;   // what the views showed at the last composition
    bool mMovesWithClock = false;
    runloop::TimerId mTimer = 0;
    bool mHooked = false; // hears of screens put up
};

} // namespace hostkit::gl::detail
