/*
 * Looks up string tables, layouts and other resources inside one bundle folder. An object holds
 * nothing but the folder's path, so each string lookup reads and parses its table again through
 * Table and ReadJson. Names from callers pass PlainName before they become part of a path.
 */
#include "hostkit/ui/ResourceBundle.h"

#include "hostkit/bundle/Bundle.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/locale/Locale.h"

#include <nlohmann/json.hpp>

namespace hostkit::ui {

namespace {

// A name of one path step: no separators, no climbing.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

std::shared_ptr<ResourceBundle> ResourceBundle::Open(const std::string& name) {
    if (!PlainName(name))
        return nullptr;
    // No separator is put in between, so the resource path has to end with one. The name is the
    // whole folder name, extension included.
    const std::string path = bundle::ResourcePath() + name;
    if (!fs::Stat(path).isDir)
        return nullptr;
    return std::shared_ptr<ResourceBundle>(new ResourceBundle(path));
}

// The relative path is not checked here; callers check the names they build it from.
std::optional<nlohmann::json> ResourceBundle::ReadJson(const std::string& relative) const {
    std::optional<fs::Bytes> bytes = fs::ReadFile(mPath + "/" + relative);
    if (!bytes)
        return std::nullopt;
    // The last argument turns exceptions off: malformed text gives a discarded value instead.
    nlohmann::json value = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<nlohmann::json> ResourceBundle::Table(const std::string& table) const {
    if (!PlainName(table))
        return std::nullopt;
    // Preferences of "pt-BR" and "de" give the order pt-BR, pt, de, Base, en.
    std::vector<std::string> folders;
    for (const std::string& tag : locale::PreferredLanguages()) {
        folders.push_back(tag);
        const size_t dash = tag.find_first_of("-_");
        if (dash != std::string::npos)
            folders.push_back(tag.substr(0, dash));
    }
    folders.push_back("Base");
    folders.push_back("en");
    for (const std::string& folder : folders) {
        if (!PlainName(folder))
            continue;
        std::optional<nlohmann::json> strings = ReadJson(folder + ".lproj/" + table + ".strings.json");
        // A missing, malformed or non-object table sends the search on to the next folder. The
        // first usable table is final: a key it lacks is not looked for in later folders.
        if (strings && strings->is_object())
            return strings;
    }
    return std::nullopt;
}

bool ResourceBundle::HasLocalizedString(const std::string& key, const std::string& table) const {
    std::optional<nlohmann::json> strings = Table(table);
    return strings && strings->contains(key) && (*strings)[key].is_string();
}

std::string ResourceBundle::LocalizedString(const std::string& key, const std::string& fallback,
                                            const std::string& table) const {
    std::optional<nlohmann::json> strings = Table(table);
    if (strings) {
        auto it = strings->find(key);
        // An entry that is not a string counts as missing, as it does in HasLocalizedString.
        if (it != strings->end() && it->is_string())
            return it->get<std::string>();
    }
    return fallback.empty() ? key : fallback;
}

std::optional<std::string> ResourceBundle::PathForResource(const std::string& name, const std::string& type,
                                                           const std::string& folder) const {
    // Type and folder may be empty and are then left out of the path; a folder can be only one
    // step deep. "icon", "png" and "images" give "images/icon.png" under the bundle.
    if (!PlainName(name) || (!type.empty() && !PlainName(type)) || (!folder.empty() && !PlainName(folder)))
        return std::nullopt;
    std::string path = mPath + "/" + (folder.empty() ? "" : folder + "/") + name + (type.empty() ? "" : "." + type);
    fs::StatInfo info = fs::Stat(path);
    if (!info.exists || info.isDir)
        return std::nullopt;
    return path;
}

std::optional<nlohmann::json> ResourceBundle::Layout(const std::string& name) const {
    if (!PlainName(name))
        return std::nullopt;
    std::optional<nlohmann::json> layout = ReadJson(name + ".layout.json");
    if (!layout || !layout->is_object())
        return std::nullopt;
    return layout;
}

} // namespace hostkit::ui
