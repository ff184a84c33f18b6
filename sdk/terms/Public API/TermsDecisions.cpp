// The facade's compliance decisions: when to download, whether to wait or
// show the screen, the age criteria per level, level changes, terms updates,
// acceptance, the health advisory and the notices after an update.
#include "Public API/Terms.h"

#include "Utils/TermsAssert.h"

#include "hostkit/clock/Clock.h"

namespace terms {

namespace {

constexpr double kCheckIntervalSeconds = 1209600.0; // 14 days

// Format fills the %@ slot, here with "TermsAPI", so the logged line starts "[TermsAPI] WARNING:".
const char* const kGappMissing = "[%@] WARNING: TermsDelegate gappAdvisoryPendingDialogDisplay method not implemented.";
const char* const kRealNameMissing = "[%@] ERROR: TermsDelegate countryIsRealNameSensitive method not implemented.";
const char* const kImpressumMissing = "[%@] ERROR: TermsDelegate countryRequiresImpressum method not implemented.";

// Boxes a whole number under the tag 'i'; the floating-point part stays 0.0.
hostkit::Number Integer(int64_t value) { return hostkit::Number{'i', value, 0.0}; }

// Only levels 1 and 2 can raise the age gate, wait for a download, or leave a new acceptance
// pending after a level change.
bool AgeGatedLevel(int32_t level) { return level == 1 || level == 2; }

} // namespace

// Without shared data there is no check date to judge by, so nothing is started.
void Terms::startDownloadOfLatestAgeVerificationDataIfNeeded() {
    if (!sharedData)
        return;
    // A check date in the future (a clock set back) makes a download due too.
    const double since = sharedData->millisSinceLastCheckedDate();
    if (since > kCheckIntervalSeconds || since < 0)
        startDownloadOfLatestAgeVerificationData();
}

void Terms::startDownloadOfLatestAgeVerificationData() {
    // An existing downloader is reused, so the language header and the compliance level handed
    // over when it was made stay those of its creation.
    if (!termsMaxmind)
        createTermsMaxmindInstance();
    // The posted task holds only a weak pointer, so it does not keep the downloader alive. If the
    // downloader is gone by the time the task runs, no download starts.
    std::weak_ptr<TermsMaxmind> downloader = termsMaxmind;
    PostToMain([downloader](Terms&) {
        if (auto lookup = downloader.lock())
            lookup->downloadLatestTerms();
    });
}

// Uses shared_from_this, so this object must already be owned by a shared_ptr when the method is
// called; a call from the constructor would fail.
void Terms::createTermsMaxmindInstance() {
    std::optional<hostkit::net::Headers> headers;
    if (std::shared_ptr<hostkit::ui::ResourceBundle> texts = bundle()) {
        const std::string language = texts->LocalizedString("frabbin_language", "");
        // A text equal to the key or to the plain word "language" names no language, so the lookup
        // is then made without an Accept-Language header.
        if (language != "language" && language != "frabbin_language")
            headers = hostkit::net::Headers{{"Accept-Language", language}};
    }
    termsMaxmind = std::make_shared<TermsMaxmind>(std::static_pointer_cast<TermsHTTPDelegate>(shared_from_this()),
                                                  dataStore, preCOPPA, termsComplianceLevel, headers);
}

// True only when preCOPPA is set, the level is 1 or 2 and no record is held yet.
// termsUpdatedWithData ends the wait by storing a record before it asks again.
bool Terms::mustWaitForTermsDataToDownload() const {
    return preCOPPA && AgeGatedLevel(termsComplianceLevel) && !(sharedData && sharedData->lastTermsConfig);
}

// With neither acceptance nor the age gate required there is no dialog, even if a new acceptance
// is pending. Otherwise a user who has never accepted gets it, and one who has accepted gets it
// only while reacceptIsPending is set.
bool Terms::isDialogRequiredToBeDisplayed() const {
    if (!sharedData || (!sharedData->termAcceptanceRequired && !sharedData->ageGateRequired))
        return false;
    if (!sharedData->hasAcceptedOnFirstRun)
        return true;
    return sharedData->reacceptIsPending;
}

void Terms::informDelegateIfTermsDialogRequired() {
    // Neither notice goes out while waiting, because the criteria notice can be sent only once and
    // would be spent on an answer reached without the record.
    if (mustWaitForTermsDataToDownload())
        return;
    if (isDialogRequiredToBeDisplayed())
        postPendingDialogIfNotAlready();
    else
        postCriteriaMetOrNotOnlyOnce();
}

void Terms::postPendingDialogIfNotAlready() {
    // A criteria notice already sent also blocks the dialog notice. The reverse does not hold:
    // after the dialog notice the criteria notice can still follow, which is how the result of an
    // acceptance reaches the client.
    if (haveInformedClientThatDialogRequired || haveInformedClientCriteriaMetOrNot)
        return;
    // Set before posting, so a second call made before the task runs does not post the notice
    // twice.
    haveInformedClientThatDialogRequired = true;
    PostToMain([](Terms& terms) {
        if (auto target = terms.delegate.lock())
            target->ageVerificationPendingDialogDisplay();
    });
}

void Terms::postCriteriaMetOrNotOnlyOnce() {
    if (haveInformedClientCriteriaMetOrNot)
        return;
    haveInformedClientCriteriaMetOrNot = true;
    // Worked out now and captured by value, so the client hears the answer as it stood at this
    // call even if the shared data changes before the task runs.
    const bool met = wasAgeCriteriaMet();
    PostToMain([met](Terms& terms) {
        auto target = terms.delegate.lock();
        if (!target)
            return;
        if (met)
            target->ageVerificationCriteriaMet();
        else
            target->ageVerificationCriteriaNotMet();
    });
}

// Only level 1 depends on the user; levels 0, 2, 3 and 4 always meet the criteria. At level 1
// missing shared data counts as not met.
bool Terms::wasAgeCriteriaMet() const {
    switch (termsComplianceLevel) {
    case 0:
    case 2:
    case 3:
    case 4: return true;
    case 1: return sharedData && sharedData->didUserAcceptTermsAboveCriteria();
    default: Require(false, "wasAgeCriteriaMet", "Unsupported compliance level"); return false;
    }
}

// Differs from wasAgeCriteriaMet at level 3, where the criteria are met but the user is still
// reported as under age. An unsupported level yields type 0, which is neither kUnder nor kOver.
std::shared_ptr<AgeCompliance> Terms::ageComplianceForUser() const {
    constexpr uint64_t kUnder = 1, kOver = 2;
    switch (termsComplianceLevel) {
    case 0:
    case 2:
    case 4: return AgeCompliance::initWithAgeComplianceType(kOver);
    case 3: return AgeCompliance::initWithAgeComplianceType(kUnder);
    case 1:
        return AgeCompliance::initWithAgeComplianceType(
            sharedData && sharedData->didUserAcceptTermsAboveCriteria() ? kOver : kUnder);
    default:
        Require(false, "ageComplianceForUser", "Unsupported compliance level");
        return AgeCompliance::initWithAgeComplianceType(0);
    }
}

void Terms::updateUserSharedDataAgeCompliance() {
    if (frabbinSharedDataHandler)
        frabbinSharedDataHandler->setUserAgeCompliance(ageComplianceForUser());
}

// Derives the three dialog flags from the level and preCOPPA, then lets a held record adjust two
// of them. For example, at level 1 without preCOPPA, a record with ageRequired 16 keeps the age
// gate and one with 0 drops it.
void Terms::populateSharedDataWithDialogLogic(const std::shared_ptr<TermsSharedData>& shared) {
    if (!shared)
        return;
    const int32_t level = termsComplianceLevel;
    const bool supported = level >= 0 && level <= 4;
    bool ageGate = !preCOPPA && AgeGatedLevel(level);
    // With preCOPPA only level 1 lets an under-age user pass; without it every supported level
    // except 2 does.
    const bool canPass = preCOPPA ? level == 1 : (level == 0 || level == 1 || level == 3 || level == 4);
    bool termsAcceptance = !preCOPPA && supported;
    if (const std::shared_ptr<TermsServerData>& record = shared->lastTermsConfig) {
        // The record can only switch the gate off, never on: with preCOPPA set, or at level 0, 3
        // or 4, it stays off whatever the record says. A record without ageRequired leaves it as
        // it was.
        if (record->ageRequired)
            ageGate = ageGate && record->ageRequired->AsInt() != 0;
        // Unlike the age gate, this replaces the value derived from the level in both directions.
        termsAcceptance = record->requiresTermsAccept;
    }
    shared->termAcceptanceRequired = termsAcceptance;
    shared->ageGateRequired = ageGate;
    shared->canPassUnderAge = canPass;
    shared->saveStoredConfig(*dataStore);
}

void Terms::processComplianceLevelChangeFromSharedData(const std::shared_ptr<TermsSharedData>& shared,
                                                       int32_t newLevel) {
    if (!shared)
        return;
    // The first level ever seen is only recorded; there is no earlier level to compare with, so
    // nothing is reset.
    if (!shared->previousTermsComplianceLevel) {
        shared->previousTermsComplianceLevel = Integer(newLevel);
        shared->saveStoredConfig(*dataStore);
        return;
    }
    const int64_t previous = shared->previousTermsComplianceLevel->AsInt();
    if (previous == newLevel)
        return;
    const int64_t minimum = shared->minimumAgeOfUser();
    // Judged before the record is cleared below, so it reflects the state before the change. No
    // stored age counts as under; with a minimum of 13, an age of 12 is under and 13 is not.
    const bool under = !shared->ageOfUserOnAccept || minimum > shared->ageOfUserOnAccept->AsInt();
    shared->dateLastCheckedDate.reset();
    shared->lastTermsConfig.reset();
    shared->reacceptIsPending = false;
    const bool fromUngated = previous == 0 || previous == 3 || previous == 4;
    // Going from 0, 3 or 4 to 1 or 2 asks everybody again and replaces the stored age with 0,
    // which is below any positive minimum. Going from 0 to 3 asks nobody.
    if (fromUngated && AgeGatedLevel(newLevel)) {
        shared->reacceptIsPending = true;
        shared->ageOfUserOnAccept = Integer(0);
    } else if ((previous == 1 && newLevel == 2) || (previous == 2 && newLevel == 1)) {
        // Between the two gated levels only a user found under the minimum is asked again.
        shared->reacceptIsPending = under;
    }
    // Recorded last, so a later call with the same level returns early and does not clear the new
    // record.
    shared->previousTermsComplianceLevel = Integer(newLevel);
    shared->saveStoredConfig(*dataStore);
}

// Without a record the stored state is left alone, but the notices and the screen update still
// run.
void Terms::termsUpdatedWithData(std::shared_ptr<TermsServerData> record) {
    if (sharedData && record) {
        // Loaded before the assignments, so stored values cannot overwrite what the new record
        // brings.
        sharedData->loadStoredConfig(*dataStore);
        sharedData->reacceptIsPending = record->requiresReaccept;
        // A record without a country keeps the country known before.
        if (record->countryCode)
            sharedData->countryCode = record->countryCode;
        // A record made from the device's region after a failed lookup is no
        // completed check: the next start looks the country up again.
        if (!record->fromDeviceRegion)
            sharedData->dateLastCheckedDate = hostkit::Date{hostkit::clock::WallSeconds()};
        sharedData->lastTermsConfig = record;
        // The wording flag is set before the saves, so it reaches the file
        // with them.
        sharedData->euDialogText = record->euDialogText;
        populateSharedDataWithDialogLogic(sharedData);
        sharedData->saveStoredConfig(*dataStore);
    }
    // Must follow the block above: the decision reads the flags and the record that were just
    // stored.
    informDelegateIfTermsDialogRequired();
    if (ageVerificationViewController)
        ageVerificationViewController->applyUIChangesFromTerms(sharedData);
    informDelegateOfRealNameSensitivityIfRequired(record);
    informDelegateOfImpressumIfRequired(record);
    informDelegateOfGAPPDailogDisplayIfRequired();
}

void Terms::termsDownloadFailed() {
    if (ageVerificationViewController)
        ageVerificationViewController->configFailedToDownload();
    downloadHasFailed = true;
}

void Terms::userRequestedRetryDownload() {
    if (ageVerificationViewController)
        ageVerificationViewController->configDownloadRestarted();
    // The screen is told first, then the download is posted through the same path as the automatic
    // one.
    startDownloadOfLatestAgeVerificationData();
}

void Terms::userAcceptedTermsForVersion(std::optional<hostkit::Number> version, hostkit::Number age) {
    if (sharedData) {
        sharedData->loadStoredConfig(*dataStore);
        sharedData->ageOfUserOnAccept = age;
        // Without a record there is no version the user could have accepted, so 0 is stored in
        // place of the argument.
        sharedData->versionUserAccepted = sharedData->lastTermsConfig ? version : Integer(0);
        sharedData->hasAcceptedOnFirstRun = true;
        sharedData->reacceptIsPending = false;
        sharedData->saveStoredConfig(*dataStore);
    }
    // Comes after the age is stored, because at level 1 the answer is taken from the shared data.
    // The compliance update below relies on the same order.
    postCriteriaMetOrNotOnlyOnce();
    dismissViewController();
    updateUserSharedDataAgeCompliance();
}

// Checks the China-only setting first, then the record, then the user's locale. A record holding 0
// is an answer too: it turns the advisory off even for a zh/CN locale.
bool Terms::isGAPPAdvisoryRequired() const {
    if (isChinaOnly)
        return true;
    const TermsServerData* record = sharedData ? sharedData->lastTermsConfig.get() : nullptr;
    // Both readings are tested, so a fraction such as 0.5 counts as set even if its integer
    // reading is 0.
    if (record && record->shouldDisplayChinaAdvisory)
        return record->shouldDisplayChinaAdvisory->AsInt() != 0 || record->shouldDisplayChinaAdvisory->AsDouble() != 0;
    return doesUserLocaleRequireHealthAdvisoryToBeDisplayed();
}

// The script "Hans" is enough on its own, whatever the language or country; otherwise both zh and
// CN must match exactly, including case.
bool Terms::doesUserLocaleRequireHealthAdvisoryToBeDisplayed() const {
    if (!userLocale)
        return false;
    if (userLocale->lang == "zh" && userLocale->country == "CN")
        return true;
    return userLocale->script == "Hans";
}

// Falls back to one second when there is no record or the record gives no time.
int64_t Terms::healthAdvisoryDisplayTimeInSeconds() const {
    const TermsServerData* record = sharedData ? sharedData->lastTermsConfig.get() : nullptr;
    if (!record || !record->chinaAdvisoryDisplaySeconds)
        return 1;
    return record->chinaAdvisoryDisplaySeconds->AsInt();
}

void Terms::informDelegateOfGAPPDailogDisplayIfRequired() {
    if (!isGAPPAdvisoryRequired())
        return;
    std::shared_ptr<TermsDelegate> target = delegate.lock();
    // Returns before the flag is set, so the warning is logged again on each update that needs the
    // advisory.
    if (target && !target->RespondsTo(TermsDelegate::Optional::GappAdvisoryPendingDialogDisplay)) {
        Log(Format(kGappMissing, "TermsAPI"));
        return;
    }
    if (haveInformedClientGappDialogRequired)
        return;
    haveInformedClientGappDialogRequired = true;
    PostToMain([](Terms& terms) {
        if (auto target = terms.delegate.lock())
            target->gappAdvisoryPendingDialogDisplay();
    });
}

void Terms::informDelegateOfRealNameSensitivityIfRequired(const std::shared_ptr<TermsServerData>& record) {
    // No record counts as sensitive. No flag guards this notice, so it is posted on every update
    // that qualifies; the Impressum notice below works the same way.
    if (!record || record->realNameSensitive)
        PostToMain([](Terms& terms) {
            terms.CallOptional(TermsDelegate::Optional::CountryIsRealNameSensitive, kRealNameMissing);
        });
}

void Terms::informDelegateOfImpressumIfRequired(const std::shared_ptr<TermsServerData>& record) {
    if (!record || record->displayImpressum)
        PostToMain([](Terms& terms) {
            terms.CallOptional(TermsDelegate::Optional::CountryRequiresImpressum, kImpressumMissing);
        });
}

} // namespace terms
