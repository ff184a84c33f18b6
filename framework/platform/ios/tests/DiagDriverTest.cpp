// Device facts, reachability and the diagnostics driver.

#include <gtest/gtest.h>

#include <string>
#include <nlohmann/json.hpp>

#include "framework/platform/ios/bridges/ViloDevice.h"
#include "framework/platform/ios/bridges/iPhoneOSDiagDriver.h"
#include "hostkit/net/Net.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

// Checks the device tables, the network flags and the diagnostics driver, partly on simulated
// settings and partly on the real thread running the test. The table tests set or pass a text and
// compare the number or string that comes back. The call stack and watchpoint tests depend on what
// the host offers, so they check limits and relations rather than fixed values, and the watchpoint
// test skips itself where the host refuses. Handles from setting a watchpoint have to be cleared
// again to free their slots.
class DiagDriverTest : public hostkit::testing::HostTest {
protected:
    iPhoneOSDiagDriver driver;
};

TEST_F(DiagDriverTest, ModelAndVersionNumbersFollowTheirTables) {
    struct Case {
        const char* machine;
        int model;
    };
    // A name outside the table gives 14, and so does an empty one; "i386" has its own number, 13.
    for (const Case& c : {Case{"iPod1,1", 0}, Case{"iPhone2,1", 5}, Case{"iPhone4,1", 9}, Case{"iPad2,1", 12},
                          Case{"i386", 13}, Case{"iPad7,5", 14}, Case{"", 14}})
        EXPECT_EQ(ViloDevice::DeviceModelOf(c.machine), c.model) << c.machine;
    struct Version {
        const char* text;
        int number;
    };
    // The numbers rise with the version and level off at both ends: "3.1.3" gives 0, and "12.4"
    // shares 11 with "5.0.1".
    for (const Version& v : {Version{"3.1.3", 0}, Version{"3.2.2", 3}, Version{"4.0.2", 6}, Version{"5.0", 10},
                             Version{"5.0.1", 11}, Version{"12.4", 11}})
        EXPECT_EQ(ViloDevice::SystemVersionOf(v.text), v.number) << v.text;
    hostkit::settings::Override("device.systemVersion", "4.2");
    EXPECT_EQ(ViloDevice::getSystemVersion(), 8);
    EXPECT_EQ(&ViloDevice::sharedInstance(), &ViloDevice::sharedInstance());
}

TEST_F(DiagDriverTest, ReachabilityNeedsTheFlagsAndAConnection) {
    struct Case {
        uint32_t flags;
        bool connected;
    };
    // reachable 0x2, connection required 0x4, transient connection 0x1
    for (const Case& c : {Case{0x2, true}, Case{0x0, false}, Case{0x6, false}, Case{0x1, true}, Case{0x5, true}}) {
        hostkit::net::sim::SetReachability(c.flags);
        EXPECT_EQ(ViloDevice::connectedToNetwork(), c.connected) << c.flags;
    }
}

TEST_F(DiagDriverTest, InformationStrings) {
    hostkit::settings::Override("device.machine", "iPad2,1");
    hostkit::settings::Override("device.osVersionString", "Version 5.0 (Build 9A334)");
    hostkit::settings::Override("device.idfv", "6F1C1E7A-0000-4000-8000-00000000ABCD");
    EXPECT_STREQ(driver.GetInfoString(INFO_MACHINE), "iPad2,1");
    EXPECT_STREQ(driver.GetInfoString(INFO_OS_VERSION), "Version 5.0 (Build 9A334)");
    EXPECT_STREQ(driver.GetInfoString(INFO_DEVICE_ID), "6F1C1E7A-0000-4000-8000-00000000ABCD");
    // A value outside the known kinds gives null, which the second variant turns into an empty
    // text that can be used as a string.
    EXPECT_EQ(driver.GetInfoString(static_cast<EInfoStringType>(9)), nullptr);
    EXPECT_STREQ(driver.GetInfoStringSafe(static_cast<EInfoStringType>(9)), "");
    EXPECT_EQ(ViloDevice::getDeviceUDID(), "6F1C1E7A-0000-4000-8000-00000000ABCD");
}

TEST_F(DiagDriverTest, TheHardwareAddressIsASetting) {
    EXPECT_EQ(iPhoneOSDiagDriver::PrimaryMacAddress(), "");
    // One pair too few, one too many, and a pair that is not hexadecimal: each is refused whole,
    // giving an empty text. A valid address comes back in capitals.
    for (const char* bad : {"00:11:22:33:44", "00:11:22:33:44:55:66", "zz:11:22:33:44:55"}) {
        hostkit::settings::Override("device.macAddress", bad);
        EXPECT_EQ(iPhoneOSDiagDriver::PrimaryMacAddress(), "") << bad;
    }
    hostkit::settings::Override("device.macAddress", "0a:1b:2c:3d:4e:5f");
    EXPECT_EQ(iPhoneOSDiagDriver::PrimaryMacAddress(), "0A:1B:2C:3D:4E:5F");
}

TEST_F(DiagDriverTest, SymbolLinesBecomeFunctionNames) {
    struct Case {
        const char* line;
        const char* text;
    };
    for (const Case& c : {
             // The name starting with "_Z" is picked out of either line layout, its offset
             // dropped, and demangled. One that cannot be demangled keeps its raw form with "()"
             // added, and a line without such a name is returned unchanged.
             Case{"3   qv3   0x0001 _ZN4Vilo5Board6UpdateEv + 12", "Vilo::Board::Update()"},
             Case{"./qv3(_ZN4Vilo5Board6UpdateEv+0x1c) [0x5555]", "Vilo::Board::Update()"},
             Case{"3   qv3   0x0001 _Zbroken + 12", "_Zbroken()"},
             Case{"3   qv3   0x0001 main + 12", "3   qv3   0x0001 main + 12"},
             Case{"./qv3() [0x5555]", "./qv3() [0x5555]"},
         })
        EXPECT_EQ(iPhoneOSDiagDriver::SymbolText(c.line), c.text) << c.line;
}

TEST_F(DiagDriverTest, CallStacksOfTheCallingThread) {
    EXPECT_EQ(driver.GetCallStack(nullptr, 0), 0);
    void* frames[8] = {};
    const int count = driver.GetCallStack(frames, 4);
    ASSERT_GT(count, 0);
    EXPECT_LE(count, 4);
    // A null array just counts, and must agree with the call that filled one at the same depth.
    EXPECT_EQ(driver.GetCallStack(nullptr, 4), count);
    for (int i = 0; i < count; ++i) EXPECT_NE(frames[i], nullptr);
    // One text is written per frame; at most 4 were asked for, so 8 are enough.
    std::string texts[8];
    ASSERT_TRUE(driver.GetTextForCallStack(frames, count, texts));
    for (int i = 0; i < count; ++i) EXPECT_FALSE(texts[i].empty());
    // Capped at 63 however many are asked for.
    void* many[100];
    EXPECT_LE(driver.GetCallStack(many, 100), 62);
}

TEST_F(DiagDriverTest, WatchpointsTakeTheFourSlotsOfTheThread) {
    EXPECT_FALSE(driver.ClearHardwareBreakpoint(nullptr));
    // Static, so the watched addresses outlive the calls; the fifth element serves to try one slot
    // more than the platform has.
    static long watched[5];
    EXPECT_EQ(driver.SetHardwareBreakpoint(HWBP_WRITE, &watched[0], 3), nullptr); // lengths 1, 2, 4, 8 only
    void* first = driver.SetHardwareBreakpoint(HWBP_WRITE, &watched[0], 8);
    if (first == nullptr) GTEST_SKIP() << "the host does not allow hardware breakpoints";
    // The other three start as null and stay so where setting fails, which lets the loops below
    // tell taken slots from refused ones.
    void* handles[4] = {first};
    for (int i = 1; i < 4; ++i) handles[i] = driver.SetHardwareBreakpoint(HWBP_READ_WRITE, &watched[i], 8);
    // Hosts may have fewer debug registers than the platform's four.
    int taken = 0;
    for (void* handle : handles) taken += handle != nullptr;
    // The fifth is sure to be refused only when all four slots are really in use.
    if (taken == 4) {
        EXPECT_EQ(driver.SetHardwareBreakpoint(HWBP_WRITE, &watched[4], 8), nullptr);
    }
    for (void* handle : handles) {
        if (handle != nullptr) {
            EXPECT_TRUE(driver.ClearHardwareBreakpoint(handle));
        }
    }
    // Succeeds only if clearing gave the slots back; a slot still held could leave none free here.
    void* again = driver.SetHardwareBreakpoint(HWBP_WRITE, &watched[4], 8);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(driver.ClearHardwareBreakpoint(again));
}

} // namespace
} // namespace Vilo
