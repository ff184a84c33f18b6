#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The analytics module's values in the platform's "standard" preferences.
// Numbers are stored as 64-bit numbers; reads also take 32-bit numbers, truth
// values and decimal text.
namespace ulqanalytics::prefs {

std::optional<std::string> getText(const std::string& key);
void setText(const std::string& key, const std::string& value);
// A number stored as a 32- or 64-bit number, decimal text or a truth value.
std::optional<int64_t> getInteger(const std::string& key);
void setInteger(const std::string& key, int64_t value);
bool has(const std::string& key);
void setBool(const std::string& key, bool value);
void remove(const std::string& key);

} // namespace ulqanalytics::prefs
