/*
 * Checks the curve, gradient and path evaluators and the quad batcher by comparing their answers
 * with numbers worked out by hand. The value tests build keys directly in memory, so no effect
 * file is loaded. The batcher test sends its output to a recording device and reads the calls back
 * as text, which makes the exact moment of a flush observable.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "framework/anim/DrawBatcher.h"
#include "framework/anim/PIValue.h"
#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/tests/RecordingDevice.h"

namespace pitest {
namespace {

// A smooth curve through (0, 0) and (end, 10) whose controls sit on the chord.
PIValue Smooth(float end) {
    PIValue value = Curve({{0, 0}, {end, 10}});
    const TPoint<float> points[2] = {{0, 0}, {end, 10}};
    // Controls at one and two thirds of the chord keep the curve straight, so the expected value
    // at time t is simply 10 * t / end.
    const TPoint<float> controls[2] = {{end / 3, 10.0f / 3}, {2 * end / 3, 20.0f / 3}};
    const float times[2] = {0, end};
    value.mBezier.Init(points, controls, times, 2);
    return value;
}

TEST(PIValueTest, LinearCurvesInterpolateCapAboveAndExtrapolateBelow) {
    struct Case {
        PIValue curve;
        float time, expected;
    };
    // Below the first key the line through the last two keys is extended: for 0, 10, 30 the slope
    // is 20, so time -1 gives 10 - 2 * 20 = -30.
    Case cases[] = {
        {Curve({{0, 0}, {1, 10}}), 0.5f, 5},   {Curve({{0, 0}, {1, 10}}), 2, 10},
        {Curve({{0, 0}, {1, 10}}), -1, -10},   {Curve({{3, 7}}), -100, 7},
        {Curve({}), 4, 0},                     {Curve({{0, 0}, {1, 10}, {2, 30}}), -1, -30},
        {Curve({{1, 5}, {1, 9}}), 1, 9}, // keys at one time: the second key, no division by zero
    };
    for (Case& c : cases) EXPECT_FLOAT_EQ(c.curve.GetValueAt(c.time), c.expected) << c.time;
    PIValue empty;
    // The second argument is what a curve without keys returns.
    EXPECT_EQ(empty.GetValueAt(3, 1), 1);
}

TEST(PIValueTest, RepeatedTimeIsAnsweredFromTheCache) {
    PIValue curve = Curve({{0, 0}, {1, 10}});
    EXPECT_FLOAT_EQ(curve.GetValueAt(0.5f), 5);
    // Changing a key leaves the cached answer for 0.5 in place; GetValueAt2 sees the new key, 100
    // * 0.5 = 50.
    curve.mValuePointVector[1].mValue = 100;
    EXPECT_FLOAT_EQ(curve.GetValueAt(0.5f), 5);
    EXPECT_FLOAT_EQ(curve.GetValueAt2(0.5f), 50);
}

TEST(PIValueTest, SmoothOverLifeCurvesUseTheTableAndTimelineCurvesTheSearch) {
    for (float end : {1.0f, 1.001f}) {
        PIValue curve = Smooth(end);
        EXPECT_NEAR(curve.GetValueAt(end / 2), 5, 0.05) << end;
        EXPECT_EQ(curve.mQuantTable.size(), 256u) << end;
    }
    // An end of 1.01 is already too long for the table, while 1.001 above still gets one.
    PIValue timeline = Smooth(1.01f);
    EXPECT_NEAR(timeline.GetValueAt(0.505f), 5, 0.05);
    EXPECT_TRUE(timeline.mQuantTable.empty());
    PIValue frames = Smooth(100);
    for (float t = 1; t < 100; t += 7) EXPECT_NEAR(frames.GetValueAt(t), t / 10, 0.05) << t;
}

TEST(PIValueTest, GradientsMapIntoTheirKeysAndBlendIn256Steps) {
    PIInterpolator gradient;
    gradient.mInterpolatorPointVector = {{0xFF000000u, 0.2f}, {0xFFFFFFFFu, 0.8f}};
    EXPECT_EQ(gradient.GetValueAt(0), 0xFF000000u);
    EXPECT_EQ(gradient.GetValueAt(1), 0xFFFFFFFFu);
    EXPECT_EQ(gradient.GetValueAt(-1), 0xFFFFFFFFu); // maps below the keys: the last key
    EXPECT_EQ(PIInterpolator().GetValueAt(0.5f), 0u);
    // Alpha stays that of the first colour; only the colour channels blend, 255 * 128 / 256 = 127
    // (0x7F).
    EXPECT_EQ(InterpColor(0xFF000000u, 0x00FFFFFFu, 0.5f), 0xFF7F7F7Fu);
    gradient.mInterpolatorPointVector.push_back({0xFF00FF00u, 1});
    EXPECT_EQ(gradient.GetKeyframeNum(5), 0xFF00FF00u);
    EXPECT_EQ(PIInterpolator().GetKeyframeNum(5), 0u);
}

TEST(PIValueTest, PathsEvaluateLinearlyAndGiveTheirDirection) {
    PIValue2D path;
    path.mValuePoint2DVector = {{0, {0, 0}}, {10, {20, 10}}};
    TPoint<float> at = path.GetValueAt(5);
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.y, 5);
    // The result is the difference between the keys, not divided by the 10 time units.
    TPoint<float> v = path.GetVelocityAt(5);
    EXPECT_FLOAT_EQ(v.x, 20);
    EXPECT_FLOAT_EQ(v.y, 10);
}

TEST(DrawBatcherTest, BatchHolds170QuadsAndFlushesOnChangeOrWhenFull) {
    Vilo::testing::RecordingDevice device;
    DrawBatcher batcher;
    batcher.mDevice = &device;
    MemoryImage a, b;
    const ViloVertex2D quad[4];
    // Each quad takes six vertices, so 170 make 1020 and another six would pass 1023.
    for (int i = 0; i < 170; ++i) batcher.QueueQuad(&a, 0, quad);
    EXPECT_EQ(batcher.mCount, 1020);
    EXPECT_TRUE(device.Calls().empty());
    batcher.QueueQuad(&a, 0, quad);
    ASSERT_EQ(device.Calls().size(), 2u);
    EXPECT_EQ(device.Calls()[1], "DrawPrimitiveEx 4544 4 340 (255,255,255,255) 0 0,0 1 0");
    batcher.QueueQuad(&b, 0, quad); // another image
    batcher.QueueQuad(&b, 1, quad); // another mode
    EXPECT_EQ(device.Calls().size(), 6u);
    // The refused request leaves the pending quad queued: 6 + 1017 = 1023.
    EXPECT_EQ(batcher.StartVertexSection(&b, 1, 1024), nullptr);
    ASSERT_NE(batcher.StartVertexSection(&b, 1, 1017), nullptr);
    EXPECT_EQ(batcher.mCount, 1023);
    batcher.FlushTriQueue();
    EXPECT_EQ(batcher.mCount, 0);
}

} // namespace
} // namespace pitest
