#include "game/board/BoardApp.h"

#include "game/board/PreCalculatedCurvedValManager.h"

namespace Vilo::boardapp {

bool IsDialogOpen(int id) { return gApp != nullptr && gApp->GetDialog(id) != nullptr; }

void PlaySound(int soundId, int pan, double volume, double pitch) {
    if (soundId < 0 || gApp == nullptr) return;
    gApp->PlaySample(soundId, pan, volume, pitch);
}

int ScreenHeight() { return gApp != nullptr ? gApp->mHeight : 0; }

Profile* CurrentProfile() { return gApp != nullptr ? gApp->mProfile : nullptr; }

// The application's curve table, or one made here when none exists, so the
// game's timing never depends on whether the application made its table.
const PreCalculatedCurvedValManager& CurveTable() {
    if (gApp != nullptr && gApp->mCurveTable != nullptr) return *gApp->mCurveTable;
    static PreCalculatedCurvedValManager fallback;
    static const bool calculated = (fallback.CalculateAllCurvedVals(), true);
    (void)calculated;
    return fallback;
}

void StartTableCurve(CurvedVal& curve, int index) {
    if (!PreCalculatedCurvedValManager::IsEntry(index) || CurveTable().mCurvedVals[index].mCurveType == 0) {
        curve = CurvedVal();
        return;
    }
    curve = CurveTable().mCurvedVals[index];
    curve.mInVal = curve.mPrevIn = curve.mInMin;
    curve.mTriggered = false;
}

bool IsCurveRunning(const CurvedVal& curve) {
    return curve.mCurveType != 0 && curve.mInIncrement != 0 && curve.mInVal < curve.mInMax;
}

bool AdvanceCurve(CurvedVal& curve, float factor) {
    if (!IsCurveRunning(curve)) return false;
    curve.IncInVal(curve.mInIncrement * factor);
    return curve.mInVal < curve.mInMax;
}

} // namespace Vilo::boardapp
