#include "platforms/common/ulqcentralservices/src/pim.h"

#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

const char* const kTypes[] = {"NOTICE", "AGE_GATE", "BEHAVIORAL_ADS_CONSENT"};

PIM::VersionedStatus* part(PIM::ConsentStatuses& statuses, const std::string& type) {
    if (type == "NOTICE") return &statuses.notice;
    if (type == "AGE_GATE") return &statuses.ageGate;
    if (type == "BEHAVIORAL_ADS_CONSENT") return &statuses.behavioralAds;
    return nullptr;
}

Json logItem(const char* type, const PIM::VersionedStatus& status, int64_t time) {
    return Json{{"status", status.code == 2 ? "ACCEPT" : "DENY"}, {"ts", time}, {"type", type},
                {"version", status.version}};
}

} // namespace

PIM::PIM(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::shared_ptr<ITagsExt> tags,
         std::weak_ptr<IProfileServiceExt> profileService, const Settings& settings)
    : mPlatform(std::move(platform)), mLogger(loggerConfig, "Consent"), mTags(std::move(tags)),
      mProfileService(std::move(profileService)), mAppName(settings.appName), mTimeoutMS(settings.timeoutMS),
      mShowAppTrackingTransparencyFlow(settings.showAppTrackingTransparencyFlow), mBeta(settings.beta),
      mOpenBeta(settings.openBeta), mCmpConsentEnabled(settings.cmpConsentEnabled),
      mAttAppliesForCMPShow(settings.attAppliesForCMPShow), mTimeToWaitAfterATTMS(settings.timeToWaitAfterATTMS),
      mPurposeConsentAcceptMask(settings.purposeConsentAcceptMask),
      mPurposeLegitimateInterestAcceptMask(settings.purposeLegitimateInterestAcceptMask),
      mGrandFatheringSupported(settings.grandFatheringSupported), mDoesGDPRApply(settings.doesGDPRApply),
      mDoesAgeGateApply(settings.doesAgeGateApply), mForceAgeOut(settings.forceAgeOut),
      mForceAgeValue(settings.forceAgeValue), mGlobalOptOutMode(settings.globalOptOutMode),
      mFormOverridesDisabled(settings.formOverridesDisabled) {
    if (mForceAgeOut) mLogger.i("ForceAgeOut");
}

// ---- The model: interface operations, statuses and the consent log.

void PIM::consentFormOverrides(const std::map<std::string, std::string>& overrides) {
    if (!mFormOverridesDisabled) mFormOverrides = overrides;
}

void PIM::setCallback(std::shared_ptr<Callback> callback) {
    mCallback = callback ? std::move(callback) : std::make_shared<Callback>();
}

bool PIM::isSettingsUIInteractable() {
    if (!mContentStatusReady || mUnderAge || mTeen) return false;
    return isCmpConsentEnabled() ? mCMPTargetedAdsUIInteractable : true;
}

bool PIM::isInternalTargetedAdsUIInteractable() { return mContentStatusReady && !mUnderAge && !mTeen; }

void PIM::start(std::weak_ptr<IInternalCallback> callback) { mInternalCallback = std::move(callback); }

PIM::ConsentStatuses PIM::mergeStatuses(const ConsentStatuses& current, const ConsentStatuses& delta) {
    ConsentStatuses merged = current;
    if (delta.notice.code) merged.notice = delta.notice;
    if (delta.ageGate.code) merged.ageGate = delta.ageGate;
    if (delta.behavioralAds.code) merged.behavioralAds = delta.behavioralAds;
    return merged;
}

PIM::ConsentStatuses PIM::readStatuses(Platform& platform) {
    ConsentStatuses statuses;
    std::map<std::string, std::string> stored;
    platform.readProperties(PNAME, {PROP_LOG}, stored);
    Json log;
    std::string error;
    if (!parseJSONText(stored[PROP_LOG], log, error) || !log.is_array()) return statuses;
    for (const Json& item : log) {
        if (!item.is_object()) continue;
        const long long version = config::getLongLong(item, "version", 0);
        const std::string status = config::getString(item, "status", "");
        const int32_t code = status == "ACCEPT" ? 2 : status == "DENY" ? 1 : 0;
        VersionedStatus* target = part(statuses, config::getString(item, "type", ""));
        if (version <= 0 || version > INT32_MAX || !code || !target) continue;
        if (version >= target->version) *target = {code, int32_t(version)};
    }
    return statuses;
}

void PIM::updateLog(Platform& platform, int64_t time, const ConsentStatuses& delta) {
    if (!delta.hasUpdates()) return;
    std::map<std::string, std::string> stored;
    platform.readProperties(PNAME, {PROP_LOG}, stored);
    Json old;
    std::string error;
    if (!parseJSONText(stored[PROP_LOG], old, error) || !old.is_array()) old = Json::array();
    const auto isAds = [](const Json& item) {
        return item.is_object() && config::getString(item, "type", "") == "BEHAVIORAL_ADS_CONSENT";
    };
    Json log = Json::array();
    for (const Json& item : old)
        if (!isAds(item)) log.push_back(item);
    const std::pair<const char*, const VersionedStatus*> parts[] = {
        {kTypes[0], &delta.notice}, {kTypes[2], &delta.behavioralAds}, {kTypes[1], &delta.ageGate}};
    for (const auto& [type, status] : parts)
        if (status->code == 1 || status->code == 2) log.push_back(logItem(type, *status, time));
    if (delta.behavioralAds.code != 1 && delta.behavioralAds.code != 2)
        for (const Json& item : old)
            if (isAds(item)) log.push_back(item);
    std::map<std::string, std::string> values = {{PROP_LOG, dumpJSON(log)}};
    platform.writeProperties(PNAME, values);
    std::map<std::string, std::string> consent;
    platform.readProperties(PGDPR, {PROP_HASCONSENT}, consent);
    const bool stored_true = startsWith(consent[PROP_HASCONSENT], "true");
    if (delta.behavioralAds.code == 1 && stored_true) platform.writeProperties(PGDPR, {{PROP_HASCONSENT, "false"}});
    if (delta.behavioralAds.code == 2 && !stored_true) platform.writeProperties(PGDPR, {{PROP_HASCONSENT, "true"}});
}

void PIM::recordDecision(const ConsentStatuses& delta) {
    mStatuses = mergeStatuses(mStatuses, delta);
    updateLog(*mPlatform, mPlatform->unixTimeSec(), delta);
}

std::map<std::string, std::string> PIM::readStore(const std::string& store, const std::vector<std::string>& keys) {
    std::map<std::string, std::string> values;
    mPlatform->readProperties(store, keys, values);
    return values;
}

void PIM::emit(const std::string& where, const std::string& event, const std::string& type,
               const std::string& source, const Json& data) const {
    if (const auto callback = internalCallback()) callback->onConsentEvent(where, event, type, source, data);
}

void PIM::writeDeviceAttribute(const std::string& name, const std::string& value, bool isDevice) {
    if (const auto profile = mProfileService.lock()) profile->updateValue(UpdateValueInput(name).valString(value), isDevice);
}

void PIM::writeFlagAttribute(const std::string& name, bool value, bool isDevice) {
    if (const auto profile = mProfileService.lock()) profile->updateValue(UpdateValueInput(name).valBool(value), isDevice);
}

// ---- The flow.

void PIM::show(const std::string& where) {
    {
        std::lock_guard lock(mMutex);
        if (mShowing) {
            mLogger.i("show: already showing");
            return;
        }
        mLogger.v("show: showing=true");
        mShowing = true;
    }
    if (mLoaded) {
        tryShow(where);
        return;
    }
    mLogger.i("show: loading consent");
    mStatuses = readStatuses(*mPlatform);
    std::weak_ptr<PIM> weak = weak_from_this();
    loadConsent(mPlatform, mTimeoutMS, LoadConsentInput{mTags}, [weak, where](const LoadConsentOutput* output) {
        if (const auto self = weak.lock()) self->onLoaded(where, *output);
    });
}

void PIM::onLoaded(const std::string& where, const LoadConsentOutput& output) {
    std::string description = std::string("loadConsent-cb: doesGDPRApply:") + flag(output.doesGDPRApply) +
                              ", doesAgeGateApply:" + flag(output.doesAgeGateApply) +
                              ", doesCCPAApply:" + flag(output.doesCCPAApply) +
                              ", ageGateAge:" + std::to_string(output.ageGateAge) +
                              ", teenAge:" + std::to_string(output.teenAge) +
                              ", maxCCPAAge:" + std::to_string(output.maxCCPAAge) +
                              ", longAgeGate:" + flag(output.longAgeGate) +
                              ", doesAppTrackingTransparencyApply:" + flag(output.doesAppTrackingTransparencyApply) +
                              ", timedOut:" + flag(output.timedOut) + ", beta:" + flag(output.beta) +
                              ", open:" + flag(output.open);
    if (output.document)
        description += ", verNotice:" + std::to_string(output.document->noticeVersion) +
                       ", verBehavioralAdsConsent:" + std::to_string(output.document->behavioralAdsConsentVersion) +
                       ", verAppTrackingTransparencySettings:" +
                       std::to_string(output.document->appTrackingTransparencySettingsVersion);
    else
        description += ", docDesc:nullptr";
    mLogger.i(description + ", docURL:" + output.docURL);

    mDoesGDPRApply = mDoesGDPRApply || output.doesGDPRApply;
    mDoesAgeGateApply = mDoesAgeGateApply || output.doesAgeGateApply;
    // A threshold out of range keeps its default, as an absent one does.
    mAgeGateAge = output.ageGateAge > 0 && output.ageGateAge < 150 ? output.ageGateAge : 13;
    mTeenAge = output.teenAge > 0 && output.teenAge < 150 ? output.teenAge : 18;
    mLongAgeGate = output.longAgeGate;
    if (output.betaPresent) {
        mBeta = output.beta;
        mOpenBeta = output.open;
    }
    mForcedAge = output.forcedAge;
    mDoesCCPAApplyForAds = mGlobalOptOutMode ? !mDoesGDPRApply : output.doesCCPAApply;
    mDoesCCPAApplyOutsideOfAds = output.doesCCPAApply;
    mPreExistingUnderAge = output.preExistingUnderAge;
    if (mGrandFatheringSupported && output.timedOut &&
        !readStore(PAGEGATE, {PROP_TIME_OUT_PRE_EXISTING}).count(PROP_TIME_OUT_PRE_EXISTING))
        mPlatform->writeProperties(PAGEGATE, {{PROP_TIME_OUT_PRE_EXISTING, mNewInstall ? "false" : "true"}});
    mPlatform->writeProperties(PGDPR, {{PROP_APPLY, flag(mDoesGDPRApply)}});
    mPlatform->writeProperties(PAGEGATE, {{PROP_APPLY, flag(mDoesAgeGateApply)}});
    mDocURL = output.docURL;
    mDocument = output.document;
    mLoaded = true;
    if (output.timedOut) emit(where, "CONSENT_DOWNLOAD_TIMED_OUT", "", "GDPR");

    mLogger.i("show: request cmp info");
    std::weak_ptr<PIM> weak = weak_from_this();
    const auto withRegion = [weak, where](bool region) {
        const auto self = weak.lock();
        if (!self) return;
        self->mCmpRegionEnabled = region;
        self->mLogger.i("CMP Region Enabled: " + bit(region));
        self->tryShow(where);
    };
    if (mCmpConsentEnabled) {
        mLogger.i("CMP call platform requestCMPConsentInfo");
        mPlatform->requestCMPConsentInfo(withRegion);
    } else {
        withRegion(false);
    }
}

void PIM::evaluateDocumentActions(DocumentActions& actions, const std::string& where) {
    actions = DocumentActions{};
    const DocumentDescription document = mDocument.value_or(DocumentDescription{});
    if (document.noticeVersion >= 1) {
        actions.notice = mStatuses.notice.code != 2 || mStatuses.notice.version < document.noticeVersion;
        const auto stored = readStore(PAGEGATE, {PROP_AGEUPTOADULT});
        if (const auto found = stored.find(PROP_AGEUPTOADULT); found != stored.end())
            mAgedUpToAdult = startsWith(found->second, "true");
        if (mAgedUpToAdult) {
            mLogger.i("User has aged up and hasn't accepted the Notice yet.");
            actions.notice = true;
        }
    }
    if (document.ageGateVersion >= 1) {
        actions.ageGate = mDoesAgeGateApply &&
                          (mStatuses.ageGate.code != 2 || mStatuses.ageGate.version < document.ageGateVersion);
        if (!actions.ageGate) {
            reevaluateStoredAge(where);
            if (mAgedUpToAdult) actions.notice = true;
        }
    }
    const bool minor = mUnderAge || mTeen;
    actions.attPrompt = !minor && mShowAppTrackingTransparencyFlow && supportsATT() &&
                        mPlatform->requestTrackingStatus() == IDFAPermission::NotDetermined;
    if (!minor && !isCmpConsentEnabled()) {
        if (document.behavioralAdsConsentVersion >= 1) {
            const VersionedStatus& ads = mStatuses.behavioralAds;
            const bool due = ads.code == 2 ? ads.version < document.behavioralAdsConsentVersion : ads.code != 1;
            actions.adsConsent = due && mDoesGDPRApply;
        }
    }
    if (document.behavioralAdsConsentVersion < 1) mCmpConsentEnabled = false;
    const std::string internalTargetedAds = mPlatform->readSharedProperty("internalTargetedAds");
    mHasInternalTargetedAds = !internalTargetedAds.empty();
    if (mHasInternalTargetedAds) mInternalTargetedAds = internalTargetedAds == "true";
    const auto showMarketing = [&] {
        return readStore(PMARKETING, {PROP_SHOW_MARKETING})[PROP_SHOW_MARKETING] == "yes";
    };
    if (!mAgedUpToAdult) {
        mQoTargetedMarketing = minor ? false : mHasInternalTargetedAds ? mInternalTargetedAds : true;
        actions.qoTargetedMarketing = showMarketing();
    } else if (!mHasInternalTargetedAds) {
        mQoTargetedMarketing = true;
        actions.qoTargetedMarketing = showMarketing();
    } else if (!mInternalTargetedAds) {
        mPlatform->writeProperties(PMARKETING, {{PROP_SHOW_MARKETING, "yes"}});
        actions.qoTargetedMarketing = true;
    } else {
        actions.qoTargetedMarketing = showMarketing();
    }
    actions.privacySettings = false;
}

void PIM::tryShow(const std::string& where) {
    DocumentActions actions;
    evaluateDocumentActions(actions, where);
    bool twoPasses = false;
    bool known = true;
    const IDFAPermission tracking = mPlatform->requestTrackingStatus();
    const bool attFlow = mShowAppTrackingTransparencyFlow && supportsATT();
    if (where == "launch") {
        if (attFlow &&
            (tracking == IDFAPermission::NotDetermined || tracking == IDFAPermission::Restricted ||
             tracking == IDFAPermission::Denied) &&
            actions.adsConsent) {
            actions.adsConsent = false;
            twoPasses = true;
        }
        if (!mDoesAgeGateApply) actions.ageGate = false;
        if (actions.attPrompt) actions.qoTargetedMarketing = false;
    } else if (where == "settings") {
        actions.notice = actions.ageGate = actions.attPrompt = actions.qoTargetedMarketing = false;
        if (attFlow) {
            actions.adsConsent = tracking == IDFAPermission::Authorized;
            actions.privacySettings = !actions.adsConsent;
        } else {
            actions.adsConsent = true;
        }
    } else if (where == "appTrackingTransparency") {
        if (mShowAppTrackingTransparencyFlow) {
            actions.notice = actions.adsConsent = actions.qoTargetedMarketing = false;
            actions.privacySettings = false;
            actions.attPrompt = supportsATT() && tracking == IDFAPermission::NotDetermined;
        } else {
            known = false;
        }
    } else if (where == "targetedAds") {
        actions.notice = actions.ageGate = actions.privacySettings = actions.attPrompt = false;
    } else if (where == "TOS") {
        actions = DocumentActions{};
        actions.notice = true;
    } else if (where == "QoTargetedMarketing") {
        const bool marketing = actions.qoTargetedMarketing;
        actions = DocumentActions{};
        actions.qoTargetedMarketing = marketing;
    } else {
        known = false;
    }
    const bool cmp = isCmpConsentEnabled();
    const bool showForm = known && (actions.notice || actions.ageGate || (actions.adsConsent && !cmp) ||
                                    actions.privacySettings || actions.qoTargetedMarketing);
    mLogger.i("tryShow: " + where + ", gdprApply:" + flag(mDoesGDPRApply) + ", ageGateApply: " +
              flag(mDoesAgeGateApply) + ", shouldShowConsent:" + flag(showForm) + ", showATT:" +
              flag(actions.attPrompt) + ", isCmpConsentEnabled:" + flag(cmp) + ", showTargetedAds:" +
              flag(actions.adsConsent && cmp) + ", showQoTargetedMarketing:" + flag(actions.qoTargetedMarketing));
    if (showForm) {
        Json configuration = formConfiguration(actions, twoPasses);
        for (const auto& [key, value] : mFormOverrides) configuration[key] = value;
        mCallback->onShowConsent(ShowConsentResult{"showStarted", "", where});
        mLogger.i("showStarted");
        emit(where, "CONSENT_FLOW_START", "", "V2");
        std::weak_ptr<PIM> weak = weak_from_this();
        const bool gdpr = mDoesGDPRApply, ageGate = mDoesAgeGateApply;
        mPlatform->showConsent(
            dumpJSON(configuration),
            [weak, where](const std::string& text) {
                if (const auto self = weak.lock()) self->onFormEvent(where, text);
            },
            [weak, where, gdpr, ageGate, attFlow = mShowAppTrackingTransparencyFlow](const std::string& text) {
                if (const auto self = weak.lock()) self->onFormAnswer(where, gdpr, ageGate, attFlow, text);
            });
        return;
    }
    if (actions.attPrompt && !mUnderAge && !mTeen) {
        mLogger.i("showStarted");
        emit(where, "CONSENT_FLOW_START", "", "V2");
        emit(where, "APPLE_ATT_SHOWN", "", "CONSENT_FLOW");
        requestTrackingPermission(where);
        return;
    }
    ShowResult result;
    result.result.where = where;
    result.result.gdprApplies = mDoesGDPRApply;
    result.result.ccpaApplies = mDoesCCPAApplyForAds;
    result.result.ageGateApplies = mDoesAgeGateApply;
    finalizeConsentFlow(std::move(result));
}

Json PIM::formConfiguration(const DocumentActions& actions, bool twoPasses) const {
    return Json{{"consent_form_url", mDocURL},
                {"app_name", mAppName},
                {"show_terms_update", actions.notice},
                {"notice_seen", mStatuses.notice.code != 0},
                {"show_age_gate", actions.ageGate},
                {"long_gate", mLongAgeGate},
                {"aadcAge", mTeenAge},
                {"teenAge", mTeenAge},
                {"show_ads_consent", actions.adsConsent && !isCmpConsentEnabled()},
                {"show_privacy_settings", actions.privacySettings},
                {"language", stringLowerCase(mPlatform->getLanguage())},
                {"ccpa_applies", false},
                {"location_code", mPlatform->getFromStringStore(StringStoreKey::LocationISOCode)},
                {"twoPasses", twoPasses},
                {"beta", mBeta},
                {"open_beta", mOpenBeta},
                {"aged_up", mAgedUpToAdult},
                {"show_age_up_msg", !mHasInternalTargetedAds},
                {"show_qo_targeted_marketing", actions.qoTargetedMarketing}};
}

void PIM::onFormEvent(const std::string& where, const std::string& text) {
    mLogger.i("Event: " + text);
    const bool accepted = endsWith(text, "ACCEPTED");
    const bool declined = endsWith(text, "DECLINED");
    const DocumentDescription document = mDocument.value_or(DocumentDescription{});
    ConsentStatuses delta;
    if (accepted || declined) {
        const int32_t code = accepted ? 2 : 1;
        if (startsWith(text, "NOTICE")) {
            delta.notice = {code, document.noticeVersion};
            if (mAgedUpToAdult) ageUpConfirmed();
        } else if (startsWith(text, "ADS_CONSENT")) {
            delta.behavioralAds = {code, document.behavioralAdsConsentVersion};
        }
    }
    std::string name = text;
    std::string type;
    std::string source = "GDPR";
    if (startsWith(text, "ADS_")) {
        name = text.substr(4);
        type = "AD_PERSONALIZATION";
    }
    int32_t version = 0;
    if (startsWith(text, "NOTICE")) {
        version = document.noticeVersion;
    } else if (startsWith(text, "ADS_CONSENT")) {
        version = document.behavioralAdsConsentVersion;
    } else if (startsWith(text, "SETTINGS") || startsWith(text, "PRIVACY_SETTING")) {
        version = document.appTrackingTransparencySettingsVersion;
        source = "CONSENT_FLOW";
    } else if (startsWith(text, "AGE_GATE_SHOWN")) {
        version = document.ageGateVersion;
        source = "AGE_GATE";
    }
    if (delta.hasUpdates()) recordDecision(delta);
    emit(where, name, type, source, Json{{"ver", version}});
}

void PIM::onFormAnswer(const std::string& where, bool gdprApplied, bool ageGateApplied, bool attFlowOn,
                       const std::string& text) {
    Json answer;
    std::string error;
    if (!parseJSONText(text, answer, error) || !answer.is_object()) {
        if (error.empty()) error = "not an object";
        answer = Json::object();
    }
    if (ageGateApplied) {
        if (const auto birth = answer.find("date_of_birth"); birth != answer.end() && birth->is_string()) {
            // The birth month is personal data: it never reaches the log.
            mLogger.i("date of birth: <redacted>");
            applyAgeGateAnswer(where, birth->get<std::string>());
        }
    }
    if (!mUnderAge && !mTeen && attFlowOn && supportsATT() && config::getString(answer, "privacy", "") == "showATT") {
        emit(where, "APPLE_ATT_SHOWN", "", "CONSENT_FLOW");
        requestTrackingPermission(where);
        return;
    }
    if (config::getString(answer, "settings", "") == "show") mPlatform->showAppSettings();
    if (const auto marketing = answer.find("marketing"); marketing != answer.end() && marketing->is_string()) {
        mQoTargetedMarketing = *marketing == "yes";
        if (const auto callback = internalCallback()) callback->updateQoTargetedMarketing(mQoTargetedMarketing);
        mPlatform->writeProperties(PMARKETING, {{PROP_SHOW_MARKETING, "no"}});
    }
    ShowResult result;
    result.shown = true;
    result.answer = text;
    result.error = error;
    result.result.where = where;
    result.result.gdprApplies = gdprApplied;
    result.result.ccpaApplies = mDoesCCPAApplyForAds;
    result.result.ageGateApplies = ageGateApplied;
    finalizeConsentFlow(std::move(result));
}

void PIM::finalizeConsentFlow(ShowResult show) {
    std::weak_ptr<PIM> weak = weak_from_this();
    showCMPIfNeeded(show.result.where, [weak, show]() mutable {
        if (const auto self = weak.lock()) self->completeFlow(std::move(show));
    });
}

void PIM::completeFlow(ShowResult show) {
    ConsentUpdateResult copy = show.result;
    copy.status = setContentStatus(!copy.gdprApplies);
    const auto callback = mCallback;
    if (show.shown) {
        if (!show.error.empty()) {
            mLogger.i("showError: " + show.answer);
            copy.error = show.answer;
        } else {
            syncUpConsentStatus(copy);
        }
        onShowComplete();
        callback->onConsentUpdate(copy);
        callback->onShowConsent(ShowConsentResult{"showFinished", show.error.empty() ? "" : show.answer, copy.where});
        mLogger.i("showFinished");
        return;
    }
    onShowComplete();
    callback->onConsentUpdate(copy);
    syncUpConsentStatus(copy);
}

IConsent::ConsentStatus PIM::setContentStatus(bool byDefault) {
    ConsentStatus status;
    status.underAge = mUnderAge;
    status.teen = mTeen;
    status.preExistingUnderAge = mPreExistingUnderAge;
    status.noticeAccepted = mStatuses.notice.code == 2 || (mStatuses.notice.code == 0 && byDefault);
    status.attApplies = mShowAppTrackingTransparencyFlow && supportsATT();
    status.attAccepted = mPlatform->requestTrackingStatus() == IDFAPermission::Authorized;
    const bool ads = mStatuses.behavioralAds.code == 2 || (mStatuses.behavioralAds.code == 0 && byDefault);
    status.behavioralAdsAccepted = !(mUnderAge || mTeen || (status.attApplies && !status.attAccepted)) && ads;
    status.personalizationAccepted = status.behavioralAdsAccepted;
    mContentStatusReady = true;
    return status;
}

void PIM::syncUpConsentStatus(const ConsentUpdateResult& result) {
    const ConsentStatus& s = result.status;
    const std::string language = mPlatform->getLanguage();
    mLogger.i("ConsentUpdate: " + result.where + ", gdpr=" + bit(mDoesGDPRApply) + ", notice=" +
              bit(s.noticeAccepted) + ", ageGateApplies=" + bit(mDoesAgeGateApply) + ", underAge=" +
              bit(mUnderAge) + ", teen=" + bit(mTeen) + ", preExistingUnderAge=" + bit(mPreExistingUnderAge) +
              ", ads=" + bit(s.behavioralAdsAccepted) + ", ATTApplies=" + bit(s.attApplies) +
              ", ATTAccepted=" + bit(s.attAccepted) + ", locale=" + language);
    if (const auto callback = internalCallback())
        callback->onConsentStatusUpdated(mDoesGDPRApply, mDoesCCPAApplyForAds, mDoesCCPAApplyOutsideOfAds,
                                         s.noticeAccepted, s.behavioralAdsAccepted, result.ageGateApplies, mUnderAge,
                                         mAgeOfUser, mPreExistingUnderAge, mTeen, s.attApplies, s.attAccepted,
                                         language, mQoTargetedMarketing);
    updateCCPAOptOutStatus(s.behavioralAdsAccepted);
    if (mProfileService.expired()) return;
    writeDeviceAttribute("deviceLocale", stringLowerCase(language), true);
    const std::pair<const char*, bool> flags[] = {{"BehavioralAdsAccepted", s.behavioralAdsAccepted},
                                                  {"NoticeAccepted", s.noticeAccepted},
                                                  {"PersonalizationAccepted", s.behavioralAdsAccepted}};
    for (const auto& [key, value] : flags) {
        writeFlagAttribute(key, value, false);
        writeFlagAttribute(std::string("device") + key, value, true);
    }
    if (mDoesCCPAApplyForAds) writeFlagAttribute("CCPA_OPT_OUT", !s.behavioralAdsAccepted, false);
}

void PIM::onShowComplete() {
    std::lock_guard lock(mMutex);
    mShowing = false;
    mLogger.v("showing=false");
}

} // namespace ulqcentralservices
