#include "sdk/publisher/persistence/TarvelVeltraIdManagerImpl.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"
#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/notify/Notify.h"

#include <gtest/gtest.h>

namespace {

class VeltraIdManagerTest : public SdkTest {
protected:
    VeltraIdManagerTest() {
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(0);
        environment = std::make_shared<TarvelEnvironmentDataContainer>();
        TarvelBase::registerComponent(environment, environment->getComponentId());
        for (const char* name : {VELTRA_ID_MANAGER_NOTIFICATION_VELTRA_ID_CHANGED,
                                 VELTRA_ID_MANAGER_NOTIFICATION_ANONYMOUS_VELTRA_ID_CHANGED})
            hostkit::notify::Center::Default().Observe(name, nullptr, [this](const hostkit::notify::Note& note) {
                notes.push_back(note.name.substr(note.name.rfind('.') + 1) + " " +
                                note.userInfo.Find("previousVeltraId")->AsText() + ">" +
                                note.userInfo.Find("currentVeltraId")->AsText());
            });
        Lines();
    }
    ~VeltraIdManagerTest() override { TarvelBase::teardownTarvel(); }

    // A new manager in place of the core's (the old one sleeps, the new one wakes).
    std::shared_ptr<TarvelVeltraIdManagerImpl> Start() {
        auto manager = std::make_shared<TarvelVeltraIdManagerImpl>();
        TarvelBase::registerComponent(manager, manager->getComponentId());
        return manager;
    }
    void EnvironmentReports(const char* id) {
        environment->setVeltraAnonymousId(std::string(id));
        hostkit::notify::Center::Default().Post(VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED, nullptr,
                                                hostkit::Value(hostkit::Dict{{"result", hostkit::Value("1")}}));
    }

    std::shared_ptr<TarvelEnvironmentDataContainer> environment;
    std::vector<std::string> notes;
};

TEST_F(VeltraIdManagerTest, AnonymousIdFollowsTheEnvironmentAndTheCurrentIdFollowsIt) {
    auto manager = Start();
    EXPECT_EQ(manager->getVeltraId(), std::nullopt);
    EnvironmentReports("111");
    EXPECT_EQ(manager->anonymousVeltraId(), "111");
    EXPECT_EQ(manager->getVeltraId(), "111");
    EXPECT_TRUE(notes.empty()); // no valid id was replaced

    EnvironmentReports("222");
    EXPECT_EQ(notes, (std::vector<std::string>{"anonymous_veltra_id_changed 111>222", "veltra_id_changed 111>222"}));

    manager->setAnonymousVeltraId(std::string());
    EXPECT_TRUE(Contains(Lines(), "Attempt to set invalid anonymous Veltra ID over existing ID, 222. Ignoring attempt."));
    EXPECT_EQ(manager->getAnonymousVeltraId(), "222");

    // Stores: the anonymous id in the backed-up document store, the rest in the cache store.
    auto anonymous = TarvelPersistenceService::getPersistenceForTarvelComponent(
        "com.qo.tarvel.veltraidmanager.anonymousId", TARVEL_PERSISTENCE_DOCUMENT);
    EXPECT_EQ(anonymous->getStringValue("anonymousId"), "222");
    EXPECT_EQ(anonymous->getStringValue("dataVersion"), "1.0.0");
    EXPECT_TRUE(anonymous->backUp());
    auto main = TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.veltraidmanager",
                                                                           TARVEL_PERSISTENCE_CACHE);
    EXPECT_EQ(main->getStringValue("currentId"), "222");
    EXPECT_FALSE(main->hasKey("authenticator"));
}

// The environment's notification may still be under way on the network
// thread when the manager goes to sleep: that delivery stores nothing.
TEST_F(VeltraIdManagerTest, ADeliveryThatMeetsTheSleepStoresNothing) {
    auto manager = Start();
    EnvironmentReports("111");
    manager->cleanup();
    environment->setVeltraAnonymousId(std::string("222"));
    manager->onVeltraEnvironmentStartupRequestsFinished();
    EXPECT_EQ(manager->anonymousVeltraId(), "111");
    auto anonymous = TarvelPersistenceService::getPersistenceForTarvelComponent(
        "com.qo.tarvel.veltraidmanager.anonymousId", TARVEL_PERSISTENCE_DOCUMENT);
    EXPECT_EQ(anonymous->getStringValue("anonymousId"), "111");
    EXPECT_TRUE(notes.empty());
}

TEST_F(VeltraIdManagerTest, LoginAndLogoutCodes) {
    EnvironmentReports("111");
    auto manager = Start();
    struct Case {
        const char* action;
        std::string id;
        std::string authenticator;
        int64_t code; // 0: success
        std::string reason;
    };
    const Case cases[] = {
        {"logout", "", "brisel", 5001, "Already logged out."},
        {"login", "12a", "brisel", 5002, "Veltra ID must be numeric digits."},
        {"login", "", "brisel", 5002, "Veltra ID must be numeric digits."},
        {"login", "42", "", 5003, "Authenticator string required for login API."},
        {"login", "42", "brisel", 0, ""},
        {"login", "43", "facebook", 5001, "Already logged in with authenticator, brisel"},
        {"logout", "", "", 5003, "Authenticator string required for logout API."},
        {"logout", "", "facebook", 5000, "Logout must be performed by the same authenticator that logged in, brisel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.id + " " + c.authenticator);
        TarvelErrorRef error = std::string(c.action) == "login" ? manager->loginWithVeltraId(c.id, c.authenticator)
                                                                : manager->logoutFromAuthenticator(c.authenticator);
        EXPECT_EQ(error ? error->code() : 0, c.code);
        if (error) {
            EXPECT_EQ(error->domain(), "TarvelVeltraIdManager");
            EXPECT_EQ(error->reason(), c.reason);
        }
    }
    EXPECT_EQ(manager->getVeltraId(), "42");
    EXPECT_EQ(manager->authenticatorIdentifier(), "brisel");
    EXPECT_EQ(notes, std::vector<std::string>{"veltra_id_changed 111>42"});
}

TEST_F(VeltraIdManagerTest, ARestartKeepsTheLoginAndALogoutWithoutSleep) {
    EnvironmentReports("111");
    auto manager = Start();
    ASSERT_EQ(manager->loginWithVeltraId("42", "brisel"), nullptr);
    environment->setVeltraAnonymousId(std::string("333"));
    auto restarted = Start();
    EXPECT_EQ(restarted->getVeltraId(), "42");
    EXPECT_EQ(restarted->authenticatorIdentifier(), "brisel");
    EXPECT_EQ(restarted->anonymousVeltraId(), "111");
    EnvironmentReports("444"); // the anonymous id changes, the login id stays
    EXPECT_EQ(restarted->getVeltraId(), "42");
    EXPECT_EQ(restarted->anonymousVeltraId(), "444");

    // Logout is stored at once: a kill before the next save finds the player logged out.
    ASSERT_EQ(restarted->logoutFromAuthenticator("brisel"), nullptr);
    EXPECT_EQ(restarted->getVeltraId(), "444");
    auto main = TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.veltraidmanager",
                                                                           TARVEL_PERSISTENCE_CACHE);
    EXPECT_FALSE(main->hasKey("authenticator"));
    EXPECT_EQ(main->getStringValue("currentId"), "444");
}

} // namespace
