// The store screen's frame on the OpenGL ES device, headless on EGL (Mesa's
// llvmpipe renders it on the CPU) at 1024x768: the game launched over the
// built content reaches the main menu, opens the store and waits for the
// product list; each iteration runs one update step (the store's labels
// with their nine price texts, formatted anew every update), one drawing of
// the whole screen, the present and glFinish. Time is the wall clock, CPU
// the process's over all its threads (llvmpipe's among them).
//   StoreFrameGL          the store screen with its prices on the Unlockables tab
//   StoreBackdropFrameGL  the same frame without the store panel: what it
//                         is drawn over (the menu backdrop)
//   EmptyFrameGL          every screen hidden: the update and present alone
// Each prints "overdraw" and "blended" as bench/game_menu_frames_gl.cpp's
// frames do. The ratio printed at the end is the panel's cost over its
// backdrop. The budget of a frame at 60 frames a second is 16.7 ms.

#include <benchmark/benchmark.h>

#include "bench/GlGameLaunch.h"
#include "bench/Ratios.h"
#include "game/services/StoreMenu.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/dispatch/Dispatch.h"

namespace {

using benchgl::Launched;
using benchgl::RunFrames;
using Vilo::StoreMenu;
using Vilo::Widget;

// The store shown, settled, with the product list of the shipped
// simulator catalogue in: its Remove Ads label carries a price.
bool OpenStore(Launched& l) {
    if (!l.onMainMenu) return false;
    l.app->DoNewStoreMenu();
    auto* store = static_cast<StoreMenu*>(l.app->mInterfaceWidgets[23]);
    if (store == nullptr) return false;
    // The main queue is served between updates, as the host's run loop
    // serves it: the product list comes in through it.
    for (int step = 0; step < 600; ++step) {
        hostkit::dispatch::RunMainTasks();
        l.app->UpdateFrames();
    }
    return l.app->mInterfaceState == 19 && store->mRemoveAds.button->mLabel.find(L" - ") != std::wstring::npos;
}

void StoreFrameGL(benchmark::State& state) {
    Launched l;
    if (!OpenStore(l)) return state.SkipWithError("the store with its prices was not reached on a GL context");
    RunFrames(state, l);
}
BENCHMARK(StoreFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void StoreBackdropFrameGL(benchmark::State& state) {
    Launched l;
    if (!OpenStore(l)) return state.SkipWithError("the store with its prices was not reached on a GL context");
    l.app->mInterfaceWidgets[23]->SetVisible(false);
    RunFrames(state, l);
}
BENCHMARK(StoreBackdropFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void EmptyFrameGL(benchmark::State& state) {
    Launched l;
    if (!OpenStore(l)) return state.SkipWithError("the store with its prices was not reached on a GL context");
    for (Widget* widget : l.app->mWidgetManager->mChildren) widget->SetVisible(false);
    RunFrames(state, l);
}
BENCHMARK(EmptyFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

const bool kRatiosShown = qv3bench::ShowRatios(
    {{"StoreFrameGL/process_time/real_time", "StoreBackdropFrameGL/process_time/real_time"}});
