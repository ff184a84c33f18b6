// The device's turns and accelerometer samples reach the app driver through
// the shared application delegate, orientations outside 1 to 6 as 0.

#include <gmock/gmock.h>

#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/device/Motion.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using ::testing::ElementsAre;

// Feeds simulated turns and accelerations into the host's device layer and checks what arrives at
// the driver end. The driver subclass records its callbacks in vectors, and a delegate that has
// been given this driver carries the events across. Both tests switch on orientation notifications
// before the first turn. The second one covers two ways of hearing nothing: a delegate built while
// another is alive, and one already destroyed.
class MotionDriver : public iPhoneOSAppDriver {
public:
    using iPhoneOSAppDriver::iPhoneOSAppDriver;
    void DeviceOrientationChanged(int orientation) override { orientations.push_back(orientation); }
    void AccelerometerDidAccelerate(double timestamp, double x, double y, double z) override {
        samples.push_back({timestamp, x, y, z});
    }
    std::vector<int> orientations;
    std::vector<std::vector<double>> samples;
};

class MotionApp : public ViloAppBase {
public:
    MotionApp() { mAutoStartLoadingThread = false; }
};

class MotionTest : public hostkit::testing::HostTest {};

TEST_F(MotionTest, DeviceTurnsAndSamplesReachTheDriver) {
    MotionApp app;
    MotionDriver driver(&app);
    ViloApplicationDelegate delegate;
    delegate.setAppDriver(&driver);
    hostkit::device::BeginGeneratingOrientationNotifications();
    // The three zeros in a row show that a turn is passed on even when it maps to the same value
    // as the one before.
    for (int orientation : {4, 1, 6, 7, -1, 0, 3}) hostkit::device::sim::SetOrientation(orientation);
    EXPECT_THAT(driver.orientations, ElementsAre(4, 1, 6, 0, 0, 0, 3));

    hostkit::clock::testing::Advance(250);
    hostkit::device::sim::Accelerate(0.1, -0.98, 0.2);
    // The driver gets seconds while the clock counts milliseconds: a reading of 250 would arrive
    // as 0.25.
    const double now = static_cast<double>(hostkit::clock::MonotonicMs()) / 1000.0;
    ASSERT_EQ(driver.samples.size(), 1u);
    EXPECT_THAT(driver.samples[0], ElementsAre(now, 0.1, -0.98, 0.2));
}

TEST_F(MotionTest, ADelegateThatIsNotSharedAndAGoneDelegateHearNothing) {
    MotionApp app;
    MotionDriver driver(&app);
    hostkit::device::BeginGeneratingOrientationNotifications();
    {
        ViloApplicationDelegate shared;
        ViloApplicationDelegate second;
        second.setAppDriver(&driver);
        hostkit::device::sim::SetOrientation(4);
        hostkit::device::sim::Accelerate(1, 0, 0);
        EXPECT_TRUE(driver.orientations.empty());
        EXPECT_TRUE(driver.samples.empty());
        // Wired only now, so that the events sent after the scope would reach the driver if the
        // destroyed delegate were still registered.
        shared.setAppDriver(&driver);
    }
    hostkit::device::sim::SetOrientation(2);
    hostkit::device::sim::Accelerate(1, 0, 0);
    EXPECT_TRUE(driver.orientations.empty());
    EXPECT_TRUE(driver.samples.empty());
}

} // namespace
} // namespace Vilo
