#include "hostkit/settings/SettingsJson.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace hostkit::settings {
namespace {

using hostkit::testing::HostTest;

class SettingsTest : public HostTest {};

TEST_F(SettingsTest, GetWalksDottedKeysAndChecksTheType) {
    Override("sim", {{"appstore", {{"enabled", true}, {"count", 3}, {"rate", 0.5}, {"name", "x"}}}});
    EXPECT_TRUE(Get("sim.appstore.enabled", false));
    EXPECT_EQ(Get("sim.appstore.count", 0), 3);
    EXPECT_DOUBLE_EQ(Get("sim.appstore.rate", 0.0), 0.5);
    EXPECT_DOUBLE_EQ(Get("sim.appstore.count", 0.0), 3.0); // integers read as doubles
    EXPECT_EQ(Get("sim.appstore.name", "none"), "x");
    // Wrong type, missing step, or a step through a non-object: the fallback.
    EXPECT_EQ(Get("sim.appstore.name", 7), 7);
    EXPECT_EQ(Get("sim.appstore.rate", 7), 7);
    EXPECT_FALSE(Get("sim.appstore.count", false));
    EXPECT_EQ(Get("sim.gamecenter.enabled", "dflt"), "dflt");
    EXPECT_EQ(Get("sim.appstore.name.deeper", 1), 1);
    EXPECT_FALSE(Find("sim.nothing"));
}

// A number the asked type cannot hold, or one outside the asked range, gives
// the fallback and is warned about once until the settings change.
TEST_F(SettingsTest, NumbersOutsideTheirTypeOrRangeGiveTheFallbackWarnedOnce) {
    const struct {
        nlohmann::json value;
        int asInt, inRange; // Get<int>, GetInRange<int>(.., 1, 100)
        float asFloat;
        bool warned;
    } cases[] = {
        {50, 50, 50, 50.0f, false},
        {2147483648, -1, -1, 2147483648.0f, true},
        {-2147483649, -1, -1, -2147483649.0f, true},
        {18446744073709551615u, -1, -1, 18446744073709551615.0f, true},
        {1e300, -1, -1, -1.0f, true},
        {0, 0, -1, 0.0f, true},
        {2.5, -1, -1, 2.5f, true},
    };
    log::Capture(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Override("n", c.value);
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(Get("n", -1), c.asInt);
            EXPECT_EQ(GetInRange("n", -1, 1, 100), c.inRange);
            EXPECT_EQ(Get("n", -1.0f), c.asFloat);
        }
        EXPECT_EQ(log::Take().size(), c.warned ? 1u : 0u);
    }
    log::Capture(false);
}

TEST_F(SettingsTest, OverrideCreatesThePathAndReplacesNonObjects) {
    Override("a.b.c", 1);
    EXPECT_EQ(Get("a.b.c", 0), 1);
    Override("a.b.c.d", "deep"); // c was a number; it becomes an object
    EXPECT_EQ(Get("a.b.c.d", ""), "deep");
    Override("a.b", false);
    EXPECT_FALSE(Find("a.b.c"));
    EXPECT_EQ(Find("a"), nlohmann::json({{"b", false}}));
}

class SettingsFileTest : public HostTest {
protected:
    ~SettingsFileTest() override {
        unsetenv("QV3_HOST_SETTINGS");
        testing::Reload();
    }
    void Use(const std::string& text) {
        roots.WriteContent("host/settings.json", text);
        testing::Reload();
    }
};

TEST_F(SettingsFileTest, ReadsTheContentFileOnFirstUseAndOverridesWin) {
    Use(R"({"clock": {"epoch": 1234}, "host": {"mode": "headless"}})");
    EXPECT_EQ(Get("clock.epoch", 0), 1234);
    Override("clock.epoch", 99);
    EXPECT_EQ(Get("clock.epoch", 0), 99);
    EXPECT_EQ(Get("host.mode", ""), "headless");
}

TEST_F(SettingsFileTest, EnvironmentNamesTheFile) {
    roots.WriteContent("other.json", R"({"x": 5})");
    setenv("QV3_HOST_SETTINGS", (roots.Content() + "/other.json").c_str(), 1);
    testing::Reload();
    EXPECT_EQ(Get("x", 0), 5);
}

TEST_F(SettingsFileTest, DamagedOrMissingFileGivesAnEmptyDocument) {
    log::Capture(true);
    for (const char* text : {"{\"clock\": ", "[1, 2]"}) {
        Use(text);
        EXPECT_EQ(Get("clock.epoch", 7), 7) << text;
        EXPECT_EQ(log::Take().size(), 1u) << text;
    }
    testing::Reload(); // no file at all: quietly empty
    setenv("QV3_HOST_SETTINGS", (roots.Content() + "/missing.json").c_str(), 1);
    EXPECT_FALSE(Find("clock"));
    EXPECT_TRUE(log::Take().empty());
}

} // namespace
} // namespace hostkit::settings
