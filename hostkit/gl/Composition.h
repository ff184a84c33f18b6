#pragma once

#include <functional>
#include <mutex>

#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/value/Value.h"

// What the screen shows: the game's last presented frame, read back, with
// the platform's views drawn over it in memory, in the window and in the
// frame kept for tests and screenshots where frames are kept. While the game
// presents no frame (it stands, or it has stopped its frames under a screen
// of the platform's), the host clock composes the views again over the last
// game frame whenever they change or move, so an alert, a spinner or a
// sliding banner still shows.
namespace hostkit::gl::detail {

class Composition {
public:
    static Composition& Get();

    // Presents the renderbuffer: where frames are kept or a window shows
    // them, read fills the game's frame (its storage is reused) and, on the
    // main thread only, the views are drawn over a copy; the window shows
    // the result.
    void Present(const std::function<void(testing::Frame&)>& read);
    void Keep(bool keep);
    testing::Frame Shown();
    int Count();
    // Forgets the frames and the count; frames are kept from now on.
    void Forget();

private:
    // The views over the kept frame, as they show now.
    void Compose();
    // Notes what the views show, for the host clock's refresh.
    void NoteViews();
    // The host clock's part: a timer at the display's refresh while the game
    // presents nothing and views show over it (armed by a present with views
    // over the game and by a screen put up).
    void KeepComposing();
    void Refresh();
    const testing::Frame& Showing() const { return mComposed ? mComposite : mGame; }

    std::mutex mMutex;
    bool mKeep = false;
    testing::Frame mGame;
    testing::Frame mComposite;
    bool mComposed = false; // the composite holds views over the game
    int mCount = 0;
    Value mViewsShown;   // what the views showed at the last composition
    bool mViewsUp = false; // any view drew then
    bool mMovesWithClock = false;
    runloop::TimerId mTimer = 0;
    bool mHooked = false; // hears of screens put up
};

} // namespace hostkit::gl::detail
