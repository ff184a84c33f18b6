#pragma once

#include "Session/StoreRecord.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace terms {

// The terms configuration that applies to one country. Every downloader hands
// its result over as one of these; the stored terms state keeps the last one.
class TermsServerData : public StoreRecord {
public:
    static constexpr const char* kClassName = "TermsServerData";

    std::optional<std::string> termsOfService;
    std::optional<std::string> eula;
    std::optional<std::string> privacyPolicy;
    std::optional<std::string> countryCode = std::string("unknown");
    std::optional<hostkit::Number> version = hostkit::Number{'q', 0, 0.0};
    std::optional<hostkit::Number> ageRequired = hostkit::Number{'q', 13, 0.0};
    std::optional<hostkit::Number> ageFailureWaitTime = hostkit::Number{'d', 0, 600.0};
    std::optional<hostkit::Number> chinaAdvisoryDisplaySeconds;
    std::optional<hostkit::Number> shouldDisplayChinaAdvisory; // a number holding a bool
    bool requiresReaccept = false;
    bool requiresTermsAccept = true;
    bool realNameSensitive = true;
    bool displayImpressum = false;
    bool euDialogText = false;
    // Not archived, not mapped: the record was made from the device's region
    // after a failed lookup, so it must not count as a completed check.
    bool fromDeviceRegion = false;

    // The 13 reply keys in mapping order; each names the field it sets.
    static const std::vector<std::string>& objectMapping();
    // A record mapped from a reply's top-level object: each reply key present
    // with a value of the field's kind sets that field; the others keep the
    // defaults. Nothing when the reply is not an object.
    static std::shared_ptr<TermsServerData> FromReply(const nlohmann::json& reply);

    std::string ClassName() const override { return kClassName; }
    hostkit::Dict Encode() const override;
    // The record read from its archive keys: a missing key reads as none or
    // false, not as the default.
    static std::shared_ptr<TermsServerData> Decode(const hostkit::Dict& fields);

    // Equal when every field, with its number kind, is equal.
    bool operator==(const TermsServerData& o) const { return Encode() == o.Encode(); }
};

} // namespace terms
