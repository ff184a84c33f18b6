#pragma once

// The built content linked into a test's content folder, the consent module
// switched off: the tests of the game play past the consent form, which
// runs in the browser engine in real time (the services' tests answer it).

#include <string>

#include "hostkit/testing/BuildPath.h"
#include "hostkit/testing/ContentKit.h"

namespace gametest {

inline bool LinkShippedContent(const std::string& folder) {
    return hostkit::testing::LinkContentWithSwitch(hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT"), folder,
                                                   "UlqCentralServicesIOSConfigProd.json",
                                                   {"csdk", "ulqCentralServices", "disabled", "consent"}, true);
}

} // namespace gametest
