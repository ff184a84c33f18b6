// The main menu's frame on the OpenGL ES 2.0 device, headless on EGL at
// 1024x768 (as bench/game_menu_frames_gl.cpp launches it), with and without
// a platform alert over it: each iteration runs one update step, one drawing
// of the whole screen, the present (where the frame is kept: read back, the
// platform's views drawn over it) and glFinish.
//   MainMenuFrameGL           the main menu alone
//   MainMenuWithAlertFrameGL  the same frame with an alert showing
// The ratio printed at the end is the alert's cost; the aim is under 1.2x.

#include <benchmark/benchmark.h>

#include "bench/GlGameLaunch.h"
#include "bench/Ratios.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Controls.h"

namespace {

using benchgl::Launched;

void MainMenuFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    hostkit::gl::testing::KeepPresentedFrames(true);
    for (auto _ : state) l.Frame();
}
BENCHMARK(MainMenuFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void MainMenuWithAlertFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    hostkit::gl::testing::KeepPresentedFrames(true);
    hostkit::ui::ShowAlert("Purchase Successful!", "Thank you! Enjoy playing Quorvin", {"OK"});
    for (auto _ : state) l.Frame();
    hostkit::ui::AlertView::Showing().front()->DismissWithClickedButtonIndex(0, false);
}
BENCHMARK(MainMenuWithAlertFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

const bool kRatiosShown = qv3bench::ShowRatios(
    {{"MainMenuWithAlertFrameGL/process_time/real_time", "MainMenuFrameGL/process_time/real_time"}});
