#include "framework/foundation/EaseFunction.h"

namespace Vilo {

EaseFunction::EaseFunction(float startSpeed, float endSpeed, float accelEnd, float decelStart) {
    setup(startSpeed, endSpeed, accelEnd, decelStart);
}

void EaseFunction::setup(float s, float e, float t1, float t2) {
    startSpeed = s;
    endSpeed = e;
    accelEnd = t1;
    decelStart = t2;
    // The cruise speed for which the three phases together cover 1.
    cruiseSpeed = (2 - t1 * s - (1 - t2) * e) / (t2 - t1 + 1);
    accelHalf = t1 != 0 ? (cruiseSpeed - s) / (2 * t1) : 0;
    decelHalf = t2 != 1 ? (e - cruiseSpeed) / (2 * (1 - t2)) : 0;
    accelDistance = t1 * (s + t1 * accelHalf);
    cruiseDistance = accelDistance + (t2 - t1) * cruiseSpeed;
}

} // namespace Vilo
