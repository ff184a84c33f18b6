#pragma once

// The fixture of tests that launch the whole game on a render device: the
// shipped content (consent off) on a 1024 x 768 screen, the application, its
// driver and the platform's delegate for a GL view, or a memory image for
// the software device. A test makes the application, launches it on the
// device it draws with and completes its loading.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/app/tests/ShippedContent.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/services/AgeGateView.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/ContentKit.h"
#include "hostkit/testing/Testing.h"

namespace gametest {

class GameOnDeviceTest : public hostkit::testing::HostTest {
protected:
    GameOnDeviceTest() {
        EXPECT_TRUE(LinkShippedContent(roots.Content()));
        Vilo::bridges::testing::ForgetCaches();
        hostkit::testing::UseScreen(1024, 768, 1);
    }
    ~GameOnDeviceTest() override {
        // The application's images go while the device they live on still exists.
        app.reset();
        delegate.reset();
        Vilo::SetAppDriver(nullptr);
        Vilo::AgeGateView::Close(); // the age gate its first start put on show
        // A screen mode's layout stays with the process: later tests start from the 1024x768 one.
        if (mScreenModeUsed) Vilo::scaleConstantsToArtRes(768);
    }

    // The application with its driver, ready to launch; its loading thread
    // waits to be started by the launch. A screen-mode switch ("-600",
    // "-1200") starts it as the executable does: the switch, then a screen
    // of the mode's size.
    void MakeApp(const std::string& screenMode = "") {
        app = std::make_unique<Vilo::Qv3App>();
        if (!screenMode.empty()) {
            app->HandleCmdLineParam(screenMode, "");
            hostkit::settings::Override("screen.points", nlohmann::json::array({app->mHeight, app->mWidth}));
            mScreenModeUsed = true;
        }
        app->mAutoStartLoadingThread = false;
        driver = static_cast<Vilo::iPhoneOSAppDriver*>(app->mAppDriver);
        driver->InitPreAppLaunch();
    }
    // Launched through the platform's delegate on a GL view; false when the
    // delegate failed or made no graphics driver.
    bool LaunchOnGLView() {
        Vilo::SetAppDriver(driver);
        delegate = std::make_unique<ViloApplicationDelegate>();
        return delegate->initApplicaion() && driver->mGraphicsDriver != nullptr;
    }
    // Launched on the software device, drawing into `screen`.
    void LaunchOnSoftware() {
        app->Init();
        screen.Create(app->mWidth, app->mHeight);
        app->mWidgetManager->mScreenImage = &screen;
    }
    // The loading thread's work done and handed over, with a named player.
    void CompleteLoading(const wchar_t* player) {
        WaitForLoadingThread(*app);
        app->mLoaded = true;
        app->LoadingThreadCompleted();
        app->mProfile->mName = player;
    }

    std::unique_ptr<Vilo::Qv3App> app;
    Vilo::iPhoneOSAppDriver* driver = nullptr;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    Vilo::MemoryImage screen;

private:
    bool mScreenModeUsed = false;
};

} // namespace gametest
