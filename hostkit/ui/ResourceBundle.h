#pragma once

#include "hostkit/ui/Controls.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

// A resource bundle inside the application's resource folder
// ("<name>.bundle"): string tables per language in "<lang>.lproj" folders
// ("<table>.strings.json", objects of key → text), layouts
// ("<name>.layout.json", see Nib.h) and other resources in sub-folders.
namespace hostkit::ui {

class ResourceBundle {
public:
    // The bundle folder of that name in the resource folder; none when it is
    // missing or the name would leave the folder.
    static std::shared_ptr<ResourceBundle> Open(const std::string& name);

    const std::string& Path() const { return mPath; }
    // The text of the key in the table of the user's language: the first
    // preferred language with a table (the full tag, then its language),
    // else "Base", else "en". When the key is missing: the fallback if it is
    // not empty, else the key itself.
    std::string LocalizedString(const std::string& key, const std::string& fallback,
                                const std::string& table = "Localizable") const;
    // Whether the key has an entry in that table.
    bool HasLocalizedString(const std::string& key, const std::string& table = "Localizable") const;
    // The path of "<name>.<type>" in the sub-folder, when it exists.
    std::optional<std::string> PathForResource(const std::string& name, const std::string& type,
                                               const std::string& folder = "") const;
    // The layout "<name>.layout.json"; none when it is missing or malformed.
    std::optional<nlohmann::json> Layout(const std::string& name) const;

private:
    explicit ResourceBundle(std::string path) : mPath(std::move(path)) {}
    std::optional<nlohmann::json> Table(const std::string& table) const;
    std::optional<nlohmann::json> ReadJson(const std::string& relative) const;

    std::string mPath;
};

} // namespace hostkit::ui
