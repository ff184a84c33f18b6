// The demo headless from a script: launched in order, frames once active,
// the button's click in the mixed output at its gain, typed text exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "tools/vilodemo/DemoContent.h"
#include "tools/vilodemo/VilodemoApp.h"
#include "tools/vilodemo/tests/VilodemoTestKit.h"

namespace vilodemo {
namespace {

class CountingApp : public VilodemoApp {
public:
    void UpdateFrames() override {
        VilodemoApp::UpdateFrames();
        ++updates;
    }
    Vilo::iPhoneOSAppDriver* driver() { return static_cast<Vilo::iPhoneOSAppDriver*>(mAppDriver); }
    int updates = 0;
};

using VilodemoTest = VilodemoFixture;

TEST_F(VilodemoTest, AScriptedRunTypesTextAndPlaysTheClick) {
    ASSERT_TRUE(written);
    CountingApp app;
    Vilo::SetAppDriver(app.driver());
    app.driver()->InitPreAppLaunch();
    ViloApplicationDelegate delegate;
    ASSERT_TRUE(delegate.initApplicaion());
    EXPECT_TRUE(app.mSoundLoaded);
    EXPECT_TRUE(app.mMusicLoaded);
    EXPECT_EQ(app.updates, 0) << "no frames before the application is active";
    delegate.applicationDidBecomeActive();

    // Tap the field, type (the full stop included), tap the button.
    ASSERT_TRUE(hostkit::events::Play(nlohmann::json::parse(R"([
        {"t": 20, "touch": {"id": 1, "phase": "began", "x": 300, "y": 215}},
        {"t": 40, "touch": {"id": 1, "phase": "ended", "x": 300, "y": 215}},
        {"t": 60, "text": "v1.2 ok."},
        {"t": 80, "touch": {"id": 2, "phase": "began", "x": 100, "y": 220}},
        {"t": 100, "touch": {"id": 2, "phase": "ended", "x": 100, "y": 220}}])")));
    const uint64_t end = hostkit::clock::MonotonicMs() + 150;
    while (hostkit::clock::MonotonicMs() < end) app.driver()->UpdateAppStep(nullptr);
    EXPECT_GT(app.updates, 10);
    EXPECT_EQ(app.mEdit->mText, L"v1.2 ok.");

    // The click is panned fully right at half volume under the application's
    // effects volume: the right channel carries it on top of the centred
    // music.
    std::vector<float> out(2 * 8192);
    hostkit::audio::RenderFor(8192, out.data());
    int clickFrames = 0;
    for (size_t k = 0; k < 8192; ++k) {
        const float difference = (out[2 * k + 1] - out[2 * k]) * 32768.0f;
        if (difference > 1) {
            ++clickFrames;
            EXPECT_NEAR(difference, kClickAmplitude * VilodemoApp::kClickVolume * app.mSfxVolume, 2.0f) << k;
        }
    }
    EXPECT_EQ(clickFrames, kClickFrames);
}

} // namespace
} // namespace vilodemo
