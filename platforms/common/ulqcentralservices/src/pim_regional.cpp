/*
 * Turns the answers of the tracking prompt, the CMP form and the age gate into member flags,
 * recorded decisions, stored properties and events. Tracking and CMP answers arrive in platform
 * callbacks that hold the PIM weakly, so an answer that comes after the PIM is gone is dropped. An
 * authorised tracking answer sets mAttAuthorized, which showCMPIfNeeded reads. New and stored ages
 * both go through computeAgeValues and end in reportAge, so the age flags must be set before that
 * call.
 */
#include <ctime>

#include "platforms/common/ulqcentralservices/src/base64.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/src/util.h"

// The consent manager's outside rule sets: the tracking prompt, the IAB
// consent-management form, the CCPA opt-out and the age gate.
namespace ulqcentralservices {
namespace {

// The table follows the numeric order of IDFAPermission, so Denied (4) gives "DENIED". A value
// outside 0 to 5 gives an empty text.
std::string trackingResultText(IDFAPermission permission) {
    static const char* const kTexts[] = {"NOT_APPLICABLE", "MISSING_FRAMEWORK", "NOT_DETERMINED",
                                         "RESTRICTED",     "DENIED",            "AUTHORIZED"};
    const auto value = int32_t(permission);
    return value >= 0 && value <= 5 ? kTexts[value] : "";
}

std::string trackingProfileText(IDFAPermission permission) {
    switch (permission) {
    case IDFAPermission::NotDetermined: return "NotDetermined";
    case IDFAPermission::Restricted: return "Restricted";
    case IDFAPermission::Denied: return "Denied";
    case IDFAPermission::Authorized: return "Authorized";
    default: return "";
    }
}

bool beginsTrue(const std::map<std::string, std::string>& values, const char* key) {
    const auto found = values.find(key);
    return found != values.end() && startsWith(found->second, "true");
}

} // namespace

// Checks each position the mask marks with '1'; other mask characters ask for nothing. Text
// shorter than the mask counts as refused beyond its end: mask "101" with text "11" fails at index
// 2. An empty mask passes any text, and text beyond the mask is ignored.
bool PIM::passesMask(const std::string& text, const std::string& mask) {
    for (size_t i = 0; i < mask.size(); ++i) {
        const char granted = i < text.size() ? text[i] : '0';
        if (mask[i] == '1' && granted == '0') return false;
    }
    return true;
}

bool PIM::isCMPConsentAccepted(const std::string& purposeConsents,
                               const std::string& purposeLegitimateInterests) const {
    mLogger.i("CMP PurposeConsent accept mask: " + mPurposeConsentAcceptMask);
    mLogger.i("CMP PurposeLegitimateInterest accept mask: " + mPurposeLegitimateInterestAcceptMask);
    const bool consents = passesMask(purposeConsents, mPurposeConsentAcceptMask);
    mLogger.i("CMP IABTCF_PurposeConsents accepted: " + bit(consents));
    if (!consents) return false;
    const bool interests = passesMask(purposeLegitimateInterests, mPurposeLegitimateInterestAcceptMask);
    mLogger.i("CMP IABTCF_PurposeLegitimateInterests accepted: " + bit(interests));
    return interests;
}

std::optional<PIM::BirthMonth> PIM::readBirthMonth(const std::string& text) {
    const size_t dash = text.find('-');
    // Exactly one dash is accepted: "2010-06" is split into "2010" and "06", while a full date
    // such as "2010-06-15" gives no birth month.
    if (dash == std::string::npos || text.find('-', dash + 1) != std::string::npos) return std::nullopt;
    const BirthMonth birth{leadingInteger(text.substr(0, dash)), leadingInteger(text.substr(dash + 1))};
    // A month that is no calendar month of a plausible year (the bounds of a
    // forced age) gives no age, as an unparsable text does.
    if (birth.year < 1900 || birth.year > 3000 || birth.month < 1 || birth.month > 12) return std::nullopt;
    return birth;
}

std::string PIM::storedBirthMonth(const std::string& stored) {
    std::string birthMonth;
    Base64::Decode(stored, birthMonth); // a damaged coding keeps the bytes read, which the age rules judge
    return birthMonth;
}

// An unreadable text leaves age at -1, both flags false and monthOfBirth as the caller passed it;
// applyAgeGateAnswer tests for that -1.
void PIM::computeAgeValues(const std::string& birthMonth, bool& underAge, bool& teen, int32_t& age,
                           std::string& monthOfBirth, bool forceAgeOut, int32_t forceAgeValue) const {
    underAge = false;
    teen = false;
    age = -1;
    const std::optional<BirthMonth> birth = readBirthMonth(birthMonth);
    if (!birth) return;
    // Keeps the text after the dash as it stands, so "2010-06" gives "06" with its leading zero.
    monthOfBirth = birthMonth.substr(birthMonth.find('-') + 1);
    if (forceAgeOut) {
        age = forceAgeValue;
        mLogger.i("Forcing user age to: " + std::to_string(age));
    } else {
        // With only the month known, a birthday may fall on its last day: a
        // year is complete from local midnight at the start of the month
        // after the birth month, and the flags follow that same age.
        const time_t now = time_t(mPlatform->unixTimeSec());
        std::tm local{};
        localtime_r(&now, &local);
        const int currentYear = local.tm_year + 1900;
        const int currentMonth = local.tm_mon + 1;
        // For birth month 2010-06, June 2023 gives 2023 - 2010 - 1 = 12, and July 2023 gives 13.
        // tm_year counts from 1900 and tm_mon from 0, hence the two corrections above.
        age = int32_t(currentYear - birth->year - (currentMonth <= birth->month ? 1 : 0));
        mLogger.i("User age: " + std::to_string(age));
    }
    // The flags exclude each other. With limits of 13 and 16, for example, age 12 is under age, 13
    // to 15 is teen and 16 is neither.
    underAge = age < mAgeGateAge;
    teen = !underAge && age < mTeenAge;
}

void PIM::requestTrackingPermission(const std::string& where) {
    std::weak_ptr<PIM> weak = weak_from_this();
    mPlatform->requestTrackingPermission([weak, where](IDFAPermission permission) {
        const auto self = weak.lock();
        if (!self) return;
        const std::string profileText = trackingProfileText(permission);
        if (!profileText.empty()) self->writeDeviceAttribute("att_status", profileText, true);
        Json data = Json::object();
        if (permission == IDFAPermission::Authorized) {
            // showCMPIfNeeded lets this flag outrank the status the platform reports. The idfa
            // joins the event only on a grant.
            self->mAttAuthorized = true;
            data["idfa"] = self->mPlatform->getIDFA();
        }
        self->emit(where, "APPLE_ATT_" + trackingResultText(permission), "APPLE_ATT_RESULTS", "CONSENT_FLOW", data);
        const std::string next = permission == IDFAPermission::Authorized ? "targetedAds" : "QoTargetedMarketing";
        // The next step waits mTimeToWaitAfterATTMS milliseconds. The pointer is locked afresh
        // when the task runs, so the wait does not keep the PIM alive.
        self->mPlatform->scheduleEvent(self->mTimeToWaitAfterATTMS, [weak, next] {
            if (const auto again = weak.lock()) again->tryShow(next);
        });
    });
}

// done runs at once when CMP consent is disabled, otherwise after the form's answer has been
// recorded and reported. It does not run if the PIM is gone by the time the form answers.
void PIM::showCMPIfNeeded(const std::string& where, std::function<void()> done) {
    // Starts from the age flags, teens included, and is also raised when tracking applies but is
    // not authorised. The value goes only to the form and the log; mUnderAge and mTeen stay as
    // they are.
    bool underAgeForCMP = mUnderAge || mTeen;
    const bool attApplies = mAttAppliesForCMPShow && mShowAppTrackingTransparencyFlow && supportsATT();
    const IDFAPermission tracking = mPlatform->requestTrackingStatus();
    const bool attNotAccepted = mAttAuthorized ? false : tracking != IDFAPermission::Authorized;
    if (attApplies && attNotAccepted) {
        mLogger.i("CMP show check - ATT not accepted => consider user as under age when showing CMP to allow it to "
                  "delete IABTCF_  keys");
        underAgeForCMP = true;
    }
    mLogger.i("CMP show check - underAge: " + bit(underAgeForCMP));
    mLogger.i("CMP show check - mAttAppliesForCMPShow: " + bit(mAttAppliesForCMPShow));
    mLogger.i("CMP show check - mShowAppTrackingTransparencyFlow: " + bit(mShowAppTrackingTransparencyFlow));
    mLogger.i("CMP show check - supportsAppTrackingTransparency(): " + bit(supportsATT()));
    mLogger.i("CMP show check - requestTrackingStatus(): " + std::to_string(int32_t(tracking)));
    mLogger.i("CMP show check - isCmpConsentEnabled(): " + bit(isCmpConsentEnabled()));
    const bool cmp = isCmpConsentEnabled();
    mLogger.i("CMP cmpShowAllowed " + bit(cmp));
    if (!cmp) {
        done();
        return;
    }
    mLogger.i("CMP call platform showCMPConsentForm");
    std::weak_ptr<PIM> weak = weak_from_this();
    mPlatform->showCMPConsentForm(
        [weak, where, attApplies, attNotAccepted, done](bool interactable, const std::string& purposeConsents,
                                                        const std::string& legitimateInterests,
                                                        const std::string& vendorConsents,
                                                        const std::string& additionalConsent,
                                                        const std::string& error) {
            const auto self = weak.lock();
            if (!self) return;
            const Logger& log = self->mLogger;
            log.i("CMP show purposeConsents: " + purposeConsents);
            log.i("CMP show purposeLegitimateInterests: " + legitimateInterests);
            log.i("CMP show vendorConsents: " + vendorConsents);
            log.i("CMP show addtlConsent: " + additionalConsent);
            log.i("CMP show error: " + error);
            log.i("CMP settings UI interactable: " + bit(interactable));
            log.i("CMP settings UI attAppliesAndNotAccepted: " + bit(attApplies && attNotAccepted));
            // Tracking that applies but is not accepted keeps the targeted-ads setting
            // interactable even when the form reports false.
            self->mCMPTargetedAdsUIInteractable = interactable || (attApplies && attNotAccepted);
            log.i("CMP settings UI mCMPTargetedAdsUIInteractable: " + bit(self->mCMPTargetedAdsUIInteractable));
            const bool accepted = self->isCMPConsentAccepted(purposeConsents, legitimateInterests);
            const int32_t adsVersion = self->mDocument ? self->mDocument->behavioralAdsConsentVersion : 0;
            ConsentStatuses delta;
            delta.behavioralAds = {accepted ? 2 : 1, adsVersion};
            const std::string event = accepted ? "ADS_CONSENT_ACCEPTED" : "ADS_CONSENT_DECLINED";
            log.i("Event: " + event);
            self->recordDecision(delta);
            self->emit(where, event, "AD_PERSONALIZATION", "CMP", Json{{"ver", adsVersion}});
            done();
        },
        where == "settings", underAgeForCMP);
}

// The stored opt-out is the inverse of the ads answer: accepted ads write PROP_OPT as "false",
// refused ads as "true". Nothing is read or written when CCPA does not apply for ads.
void PIM::updateCCPAOptOutStatus(bool adsAccepted) {
    if (!mDoesCCPAApplyForAds) return;
    const auto stored = readStore(PCCPA, {PROP_APPLY, PROP_OPT});
    mLogger.i(std::string("CCPA status: mDoesCCPAApplyForAds:") +
              flag(mDoesCCPAApplyForAds || beginsTrue(stored, PROP_APPLY)) +
              ", mDoesCCPAApplyOutsideOfAds:" + flag(mDoesCCPAApplyOutsideOfAds) +
              ", doesCCPAOptOut:" + flag(beginsTrue(stored, PROP_OPT)));
    mPlatform->writeProperties(PCCPA, {{PROP_APPLY, "true"}, {PROP_OPT, adsAccepted ? "false" : "true"}});
}

// Without an internal callback nothing is reported at all: neither the string store, whose keys
// the modules share, nor the event gets the new flags.
void PIM::reportAge(const std::string& where, const std::string& monthOfBirth) {
    const auto callback = internalCallback();
    if (!callback) return;
    callback->onAgeEvent(flag(mUnderAge), flag(mPreExistingUnderAge), flag(mTeen), monthOfBirth, flag(mDoesGDPRApply));
    mPlatform->setToStringStore(StringStoreKey::UnderAge, flag(mUnderAge));
    mPlatform->setToStringStore(StringStoreKey::PreExistingUnderAge, flag(mPreExistingUnderAge));
    mPlatform->setToStringStore(StringStoreKey::Teen, flag(mTeen));
    emit(where, "UNDER_AGE", "", "AGE_GATE", Json{{"under_age", mUnderAge ? 1 : 0}, {"teen", mTeen ? 1 : 0}});
}

void PIM::applyAgeGateAnswer(const std::string& where, const std::string& birthMonth) {
    bool underAge = false, teen = false;
    int32_t age = -1;
    std::string monthOfBirth;
    computeAgeValues(birthMonth, underAge, teen, age, monthOfBirth, mForceAgeOut, mForceAgeValue);
    // No age means no answer: the member flags, the recorded decision and the stored properties
    // stay as they were.
    if (age == -1) return;
    mUnderAge = underAge;
    mTeen = teen;
    mAgeOfUser = age;
    ConsentStatuses delta;
    delta.ageGate = {2, mDocument ? mDocument->ageGateVersion : 0};
    recordDecision(delta);
    // Decides whether an under-age user counts as pre-existing. A stored
    // PROP_TIME_OUT_PRE_EXISTING settles it; without one, the user counts if this is not a new
    // install. A flag already set is not decided again here.
    if (mGrandFatheringSupported && !mPreExistingUnderAge) {
        const auto stored = readStore(PAGEGATE, {PROP_TIME_OUT_PRE_EXISTING});
        if (stored.count(PROP_TIME_OUT_PRE_EXISTING))
            mPreExistingUnderAge = mUnderAge && beginsTrue(stored, PROP_TIME_OUT_PRE_EXISTING);
        else
            mPreExistingUnderAge = mUnderAge && !mNewInstall;
    }
    // Stands outside the block above so that a flag kept from earlier is also dropped when the
    // user is not under age.
    if (!mUnderAge) mPreExistingUnderAge = false;
    // The birth month is stored, not the age, so reevaluateStoredAge can compute a new age as time
    // passes.
    mPlatform->writeProperties(PAGEGATE, {{PROP_AGE, Base64::Encode(birthMonth)},
                                          {PROP_APPLY, "true"},
                                          {PROP_UNDERAGE, flag(mUnderAge)},
                                          {PROP_TEEN, flag(mTeen)},
                                          {PROP_PRE_EXISTING_UNDER_AGE, flag(mPreExistingUnderAge)}});
    reportAge(where, monthOfBirth);
}

void PIM::reevaluateStoredAge(const std::string& where) {
    const auto stored = readStore(PAGEGATE, {PROP_AGE, PROP_PRE_EXISTING_UNDER_AGE, PROP_UNDERAGE, PROP_TEEN});
    const auto age = stored.find(PROP_AGE);
    if (age == stored.end()) return;
    const bool wasMinor = beginsTrue(stored, PROP_UNDERAGE) || beginsTrue(stored, PROP_TEEN);
    const std::string birthMonth = mForcedAge.empty() ? storedBirthMonth(age->second) : mForcedAge;
    std::string monthOfBirth;
    bool underAge = false, teen = false;
    int32_t ageOfUser = -1;
    computeAgeValues(birthMonth, underAge, teen, ageOfUser, monthOfBirth, mForceAgeOut, mForceAgeValue);
    mUnderAge = underAge;
    mTeen = teen;
    mAgeOfUser = ageOfUser;
    // Turning from under age into teen does not count. With limits of 13 and 16, a user stored as
    // under age is still a minor at 14 and has aged up at 16.
    if (wasMinor && !mUnderAge && !mTeen) {
        mLogger.i("User has aged up to an adult.");
        mAgedUpToAdult = true;
    }
    if (!mPreExistingUnderAge) mPreExistingUnderAge = beginsTrue(stored, PROP_PRE_EXISTING_UNDER_AGE);
    std::map<std::string, std::string> values = {{PROP_UNDERAGE, flag(mUnderAge)},
                                                 {PROP_TEEN, flag(mTeen)},
                                                 {PROP_AGEUPTOADULT, flag(mAgedUpToAdult)}};
    if (!mForcedAge.empty()) values[PROP_AGE] = Base64::Encode(mForcedAge);
    if (!mUnderAge && mPreExistingUnderAge) {
        mPreExistingUnderAge = false;
        values[PROP_PRE_EXISTING_UNDER_AGE] = "false";
    }
    mPlatform->writeProperties(PAGEGATE, values);
    // Without a callback the forced age is kept, as it is cleared only after forcedAgeComplete has
    // been called, so a later call uses it again.
    if (!internalCallback()) return;
    if (!mForcedAge.empty()) {
        internalCallback()->forcedAgeComplete();
        mForcedAge.clear();
    }
    reportAge(where, monthOfBirth);
}

// The stored marker is reset before the callback runs, and also when there is no callback.
void PIM::ageUpConfirmed() {
    mPlatform->writeProperties(PAGEGATE, {{PROP_AGEUPTOADULT, "false"}});
    if (const auto callback = internalCallback()) callback->userAgedUp();
}

} // namespace ulqcentralservices
