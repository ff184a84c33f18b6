/*
 * Wraps the shared curve table for the board's own stepping: StartCurve loads an entry and clears
 * its time-driven flag, then each StepCurve call advances the input by one increment.
 */
#include "game/modes/poker/PokerCurves.h"

#include "game/board/BoardApp.h"

namespace Vilo {

void StartCurve(CurvedVal& curve, int index) {
    boardapp::StartTableCurve(curve, index);
    curve.mTimeDriven = false;
}

void StepCurve(CurvedVal& curve) {
    if (curve.mCurveType != CurvedVal::CurveUnset && curve.mInIncrement != 0) curve.IncInVal(curve.mInIncrement);
}

bool CurveDone(CurvedVal& curve) {
    return curve.mCurveType == CurvedVal::CurveUnset || curve.GetInVal() >= curve.mInMax;
}

bool CurveRunning(const CurvedVal& curve) { return boardapp::IsCurveRunning(curve); }

float TableCurveAt(int index, float in) {
    CurvedVal curve;
    boardapp::StartTableCurve(curve, index);
    // An entry that leaves the curve unset reads as 0.
    return curve.mCurveType == CurvedVal::CurveUnset ? 0.0f : curve.GetOutVal(in);
}

} // namespace Vilo
