#pragma once

// The game launched as the platform layer launches it, on the OpenGL ES
// device headless on EGL (Mesa's llvmpipe renders it on the CPU), over the
// built content at 1024x768, up to the main menu with a named player: what
// the GL frame benchmarks share.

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
        char folder[] = "/tmp/qv3-gl-bench-XXXXXX";
        hostkit::fs::testing::ForceRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"), std::string(mkdtemp(folder)) + "/data");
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

} // namespace benchgl
