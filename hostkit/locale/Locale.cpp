#include "hostkit/locale/Locale.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "hostkit/settings/SettingsJson.h"

namespace hostkit::locale {

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> languages;
    if (std::optional<nlohmann::json> list = settings::Find("locale.languages"); list && list->is_array())
        for (const nlohmann::json& entry : *list)
            if (entry.is_string() && !entry.get<std::string>().empty()) languages.push_back(entry.get<std::string>());
    if (languages.empty()) languages.push_back("en-US");
    return languages;
}

std::string LocaleId() {
    std::string id = settings::Get("locale.id", "en_US");
    return id.empty() ? "en_US" : id;
}

Parts Current() {
    const std::string id = LocaleId();
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i <= id.size(); ++i) {
        if (i == id.size() || id[i] == '_' || id[i] == '-') {
            fields.push_back(id.substr(start, i - start));
            start = i + 1;
        }
    }
    Parts parts;
    parts.lang = fields[0];
    size_t next = 1;
    auto isScript = [](const std::string& f) {
        return f.size() == 4 && std::isupper(static_cast<unsigned char>(f[0]));
    };
    if (next < fields.size() && isScript(fields[next])) parts.script = fields[next++];
    if (next < fields.size()) parts.country = fields[next];
    return parts;
}

std::string CountryCode() {
    std::string country = settings::Get("locale.country", "");
    return country.empty() ? Current().country : country;
}

std::string CurrencyCode() { return settings::Get("locale.currency", "USD"); }

std::string CurrencySymbol() { return settings::Get("locale.currencySymbol", "$"); }

} // namespace hostkit::locale
