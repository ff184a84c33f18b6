#pragma once

// The Poker board's animation curves. Every curve is taken from the curve
// table and stepped by the board's update, also those whose text marks them
// as clock-driven: a curve then depends only on the updates the game has
// run, so a saved game resumes it where it was and a replay repeats it.

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

// Copies table entry `index` into the curve and restarts it, stepped per update.
void StartCurve(CurvedVal& curve, int index);
// One update of a curve that has an increment.
void StepCurve(CurvedVal& curve);
// Whether the curve holds no curve or its input has reached its maximum (a constant counts as finished).
bool CurveDone(CurvedVal& curve);
// Whether the curve still advances.
bool CurveRunning(const CurvedVal& curve);
// Table entry `index` read at the input `in` of another curve.
float TableCurveAt(int index, float in);

} // namespace Vilo
