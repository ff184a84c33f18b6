// The gamepad driver of a device without gamepads: four that never connect.

#include <gtest/gtest.h>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IServiceDrivers.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

class GamepadTest : public hostkit::testing::HostTest {};

TEST_F(GamepadTest, FourGamepadsThatNeverConnectOrReportInput) {
    NullGamepadDriver bare;
    EXPECT_EQ(bare.GetGamepad(0), nullptr); // before InitGamepadDriver

    ViloAppBase app; // initialises its driver once the file driver exists
    IGamepad* third = app.mGamepadDriver->GetGamepad(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetGamepadIndex(), 2);
    EXPECT_FALSE(third->IsConnected());
    for (int i = 0; i < 4; ++i) {
        IGamepad* pad = app.mGamepadDriver->GetGamepad(i);
        EXPECT_EQ(pad->GetGamepadIndex(), i);
        EXPECT_FALSE(pad->IsButtonDown(0));
        EXPECT_EQ(pad->GetButtonPressure(0), 0.0f);
        EXPECT_EQ(pad->GetAxisXPosition() + pad->GetAxisYPosition() + pad->GetRightAxisXPosition()
                      + pad->GetRightAxisYPosition(),
                  0.0f);
    }
    EXPECT_TRUE(app.mGamepadDriver->InitGamepadDriver(&app)); // new ones replace the old
    EXPECT_EQ(app.mGamepadDriver->GetGamepad(2)->GetGamepadIndex(), 2);
}

} // namespace
} // namespace Vilo
