/*
 * Runs Headless() through a table of environment and setting combinations. Each row sets all four
 * inputs, so nothing carries over from the row before, and the fixture's Env puts the environment
 * back when the test ends.
 */
#include "hostkit/host/Mode.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

namespace hostkit::host {
namespace {

// Sets or clears environment variables for one test and restores them after.
class Env {
public:
    ~Env() {
        for (auto& [name, value] : mSaved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    void Set(const std::string& name, const char* value) {
        // Only the first Set of a name saves its old value; a later row would otherwise save what
        // an earlier one had set. A variable that was unset is kept as nullopt, apart from an
        // empty one, and is unset again at the end.
        if (!mSaved.count(name)) {
            const char* old = std::getenv(name.c_str());
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> mSaved;
};

class ModeTest : public hostkit::testing::HostTest {
protected:
    // As a member of the derived fixture it is destroyed, and the environment restored, before
    // HostTest's own destructor runs.
    Env env;
};

TEST_F(ModeTest, HeadlessFromEnvironmentSettingOrMissingDisplay) {
    struct Case {
        const char* headless;
        const char* mode;
        const char* display;
        const char* wayland;
        bool expected;
    };
    // A nullptr unsets the variable, while "" sets it empty; both count as no display. The last
    // row shows that "0" does not force headless.
    const Case cases[] = {
        {"1", "", ":0", nullptr, true},
        {nullptr, "headless", ":0", nullptr, true},
        {nullptr, "", nullptr, nullptr, true},
        {nullptr, "", "", "", true},
        {nullptr, "", ":0", nullptr, false},
        {nullptr, "windowed", nullptr, "wayland-0", false},
        {"0", "", ":0", nullptr, false},
    };
    for (const Case& c : cases) {
        env.Set("QV3_HEADLESS", c.headless);
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", c.wayland);
        settings::Override("host.mode", c.mode);
        EXPECT_EQ(Headless(), c.expected) << (c.headless ? c.headless : "-") << " " << c.mode << " "
                                          << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
    }
}

} // namespace
} // namespace hostkit::host
