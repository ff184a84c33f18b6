#pragma once

// The built content linked into a test's content folder, the consent module
// switched off: the tests of the game play past the consent form, which
// runs in the browser engine in real time (the services' tests answer it).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <nlohmann/json.hpp>

#include "hostkit/testing/BuildPath.h"

namespace gametest {

inline bool LinkShippedContent(const std::string& folder) {
    const std::string shipped = hostkit::testing::BuildPath("QV3_SHIPPED_CONTENT");
    if (std::system(("mkdir -p '" + folder + "' && cp -rs '" + shipped + "/.' '" + folder + "/'").c_str()) != 0)
        return false;
    const std::string name = "/UlqCentralServicesIOSConfigProd.json";
    std::ifstream in(shipped + name);
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (!config.is_object())
        return false;
    config["csdk"]["ulqCentralServices"]["disabled"]["consent"] = true;
    std::filesystem::remove(folder + name); // the link, not the shipped file
    std::ofstream(folder + name) << config.dump();
    return true;
}

} // namespace gametest
