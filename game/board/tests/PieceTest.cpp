#include "game/board/Piece.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "game/board/Effect.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

class PieceTest : public BoardTest {
protected:
    Effect* BoundEffect(Piece* piece, int flags = 0) {
        Effect* effect = board->mPostFXManager->AllocEffect(5);
        effect->mFlags = flags;
        effect->mDAlpha = 0;
        piece->BindEffect(effect);
        board->mPostFXManager->AddEffect(effect);
        return effect;
    }
};

TEST_F(PieceTest, IdsComeFromTheBoardCounterUnlessGivenAndRegisterOnce) {
    const int next = board->mNextPieceId;
    auto first = std::make_unique<Piece>(board.get());
    EXPECT_EQ(first->mId, next);
    EXPECT_EQ(board->mNextPieceId, next + 1);
    auto loaded = std::make_unique<Piece>(board.get(), 500);
    EXPECT_EQ(board->mNextPieceId, next + 1);
    EXPECT_EQ(board->GetPieceById(500), loaded.get());
    auto clash = std::make_unique<Piece>(board.get(), 500);
    EXPECT_EQ(board->GetPieceById(500), loaded.get()); // the first registration stays
    loaded.reset();
    EXPECT_EQ(board->GetPieceById(500), nullptr);
    // A new piece: colourless, every switch but mTallied and mBulging set, scale and alpha 1.
    EXPECT_EQ(first->mColor, -1);
    EXPECT_TRUE(first->mCanMatch && first->mCanSwap && first->mCanScramble && first->mCanDestroy);
    EXPECT_FALSE(first->mTallied || first->mBulging);
    EXPECT_EQ(first->mScale.GetOutVal(), 1.0f);
    EXPECT_EQ(first->mAlpha.GetOutVal(), 1.0f);
    EXPECT_EQ(first->mCounterPeriod, 100);
}

TEST_F(PieceTest, OutlineRadiusWrapsBlendsAndClampsAtTheLastStep) {
    const float twoPi = 2 * std::numbers::pi_v<float>;
    // The table follows the drawn gem shapes: the red square's first frame
    // starts on a flat side and widens towards its corner; the purple
    // triangle's corners lie twice as far out as its sides; the white
    // twelve-sided gem is nearly round.
    const float* red = GEM_OUTLINE_RADIUS_POINTS[0][0];
    EXPECT_LT(red[0], red[5]);
    EXPECT_NEAR(red[32] / red[0], std::sqrt(2.0f), 0.01f);
    auto spread = [](const float* steps) {
        const auto [low, high] = std::minmax_element(steps, steps + GEM_OUTLINE_STEPS);
        return *high / *low;
    };
    EXPECT_NEAR(spread(GEM_OUTLINE_RADIUS_POINTS[7][4]), 2.0f, 0.02f);
    EXPECT_NEAR(spread(GEM_OUTLINE_RADIUS_POINTS[0][1]), 1 / std::cos(std::numbers::pi_v<float> / 12), 0.01f);
    for (int frame = 0; frame < GEM_OUTLINE_FRAMES; ++frame)
        for (int color = 0; color < GEM_OUTLINE_COLORS; ++color)
            for (float value : GEM_OUTLINE_RADIUS_POINTS[frame][color]) ASSERT_TRUE(value > 17 && value < 73);
    EXPECT_FLOAT_EQ(Piece::GetAngleRadius(-0.1f, 2, 3), Piece::GetAngleRadius(twoPi - 0.1f, 2, 3));
    const float* green = GEM_OUTLINE_RADIUS_POINTS[3][2];
    EXPECT_FLOAT_EQ(Piece::GetAngleRadius(twoPi * 255.5f / 256, 2, 3), green[255]);
    const float half = Piece::GetAngleRadius(twoPi * 10.5f / 256, 2, 3);
    EXPECT_NEAR(half, (green[10] + green[11]) / 2, 1e-3);
    // The piece's own form reads its colour and its rotation frame.
    Piece piece(board.get());
    piece.mColor = 4;
    piece.mRotPct = 0.99f;
    EXPECT_EQ(piece.GetAngleRadius(1.0f), Piece::GetAngleRadius(1.0f, 4, 19));
}

// A butterfly flaps once every 400 ticks, at a phase its id sets, for any id
// a saved game may hold.
TEST_F(PieceTest, ButterfliesFlapAtThePhaseTheirIdSets) {
    for (const auto& [id, firstFlap] : {std::pair{7, 330}, std::pair{Board::kMaxCount, 160}}) {
        Piece piece(board.get(), id);
        piece.mFlags = Piece::BUTTERFLY;
        std::vector<int> flaps;
        for (int tick = 0; tick < 800; ++tick) {
            board->mUpdateCount = tick;
            piece.mSpecialAnimCurve = CurvedVal();
            piece.Update();
            if (piece.mSpecialAnimCurve.mCurveType != CurvedVal::CurveUnset) flaps.push_back(tick);
        }
        EXPECT_EQ(flaps, (std::vector<int>{firstFlap, firstFlap + 400})) << id;
    }
}

TEST_F(PieceTest, CounterStrengthSparksAndDangerPulse) {
    struct Case {
        int counter;
        float shake; // 0: the danger pulse stops and the shake stays as it was
        int sparkPeriod;
    };
    const Case cases[] = {{9, 0, 0}, {8, 0.15f, 8}, {7, 0.15f, 7}, {3, 0.75f, 3}, {1, 1.05f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        Piece piece(board.get());
        piece.mFlags = Piece::COUNTER_OVERLAY;
        piece.mCounter = c.counter;
        piece.StampOverlay();
        EXPECT_FLOAT_EQ(piece.mShakeAmount, c.shake);
        if (c.shake == 0) {
            EXPECT_EQ(piece.mDangerGlow.mInIncrement, 0.0f);
            continue;
        }
        EXPECT_GT(piece.mDangerGlow.mInIncrement, 0.0f);
        EXPECT_EQ(piece.mDangerGlow.mMode, CurvedVal::Wrap);
        board->mPostFXManager->Clear();
        int sparks = 0;
        for (int tick = 0; tick < 24; ++tick) {
            board->mUpdateCount = tick;
            const std::size_t before = board->mPostFXManager->GetEffects().size();
            piece.Update();
            if (board->mPostFXManager->GetEffects().size() > before) {
                EXPECT_EQ(tick % c.sparkPeriod, 0) << tick;
                ++sparks;
            }
        }
        EXPECT_EQ(sparks, (23 / c.sparkPeriod) + 1);
        // The shake offset has the strength's length.
        EXPECT_NEAR(std::hypot(piece.mShakeX, piece.mShakeY), c.shake * 128 / 20, 1e-3);
    }
}

TEST_F(PieceTest, BoundEffectsFollowThePieceUntilDeadOrUnbound) {
    auto piece = std::make_unique<Piece>(board.get());
    Effect* dying = BoundEffect(piece.get());
    Effect* hyper = BoundEffect(piece.get(), Effect::FLAG_HYPERSPACE);
    Effect* kept = BoundEffect(piece.get());
    EXPECT_EQ(kept->mRefCount, 1);
    EXPECT_EQ(kept->mPieceRel, piece.get());

    dying->mDead = true;
    piece->Update();
    EXPECT_EQ(piece->mBoundEffects.size(), 2u);
    EXPECT_EQ(dying->mRefCount, 0);
    EXPECT_EQ(dying->mPieceRel, piece.get()); // the pointer stays on a dropped dead effect

    piece->ClearHyperspaceEffects();
    EXPECT_EQ(piece->mBoundEffects, std::vector<Effect*>{kept});
    EXPECT_EQ(hyper->mPieceRel, nullptr);
    EXPECT_EQ(hyper->mRefCount, 0);

    // Deleting the piece leaves its effects alive with no piece; the layer's
    // collection of the dead one must not reach back into the freed piece.
    piece.reset();
    EXPECT_EQ(kept->mPieceRel, nullptr);
    EXPECT_EQ(kept->mRefCount, 0);
    for (int step = 0; step < 24; ++step) board->mPostFXManager->Update(); // the ember list's collection
    EXPECT_EQ(board->mPostFXManager->GetEffects().size(), 2u);
}

TEST_F(PieceTest, LayersTakeDeletedEffectsOutOfTheirPieces) {
    auto piece = std::make_unique<Piece>(board.get());
    Piece other(board.get());
    BoundEffect(piece.get());
    Effect* survivor = BoundEffect(&other);
    board->mPostFXManager->FreePieceEffect(piece->mId);
    EXPECT_TRUE(piece->mBoundEffects.empty());
    EXPECT_EQ(board->mPostFXManager->GetEffects().size(), 1u);
    BoundEffect(piece.get());
    board->mPostFXManager->Clear();
    EXPECT_TRUE(piece->mBoundEffects.empty());
    EXPECT_TRUE(other.mBoundEffects.empty());
    (void)survivor;
    piece->Update(); // nothing left to touch
}

// Flame tongues (kind 6) pick cels of the fire particle's sheet; sparks
// (kind 5) draw their whole image, so theirs is a single sparklet.
TEST_F(PieceTest, FlameGemsEmitOnTheirOutlineAndBindMostParticles) {
    BindImage(IMAGE_FIREPARTICLE, CelImage(64, 64, 8, 8, 0xFFFFFFFF));
    BindImage(IMAGE_SPARKLET, CelImage(8, 8, 1, 1, 0xFFFFFFFF));
    BindImage(IMAGE_SPARKLET_FAT, CelImage(16, 16, 1, 1, 0xFFFFFFFF));
    Piece piece(board.get());
    piece.mFlags = Piece::FLAME;
    piece.mColor = 1;
    piece.mCol = piece.mRow = 2;
    piece.mX = piece.mY = 256;
    for (int tick = 0; tick < 200; ++tick) piece.Update();
    std::size_t total = 0, bound = 0;
    for (EffectsManager* layer : {board->mPreFXManager.get(), board->mPostFXManager.get()})
        for (const auto& effect : layer->GetEffects()) {
            ++total;
            EXPECT_EQ(effect->mImage, effect->mType != 5 ? IMAGE_FIREPARTICLE : gIs3D ? IMAGE_SPARKLET : IMAGE_SPARKLET_FAT)
                << effect->mType;
            if (effect->mPieceRel == &piece) {
                ++bound;
                // Relative to the piece's corner, on the gem's outline.
                const float dx = effect->mX - 64, dy = effect->mY - 64 - 2;
                EXPECT_NEAR(std::hypot(dx, dy), piece.GetAngleRadius(std::atan2(dy, dx)), 0.5f);
            }
        }
    EXPECT_EQ(total, 200u); // one per tick at a normal frame step
    EXPECT_GT(bound, total / 2);
    EXPECT_EQ(piece.mBoundEffects.size(), bound);
    board->mPreFXManager->Clear();
    board->mPostFXManager->Clear();
    EXPECT_TRUE(piece.mBoundEffects.empty());
}

} // namespace
} // namespace gametest
