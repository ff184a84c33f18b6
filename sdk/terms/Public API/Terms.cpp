/*
 * Builds the library's facade and serves the host's calls for screens, policy addresses and button
 * texts. The shorter initWithDelegate forms fill in defaults and end in the longest one, which
 * checks its arguments, loads the stored state, starts a download if needed and arranges the first
 * report to the delegate. The delegate is held weakly, while the age screen is owned by the facade
 * from presentation until its dismissal has finished. Work posted through PostToMain holds the
 * facade weakly, so it lapses once the host lets go.
 */
#include "Public API/Terms.h"

#include "UI/Localized.h"
#include "Utils/TermsAssert.h"

#include "hostkit/bundle/Bundle.h"
#include "hostkit/net/Net.h"
#include "hostkit/process/Process.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"

#include <sstream>

namespace terms {

namespace {

const char* const kApiTag = "TermsAPI";
const char* const kSdkTag = "TermsSDK";

std::string Tagged(const char* tag, const std::string& rest) { return std::string("[") + tag + "] " + rest; }

// Prints the object's address, so that log lines about the same object can be matched; a null
// pointer is allowed.
std::string Describe(const void* object, const char* kind) {
    if (!object)
        return "(null)";
    std::ostringstream out;
    out << "<" << kind << ": " << object << ">";
    return out.str();
}

// The terms server's host with its percent escapes decoded; the setting
// ships with no value.
std::string TermsServerHost() {
    const std::string host = hostkit::settings::Get("terms.termsServerHost", "");
    // A host that cannot be decoded is used as it was set.
    return hostkit::net::PercentDecode(host).value_or(host);
}

} // namespace

// These names end the request path that TermsHTTP builds, so changing one changes what is sent to
// the server. A level without a name makes LatestTermsPath fail its contract check. Level 0 keeps
// its name here although initWithDelegate refuses it.
std::optional<std::string> TermsComplianceLevelName(int32_t level) {
    switch (level) {
    case 0: return "fullyCompliant";
    case 1: return "ageSensitive";
    case 2: return "ageGated";
    case 3: return "fullyCompliantChildSafeContent";
    case 4: return "fullyCompliantAdultContent";
    default: return std::nullopt;
    }
}

// Starts with blank shared data and the store named "Terms_DataStore"; the stored values are read
// into the shared data later, in the longest form.
std::shared_ptr<Terms> Terms::initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                               int32_t level, std::shared_ptr<TermsUIConfig> uiConfig,
                                               bool isChinaOnly) {
    return initWithDelegate(delegate, preCOPPA, level, std::move(uiConfig), isChinaOnly,
                            std::make_shared<TermsSharedData>(),
                            DataStore::initWithStoreID(std::string("Terms_DataStore")));
}

std::shared_ptr<Terms> Terms::initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                               int32_t level, std::shared_ptr<TermsUIConfig> uiConfig,
                                               bool isChinaOnly, std::shared_ptr<TermsSharedData> sharedData,
                                               std::shared_ptr<DataStore> dataStore) {
    return initWithDelegate(delegate, preCOPPA, level, std::move(uiConfig), isChinaOnly, std::move(sharedData),
                            std::move(dataStore), std::make_shared<FrabbinSharedDataHandler>());
}

// The locale is taken once, at construction, and kept in userLocale; callers of the longest form
// can supply another.
std::shared_ptr<Terms> Terms::initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                               int32_t level, std::shared_ptr<TermsUIConfig> uiConfig,
                                               bool isChinaOnly, std::shared_ptr<TermsSharedData> sharedData,
                                               std::shared_ptr<DataStore> dataStore,
                                               std::shared_ptr<FrabbinSharedDataHandler> handler) {
    return initWithDelegate(delegate, preCOPPA, level, std::move(uiConfig), isChinaOnly, std::move(sharedData),
                            std::move(dataStore), std::move(handler), hostkit::locale::Current());
}

// The order of the steps matters: checks first, then the stored state, then the settings, and only
// then the download and the decisions that build on them. The finished facade is returned after
// the first report has been arranged.
std::shared_ptr<Terms> Terms::initWithDelegate(const std::shared_ptr<TermsDelegate>& delegate, bool preCOPPA,
                                               int32_t level, std::shared_ptr<TermsUIConfig> config,
                                               bool isChinaOnly, std::shared_ptr<TermsSharedData> shared,
                                               std::shared_ptr<DataStore> store,
                                               std::shared_ptr<FrabbinSharedDataHandler> handler,
                                               std::optional<hostkit::locale::Parts> locale) {
    // Logged before the checks, so that a refused call leaves a trace too; that is why a null
    // delegate or configuration has to be printable here.
    Log(Tagged(kApiTag, "initWithDelegate [del " + (delegate ? delegate->description() : "(null)") + "][preCOPPA " +
                            std::to_string(preCOPPA ? 1 : 0) + "][compliance " + std::to_string(level) +
                            "][uiConfig " + Describe(config.get(), "TermsUIConfig") + "][isChinaOnly " +
                            std::to_string(isChinaOnly ? 1 : 0) + "]"));
    // A null uiConfig is not refused, because the default configuration takes its place further
    // down.
    Require(delegate != nullptr, "initWithDelegate", "Invalid Terms delegate provided");
    Require(shared != nullptr, "initWithDelegate", "Invalid Terms shared data provided");
    Require(store != nullptr, "initWithDelegate", "Invalid Terms datastore provided");
    Require(level != TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT, "initWithDelegate",
            "This option has been deprecated.  Please use either "
            "TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_ADULT_CONTENT or "
            "TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_CHILD_SAFE_CONTENT instead");

    Log(Tagged(kSdkTag, "*** build-26 v1.2 build 1 (release) ***"));
    Log(Tagged(kSdkTag, "*** Terms session initialised with bundle ID '" + hostkit::bundle::Identifier() + "' ***"));
    const std::string build = hostkit::bundle::LocalizedString("frabbin_build_number", "");
    // A lookup may hand back the key itself for a missing text, so that result counts as not
    // found, like an empty one.
    if (!build.empty() && build != "frabbin_build_number")
        Log(Tagged(kSdkTag, "*** loc build " + build + " ***"));
    else
        Log(Tagged(kSdkTag, "*** loc build NOT FOUND ***"));

    // The facade must be owned by a shared pointer before the steps below: PostToMain takes a weak
    // pointer to it, and without an owner the posted work would silently do nothing.
    auto terms = std::make_shared<Terms>();
    // This is a weak reference, so the host has to keep its delegate alive; once it is gone,
    // callbacks are dropped.
    terms->delegate = delegate;
    terms->userLocale = std::move(locale);
    terms->isChinaOnly = isChinaOnly;
    terms->dataStore = std::move(store);
    terms->sharedData = std::move(shared);
    // Needs the store and the shared data, both set just above, and must come before the decisions
    // that read the stored acceptance.
    terms->sharedData->loadStoredConfig(*terms->dataStore);
    terms->frabbinSharedDataHandler = std::move(handler);
    // The new level is passed as an argument because the termsComplianceLevel field still holds
    // its initial 0 at this point. The loaded state is therefore adjusted before anything is
    // decided from it.
    terms->processComplianceLevelChangeFromSharedData(terms->sharedData, level);
    terms->preCOPPA = preCOPPA;
    terms->termsComplianceLevel = level;
    terms->haveInformedClientThatDialogRequired = false;
    terms->haveInformedClientCriteriaMetOrNot = false;
    terms->uiConfig = config ? std::move(config) : defaultUIConfig();
    terms->startDownloadOfLatestAgeVerificationDataIfNeeded();
    terms->populateSharedDataWithDialogLogic(terms->sharedData);
    terms->sharedData->htmlConversionControllerFormat = "https://" + TermsServerHost() + "/clean?url=%@";
    // The age compliance is updated at once only when nothing is outstanding: neither terms data
    // to wait for nor a dialog to show.
    if (!terms->mustWaitForTermsDataToDownload() && !terms->isDialogRequiredToBeDisplayed())
        terms->updateUserSharedDataAgeCompliance();
    terms->informDelegateIfTermsDialogRequired();
    terms->terminateApp = false;
    return terms;
}

// Posted tasks need no cancelling because they hold weak pointers, and the downloader cancels its
// own requests when its last owner goes.
Terms::~Terms() = default;

// The lock keeps the facade alive for as long as fn runs; if the facade is already gone, fn is
// skipped. The delay is in milliseconds, and zero or less means the next turn the loop gives it.
void Terms::PostToMain(std::function<void(Terms&)> fn, double afterMs) {
    std::weak_ptr<Terms> self = weak_from_this();
    auto run = [self, fn = std::move(fn)] {
        if (auto terms = self.lock())
            fn(*terms);
    };
    if (afterMs > 0)
        hostkit::runloop::RunLoop::Main().PostAfter(afterMs, std::move(run));
    else
        hostkit::runloop::RunLoop::Main().Post(std::move(run));
}

// Calls the delegate directly, so running on a later pass of the loop is up to the caller. A
// delegate must override RespondsTo as well as the callback: the default answers false, and then
// only the log line is written. missingLine is a format that receives the API tag.
void Terms::CallOptional(TermsDelegate::Optional which, const char* missingLine) {
    std::shared_ptr<TermsDelegate> target = delegate.lock();
    if (!target)
        return;
    if (!target->RespondsTo(which)) {
        Log(Format(missingLine, kApiTag));
        return;
    }
    // There is no default case: a new optional callback needs its own line here, or it would be
    // neither called nor logged.
    switch (which) {
    case TermsDelegate::Optional::GappAdvisoryPendingDialogDisplay: target->gappAdvisoryPendingDialogDisplay(); break;
    case TermsDelegate::Optional::CountryIsRealNameSensitive: target->countryIsRealNameSensitive(); break;
    case TermsDelegate::Optional::CountryRequiresImpressum: target->countryRequiresImpressum(); break;
    }
}

// One screen at a time: a call is ignored while ageVerificationViewController is set, which
// includes the time a dismissal is still running.
void Terms::showUIUsingViewController(Presenter& presenter) {
    Log(Tagged(kApiTag, "showUIUsingViewController [" + Describe(&presenter, "ViewController") + "]"));
    if (ageVerificationViewController)
        return;
    // The pre-COPPA mode takes precedence over the level. Otherwise levels 0, 3 and 4 get the
    // terms-only layout, and levels 1 and 2 keep the first one.
    std::string layout = "AgeVerificationViewController";
    if (preCOPPA)
        layout = "AgeVerificationViewController_preCOPPA";
    else if (termsComplianceLevel == 0 || termsComplianceLevel == 3 || termsComplianceLevel == 4)
        layout = "AgeVerificationViewController_TermsOnly";
    // A running download gives waiting without retry. An idle downloader whose last download
    // failed gives both, so the screen opens at the retry. In the remaining cases, including no
    // downloader, both stay false.
    bool waiting = false, straightToRetry = false;
    if (termsMaxmind && termsMaxmind->isDownloading())
        waiting = true;
    else if (termsMaxmind)
        waiting = straightToRetry = downloadHasFailed;
    auto screen = std::make_shared<AgeVerificationViewController>(layout, bundle(), overrideBundle(), waiting,
                                                                  straightToRetry);
    // The field takes ownership before the screen is presented, which also makes the guard at the
    // top effective from here on.
    ageVerificationViewController = screen;
    screen->orientationSupported = hostkit::ui::StatusBar::Orientation();
    // Requires shared ownership of the facade; shared_from_this throws without it.
    screen->delegate = std::static_pointer_cast<AgeVerificationViewControllerDelegate>(shared_from_this());
    screen->uiConfig = uiConfig;
    screen->sharedData = sharedData;
    screen->fullScreen = true;
    hostkit::ui::PresentModally(presenter, *screen, true);
}

void Terms::showGAPPAdvisoryUsingViewController(Presenter& given) {
    Log(Tagged(kApiTag, "showGAPPAdvisoryUsingViewController [" + Describe(&given, "ViewController") + "]"));
    Presenter* presenter = &given;
    // The screen, when it is up, presents the advisory and stays alive until
    // the advisory goes.
    std::shared_ptr<AgeVerificationViewController> screen = ageVerificationViewController;
    if (screen)
        presenter = screen.get();
    auto advisory = std::make_shared<HealthAdvisoryViewController>("HealthAdvisory", bundle());
    advisory->fullScreen = true;
    hostkit::ui::PresentModally(*presenter, *advisory, false);
    // The display time is in seconds and the timer counts milliseconds, so 3 seconds become 3000.
    const double seconds = static_cast<double>(healthAdvisoryDisplayTimeInSeconds());
    // The task owns the advisory and the screen, if there is one; a presenter given by the caller
    // stays in the caller's ownership. The facade is not captured, so the advisory is taken down
    // even when the facade has gone.
    hostkit::runloop::RunLoop::Main().PostAfter(seconds * 1000.0, [presenter, advisory, screen] {
        hostkit::ui::DismissPresentedBy(*presenter, false);
    });
}

// Does nothing without a screen. The pointer is released only in the completion, because the
// screen has to live through its animated dismissal; from then on userAge returns 0 and a new
// screen can be shown.
void Terms::dismissViewController() {
    if (!ageVerificationViewController)
        return;
    std::weak_ptr<Terms> self = weak_from_this();
    hostkit::ui::DismissModally(*ageVerificationViewController, true, [self] {
        auto terms = self.lock();
        if (!terms)
            return;
        terms->ageVerificationViewController.reset();
        // The exit is posted rather than called, so that the completion returns before the process
        // ends.
        if (terms->terminateApp)
            terms->PostToMain([](Terms& t) { t.terminateApplication(); });
    });
}

// Ends the host's whole process, not just the library's session.
void Terms::terminateApplication() {
    Log("The user has not met criteria to use this application.  The application is being terminated");
    // Saves still on their way reach their files before the process ends.
    DataStore::FlushAll();
    hostkit::process::Exit(0);
}

// Common path of the four document calls; the terms of service and the EULA both resolve to the
// user agreement. Without shared data the address stays empty.
void Terms::ShowDocument(const char* operation, Presenter& presenter, bool privacy) {
    Log(Tagged(kApiTag, std::string(operation) + " [" + Describe(&presenter, "ViewController") + "]"));
    std::optional<std::string> address;
    if (sharedData) {
        address = privacy ? sharedData->urlForPrivacyPolicyFromBundle(LookupOf(bundle()), true, LookupOf(overrideBundle()))
                          : sharedData->urlForUserAgreementFromBundle(LookupOf(bundle()), true,
                                                                      LookupOf(overrideBundle()));
    }
    showtvOSTermsUsingViewController(presenter, address);
}

void Terms::showUserAgreementUIUsingViewController(Presenter& presenter) {
    ShowDocument("showUserAgreementUIUsingViewController", presenter, false);
}

void Terms::showPrivacyPolicyUIUsingViewController(Presenter& presenter) {
    ShowDocument("showPrivacyPolicyUIUsingViewController", presenter, true);
}

void Terms::showTOSUIUsingViewController(Presenter& presenter) {
    ShowDocument("showTOSUIUsingViewController", presenter, false);
}

void Terms::showEULAUIUsingViewController(Presenter& presenter) {
    ShowDocument("showEULAUIUsingViewController", presenter, false);
}

// Opened anew on every call, with nothing kept in the facade. The result can be null, which
// BundleText checks for.
std::shared_ptr<hostkit::ui::ResourceBundle> Terms::bundle() const {
    return hostkit::ui::ResourceBundle::Open("AgeVerification.bundle");
}

// Goes along with bundle() to the age screen and the address lookups; the button texts and the
// health advisory use bundle() alone.
std::shared_ptr<hostkit::ui::ResourceBundle> Terms::overrideBundle() const {
    return hostkit::ui::ResourceBundle::Open("AgeVerificationOverride.bundle");
}

// There is no shared data after _testApp_clearData, and then there is no address either.
std::optional<std::string> Terms::urlForPrivacyPolicy() const {
    if (!sharedData)
        return std::nullopt;
    return sharedData->urlForPrivacyPolicyFromBundle(LookupOf(bundle()), LookupOf(overrideBundle()));
}

std::optional<std::string> Terms::urlForUserAgreement() const {
    if (!sharedData)
        return std::nullopt;
    return sharedData->urlForUserAgreementFromBundle(LookupOf(bundle()), LookupOf(overrideBundle()));
}

namespace {
// The fallback covers only a text that the bundle lacks; without the bundle itself the result is
// none, not the fallback.
std::optional<std::string> BundleText(const std::shared_ptr<hostkit::ui::ResourceBundle>& bundle, const char* key,
                                      const char* fallback) {
    if (!bundle)
        return std::nullopt;
    return bundle->LocalizedString(key, fallback);
}
} // namespace

std::optional<std::string> Terms::textForPrivacyPolicyButton() const {
    return BundleText(bundle(), "frabbin_privacyPolicyButton", "Privacy and Cookie Policy");
}

std::optional<std::string> Terms::textForUserAgreementButton() const {
    return BundleText(bundle(), "frabbin_userAgreementButton", "User Agreement");
}

std::optional<std::string> Terms::textForRealNameSensitiveDialog() const {
    return BundleText(bundle(), "frabbin_realNameSensitive_dialogText", "");
}

// Leaves the facade without shared data, so address lookups return none afterwards. The downloader
// is created if necessary, since the last step calls it.
void Terms::_testApp_clearData() {
    dataStore->clearData();
    if (!termsMaxmind)
        createTermsMaxmindInstance();
    sharedData.reset();
    termsMaxmind->clearData();
}

void Terms::_testApp_clearHTTPCacheData() {
    if (sharedData) {
        // Just the last-checked date is dropped before saving; the accepted version and age stay
        // in the shared data.
        sharedData->dateLastCheckedDate.reset();
        sharedData->saveStoredConfig(*dataStore);
    }
    if (!termsMaxmind)
        createTermsMaxmindInstance();
    termsMaxmind->clearData();
}

} // namespace terms
