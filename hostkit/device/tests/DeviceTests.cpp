#include "hostkit/device/Device.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace hostkit::device {
namespace {

class DeviceTest : public testing::HostTest {};

TEST_F(DeviceTest, DefaultsDescribeAnIPad) {
    EXPECT_EQ(Machine(), "iPad7,5");
    EXPECT_EQ(SystemVersion(), "17.0");
    EXPECT_EQ(OSVersionString(), "Version 17.0");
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

TEST_F(DeviceTest, HardwareFactsComeFromSettings) {
    EXPECT_EQ(ModelName(), "iPad");
    EXPECT_EQ(MemoryBytes(), uint64_t(2) << 30);
    EXPECT_EQ(CpuArch(), "arm64");
    EXPECT_EQ(Cores(), 6);
    ASSERT_TRUE(DefaultGpu());
    EXPECT_TRUE(DefaultGpu()->supportsAstc);
    settings::Override("device.gpu", nullptr); // a device without a GPU device
    EXPECT_FALSE(DefaultGpu());
    settings::Override("device.gpu", {{"name", "G"}, {"astc", "yes"}});
    EXPECT_EQ(DefaultGpu()->name, "G");
    EXPECT_FALSE(DefaultGpu()->supportsAstc);
    settings::Override("device.gpu", {{"name", 7}, {"astc", true}}); // a name that is no text reads as none
    EXPECT_EQ(DefaultGpu()->name, "");
    EXPECT_TRUE(DefaultGpu()->supportsAstc);
    EXPECT_GT(ResidentBytes(), 0u);
}

TEST_F(DeviceTest, SystemVersionComparesByNumber) {
    settings::Override("device.systemVersion", "14.0");
    EXPECT_TRUE(SystemVersionAtLeast(14));
    EXPECT_TRUE(SystemVersionAtLeast(9, 3));
    EXPECT_FALSE(SystemVersionAtLeast(14, 1));
    settings::Override("device.systemVersion", "9.10");
    EXPECT_TRUE(SystemVersionAtLeast(9, 2));
    EXPECT_FALSE(SystemVersionAtLeast(10));
}

TEST_F(DeviceTest, VendorIdentifierIsMadeOnceAndKept) {
    const std::optional<std::string> first = IdentifierForVendor();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 36u);
    EXPECT_EQ(*first, *IdentifierForVendor());
    for (char c : *first)
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
    settings::Override("device.idfv", "AB-CD");
    EXPECT_EQ(IdentifierForVendor(), "AB-CD");
}

// Asked for before the data folder's sandbox is made (as the libraries'
// static initialisers ask, before the program has accepted its arguments),
// the id leaves the folder absent, and it is the id the sandbox keeps once
// it is made.
TEST_F(DeviceTest, AVendorIdentifierHandedOutBeforeTheSandboxIsKeptWithIt) {
    const std::string data = roots.Data() + "/fresh";
    fs::testing::ForceRoots(roots.Content(), data);
    const std::optional<std::string> early = IdentifierForVendor();
    ASSERT_TRUE(early);
    EXPECT_EQ(IdentifierForVendor(), early);
    EXPECT_FALSE(fs::Stat(data).exists) << "asking for the id wrote into the data folder";

    EXPECT_EQ(fs::DataDir(), data);
    const std::optional<fs::Bytes> kept = fs::ReadFile(data + "/Library/idfv");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), *early);
    fs::testing::ForceRoots(roots.Content(), data); // a later run on the same folder
    EXPECT_EQ(IdentifierForVendor(), early);
}

} // namespace
} // namespace hostkit::device
