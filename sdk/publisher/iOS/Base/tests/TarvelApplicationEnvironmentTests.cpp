/*
 * Runs the application environment component inside a real core and checks what it reports,
 * stores, logs and posts. The fixture puts device languages and an Info dictionary in place, then
 * creates and sets up a core. Tests change one input, such as a setting, the store, the wall clock
 * or the network component, and read the result back through the environment. Restart swaps in a
 * new core, which shows what survives in persistence. Log lines are drained before the step under
 * test, so that a match belongs to that step.
 */
#include "TarvelTestSupport.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironmentImpl.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using hostkit::Value;

// A network component whose status a test sets; it posts the change.
class TestNetwork : public TarvelNetwork {
public:
    // The id equals that of the platform's network row, so registering this object puts it in the
    // place of the built-in component.
    std::string getComponentId() override { return "com.qo.tarvel.network"; }
    TarvelNetworkStatus getNetworkStatus() override { return status; }
    std::optional<std::string> getHttpProxy() override { return std::nullopt; }
    // The status is stored before the post, because observers run inside Post and may ask for the
    // new status straight away.
    void Set(TarvelNetworkStatus s) {
        status = s;
        hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, this);
    }
    TarvelNetworkStatus status = TARVEL_NETWORK_NONE;
};

class TarvelApplicationEnvironmentTest : public SdkTest {
protected:
    // Settings and Info dictionary are written before Restart, so the core and its components find
    // them from their first read.
    TarvelApplicationEnvironmentTest() {
        hostkit::settings::Override("locale.languages", nlohmann::json::array({"de-DE", "en-US"}));
        WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3","CFBundleDisplayName":"Qv3","CFBundleVersion":"1.2"})");
        Restart();
    }
    // Injecting a null mock drops the current core, so getInstance creates a new one. The log
    // threshold is set after set-up because the log's own set-up reads its level and would
    // overwrite it.
    void Restart() {
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(0);
        environment = std::dynamic_pointer_cast<TarvelApplicationEnvironmentImpl>(
            TarvelApplicationEnvironment::getComponent());
        // ASSERT_TRUE needs a function returning void, which is why this work sits in Restart and
        // not in the constructor.
        ASSERT_TRUE(environment);
        // Throws away the lines logged while starting, so tests see what they cause themselves.
        Lines();
    }
    int Posts(const std::string& name) {
        int n = 0;
        for (const auto& note : notes)
            n += note == name;
        return n;
    }
    // The subscriptions belong to the notification centre and not to the core, so they keep
    // counting after a Restart; call this once per test.
    void Watch() {
        for (const char* name : {TARVEL_NOTIFICATION_LANGUAGE_CHANGE, TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE,
                                 TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED})
            hostkit::notify::Center::Default().Observe(name, nullptr, [this](const hostkit::notify::Note& n) {
                notes.push_back(n.name);
                // Holds the most recent payload of any watched name, so it has to be checked
                // before the next post.
                last = n.userInfo;
            });
    }

    std::shared_ptr<TarvelApplicationEnvironmentImpl> environment;
    std::vector<std::string> notes;
    Value last;
};

// Follows one code from the device default through storing, normalising and validating to a
// restart. Validation warns but does not reject: a malformed or unknown code is stored all the
// same, while an empty one is ignored.
TEST_F(TarvelApplicationEnvironmentTest, LanguageRuleWithItsWarnings) {
    EXPECT_EQ(environment->getApplicationLanguageCode(), "de-DE"); // the device's, not stored
    Watch();
    environment->setApplicationLanguageCode("en_US");
    EXPECT_EQ(environment->getApplicationLanguageCode(), "en-US");
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_LANGUAGE_CHANGE), 1);
    environment->setApplicationLanguageCode("en-US"); // same: stored again, nothing posted
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_LANGUAGE_CHANGE), 1);
    environment->setApplicationLanguageCode("");
    EXPECT_EQ(environment->getApplicationLanguageCode(), "en-US");
    // Drains earlier messages, since the loop below compares an exact number of error lines per
    // case.
    Lines();

    struct Case {
        const char* code;
        const char* stored;
        std::vector<const char*> warnings;
    };
    // A code of the wrong letter case is malformed as a whole and gives one warning. The
    // well-formed xx-YY has its fields looked up separately and gives two. Underscores become
    // hyphens, so pt_BR is stored as pt-BR.
    for (const Case& c : {Case{"EN-us", "EN-us", {"Malformed language code EN-us"}},
                          Case{"xx-YY", "xx-YY", {"Unknown language field xx", "Unknown region field YY"}},
                          Case{"zh-Hans-CN", "zh-Hans-CN", {}}, Case{"pt_BR", "pt-BR", {}}}) {
        SCOPED_TRACE(c.code);
        environment->setApplicationLanguageCode(c.code);
        EXPECT_EQ(environment->getApplicationLanguageCode(), c.stored);
        std::vector<std::string> lines = Lines();
        int errors = 0;
        for (const std::string& l : lines)
            errors += l.rfind("TRV_ERROR>AppEnv>", 0) == 0;
        // Comparing the count as well as the texts catches an extra warning that the text checks
        // below would miss.
        EXPECT_EQ(errors, static_cast<int>(c.warnings.size()));
        for (const char* w : c.warnings)
            EXPECT_TRUE(Contains(lines, w)) << w;
    }
    EXPECT_EQ(environment->getShortApplicationLanguageCode(), "pt");
    // The store is suspended before its core is dropped, so the next core can read back what this
    // one saved.
    TarvelPersistenceService::getComponent()->suspend();
    Restart();
    EXPECT_EQ(environment->getApplicationLanguageCode(), "pt-BR"); // restored from the store
}

TEST_F(TarvelApplicationEnvironmentTest, CarrierIds) {
    struct Case {
        // Nested braces whose pairs start with a string become a JSON object, and nullptr becomes
        // JSON null, the case without a carrier.
        nlohmann::json carrier;
        const char* id;
    };
    // The id is two fields padded with zeros to three digits each: mcc 1 and mnc 2 give 001 and
    // 002, hence 001002. An empty mnc counts as 000, and no carrier at all gives six zeros.
    for (const Case& c : {Case{{{"mcc", "310"}, {"mnc", "12"}, {"name", "AT&T"}}, "310012"},
                          Case{{{"mcc", "310"}, {"name", "Verizon"}}, "310012"},
                          Case{{{"mcc", "310"}, {"mnc", ""}, {"name", "Other"}}, "310000"},
                          Case{{{"mcc", "1"}, {"mnc", "2"}}, "001002"}, Case{nullptr, "000000"}}) {
        SCOPED_TRACE(c.carrier.dump());
        hostkit::settings::Override("device.carrier", c.carrier);
        // The carrier is read again on resume, so a changed setting shows up without a new core.
        environment->resume();
        EXPECT_EQ(environment->getCarrier(), c.id);
    }
}

TEST_F(TarvelApplicationEnvironmentTest, FoldersParametersAndBundleFacts) {
    EXPECT_EQ(environment->getDocumentPath(), hostkit::fs::DocumentsDir() + "/Tarvel/live");
    EXPECT_EQ(environment->getCachePath(), hostkit::fs::CachesDir() + "/Tarvel/live");
    EXPECT_EQ(environment->getTempPath(), hostkit::fs::CachesDir() + "/Tarvel/live/temp");
    EXPECT_TRUE(hostkit::fs::Stat(environment->getDocumentPath()).isDir);
    const std::string leftover = environment->getTempPath() + "/old/file";
    hostkit::fs::MakeFolders(environment->getTempPath() + "/old");
    ASSERT_TRUE(hostkit::fs::WriteFileAtomic(leftover, {}).ok());
    // Set-up empties the temp folder. The leftover is nested to show that a folder goes together
    // with its content, and the log names the top entry, old, and not the file in it.
    environment->setup();
    EXPECT_TRUE(hostkit::fs::List(environment->getTempPath()).empty());
    EXPECT_TRUE(Contains(Lines(), "Delete temp file old"));

    EXPECT_EQ(environment->getParameter("platform"), "iOS");
    EXPECT_EQ(environment->getParameter("deviceManufacturer"), "APPLE");
    EXPECT_EQ(environment->getParameter("deviceLanguage"), "de-DE");
    EXPECT_EQ(environment->getParameter("displayWidth"), "1024");
    EXPECT_FALSE(environment->getParameter("fbAttrId"));
    EXPECT_EQ(environment->getApplicationBundleId(), "com.tandrel.qv3");
    EXPECT_EQ(environment->getApplicationName(), "Qv3");
    EXPECT_EQ(environment->getApplicationVersion(), "1.2");
    WriteInfo(R"({"TarvelBundleIdOverride":"com.other"})");
    EXPECT_EQ(environment->getApplicationBundleId(), "com.tandrel.qv3"); // cached once found
    Lines();
    // The version is not cached like the bundle id: the new Info dictionary replaced the whole old
    // one, so the lookup finds nothing and logs a fatal line.
    EXPECT_FALSE(environment->getApplicationVersion());
    EXPECT_TRUE(Contains(Lines(), "TRV_FATAL>AppEnv> Expected non-empty string for plist property BundleVersion."));
}

// A post means that the map really changed: setting the same id again or clearing an absent one is
// silent. An empty value removes the entry, and an empty key is refused with a log line.
TEST_F(TarvelApplicationEnvironmentTest, PlayerIdsAndTheirNotification) {
    Watch();
    environment->setPlayerId("", "gamePlayerId"); // empty on an empty map: nothing
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE), 0);
    environment->setGameSpecifiedPlayerId("p1");
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE), 1);
    EXPECT_EQ(last.Find("gamePlayerId")->AsText(), "p1");
    environment->setPlayerId("p1", "gamePlayerId");
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE), 1);
    environment->setPlayerId("x", "");
    EXPECT_TRUE(Contains(Lines(), "setPlayerId: Empty/Null key"));
    TarvelPersistenceService::getComponent()->suspend();
    Restart();
    EXPECT_EQ(environment->getGameSpecifiedPlayerId(), "p1"); // restored, nothing posted
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE), 1);
    environment->setPlayerId("", "gamePlayerId");
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE), 2);
    EXPECT_TRUE(environment->getPlayerIdMap().empty());
}

TEST_F(TarvelApplicationEnvironmentTest, AgeComplianceByStoredTime) {
    EXPECT_EQ(environment->getAgeCompliance(), -1);
    // This opens the environment's own cache store by its component id, so the values written here
    // are the ones getAgeCompliance reads.
    auto store = TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.environment.application",
                                                                            TARVEL_PERSISTENCE_CACHE);
    store->setValue(Value(hostkit::Date{hostkit::clock::WallSeconds()}), "timeRetrieved");
    store->setValue(Value("13"), "ageRequirement");
    EXPECT_EQ(environment->getAgeCompliance(), 13);
    // The stored age holds for less than 86400 seconds after timeRetrieved. At 86399 it is still
    // 13; the next step adds one second to the moved clock, reaches 86400 and gets -1, the answer
    // for no known age.
    hostkit::clock::testing::SetWall(hostkit::clock::WallSeconds() + 86399);
    EXPECT_EQ(environment->getAgeCompliance(), 13);
    hostkit::clock::testing::SetWall(hostkit::clock::WallSeconds() + 1);
    EXPECT_EQ(environment->getAgeCompliance(), -1);
}

TEST_F(TarvelApplicationEnvironmentTest, AgeRefreshWaitsForANetworkStatusChange) {
    Watch();
    auto network = std::make_shared<TestNetwork>();
    // Registered after set-up, so it replaces the running network component. Its status starts as
    // TARVEL_NETWORK_NONE, which makes the refresh below wait.
    core->componentManager().registerComponent(network, "com.qo.tarvel.network");
    environment->refreshAgeCompliance(); // no network
    EXPECT_TRUE(Contains(Lines(), "Adding network observer for age compliance refresh"));
    EXPECT_TRUE(notes.empty());

    // A second observer would run the refresh twice on the next change, and the count of one below
    // would fail.
    EXPECT_FALSE(environment->checkAndListenForNetworkStatus()); // already listening: not twice
    network->Set(TARVEL_NETWORK_OK);
    // The status change re-ran the refresh; without a backend network here it
    // reports a failure.
    ASSERT_EQ(Posts(TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED), 1);
    EXPECT_EQ(last.Find("result")->AsText(), TARVEL_DICTIONARY_VALUE_RESULT_FAILURE);
    EXPECT_TRUE(last.Find("error")->Err());
    network->Set(TARVEL_NETWORK_DEAD); // no longer listening
    EXPECT_EQ(Posts(TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED), 1);
}

} // namespace
