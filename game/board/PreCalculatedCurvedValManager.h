#pragma once

#include "framework/foundation/CurvedVal.h"

namespace Vilo {

// The game's table of ready-made curves. A user copies the entry it needs
// into a curved value of its own and restarts the copy; entries are never
// evaluated or advanced in place.
class PreCalculatedCurvedValManager {
public:
    static constexpr int kCount = 381;

    PreCalculatedCurvedValManager() = default;
    PreCalculatedCurvedValManager(const PreCalculatedCurvedValManager&) = delete;
    PreCalculatedCurvedValManager& operator=(const PreCalculatedCurvedValManager&) = delete;

    // Sets every built-in entry once, then the entries that come from the
    // configuration files.
    void CalculateAllCurvedVals();
    // The entries taken from the mode configuration files (secret.cfg and
    // speed.cfg); nothing while the application has not loaded both.
    void CalculateCurvedValsFromConfigFiles();

    // Whether the index names an entry (0 to 380).
    static bool IsEntry(int index) { return static_cast<unsigned>(index) < static_cast<unsigned>(kCount); }

    CurvedVal mCurvedVals[kCount];
};

} // namespace Vilo
