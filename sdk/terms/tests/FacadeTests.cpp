#include "Fixtures.h"

#include "Public API/Terms.h"
#include "Utils/TermsAssert.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/process/Process.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/GeoIp.h"
#include "hostkit/testing/Loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace terms {
namespace {

using hostkit::Number;
using Optional = TermsDelegate::Optional;

// Records every callback by name; provides the optional ones when asked to.
struct Recorder : TermsDelegate {
    explicit Recorder(bool optional) : optional(optional) {}
    bool optional;
    std::vector<std::string> calls;
    void ageVerificationPendingDialogDisplay() override { calls.push_back("pending"); }
    void ageVerificationCriteriaMet() override { calls.push_back("met"); }
    void ageVerificationCriteriaNotMet() override { calls.push_back("notMet"); }
    bool RespondsTo(Optional) const override { return optional; }
    void gappAdvisoryPendingDialogDisplay() override { calls.push_back("gapp"); }
    void countryIsRealNameSensitive() override { calls.push_back("realName"); }
    void countryRequiresImpressum() override { calls.push_back("impressum"); }
};

std::shared_ptr<TermsServerData> Record(int64_t ageRequired, bool requiresReaccept = false) {
    auto record = std::make_shared<TermsServerData>();
    record->ageRequired = Number{'q', ageRequired, 0.0};
    record->requiresReaccept = requiresReaccept;
    record->realNameSensitive = false;
    return record;
}

class FacadeTest : public hostkit::testing::HostTest {
protected:
    FacadeTest() {
        hostkit::log::Capture(true);
        fixtures::WriteAgeVerificationBundle(roots);
        hostkit::settings::Override("terms.termsServerHost", "terms.example");
        // Lookups fail at once, and a device without a region hears nothing.
        hostkit::settings::Override("terms.geoIpServiceHost",
                                    "127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()));
        hostkit::settings::Override("locale.id", "en");
    }

    // The state a previous launch left in "Terms_DataStore".
    static void Previous(const std::function<void(TermsSharedData&)>& fill) {
        DataStore store(std::string("Terms_DataStore"));
        auto shared = std::make_shared<TermsSharedData>();
        shared->loadStoredConfig(store);
        fill(*shared);
        shared->saveStoredConfig(store);
        DataStore::FlushAll();
    }
    // A recent check, so construction downloads nothing.
    static void CheckedNow(TermsSharedData& s) { s.dateLastCheckedDate = hostkit::Date{hostkit::clock::WallSeconds()}; }

    std::shared_ptr<Terms> Make(int32_t level, bool preCOPPA = false, bool optional = true,
                                std::optional<hostkit::locale::Parts> locale = hostkit::locale::Parts{"en", "US", ""}) {
        recorder = std::make_shared<Recorder>(optional);
        return Terms::initWithDelegate(recorder, preCOPPA, level, nullptr, false, std::make_shared<TermsSharedData>(),
                                       DataStore::initWithStoreID(std::string("Terms_DataStore")),
                                       std::make_shared<FrabbinSharedDataHandler>(), std::move(locale));
    }
    std::vector<std::string> Calls() {
        hostkit::runloop::testing::RunUntilIdle();
        return recorder->calls;
    }
    static bool Logged(const std::string& text) {
        for (const auto& line : hostkit::log::Take())
            if (line.text == text)
                return true;
        return false;
    }
    static std::string Failure(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const ContractFailure& failure) {
            return failure.what();
        }
        return "";
    }

    std::shared_ptr<Recorder> recorder;
};

TEST_F(FacadeTest, ConstructionChecks) {
    const std::string deprecated = "This option has been deprecated.  Please use either "
                                   "TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_ADULT_CONTENT or "
                                   "TERMS_COMPLIANCE_LEVEL_FULLY_COMPLIANT_CHILD_SAFE_CONTENT instead";
    auto delegate = std::make_shared<Recorder>(true);
    auto store = DataStore::initWithStoreID(std::nullopt);
    EXPECT_EQ(Failure([&] { Terms::initWithDelegate(nullptr, false, 0, nullptr, false, nullptr, nullptr); }),
              "Invalid Terms delegate provided");
    EXPECT_EQ(Failure([&] { Terms::initWithDelegate(delegate, false, 1, nullptr, false, nullptr, store); }),
              "Invalid Terms shared data provided");
    EXPECT_EQ(Failure([&] {
                  Terms::initWithDelegate(delegate, false, 1, nullptr, false, std::make_shared<TermsSharedData>(),
                                          nullptr);
              }),
              "Invalid Terms datastore provided");
    hostkit::log::Take();
    std::shared_ptr<Terms> refused;
    EXPECT_EQ(Failure([&] { refused = Terms::initWithDelegate(delegate, true, 0, nullptr, false); }), deprecated);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(Logged("[TermsAPI] initWithDelegate [del <TermsDelegate>][preCOPPA 1][compliance 0][uiConfig "
                       "(null)][isChinaOnly 0]"));

    // The shortest form: fresh state in "Terms_DataStore", the default look.
    auto terms = Terms::initWithDelegate(delegate, false, 3, nullptr, true);
    ASSERT_TRUE(terms);
    EXPECT_TRUE(terms->uiConfig && terms->uiConfig->labelColor);
    EXPECT_TRUE(terms->isChinaOnly);
    EXPECT_EQ(terms->dataStore->saveFilePath(), hostkit::fs::DocumentsDir() + "/Terms_DataStore");
    EXPECT_EQ(terms->sharedData->htmlConversionControllerFormat, "https://terms.example/clean?url=%@");
    EXPECT_TRUE(Logged("[TermsSDK] *** loc build NOT FOUND ***"));
}

TEST_F(FacadeTest, LevelChangeTable) {
    struct Case {
        std::optional<int> previous;
        int now;
        std::optional<int64_t> acceptedAge;
        std::optional<int64_t> recordAge; // none: no record
        bool pending;
        bool cleared;
        std::optional<int64_t> ageAfter;
    };
    const Case cases[] = {
        {4, 1, 20, 13, true, true, 0},    {3, 2, 20, 13, true, true, 0},   {0, 3, 20, 13, false, true, 20},
        {1, 2, 15, 16, true, true, 15},   {1, 2, 16, 16, false, true, 16}, {2, 1, std::nullopt, 16, true, true, std::nullopt},
        {2, 4, 10, 16, false, true, 10},  {1, 1, 10, 16, false, false, 10}, {std::nullopt, 2, 10, 16, false, false, 10},
        {2, 1, 12, std::nullopt, true, true, 12},
    };
    auto terms = Make(4);
    for (const Case& c : cases) {
        auto shared = std::make_shared<TermsSharedData>();
        if (c.previous)
            shared->previousTermsComplianceLevel = Number{'i', *c.previous, 0.0};
        else
            shared->previousTermsComplianceLevel.reset();
        shared->ageOfUserOnAccept =
            c.acceptedAge ? std::optional<Number>(Number{'q', *c.acceptedAge, 0.0}) : std::nullopt;
        if (c.recordAge)
            shared->lastTermsConfig = Record(*c.recordAge);
        shared->dateLastCheckedDate = hostkit::Date{5.0};
        shared->reacceptIsPending = !c.pending && c.cleared; // cleared to false by any change
        terms->dataStore->dictionary().erase("termsData");
        terms->processComplianceLevelChangeFromSharedData(shared, c.now);
        const std::string name = std::to_string(c.previous.value_or(-1)) + "->" + std::to_string(c.now);
        EXPECT_EQ(shared->reacceptIsPending, c.pending) << name;
        EXPECT_EQ(!shared->dateLastCheckedDate && !shared->lastTermsConfig, c.cleared) << name;
        EXPECT_EQ(shared->ageOfUserOnAccept ? std::optional<int64_t>(shared->ageOfUserOnAccept->AsInt()) : std::nullopt,
                  c.ageAfter)
            << name;
        EXPECT_EQ(shared->previousTermsComplianceLevel->AsInt(), c.now) << name;
        // An unchanged level saves nothing.
        EXPECT_EQ(terms->dataStore->dictionary().count("termsData"), c.previous == c.now ? 0u : 1u) << name;
    }
}

TEST_F(FacadeTest, DecisionTablePerLevel) {
    struct Case {
        int level;
        bool gate, canPass, canPassPre, acceptance, acceptancePre;
        bool met;
        uint64_t compliance;
    };
    const Case cases[] = {
        {0, false, true, false, true, false, true, 2}, {1, true, true, true, true, false, false, 1},
        {2, true, false, false, true, false, true, 2}, {3, false, true, false, true, false, true, 1},
        {4, false, true, false, true, false, true, 2},
    };
    Previous(CheckedNow);
    auto terms = Make(4);
    for (const Case& c : cases) {
        for (bool pre : {false, true}) {
            terms->termsComplianceLevel = c.level;
            terms->preCOPPA = pre;
            terms->sharedData->lastTermsConfig.reset();
            terms->populateSharedDataWithDialogLogic(terms->sharedData);
            EXPECT_EQ(terms->sharedData->ageGateRequired, c.gate && !pre) << c.level << pre;
            EXPECT_EQ(terms->sharedData->canPassUnderAge, pre ? c.canPassPre : c.canPass) << c.level << pre;
            EXPECT_EQ(terms->sharedData->termAcceptanceRequired, pre ? c.acceptancePre : c.acceptance) << c.level;
            EXPECT_EQ(terms->mustWaitForTermsDataToDownload(), pre && (c.level == 1 || c.level == 2)) << c.level;
        }
        EXPECT_EQ(terms->wasAgeCriteriaMet(), c.met) << c.level;
        EXPECT_EQ(terms->ageComplianceForUser()->type, c.compliance) << c.level;
    }
    // A record adjusts the gate and the acceptance.
    terms->termsComplianceLevel = 2;
    terms->preCOPPA = false;
    terms->sharedData->lastTermsConfig = Record(0);
    terms->sharedData->lastTermsConfig->requiresTermsAccept = false;
    terms->populateSharedDataWithDialogLogic(terms->sharedData);
    EXPECT_FALSE(terms->sharedData->ageGateRequired || terms->sharedData->termAcceptanceRequired);
    EXPECT_FALSE(terms->isDialogRequiredToBeDisplayed());
    // Level 1 meets the criteria with an accepted age at the minimum.
    terms->termsComplianceLevel = 1;
    terms->sharedData->lastTermsConfig = Record(16);
    terms->sharedData->ageOfUserOnAccept = Number{'q', 16, 0.0};
    EXPECT_TRUE(terms->wasAgeCriteriaMet());
    EXPECT_EQ(terms->ageComplianceForUser()->name(), "over");

    terms->termsComplianceLevel = 7;
    EXPECT_EQ(Failure([&] { terms->wasAgeCriteriaMet(); }), "Unsupported compliance level");
    EXPECT_EQ(Failure([&] { terms->ageComplianceForUser(); }), "Unsupported compliance level");
    terms->sharedData->lastTermsConfig.reset();
    terms->populateSharedDataWithDialogLogic(terms->sharedData);
    EXPECT_FALSE(terms->sharedData->termAcceptanceRequired || terms->sharedData->canPassUnderAge);
}

TEST_F(FacadeTest, CallbacksArePostedAndOneShot) {
    // A returning user at level 4: criteria met, posted after construction.
    Previous([](TermsSharedData& s) {
        CheckedNow(s);
        s.hasAcceptedOnFirstRun = true;
        s.previousTermsComplianceLevel = Number{'i', 4, 0.0};
        s.lastTermsConfig = Record(13);
    });
    auto terms = Make(4);
    EXPECT_TRUE(recorder->calls.empty()); // never inside the deciding call
    EXPECT_EQ(Calls(), std::vector<std::string>{"met"});
    EXPECT_EQ(terms->frabbinSharedDataHandler->userAgeCompliance()->name(), "over");
    // A later update asking for re-acceptance posts no pending screen.
    terms->termsUpdatedWithData(Record(13, true));
    EXPECT_EQ(Calls(), std::vector<std::string>{"met"});
    EXPECT_TRUE(terms->isDialogRequiredToBeDisplayed());

    // Level 4 last run, level 1 now: the screen is required again.
    auto again = Make(1);
    EXPECT_TRUE(again->sharedData->reacceptIsPending);
    EXPECT_FALSE(again->sharedData->lastTermsConfig);
    EXPECT_EQ(again->sharedData->ageOfUserOnAccept->AsInt(), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"pending"});
    again->termsUpdatedWithData(Record(13));
    again->postPendingDialogIfNotAlready();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pending", "notMet"}));
}

TEST_F(FacadeTest, PreCoppaWaitsForTheFirstUpdate) {
    Previous(CheckedNow);
    auto terms = Make(1, true);
    EXPECT_TRUE(terms->mustWaitForTermsDataToDownload());
    EXPECT_TRUE(Calls().empty());
    // A failed download tells the delegate nothing.
    terms->termsDownloadFailed();
    EXPECT_TRUE(terms->downloadHasFailed);
    EXPECT_TRUE(Calls().empty());
    auto record = Record(16);
    record->requiresTermsAccept = false;
    record->realNameSensitive = true;
    terms->termsUpdatedWithData(record);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"notMet", "realName"}));
}

TEST_F(FacadeTest, NoticesAfterEveryUpdate) {
    Previous(CheckedNow);
    auto terms = Make(3, false, false, hostkit::locale::Parts{"zh", "CN", ""});
    hostkit::log::Take();
    auto record = std::make_shared<TermsServerData>(); // real-name sensitive by default
    record->displayImpressum = true;
    for (int update = 0; update < 2; ++update)
        terms->termsUpdatedWithData(record);
    hostkit::runloop::testing::RunUntilIdle();
    int realName = 0, impressum = 0, gapp = 0;
    for (const auto& line : hostkit::log::Take()) {
        realName += line.text == "[TermsAPI] ERROR: TermsDelegate countryIsRealNameSensitive method not implemented.";
        impressum += line.text == "[TermsAPI] ERROR: TermsDelegate countryRequiresImpressum method not implemented.";
        gapp += line.text == "[TermsAPI] WARNING: TermsDelegate gappAdvisoryPendingDialogDisplay method not implemented.";
    }
    EXPECT_EQ(realName, 2);
    EXPECT_EQ(impressum, 2);
    EXPECT_EQ(gapp, 2);
    EXPECT_FALSE(terms->haveInformedClientGappDialogRequired);

    auto with = Make(3, false, true, hostkit::locale::Parts{"zh", "CN", ""});
    for (int update = 0; update < 2; ++update)
        with->termsUpdatedWithData(record);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gapp"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "realName"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "impressum"), 2);
}

TEST_F(FacadeTest, HealthAdvisoryRule) {
    Previous(CheckedNow);
    struct Case {
        hostkit::locale::Parts locale;
        bool required;
    };
    const Case cases[] = {{{"zh", "CN", ""}, true},   {{"zh", "SG", "Hans"}, true}, {{"zh", "TW", "Hant"}, false},
                          {{"en", "CN", ""}, false},  {{"ZH", "CN", ""}, false},    {{"", "", ""}, false}};
    for (const Case& c : cases) {
        auto terms = Make(3, false, true, c.locale);
        EXPECT_EQ(terms->isGAPPAdvisoryRequired(), c.required) << c.locale.lang << c.locale.country;
    }
    auto terms = Make(3, false, true, hostkit::locale::Parts{"zh", "CN", ""});
    terms->sharedData->lastTermsConfig = Record(13);
    terms->sharedData->lastTermsConfig->shouldDisplayChinaAdvisory = Number{'B', 0, 0.0};
    EXPECT_FALSE(terms->isGAPPAdvisoryRequired());
    terms->isChinaOnly = true;
    EXPECT_TRUE(terms->isGAPPAdvisoryRequired());
    EXPECT_FALSE(Make(3, false, true, std::nullopt)->isGAPPAdvisoryRequired());

    // Shown for the record's seconds, 1 without them.
    EXPECT_EQ(Make(3)->healthAdvisoryDisplayTimeInSeconds(), 1);
    terms->sharedData->lastTermsConfig->chinaAdvisoryDisplaySeconds = Number{'q', 5, 0.0};
    hostkit::ui::ViewController host;
    terms->showGAPPAdvisoryUsingViewController(host);
    auto* advisory = dynamic_cast<HealthAdvisoryViewController*>(host.Presented());
    ASSERT_TRUE(advisory);
    EXPECT_EQ(advisory->healthAdvisoryTitle->text, "Advisory");
    hostkit::runloop::testing::RunFor(4900);
    EXPECT_TRUE(host.Presented());
    hostkit::runloop::testing::RunFor(200);
    EXPECT_FALSE(host.Presented());

    // Over the age screen, the screen presents it.
    terms->showUIUsingViewController(host);
    terms->showGAPPAdvisoryUsingViewController(host);
    EXPECT_TRUE(terms->ageVerificationViewController->Presented());
    hostkit::runloop::testing::RunFor(5100);
    EXPECT_FALSE(terms->ageVerificationViewController->Presented());
}

TEST_F(FacadeTest, ScreensByLevelAndDownloadState) {
    Previous(CheckedNow);
    struct Case {
        int level;
        bool pre;
        const char* layout;
    };
    const Case cases[] = {{1, true, "AgeVerificationViewController_preCOPPA"},
                          {4, true, "AgeVerificationViewController_preCOPPA"},
                          {3, false, "AgeVerificationViewController_TermsOnly"},
                          {2, false, "AgeVerificationViewController"}};
    for (const Case& c : cases) {
        auto terms = Make(c.level, c.pre);
        hostkit::ui::ViewController host;
        terms->showUIUsingViewController(host);
        ASSERT_TRUE(terms->ageVerificationViewController);
        EXPECT_EQ(terms->ageVerificationViewController->NibName(), c.layout);
        EXPECT_EQ(host.Presented(), terms->ageVerificationViewController.get());
        EXPECT_EQ(terms->ageVerificationViewController->sharedData, terms->sharedData);
        auto first = terms->ageVerificationViewController;
        terms->showUIUsingViewController(host); // only logs
        EXPECT_EQ(terms->ageVerificationViewController, first);
        terms->ageVerificationViewController->LayoutPass();
    }

    // An unsupported level reaches the decisions, which refuse it.
    EXPECT_EQ(Failure([&] { Make(9); }), "Unsupported compliance level");

    auto terms = Make(2);
    EXPECT_EQ(terms->userAge(), 0);
    hostkit::ui::ViewController host;
    terms->createTermsMaxmindInstance();
    terms->termsDownloadFailed();
    terms->showUIUsingViewController(host);
    auto& screen = *terms->ageVerificationViewController;
    EXPECT_TRUE(screen.init_waitingForData && screen.init_straightToRetry);
    screen.ageSlider->Drag(17);
    EXPECT_EQ(terms->userAge(), 17);
    // Retry: the screen shows loading and a download is posted.
    screen.progressHud->GetButton().Tap();
    EXPECT_EQ(screen.progressHud->mode, hostkit::ui::ProgressHud::Mode::Indeterminate);
}

TEST_F(FacadeTest, AcceptanceStoresAndDismisses) {
    Previous(CheckedNow);
    auto terms = Make(1);
    EXPECT_EQ(Calls(), std::vector<std::string>{"pending"});
    hostkit::ui::ViewController host;
    terms->showUIUsingViewController(host);
    auto screen = terms->ageVerificationViewController;
    screen->LayoutPass();
    terms->sharedData->canPassUnderAge = true;
    screen->ageSlider->Drag(10);
    screen->accept();
    EXPECT_EQ(terms->sharedData->versionUserAccepted, (Number{'i', 0, 0.0})); // no record
    EXPECT_EQ(terms->sharedData->ageOfUserOnAccept->AsInt(), 10);
    EXPECT_TRUE(terms->sharedData->hasAcceptedOnFirstRun);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"pending", "notMet"}));
    EXPECT_FALSE(terms->ageVerificationViewController);
    EXPECT_FALSE(host.Presented());
    DataStore::FlushAll();
    EXPECT_EQ(FrabbinSharedDataHandler().userAgeCompliance()->name(), "under");

    // The next launch reads what this one stored.
    auto next = Make(1);
    EXPECT_TRUE(next->sharedData->hasAcceptedOnFirstRun);
    EXPECT_EQ(next->sharedData->ageOfUserOnAccept->AsInt(), 10);
    EXPECT_EQ(Calls(), std::vector<std::string>{"notMet"});

    // Level 3 writes "under" whatever the age; terminateApp ends the process
    // after the stores are flushed.
    std::vector<std::pair<hostkit::process::Kind, int>> exits;
    hostkit::process::testing::SetHook([&](hostkit::process::Kind kind, int status) { exits.emplace_back(kind, status); });
    auto child = Make(3);
    child->terminateApp = true;
    child->showUIUsingViewController(host);
    child->userAcceptedTermsForVersion(Number{'q', 5, 0.0}, Number{'i', 40, 0.0});
    hostkit::runloop::testing::RunUntilIdle();
    hostkit::process::testing::SetHook({});
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].second, 0);
    EXPECT_EQ(FrabbinSharedDataHandler().userAgeCompliance()->name(), "under");
    EXPECT_TRUE(Logged("The user has not met criteria to use this application.  The application is being terminated"));
}

TEST_F(FacadeTest, DownloadsWhenDueAndUpdatesReachTheFile) {
    const struct {
        double agoSeconds;
        bool due;
    } cases[] = {{1209600, false}, {1209601, true}, {-60, true}, {0, false}};
    for (const auto& c : cases) {
        Previous([&](TermsSharedData& s) {
            s.dateLastCheckedDate = hostkit::Date{hostkit::clock::WallSeconds() - c.agoSeconds};
        });
        EXPECT_EQ(Make(3)->termsMaxmind != nullptr, c.due) << c.agoSeconds;
    }
    Previous([](TermsSharedData& s) { s.dateLastCheckedDate.reset(); });
    auto terms = Make(3);
    ASSERT_TRUE(terms->termsMaxmind);

    // A record from the device's region stamps no check date.
    auto regional = Record(16);
    regional->fromDeviceRegion = true;
    regional->countryCode = "FR";
    regional->euDialogText = true;
    terms->termsUpdatedWithData(regional);
    EXPECT_FALSE(terms->sharedData->dateLastCheckedDate);
    DataStore::FlushAll();
    auto next = Make(3);
    EXPECT_TRUE(next->termsMaxmind); // looks up again
    EXPECT_TRUE(next->sharedData->euDialogText); // saved with the update
    EXPECT_EQ(next->sharedData->countryCode, "FR");

    next->termsUpdatedWithData(Record(13));
    EXPECT_TRUE(next->sharedData->dateLastCheckedDate);
    next->_testApp_clearHTTPCacheData();
    EXPECT_FALSE(next->sharedData->dateLastCheckedDate);
    next->_testApp_clearData();
    EXPECT_FALSE(next->sharedData);
    EXPECT_FALSE(next->urlForUserAgreement());
    EXPECT_FALSE(next->isDialogRequiredToBeDisplayed());
    next->termsUpdatedWithData(Record(13)); // dropped, no crash
    DataStore::FlushAll();
    EXPECT_TRUE(DataStore(std::string("Terms_DataStore")).dictionary().empty());
}

TEST_F(FacadeTest, TextsAndAddresses) {
    Previous(CheckedNow);
    auto terms = Make(3);
    EXPECT_EQ(terms->textForPrivacyPolicyButton(), "Privacy");
    EXPECT_EQ(terms->textForTOSButton(), "Agreement");
    EXPECT_EQ(terms->textForRealNameSensitiveDialog(), "Real names please");
    fixtures::WriteOverrideBundle(roots, {{"frabbin_privacyPolicyUrl", "https://override.example/p"}});
    EXPECT_EQ(terms->urlForPrivacyPolicy(), "https://override.example/p");
    hostkit::ui::ViewController host;
    hostkit::log::Take();
    terms->showTOSUIUsingViewController(host);
    EXPECT_FALSE(host.Presented());
    auto lines = hostkit::log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.rfind("[TermsAPI] showTOSUIUsingViewController [<ViewController: ", 0), 0u);

    std::filesystem::remove_all(roots.Content() + "/AgeVerification.bundle");
    EXPECT_FALSE(terms->textForPrivacyPolicyButton());
    EXPECT_FALSE(terms->bundle());
}

} // namespace
} // namespace terms

namespace terms {
namespace {

TEST_F(FacadeTest, FirstLaunchLooksTheCountryUp) {
    hostkit::testing::LoopbackServer server(hostkit::testing::LoopbackServer::Scheme::Https);
    hostkit::settings::Override("terms.geoIpServiceHost", "127.0.0.1:" + std::to_string(server.Port()));
    hostkit::settings::Override("terms.geoIpAccountId", "654321");
    hostkit::settings::Override("terms.geoIpLicenceKey", "ZyXwVuTsRqPo");
    hostkit::settings::Override("sim.geoip.country", "DE");
    hostkit::testing::geoip::Route(server, "654321", "ZyXwVuTsRqPo");

    auto terms = Make(2, true); // pre-COPPA: waits for the country
    EXPECT_TRUE(hostkit::runloop::testing::RunUntil([&] { return !recorder->calls.empty(); }, 60000));
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pending", "realName", "impressum"}));
    ASSERT_TRUE(terms->sharedData->lastTermsConfig);
    EXPECT_EQ(terms->sharedData->countryCode, "DE");
    EXPECT_TRUE(terms->sharedData->euDialogText);
    EXPECT_TRUE(terms->sharedData->dateLastCheckedDate);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The bundle's language header stays off the geo-IP request.
    EXPECT_EQ(server.Requests()[0].Header("Accept-Language"), "");
}

} // namespace
} // namespace terms
