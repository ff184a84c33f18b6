/*
 * Gathers device, screen and tracking facts as strings, converts times and money to integers, and
 * turns Json into compact text. The verbatim and sanitised text writers share appendValue, while
 * sanitizeValue builds the sanitised tree. Both sanitising paths use emptyValue to decide what to
 * drop, but each converts values itself, so a rule changed in one must be changed in the other.
 */
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hostkit/clock/Clock.h"
#include "hostkit/device/Device.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/ui/Ui.h"

namespace ulqanalytics {

std::string UlqAnalytics_hardwareString() { return hostkit::device::Machine(); }

std::string UlqAnalytics_physicalMemoryString() {
    char text[32];
    // Bytes become whole mebibytes: 4294967296 / 1048576 prints as "4096".
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(hostkit::device::MemoryBytes()) / 1048576.0);
    return text;
}

std::string UlqAnalytics_screenString() {
    const hostkit::ui::Rect bounds = hostkit::ui::Screen::Main().Bounds();
    const float scale = hostkit::ui::Screen::Main().Scale();
    // Bounds times scale gives pixels, and the cast drops any fraction: 390 by 844 at scale 3
    // gives "1170x2532".
    return std::to_string(static_cast<int>(bounds.w * scale)) + "x" + std::to_string(static_cast<int>(bounds.h * scale));
}

// Without a GPU the result is an empty object, not null. A missing "texture" can therefore mean no
// GPU or no ASTC support.
Json UlqAnalytics_gpuData() {
    Json data = Json::object();
    if (std::optional<hostkit::device::Gpu> gpu = hostkit::device::DefaultGpu()) {
        data["gpu"] = gpu->name;
        if (gpu->supportsAstc)
            data["texture"] = "ASTC";
    }
    return data;
}

std::string UlqAnalytics_cpuString() { return hostkit::device::CpuArch(); }

std::string UlqAnalytics_cpuCoresString() { return std::to_string(hostkit::device::Cores()); }

std::string UlqAnalytics_getAdvertisingIdentifier() { return hostkit::privacy::AdvertisingIdentifier(); }

// "undefined" covers both a missing framework and a status outside 0 to 3, so the result is never
// empty.
std::string UlqAnalytics_getAppTrackingAuthorizationStatus() {
    if (!hostkit::privacy::TrackingFrameworkPresent())
        return "undefined";
    switch (hostkit::privacy::TrackingAuthorizationStatus()) {
    case 0: return "NotDetermined";
    case 1: return "Restricted";
    case 2: return "Denied";
    case 3: return "Authorized";
    default: return "undefined";
    }
}

bool UlqAnalytics_isAppTrackingAuthorized() {
    // Comparing the text means a missing tracking framework, reported as "undefined", counts as
    // not authorized.
    if (UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14())
        return UlqAnalytics_getAppTrackingAuthorizationStatus() == "Authorized";
    // Before iOS 14 the platform's advertising-tracking flag: the same answer here.
    return hostkit::privacy::TrackingAuthorizationStatus() == 3;
}

bool UlqAnalytics_iOSVersionGreaterThanOrEqualIOS14() { return hostkit::device::SystemVersionAtLeast(14, 0); }

bool UlqAnalytics_configIsDevelopmentBuild(const Json& config) {
    return UlqAnalyticsConfigUtil::getBoolean(config, "build.development", false);
}

// The development flag picks just the fallback; an environment set in the config takes precedence
// over it.
std::string UlqAnalytics_configGetAnalyticsEnvironment(const Json& config) {
    const std::string fallback = UlqAnalytics_configIsDevelopmentBuild(config) ? "QA" : "PROD";
    return UlqAnalyticsConfigUtil::getString(config, "csdk.ulqAnalytics.ulqAnalytics.environment", fallback)
        .value_or("");
}

int64_t UlqAnalytics_timestamp() { return static_cast<int64_t>(hostkit::clock::WallSeconds()); }

int64_t UlqAnalytics_timestampMilliseconds() {
    // Multiplies before the cast so the fraction survives: 12.5 seconds gives 12500, where casting
    // first would give 12000.
    return static_cast<int64_t>(hostkit::clock::WallSeconds() * 1000.0);
}

int64_t UlqAnalytics_usdToCents(double usd) {
    // The added half makes the final truncation round positive amounts to the nearest cent. In
    // binary, 0.29 * 100 falls just below 29 and would truncate to 28; with the half it gives 29.
    const double cents = usd * 100.0 + 0.5;
    // NaN must be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(cents))
        return 0;
    // The constant is 2^63, one more than INT64_MAX, hence >=. Casting a double outside the
    // integer's range is undefined, so such amounts are clamped.
    if (cents >= 9.2233720368547758e18)
        return INT64_MAX;
    if (cents <= -9.2233720368547758e18)
        return INT64_MIN;
    return static_cast<int64_t>(cents);
}

// Unlike the double version this does no rounding of its own, and a missing amount stays missing
// instead of becoming zero.
std::optional<UlqDecimal> UlqAnalytics_usdToCents_inDecimal(const std::optional<UlqDecimal>& value) {
    static const UlqDecimal hundred(100, 0);
    if (!value)
        return std::nullopt;
    return value->multipliedBy(hundred);
}

void UlqAnalytics_setStringIfNotEmpty(Json& dict, const std::string& key, const std::optional<std::string>& text) {
    // For missing or empty text the dictionary is left untouched, so a value already under the key
    // stays.
    if (text && !text->empty())
        dict[key] = *text;
}

bool UlqAnalytics_isNil(const Json* value) { return !value || value->is_null(); }

std::optional<Json> UlqAnalytics_parseJsonObject(std::string_view text) {
    // The false argument makes nlohmann return a discarded value on bad input instead of throwing.
    // A lone scalar such as 42 is valid JSON but is refused below, while arrays are accepted.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_array()))
        return std::nullopt;
    return parsed;
}

namespace {

// nlohmann's compact text with invalid UTF-8 replaced: the form every stored
// and sent record has.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Printable ASCII other than '"' and '\\' is written as it is; any other text
// is left to nlohmann, whose escapes and replacements the records keep.
bool isPlainText(std::string_view text) {
    // One byte outside the plain set sends the whole string to nlohmann. Empty text passes, and
    // the caller then writes just two quotes.
    for (const unsigned char c : text)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
            return false;
    return true;
}

} // namespace

void UlqAnalytics_appendJsonString(std::string& out, std::string_view text) {
    if (!isPlainText(text)) {
        out += dumped(Json(std::string(text)));
        return;
    }
    // One resize for the quotes and the text.
    const size_t at = out.size();
    // The text must not be a view into out, because growing out may move its buffer before the
    // copy. With 5 characters in out and "abc" to add, the size becomes 10 and the quotes land at
    // 5 and 9.
    out.resize(at + text.size() + 2);
    char* quoted = out.data() + at;
    quoted[0] = '"';
    std::memcpy(quoted + 1, text.data(), text.size());
    quoted[text.size() + 1] = '"';
}

namespace {

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    // The longest 64-bit values take 20 characters including a sign, so to_chars cannot run out of
    // room and its error code needs no check. It writes no terminator, hence the append up to
    // end.ptr.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end.ptr);
}

} // namespace

void UlqAnalytics_appendJsonInteger(std::string& out, long long value) { appendInteger(out, value); }

namespace {

bool emptyValue(const Json& value);

// The same text as dumped(value), or with sanitize that of what sanitising
// makes of it (members that count as empty left out, truth values as 0 or
// 1), written into out without nlohmann's character-by-character output;
// floating-point numbers (whose shortest form is nlohmann's own) and anything
// unusual still go through it.
void appendValue(std::string& out, const Json& value, bool sanitize) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
            // Skipping comes before the comma logic, so a dropped member leaves no stray comma:
            // {"a":null,"b":1} becomes {"b":1}.
            if (sanitize && emptyValue(item))
                continue;
            if (!first)
                out += ',';
            first = false;
            UlqAnalytics_appendJsonString(out, key);
            out += ':';
            appendValue(out, item, sanitize);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : value.get_ref<const Json::array_t&>()) {
            if (!first)
                out += ',';
            first = false;
            // Items are not tested for emptiness, which keeps their positions, but sanitising
            // continues inside them: [null,{"a":""}] becomes [null,{}].
            appendValue(out, item, sanitize);
        }
        out += ']';
        break;
    }
    case Json::value_t::string: UlqAnalytics_appendJsonString(out, value.get_ref<const std::string&>()); break;
    case Json::value_t::boolean:
        if (sanitize)
            out += value.get<bool>() ? '1' : '0';
        else
            out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer: appendInteger(out, value.get<Json::number_integer_t>()); break;
    case Json::value_t::number_unsigned: appendInteger(out, value.get<Json::number_unsigned_t>()); break;
    case Json::value_t::null: out += "null"; break;
    // Floating-point values land here; nlohmann writes NaN and infinity as null.
    default: out += dumped(value); break;
    }
}

} // namespace

void UlqAnalytics_appendJson(std::string& out, const Json& value) { appendValue(out, value, false); }

// Nlohmann errors become nullopt, but others, such as std::bad_alloc, still reach the caller.
std::optional<std::string> UlqAnalytics_toJsonString(const Json& object) {
    try {
        std::string text;
        text.reserve(512);
        UlqAnalytics_appendJson(text, object);
        return text;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Strips whitespace and comments outside strings by copying the stretches between them: { "a b" :
// 1 } // x becomes {"a b":1}. The input is not checked for being valid JSON.
std::optional<std::string> UlqAnalytics_jsonMinify(const std::optional<std::string>& input) {
    if (!input)
        return std::nullopt;
    const std::string& text = *input;
    std::string out;
    out.reserve(text.size());
    size_t pending = 0; // start of the segment not yet copied
    size_t i = 0;
    const size_t n = text.size();
    auto flush = [&](size_t end) { out.append(text, pending, end - pending); };
    while (i < n) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush(i);
            while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
                ++i;
            pending = i;
        } else if (c == '"') {
            ++i;
            // Spaces and slashes inside a string are kept. A backslash skips two characters so
            // that an escaped quote does not end the string.
            while (i < n && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            // Steps past the closing quote. An unclosed string, or one ending in a backslash, can
            // leave i at or beyond n, so it is clamped.
            i = std::min(i + 1, n);
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '*' || text[i + 1] == '/')) {
            flush(i);
            if (text[i + 1] == '*') {
                const size_t end = text.find("*/", i + 2);
                i = end == std::string::npos ? n : end + 2;
            } else {
                const size_t end = text.find_first_of("\r\n", i + 2);
                // Stops on the line break itself, which the next pass removes as whitespace.
                i = end == std::string::npos ? n : end;
            }
            pending = i;
        } else {
            ++i;
        }
    }
    flush(std::min(i, n));
    return out;
}

namespace {

bool countsAsEmpty(const Json& dict);

// Numbers and booleans are never empty, so 0 and false are kept. An array is empty only without
// items, so [null] stays, while an object is judged by its members.
bool emptyValue(const Json& value) {
    if (value.is_null())
        return true;
    if (value.is_string())
        return value.get_ref<const std::string&>().empty();
    if (value.is_array())
        return value.empty();
    if (value.is_object())
        return countsAsEmpty(value);
    return false;
}

// Recurses through emptyValue, so {"a":{"b":""}} is empty as a whole, and so is {}.
bool countsAsEmpty(const Json& dict) {
    for (const auto& [key, value] : dict.items())
        if (!emptyValue(value))
            return false;
    return true;
}

} // namespace

// Sanitising has two outputs, the cleaned tree and its text, made by the same
// rules: object members that count as empty go, truth values become 0 or 1,
// array items all stay.
bool UlqAnalytics_sanitizeKeeps(const Json& value) { return !emptyValue(value); }

// Does not test the value itself for emptiness: null comes back as null. Dropping is left to the
// dictionary loop, which is why array items survive.
Json UlqAnalytics_sanitizeValue(const Json& value) {
    if (value.is_object())
        return UlqAnalytics_sanitizeDictionary(value);
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value)
            out.push_back(UlqAnalytics_sanitizeValue(item));
        return out;
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return value;
}

// A value that is not an object yields an empty object, not an error.
Json UlqAnalytics_sanitizeDictionary(const Json& dict) {
    Json out = Json::object();
    if (!dict.is_object())
        return out;
    for (const auto& [key, value] : dict.get_ref<const Json::object_t&>())
        if (UlqAnalytics_sanitizeKeeps(value))
            out[key] = UlqAnalytics_sanitizeValue(value);
    return out;
}

// Writes something even for an empty value, so a caller that wants such members left out must ask
// UlqAnalytics_sanitizeKeeps first.
void UlqAnalytics_appendSanitizedValue(std::string& out, const Json& value) { appendValue(out, value, true); }

// Returns the 1-based position in the table, so "eu-central-1" gives 5, and 0 for a name without
// an exact match. Reordering the table changes the numbers returned, and a new entry needs the
// loop bound raised.
int UlqAnalytics_awsRegionToInt(const std::string& name) {
    static const char* const kRegions[] = {"us-east-1",      "us-west-1",      "us-west-2",      "eu-west-1",
                                           "eu-central-1",   "ap-northeast-1", "ap-northeast-2", "ap-southeast-1",
                                           "ap-southeast-2", "sa-east-1"};
    for (int i = 0; i < 10; ++i)
        if (name == kRegions[i])
            return i + 1;
    return 0;
}

} // namespace ulqanalytics
