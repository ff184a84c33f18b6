/*
 * Reads a country out of a geo-IP reply and derives a terms record from it. FromReply takes the
 * fields as they come, and asTermsData later normalises the code and applies the country rules for
 * age, dialog wording, advisory and Impressum. An unusable code does not stop this: it yields a
 * record with the default rules and no country.
 */
#include "Server Data/MaxmindServerData.h"

#include <map>

namespace terms {

namespace {

const char* const kEuCountries = "AT,BE,BG,HR,CY,CZ,DK,EE,FI,FR,DE,GR,HU,IE,IT,LV,LT,LU,MT,NL,PL,PT,RO,SK,SI,ES,SE,"
                                 "GB,AL,AD,BA,GE,XK,MK,MD,MC,ME,SM,RS,TR,VT,IS,LI,NO,CH";

// These ages take precedence over the general 16 or 13 in asTermsData; a country needs an entry
// only where its age should not depend on the EU list.
const std::map<std::string, int64_t>& MinimumAges() {
    static const std::map<std::string, int64_t> ages = {
        {"AU", 13}, {"AT", 16}, {"BE", 16}, {"CN", 16}, {"DE", 16}, {"DK", 16}, {"ES", 16}, {"FI", 16},
        {"FR", 16}, {"HR", 16}, {"HU", 16}, {"IE", 16}, {"IT", 16}, {"JP", 13}, {"KR", 18}, {"NL", 16},
        {"NO", 16}, {"PL", 16}, {"PT", 16}, {"RO", 16}, {"RU", 14}, {"SE", 16}, {"SK", 16}};
    return ages;
}

// A missing key, a string, a boolean or null all give none; only JSON numbers are taken, and the
// tag keeps whole numbers and fractions apart.
std::optional<hostkit::Number> NumberAt(const nlohmann::json& country, const char* key) {
    auto it = country.find(key);
    if (it == country.end())
        return std::nullopt;
    if (it->is_number_integer())
        return hostkit::Number{'q', it->get<int64_t>(), 0.0};
    if (it->is_number_float())
        return hostkit::Number{'d', 0, it->get<double>()};
    return std::nullopt;
}

} // namespace

std::shared_ptr<MaxmindServerData> MaxmindServerData::FromReply(const nlohmann::json& reply) {
    if (!reply.is_object())
        return nullptr;
    auto data = std::make_shared<MaxmindServerData>();
    auto country = reply.find("country");
    // An object without a usable "country" still gives a result, with its fields empty, unlike a
    // reply that is not an object.
    if (country == reply.end() || !country->is_object())
        return data;
    data->confidence = NumberAt(*country, "confidence");
    data->geoname_id = NumberAt(*country, "geoname_id");
    auto iso = country->find("iso_code");
    if (iso != country->end() && iso->is_string())
        data->iso_code = iso->get<std::string>();
    return data;
}

std::optional<std::string> MaxmindServerData::NormalizedCountry(const std::optional<std::string>& code) {
    if (!code || code->size() != 2)
        return std::nullopt;
    std::string out;
    for (char c : *code) {
        // Folds ASCII letters only, independent of the locale: "de" becomes "DE", while "d3" is
        // refused.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return std::nullopt;
        out += c;
    }
    return out;
}

// The list is wider than the EU itself, and ID and BR are added below; a match selects the EU
// wording and the default age of 16.
bool MaxmindServerData::isCountryCodeEu(const std::optional<std::string>& code) {
    std::optional<std::string> country = NormalizedCountry(code);
    if (!country)
        return false;
    // Each listed code stands between commas, so a two-letter search can
    // match only a whole code.
    return std::string(",") .append(kEuCountries).append(",").find("," + *country + ",") != std::string::npos ||
           *country == "ID" || *country == "BR";
}

bool MaxmindServerData::isCountryCodeGAPP(const std::optional<std::string>& code) {
    // An empty optional never equals a text, so no country gives false.
    return NormalizedCountry(code) == "CN";
}

bool MaxmindServerData::isCountryCodeImpressum(const std::optional<std::string>& code) {
    return NormalizedCountry(code) == "DE";
}

std::shared_ptr<TermsServerData> MaxmindServerData::asTermsData() const {
    auto data = std::make_shared<TermsServerData>();
    std::optional<std::string> country = NormalizedCountry(iso_code);
    const bool eu = isCountryCodeEu(country);
    // GB is on the list but not in the table and gets 16; KR gets 18 from the table; US, or no
    // country, gets 13.
    int64_t age = eu ? 16 : 13;
    if (country) {
        auto it = MinimumAges().find(*country);
        if (it != MinimumAges().end())
            age = it->second;
    }
    data->ageRequired = hostkit::Number{'q', age, 0.0};
    data->countryCode = country;
    data->euDialogText = eu;
    // Always set, so with such a record isGAPPAdvisoryRequired never gets as far as the user's
    // locale.
    data->shouldDisplayChinaAdvisory = hostkit::Number{'B', isCountryCodeGAPP(country) ? 1 : 0, 0.0};
    data->displayImpressum = isCountryCodeImpressum(country);
    return data;
}

} // namespace terms
