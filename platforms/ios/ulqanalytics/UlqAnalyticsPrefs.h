#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The analytics module's values in the platform's "standard" preferences.
// 64-bit numbers are kept as decimal text until the preferences store holds
// 64-bit numbers itself; reads take either form.
namespace ulqanalytics::prefs {

std::optional<std::string> getText(const std::string& key);
void setText(const std::string& key, const std::string& value);
// A number stored as a 32-bit number, a 64-bit number kept as text, or a truth value.
std::optional<int64_t> getInteger(const std::string& key);
void setInteger(const std::string& key, int64_t value);
bool has(const std::string& key);
void setBool(const std::string& key, bool value);
void remove(const std::string& key);

} // namespace ulqanalytics::prefs
