// Bridges to system, bundle and locale facts, small stored values and local
// notifications.

#include <cstdio>
#include <ctime>
#include <string>

#include "framework/foundation/Common.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/device/Device.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/usernotif/UserNotif.h"

namespace Vilo {

namespace {

// Text made of ASCII only: every other byte becomes '?'.
std::string ToAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
    return out;
}

std::optional<std::string> InfoText(const std::string& key) {
    const std::optional<hostkit::Value> value = hostkit::bundle::Info(key);
    if (value && value->Text()) return *value->Text();
    return std::nullopt;
}

hostkit::prefs::Domain* Defaults() { return hostkit::prefs::Open("standard"); }
hostkit::prefs::Domain* Ubiquitous() { return hostkit::prefs::Open("ubiquitous"); }

// Leading decimal digits of text as a number, 0 without any; stops before overflow.
long long LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (0x7FFFFFFFLL - (text[i] - '0')) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// UTF-32 text as UTF-8; code points that are not characters are left out.
std::string Utf32ToUtf8(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        const uint32_t c = static_cast<uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            const int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
            out.push_back(static_cast<char>(((0xFF00 >> (extra + 1)) & 0xFF) | (c >> (6 * extra))));
            for (int k = extra - 1; k >= 0; --k) out.push_back(static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F)));
        }
    }
    return out;
}

} // namespace

std::string SysGetOSVersionString() { return ToAscii(hostkit::device::OSVersionString()); }

std::string SysGetProductVersion() { return ToAscii(InfoText("CFBundleVersion").value_or("")); }

std::string SysGetHardwareInfoString() {
    std::string machine = hostkit::device::Machine();
    if (machine.empty()) return "Unknown";
    if (machine.size() > 255) machine.resize(255);
    return machine;
}

std::wstring GetBundleShortVersionString() {
    const std::optional<std::string> version = InfoText("CFBundleShortVersionString");
    return version ? UTF8StringToWString(*version) : std::wstring(L"---");
}

int GetBundleVersionInteger() {
    const std::optional<std::string> version = InfoText("CFBundleVersion");
    return version ? static_cast<int>(LeadingInteger(*version)) : -1;
}

std::string GetOsVersion() { return hostkit::device::SystemVersion(); }

// Numerically, every 7.x and later is not below "7.0"; "10.0" is.
bool IsIOS7() { return LeadingInteger(GetOsVersion()) >= 7; }

std::string GetBundleIdentifier() { return hostkit::bundle::Identifier(); }

std::string GetPreferredOSLang() {
    const std::vector<std::string> languages = hostkit::locale::PreferredLanguages();
    // An empty list answers English rather than reading past its end.
    if (languages.empty() || languages.front().empty()) return "en";
    return languages.front().substr(0, 2);
}

std::string GetCurrentCountryCode() { return hostkit::locale::CountryCode(); }

std::string GetCurrentCurrencyCode() {
    std::string code = hostkit::locale::CurrencyCode();
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return code;
}

// The international currency symbol is the ISO 4217 code.
std::string GetCurrentCurrencySymbol() { return hostkit::locale::CurrencyCode(); }

void SaveBoolToICloud(const char* key, bool value) {
    if (hostkit::prefs::Domain* store = Ubiquitous()) store->Set(key, value);
}

bool ReadBoolFromICloud(const char* key, const bool&) {
    // The store is kept locally; there is nothing to synchronise with.
    hostkit::prefs::Domain* store = Ubiquitous();
    const std::optional<hostkit::prefs::Value> value = store ? store->Get(key) : std::nullopt;
    const bool* flag = value ? std::get_if<bool>(&*value) : nullptr;
    return flag != nullptr && *flag;
}

void SaveStringToDefaults(const char* key, const char* value) {
    if (hostkit::prefs::Domain* store = Defaults()) store->Set(key, std::string(value ? value : ""));
}

std::string ReadStringFromDefaults(const char* key) {
    hostkit::prefs::Domain* store = Defaults();
    const std::optional<hostkit::prefs::Value> value = store ? store->Get(key) : std::nullopt;
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? *text : std::string();
}

void SaveIntToDefaults(const char* key, const int& value) {
    if (hostkit::prefs::Domain* store = Defaults()) store->Set(key, static_cast<int32_t>(value));
}

std::optional<hostkit::Value> ReadArchivedDefault(const std::string& key) {
    hostkit::prefs::Domain* store = Defaults();
    const std::optional<hostkit::prefs::Value> value = store ? store->Get(key) : std::nullopt;
    const std::vector<uint8_t>* bytes = value ? std::get_if<std::vector<uint8_t>>(&*value) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return hostkit::archive::Decode(*bytes);
}

bool SaveArchivedDefault(const std::string& key, const hostkit::Value& value) {
    hostkit::prefs::Domain* store = Defaults();
    return store != nullptr && store->Set(key, hostkit::archive::Encode(value));
}

void GetAppInstallTimestamp(long& t) {
    const std::optional<hostkit::Value> stored = ReadArchivedDefault("FirstLaunchDate");
    if (stored && stored->When()) {
        t = static_cast<long>(stored->When()->seconds);
        return;
    }
    const double now = hostkit::clock::WallSeconds();
    SaveArchivedDefault("FirstLaunchDate", hostkit::Value(hostkit::Date{now}));
    t = static_cast<long>(now);
}

std::string GetDateTImeBasedOnTimestamp(double seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr) return std::string();
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  hour12, tm.tm_min, tm.tm_sec);
    return text;
}

void ScheduleLocalNotifications(long fireTime, const wchar_t* text) {
    hostkit::prefs::Domain* store = Defaults();
    auto flag = [store](const char* key) {
        const std::optional<hostkit::prefs::Value> value = store ? store->Get(key) : std::nullopt;
        const bool* on = value ? std::get_if<bool>(&*value) : nullptr;
        return on != nullptr && *on;
    };
    // Read as the platform reads it; scheduling does not depend on it.
    (void)flag("local_notifications");
    static int sCount = 0;
    hostkit::usernotif::Request request;
    request.identifier = "local." + std::to_string(++sCount);
    request.content.body = Utf32ToUtf8(text);
    if (flag("local_notifications_sound")) request.content.sound = "alert.caf";
    request.trigger = hostkit::usernotif::TriggerAt(static_cast<double>(fireTime));
    hostkit::usernotif::Add(request);
}

} // namespace Vilo
