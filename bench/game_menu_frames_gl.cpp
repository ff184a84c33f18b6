// The main menu's frame on the OpenGL ES device, headless on EGL (Mesa's
// llvmpipe renders it on the CPU): the game launched as the platform layer
// launches it, over the built content, at 1024x768; it starts up, reaches the
// main menu with a named player, and each iteration runs one update step,
// one drawing of the whole screen, the present and glFinish. Beside it the
// same application with every screen hidden: the empty frame's cost of the
// device, the present and the wait.
//   MainMenuFrameGL    the main menu with its mode buttons, strip and backdrop
//   EmptyFrameGL       the reference: nothing shown
// The budget of a frame at 60 frames a second is 16.7 ms; the aim is under half.

#include <benchmark/benchmark.h>

#include "bench/GlGameLaunch.h"

namespace {

using benchgl::Launched;
using Vilo::Widget;

void MainMenuFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    for (auto _ : state) l.Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MainMenuFrameGL)->Unit(benchmark::kMillisecond);

void EmptyFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    for (Widget* widget : l.app->mWidgetManager->mChildren) widget->SetVisible(false);
    for (auto _ : state) l.Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmptyFrameGL)->Unit(benchmark::kMillisecond);

} // namespace
