// The in-game controls of every mode, placed as the boards place them (image
// offsets of the resource list, the boost rows of the layout), never cover
// each other: a disabled button lying over another one takes its taps. The
// replay button of the Classic board rests, while no replay is offered, one
// replay-widget height below its place, hidden behind the hint frame.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/LayoutConstants.h"
#include "tools/contentgen/ResourceList.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

// Rectangles in 1536-art pixels (the resource list's unit; the 768 layout
// values are doubled).
struct Box {
    std::string name;
    int x, y, w, h;
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

class InGameLayoutTest : public ::testing::Test {
protected:
    InGameLayoutTest()
    {
        std::string error;
        EXPECT_TRUE(contentgen::ReadResourceFolder(BuildPath("QV3_CONTENT_SOURCE_DIR"), &list, &error)) << error;
    }

    // An image at its offset, one cel large, moved by (dx, dy).
    Box Placed(const std::string& name, int dx = 0, int dy = 0) const
    {
        Box box{name, 0, 0, 64, 64};
        const contentgen::Resource* res = list.Find(name);
        EXPECT_NE(res, nullptr) << name;
        if (res == nullptr)
            return box;
        EXPECT_TRUE(res->mSource.GetPair("at", &box.x, &box.y, ',')) << name << " has no offset";
        res->mSource.GetPair("size", &box.w, &box.h);
        box.x += dx;
        box.y += dy;
        return box;
    }

    // The hint, tool and super-tool buttons of a row (768 layout values).
    static std::vector<Box> Boosts(int y, int hintX, int toolX, int superX)
    {
        const int w = 2 * Vilo::BOARD_UI_TOOL_WIDTH, h = 2 * Vilo::BOARD_UI_TOOL_HEIGHT;
        return {{"boost hint", 2 * hintX, 2 * y, w, h}, {"tool", 2 * toolX, 2 * y, w, h},
                {"super tool", 2 * superX, 2 * y, w, h}};
    }

    contentgen::ResourceList list;
};

TEST_F(InGameLayoutTest, ControlsOfEveryModeStayApart)
{
    Box resting = Placed("IMAGE_INGAMEUI_REPLAY_BUTTON", 0, Placed("IMAGE_INGAMEUI_REPLAY_WIDGET").h);
    resting.name += " at rest";
    auto with = [](std::vector<Box> boxes, std::initializer_list<Box> more) {
        boxes.insert(boxes.end(), more);
        return boxes;
    };
    struct Mode {
        const char* name;
        std::vector<Box> controls;
    };
    // The boost rows of Lightning (550), Butterflies (520) and Diamond Mine
    // (600) are the boards' own values; Poker's menu button sits screen
    // height / 200 right of and 61/1200 of it below the Classic offset.
    const std::vector<Mode> modes = {
        {"Classic", with(Boosts(Vilo::BOARD_UI_TOOL_BTN_Y, Vilo::BOARD_UI_BOOSTHINT_BTN_X, Vilo::BOARD_UI_TOOL_BTN_X,
                                Vilo::BOARD_UI_SUPERTOOL_BTN_X),
                         {Placed("IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC"), Placed("IMAGE_INGAMEUI_REPLAY_BUTTON"), resting})},
        {"Zen", {Placed("IMAGE_INGAMEUI_MENU_BUTTON_ZEN"), Placed("IMAGE_INGAMEUI_ZEN_OPTIONS_BUTTON"),
                 Placed("IMAGE_INGAMEUI_REPLAY_BUTTON")}},
        {"Lightning", with(Boosts(550, 215, 115, 15), {Placed("IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON")})},
        {"Ice Storm", with(Boosts(Vilo::ICESTORM_BOARD_UI_HINT_BTN_Y, Vilo::BOARD_UI_BOOSTHINT_BTN_X,
                                  Vilo::BOARD_UI_TOOL_BTN_X, Vilo::BOARD_UI_SUPERTOOL_BTN_X),
                           {Placed("IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON")})},
        {"Poker", with(Boosts(Vilo::POKERBOARD_UI_TOOL_BTN_Y, Vilo::POKERBOARD_UI_BOOSTHINT_BTN_X,
                              Vilo::POKERBOARD_UI_TOOL_BTN_X, Vilo::POKERBOARD_UI_SUPERTOOL_BTN_X),
                       {Placed("IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC", 1536 / 200, 1536 * 61 / 1200)})},
        {"Diamond Mine", with(Boosts(600, 200, 20, 110), {Placed("IMAGE_INGAMEUI_DIAMOND_MINE_MENU_BUTTON_CLASSIC")})},
        {"Butterflies", with(Boosts(520, 215, 115, 15), {Placed("IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC")})},
    };

    const Box screen{"screen", 0, 0, 2048, 1536};
    for (const Mode& mode : modes) {
        for (size_t i = 0; i < mode.controls.size(); ++i) {
            const Box& a = mode.controls[i];
            EXPECT_TRUE(a.Inside(screen)) << mode.name << ": " << a.name << " leaves the screen";
            for (size_t j = i + 1; j < mode.controls.size(); ++j)
                EXPECT_FALSE(a.Overlaps(mode.controls[j])) << mode.name << ": " << a.name << " covers "
                                                           << mode.controls[j].name;
        }
    }
}

TEST_F(InGameLayoutTest, ReplayWidgetRisesFromBehindTheHintFrame)
{
    const Box frame = Placed("IMAGE_INGAMEUI_HINT_FRAME_CLASSIC");
    const Box widget = Placed("IMAGE_INGAMEUI_REPLAY_WIDGET");
    const Box button = Placed("IMAGE_INGAMEUI_REPLAY_BUTTON");
    const Box score = Placed("IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC");
    EXPECT_TRUE(button.Inside(widget));
    // Shown: between the score widget and the frame; hidden: behind the frame
    // (drawn over it).
    EXPECT_FALSE(widget.Overlaps(score));
    EXPECT_LE(widget.y + widget.h, frame.y + frame.h);
    EXPECT_GE(widget.y + widget.h, frame.y);
    Box hidden = widget;
    hidden.y += widget.h;
    EXPECT_TRUE(hidden.Inside(frame));
    // The replay label is drawn at the board's vertical centre inside the frame.
    const int boardCentre = (Vilo::BOARD_Y * 1200 / 768 + 512) * 1536 / 1200;
    EXPECT_TRUE(frame.y < boardCentre && boardCentre < frame.y + frame.h);
}

// Ice Storm's meter, its tube and its fill drawn 150 units left of their
// offsets, stands inside the panel under the multiplier, clear of its rim.
TEST_F(InGameLayoutTest, IceStormsMeterStandsInsideItsPanel)
{
    const int shift = -150 * 1536 / 1200;
    Box panel = Placed("IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME");
    const int rim = std::min(panel.w, panel.h) / 10; // the panel's rim, a tenth of its smaller side
    panel = {panel.name, panel.x + rim, panel.y + rim, panel.w - 2 * rim, panel.h - 2 * rim};
    for (const char* name : {"IMAGE_QUEST_INFERNO_LAVA_UI_THERMO", "IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL",
                             "IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL2"})
        EXPECT_TRUE(Placed(name, shift).Inside(panel)) << name;
}

} // namespace
