// Typing through the hidden text field, the photo picker and the Game Center
// screens on a launched application.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/online/GameCenter.h"
#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/net/Net.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Screens.h"

namespace Vilo {
namespace {

// An application that keeps the keys it is sent and the picked image.
class InputApp : public ViloAppBase {
public:
    InputApp() {
        mAutoStartLoadingThread = false;
        // The size matches the 32 by 16 points at scale 1 that the fixture sets for the screen.
        mWidth = 32;
        mHeight = 16;
    }
    // Returns true without calling the base class, so the application's own key handling does not
    // run in these tests.
    bool KeyDown(int key) override {
        keys.push_back(key);
        return true;
    }
    // Takes ownership of the raw pointer; a second pick deletes the image kept before it.
    void ImagePickerCompleted(Image* image) override { picked.reset(image); }
    iPhoneOSAppDriver* driver() { return static_cast<iPhoneOSAppDriver*>(mAppDriver); }
    std::vector<int> keys;
    std::unique_ptr<Image> picked;
};

// Launches the application in its constructor. A constructor cannot use ASSERT macros, so the
// result is kept in launched and each test asserts it first.
class InputScreensTest : public hostkit::testing::HostTest {
protected:
    InputScreensTest() {
        bridges::testing::ForgetCaches();
        roots.WriteContent("Info.json", R"({"UIInterfaceOrientation": "UIInterfaceOrientationLandscapeRight"})");
        roots.WriteContent("Info.plist", "");
        // The screen values have to be set before the application is built, because its
        // constructor already works out its pixel size from them.
        hostkit::settings::Override("screen.points", nlohmann::json::array({32, 16}));
        hostkit::settings::Override("screen.scale", 1);
        app = std::make_unique<InputApp>();
        // The driver comes from the application, so it can be registered only now, and it has to
        // be in place before the delegate launches.
        SetAppDriver(app->driver());
        delegate = std::make_unique<ViloApplicationDelegate>();
        launched = delegate->initApplicaion();
    }
    ~InputScreensTest() override {
        // The delegate goes first: tearing down its view also clears the graphics driver pointers
        // held by the application and its driver, so both must still exist.
        delegate.reset();
        app.reset();
        SetAppDriver(nullptr);
        bridges::testing::ForgetCaches();
    }
    // Null when no screen is presented, which the tests use to check that a screen was closed or
    // never opened.
    hostkit::ui::ViewController* Shown() { return delegate->viewController()->Presented(); }

    std::unique_ptr<InputApp> app;
    std::unique_ptr<ViloApplicationDelegate> delegate;
    bool launched = false;
};

TEST_F(InputScreensTest, TypingSendsKeysAndLeavesTheFieldAlone) {
    ASSERT_TRUE(launched);
    ShowKeyboard();
    ASSERT_TRUE(IsKeyboardShowing());
    // "." goes as a character only (as a key press it would delete), a
    // character outside the display strings' range is dropped.
    hostkit::ui::sim::Type(U"a.\b\nZ\U0001F600");
    // Four of the six typed characters arrive as keys: 'a' as 97 in its own case, backspace as 8,
    // the newline as 13 rather than 10, and 'Z' as 90.
    EXPECT_EQ(app->keys, (std::vector<int>{97, 8, 13, 90}));
    // Neither the typed characters nor the backspace change the field, which still holds the two
    // characters it has after the launch.
    EXPECT_EQ(delegate->sharedUITextField()->Text(), U"Xx");
    HideKeyboard();
    EXPECT_EQ(delegate->sharedUITextField()->Superview(), nullptr);
    hostkit::ui::sim::Type(U"b");
    EXPECT_EQ(app->keys.size(), 4u) << "no keys once the field has resigned";
}

// A widget that keeps the keys it hears.
class KeyWidget : public Widget {
public:
    bool WantsFocus() override { return true; }
    void KeyDown(KeyCode key) override { heard.push_back(key); }
    void KeyUp(KeyCode key) override { heard.push_back(-key); }
    // Characters are collected apart from presses and releases, so an empty string shows that none
    // came through this path.
    void KeyChar(wchar_t ch) override { typed += ch; }
    std::vector<int> heard; // releases negative
    std::wstring typed;
};

// The window's keyboard: keys such as the arrows, Delete and Escape reach the
// focused widget as presses and releases, never as typed characters.
TEST_F(InputScreensTest, HostKeysReachTheFocusedWidgetAsPressesAndReleases) {
    ASSERT_TRUE(launched);
    KeyWidget widget;
    app->mWidgetManager->AddWidget(&widget);
    app->mWidgetManager->SetFocus(&widget);
    // A press is stored as the code and a release as its negative, so one list shows both the
    // pairing and the order: 37, then -37.
    for (int key : {37, 46, 27}) {
        delegate->OnKey(key, true);
        delegate->OnKey(key, false);
    }
    EXPECT_EQ(widget.heard, (std::vector<int>{37, -37, 46, -46, 27, -27}));
    EXPECT_EQ(widget.typed, L"");
    // The widget lives on the stack while the manager belongs to the fixture's application, so it
    // is taken out before it goes out of scope.
    app->mWidgetManager->RemoveWidget(&widget);
}

TEST_F(InputScreensTest, TheKeyboardSlowsTheDisplayLinkOnly) {
    ASSERT_TRUE(launched);
    // No display link exists yet, so this first pair of calls only has to pass without one.
    delegate->activateTextField();
    delegate->deactivateTextField(); // with the timer there is no interval to change
    delegate->startAnimating();
    ASSERT_NE(delegate->displayLink(), nullptr);
    delegate->activateTextField();
    // At an interval of 3 the link fires on every third screen refresh; closing the field puts it
    // back to every refresh.
    EXPECT_EQ(delegate->displayLink()->FrameInterval(), 3);
    delegate->deactivateTextField();
    EXPECT_EQ(delegate->displayLink()->FrameInterval(), 1);
}

TEST_F(InputScreensTest, APickedPhotoBecomesAMemoryImage) {
    ASSERT_TRUE(launched);
    OpenImagePicker();
    auto* picker = dynamic_cast<hostkit::ui::ImagePickerController*>(Shown());
    ASSERT_NE(picker, nullptr);
    // Four bytes per pixel in the order red, green, blue, alpha, filled with white; the first
    // pixel alone gets three distinct values so that a swapped channel would show.
    hostkit::ui::Picture photo{640, 480, std::vector<uint8_t>(640 * 480 * 4, 0xFF)};
    photo.rgba[0] = 0x12, photo.rgba[1] = 0x34, photo.rgba[2] = 0x56;
    picker->Pick(photo);
    EXPECT_EQ(Shown(), nullptr);
    ASSERT_NE(app->picked, nullptr);
    MemoryImage* image = app->picked->AsMemoryImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 640);
    EXPECT_EQ(image->GetHeight(), 480);
    // Red ends up in the high byte and the alpha of 0xFF is dropped: 0x12, 0x34, 0x56 become
    // 0x123456.
    EXPECT_EQ(image->GetBits()[0], 0x123456u);
    EXPECT_EQ(image->GetBits()[640 * 480 - 1], 0xFFFFFFu);

    OpenImagePicker();
    EXPECT_EQ(Shown(), picker) << "the picker is kept for the next time";
}

TEST_F(InputScreensTest, GameCenterScreensPauseTheGameWhileTheyShow) {
    ASSERT_TRUE(launched);
    // Selects the display link before the game resumes, so that there is a frame source whose
    // removal and return can be observed below.
    app->SetBoolean("drivers.ios.use_displaylink", true);
    delegate->resumeTheGame();
    ASSERT_NE(delegate->displayLink(), nullptr);
    iPhoneOSAppDriver* driver = app->driver();
    hostkit::settings::Override("sim.gamecenter.available", true);
    hostkit::net::sim::SetReachability(0);
    GameCenter_ShowLeaderboard(L"weekly.classic");
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_NE(delegate->displayLink(), nullptr) << "without a network nothing happens";
    EXPECT_FALSE(driver->mFocusLost);

    hostkit::net::sim::SetReachability(0x2);
    GameCenter_ShowLeaderboard(L"weekly.classic");
    auto* board = dynamic_cast<hostkit::gamecenter::GameCenterViewController*>(Shown());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetKind(), hostkit::gamecenter::GameCenterViewController::Kind::Leaderboard);
    EXPECT_EQ(board->category, "weekly.classic");
    EXPECT_EQ(board->timeScope, 1);
    // Showing the screen removes the display link altogether and marks the focus as lost; closing
    // it undoes both.
    EXPECT_EQ(delegate->displayLink(), nullptr);
    EXPECT_TRUE(driver->mFocusLost);
    EXPECT_EQ(hostkit::gamecenter::sim::ShownScreen(), board);
    EXPECT_TRUE(hostkit::gamecenter::sim::CloseScreen());
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(hostkit::gamecenter::sim::ShownScreen(), nullptr);
    EXPECT_NE(delegate->displayLink(), nullptr);
    EXPECT_FALSE(driver->mFocusLost);

    GameCenter_ShowAchievements();
    auto* achievements = dynamic_cast<hostkit::gamecenter::GameCenterViewController*>(Shown());
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(achievements->GetKind(), hostkit::gamecenter::GameCenterViewController::Kind::Achievements);
    EXPECT_TRUE(driver->mFocusLost);
    EXPECT_TRUE(hostkit::gamecenter::sim::CloseScreen());
    EXPECT_FALSE(driver->mFocusLost);
    EXPECT_FALSE(hostkit::gamecenter::sim::CloseScreen()) << "nothing left to close";

    // Three show requests were made, but the one without a network never got as far as the record,
    // so two names remain. The prefix test skips other recorded calls.
    std::vector<std::string> shown;
    for (const auto& call : hostkit::record::Calls("sim.gamecenter"))
        if (call.name.rfind("Show", 0) == 0) shown.push_back(call.name);
    EXPECT_EQ(shown, (std::vector<std::string>{"ShowLeaderboard", "ShowAchievements"}));
}

} // namespace
} // namespace Vilo
