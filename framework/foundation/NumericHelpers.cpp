/*
 * Converts decimal wide text by narrowing wcstol's result to int.
 */
#include "framework/foundation/NumericHelpers.h"

#include <cwchar>

int _wtoi(const wchar_t* text) {
    return static_cast<int>(std::wcstol(text, nullptr, 10));
}
