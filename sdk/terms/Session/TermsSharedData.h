#pragma once

#include "Server Data/TermsServerData.h"
#include "Session/StoreRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace terms {

class DataStore;

// A localisation bundle's string lookup: the text of the key, or the given
// default when the key is missing. An empty function stands for no bundle.
using LocalizedLookup = std::function<std::string(const std::string& key, const std::string& defaultValue)>;

// The terms state of this device, kept in the store "Terms_DataStore" under
// "termsData".
class TermsSharedData : public StoreRecord {
public:
    static constexpr const char* kClassName = "TermsSharedData";
    static constexpr double kNoCheckDateSeconds = 978307200.0;

    std::optional<std::string> countryCode;
    std::optional<hostkit::Number> versionUserAccepted = hostkit::Number{'q', 0, 0.0};
    bool hasAcceptedOnFirstRun = false;
    bool reacceptIsPending = false;
    std::optional<hostkit::Number> ageOfUserOnAccept = hostkit::Number{'q', 0, 0.0};
    std::optional<hostkit::Date> dateLastCheckedDate;
    std::shared_ptr<TermsServerData> lastTermsConfig;
    bool ageGateRequired = true;
    bool termAcceptanceRequired = false;
    bool canPassUnderAge = false;
    std::optional<std::string> htmlConversionControllerFormat; // not archived
    bool euDialogText = false;
    std::optional<hostkit::Number> previousTermsComplianceLevel;

    // Seconds from dateLastCheckedDate to now (the virtual clock);
    // 978307200.0 without a date.
    double millisSinceLastCheckedDate() const;
    int64_t minimumAgeOfUser() const;
    bool didUserAcceptTermsAboveCriteria() const;

    // Copies the fields of the record stored under "termsData", if any.
    void loadStoredConfig(DataStore& store);
    // Puts this record under "termsData" and writes the store in the background.
    void saveStoredConfig(DataStore& store);

    // The address of a document: an override-bundle entry (other than
    // "undef"), else the cached address, else the main bundle's entry with
    // the default; sent through the clean-up address when asked, unless it is
    // the privacy-seal provider's. None when the text is no absolute URL.
    std::optional<std::string> urlWithKey(const std::string& key, const std::string& overrideKey,
                                          const LocalizedLookup& bundle, const LocalizedLookup& overrideBundle,
                                          const std::string& defaultValue,
                                          const std::optional<std::string>& valueFromCache, bool doCleanup) const;
    std::optional<std::string> urlForUserAgreementFromBundle(const LocalizedLookup& bundle, bool doCleanup,
                                                             const LocalizedLookup& overrideBundle) const;
    std::optional<std::string> urlForPrivacyPolicyFromBundle(const LocalizedLookup& bundle, bool doCleanup,
                                                             const LocalizedLookup& overrideBundle) const;
    std::optional<std::string> urlForUserAgreementFromBundle(const LocalizedLookup& bundle,
                                                             const LocalizedLookup& overrideBundle) const {
        return urlForUserAgreementFromBundle(bundle, false, overrideBundle);
    }
    std::optional<std::string> urlForPrivacyPolicyFromBundle(const LocalizedLookup& bundle,
                                                             const LocalizedLookup& overrideBundle) const {
        return urlForPrivacyPolicyFromBundle(bundle, false, overrideBundle);
    }
    // The format with the address encoded as one query component (only
    // unreserved characters kept, so the address cannot add parameters).
    std::string makeCleanupUrlString(const std::string& address) const;

    std::string ClassName() const override { return kClassName; }
    hostkit::Dict Encode() const override;
    static std::shared_ptr<TermsSharedData> Decode(const hostkit::Dict& fields);
};

// The settings of the built-in policy pages and the privacy-seal provider.
std::string DefaultUserAgreementPage();
std::string DefaultPrivacyPolicyPage();
std::string SealProviderDomain();

} // namespace terms
