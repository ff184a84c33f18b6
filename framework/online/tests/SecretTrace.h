#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hostkit/log/Log.h"

namespace Vilo {

// Where a secret text was found: in a file below the folder (its path) or in
// the captured log lines ("log"); empty when nowhere. Takes the captured log.
inline std::string WhereSecretLies(const std::string& folder, const std::string& secret) {
    for (const hostkit::log::Line& line : hostkit::log::Take())
        if (line.text.find(secret) != std::string::npos)
            return "log";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.find(secret) != std::string::npos)
            return entry.path().string();
    }
    return {};
}

} // namespace Vilo
