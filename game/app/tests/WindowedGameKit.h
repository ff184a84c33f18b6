#pragma once

// The real game in a real window, played as a player plays it: the game
// starts in this test process as the executable starts it (the switches,
// the platform's launch and run loop, the frame timer), windowed on a
// virtual X display of the process's own, on the real clock, over the built
// content, with the services a first start has (the consent form off, as in
// every play test, the age asked before, the ads and Game Center
// simulators on). The test's player runs on a second thread and sends its
// clicks and keys to the X server (hostkit::testing::XPlayer), so that each
// one travels X, SDL, the host's event source, the platform's views and the
// application delegate into the game.
//
//   class MyTest : public windowedgame::GameInWindowTest {};
//   TEST_F(MyTest, ...) {
//       if (NoWindow()) GTEST_SKIP() << "no Xvfb";
//       Play("-768", [&] {                       // the player's thread
//           ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == 9; }));
//           Tap(OnMain([&] { return app->mEditProfileDialog->mNameEdit; }));
//           Type("Zed");
//           Key("Return");
//       });                                      // the game has quit here
//   }
//
// On the player's thread the game's objects are read only inside OnMain and
// WaitUntil, which run their function on the main thread. Every wait is for
// a condition, with a patience of two minutes of the wall clock, far beyond
// a loaded run; the input calls answer once the game has taken their events
// (SDL holds none undelivered) and run an update step after them. The X
// display (1600x1200) lives as long as the process: the window the host
// makes stays for the process's life, and takes each run's screen mode. The
// test's suite must not be named "Windowed": those run on a display of
// scripts/on-display, and this kit starts its own.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/app/Widget.h"
#include "game/app/Qv3App.h"
#include "game/ui/Qv3Widget.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::testing {
class XPlayer;
}

namespace windowedgame {

class GameInWindowTest : public hostkit::testing::HostTest {
protected:
    GameInWindowTest();
    ~GameInWindowTest() override;

    // Whether the machine has no virtual X server (said so): the test skips.
    static bool NoWindow();

    // Starts the game in a window of the screen mode ("-600", "-768",
    // "-1200") and runs it on this thread. The player runs on a second
    // thread once the window shows the mode's frames and has the keyboard's
    // focus; when it returns (or fails) the game quits, and Play returns
    // after the game has ended. The application is `app` meanwhile.
    void Play(const std::string& screenMode, const std::function<void()>& player);

    // On the player's thread: fn's answer, run on the main thread (a value
    // of its type's default when the game does not answer).
    template <class F>
    auto OnMain(F fn) -> decltype(fn());
    // Waits until the condition, read on the main thread, holds.
    bool WaitUntil(const std::function<bool()>& condition);
    // Waits until the game has run this many more update steps.
    bool WaitSteps(int steps);
    // Waits until the game has presented this many more frames to its
    // window: from the second on, each was drawn wholly after the call.
    bool WaitFrames(int frames);

    // The player's input, each event waited for until the game has taken it.
    // A click (the mouse's left button) on the middle of the widget where it
    // is drawn, or at a point of the window.
    void Tap(Vilo::Widget* widget);
    void TapAt(int x, int y);
    // A key by its X keysym name ("Return", "KP_Enter", "Escape",
    // "BackSpace"), pressed and released at once as a player taps it; or
    // only pressed, only released. A key pressed and waited on is held:
    // after the keyboard's delay the X server repeats it, and on a loaded
    // machine its repeats can come faster than the game takes them.
    void Key(const std::string& keysym);
    void KeyDown(const std::string& keysym);
    void KeyUp(const std::string& keysym);
    // Text typed character by character, Shift held for capitals.
    void Type(const std::string& text);

    // On the player's thread: the window as the X server shows it (empty
    // when it cannot be read).
    hostkit::gl::testing::Frame Window();
    // The same, written as a PNG file named after the test and the name (for
    // a failure's message) into QV3_SCREENS_DIR, which keeps the pictures
    // for a look after the run, else into the test's own data folder, which
    // goes with the test; answers the file's path, empty when nothing could
    // be read or written.
    std::string SaveWindow(const std::string& name);

    // A panel that has come in and answers touches (read on the main thread).
    static bool Settled(Vilo::Qv3Widget* panel);

    static constexpr std::chrono::minutes kPatience{2};

    std::unique_ptr<Vilo::Qv3App> app;

private:
    // Waits until the game has taken the input sent so far.
    void AwaitTaken();
    void RunPlayer(int width, int height, const std::function<void()>& player);

    std::atomic<bool> mRunning{false};
    std::unique_ptr<hostkit::testing::XPlayer> mPlayer;
    std::string mKeptHeadless, mKeptDisplay;
    bool mHadHeadless = false, mHadDisplay = false;
};

template <class F>
auto GameInWindowTest::OnMain(F fn) -> decltype(fn()) {
    using Answer = decltype(fn());
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    hostkit::dispatch::Main().Async([promise, fn]() mutable { promise->set_value(fn()); });
    // A game that has ended serves its main queue no more.
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (mRunning && std::chrono::steady_clock::now() < end)
        if (answer.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return answer.get();
    ADD_FAILURE() << (mRunning ? "the game's main thread did not answer" : "the game has ended");
    return Answer{};
}

} // namespace windowedgame
