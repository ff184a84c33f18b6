#include "game/app/Res.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/log/Log.h"

namespace gametest {
namespace {

using MissingResourceTest = GameAppTest;

// A part whose resource is missing draws nothing and says so once, naming
// the resource; the lookup by id answers null the same way.
TEST_F(MissingResourceTest, AMissingResourceDrawsNothingAndIsLoggedOnceWithItsId) {
    ForgetLoggedMissingResources();
    hostkit::log::Capture(true);
    ASSERT_EQ(IMAGE_DIALOG_BORDER, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        DrawScreen();
        Graphics g(&screen);
        Qv3Widget::DrawBorderInlay(&g, TRect<int>(10, 10, 50, 50));
        EXPECT_EQ(GetImageById(IMAGE_DIALOG_RATE_ID), nullptr);
    }
    EXPECT_EQ(Pixel(20, 20), Argb(0, 0, 0));
    std::vector<std::string> lines;
    for (const auto& line : hostkit::log::Take()) lines.push_back(line.text);
    hostkit::log::Capture(false);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Missing resource IMAGE_DIALOG_BORDER (id " + std::to_string(IMAGE_DIALOG_BORDER_ID) + ")",
                         "Missing resource IMAGE_DIALOG_RATE (id " + std::to_string(IMAGE_DIALOG_RATE_ID) + ")"}));

    // Once loaded it is found without a word.
    BindImage(IMAGE_DIALOG_RATE, widgettest::SolidImage(4, 4, Argb(1, 2, 3)));
    hostkit::log::Capture(true);
    EXPECT_EQ(GetImageById(IMAGE_DIALOG_RATE_ID), IMAGE_DIALOG_RATE);
    EXPECT_TRUE(hostkit::log::Take().empty());
    hostkit::log::Capture(false);
}

} // namespace
} // namespace gametest
