#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"
#include "platforms/ios/ulqanalytics/UlqDecimal.h"

// Device and application facts, timestamps, money and JSON helpers shared by
// the analytics module.
namespace ulqanalytics {

// Device and application facts.
std::string UlqAnalytics_hardwareString();
std::string UlqAnalytics_physicalMemoryString();
std::string UlqAnalytics_screenString();
// {"gpu": name, "texture": "ASTC" when supported}; empty without a GPU.
Json UlqAnalytics_gpuData();
std::string UlqAnalytics_cpuString();
std::string UlqAnalytics_cpuCoresString();
std::string UlqAnalytics_getAdvertisingIdentifier();
// "NotDetermined", "Restricted", "Denied", "Authorized" or "undefined".
std::string UlqAnalytics_getAppTrackingAuthorizationStatus();
bool UlqAnalytics_isAppTrackingAuthorized();
bool UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14();
bool UlqAnalytics_configIsDevelopmentBuild(const Json& config);
std::string UlqAnalytics_configGetAnalyticsEnvironment(const Json& config);

// Values.
// Whether the text is present and not empty.
inline bool UlqAnalytics_nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }
int64_t UlqAnalytics_timestamp();
int64_t UlqAnalytics_timestampMilliseconds();
// usd × 100 + 0.5, truncated towards zero (so -0.25 gives -24); 0 for a value
// that is not a number, the limits for values out of range.
int64_t UlqAnalytics_usdToCents(double usd);
std::optional<UlqDecimal> UlqAnalytics_usdToCents_inDecimal(const std::optional<UlqDecimal>& value);

// JSON.
void UlqAnalytics_setStringIfNotEmpty(Json& dict, const std::string& key, const std::optional<std::string>& text);
bool UlqAnalytics_isNil(const Json* value);
// The JSON object or array of the text; nothing on any error.
std::optional<Json> UlqAnalytics_parseJsonObject(std::string_view text);
// Compact JSON text; invalid UTF-8 in texts becomes U+FFFD.
std::optional<std::string> UlqAnalytics_toJsonString(const Json& object);
// The same text appended to out: of a value, of a text as a JSON string, of
// an integer.
void UlqAnalytics_appendJson(std::string& out, const Json& value);
void UlqAnalytics_appendJsonString(std::string& out, std::string_view text);
void UlqAnalytics_appendJsonInteger(std::string& out, long long value);
// The text without comments and white space outside strings.
std::optional<std::string> UlqAnalytics_jsonMinify(const std::optional<std::string>& text);
// The cleaned copy every analytics record is made of: no nulls, empty texts
// or empty containers at object level, truth values as 0 or 1.
Json UlqAnalytics_sanitizeDictionary(const Json& dict);
// One object member's share of it: whether it stays and what it becomes, as
// a tree or appended to out as text.
bool UlqAnalytics_sanitizeKeeps(const Json& value);
Json UlqAnalytics_sanitizeValue(const Json& value);
void UlqAnalytics_appendSanitizedValue(std::string& out, const Json& value);
// 1 to 10 for the ten known region names, 0 (no region) for any other.
int UlqAnalytics_awsRegionToInt(const std::string& name);

} // namespace ulqanalytics
