#include "hostkit/device/Device.h"

#include "hostkit/settings/Settings.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::device {
namespace {

class DeviceTest : public testing::HostTest {};

TEST_F(DeviceTest, DefaultsDescribeAnIPad) {
    EXPECT_EQ(Machine(), "iPad7,5");
    EXPECT_EQ(SystemVersion(), "12.4");
    EXPECT_EQ(OSVersionString(), "Version 12.4");
    EXPECT_EQ(Idiom(), 1);
}

TEST_F(DeviceTest, SettingsOverrideAndWrongTypesFallBack) {
    settings::Override("device.machine", "iPhone6,1");
    settings::Override("device.systemVersion", "7.0.4");
    settings::Override("screen.idiom", "phone"); // not a number: the default holds
    EXPECT_EQ(Machine(), "iPhone6,1");
    EXPECT_EQ(OSVersionString(), "Version 7.0.4");
    EXPECT_EQ(Idiom(), 1);
    settings::Override("device.osVersionString", "Version 7.0.4 (Build 11B554a)");
    EXPECT_EQ(OSVersionString(), "Version 7.0.4 (Build 11B554a)");
}

} // namespace
} // namespace hostkit::device
