#pragma once

#include <string>
#include <vector>

// The device's language and region facts. Every fact is a host setting
// ("locale.languages", "locale.id", "locale.country", "locale.currency",
// "locale.currencySymbol"); the defaults describe an English device in the
// United States.
namespace hostkit::locale {

// The user's preferred languages, most preferred first, as language tags
// ("en-US", "pt-BR"). Never empty: without a usable setting, {"en-US"}.
std::vector<std::string> PreferredLanguages();

// The parts of the current locale identifier.
struct Parts {
    std::string lang;    // "en"
    std::string country; // "US", or empty
    std::string script;  // "Hans", or empty
};

// The current locale identifier ("en_US", "zh-Hans_CN").
std::string LocaleId();
// LocaleId() taken apart: language, then an optional four-letter script
// after '-' or '_', then an optional region.
Parts Current();
// The region: "locale.country" when set, else the region of LocaleId().
std::string CountryCode();
// ISO 4217 code of the local currency ("USD").
std::string CurrencyCode();
// The local currency's symbol ("$").
std::string CurrencySymbol();

} // namespace hostkit::locale
