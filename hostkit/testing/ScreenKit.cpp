#include "hostkit/testing/ScreenKit.h"

#include <nlohmann/json.hpp>

#include "hostkit/testing/ContentKit.h"

namespace hostkit::ui::screenkit {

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
    script.push_back({{"t", 400u}, {"quit", 0}});
    EXPECT_TRUE(app::Play(script));
    GameApp game;
    app::Run(game);
    return game;
}

} // namespace hostkit::ui::screenkit
