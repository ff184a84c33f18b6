#pragma once

// The game launched as the platform layer launches it, on the OpenGL ES
// device headless on EGL (Mesa's llvmpipe renders it on the CPU), over the
// built content at 1024x768, up to the main menu with a named player: what
// the GL frame benchmarks share, and the loop that runs their frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "framework/app/WidgetManager.h"
#include "framework/app/tests/WidgetTestKit.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/board/Board.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/player/Profile.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/BuildPath.h"

namespace benchgl {

using namespace Vilo;
using hostkit::testing::BuildPath;

// The game launched on EGL over the built content, on its main menu.
struct Launched {
    Launched() {
        hostkit::testing::Reset();
        // Presented as a windowed game presents: no frame is read back.
        hostkit::gl::testing::KeepPresentedFrames(false);
        hostkit::fs::testing::ForceRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"),
                                         hostkit::fs::testing::MakeScratchFolder("qv3-gl-bench") + "/data");
        bridges::testing::ForgetCaches();
        // The shipped host settings, the App Store simulator's catalogue among them.
        hostkit::settings::testing::Reload();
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
        // Whole update steps, which move the virtual clock: the way to the
        // main menu waits on timed answers.
        for (int step = 0; step < 5000 && app->mInterfaceState != 1; ++step) app->UpdateAppStep(nullptr);
        // The mode buttons' entrance and the strip's slide.
        for (int step = 0; step < 600; ++step) app->UpdateFrames();
        onMainMenu = app->mInterfaceState == 1;
    }
    // From the main menu into a Classic game, as a player who has turned the
    // tutorials off starts one: a touch on the Classic ball, its help (if
    // shown) closed by a touch, the board's entrance run out; then a few moves
    // played, so that their effects are running.
    bool StartClassic() {
        auto* menu = static_cast<MainMenu*>(app->mMainMenu);
        if (!onMainMenu || menu->mScrollContainer == nullptr) return false;
        app->mProfile->SetTutorialCleared(19, true); // every tutorial
        Tap(menu->mScrollContainer->mClassicButton);
        RunUntil([&] { return app->mInterfaceState == 18 || app->mInterfaceState == 21; }, 5000);
        if (app->mInterfaceState == 18) {
            auto* help = static_cast<HelpDialog*>(app->mInterfaceWidgets[8]);
            RunUntil([&] { return help->ButtonsEnabled() && !help->IsTransitioning(); }, 3000);
            Tap(help->mCloseButton);
        }
        if (!RunUntil([&] { return app->mInterfaceState == 21 && app->mBoard != nullptr; }, 5000)) return false;

        Board* board = app->mBoard;
        RunUntil([&] { return board->ButtonsEnabled() && !board->IsTransitioning(); }, 5000);
        for (int move = 0; move < 4; ++move) {
            // A move's cascade can run on for many seconds (chains of
            // matches, each refilling and falling): the board is waited for
            // until it rests, whatever game was dealt.
            RunUntil([&] { return Playable(); }, 60000);
            if (!PlayMove()) return false;
            RunFor(300);
        }
        return app->mInterfaceState == 21;
    }
    bool Playable() {
        Board* board = app->mBoard;
        return board != nullptr && board->IsBoardStill() && board->CanPlay() && board->mSwapData.empty() &&
               app->GetDialogCount() == 0;
    }
    // One of the moves the board offers, queued as the board's touch handling queues it.
    bool PlayMove() {
        Board* board = app->mBoard;
        int move[4];
        if (!Playable() || !board->FindMove(move, 0, true, true, false, nullptr, false)) return false;
        Piece* piece = board->GetPieceAtRowCol(move[1], move[0]);
        return piece != nullptr && board->QueueSwap(piece, move[3], move[2], false, true, false);
    }
    // A touch in the middle of a widget, held for 50 ms.
    void Tap(Widget* widget) {
        if (widget == nullptr) return;
        const TPoint<int> at = widget->GetAbsPos();
        Touch touch = widgettest::MakeTouch(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2,
                                            static_cast<double>(hostkit::clock::MonotonicMs()) / 1000);
        app->TouchBegan(&touch);
        RunFor(50);
        app->TouchEnded(&touch);
        RunFor(50);
    }
    // Update steps until the virtual clock has moved on by ms.
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }
    // Update steps until the condition holds, for at most ms of the clock.
    template <class Condition>
    bool RunUntil(Condition condition, uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (!condition() && hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
        return condition();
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

// Frames until the state ends, `between` run after each, with the overdraw
// of those frames as a counter: the pixels they covered (the drawn
// primitives' areas after clipping, as the device counts them) over the
// screen's, and "blended" the part of them drawn blended (each read and
// written).
template <class BetweenFrames>
void RunFrames(benchmark::State& state, Launched& l, BetweenFrames between) {
    RenderDevice3D* device = l.driver->mGraphicsDriver->GetRenderDevice3D();
    l.Frame(); // what the set-up drew offscreen is not the frames'
    const RenderDevice3D::Overdraw before = device->GetOverdraw();
    for (auto _ : state) {
        l.Frame();
        between();
    }
    const RenderDevice3D::Overdraw after = device->GetOverdraw();
    const double frames = double(after.frames - before.frames);
    if (frames > 0) {
        state.counters["overdraw"] = (after.mean * double(after.frames) - before.mean * double(before.frames)) / frames;
        state.counters["blended"] =
            (after.meanBlended * double(after.frames) - before.meanBlended * double(before.frames)) / frames;
    }
    state.SetItemsProcessed(state.iterations());
}

inline void RunFrames(benchmark::State& state, Launched& l) {
    RunFrames(state, l, [] {});
}

} // namespace benchgl
