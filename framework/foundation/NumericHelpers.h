#pragma once

// Global helpers shared by the value types and their callers.

template <typename T>
inline T min(T a, T b) {
    return b < a ? b : a;
}

template <typename T>
inline T max(T a, T b) {
    return a < b ? b : a;
}

// Base-10 wide-string to int with wcstol's rules: leading blanks skipped, an
// optional sign, stops at the first non-digit; 0 when there is no digit.
int _wtoi(const wchar_t* text);
