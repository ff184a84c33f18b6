// Diamond Mine's field as a player sees it, on the built content at each
// screen mode: the mine shaft's walls, their gold rails and the shade they
// cast, stand beside the field, and nothing of them darkens its columns; the
// drill stands in the rock above the field, clear of the HUD's panel.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/Effect.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/diamondmine/DigBoard.h"

namespace {

using namespace Vilo;

class DiamondMineFieldTest : public playthrough::ScreenModePlayThroughTest {
protected:
    // A Diamond Mine game of a player who has turned the tips off, its board at rest.
    void StartMine() {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        app->mProfile->SetTutorialCleared(19, true);
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, 2));
        AnswerDialogs();
        RunFor(1500);
    }
    // The whole screen drawn.
    std::vector<uint32_t> Frame() {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        app->mWidgetManager->DrawScreen();
        return std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
    }
};

// The field drawn with the walls' tiles made clear is the field as drawn.
TEST_P(DiamondMineFieldTest, TheShaftsWallsLeaveTheFieldUnshaded) {
    ASSERT_NO_FATAL_FAILURE(StartMine());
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
// the rock above the field: there a drill shows over each half, nothing of
// them lies over the score box, the chest or the buttons of the panel on the
// left nor over the field's rims or past them; the two stand alike either
// side of the field's middle, each about a third of a column wide, as at
// every art set.
TEST_P(DiamondMineFieldTest, TheDrillStandsAboveTheFieldAndOffThePanel) {
    ASSERT_NO_FATAL_FAILURE(StartMine());
    auto* board = dynamic_cast<DigBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->mDrillAnim, nullptr);
    const std::vector<uint32_t> drawn = Frame();
    std::unique_ptr<KelAnim> drill = std::move(board->mDrillAnim);
    const std::vector<uint32_t> withoutDrill = Frame();
    board->mDrillAnim = std::move(drill);
    const TRect<int> field = board->GetFieldInsideRims();
    const int middle = field.x + field.width / 2;
    struct Side {
        size_t pixels = 0;
        int left = INT_MAX, right = INT_MIN;
    } sides[2];
    size_t elsewhere = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x) {
            const size_t i = static_cast<size_t>(y) * screen.GetWidth() + x;
            if (drawn[i] == withoutDrill[i]) continue;
            if (x < field.x || x >= field.x + field.width || y >= field.y) {
                ++elsewhere;
                continue;
            }
            Side& side = sides[x < middle ? 0 : 1];
            ++side.pixels;
            side.left = std::min(side.left, x);
            side.right = std::max(side.right, x);
        }
    EXPECT_EQ(elsewhere, 0u) << "drill pixels off the rock above the field";
    ASSERT_GT(sides[0].pixels, 0u) << "no drill above the field's left half";
    ASSERT_GT(sides[1].pixels, 0u) << "no drill above the field's right half";
    const int column = field.width / Board::kSize;
    EXPECT_NEAR(sides[0].left - field.x, field.x + field.width - 1 - sides[1].right, column / 8)
        << "the drills stand unevenly: from " << sides[0].left << " to " << sides[0].right << " and from "
        << sides[1].left << " to " << sides[1].right << " over the field from " << field.x << " to "
        << field.x + field.width;
    for (const Side& side : sides) {
        const float share = static_cast<float>(side.right - side.left + 1) / static_cast<float>(column);
        EXPECT_GT(share, 0.25f) << "a drill of " << share << " of a column";
        EXPECT_LT(share, 0.4f) << "a drill of " << share << " of a column";
    }
}

// A dug tile throws off chips of rock, not pictures of the tile: drawn
// against the same frame without them, each chip covers a small share of a
// cell; and the chips fall: their pixels sink as they fly.
TEST_P(DiamondMineFieldTest, ADugTileThrowsOffChipsThatFall) {
    ASSERT_NO_FATAL_FAILURE(StartMine());
    std::vector<Effect*>& chips = app->mBoard->mPostFXManager->mEffectLists[Effect::TYPE_FALLING_FRAGMENT];
    for (int swap = 0; swap < 12 && chips.empty(); ++swap) {
        ASSERT_TRUE(SwapByTouch());
        RunUntil([&] { return !chips.empty() || (app->mBoard->IsBoardStill() && app->mBoard->mSwapData.empty()); }, 5000);
    }
    ASSERT_FALSE(chips.empty()) << "no tile dug in 12 moves";
    const double cell = Board::kCell * app->mHeight / 1200.0;
    // Frames 0.15 s apart as the chips fly: their pixels, shared out among
    // the chips alive, and how low they lie on average.
    std::vector<double> depths;
    for (int look = 0; look < 4; ++look, RunFor(150)) {
        const auto alive = std::count_if(chips.begin(), chips.end(), [](const Effect* chip) { return !chip->mDead; });
        if (alive == 0) break;
        const std::vector<uint32_t> drawn = Frame();
        std::vector<Effect*> setAside;
        setAside.swap(chips);
        const std::vector<uint32_t> without = Frame();
        chips.swap(setAside);
        size_t covered = 0;
        double rows = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i] != without[i]) {
                ++covered;
                rows += static_cast<double>(i / screen.GetWidth());
            }
        EXPECT_LT(static_cast<double>(covered), static_cast<double>(alive) * cell * cell / 10)
            << alive << " chips cover " << covered << " pixels (a cell " << cell << " pixels wide)";
        if (covered != 0) depths.push_back(rows / static_cast<double>(covered));
    }
    ASSERT_GE(depths.size(), 3u) << "the chips were gone within 0.3 s";
    EXPECT_GT(depths.back() - depths.front(), cell) << "the chips' pixels did not sink a cell in "
                                                    << (depths.size() - 1) * 150 << " ms";
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, DiamondMineFieldTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace

