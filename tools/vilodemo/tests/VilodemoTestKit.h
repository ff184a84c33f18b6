#pragma once

#include "framework/platform/ios/bridges/ViloBridges.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "tools/vilodemo/DemoContent.h"

#include <nlohmann/json.hpp>

namespace vilodemo {

// A clean host with the demo's content written and a 640 x 480 screen of
// scale 1, so that touches land on the widgets' own coordinates.
class VilodemoFixture : public hostkit::testing::HostTest {
protected:
    VilodemoFixture() {
        Vilo::bridges::testing::ForgetCaches();
        hostkit::bundle::testing::Forget();
        written = WriteDemoContent(roots.Content());
        hostkit::settings::Override("screen.points", nlohmann::json::array({640, 480}));
        hostkit::settings::Override("screen.scale", 1);
    }
    ~VilodemoFixture() override {
        Vilo::SetAppDriver(nullptr);
        Vilo::bridges::testing::ForgetCaches();
    }
    bool written = false;
};

} // namespace vilodemo
