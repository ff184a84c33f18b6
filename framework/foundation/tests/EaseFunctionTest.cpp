/*
 * Checks the values an EaseFunction derives from its speeds and phase times, first for the
 * ready-made profiles and then through the equations that link the three phases: accelerating,
 * cruising and decelerating.
 */
#include "framework/foundation/EaseFunction.h"

#include <gtest/gtest.h>

using Vilo::EaseFunction;

TEST(EaseFunctionTest, ReadyMadeProfiles) {
    struct Case {
        const EaseFunction* ease;
        float cruise, accelHalf, decelHalf, accelDistance, cruiseDistance;
    };
    // EaseIn covers t * t, reaching distance 1 at time 1 with a speed of 2. EaseOut covers 2t - t
    // * t, which also ends at 1. Without a speed change the cruise speed is 1.
    const Case cases[] = {
        {&Vilo::EaseNone, 1, 0, 0, 0.5f, 0.5f},
        {&Vilo::EaseInOut, 1, 0, 0, 0.5f, 0.5f},
        {&Vilo::EaseIn, 2, 1, 0, 1, 1},
        {&Vilo::EaseOut, 2, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.ease->cruiseSpeed, c.cruise);
        EXPECT_FLOAT_EQ(c.ease->accelHalf, c.accelHalf);
        EXPECT_FLOAT_EQ(c.ease->decelHalf, c.decelHalf);
        EXPECT_FLOAT_EQ(c.ease->accelDistance, c.accelDistance);
        EXPECT_FLOAT_EQ(c.ease->cruiseDistance, c.cruiseDistance);
    }
}

TEST(EaseFunctionTest, PhasesCoverUnitDistance) {
    EaseFunction ease(0.5f, 0.25f, 0.2f, 0.7f);
    // Distance at the end: the decelerating phase adds (1 - t2) * (cruise + (1 - t2) * decelHalf).
    float tail = (1 - ease.decelStart) * (ease.cruiseSpeed + (1 - ease.decelStart) * ease.decelHalf);
    // cruiseDistance is the distance covered by decelStart, with the accelerating phase included,
    // so adding the tail must give 1.
    EXPECT_NEAR(ease.cruiseDistance + tail, 1.0f, 1e-6f);
    // The speed reaches the cruise speed at accelEnd and the end speed at 1.
    EXPECT_NEAR(ease.startSpeed + 2 * ease.accelHalf * ease.accelEnd, ease.cruiseSpeed, 1e-6f);
    EXPECT_NEAR(ease.cruiseSpeed + 2 * ease.decelHalf * (1 - ease.decelStart), ease.endSpeed, 1e-6f);

    // Solving the equations above for the half accelerations divides by the length of a phase,
    // which is zero here, so both must come out as exactly 0. Cruising then fills the whole time
    // and needs speed 1, whatever the start and end speeds are.
    ease.setup(0.5f, 0.5f, 0, 1);  // both speed-change phases vanish
    EXPECT_EQ(ease.accelHalf, 0.0f);
    EXPECT_EQ(ease.accelDistance, 0.0f);
    EXPECT_EQ(ease.decelHalf, 0.0f);
    EXPECT_FLOAT_EQ(ease.cruiseSpeed, 1.0f);
}
