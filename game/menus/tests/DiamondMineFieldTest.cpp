// Diamond Mine's field as a player sees it, on the built content at each
// screen mode: the mine shaft's walls, their gold rails and the shade they
// cast, stand beside the field, and nothing of them darkens its columns; the
// drill stands in the rock above the field, clear of the HUD's panel.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/diamondmine/DigBoard.h"

namespace {

using namespace Vilo;

class DiamondMineFieldTest : public playthrough::ScreenModePlayThroughTest {};

// The field drawn with the walls' tiles made clear is the field as drawn.
TEST_P(DiamondMineFieldTest, TheShaftsWallsLeaveTheFieldUnshaded) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true); // no tips: the player has turned them off
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, 2));
    AnswerDialogs();
    RunFor(1500); // the board at rest
    const std::vector<uint32_t> drawn = FieldPixels();
    std::vector<std::vector<uint32_t>> kept;
    const int walls[] = {IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_L_ID, IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_R_ID};
    const auto bits = [](int id) {
        auto* wall = dynamic_cast<MemoryImage*>(GetImageById(id));
        return std::make_pair(wall, wall != nullptr ? static_cast<size_t>(wall->GetWidth()) * wall->GetHeight() : 0);
    };
    for (int id : walls) {
        auto [wall, count] = bits(id);
        ASSERT_NE(wall, nullptr);
        kept.emplace_back(wall->GetBits(), wall->GetBits() + count);
        std::fill_n(wall->GetBits(), count, 0u);
        wall->BitsChanged();
    }
    const std::vector<uint32_t> withoutWalls = FieldPixels();
    for (size_t i = 0; i < kept.size(); ++i) { // as loaded, for what follows in this process
        auto [wall, count] = bits(walls[i]);
        std::copy_n(kept[i].begin(), count, wall->GetBits());
        wall->BitsChanged();
    }
    size_t shaded = 0;
    for (size_t i = 0; i < drawn.size(); ++i) shaded += drawn[i] != withoutWalls[i];
    EXPECT_EQ(shaded, 0u) << "field pixels under the walls' shade";
}

// The frame drawn without the drill differs from the frame as drawn only in
// the rock above the field: there a drill shows at each side, and nothing of
// them lies over the score box, the chest or the buttons of the panel on the
// left.
TEST_P(DiamondMineFieldTest, TheDrillStandsAboveTheFieldAndOffThePanel) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    app->mProfile->SetTutorialCleared(19, true);
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, 2));
    AnswerDialogs();
    RunFor(1500);
    auto* board = dynamic_cast<DigBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->mDrillAnim, nullptr);
    const auto frame = [&] {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        app->mWidgetManager->DrawScreen();
        return std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
    };
    const std::vector<uint32_t> drawn = frame();
    std::unique_ptr<KelAnim> drill = std::move(board->mDrillAnim);
    const std::vector<uint32_t> withoutDrill = frame();
    board->mDrillAnim = std::move(drill);
    const TRect<int> field = board->GetFieldInsideRims();
    size_t aboveLeft = 0, aboveRight = 0, elsewhere = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x) {
            const size_t i = static_cast<size_t>(y) * screen.GetWidth() + x;
            if (drawn[i] == withoutDrill[i]) continue;
            if (x >= field.x && y < field.y) ++(x < field.x + field.width / 2 ? aboveLeft : aboveRight);
            else ++elsewhere;
        }
    EXPECT_GT(aboveLeft, 0u) << "no drill above the field's left half";
    EXPECT_GT(aboveRight, 0u) << "no drill above the field's right half";
    EXPECT_EQ(elsewhere, 0u) << "drill pixels off the rock above the field";
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, DiamondMineFieldTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
