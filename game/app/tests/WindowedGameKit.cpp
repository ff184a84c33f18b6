#include "game/app/tests/WindowedGameKit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "framework/foundation/Point.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/tests/ShippedContent.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenu.h"
#include "game/services/AgeGateView.h"
#include "game/services/Wendrel.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/pellin/AdFactory.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/VirtualDisplay.h"
#include "hostkit/testing/xtest/XPlayer.h"
#include "hostkit/ui/Png.h"

namespace windowedgame {

namespace {

// The process's display, large enough for the largest screen mode, started
// at first use and ended with the process: the host's window, made once,
// stays on it.
const std::string& Display() {
    static const hostkit::testing::VirtualDisplay display("1600x1200x24");
    return display.DisplayName();
}

// Keeps an environment variable's value (or its absence) and puts it back.
void Keep(const char* name, std::string& value, bool& had) {
    const char* now = std::getenv(name);
    had = now != nullptr;
    value = had ? now : "";
}
void PutBack(const char* name, const std::string& value, bool had) {
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

GameInWindowTest::GameInWindowTest() {
    EXPECT_TRUE(gametest::LinkShippedContent(roots.Content()));
    Vilo::bridges::testing::ForgetCaches();
    Vilo::MainMenu::sServicesStarted = false;
    Tandrel::ServicePlatform::AdFactory::ResetForTesting();
    Vilo::CrystalBall::RestartPhasesForTesting();
    gametest::AgeAnsweredEarlier();
    Keep("QV3_HEADLESS", mKeptHeadless, mHadHeadless);
    Keep("DISPLAY", mKeptDisplay, mHadDisplay);
}

GameInWindowTest::~GameInWindowTest() {
    app.reset();
    Vilo::SetAppDriver(nullptr);
    Vilo::AgeGateView::Close(); // a screen left on show by the run
    // A screen mode's layout stays with the process: later tests start from the 1024x768 one.
    Vilo::scaleConstantsToArtRes(768);
    // The services' modules the game started go down with it, as at a
    // process's end, so that the next run starts them anew.
    Ostrel::WendrelWrapper::DestroyInstance();
    wendrel::Wendrel::getInstance().resetForTesting();
    hostkit::dispatch::testing::Drain();
    Vilo::MainMenu::sServicesStarted = false;
    PutBack("QV3_HEADLESS", mKeptHeadless, mHadHeadless);
    PutBack("DISPLAY", mKeptDisplay, mHadDisplay);
}

bool GameInWindowTest::NoWindow() { return !hostkit::testing::VirtualDisplay::Available() || Display().empty(); }

void GameInWindowTest::Play(const std::string& screenMode, const std::function<void()>& player) {
    ASSERT_FALSE(Display().empty()) << "no virtual X display";
    // Windowed on the process's display, on the real clock.
    unsetenv("QV3_HEADLESS");
    setenv("DISPLAY", Display().c_str(), 1);
    hostkit::settings::Override("clock.virtual", false);
    hostkit::clock::testing::Redecide();

    app = std::make_unique<Vilo::Qv3App>();
    app->HandleCmdLineParam(screenMode, "");
    mRunning = true;
    // The window takes the size of the mode's screen.
    std::thread playing([&, width = app->mWidth, height = app->mHeight] { RunPlayer(width, height, player); });
    app->RunOnHost(true);
    mRunning = false;
    playing.join();
}

void GameInWindowTest::RunPlayer(int width, int height, const std::function<void()>& player) {
    // The window shows the mode's frames: the first present at its size has made it so.
    const bool shown = WaitUntil([&] {
        int w = 0, h = 0;
        return hostkit::gl::testing::WindowSize(w, h) && w == width && h == height;
    });
    EXPECT_TRUE(shown) << "no window of " << width << "x" << height;
    mPlayer = std::make_unique<hostkit::testing::XPlayer>(Display());
    if (shown && mPlayer->Connected() && mPlayer->FindWindow(width, height) && mPlayer->Focus())
        player();
    else
        ADD_FAILURE() << "the player found no window of " << width << "x" << height << " to focus on " << Display();
    mPlayer.reset();
    hostkit::dispatch::Main().Async([] { hostkit::app::Quit(0); });
}

bool GameInWindowTest::WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (mRunning && std::chrono::steady_clock::now() < end) {
        if (OnMain(condition)) return true;
        // The next look a little later, not at once: each one is a task on the game's main queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void GameInWindowTest::AwaitTaken() {
    // The event has reached the game once SDL holds none undelivered; the
    // game's next update step then sees what it did.
    EXPECT_TRUE(WaitUntil([] { return hostkit::app::testing::WindowEventsDelivered(); })) << "an event is not taken";
    // No step comes while no frame source runs (a platform screen over the
    // board holds the game, Game Center's screen paused it): the screen
    // took the event as the host delivered it.
    const int start = OnMain([&] { return app->mUpdateCount; });
    EXPECT_TRUE(WaitUntil([&] {
        const ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
        const bool framesRun = delegate != nullptr && (delegate->isTimerActive() || delegate->isVsyncEnabled());
        return app->mUpdateCount > start || !framesRun;
    }));
}

bool GameInWindowTest::WaitSteps(int steps) {
    const int start = OnMain([&] { return app->mUpdateCount; });
    return WaitUntil([&] { return app->mUpdateCount >= start + steps; });
}

bool GameInWindowTest::WaitFrames(int frames) {
    const int start = OnMain([] { return hostkit::gl::testing::PresentCount(); });
    return WaitUntil([&] { return hostkit::gl::testing::PresentCount() >= start + frames; });
}

void GameInWindowTest::Tap(Vilo::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    const Vilo::TPoint<int> middle = OnMain([&] {
        const Vilo::TPoint<int> at = widget->GetAbsPos();
        return Vilo::TPoint<int>(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2);
    });
    TapAt(middle.x, middle.y);
}

void GameInWindowTest::TapAt(int x, int y) {
    mPlayer->MoveTo(x, y);
    AwaitTaken();
    mPlayer->ButtonDown();
    AwaitTaken();
    mPlayer->ButtonUp();
    AwaitTaken();
}

void GameInWindowTest::Key(const std::string& keysym) {
    EXPECT_TRUE(mPlayer->Key(keysym)) << "no key for " << keysym;
    AwaitTaken();
}

void GameInWindowTest::KeyDown(const std::string& keysym) {
    EXPECT_TRUE(mPlayer->KeyDown(keysym)) << "no key for " << keysym;
    AwaitTaken();
}

void GameInWindowTest::KeyUp(const std::string& keysym) {
    EXPECT_TRUE(mPlayer->KeyUp(keysym)) << "no key for " << keysym;
    AwaitTaken();
}

void GameInWindowTest::Type(const std::string& text) {
    EXPECT_TRUE(mPlayer->Type(text)) << "no keys for all of " << text;
    AwaitTaken();
}

hostkit::gl::testing::Frame GameInWindowTest::Window() {
    return OnMain([] { return hostkit::gl::testing::WindowPixels(); });
}

std::string GameInWindowTest::SaveWindow(const std::string& name) {
    const hostkit::gl::testing::Frame frame = Window();
    if (frame.empty()) return "";
    hostkit::ui::Picture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.rgba = frame.rgba;
    const std::vector<uint8_t> png = hostkit::ui::EncodePng(picture);
    // Named after the test as well: the suites of a program may run at once in one folder.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(test->test_suite_name()) + "." + test->name() + "-" + name + ".png";
    std::replace(file.begin(), file.end(), '/', '_');
    const char* kept = std::getenv("QV3_SCREENS_DIR");
    const std::string folder = kept ? kept : hostkit::fs::TempDir();
    if (!hostkit::fs::MakeFolders(folder)) return "";
    const std::string path = std::filesystem::absolute(folder + "/" + file).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return out ? path : "";
}

bool GameInWindowTest::Settled(Vilo::Qv3Widget* panel) {
    return panel->ButtonsEnabled() && !panel->IsTransitioning();
}

} // namespace windowedgame
