// A first start played through the menus on the built content, headless on
// the virtual clock, by touches on the drawn controls and typed text: the
// loader (no consent answer comes, so its time-out carries on), the
// new-player screen with a typed name, the main menu's welcome, and a mode
// started by its crystal ball.

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/app/tests/WidgetTestKit.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuProfile.h"
#include "game/player/Profile.h"
#include "game/services/WendrelWrapper.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3EditWidget.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/testing/Testing.h"

namespace {

using namespace Vilo;

class MenusPlayThroughTest : public hostkit::testing::HostTest {
protected:
    MenusPlayThroughTest() {
        const std::string command = "cp -rs '" QV3_SHIPPED_CONTENT "/.' '" + roots.Content() + "/'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        hostkit::settings::Override("screen.points", nlohmann::json::array({768, 1024}));
        hostkit::settings::Override("screen.scale", 1);
        hostkit::events::Clear();
        MainMenu::sServicesStarted = false;
    }
    ~MenusPlayThroughTest() override {
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        MainMenu::sServicesStarted = false;
        hostkit::events::Clear();
    }

    // Update steps until the virtual clock has moved on by ms.
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }
    // Runs until the condition holds, for at most ms of the clock.
    template <class Condition>
    bool RunUntil(Condition condition, uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (!condition() && hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
        return condition();
    }
    // A tap in the middle of a widget, where it is drawn on the screen.
    void Tap(Widget* widget) {
        const TPoint<int> at = widget->GetAbsPos();
        Touch touch = widgettest::MakeTouch(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2,
                                            static_cast<double>(hostkit::clock::MonotonicMs()) / 1000);
        app->TouchBegan(&touch);
        RunFor(50);
        app->TouchEnded(&touch);
        RunFor(50);
    }

    // The screen the frames are drawn into (the software device).
    MemoryImage screen;
    std::unique_ptr<Qv3App> app;
};

TEST_F(MenusPlayThroughTest, AFirstStartGoesFromTheLoaderThroughANewPlayerToAModeStartedByItsButton) {
    app = std::make_unique<Qv3App>();
    app->mAutoStartLoadingThread = false;
    static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
    // No consent answer comes: the menu's own time-out decides.
    hostkit::settings::Override("consent.withhold", true);
    app->Init();
    auto* menu = static_cast<MainMenu*>(app->mMainMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(app->mInterfaceState, 0);
    while (!app->mLoadingThreadCompleted) {
        app->mResStreamsManager->Update();
        std::this_thread::yield();
    }
    screen.Create(app->mWidth, app->mHeight);
    app->mWidgetManager->mScreenImage = &screen;

    // The loader: nothing moves for the consent time-out, then the ring follows the loading.
    RunFor(5000);
    EXPECT_EQ(menu->mSmoothedProgress, 0.0f);
    EXPECT_EQ(app->mInterfaceState, 0);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 9; }, 20000)); // the new-player screen
    EXPECT_TRUE(menu->mConsentDefaulted);
    EXPECT_GE(menu->mSmoothedProgress, 0.995f);
    EXPECT_TRUE(app->mProfile->mName.empty());

    // A typed name, saved.
    EditProfileDialog* edit = app->mEditProfileDialog;
    ASSERT_NE(edit, nullptr);
    RunFor(2000);
    Tap(edit->mNameEdit);
    // The field offers a default name: six backspaces clear it.
    nlohmann::json typing = nlohmann::json::array();
    for (int i = 0; i < 6; ++i) typing.push_back({{"t", 0u}, {"key", 8}});
    typing.push_back({{"t", 0u}, {"text", "Zed"}});
    ASSERT_TRUE(hostkit::events::Play(typing));
    RunFor(200);
    EXPECT_EQ(edit->mNameEdit->mText, L"Zed");
    Tap(edit->mSaveButton);

    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 1; }, 5000)) << app->mInterfaceState;
    EXPECT_EQ(app->mProfile->mName, L"Zed");
    ASSERT_NE(menu->mProfileStrip, nullptr);
    EXPECT_EQ(menu->mProfileStrip->mGreeting->mText, L"Welcome,");

    // The mode buttons appear; a touch on the Classic ball starts Classic.
    MainMenuScrollContainer* buttons = menu->mScrollContainer;
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(RunUntil([&] { return buttons->mEntranceDelay < 0; }, 10000));
    RunFor(3000);
    Tap(buttons->mClassicButton);
    EXPECT_EQ(app->mGameMode, 0);
    EXPECT_NE(app->mBoard, nullptr);
}

} // namespace
