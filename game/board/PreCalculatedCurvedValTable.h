#pragma once

#include <cstddef>

namespace Vilo {

// One built-in entry of the curve table: its index and its curve text.
struct BuiltInCurve {
    int index;
    const char* text;
};

extern const BuiltInCurve kBuiltInCurves[];
extern const std::size_t kBuiltInCurveCount;

} // namespace Vilo
