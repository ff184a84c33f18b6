#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"

// The consent manager: decides which privacy pages the player must see,
// shows them through the platform's consent form, keeps the answers and
// reports the consent state to the game and to the rest of the SDK.
namespace ulqcentralservices {

inline constexpr char PNAME[] = "pim";
inline constexpr char PROP_LOG[] = "log";
inline constexpr char PGDPR[] = "gdpr";
inline constexpr char PROP_APPLY[] = "apply";
inline constexpr char PROP_HASCONSENT[] = "consent";
inline constexpr char PAGEGATE[] = "agegate";
inline constexpr char PROP_AGE[] = "age";
inline constexpr char PROP_UNDERAGE[] = "underage";
inline constexpr char PROP_TEEN[] = "teen";
inline constexpr char PROP_PRE_EXISTING_UNDER_AGE[] = "preexistingunderage";
inline constexpr char PROP_AGEUPTOADULT[] = "ageUpToAdult";
inline constexpr char PROP_TIME_OUT_PRE_EXISTING[] = "timeoutpreexisting";
inline constexpr char PCCPA[] = "ccpa";
inline constexpr char PROP_OPT[] = "opt";
inline constexpr char PMARKETING[] = "marketing";
inline constexpr char PROP_SHOW_MARKETING[] = "show_marketing";
inline constexpr char CONSENT_TAG[] = "SDK_CONFIG_CONSENT";

class PIM : public IConsentExt, public std::enable_shared_from_this<PIM> {
public:
    struct VersionedStatus {
        int32_t code = 0; // 0 no decision, 1 denied, 2 accepted
        int32_t version = 0;
    };
    struct ConsentStatuses {
        VersionedStatus notice;
        VersionedStatus ageGate;
        VersionedStatus behavioralAds;
        bool hasUpdates() const { return notice.code || ageGate.code || behavioralAds.code; }
    };
    struct DocumentDescription {
        int32_t noticeVersion = 0;
        int32_t ageGateVersion = 0;
        int32_t behavioralAdsConsentVersion = 0;
        int32_t appTrackingTransparencySettingsVersion = 0;
    };
    struct DocumentActions {
        bool notice = false;
        bool ageGate = false;
        bool adsConsent = false;
        bool privacySettings = false;
        bool attPrompt = false;
        bool qoTargetedMarketing = false;
    };
    struct LoadConsentInput {
        std::shared_ptr<ITagsExt> tags;
    };
    struct LoadConsentOutput {
        bool doesGDPRApply = false;
        bool doesCCPAApply = false;
        bool doesAppTrackingTransparencyApply = false;
        bool doesAgeGateApply = false;
        bool preExistingUnderAge = false;
        int32_t teenAge = 18;
        int32_t ageGateAge = 13;
        int32_t maxCCPAAge = 15;
        bool longAgeGate = false;
        bool betaPresent = false;
        bool beta = false;
        bool open = false;
        std::string forcedAge;
        std::string docURL;
        std::optional<DocumentDescription> document;
        bool timedOut = false;
    };
    struct LoadConsentData {
        std::mutex mutex;
        LoadConsentOutput output;
    };
    using LoadCompletion = std::function<void(const LoadConsentOutput*)>;

    // The manager's configuration, as the factory reads it.
    struct Settings {
        std::string appName;
        bool doesGDPRApply = false;
        bool doesAgeGateApply = true;
        bool forceAgeOut = false;
        int32_t forceAgeValue = 30;
        int64_t timeoutMS = 10000;
        int64_t timeToWaitAfterATTMS = 1000;
        bool showAppTrackingTransparencyFlow = true;
        bool attAppliesForCMPShow = true;
        bool cmpConsentEnabled = true;
        std::string purposeConsentAcceptMask = "1111111111";
        std::string purposeLegitimateInterestAcceptMask = "0100001111";
        bool formOverridesDisabled = false;
        bool beta = false;
        bool openBeta = false;
        bool globalOptOutMode = true;
        bool grandFatheringSupported = false;
    };

    PIM(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::shared_ptr<ITagsExt> tags,
        std::weak_ptr<IProfileServiceExt> profileService, const Settings& settings);

    void consentFormOverrides(const std::map<std::string, std::string>& overrides) override;
    void setCallback(std::shared_ptr<Callback> callback) override;
    void show(const std::string& where) override;
    bool isSettingsUIInteractable() override;
    bool isInternalTargetedAdsUIInteractable() override;
    void start(std::weak_ptr<IInternalCallback> callback) override;
    void onUserIDChanged() override {}
    void setNewInstallStatus(bool newInstall) override { mNewInstall = newInstall; }

    // The consent log: read into statuses, and updated with a delta.
    static ConsentStatuses readStatuses(Platform& platform);
    static void updateLog(Platform& platform, int64_t time, const ConsentStatuses& delta);
    static ConsentStatuses mergeStatuses(const ConsentStatuses& current, const ConsentStatuses& delta);

    // The configuration load with its time-out; the completion runs once.
    static void loadConsent(std::shared_ptr<Platform> platform, int64_t timeoutMS, const LoadConsentInput& input,
                            LoadCompletion completion);
    static bool parseDocumentDescription(const Json& json, DocumentDescription* out);
    static bool parseDocumentDescription(const std::string& text, DocumentDescription* out);
    static void loadDefaultConsent(Platform& platform, std::string& url, DocumentDescription* out);

    // A birth month ("YYYY-M") as the age rules read it: one dash between
    // the year and the month, each what atoi reads of its part (without
    // overflowing), the year from 1900 to 3000 and the month from 1 to 12.
    // Any other text gives no age.
    struct BirthMonth {
        int32_t year = 0;
        int32_t month = 0;
    };
    static std::optional<BirthMonth> readBirthMonth(const std::string& text);
    // The birth month text kept under PROP_AGE, decoded from its Base64 as
    // the stored age is read again at a start: the bytes the decoder reads.
    static std::string storedBirthMonth(const std::string& stored);
    // The age rules: the flags and whole years for a birth month ("YYYY-M").
    void computeAgeValues(const std::string& birthMonth, bool& underAge, bool& teen, int32_t& age,
                          std::string& monthOfBirth, bool forceAgeOut, int32_t forceAgeValue) const;
    bool isCMPConsentAccepted(const std::string& purposeConsents, const std::string& purposeLegitimateInterests) const;
    // A purpose text passes a mask when no "1" of the mask meets a "0".
    static bool passesMask(const std::string& text, const std::string& mask);

private:
    // A flag in the manager's logs and properties: "true" or "false"; "1" or "0".
    static const char* flag(bool value) { return value ? "true" : "false"; }
    static std::string bit(bool value) { return value ? "1" : "0"; }
    struct ShowResult {
        bool shown = false;
        ConsentUpdateResult result;
        std::string answer;
        std::string error;
    };

    void onLoaded(const std::string& where, const LoadConsentOutput& output);
    void evaluateDocumentActions(DocumentActions& actions, const std::string& where);
    void tryShow(const std::string& where);
    Json formConfiguration(const DocumentActions& actions, bool twoPasses) const;
    void onFormEvent(const std::string& where, const std::string& text);
    void onFormAnswer(const std::string& where, bool gdprApplied, bool ageGateApplied, bool attFlowOn,
                      const std::string& text);
    void finalizeConsentFlow(ShowResult show);
    void completeFlow(ShowResult show);
    ConsentStatus setContentStatus(bool byDefault);
    void syncUpConsentStatus(const ConsentUpdateResult& result);
    void onShowComplete();
    void recordDecision(const ConsentStatuses& delta);

    // Tracking, CMP, CCPA and the age gate.
    void requestTrackingPermission(const std::string& where);
    bool isCmpConsentEnabled() const { return mCmpConsentEnabled && mCmpRegionEnabled; }
    void showCMPIfNeeded(const std::string& where, std::function<void()> done);
    void updateCCPAOptOutStatus(bool adsAccepted);
    void applyAgeGateAnswer(const std::string& where, const std::string& birthMonth);
    void reevaluateStoredAge(const std::string& where);
    void reportAge(const std::string& where, const std::string& monthOfBirth);
    void ageUpConfirmed();
    void writeDeviceAttribute(const std::string& name, const std::string& value, bool isDevice);
    void writeFlagAttribute(const std::string& name, bool value, bool isDevice);

    std::shared_ptr<IInternalCallback> internalCallback() const { return mInternalCallback.lock(); }
    void emit(const std::string& where, const std::string& event, const std::string& type, const std::string& source,
              const Json& data = Json()) const;
    std::map<std::string, std::string> readStore(const std::string& store, const std::vector<std::string>& keys);
    bool supportsATT() const { return mPlatform->supportsAppTrackingTransparency(); }

    std::shared_ptr<Platform> mPlatform;
    Logger mLogger;
    std::shared_ptr<ITagsExt> mTags;
    std::weak_ptr<IProfileServiceExt> mProfileService;
    std::string mAppName;
    int64_t mTimeoutMS;
    std::shared_ptr<Callback> mCallback = std::make_shared<Callback>();
    std::mutex mMutex; // guards mShowing
    bool mShowing = false;
    bool mLoaded = false;
    bool mShowAppTrackingTransparencyFlow;
    bool mNewInstall = false;
    bool mBeta;
    bool mOpenBeta;
    // The age classification is read by completions on other threads while
    // a later flow changes it.
    std::atomic<bool> mUnderAge = false;
    std::atomic<bool> mTeen = false;
    bool mAgedUpToAdult = false;
    bool mQoTargetedMarketing = false;
    bool mHasInternalTargetedAds = false;
    bool mInternalTargetedAds = false;
    std::atomic<int32_t> mAgeOfUser = -1;
    std::atomic<bool> mPreExistingUnderAge = false;
    bool mContentStatusReady = false;
    bool mCMPTargetedAdsUIInteractable = true;
    bool mCmpConsentEnabled;
    bool mCmpRegionEnabled = false;
    bool mAttAppliesForCMPShow;
    bool mAttAuthorized = false;
    int64_t mTimeToWaitAfterATTMS;
    std::string mPurposeConsentAcceptMask;
    std::string mPurposeLegitimateInterestAcceptMask;
    std::string mDocURL;
    std::optional<DocumentDescription> mDocument;
    std::map<std::string, std::string> mFormOverrides;
    bool mGrandFatheringSupported;
    bool mDoesGDPRApply;
    ConsentStatuses mStatuses;
    bool mDoesAgeGateApply;
    bool mForceAgeOut;
    int32_t mForceAgeValue;
    int32_t mAgeGateAge = 13;
    int32_t mTeenAge = 18;
    bool mLongAgeGate = true;
    bool mDoesCCPAApplyForAds = false;
    bool mDoesCCPAApplyOutsideOfAds = false;
    bool mGlobalOptOutMode;
    std::string mForcedAge;
    std::weak_ptr<IInternalCallback> mInternalCallback;
    bool mFormOverridesDisabled;
};

} // namespace ulqcentralservices
