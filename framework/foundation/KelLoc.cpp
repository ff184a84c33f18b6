/*
 * Keeps display texts in a map by id: GetString falls back to the caller's text, and SetString
 * overwrites a present id only when asked to.
 */
#include "framework/foundation/KelLoc.h"

namespace Vilo {

KelLoc::KelLoc() = default;

KelLoc::~KelLoc() = default;

ViloString KelLoc::GetString(int id, const ViloString& defaultText) const
{
    auto it = mStrings.find(id);
    return it != mStrings.end() ? it->second : defaultText;
}

bool KelLoc::SetString(int id, const ViloString& text, bool replace)
{
    if (replace) {
        mStrings[id] = text;
        return true;
    }
    return mStrings.emplace(id, text).second;
}

} // namespace Vilo
