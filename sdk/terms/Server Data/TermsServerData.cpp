/*
 * Converts a terms record from a JSON reply and to and from an archive dictionary. Three tables
 * pair each key with a pointer to its member, and FromReply, Encode and Decode all loop over them,
 * so a new field in a table is covered by all three. The same key serves in the reply and in the
 * archive, so renaming one also affects data already stored.
 */
#include "Server Data/TermsServerData.h"

namespace terms {

namespace {

using Text = std::optional<std::string> TermsServerData::*;
using Num = std::optional<hostkit::Number> TermsServerData::*;
using Flag = bool TermsServerData::*;

// Object fields in archive order, then the flags.
const std::pair<const char*, Text> kTexts[] = {
    {"termsOfService", &TermsServerData::termsOfService},
    {"eula", &TermsServerData::eula},
    {"privacyPolicy", &TermsServerData::privacyPolicy},
    {"countryCode", &TermsServerData::countryCode},
};
const std::pair<const char*, Num> kNumbers[] = {
    {"version", &TermsServerData::version},
    {"ageRequired", &TermsServerData::ageRequired},
    {"ageFailureWaitTime", &TermsServerData::ageFailureWaitTime},
    {"chinaAdvisoryDisplaySeconds", &TermsServerData::chinaAdvisoryDisplaySeconds},
    {"shouldDisplayChinaAdvisory", &TermsServerData::shouldDisplayChinaAdvisory},
};
const std::pair<const char*, Flag> kFlags[] = {
    {"requiresReaccept", &TermsServerData::requiresReaccept},
    {"requiresTermsAccept", &TermsServerData::requiresTermsAccept},
    {"realNameSensitive", &TermsServerData::realNameSensitive},
    {"displayImpressum", &TermsServerData::displayImpressum},
    {"euDialogText", &TermsServerData::euDialogText},
};

// A JSON number as a boxed number that keeps how it was made.
std::optional<hostkit::Number> NumberOf(const nlohmann::json& j) {
    // Booleans get their own tag, so true becomes 1 tagged 'B' and can be told from the number 1
    // tagged 'q'. Strings, nulls, arrays and objects give none.
    if (j.is_boolean())
        return hostkit::Number{'B', j.get<bool>() ? 1 : 0, 0.0};
    if (j.is_number_integer())
        return hostkit::Number{'q', j.get<int64_t>(), 0.0};
    if (j.is_number_float())
        return hostkit::Number{'d', 0, j.get<double>()};
    return std::nullopt;
}

} // namespace

// Lists the keys a reply may set, kept by hand beside the tables; displayImpressum is left out
// here just as FromReply skips it.
const std::vector<std::string>& TermsServerData::objectMapping() {
    static const std::vector<std::string> keys = {
        "termsOfService", "eula", "privacyPolicy", "countryCode", "version", "ageRequired", "ageFailureWaitTime",
        "chinaAdvisoryDisplaySeconds", "requiresReaccept", "requiresTermsAccept", "realNameSensitive",
        "shouldDisplayChinaAdvisory", "euDialogText"};
    return keys;
}

// Starts from a new record. A missing key or a value of the wrong type leaves the member's
// default, while an explicit null empties a text or number.
std::shared_ptr<TermsServerData> TermsServerData::FromReply(const nlohmann::json& reply) {
    if (!reply.is_object())
        return nullptr;
    auto data = std::make_shared<TermsServerData>();
    for (const auto& [key, member] : kTexts) {
        auto it = reply.find(key);
        if (it == reply.end())
            continue;
        if (it->is_string())
            data.get()->*member = it->get<std::string>();
        else if (it->is_null())
            data.get()->*member = std::nullopt;
    }
    for (const auto& [key, member] : kNumbers) {
        auto it = reply.find(key);
        if (it == reply.end())
            continue;
        if (auto n = NumberOf(*it))
            data.get()->*member = n;
        else if (it->is_null())
            data.get()->*member = std::nullopt;
    }
    for (const auto& [key, member] : kFlags) {
        // Compared as a string_view so that the characters are tested, not the pointers.
        if (std::string_view(key) == "displayImpressum")
            continue; // set only by the geo-IP lookup, never by a reply
        auto it = reply.find(key);
        if (it == reply.end())
            continue;
        // Flags accept numbers as well as booleans: 1, true and 0.5 set the flag, 0 and false
        // clear it, and a string or null changes nothing.
        if (auto n = NumberOf(*it))
            data.get()->*member = n->IsFloat() ? n->d != 0.0 : n->i != 0;
    }
    return data;
}

// Writes every table entry, including displayImpressum, so that flag survives storage although no
// reply can set it. The fromDeviceRegion member is in no table and is not written.
hostkit::Dict TermsServerData::Encode() const {
    hostkit::Dict out;
    for (const auto& [key, member] : kTexts)
        out[key] = field::Of(this->*member);
    for (const auto& [key, member] : kNumbers)
        out[key] = field::Of(this->*member);
    for (const auto& [key, member] : kFlags)
        out[key] = field::OfFlag(this->*member);
    return out;
}

// Assigns every member in the tables, whether or not its key is present, so for an absent key the
// field helpers decide the value, not the record's defaults.
std::shared_ptr<TermsServerData> TermsServerData::Decode(const hostkit::Dict& fields) {
    auto data = std::make_shared<TermsServerData>();
    for (const auto& [key, member] : kTexts)
        data.get()->*member = field::Text(fields, key);
    for (const auto& [key, member] : kNumbers)
        data.get()->*member = field::Num(fields, key);
    for (const auto& [key, member] : kFlags)
        data.get()->*member = field::Flag(fields, key);
    return data;
}

} // namespace terms
