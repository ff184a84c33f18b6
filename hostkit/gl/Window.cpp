// Windowed presents: the frame read back from the presented renderbuffer
// goes onto the SDL window's surface, which SDL puts on the screen. That is
// one read and one conversion of the frame in memory; a window of GL's own
// would draw the frame a second time, and Mesa's EGL sends its swaps
// through the X connection rather than shared memory.

#include "hostkit/gl/Window.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "hostkit/gl/XAnswer.h"
#include "hostkit/gl/XServer.h"
#include "hostkit/host/Mode.h"
#include "hostkit/log/Log.h"
#include "hostkit/process/Process.h"

namespace hostkit::gl {

namespace {

struct Shown {
    std::mutex mutex;
    SDL_Window* window = nullptr;
    bool failed = false; // no window could be made: not asked again
    int width = 0, height = 0;
};

Shown& TheWindow() {
    static Shown shown;
    return shown;
}

SDL_Window* WindowFor(Shown& shown, int width, int height) {
    if (shown.window == nullptr && !shown.failed) {
        // The window's surface lies in plain memory that the frames are
        // converted into; a GL-backed one would fight the EGL context current
        // on this thread.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The window goes on the display the environment names; without the
        // hint SDL falls back to its off-screen driver, where nobody sees it.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, DisplayName().empty() ? "wayland" : "x11", SDL_HINT_DEFAULT);
        const AwaitingXServer waiting("making the window");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            shown.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
        if (shown.window == nullptr) {
            // A game asked to run in a window (a display is named) that has
            // none would run on unseen: it ends and says why.
            shown.failed = true;
            log::Write(log::Stream::Err, "hostkit: no window could be made on display " + DisplayName() + ": " +
                                             SDL_GetError() + "; the game ends");
            process::Terminate(1);
            return nullptr;
        }
    } else if (shown.window != nullptr && (shown.width != width || shown.height != height)) {
        SDL_SetWindowSize(shown.window, width, height);
        SDL_SetWindowPosition(shown.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED); // kept on the screen
    }
    shown.width = width;
    shown.height = height;
    return shown.window;
}

} // namespace

namespace detail {

void ShowInWindow(const testing::Frame& frame) {
    if (host::Headless() || frame.empty()) return;
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    const AwaitingXServer waiting("showing a frame in the window");
    SDL_Window* window = WindowFor(shown, frame.width, frame.height);
    if (window == nullptr) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w < frame.width || surface->h < frame.height) return;
    SDL_ConvertPixels(frame.width, frame.height, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(), frame.width * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(window);
}

} // namespace detail

namespace testing {

bool WindowSize(int& width, int& height) {
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    if (shown.window == nullptr) return false;
    SDL_GetWindowSize(shown.window, &width, &height);
    return true;
}

Frame WindowPixels() {
    Shown& shown = TheWindow();
    std::lock_guard lock(shown.mutex);
    return detail::ReadXWindow(shown.window, shown.width, shown.height);
}

} // namespace testing
} // namespace hostkit::gl
