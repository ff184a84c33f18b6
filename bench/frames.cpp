// Frame-driving overhead of the platform layer: frames run by the 12.5 ms
// timer and by the display link, against a plain loop calling UpdateFrames,
// DrawScreen and Redraw on the same application. The widget tree holds one
// widget that changes every update, so every frame draws and presents.
// Headless on EGL, on the virtual clock.

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace {

using namespace Vilo;

class Blinker : public Widget {
public:
    void Update() override {
        Widget::Update();
        MarkDirty();
    }
    void Draw(Graphics*) override { ++draws; }
    int64_t draws = 0;
};

class FrameApp : public ViloAppBase {
public:
    FrameApp() {
        mAutoStartLoadingThread = false;
        mWidth = 1024;
        mHeight = 768;
    }
    void UpdateFrames() override {
        ViloAppBase::UpdateFrames();
        ++updates;
    }
    iPhoneOSAppDriver* driver() { return static_cast<iPhoneOSAppDriver*>(mAppDriver); }
    int64_t updates = 0;
};

// A launched application with the blinking widget, its loading done.
struct Launched {
    Launched() {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(roots.Content(), roots.Data());
        bridges::testing::ForgetCaches();
        roots.WriteContent("Info.json", R"({"UIInterfaceOrientation": "UIInterfaceOrientationLandscapeRight"})");
        roots.WriteContent("Info.plist", "");
        hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
        hostkit::settings::Override("screen.scale", 1);
        app = std::make_unique<FrameApp>();
        SetAppDriver(app->driver());
        delegate = std::make_unique<ViloApplicationDelegate>();
        launched = delegate->initApplicaion();
        app->mLoaded = true;
        blinker.Resize(0, 0, 64, 64);
        app->mWidgetManager->AddWidget(&blinker);
    }
    ~Launched() {
        app->mWidgetManager->RemoveWidget(&blinker);
        delegate.reset();
        app.reset();
        SetAppDriver(nullptr);
    }

    hostkit::testing::TempRoots roots;
    std::unique_ptr<FrameApp> app;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    Blinker blinker;
    bool launched = false;
};

// Items are update steps; "draws" counts the frames drawn per iteration.
void Report(benchmark::State& state, Launched& l, int64_t updatesBefore, int64_t drawsBefore) {
    state.SetItemsProcessed(l.app->updates - updatesBefore);
    state.counters["draws"] = benchmark::Counter(static_cast<double>(l.blinker.draws - drawsBefore),
                                                 benchmark::Counter::kAvgIterations);
}

void TimerFrames(benchmark::State& state) {
    Launched l;
    if (!l.launched) return state.SkipWithError("no GL context");
    const int64_t before = l.app->updates, drawn = l.blinker.draws;
    for (auto _ : state) {
        hostkit::clock::testing::Advance(13); // the timer's period, rounded up
        l.delegate->timerCallback();
    }
    Report(state, l, before, drawn);
}

void DisplayLinkFrames(benchmark::State& state) {
    Launched l;
    if (!l.launched) return state.SkipWithError("no GL context");
    const int64_t before = l.app->updates, drawn = l.blinker.draws;
    double t = 1.0;
    for (auto _ : state) {
        t += 0.01; // a 100 Hz display: one update step a refresh
        hostkit::clock::testing::MoveTo(static_cast<uint64_t>(t * 1000));
        l.app->driver()->DisplayLinkUpdateAppStep(t);
    }
    Report(state, l, before, drawn);
}

void PlainLoop(benchmark::State& state) {
    Launched l;
    if (!l.launched) return state.SkipWithError("no GL context");
    const int64_t before = l.app->updates, drawn = l.blinker.draws;
    iPhoneOSGraphicsDriver* graphics = l.app->driver()->mGraphicsDriver.get();
    for (auto _ : state) {
        l.app->UpdateFrames();
        l.app->mWidgetManager->DrawScreen();
        graphics->Redraw(nullptr);
    }
    Report(state, l, before, drawn);
}

BENCHMARK(TimerFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(DisplayLinkFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
