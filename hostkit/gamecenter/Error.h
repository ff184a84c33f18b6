#pragma once

#include <string>

namespace hostkit::gamecenter {

// A failed Game Center call, with the platform's error codes.
struct Error {
    long code = 0;
    std::string message;
};

inline constexpr long kErrorCancelled = 2;
inline constexpr long kErrorNotAuthenticated = 6;

} // namespace hostkit::gamecenter
