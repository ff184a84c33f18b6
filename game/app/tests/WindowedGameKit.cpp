#include "game/app/tests/WindowedGameKit.h"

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
#include "game/services/WendrelWrapper.h"
#include "game/services/pellin/AdFactory.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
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

// The update steps the game runs after an input event before the event
// counts as taken: the host looks at SDL's queue every few milliseconds,
// more often than a step comes.
constexpr int kStepsToTakeAnEvent = 3;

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
    Ostrel::WendrelWrapper::DestroyInstance();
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
    std::thread playing([&] { RunPlayer(screenMode, player); });
    app->RunOnHost(true);
    mRunning = false;
    playing.join();
}

void GameInWindowTest::RunPlayer(const std::string& screenMode, const std::function<void()>& player) {
    const int width = screenMode == "-600" ? 800 : screenMode == "-1200" ? 1600 : 1024;
    const int height = width * 3 / 4;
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

bool GameInWindowTest::WaitSteps(int steps) {
    const int start = OnMain([&] { return app->mUpdateCount; });
    return WaitUntil([&] { return app->mUpdateCount >= start + steps; });
}

void GameInWindowTest::Tap(Vilo::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    const Vilo::TPoint<int> middle = OnMain([&] {
        const Vilo::TPoint<int> at = widget->GetAbsPos();
        return Vilo::TPoint<int>(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2);
    });
    TapAt(middle.x, middle.y);
}

GameInWindowTest::InputMark GameInWindowTest::Mark() {
    return OnMain([&] { return InputMark{app->mUpdateCount, hostkit::app::testing::InputDelivered()}; });
}

bool GameInWindowTest::Taken(InputMark before, bool handsOn) {
    return WaitUntil([&] {
        if (app->mUpdateCount >= before.steps + kStepsToTakeAnEvent) return true;
        // No step comes while no frame source runs (a platform screen over
        // the board holds the game, Game Center's screen paused it).
        const ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
        return delegate != nullptr && !delegate->isTimerActive() && !delegate->isVsyncEnabled() &&
               (!handsOn || hostkit::app::testing::InputDelivered() > before.delivered);
    });
}

void GameInWindowTest::TapAt(int x, int y) {
    InputMark before = Mark();
    mPlayer->MoveTo(x, y);
    EXPECT_TRUE(Taken(before, false));
    before = Mark();
    mPlayer->ButtonDown();
    EXPECT_TRUE(Taken(before, true));
    before = Mark();
    mPlayer->ButtonUp();
    EXPECT_TRUE(Taken(before, true));
}

void GameInWindowTest::Key(const std::string& keysym) {
    KeyDown(keysym);
    KeyUp(keysym);
}

void GameInWindowTest::KeyDown(const std::string& keysym) {
    const InputMark before = Mark();
    EXPECT_TRUE(mPlayer->KeyDown(keysym)) << "no key for " << keysym;
    EXPECT_TRUE(Taken(before, true));
}

void GameInWindowTest::KeyUp(const std::string& keysym) {
    const InputMark before = Mark();
    EXPECT_TRUE(mPlayer->KeyUp(keysym)) << "no key for " << keysym;
    EXPECT_TRUE(Taken(before, true));
}

void GameInWindowTest::Type(const std::string& text) {
    for (const char c : text) {
        const InputMark before = Mark();
        EXPECT_TRUE(mPlayer->Type(std::string(1, c))) << "no key for " << c;
        EXPECT_TRUE(Taken(before, true));
    }
}

std::string GameInWindowTest::SaveWindow(const std::string& name) {
    const hostkit::gl::testing::Frame frame = OnMain([] { return hostkit::gl::testing::WindowPixels(); });
    if (frame.empty()) return "";
    hostkit::ui::Picture picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.rgba = frame.rgba;
    const std::vector<uint8_t> png = hostkit::ui::EncodePng(picture);
    const std::string path = std::filesystem::absolute(name + ".png").string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return out ? path : "";
}

bool GameInWindowTest::Settled(Vilo::Qv3Widget* panel) {
    return panel->ButtonsEnabled() && !panel->IsTransitioning();
}

} // namespace windowedgame
