#pragma once

#include <map>

#include "framework/foundation/Common.h"

namespace Vilo {

// The localised string table: display texts by numeric id. Call sites pass
// their English text as the default, so an empty table shows English.
class KelLoc {
public:
    KelLoc();
    ~KelLoc();

    ViloString GetString(int id, const ViloString& defaultText) const;
    // With replace false an existing text stays and the result is false.
    bool SetString(int id, const ViloString& text, bool replace);

private:
    std::map<int, ViloString> mStrings;
};

} // namespace Vilo
