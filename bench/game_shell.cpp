// The game shell's start-up and frames, headless over the built content.
//
// Start-up: Init (the settings, tables, profile and the "Init" and "Loader"
// groups) and the loading thread's eight groups with their menus, the main
// thread serving the resource streams meanwhile, until loading has completed;
// against loading the same ten groups straight through the resource manager.
// A frame: one update step and one drawing of the whole screen at 1024x768,
// on the main menu and in a running Classic game, against the 16.7 ms budget
// of 60 frames a second (the aim is under half of it).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/board/Board.h"
#include "game/player/Profile.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

using namespace Vilo;

const char* const kStartUpGroups[] = {"Init",         "Loader",   "Common", "Common_Common", "Profile", "Fonts",
                                      "Fonts_Common", "MainMenu", "Cat",    "GamePlay"};

// A clean host over the built content, with a scratch data folder, on a
// 1024x768 screen at scale 1 (the 1024x768 layout). Clean for each launch:
// Google Benchmark runs a benchmark's function more than once, and nothing
// an earlier launch left on its way (a reply to a request of its ads)
// reaches the next.
void UseShippedContent() {
    static const std::string data = [] {
        setenv("QV3_HEADLESS", "1", 1);
        return hostkit::fs::testing::MakeScratchFolder("qv3-shell-bench") + "/data";
    }();
    hostkit::testing::Reset();
    hostkit::fs::testing::ForceRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"), data);
    hostkit::settings::testing::Reload();
    hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
    hostkit::settings::Override("screen.scale", 1);
}

// The game object launched without a window: the loading thread is started by Init.
std::unique_ptr<Qv3App> LaunchedApp() {
    auto app = std::make_unique<Qv3App>();
    app->mAutoStartLoadingThread = false;
    static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
    return app;
}

void StartUp(Qv3App& app) {
    app.Init();
    WaitForLoadingThread(app);
    app.mLoaded = true;
    app.LoadingThreadCompleted();
}

// Each launch on a host of its own, as a process runs one game: the audio
// session an earlier launch initialised would refuse a second initialising.
void BM_StartUpToLoaded(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        UseShippedContent();
        std::unique_ptr<Qv3App> app = LaunchedApp();
        state.ResumeTiming();
        StartUp(*app);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToLoaded)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartUpGroupsReference(benchmark::State& state) {
    UseShippedContent();
    ViloAppBase app;
    app.mResStreamsDriver->InitWithApp(&app);
    if (!app.mResStreamsManager->InitializeWithRSB("main.rsb")) {
        state.SkipWithError("no bundle");
        return;
    }
    ResourceManager& manager = *app.mResourceManager;
    manager.mArtRes = 768;
    manager.ParseResourcesFile("properties/resources.xml");
    for (auto _ : state) {
        for (const char* group : kStartUpGroups) manager.LoadResources(group);
        state.PauseTiming();
        for (const char* group : kStartUpGroups) manager.DeleteResources(group);
        app.CleanSharedImages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpGroupsReference)->Unit(benchmark::kMillisecond)->Iterations(3);

// Whole update steps, which move the virtual clock, until the condition
// holds, for a minute of the clock at most: the way to the main menu waits
// for the consent answer's time-out and the loader's fade, and a game comes
// in through a transition, none of which update frames alone reach.
template <class Condition>
bool StepUntil(Qv3App& app, Condition condition) {
    const uint64_t end = hostkit::clock::MonotonicMs() + 60000;
    while (!condition() && hostkit::clock::MonotonicMs() < end) app.UpdateAppStep(nullptr);
    return condition();
}

// The started game on its main menu: a named player (so that the menu stays
// there), the consent answer delivered, and the menu updated until it has
// entered the main-menu state.
bool ReachMainMenu(Qv3App& app) {
    app.mProfile->mName = L"Bench";
    hostkit::runloop::RunLoop::Main().RunOnce(hostkit::runloop::Mode::Common, 0);
    return StepUntil(app, [&] { return app.mInterfaceState == 1; });
}

// Frames of the screen a set-up leaves: one update step and one full drawing
// at 1024x768 per iteration.
template <class SetUp>
void RunFrames(benchmark::State& state, SetUp setUp) {
    UseShippedContent();
    std::unique_ptr<Qv3App> app = LaunchedApp();
    MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    app->mWidgetManager->mScreenImage = &screen;
    StartUp(*app);
    if (!ReachMainMenu(*app) || !setUp(*app)) {
        state.SkipWithError("the screen was not reached");
    } else {
        for (auto _ : state) {
            app->UpdateFrames();
            app->mWidgetManager->MarkAllDirty();
            app->mWidgetManager->DrawScreen();
        }
    }
    app->RemoveBoard();
    app->mWidgetManager->mScreenImage = nullptr;
}

void BM_MainMenuFrame(benchmark::State& state) {
    RunFrames(state, [](Qv3App&) { return true; });
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

// A Classic game running (its help cleared, so it starts at once).
void BM_ClassicFrame(benchmark::State& state) {
    RunFrames(state, [](Qv3App& app) {
        app.mProfile->SetTutorialCleared(19, true);
        app.DoNewGame(0);
        // A game left by an earlier run of this benchmark is offered for resuming: start a new one.
        if (app.GetDialog(20) != nullptr) {
            app.KillDialog(20);
            app.DialogButtonDepress(20, 1001);
        }
        // The menu hands over to the board through a transition of some frames.
        return StepUntil(app, [&] { return app.mInterfaceState == 21; }) && app.mBoard != nullptr;
    });
}
BENCHMARK(BM_ClassicFrame)->Unit(benchmark::kMillisecond);

} // namespace
