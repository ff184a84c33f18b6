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

#include <cstdlib>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/player/Profile.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

using namespace Vilo;

// The game launched on EGL over the built content, on its main menu.
struct Launched {
    Launched() {
        hostkit::testing::Reset();
        char folder[] = "/tmp/qv3-menu-bench-XXXXXX";
        hostkit::fs::testing::ForceRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"), std::string(mkdtemp(folder)) + "/data");
        bridges::testing::ForgetCaches();
        hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
        hostkit::settings::Override("screen.scale", 1);
        app = std::make_unique<Qv3App>();
        app->mAutoStartLoadingThread = false;
        driver = static_cast<iPhoneOSAppDriver*>(app->mAppDriver);
        driver->InitPreAppLaunch();
        SetAppDriver(driver);
        delegate = std::make_unique<ViloApplicationDelegate>();
        if (!delegate->initApplicaion()) return;
        WaitForLoadingThread(*app);
        app->mLoaded = true;
        app->LoadingThreadCompleted();
        app->mProfile->mName = L"Bench"; // a named player: the menu stays on its main page
        hostkit::runloop::RunLoop::Main().RunOnce(hostkit::runloop::Mode::Common, 0);
        for (int step = 0; step < 5000 && app->mInterfaceState != 1; ++step) app->UpdateFrames();
        // The mode buttons' entrance and the strip's slide.
        for (int step = 0; step < 600; ++step) app->UpdateFrames();
        onMainMenu = app->mInterfaceState == 1;
    }
    ~Launched() {
        // The application's images go while the device they live on still exists.
        app.reset();
        delegate.reset();
        SetAppDriver(nullptr);
    }
    // One frame: update, the whole screen drawn, presented and finished.
    void Frame() {
        app->UpdateFrames();
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
        driver->mGraphicsDriver->Redraw(nullptr);
        hostkit::gl::Fn().glFinish();
    }

    std::unique_ptr<Qv3App> app;
    iPhoneOSAppDriver* driver = nullptr;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    bool onMainMenu = false;
};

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
