#pragma once

#include "HTTP/TermsHTTPDelegate.h"
#include "HTTP/TermsMaxmind.h"
#include "Public API/TermsUIConfig.h"
#include "Session/AgeCompliance.h"
#include "Session/DataStore.h"
#include "Session/FrabbinSharedDataHandler.h"
#include "Session/TermsSharedData.h"
#include "UI/AgeVerificationViewController.h"
#include "UI/HealthAdvisoryViewController.h"

#include "hostkit/locale/Locale.h"
#include "hostkit/ui/Nib.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace terms {

// The compliance level the host's content requires.
enum TermsComplianceLevel : int32_t {
    TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT = 0, // deprecated: construction refuses it
    TERMS_COMPLIANCE_LEVEL_AGE_SENSITIVE = 1,
    TERMS_COMPLIANCE_LEVEL_AGE_GATED = 2,
    TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_CHILD_SAFE_CONTENT = 3,
    TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_ADULT_CONTENT = 4,
};

// The level's name on the wire ("ageSensitive" ...); none for other values.
std::optional<std::string> TermsComplianceLevelName(int32_t level);

// What the host hears. The first three are required; the other three are
// optional: the library asks RespondsTo before calling one and writes a log
// line instead when the delegate lacks it.
class TermsDelegate {
public:
    enum class Optional { GappAdvisoryPendingDialogDisplay, CountryIsRealNameSensitive, CountryRequiresImpressum };

    virtual ~TermsDelegate() = default;
    virtual void ageVerificationPendingDialogDisplay() = 0;
    virtual void ageVerificationCriteriaMet() = 0;
    virtual void ageVerificationCriteriaNotMet() = 0;
    virtual bool RespondsTo(Optional) const { return false; }
    virtual void gappAdvisoryPendingDialogDisplay() {}
    virtual void countryIsRealNameSensitive() {}
    virtual void countryRequiresImpressum() {}
    // How the delegate appears in log lines.
    virtual std::string description() const { return "<TermsDelegate>"; }
};

// The terms-of-service library's public boundary. A host makes one on the
// main thread and keeps it; callbacks reach the delegate on later passes of
// the main run loop, never inside the call that decides them.
class Terms : public TermsHTTPDelegate,
              public AgeVerificationViewControllerDelegate,
              public std::enable_shared_from_this<Terms> {
public:
    using Presenter = hostkit::ui::ViewController;

    // The four ways to make one; each fills in what it lacks. A contract
    // failure (an empty delegate, stored state or store, or level 0) raises
    // ContractFailure and yields no facade.
    static std::shared_ptr<Terms> initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                                   int32_t termsComplianceLevel,
                                                   std::shared_ptr<TermsUIConfig> uiConfig, bool isChinaOnly);
    static std::shared_ptr<Terms> initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                                   int32_t termsComplianceLevel,
                                                   std::shared_ptr<TermsUIConfig> uiConfig, bool isChinaOnly,
                                                   std::shared_ptr<TermsSharedData> sharedData,
                                                   std::shared_ptr<DataStore> dataStore);
    static std::shared_ptr<Terms> initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                                   int32_t termsComplianceLevel,
                                                   std::shared_ptr<TermsUIConfig> uiConfig, bool isChinaOnly,
                                                   std::shared_ptr<TermsSharedData> sharedData,
                                                   std::shared_ptr<DataStore> dataStore,
                                                   std::shared_ptr<FrabbinSharedDataHandler> frabbinSharedDataHandler);
    static std::shared_ptr<Terms> initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                                   int32_t termsComplianceLevel,
                                                   std::shared_ptr<TermsUIConfig> uiConfig, bool isChinaOnly,
                                                   std::shared_ptr<TermsSharedData> sharedData,
                                                   std::shared_ptr<DataStore> dataStore,
                                                   std::shared_ptr<FrabbinSharedDataHandler> frabbinSharedDataHandler,
                                                   std::optional<hostkit::locale::Parts> userLocale);
    ~Terms() override;

    // Screens.
    void showUIUsingViewController(Presenter& presenter);
    void showGAPPAdvisoryUsingViewController(Presenter& presenter);
    void dismissViewController();
    void terminateApplication();
    void showUserAgreementUIUsingViewController(Presenter& presenter);
    void showPrivacyPolicyUIUsingViewController(Presenter& presenter);
    void showTOSUIUsingViewController(Presenter& presenter);
    void showEULAUIUsingViewController(Presenter& presenter);
    void policyDocumentWasRead() {}

    // Texts, addresses and configuration.
    std::shared_ptr<hostkit::ui::ResourceBundle> bundle() const;
    std::shared_ptr<hostkit::ui::ResourceBundle> overrideBundle() const;
    std::optional<std::string> urlForPrivacyPolicy() const;
    std::optional<std::string> urlForUserAgreement() const;
    std::optional<std::string> urlForTOS() const { return urlForUserAgreement(); }
    std::optional<std::string> urlForEULA() const { return urlForUserAgreement(); }
    // None without "AgeVerification.bundle".
    std::optional<std::string> textForPrivacyPolicyButton() const;
    std::optional<std::string> textForUserAgreementButton() const;
    std::optional<std::string> textForTOSButton() const { return textForUserAgreementButton(); }
    std::optional<std::string> textForEULAButton() const { return textForUserAgreementButton(); }
    std::optional<std::string> textForRealNameSensitiveDialog() const;
    static std::shared_ptr<TermsUIConfig> defaultUIConfig() { return TermsUIConfig::initWithDefaultConfig(); }
    int64_t userAge() const { return ageVerificationViewController ? ageVerificationViewController->age : 0; }

    // For the test application.
    void _testApp_clearData();
    void _testApp_clearHTTPCacheData();

    // Decisions.
    bool mustWaitForTermsDataToDownload() const;
    bool isDialogRequiredToBeDisplayed() const;
    bool wasAgeCriteriaMet() const;
    std::shared_ptr<AgeCompliance> ageComplianceForUser() const;
    bool isGAPPAdvisoryRequired() const;
    bool doesUserLocaleRequireHealthAdvisoryToBeDisplayed() const;
    int64_t healthAdvisoryDisplayTimeInSeconds() const;

    void startDownloadOfLatestAgeVerificationDataIfNeeded();
    void startDownloadOfLatestAgeVerificationData();
    void createTermsMaxmindInstance();
    void informDelegateIfTermsDialogRequired();
    void postPendingDialogIfNotAlready();
    void postCriteriaMetOrNotOnlyOnce();
    void updateUserSharedDataAgeCompliance();
    void populateSharedDataWithDialogLogic(const std::shared_ptr<TermsSharedData>& shared);
    void processComplianceLevelChangeFromSharedData(const std::shared_ptr<TermsSharedData>& shared,
                                                    int32_t complianceLevel);
    void informDelegateOfGAPPDailogDisplayIfRequired();
    void informDelegateOfRealNameSensitivityIfRequired(const std::shared_ptr<TermsServerData>& record);
    void informDelegateOfImpressumIfRequired(const std::shared_ptr<TermsServerData>& record);

    // From the screen and the downloader.
    void userAcceptedTermsForVersion(std::optional<hostkit::Number> version, hostkit::Number age) override;
    void userRequestedRetryDownload() override;
    void termsUpdatedWithData(std::shared_ptr<TermsServerData> data) override;
    void termsDownloadFailed() override;

    // Fields.
    std::shared_ptr<AgeVerificationViewController> ageVerificationViewController;
    std::shared_ptr<TermsMaxmind> termsMaxmind;
    std::shared_ptr<DataStore> dataStore;
    std::shared_ptr<TermsSharedData> sharedData;
    std::shared_ptr<FrabbinSharedDataHandler> frabbinSharedDataHandler;
    std::weak_ptr<TermsDelegate> delegate;
    std::shared_ptr<TermsUIConfig> uiConfig;
    std::optional<hostkit::locale::Parts> userLocale;
    int32_t termsComplianceLevel = 0;
    bool terminateApp = false;
    bool haveInformedClientThatDialogRequired = false;
    bool haveInformedClientCriteriaMetOrNot = false;
    bool haveInformedClientGappDialogRequired = false;
    bool preCOPPA = false;
    bool isChinaOnly = false;
    bool downloadHasFailed = false;

    Terms() = default;

private:
    // Runs fn on a later pass of the main loop while the facade lives.
    void PostToMain(std::function<void(Terms&)> fn, double afterMs = 0);
    // Calls the delegate's callback when it provides it; logs otherwise.
    void CallOptional(TermsDelegate::Optional which, const char* missingLine);
    void ShowDocument(const char* operation, Presenter& presenter, bool privacy);
    void showtvOSTermsUsingViewController(Presenter&, const std::optional<std::string>&) {}
};

} // namespace terms
