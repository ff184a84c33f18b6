/*
 * Turns clicks and key presses into timed JSON event scripts and returns the delegate that counted
 * what reached the application. Click and Press only build the script; RunScript appends the quit
 * event and runs it, so each call is a complete application run with a fresh GameApp.
 */
#include "hostkit/testing/ScreenKit.h"

#include <nlohmann/json.hpp>

#include "hostkit/testing/ContentKit.h"

namespace hostkit::ui::screenkit {

namespace {
// Plays the script through the application, which it then ends.
GameApp RunScript(nlohmann::json script) {
    script.push_back({{"t", 400u}, {"quit", 0}});
    EXPECT_TRUE(app::Play(script));
    GameApp game;
    app::Run(game);
    return game;
}
} // namespace

ScreenTest::ScreenTest() {
    hostkit::testing::UseScreen(1024, 768, 1);
    testing::Reset();
    Window::Key().frame = Screen::Main().Bounds();
}

GameApp ScreenTest::Click(Point at, const std::string& typed) {
    nlohmann::json script = nlohmann::json::array(
        {{{"t", 100u}, {"touch", {{"id", 1}, {"phase", "began"}, {"x", at.x}, {"y", at.y}}}},
         {{"t", 150u}, {"touch", {{"id", 1}, {"phase", "ended"}, {"x", at.x}, {"y", at.y}}}}});
    if (!typed.empty())
        script.push_back({{"t", 200u}, {"text", typed}});
    return RunScript(std::move(script));
}

GameApp ScreenTest::Press(int key, int repeats) {
    nlohmann::json script = nlohmann::json::array();
    // The first press is not a repeat: 2 repeats give presses at 100, 110 and 120 and the release
    // at 170.
    for (int press = 0; press <= repeats; ++press)
        script.push_back({{"t", 100u + 10u * press}, {"key", key}, {"down", true}});
    script.push_back({{"t", 150u + 10u * repeats}, {"key", key}, {"down", false}});
    return RunScript(std::move(script));
}

} // namespace hostkit::ui::screenkit
