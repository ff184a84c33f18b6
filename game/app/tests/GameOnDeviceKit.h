#pragma once

// The fixture of tests that launch the whole game on a render device: the
// shipped content (consent off) on a 1024 x 768 screen, the application, its
// driver and the platform's delegate for a GL view, or a memory image for
// the software device. Each test launches the game its own way.

#include <memory>

#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/ShippedContent.h"
#include "game/services/AgeGateView.h"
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
    }

    std::unique_ptr<Vilo::Qv3App> app;
    Vilo::iPhoneOSAppDriver* driver = nullptr;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    Vilo::MemoryImage screen;
};

} // namespace gametest
