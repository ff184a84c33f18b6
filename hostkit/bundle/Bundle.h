#pragma once

#include "hostkit/value/Value.h"

#include <optional>
#include <string>

// The application bundle: the content folder. Its Info dictionary is read
// from "Info.json" (an empty "Info.plist" beside it marks the resource
// folder, as on the platform); string tables are "<table>.strings.json"
// objects of key → text; other property lists are "<name>.json".
namespace hostkit::bundle {

// The Info dictionary (empty when Info.json is missing or malformed; the
// latter is logged).
Value Info();
std::optional<Value> Info(const std::string& key);
// CFBundleIdentifier, or empty.
std::string Identifier();
// The content folder, ending in '/'.
std::string ResourcePath();
// The full path of "<name>.<type>" (type may be empty) in the content folder,
// when that file exists; names are confined to the folder.
std::optional<std::string> PathForResource(const std::string& name, const std::string& type);
// The text of key in the table; else fallback; else the key itself.
std::string LocalizedString(const std::string& key, const std::string& fallback = "",
                            const std::string& table = "Localizable");
// The plain JSON file "<name>.json" of the content folder as a value.
std::optional<Value> Plist(const std::string& name);

namespace testing {
// Reads the files again on next use.
void Forget();
} // namespace testing

} // namespace hostkit::bundle
