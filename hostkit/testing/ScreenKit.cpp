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

GameApp ScreenTest::Press(int key) {
    return RunScript(nlohmann::json::array(
        {{{"t", 100u}, {"key", key}, {"down", true}}, {{"t", 150u}, {"key", key}, {"down", false}}}));
}

} // namespace hostkit::ui::screenkit
