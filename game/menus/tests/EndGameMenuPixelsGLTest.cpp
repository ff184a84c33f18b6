// The end-game menu after a Lightning game (the built content, 1024x768),
// drawn by the game launched as the platform layer launches it (headless on
// EGL), once on the OpenGL ES 2.0 device and once on the ES 1.1 device that
// the launch falls back to when ES 2.0 is refused, and drawn by the game run
// headless on the software device of a memory image: each of its buttons is
// drawn where a touch lands on it (hiding it changes its rectangle's pixels,
// and the widget found under its middle is the button), and the GL frames and
// the software frame agree within a stated tolerance.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/app/tests/GameOnDeviceKit.h"
#include "game/board/Board.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/EndGameMenuContainer.h"
#include "game/modes/tests/ParticleKit.h"
#include "game/player/Profile.h"
#include "game/services/AgeGateView.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/RankBarWidget.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/ContentKit.h"
#include "hostkit/testing/Testing.h"


namespace {

using namespace Vilo;

constexpr int kEndGameMenuSlot = 6;
constexpr int kLightning = 4;

class EndGameMenuPixelsGLTest : public gametest::GameOnDeviceTest {
protected:
    enum class Device { ES20, ES11, Software };

    // The game launched on a device, a named player, a Lightning game ended
    // on the end-game menu. The GL devices draw on a GL view, as the platform
    // layer launches the game (ES 1.1 when ES 2.0 is refused); the software
    // device draws into a memory image, as a headless run does.
    void LaunchToEndGameMenu(Device device) {
        MakeApp();
        if (device == Device::Software) {
            LaunchOnSoftware();
        } else {
            // The ES 2.0 context refused, the view falls back to ES 1.1.
            if (device == Device::ES11) hostkit::fault::Arm("gl.context");
            ASSERT_TRUE(LaunchOnGLView());
            ASSERT_EQ(driver->mGraphicsDriver->IsES20(), device == Device::ES20);
        }
        CompleteLoading(L"Pixels");
        // The posted work: the consent answer, the behaviour control's failed
        // download and the metrics' replies.
        hostkit::runloop::testing::RunUntilIdle();
        Steps([&] { return app->mInterfaceState == 1; }, 5000);
        ASSERT_EQ(app->mInterfaceState, 1);
        app->DoNewGame(kLightning);
        ASSERT_NE(app->mBoard, nullptr);
        Steps([&] { return false; }, 200);
        app->mBoard->mGameStats[0] = 75;
        app->mBoard->mGameOver = true;
        app->DoEndGameMenu(kLightning);
        ASSERT_EQ(app->mInterfaceState, 3);
        menu = static_cast<EndGameMenu*>(app->mInterfaceWidgets[kEndGameMenuSlot]);
        ASSERT_NE(menu, nullptr);
        Steps([&] { return menu->ButtonsEnabled() && !menu->IsTransitioning(); }, 1000);
        ASSERT_TRUE(menu->ButtonsEnabled());
        Steps([&] { return false; }, 100); // the counts and labels at rest
    }
    // Update steps until the condition holds, at most the given number.
    template <class Condition>
    void Steps(Condition condition, int most) {
        for (int step = 0; step < most && !condition(); ++step) app->UpdateFrames();
    }
    // The whole screen drawn on the device: on GL ended as a frame and read
    // back from the view's framebuffer, in software the memory image's pixels.
    hostkit::gl::testing::Frame Frame() {
        if (delegate != nullptr) SetGLViewContext(driver);
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
        if (delegate == nullptr) return Pixels(screen);
        driver->mGraphicsDriver->Redraw(nullptr);
        return hostkit::gl::testing::ReadPixels(0, 0, app->mWidth, app->mHeight);
    }
    static hostkit::gl::testing::Frame Pixels(MemoryImage& image) {
        hostkit::gl::testing::Frame frame{image.mWidth, image.mHeight, {}};
        const uint32_t* bits = image.GetBits();
        for (int i = 0; i < image.mWidth * image.mHeight; ++i)
            for (int shift : {16, 8, 0, 24}) frame.rgba.push_back(static_cast<uint8_t>(bits[i] >> shift));
        return frame;
    }
    // How many pixels of a rectangle differ between two frames by more than the tolerance.
    static int Changed(const hostkit::gl::testing::Frame& a, const hostkit::gl::testing::Frame& b,
                       const TRect<int>& rect, int tolerance) {
        int changed = 0;
        for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, a.height); ++y)
            for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, a.width); ++x)
                changed += Vilo::testing::RgbDistance(a.Argb(x, y), b.Argb(x, y)) > tolerance;
        return changed;
    }
    // Each button of the menu is drawn where a touch lands on it: the widget
    // under its middle is the button, and hiding it changes its rectangle.
    void ExpectButtonsDrawnWhereTouched() {
        const hostkit::gl::testing::Frame shown = Frame();
        ASSERT_EQ(shown.width, 1024);
        for (Qv3Button* button : {menu->mPlayAgainButton, menu->mMainMenuButton}) {
            ASSERT_NE(button, nullptr);
            const TPoint<int> at = button->GetAbsPos();
            const TRect<int> rect(at.x, at.y, button->mWidth, button->mHeight);
            SCOPED_TRACE(::testing::Message() << "button " << button->mId << " at " << at.x << "," << at.y);
            EXPECT_EQ(app->mWidgetManager->GetWidgetAt(at.x + rect.width / 2, at.y + rect.height / 2, nullptr, nullptr),
                      button);
            button->SetVisible(false);
            const hostkit::gl::testing::Frame hidden = Frame();
            button->SetVisible(true);
            // The button's art (rounded, its label inside) covers a good part of its rectangle.
            EXPECT_GT(Changed(shown, hidden, rect, 12), rect.width * rect.height / 10);
        }
    }

    EndGameMenu* menu = nullptr;
};

TEST_F(EndGameMenuPixelsGLTest, OnEveryDeviceTheButtonsAreDrawnWhereTouchesLandAndTheFramesAgree) {
    hostkit::gl::testing::Frame frames[3];
    std::vector<TRect<int>> buttons;
    const std::pair<Device, const char*> devices[] = {
        {Device::ES20, "ES 2.0"}, {Device::ES11, "ES 1.1"}, {Device::Software, "software"}};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(devices[d].second);
        ASSERT_NO_FATAL_FAILURE(LaunchToEndGameMenu(devices[d].first));
        ASSERT_NO_FATAL_FAILURE(ExpectButtonsDrawnWhereTouched());
        frames[d] = Frame();
        buttons.clear();
        for (Qv3Button* button : {menu->mPlayAgainButton, menu->mMainMenuButton})
            buttons.emplace_back(button->GetAbsPos().x, button->GetAbsPos().y, button->mWidth, button->mHeight);
        app.reset();
        delegate.reset();
    }
    // The devices draw the same frame: against ES 2.0, at most 2 per mille of
    // the pixels differ by more than 12 steps of a channel (edges of scaled and
    // filtered art, text rasterised at fractional positions). The software
    // device's stretched draws take no colour, so it draws a label shrunk to
    // fit its button in a smaller copy of the font, laid out glyph by glyph a
    // pixel or two apart from the GL devices' scaled string: there the
    // buttons are checked by the hide test above, the rest of the frame here.
    for (int d = 1; d < 3; ++d) {
        int differing = Changed(frames[0], frames[d], TRect<int>(0, 0, 1024, 768), 12);
        if (devices[d].first == Device::Software)
            for (const TRect<int>& button : buttons) differing -= Changed(frames[0], frames[d], button, 12);
        EXPECT_LE(differing, 1024 * 768 * 2 / 1000) << differing << " pixels of the " << devices[d].second
                                                     << " frame differ";
    }
}

// The stats page's rank bar sparkles on its filled part alone: on every
// device an effect whose dots are emitted below the bar, half of it filled,
// changes no pixel of the page.
TEST_F(EndGameMenuPixelsGLTest, TheRankBarsSparklesStayOnTheBar) {
    for (const Device device : {Device::ES20, Device::Software}) {
        SCOPED_TRACE(device == Device::ES20 ? "ES 2.0" : "software");
        ASSERT_NO_FATAL_FAILURE(LaunchToEndGameMenu(device));
        PIEffect below;
        ASSERT_TRUE(gametest::LoadRedParticles(roots, below, [](PIEffectFile& file) {
            file.mLayers[0].mEmitterInstanceDefVector[0].mPosition = pitest::At(32, 150);
        }));
        // The bar shown again with that effect for its own.
        RankBarWidget* bar = menu->mStatsContainer->mRankBar;
        PIEffect* const shipped = PIEFFECT_LEVELBAR_PINK;
        PIEFFECT_LEVELBAR_PINK = &below;
        bar->Shown(app->mBoard);
        PIEFFECT_LEVELBAR_PINK = shipped;
        ASSERT_NE(bar->mEffect, nullptr);
        Profile& player = *app->mProfile;
        const auto rank = static_cast<unsigned>(player.mRank);
        player.mRankPoints = (player.GetRankPoints(rank) + player.GetRankPoints(rank + 1)) / 2;
        // Frames shown as the game shows them: the particles live through the
        // effect's updates and draws.
        for (int frame = 0; frame < 60; ++frame) {
            app->UpdateFrames();
            Frame();
        }
        EXPECT_GT(bar->mEffect->GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 10);
        const hostkit::gl::testing::Frame lit = Frame();
        for (PILayer& layer : bar->mEffect->mLayerVector) layer.mVisible = false;
        EXPECT_EQ(Changed(lit, Frame(), TRect<int>(0, 0, 1024, 768), 12), 0) << "sparkles off the bar";
        app.reset();
        delegate.reset();
    }
}

} // namespace
