#include <gtest/gtest.h>

#include "framework/anim/PIEffectDef.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/tests/IceStormKit.h"
#include "game/modes/tests/ModeDrawKit.h"

namespace gametest {
namespace {

// Ice Storm with the column snow loaded: an effect emitting along a line,
// as the column effects do.
class IceEffectsTest : public ModeDrawTest<IceStormTest> {
protected:
    IceEffectsTest() {
        snow = LoadSparks([](PIEffectFile& file) {
            PIEmitterInstanceDef& placed = file.mLayers[0].mEmitterInstanceDefVector[0];
            placed.mPosition = pitest::At(0, 0);
            placed.mEmitterGeom = PI_GEOM_PATH;
            placed.mNumberOfPoints = 2;
            placed.mPoints = {pitest::At(-10, 0), pitest::At(10, 0)};
        });
        PIEFFECT_DANGERSNOW_SOFT = PIEFFECT_DANGERSNOW_HARD_TOP = snow.get();
    }
    ~IceEffectsTest() override { PIEFFECT_DANGERSNOW_SOFT = PIEFFECT_DANGERSNOW_HARD_TOP = nullptr; }

    // Where an effect's first emitter spawns its particle of the serial.
    static float SpawnX(PIEffect& effect, int serial) {
        PIParticleInstance p;
        p.mSerial = serial;
        return effect.GetGeomPos(effect.GetLayer(0)->GetEmitter(0), &p, nullptr, nullptr).x;
    }

    std::unique_ptr<PIEffect> snow;
};

TEST_F(IceEffectsTest, EachColumnsSnowSpansItsOwnWidth) {
    auto board = StartIce(L"", false);
    board->mCols[2].SetColSize(2, false);
    for (const auto& [slot, half] : {std::pair{2, 128.0f}, {3, 64.0f}, {5, 64.0f}}) {
        ColData& col = board->mCols[slot];
        for (PIEffect* effect : {col.mSoftSnow.get(), col.mHardTopSnow.get()}) {
            ASSERT_NE(effect, nullptr) << slot;
            EXPECT_FLOAT_EQ(SpawnX(*effect, 0), -half) << slot;
            EXPECT_FLOAT_EQ(SpawnX(*effect, 1), half) << slot;
        }
    }
    // The loaded effect keeps its own line; a reset column is narrow again.
    EXPECT_FLOAT_EQ(SpawnX(*snow, 1), 10.0f);
    board->mCols[2].Reset(board.get());
    EXPECT_FLOAT_EQ(SpawnX(*board->mCols[2].mSoftSnow, 1), 64.0f);
}

// A column past its loss point (the danger curve reaching 2 here) glows: a
// rise as its danger crosses 1, then the fade from the top; once more as it
// crosses 1.3, but not while a rise runs.
TEST_F(IceEffectsTest, AColumnPastItsLossPointPulsesAtEachThreshold) {
    auto board = StartIce(L"SecondsUntilLose=1", false);
    board->mBoardFreezeTicks = 0;
    board->mNextColTick = 1 << 30;
    board->mDangerCurve.SetCurve("b#0,2,0,1,#         ~~", nullptr); // danger = 2 x crack seconds
    board->ToggleColActive(4, 1, true);
    ColData& col = board->mCols[4];
    col.mWarmupTicks = 0;
    col.mStrength = 8;
    col.mEmerged = true;
    CurvedVal& pulse = col.mDangerPulse;
    auto tick = [&] {
        board->UpdateLava(true, false, false);
        ++board->mUpdateCount;
    };
    // Ticks until the pulse's end value leaves `end`, at most `most`.
    auto ticksWhile = [&](float end, int most) {
        int ticks = 0;
        while (pulse.GetOutVal(pulse.mInMax) == end && ticks < most) {
            tick();
            ++ticks;
            if (ticks == 25 && end == 1) {
                EXPECT_GT(pulse.GetOutVal(), 0.2f); // half way up
                EXPECT_LT(pulse.GetOutVal(), 0.8f);
            }
        }
        return ticks;
    };
    col.mCrackTicks = 40; // danger 0.8
    EXPECT_GT(ticksWhile(0, 30), 8);
    EXPECT_NEAR(board->RawColDanger(col), 1.0f, 0.03f); // the rise started as the danger reached 1
    EXPECT_NEAR(ticksWhile(1, 100), 51, 1); // the rise is up, and the fade takes over from the top
    EXPECT_GT(pulse.GetOutVal(), 0.9f);
    for (int i = 0; i < 50; ++i) tick();
    EXPECT_LT(pulse.GetOutVal(), 0.7f);
    for (int i = 0; i < 60; ++i) tick();
    EXPECT_EQ(pulse.GetOutVal(), 0.0f); // dark again: 1.3 passed during the rise
    EXPECT_GT(board->RawColDanger(col), 1.3f);

    col.mCrackTicks = 60; // danger 1.2
    EXPECT_LT(ticksWhile(0, 30), 10);
    EXPECT_NEAR(board->RawColDanger(col), 1.3f, 0.03f);
    // A column falling back ends its cracking; its pulse still runs out.
    col.mPush = 1;
    for (int i = 0; i < 200; ++i) tick();
    EXPECT_EQ(col.mCrackTicks, -1);
    EXPECT_EQ(pulse.GetOutVal(), 0.0f);
}

TEST_F(IceEffectsTest, ThePulsingGlowIsDrawnUnderTheColumnByTheBeat) {
    auto board = StartIce(L"", false);
    BindImage(IMAGE_ANIMS_COLUMN1_COLUMN1_GLOW, widgettest::SolidImage(40, 40, 0xFF00FF00u));
    ColData& col = board->mCols[2];
    col.mActive = col.mEmerged = true;
    col.mStrength = 4;
    col.mDangerPulse.SetConstant(1);
    const int x = Px(board->GetBoardX() + 128 * 2) + INFERNOBOARD_ICEANIM_OFFSET_X_1 - app->mHeight / 30 +
                  18 * app->mHeight / 1200 + 5;
    const int y = board->ColumnTopY(2) + 5;
    const struct {
        int update;
        float pulse;
        unsigned low, high;
    } cases[] = {
        {25, 1.0f, 0xF0, 0xFF}, {75, 1.0f, 0, 0}, {25, 0.5f, 0x70, 0x90}, {50, 1.0f, 0x70, 0x90}, {25, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        Clear();
        board->mQuestUpdateCount = c.update;
        col.mDangerPulse.SetConstant(c.pulse);
        Graphics g(&image);
        board->DrawLava(&g, 0);
        const unsigned green = At(x, y) >> 8 & 0xFF;
        EXPECT_GE(green, c.low) << c.update << " " << c.pulse;
        EXPECT_LE(green, c.high) << c.update << " " << c.pulse;
    }
}

} // namespace
} // namespace gametest
