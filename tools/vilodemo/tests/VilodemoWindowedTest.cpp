// The demo in a real window (its own CTest case runs these under a virtual
// X display; headless they skip): the same frame through the ES 2.0 and
// ES 1.1 devices, and SDL input reaching the application.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/host/Mode.h"
#include "tools/vilodemo/VilodemoApp.h"
#include "tools/vilodemo/tests/VilodemoTestKit.h"

namespace vilodemo {
namespace {

// Two devices may round a blended edge or a glyph's coverage one step apart
// in RGB565; a channel within this much agrees.
constexpr int kChannelTolerance = 12;
// Pixels outside the channel tolerance, in thousandths of the frame.
constexpr int kMaxDifferentPerMille = 2;

class WindowedApp : public VilodemoApp {
public:
    Vilo::iPhoneOSAppDriver* driver() { return static_cast<Vilo::iPhoneOSAppDriver*>(mAppDriver); }
    void ButtonDepress(int id) override {
        VilodemoApp::ButtonDepress(id);
        if (id == kButtonId) ++clicks;
    }
    void UpdateFrames() override {
        VilodemoApp::UpdateFrames();
        if (onUpdate) onUpdate(++updates);
    }
    std::function<void(int)> onUpdate;
    int updates = 0;
    int clicks = 0;
};

class VilodemoWindowedTest : public VilodemoFixture {
protected:
    // Launches the demo asking for the ES 2.0 device or not and runs its
    // frames for 400 ms of the real clock (longer until a frame is
    // presented); answers the last frame presented.
    // With the ES 2.0 context refused, the view falls back to ES 1.1.
    hostkit::gl::testing::Frame DrawWith(bool gles20, bool refuseEs20 = false) {
        WindowedApp app;
        app.SetBoolean("drivers.ios.use_gles20", gles20);
        Vilo::SetAppDriver(app.driver());
        app.driver()->InitPreAppLaunch();
        if (refuseEs20) hostkit::fault::Arm("gl.context");
        ViloApplicationDelegate delegate;
        EXPECT_TRUE(delegate.initApplicaion());
        EXPECT_EQ(Vilo::IsOpenGLES20(app.driver()), gles20 && !refuseEs20);
        delegate.applicationDidBecomeActive();
        // 400 ms of frames, and on a loaded machine on until one was presented.
        const int presents = hostkit::gl::testing::PresentCount();
        const uint64_t end = hostkit::clock::MonotonicMs() + 400, latest = end + 10000;
        while (hostkit::clock::MonotonicMs() < end ||
               (hostkit::gl::testing::PresentCount() == presents && hostkit::clock::MonotonicMs() < latest))
            app.driver()->UpdateAppStep(nullptr);
        delegate.applicationWillResignActive();
        Vilo::SetAppDriver(nullptr);
        return hostkit::gl::testing::LastPresentedFrame();
    }
};

TEST_F(VilodemoWindowedTest, BothDevicesDrawTheSameFrameInAWindow) {
    if (hostkit::host::Headless()) GTEST_SKIP() << "headless: no window";
    ASSERT_TRUE(written);
    const hostkit::gl::testing::Frame es2 = DrawWith(true);
    int w = 0, h = 0;
    ASSERT_TRUE(hostkit::gl::testing::WindowSize(w, h)) << "presents show in a window";
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    const hostkit::gl::testing::Frame es1 = DrawWith(false);
    const hostkit::gl::testing::Frame fallback = DrawWith(true, true);
    ASSERT_EQ(es2.width, 640);
    ASSERT_EQ(es2.height, 480);
    ASSERT_EQ(es1.width, es2.width);
    ASSERT_EQ(es1.height, es2.height);
    EXPECT_EQ(fallback.rgba, es1.rgba) << "the fallback draws with the ES 1.1 device";

    // The panel's fill is drawn by both (not a blank frame agreeing with a
    // blank frame).
    EXPECT_EQ(es2.Argb(60, 150) & 0xFFFFFF, es1.Argb(60, 150) & 0xFFFFFF);
    EXPECT_NE(es2.Argb(60, 150) & 0xFFFFFF, 0u);
    int different = 0;
    for (size_t i = 0; i < es2.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(es2.rgba[i + c]) - int(es1.rgba[i + c])) > kChannelTolerance) {
                ++different;
                break;
            }
    EXPECT_LE(different * 1000, kMaxDifferentPerMille * es2.width * es2.height)
        << different << " pixels differ between the devices";
}

// Posts an SDL event as the window system would.
void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Text(const char* text) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// The whole application loop: SDL's queue is the event source, a mouse click
// on the button is a touch that presses it, a click on the field and typed
// text fill it, sound goes out through SDL, and the counted run ends.
TEST_F(VilodemoWindowedTest, SdlClicksAndTextReachTheApplication) {
    if (hostkit::host::Headless()) GTEST_SKIP() << "headless: no window";
    ASSERT_TRUE(written);
    WindowedApp app;
    bool sdlAudio = false;
    app.onUpdate = [&](int update) {
        switch (update) {
        case 2: sdlAudio = SDL_WasInit(SDL_INIT_AUDIO) != 0; break;
        case 5: Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 220)); break;
        case 10: Push(Mouse(SDL_MOUSEBUTTONUP, 100, 220)); break;
        case 15: Push(Mouse(SDL_MOUSEBUTTONDOWN, 300, 215)); break;
        case 20: Push(Mouse(SDL_MOUSEBUTTONUP, 300, 215)); break;
        case 25: Push(Text("ok.")); break;
        case 40: hostkit::app::Quit(0); break;
        default: break;
        }
    };
    Vilo::SetAppDriver(app.driver());
    Vilo::ViloAppRun(&app);
    EXPECT_GE(app.updates, 40);
    EXPECT_LT(app.updates, 80) << "the run ends soon after Quit";
    EXPECT_TRUE(sdlAudio) << "the music plays through SDL's audio output (its dummy driver without a device)";
    EXPECT_EQ(app.clicks, 1);
    EXPECT_EQ(app.mEdit->mText, L"ok.");
}

} // namespace
} // namespace vilodemo
