#include "sdk/publisher/iOS/Base/TarvelDeviceInfo.h"

#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"

#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

namespace {

class TarvelDeviceInfoTest : public SdkTest {};

// The host settings' screen and device facts: a value a device cannot have
// (or a number no field can hold) is warned about once and reads as the
// default; a good one reads as it is.
TEST_F(TarvelDeviceInfoTest, FactsOutsideTheirRangeReadAsTheirDefaults) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    constexpr uint64_t kMemory = 2147483648u;
    const struct {
        const char* key;
        nlohmann::json value;
        bool warned;
        int width, height;
        unsigned cores, frequency;
        uint64_t memory;
    } cases[] = {
        {"screen.points", {800, 600.5}, false, 800, 600, cores, 0, kMemory},
        {"screen.points", {1e30, 768}, true, 1024, 768, cores, 0, kMemory},
        {"screen.points", {600, -1e30}, true, 600, 768, cores, 0, kMemory},
        {"screen.points", {0, 5e9}, true, 1024, 768, cores, 0, kMemory},
        {"screen.points", {"wide", 700}, true, 1024, 700, cores, 0, kMemory},
        {"screen.points", 1e30, true, 1024, 768, cores, 0, kMemory},
        {"device.cores", 4, false, 1024, 768, 4, 0, kMemory},
        {"device.cores", -3, true, 1024, 768, cores, 0, kMemory},
        {"device.cores", 1e30, true, 1024, 768, cores, 0, kMemory},
        {"device.cores", 18446744073709551615u, true, 1024, 768, cores, 0, kMemory},
        {"device.cpuFrequency", 2400000000u, false, 1024, 768, cores, 2400000000u, kMemory},
        {"device.cpuFrequency", -1, true, 1024, 768, cores, 0, kMemory},
        {"device.cpuFrequency", 5000000000, true, 1024, 768, cores, 0, kMemory},
        {"device.memory", 3221225472, false, 1024, 768, cores, 0, 3221225472u},
        {"device.memory", -1, true, 1024, 768, cores, 0, kMemory},
        {"device.memory", 1e30, true, 1024, 768, cores, 0, kMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        hostkit::settings::testing::Clear();
        hostkit::settings::Override(c.key, c.value);
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(TarvelDeviceInfo::screenWidthPoints(), c.width);
            EXPECT_EQ(TarvelDeviceInfo::screenHeightPoints(), c.height);
            EXPECT_EQ(TarvelDeviceInfo::cpuCoreCount(), c.cores);
            EXPECT_EQ(TarvelDeviceInfo::cpuFrequency(), c.frequency);
            EXPECT_EQ(TarvelDeviceInfo::physicalMemory(), c.memory);
        }
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), c.warned ? 1u : 0u) << (lines.empty() ? "" : lines[0]);
        if (c.warned) {
            EXPECT_NE(lines[0].find(std::string("setting ") + c.key), std::string::npos) << lines[0];
        }
    }
}

} // namespace
