// Lightning's big gem as a player sees it, on the built content at each
// screen mode, read back from the frame: where it shows is where the frame
// differs from the same frame drawn without it. It shows the seconds the
// bonus box holds, whole inside the box's rims above the held time, and goes
// once a new period has taken them into its clock.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "game/app/Res.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::ScreenModePlayThroughTest;

class LightningBonusGemTest : public ScreenModePlayThroughTest {
protected:
    static constexpr int kTipDialog = 18;

    // The frame drawn now, once as it is and once without the big gem: the
    // box the gem shows in is recorded from the first.
    struct GemPixels {
        TRect<int> box;
        TRect<int> heldTime;            // the letters of the held seconds, "+m:ss"
        std::vector<TPoint<int>> shown; // the pixels the gem changes
    };
    GemPixels DrawGem() {
        GemPixels gem;
        layout::FrameRecorder recorder(&screen);
        recorder.Start(0);
        app->mWidgetManager->DrawScreen();
        recorder.Stop();
        for (const layout::DrawnImage& drawn : recorder.images)
            if (drawn.image == IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME) gem.box = drawn.rect;
        for (const layout::DrawnText& text : recorder.texts)
            if (!text.text.empty() && text.text[0] == L'+') gem.heldTime = text.rect;
        const std::vector<uint32_t> with(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
        KelAnim* const bigGem = KELANIM_ANIMS_GEM_MEGA;
        KELANIM_ANIMS_GEM_MEGA = nullptr;
        app->mWidgetManager->DrawScreen();
        KELANIM_ANIMS_GEM_MEGA = bigGem;
        for (int y = 0; y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x)
                if (with[static_cast<size_t>(y) * screen.GetWidth() + x] != screen.GetBits()[y * screen.GetWidth() + x])
                    gem.shown.push_back({x, y});
        return gem;
    }
    static TRect<int> Bounds(const std::vector<TPoint<int>>& points) {
        if (points.empty()) return {};
        int left = points.front().x, right = left, top = points.front().y, bottom = top;
        for (const TPoint<int>& p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return {left, top, right - left + 1, bottom - top + 1};
    }
};

// The gem at the fills a period reaches stands inside the box's rims (a
// tenth of the box's shorter side, as the content draws its panels): never
// on the rim nor over the score above it; it is whole, as tall with five
// seconds held as with a full bar, and stands above the held time it rides
// with. A period's end with 35 seconds held starts the next period with
// them; its bar empties into the clock and the gem is gone from the screen,
// under the period's tip and after it.
TEST_P(LightningBonusGemTest, TheGemShowsTheHeldSecondsInsideTheBoxAndGoesWithThem) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode));
    AnswerDialogs(); // the mode's opening tips
    RunFor(3000); // the HUD slid in, the start's announcements gone
    auto* board = dynamic_cast<SpeedBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(KELANIM_ANIMS_GEM_MEGA, nullptr);

    int wholeHeight = 0;
    for (float fill : {1.0f, 5.0f / 60, 0.25f, 35.0f / 60}) {
        SCOPED_TRACE(::testing::Message() << "bonus bar " << fill);
        board->mTimeBarFraction = fill;
        const GemPixels gem = DrawGem();
        ASSERT_GT(gem.box.width, 0) << "the box is not drawn";
        const int rim = (std::min(gem.box.width, gem.box.height) + 9) / 10;
        const TRect<int> inner(gem.box.x + rim, gem.box.y + rim, gem.box.width - 2 * rim, gem.box.height - 2 * rim);
        ASSERT_FALSE(gem.shown.empty()) << "the gem does not show";
        const TRect<int> bounds = Bounds(gem.shown);
        const auto outside = std::count_if(gem.shown.begin(), gem.shown.end(), [&](const TPoint<int>& p) {
            return !inner.Contains(p.x, p.y);
        });
        EXPECT_EQ(outside, 0) << "the gem shows at " << Describe(bounds) << ", the box's inside its rim at "
                              << Describe(inner);
        if (wholeHeight == 0) wholeHeight = bounds.height;
        EXPECT_NEAR(bounds.height, wholeHeight, 1) << "the gem is cut: it shows at " << Describe(bounds);
        ASSERT_GT(gem.heldTime.width, 0) << "no held time written";
        EXPECT_LE(bounds.y + bounds.height, gem.heldTime.y)
            << "the gem at " << Describe(bounds) << " reaches the held time at " << Describe(gem.heldTime);
    }

    // 35 seconds held as a time gem's flight brings them, then the clock runs out.
    board->mTimeBarFraction = board->mBarFill.GetOutVal(); // the bar as it is
    board->mBonusSeconds = 35;
    board->TimeCollected(35);
    ASSERT_TRUE(RunUntil([&] { return board->mTimeBarFraction >= 35.0f / 60 - 0.001f; }, 3000));
    EXPECT_FALSE(DrawGem().shown.empty()) << "the held seconds show no gem";
    board->mElapsedTicks = static_cast<float>(board->GetTimeLimit()) * 100 + 250;
    ASSERT_TRUE(RunUntil([&] { return board->mPointMultiplier == 2; }, 5000));
    EXPECT_EQ(board->mBonusSeconds, 0);
    EXPECT_GT(board->GetTicksLeft(), 0) << "the new period has its seconds";
    // Under the new period's tip about the multiplier, and once it is answered.
    ASSERT_TRUE(RunUntil([&] { return app->GetDialog(kTipDialog) != nullptr; }, 5000));
    RunFor(1000);
    for (const char* when : {"under the tip", "after the tip"}) {
        const GemPixels gem = DrawGem();
        EXPECT_TRUE(gem.shown.empty()) << when << " the gem stays at " << Describe(Bounds(gem.shown))
                                       << " with the bar at " << board->mTimeBarFraction;
        AnswerDialogs();
        RunFor(1000);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, LightningBonusGemTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
