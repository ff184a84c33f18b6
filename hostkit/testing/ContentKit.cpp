/*
 * Prepares a linked content folder with one JSON switch changed, and overrides the screen
 * settings.
 */
#include "hostkit/testing/ContentKit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "hostkit/settings/SettingsJson.h"

namespace hostkit::testing {

bool LinkContentWithSwitch(const std::string& from, const std::string& folder, const std::string& file,
                           const std::vector<std::string>& keys, bool value) {
    if (std::system(("mkdir -p '" + folder + "' && cp -rs '" + from + "/.' '" + folder + "/'").c_str()) != 0)
        return false;
    // A file that can't be opened also parses to a discarded value and returns false, with the
    // links already made left in place.
    std::ifstream in(from + "/" + file);
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (!config.is_object())
        return false;
    // Walks down one key at a time, creating missing levels as objects: keys {"a", "b"} set
    // config["a"]["b"]. An empty list would replace the whole document with the boolean.
    nlohmann::json* at = &config;
    for (const std::string& key : keys)
        at = &(*at)[key];
    *at = value;
    // Opening the link for writing would follow it and truncate the built file, so it has to go
    // first.
    std::filesystem::remove(folder + "/" + file); // the link, not the built file
    std::ofstream(folder + "/" + file) << config.dump();
    return true;
}

void UseScreen(int width, int height, double scale) {
    settings::Override("screen.points", nlohmann::json::array({width, height}));
    settings::Override("screen.scale", scale);
}

} // namespace hostkit::testing
