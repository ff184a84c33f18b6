/*
 * Starts an entry of the shared curve table on a caller's own copy, leaving the table untouched.
 */
#include "game/menus/MenuCurves.h"

#include "game/app/Qv3App.h"
#include "game/board/PreCalculatedCurvedValManager.h"

namespace Vilo {

bool StartTableCurve(CurvedVal& value, int entry, CurvedVal* driver) {
    if (gApp == nullptr || gApp->mCurveTable == nullptr || !PreCalculatedCurvedValManager::IsEntry(entry)) return false;
    value = gApp->mCurveTable->mCurvedVals[entry];
    // An entry without an update counter has no time base to restart.
    if (value.mUpdateCounter != nullptr) value.mStartUpdate = *value.mUpdateCounter;
    if (driver != nullptr) value.mDriver = driver;
    return true;
}

} // namespace Vilo
