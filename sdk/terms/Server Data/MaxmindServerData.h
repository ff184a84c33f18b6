#pragma once

#include "Server Data/TermsServerData.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace terms {

// The geo-IP service's country reply and the country rules that turn its
// country code into a terms record.
//
// A country code is normalised once, to two upper-case letters A-Z, before
// every test and table lookup; anything else ("", "E", "D3") is no country.
class MaxmindServerData {
public:
    std::optional<hostkit::Number> confidence; // "country.confidence"
    std::optional<std::string> iso_code;        // "country.iso_code"
    std::optional<hostkit::Number> geoname_id;  // "country.geoname_id"
    std::optional<std::string> names;           // not mapped

    // The record mapped from the reply's root object; none when the reply is
    // not an object.
    static std::shared_ptr<MaxmindServerData> FromReply(const nlohmann::json& reply);

    // A new terms record for iso_code.
    std::shared_ptr<TermsServerData> asTermsData() const;

    static std::optional<std::string> NormalizedCountry(const std::optional<std::string>& code);
    static bool isCountryCodeEu(const std::optional<std::string>& code);
    static bool isCountryCodeGAPP(const std::optional<std::string>& code);
    static bool isCountryCodeImpressum(const std::optional<std::string>& code);
};

} // namespace terms
