/*
 * Answers age questions about the stored terms state, picks the address of a legal document, and
 * archives the state. Loading copies the stored record field by field, whereas saving places this
 * live record in the store. An address passes through fixed stages: override, cached value, bundle
 * or default, optional clean-up and a final URL check. The last server configuration feeds both
 * the minimum age and the cached addresses, so replacing it changes both.
 */
#include "Session/TermsSharedData.h"

#include "Session/DataStore.h"
#include "Utils/TermsAssert.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/net/Net.h"
#include "hostkit/settings/Settings.h"

namespace terms {

namespace {

const char* const kTermsDataKey = "termsData";

} // namespace

std::string DefaultUserAgreementPage() {
    return hostkit::settings::Get("terms.defaultUserAgreementPage", "https://legal.quarrow.example/terms/en");
}

std::string DefaultPrivacyPolicyPage() {
    return hostkit::settings::Get("terms.defaultPrivacyPolicyPage", "https://legal.quarrow.example/privacy/en");
}

std::string SealProviderDomain() { return hostkit::settings::Get("terms.sealProviderDomain", "privacyseal.example"); }

// The result is in seconds: a check 90 seconds ago gives 90.0, and a date ahead of the clock gives
// a negative number. Without a date the result is a very large elapsed time, not zero.
double TermsSharedData::millisSinceLastCheckedDate() const {
    if (!dateLastCheckedDate)
        return kNoCheckDateSeconds;
    return hostkit::clock::WallSeconds() - dateLastCheckedDate->seconds;
}

// Three cases: no configuration gives 13, a configuration with an age gives that age, and one
// without an age, as when its archive lacked the key, gives 0.
int64_t TermsSharedData::minimumAgeOfUser() const {
    if (!lastTermsConfig)
        return 13;
    return lastTermsConfig->ageRequired ? lastTermsConfig->ageRequired->AsInt() : 0;
}

bool TermsSharedData::didUserAcceptTermsAboveCriteria() const {
    // The limit itself passes: against a minimum of 13, an age of 13 is accepted and 12 is not. A
    // missing age fails whatever the minimum is.
    return ageOfUserOnAccept && ageOfUserOnAccept->AsInt() >= minimumAgeOfUser();
}

void TermsSharedData::loadStoredConfig(DataStore& store) {
    std::shared_ptr<TermsSharedData> stored = store.RecordFor<TermsSharedData>(kTermsDataKey);
    // After saveStoredConfig the store holds this very object, so there would be nothing to copy.
    if (!stored || stored.get() == this)
        return;
    countryCode = stored->countryCode;
    versionUserAccepted = stored->versionUserAccepted;
    hasAcceptedOnFirstRun = stored->hasAcceptedOnFirstRun;
    reacceptIsPending = stored->reacceptIsPending;
    ageOfUserOnAccept = stored->ageOfUserOnAccept;
    dateLastCheckedDate = stored->dateLastCheckedDate;
    // Only the pointer is copied, so both records share one configuration and a change to it shows
    // in both.
    lastTermsConfig = stored->lastTermsConfig;
    ageGateRequired = stored->ageGateRequired;
    termAcceptanceRequired = stored->termAcceptanceRequired;
    canPassUnderAge = stored->canPassUnderAge;
    // A record decoded from a file carries no format, so loading it clears one set earlier. Set
    // the format after the load.
    htmlConversionControllerFormat = stored->htmlConversionControllerFormat;
    euDialogText = stored->euDialogText;
    previousTermsComplianceLevel = stored->previousTermsComplianceLevel;
}

void TermsSharedData::saveStoredConfig(DataStore& store) {
    // The store now refers to this object: later field changes are visible in its dictionary at
    // once, but reach the file only with the next write.
    store.dictionary()[kTermsDataKey] = shared_from_this();
    store.writeToFileAndWait(false);
}

std::optional<std::string> TermsSharedData::urlWithKey(const std::string& key, const std::string& overrideKey,
                                                       const LocalizedLookup& bundle,
                                                       const LocalizedLookup& overrideBundle,
                                                       const std::string& defaultValue,
                                                       const std::optional<std::string>& valueFromCache,
                                                       bool doCleanup) const {
    std::optional<std::string> text;
    if (overrideBundle) {
        // "undef" is passed as the default so that a missing key can be told from a real text. An
        // entry whose text is "undef" therefore counts as missing too.
        std::string overridden = overrideBundle(overrideKey, "undef");
        if (overridden != "undef")
            text = overridden;
    }
    if (!text)
        text = valueFromCache;
    if (!text)
        text = bundle ? bundle(key, defaultValue) : defaultValue;
    // Wrapping comes before the URL check, so the check sees the address that is actually
    // returned. The clean-up format is needed only when this branch is taken.
    if (doCleanup && text->find(SealProviderDomain()) == std::string::npos)
        text = makeCleanupUrlString(*text);
    if (!hostkit::net::SplitUrl(*text))
        return std::nullopt;
    return text;
}

std::optional<std::string> TermsSharedData::urlForUserAgreementFromBundle(const LocalizedLookup& bundle,
                                                                          bool doCleanup,
                                                                          const LocalizedLookup& overrideBundle) const {
    // A missing configuration and a configuration without this address both count as no cached
    // value, and the lookup moves on to the bundle, or to the settings' page when there is no
    // bundle.
    return urlWithKey("frabbin_defaultUserAgreementUrl", "frabbin_UserAgreementUrl", bundle, overrideBundle,
                      DefaultUserAgreementPage(), lastTermsConfig ? lastTermsConfig->termsOfService : std::nullopt,
                      doCleanup);
}

std::optional<std::string> TermsSharedData::urlForPrivacyPolicyFromBundle(const LocalizedLookup& bundle,
                                                                          bool doCleanup,
                                                                          const LocalizedLookup& overrideBundle) const {
    return urlWithKey("frabbin_defaultPrivacyPolicyUrl", "frabbin_privacyPolicyUrl", bundle, overrideBundle,
                      DefaultPrivacyPolicyPage(), lastTermsConfig ? lastTermsConfig->privacyPolicy : std::nullopt,
                      doCleanup);
}

std::string TermsSharedData::makeCleanupUrlString(const std::string& address) const {
    Require(htmlConversionControllerFormat && !htmlConversionControllerFormat->empty(), "makeCleanupUrlString:",
            "No htmlConversionControllerFormat specified in makeCleanupUrlString:");
    // With the format "go?u=%@", the address "a?b=c&d" gives "go?u=a%3Fb%3Dc%26d": its own
    // separators are encoded and stay inside the one parameter.
    return Format(*htmlConversionControllerFormat, hostkit::net::PercentEncode(address));
}

hostkit::Dict TermsSharedData::Encode() const {
    // An absent text or number is left out, while an absent date or configuration is written as
    // null; Decode reads both forms as none. The clean-up format is not written.
    hostkit::Dict out;
    if (countryCode)
        out["countryCode"] = *countryCode;
    if (versionUserAccepted)
        out["versionUserAccepted"] = *versionUserAccepted;
    out["hasAcceptedOnFirstRun"] = field::OfFlag(hasAcceptedOnFirstRun);
    out["reacceptIsPending"] = field::OfFlag(reacceptIsPending);
    if (ageOfUserOnAccept)
        out["ageOfUserOnAccept"] = *ageOfUserOnAccept;
    out["dateLastCheckedDate"] = field::Of(dateLastCheckedDate);
    out["lastTermsConfig"] = lastTermsConfig ? lastTermsConfig->Archive() : hostkit::Value();
    out["ageGateRequired"] = field::OfFlag(ageGateRequired);
    out["termAcceptanceRequired"] = field::OfFlag(termAcceptanceRequired);
    out["canPassUnderAge"] = field::OfFlag(canPassUnderAge);
    if (previousTermsComplianceLevel)
        out["previousTermsComplianceLevel"] = *previousTermsComplianceLevel;
    out["euDialogText"] = field::OfFlag(euDialogText);
    return out;
}

std::shared_ptr<TermsSharedData> TermsSharedData::Decode(const hostkit::Dict& fields) {
    // Each archived field is assigned even when its key is missing, which overrides the member
    // defaults: versionUserAccepted becomes none instead of 0, and ageGateRequired false instead
    // of true. A new field needs a line in Encode, here and in loadStoredConfig.
    auto record = std::make_shared<TermsSharedData>();
    record->countryCode = field::Text(fields, "countryCode");
    record->versionUserAccepted = field::Num(fields, "versionUserAccepted");
    record->hasAcceptedOnFirstRun = field::Flag(fields, "hasAcceptedOnFirstRun");
    record->reacceptIsPending = field::Flag(fields, "reacceptIsPending");
    record->ageOfUserOnAccept = field::Num(fields, "ageOfUserOnAccept");
    record->dateLastCheckedDate = field::When(fields, "dateLastCheckedDate");
    const hostkit::Object* config = field::Obj(fields, "lastTermsConfig");
    // The store's check accepts its record kinds at any position, so the kind expected here is
    // tested again. Another kind leaves the record without a configuration.
    if (config && config->className == TermsServerData::kClassName)
        record->lastTermsConfig = TermsServerData::Decode(config->fields);
    record->ageGateRequired = field::Flag(fields, "ageGateRequired");
    record->termAcceptanceRequired = field::Flag(fields, "termAcceptanceRequired");
    record->canPassUnderAge = field::Flag(fields, "canPassUnderAge");
    record->euDialogText = field::Flag(fields, "euDialogText");
    record->previousTermsComplianceLevel = field::Num(fields, "previousTermsComplianceLevel");
    return record;
}

} // namespace terms
