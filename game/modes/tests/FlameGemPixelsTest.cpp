// A flame gem's animations as the player sees them on a Classic board (the
// built content at 1024x768, on the OpenGL ES 2.0 and the software device):
// the burst of its making above and below the gem, the smear of a matched
// gem flying into it and its explosion each draw a soft glow that fades,
// never a flat white square, at the top row where the play-test saw them,
// and only inside the frame's rims.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/modes/tests/BoardPixelsKit.h"

namespace flamegempixels {

using namespace boardpixels;

constexpr int kClassic = 0;
constexpr unsigned long kDeal = 23;

enum class Event { Made, Smear, Explosion };

const char* Name(Event event) {
    switch (event) {
    case Event::Made: return "a flame gem made";
    case Event::Smear: return "a gem flying into a flame gem";
    case Event::Explosion: return "a flame gem's explosion";
    }
    return "?";
}

class FlameGemPixelsTest : public BoardPixelsTest {
protected:
    // The corner of the first flat white square of side `side` or more
    // within the area (pure white, 250 and up on every channel), or (-1, -1).
    static TPoint<int> WhiteSquare(const Frame& frame, const TRect<int>& area, int side) {
        const auto white = [&](int x, int y) {
            const uint32_t p = frame.Argb(x, y);
            return Red(p) >= 250 && Green(p) >= 250 && Blue(p) >= 250;
        };
        for (int y = area.y; y + side <= area.y + area.height; y += side / 2)
            for (int x = area.x; x + side <= area.x + area.width; x += side / 2) {
                bool all = true;
                for (int dy = 0; dy < side && all; ++dy)
                    for (int dx = 0; dx < side && all; ++dx) all = white(x + dx, y + dy);
                if (all) return {x, y};
            }
        return {-1, -1};
    }
    // Sets off the event at the gem of the top row's column col.
    static void SetOff(Board& board, Event event, int col) {
        Piece* gem = board.mGrid[0][col];
        switch (event) {
        case Event::Made: board.Flamify(gem); break;
        case Event::Smear:
            board.Flamify(board.mGrid[0][col + 1]);
            board.DoCombineAnim(gem, board.mGrid[0][col + 1]);
            break;
        case Event::Explosion: board.ExplodeAt(static_cast<int>(gem->CX()), static_cast<int>(gem->CY())); break;
        }
    }
};

TEST_P(FlameGemPixelsTest, FlameGemAnimationsDrawNoFlatWhiteSquares) {
    ASSERT_NO_FATAL_FAILURE(StartMode(kClassic, kDeal));
    Board& board = *app->mBoard;
    // The sun's sweep lights the gems nearly white now and then: it is left to pass first.
    Steps([&] { return !boardapp::IsCurveRunning(board.mSunPosition); }, 3000);
    // A column of the top row whose gem and right neighbour are not white
    // (a white gem is near white itself), away from the board's edges.
    int col = 1;
    while (col < 6 && (board.mGrid[0][col]->mColor == 1 || board.mGrid[0][col + 1]->mColor == 1)) ++col;
    ASSERT_LT(col, 6) << "no coloured pair of gems in the top row";
    const TRect<int> field = board.GetFieldInsideRims();
    const int cell = Px(Board::kCell);
    const TRect<int> around = TRect<int>(CellX(board, col) - cell, field.y, 4 * cell, 2 * cell).Intersection(field);
    // With nothing set off, the area shows no white square.
    const Frame before = Draw();
    ASSERT_EQ(WhiteSquare(before, around, cell / 4).x, -1) << "a white square before any animation";
    // The top rim over the area, which the animations leave as it was.
    const TRect<int> rim(around.x, field.y - cell / 3, around.width, cell / 3);

    for (const Event event : {Event::Made, Event::Smear, Event::Explosion}) {
        SCOPED_TRACE(Name(event));
        const auto animations = [&] {
            int count = 0;
            for (EffectsManager* layer : {board.mPreFXManager.get(), board.mPostFXManager.get()})
                count += static_cast<int>(layer->mEffectLists[Effect::TYPE_ANIMATION].size());
            return count;
        };
        const int earlier = animations();
        SetOff(board, event, col);
        ASSERT_GT(animations(), earlier) << "no animation started";
        // Over the animations' life, every third step drawn.
        int drawn = 0;
        for (int step = 0; step < 90 && animations() > earlier; step += 3, ++drawn) {
            const Frame frame = Draw();
            const TPoint<int> square = WhiteSquare(frame, around, cell / 4);
            EXPECT_EQ(square.x, -1) << "a flat white square at " << square.x << "," << square.y << " after " << step
                                    << " steps";
            // (An explosion's shards and smoke fly over the frame.)
            const int overRim = event == Event::Explosion ? 0 : ChangedPixels(frame, before, rim, 30);
            EXPECT_EQ(overRim, 0) << "pixels of the top rim changed after " << step << " steps";
            if (square.x != -1 || overRim != 0) break;
            Steps([&] { return false; }, 3);
        }
        EXPECT_GT(drawn, 0) << "the animations ended before a frame was drawn";
        Steps([&] { return animations() <= earlier; }, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, FlameGemPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace flamegempixels
