#pragma once

namespace Vilo {

// An eased motion over normalised time 0..1 covering a distance of exactly 1:
// from startSpeed the speed changes at a constant rate until accelEnd,
// cruises until decelStart, then changes at a constant rate to endSpeed.
// The constructor works out the cruise speed and the phase constants.
class EaseFunction {
public:
    float startSpeed;
    float endSpeed;
    float accelEnd;
    float decelStart;
    float cruiseSpeed;
    float accelHalf;       // half the rate of the first speed change
    float decelHalf;       // half the rate of the second speed change
    float accelDistance;   // distance covered at accelEnd
    float cruiseDistance;  // distance covered at decelStart

    EaseFunction(float startSpeed, float endSpeed, float accelEnd, float decelStart);

    // Expects 0 <= accelEnd <= decelStart <= 1.
    void setup(float startSpeed, float endSpeed, float accelEnd, float decelStart);
};

// The ready-made profiles, set up during static initialisation.
inline const EaseFunction EaseNone(1, 1, 0.5f, 0.5f);
inline const EaseFunction EaseIn(0, 1, 1, 1);
inline const EaseFunction EaseOut(1, 0, 0, 0);
inline const EaseFunction EaseInOut(1, 1, 0.5f, 0.5f);

} // namespace Vilo
