#include "platforms/ios/ulqanalytics/UlqAnalyticsPrefs.h"

#include <charconv>

#include "hostkit/prefs/Prefs.h"

namespace ulqanalytics::prefs {

namespace {
hostkit::prefs::Domain* standard() { return hostkit::prefs::Open("standard"); }
} // namespace

std::optional<std::string> getText(const std::string& key) {
    hostkit::prefs::Domain* d = standard();
    std::optional<hostkit::prefs::Value> v = d ? d->Get(key) : std::nullopt;
    if (const std::string* text = v ? std::get_if<std::string>(&*v) : nullptr)
        return *text;
    return std::nullopt;
}

void setText(const std::string& key, const std::string& value) {
    if (hostkit::prefs::Domain* d = standard())
        d->Set(key, value);
}

std::optional<int64_t> getInteger(const std::string& key) {
    hostkit::prefs::Domain* d = standard();
    std::optional<hostkit::prefs::Value> v = d ? d->Get(key) : std::nullopt;
    if (!v)
        return std::nullopt;
    if (const int32_t* n = std::get_if<int32_t>(&*v))
        return *n;
    if (const bool* b = std::get_if<bool>(&*v))
        return *b ? 1 : 0;
    if (const std::string* text = std::get_if<std::string>(&*v)) {
        int64_t n = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
        if (error == std::errc() && end == text->data() + text->size())
            return n;
    }
    return std::nullopt;
}

void setInteger(const std::string& key, int64_t value) {
    hostkit::prefs::Domain* d = standard();
    if (!d)
        return;
    if (value >= INT32_MIN && value <= INT32_MAX)
        d->Set(key, static_cast<int32_t>(value));
    else
        d->Set(key, std::to_string(value));
}

bool has(const std::string& key) {
    hostkit::prefs::Domain* d = standard();
    return d && d->Get(key).has_value();
}

void setBool(const std::string& key, bool value) {
    if (hostkit::prefs::Domain* d = standard())
        d->Set(key, value);
}

void remove(const std::string& key) {
    if (hostkit::prefs::Domain* d = standard())
        d->Remove(key);
}

} // namespace ulqanalytics::prefs
