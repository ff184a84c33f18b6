#include "hostkit/gl/Composition.h"

#include "hostkit/gl/Window.h"
#include "hostkit/host/Mode.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/Tree.h"

namespace hostkit::gl::detail {

namespace {

// What the key window's and the system layer's views show.
Value ViewsShown() { return Value(Array{ui::Tree(ui::Window::Key()), ui::Tree(ui::SystemLayer())}); }

bool OnMainThread() { return &runloop::RunLoop::Current() == &runloop::RunLoop::Main(); }

} // namespace

Composition& Composition::Get() {
    static Composition composition;
    return composition;
}

void Composition::Present(const std::function<void(testing::Frame&)>& read) {
    std::lock_guard lock(mMutex);
    const bool main = OnMainThread();
    const bool windowed = !host::Headless();
    mComposed = false;
    if (mKeep || windowed) {
        read(mGame);
        if (main)
            Compose();
    }
    if (windowed)
        ShowInWindow(Showing());
    if (main)
        NoteViews();
    ++mCount;
    if (main && mViewsUp)
        KeepComposing();
    // A screen put up after the game's last present (one that stops the
    // game's frames) shows through the host clock as well.
    if (main && !mHooked) {
        mHooked = true;
        ui::OnScreenAdded([this] { KeepComposing(); });
    }
}

void Composition::Compose() {
    mComposed = false;
    if (mGame.empty() || !ui::ScreenDraws())
        return;
    mComposite.width = mGame.width;
    mComposite.height = mGame.height;
    mComposite.rgba.assign(mGame.rgba.begin(), mGame.rgba.end());
    mComposed = ui::DrawScreen({mComposite.rgba.data(), mComposite.width, mComposite.height});
}

void Composition::NoteViews() {
    mViewsUp = ui::ScreenDraws();
    // The view tree is read only while views show over the game.
    mViewsShown = mViewsUp ? ViewsShown() : Value();
    // The window's layer or the kept composite drew the views just now.
    mMovesWithClock = mViewsUp && (ui::Animating() || ui::ScreenMovesWithClock());
}

void Composition::KeepComposing() {
    // The timer waits two refreshes after each present: it fires only while
    // the game presents nothing.
    const double interval = 1000.0 / runloop::DisplayLink::RefreshRate();
    runloop::RunLoop& main = runloop::RunLoop::Main();
    if (main.NextFire(mTimer) >= 0)
        main.SetNextFire(mTimer, 2 * interval);
    else
        mTimer = main.AddTimer(2 * interval, interval, [this] { Refresh(); }, runloop::Mode::Common);
}

void Composition::Refresh() {
    std::lock_guard lock(mMutex);
    // Nothing over the game: nothing to keep up until the game presents again.
    if (mCount == 0 || (!mViewsUp && !ui::ScreenDraws())) {
        runloop::RunLoop::Main().Invalidate(mTimer);
        return;
    }
    if (!mMovesWithClock && ViewsShown() == mViewsShown)
        return;
    const bool windowed = !host::Headless();
    if (mKeep || windowed)
        Compose();
    if (windowed)
        ShowInWindow(Showing());
    NoteViews();
}

void Composition::Keep(bool keep) {
    std::lock_guard lock(mMutex);
    mKeep = keep;
}

testing::Frame Composition::Shown() {
    std::lock_guard lock(mMutex);
    return Showing();
}

int Composition::Count() {
    std::lock_guard lock(mMutex);
    return mCount;
}

void Composition::Forget() {
    std::lock_guard lock(mMutex);
    mKeep = true;
    mGame = testing::Frame{};
    mComposite = testing::Frame{};
    mComposed = false;
    mCount = 0;
    mViewsShown = Value();
    mViewsUp = false;
    mMovesWithClock = false;
}

} // namespace hostkit::gl::detail
