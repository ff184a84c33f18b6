#pragma once

#include <string>

namespace hostkit::testing {

// An absolute path of this build (the content output, a tool, the source
// folder ...) under the name the target's CMake file gives it. Each target
// that reads such paths defines this in one generated source file, so that
// its other files compile alike in every checkout. Aborts on a name the
// target does not define.
std::string BuildPath(const char* name);

} // namespace hostkit::testing
