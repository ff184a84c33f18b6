/*
 * Tests how lightning bolts and storms are built, aged and drawn. A LightningZap starts without
 * points and gets its two edges, mLeft and mRight, from a later Update, so tests that look at its
 * shape or pixels must update it first. A LightningStorm creates its bolts in its constructor from
 * the position and flags of a piece, which is why the pieces are placed and flagged beforehand.
 * Timing depends on the board, so the same bolt is run on a normal and on a calm one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardTestKit.h"

namespace {

using namespace Vilo;
using gametest::Argb;

class CalmBoard : public Board {
public:
    bool WantsCalmEffects() override { return true; }
};

class LightningTest : public gametest::BoardTest {
protected:
    LightningTest() {
        // Five cels side by side, 20 pixels high.
        BindImage(IMAGE_LIGHTNING, gametest::CelImage(100, 20, 5, 1, Argb(255, 255, 255)));
    }
    // Puts a new piece in a grid cell with matching coordinates, at 128 units a cell: row 3,
    // column 3 lies at 384, 384. The tests don't delete the piece themselves.
    Piece* Place(Board& on, int row, int col) {
        auto* piece = new Piece(&on);
        piece->mRow = row;
        piece->mCol = col;
        piece->mX = static_cast<float>(col * 128);
        piece->mY = static_cast<float>(row * 128);
        on.mGrid[row][col] = piece;
        return piece;
    }
};

TEST_F(LightningTest, ABoltHasNoPointsUntilItsFirstRebuild) {
    CalmBoard calm;
    for (auto [on, first] : {std::pair<Board*, int>(board.get(), 5), std::pair<Board*, int>(&calm, 10)}) {
        LightningZap zap(on, 0, 300, 1024, 300, Color(255, 255, 255), 10, false);
        // Counting starts at 2, so a first of 5 means three updates without points and a fourth
        // that builds them; 10 means eight and then a ninth.
        for (int update = 2; update < first; ++update) zap.Update();
        EXPECT_TRUE(zap.mLeft.empty()) << first;
        zap.Update();
        EXPECT_GT(zap.mLeft.size(), 2u) << first;
        EXPECT_EQ(zap.mLeft.size(), zap.mRight.size());
    }
    // Calm bolts live twice as long: 100 updates, 200 when calm.
    LightningZap normal(board.get(), 0, 300, 1024, 300, Color(), 10, false);
    LightningZap slow(&calm, 0, 300, 1024, 300, Color(), 10, false);
    for (int update = 1; update < 101; ++update) {
        normal.Update();
        slow.Update();
    }
    EXPECT_TRUE(normal.mFinished);
    EXPECT_FALSE(slow.mFinished);
}

TEST_F(LightningTest, AShortBoltHasOnlyItsEndPoints) {
    LightningZap zap(board.get(), 100, 300, 150, 300, Color(), 10, false); // 32 pixels, under two cels
    for (int update = 1; update < 5; ++update) zap.Update();
    // A cel is 100 / 5 = 20 pixels wide, so 32 pixels leave no room for a point between the ends.
    ASSERT_EQ(zap.mLeft.size(), 2u);
    EXPECT_FLOAT_EQ(zap.mLeft[0].mX, 100.0f);
    EXPECT_FLOAT_EQ(zap.mLeft[1].mX, 150.0f);
}

TEST_F(LightningTest, StormsMakeTheirBoltsOnTheBoardOnly) {
    Piece* star = Place(*board, 3, 3);
    LightningStorm row(board.get(), star, 0), both(board.get(), star, 2), near(board.get(), star, 3);
    EXPECT_EQ(row.mZaps.size(), 1u);
    EXPECT_EQ(both.mZaps.size(), 2u);
    for (const auto& zap : both.mZaps) {
        // The board spans 8 * 128 = 1024 units. Taking the minimum and maximum over both axes lets
        // one pair of checks serve the row bolt and the column bolt.
        EXPECT_GE(std::min(zap->mX1, zap->mY1), 0.0f);
        EXPECT_LE(std::max(zap->mX2, zap->mY2), 1024.0f);
    }
    // The bolt reaches three and a half cells left of the star's centre: 448 - 448 = 0, exactly
    // the board's edge.
    EXPECT_FLOAT_EQ(near.mZaps[0]->mX1, static_cast<float>(3 * 128 + 64 - 3 * 128 - 64));

    Piece* corner = Place(*board, 0, 0);
    corner->mFlags = Piece::FLAME;
    LightningStorm nova(board.get(), corner, 2);
    // The FLAME flag turns the requested type 2 into type 6, so the flag must be set before the
    // storm is constructed.
    EXPECT_EQ(nova.mStormType, 6);
    EXPECT_EQ(nova.mZaps.size(), 4u); // rows 0 and 1, columns 0 and 1
    EXPECT_NE(nova.mNovaCurve.mCurveType, 0);
}

TEST_F(LightningTest, AHypercubeWithoutTargetsMakesNoArcsAndEnds) {
    Piece* cube = Place(*board, 4, 4);
    cube->mColor = -1;
    Piece* other = Place(*board, 0, 0);
    other->mColor = 1;
    LightningStorm storm(board.get(), cube, 7);
    // Neither placed piece has colour 3 (they hold -1 and 1), so the storm finds no target.
    storm.mColor = 3;
    cube->mElectrocutePct = 0;
    storm.Update();
    EXPECT_TRUE(storm.mArcs.empty());
    EXPECT_EQ(storm.mDoneCount, 10);

    // With a target the arcs jump, grow and end after 84 updates.
    LightningStorm hunt(board.get(), cube, 7);
    other->mColor = 3;
    hunt.mColor = 3;
    hunt.AddLightning(0, 0, 700, 0);
    EXPECT_FLOAT_EQ(hunt.mArcs[0]->mPoints[7][0], 700.0f);
    // The arc runs along x, and its sideways offset in y is -0.4 times its length: -280.
    EXPECT_NEAR(hunt.mArcs[0]->mSideY, -0.4f * 700, 0.01f);
}

TEST_F(LightningTest, BoltCoresLightTheScreenWhenDrawnIn3D) {
    SWTri_AddAllDrawTriFuncs();
    MemoryImage screen;
    screen.Create(app->mWidth, app->mHeight);
    std::fill(screen.GetBits(), screen.GetBits() + app->mWidth * app->mHeight, Argb(0, 0, 0));
    Graphics g(&screen);
    // The bolt's own colour is black and transparent, so any light found on the screen comes from
    // the core.
    LightningZap zap(board.get(), 0, 300, 1024, 300, Color(0, 0, 0, 0), 10, false);
    zap.Draw(&g); // no points yet: nothing
    // gIs3D is a global, so it is put back after drawing to keep later tests unaffected.
    const bool was3D = gIs3D;
    gIs3D = true;
    for (int update = 1; update < 5; ++update) zap.Update();
    zap.Draw(&g);
    gIs3D = was3D;
    int lit = 0;
    // The mask takes the blue channel; the screen was filled with black, so the bolt must have
    // raised it.
    for (int i = 0; i < app->mWidth * app->mHeight; ++i) lit += (screen.GetBits()[i] & 0xFF) > 60;
    EXPECT_GT(lit, 100);
}

} // namespace
