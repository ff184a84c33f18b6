#include "sdk/publisher/veltra/tests/VeltraTestSupport.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceService.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"
#include "sdk/publisher/network/TarvelNetworkReachability.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"
#include "sdk/publisher/persistence/TarvelVeltraIdManager.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironmentUpdater.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/testing/Veltra.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <nlohmann/json.hpp>

namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::LoopbackServer;
namespace veltra = hostkit::testing::veltra;
using Qo::Tarvel::Base::TarvelCppNetworkClientManager;

std::string Path(const LoggedRequest& r) { return r.target.substr(0, r.target.find('?')); }

class VeltraEnvironmentTest : public SdkTest {
protected:
    VeltraEnvironmentTest() {
        WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3","CFBundleVersion":"1.2","TarvelConfiguration":"int"})");
        hostkit::settings::Override("tarvel.director.int", server.Url(""));
        ServeNetworkChecks(server);
        veltra::Route(server);
        for (const char* name : {VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_STARTED,
                                 VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_ENVIRONMENT_DATA_CHANGED,
                                 VELTRA_ENVIRONMENT_NOTIFICATION_APP_VERSION_CHECK_FINISHED,
                                 VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED,
                                 VELTRA_ENVIRONMENT_NOTIFICATION_RESTORED_FROM_PERSISTENT})
            hostkit::notify::Center::Default().Observe(name, nullptr, [this](const hostkit::notify::Note& note) {
                std::string event = note.name.substr(note.name.rfind('.') + 1);
                if (const hostkit::Value* result = note.userInfo.Find("result"))
                    event += " " + result->AsText();
                if (const hostkit::Value* error = note.userInfo.Find("error"))
                    event += " " + std::to_string(error->Err()->code);
                if (note.name == VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_ENVIRONMENT_DATA_CHANGED && Stored())
                    event += " stored";
                std::lock_guard lock(mutex);
                events.push_back(event);
            });
    }
    ~VeltraEnvironmentTest() override { Stop(); }

    void Launch() {
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(0);
        manager->restore();
    }
    void Stop() {
        server.Release();
        TarvelBase::teardownTarvel();
        manager->cleanup();
        manager->teardown();
        EXPECT_TRUE(WaitFor([] { return Qo::Tarvel::Base::TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    }
    static bool Stored() {
        auto store = TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.environment.veltra",
                                                                                TARVEL_PERSISTENCE_CACHE);
        return store && store->hasKey("environmentData");
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    int Count(const std::string& prefix) {
        int n = 0;
        for (const std::string& e : Events())
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    bool Finished(int n) { return WaitFor([&] { return Count("startup_requests_finished") >= n; }); }
    // A first launch that fetches and stores the environment, then a stop;
    // its events are forgotten so the next launch's stand alone.
    bool FirstLaunchThenStop() {
        Launch();
        if (!Finished(1))
            return false;
        Stop();
        std::lock_guard lock(mutex);
        events.clear();
        return true;
    }
    // The backend's requests (all of them, or those of one path). The core's
    // age-compliance service asks for the player's requirements whenever the
    // data comes, at a moment of its own: left out unless asked for.
    std::vector<LoggedRequest> Api(const std::string& path = "") {
        std::vector<LoggedRequest> requests;
        const std::string& ageCompliance = Qo::Tarvel::Base::AgeCompliance::PATH_GEO_AGE_REQUIREMENTS;
        for (const LoggedRequest& r : server.Requests())
            if (r.method != "HEAD" && (path.empty() ? Path(r) != ageCompliance : Path(r) == path))
                requests.push_back(r);
        return requests;
    }
    static std::shared_ptr<TarvelVeltraEnvironment> Environment() { return TarvelVeltraEnvironment::getComponent(); }
    // Every byte below the data folder.
    std::string DataBytes() {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(roots.Data()))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                all += bytes.str();
            }
        return all;
    }
    void Resume(double afterSeconds) {
        hostkit::clock::testing::SetWall(hostkit::clock::WallSeconds() + afterSeconds);
        core->onApplicationBackground();
        core->onApplicationForeground();
    }

    std::shared_ptr<TarvelCppNetworkClientManager> manager = TarvelCppNetworkClientManager::getComponent();
    LoopbackServer server;
    std::mutex mutex;
    std::vector<std::string> events;
};

TEST_F(VeltraEnvironmentTest, FirstLaunchFetchesStoresAndServesTheGame) {
    hostkit::log::Take();
    Launch();
    ASSERT_TRUE(Finished(1));
    EXPECT_EQ(Events(), (std::vector<std::string>{"startup_requests_started 1", "startup_environment_data_changed stored",
                                                  "app_version_check_finished 1", "startup_requests_finished 1"}));
    const std::vector<LoggedRequest> requests = Api();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(Path(requests[0]), veltra::kDirectorPath);
    EXPECT_EQ(Path(requests[1]), veltra::kGetDeviceIdPath);
    EXPECT_EQ(Path(requests[2]), veltra::kGetAnonUidPath);
    for (const char* part : {"bundleId=com.tandrel.qv3", "serverEnvironment=int", "sdkVer=1.61.1.7", "apiVer=1.0.0", "deviceString="})
        EXPECT_NE(requests[0].target.find(part), std::string::npos) << part;
    EXPECT_NE(requests[2].target.find("qodeviceid=dev-1"), std::string::npos);
    EXPECT_NE(requests[2].target.find("updatePriority=false"), std::string::npos);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].Header("SDK-VERSION"), "1.61.1.7");
        EXPECT_EQ(requests[i].Header("SDK-TYPE"), "Tarvel");
        EXPECT_TRUE(std::regex_match(requests[i].Header("QOM-SESSION"), std::regex("[0-9a-f]{32}")));
    }

    auto environment = Environment();
    EXPECT_TRUE(environment->isDataAvailable());
    EXPECT_EQ(environment->getQoDeviceId(), "dev-1");
    EXPECT_EQ(environment->getVeltraId(), "424242");
    EXPECT_EQ(environment->getSellId(), "412");
    EXPECT_EQ(environment->getServerUrlWithKey("korvex.proxy"), server.Url(""));
    EXPECT_EQ(TarvelVeltraIdManager::getComponent()->getVeltraId(), "424242");

    // The game's road.
    std::atomic<bool> answered{false};
    std::string country;
    Qo::Tarvel::Base::TarvelCppAgeComplianceService::getService()->requestRequirements(
        [&](const Json::Value& requirements, const Qo::Tarvel::Base::TarvelCppError& error) {
            country = error.isNull() ? requirements["country"].asString() : error.getReason();
            answered = true;
        });
    ASSERT_TRUE(WaitFor([&] { return answered.load(); }));
    EXPECT_EQ(country, "US");
    // The service may have asked once already on its own, when the data came.
    const std::vector<LoggedRequest> geo = Api(veltra::kGeoAgePath);
    ASSERT_FALSE(geo.empty());
    for (const LoggedRequest& request : geo)
        EXPECT_NE(request.target.find("client_id=qv3-client"), std::string::npos);

    // The application environment's age lookup goes out through the gated
    // entry once the environment has its data.
    auto application = TarvelApplicationEnvironment::getComponent();
    application->refreshAgeCompliance();
    EXPECT_TRUE(WaitFor([&] { return application->getAgeCompliance() == 13; }));
    ASSERT_FALSE(Api(veltra::kAgeByIpPath).empty());
    EXPECT_EQ(Api(veltra::kAgeByIpPath).back().Header("QO-SELL-ID"), "412");

    // The client secret reaches neither the logs nor the stored bytes.
    Stop();
    for (const hostkit::log::Line& line : hostkit::log::Take())
        EXPECT_EQ(line.text.find(veltra::kClientSecret), std::string::npos) << line.text;
    EXPECT_TRUE(Stored());
    EXPECT_EQ(DataBytes().find(veltra::kClientSecret), std::string::npos);
    Launch();
}

TEST_F(VeltraEnvironmentTest, NextLaunchRestoresAndValidatesAfterFiveMinutes) {
    ASSERT_TRUE(FirstLaunchThenStop());
    const size_t before = Api().size();
    Launch();
    EXPECT_EQ(Events(), std::vector<std::string>{"restored_from_persistent"});
    EXPECT_TRUE(Environment()->isDataAvailable());
    Resume(299);
    EXPECT_EQ(Api().size(), before); // fresh enough: nothing sent

    Resume(2); // 301 s
    ASSERT_TRUE(Finished(1));
    const std::vector<LoggedRequest> after = Api();
    ASSERT_EQ(after.size(), before + 2); // director and validation; the anonymous id is known
    EXPECT_EQ(Path(after[before + 1]), veltra::kValidateDeviceIdPath);
    EXPECT_NE(after[before + 1].target.find("qodeviceid=dev-1"), std::string::npos);
    EXPECT_EQ(Environment()->getQoDeviceId(), "dev-1");

    // -20094 drops the cached id (kept even when the update then fails), -20093 keeps it.
    server.Route("GET", veltra::kGetDeviceIdPath, veltra::Json("{}", 500));
    for (int code : {-20093, -20094}) {
        SCOPED_TRACE(code);
        server.Route("GET", veltra::kValidateDeviceIdPath,
                     veltra::Json(R"({"resultCode":)" + std::to_string(code) + R"(,"message":"no"})"));
        const int finished = Count("startup_requests_finished");
        const size_t sent = Api(veltra::kGetDeviceIdPath).size();
        Resume(301);
        ASSERT_TRUE(Finished(finished + 1));
        EXPECT_EQ(Events().back(), "startup_requests_finished 0 2003");
        EXPECT_EQ(Api(veltra::kGetDeviceIdPath).size(), sent + 4);
        auto store = TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.environment.veltra",
                                                                                TARVEL_PERSISTENCE_CACHE);
        EXPECT_EQ(Environment()->isDataAvailable(), true);
        EXPECT_EQ(Environment()->getQoDeviceId(), code == -20093 ? std::optional<std::string>("dev-1") : std::nullopt);
    }
}

// Another component may look the environment up while the components are
// still being restored (a network change sends the age lookup): it sees the
// stored data, and no update starts behind the restore's back.
TEST_F(VeltraEnvironmentTest, ALookupBeforeTheRestoreReadsTheStoredData) {
    ASSERT_TRUE(FirstLaunchThenStop());
    const size_t before = Api().size();
    std::optional<std::string> sellId;
    const hostkit::notify::Token early = hostkit::notify::Center::Default().Observe(
        TARVEL_NOTIFICATION_COMPONENT_INDEPENDENT_SETUP_FINISHED, nullptr,
        [&](const hostkit::notify::Note&) { sellId = Environment()->getSellId(); });
    Launch();
    hostkit::notify::Center::Default().Remove(early);
    EXPECT_EQ(sellId, "412");
    EXPECT_EQ(Events(), std::vector<std::string>{"restored_from_persistent"});
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(Api().size(), before);
    EXPECT_TRUE(Environment()->isDataAvailable());
}

TEST_F(VeltraEnvironmentTest, OfflineAtLaunchTheUpdateWaitsForTheNetwork) {
    hostkit::net::sim::SetReachability(0);
    server.Route("HEAD", "/primary", veltra::Json("", 500));
    server.Route("HEAD", "/secondary", veltra::Json("", 500));
    Launch();
    ASSERT_TRUE(WaitFor([] { return TarvelNetwork::getComponent()->getNetworkStatus() == TARVEL_NETWORK_NONE; }));
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_FALSE(Environment()->isDataAvailable());
    EXPECT_FALSE(Environment()->isUpdateInProgress()); // waiting is not an update
    EXPECT_TRUE(Api().empty());
    EXPECT_EQ(Count("startup_requests_started"), 0);

    ServeNetworkChecks(server);
    hostkit::net::sim::SetReachability(TarvelNetworkReachability::REACHABLE);
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_TRUE(Finished(1));
    EXPECT_EQ(Events().back(), "startup_requests_finished 1");
    EXPECT_TRUE(Environment()->isDataAvailable());
}

TEST_F(VeltraEnvironmentTest, DirectorTimeOutRateLimitsForSixtySeconds) {
    hostkit::testing::Reply held = veltra::Json("{}");
    held.hold = true;
    server.Route("GET", veltra::kDirectorPath, held);
    Launch();
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    hostkit::clock::testing::Advance(31000);
    ASSERT_TRUE(Finished(1));
    EXPECT_EQ(Events().back(), "startup_requests_finished 0 2002");
    EXPECT_EQ(Api(veltra::kDirectorPath).size(), 1u); // a time-out is not retried
    const double trigger = hostkit::clock::WallSeconds();
    server.Route("GET", veltra::kDirectorPath, veltra::Json(veltra::DirectorReply(server)));

    hostkit::clock::testing::SetWall(trigger + 60);
    EXPECT_EQ(Environment()->getSellId(), std::nullopt); // exactly 60 s: still limited
    EXPECT_FALSE(Environment()->isUpdateInProgress());
    hostkit::clock::testing::SetWall(trigger + 61);
    Environment()->getSellId(); // starts one
    ASSERT_TRUE(Finished(2));
    EXPECT_EQ(Environment()->getSellId(), "412");
}

TEST_F(VeltraEnvironmentTest, DirectorFailuresByKind) {
    struct Case {
        hostkit::testing::Reply reply;
        size_t requests;
        std::string finished;
    };
    const Case cases[] = {
        {veltra::Json(R"({"resultCode":-70002})"), 1, "startup_requests_finished 0 2001"},
        {veltra::Json("{}", 503), 4, "startup_requests_finished 0 "},
        {veltra::Json(R"({"resultCode":-5,"message":"bad"})"), 4, "startup_requests_finished 0 -5"},
        {veltra::Json("{\"cut"), 4, "startup_requests_finished 0 1006"},
        {veltra::Json(""), 4, "startup_requests_finished 0 1006"},
        {veltra::Json(std::string(5000, '[')), 4, "startup_requests_finished 0 1006"},
    };
    Launch();
    ASSERT_TRUE(Finished(1));
    int finished = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body.substr(0, 30) + " " + std::to_string(c.reply.status));
        server.Route("GET", veltra::kDirectorPath, c.reply);
        const size_t before = Api(veltra::kDirectorPath).size();
        Resume(301);
        ASSERT_TRUE(Finished(++finished));
        EXPECT_EQ(Api(veltra::kDirectorPath).size() - before, c.requests);
        EXPECT_EQ(Events().back().rfind(c.finished, 0), 0u) << Events().back();
        EXPECT_EQ(Environment()->getKorrinClientId(), "qv3-client"); // the last good data stays
    }
}

TEST_F(VeltraEnvironmentTest, HostileDirectorDataIsSkippedOrRefused) {
    const std::string base = server.Url("");
    server.Route("GET", veltra::kDirectorPath,
                 veltra::Json(R"({"resultCode":"x","sellId":"412","hwId":[1],"clientId":7,"serverData":[)"
                              R"({"key":"veltra.user","value":")" + base + R"("},)"
                              R"({"key":7,"value":")" + base + R"("},{"key":"korvex.proxy","value":{"a":1}},)"
                              R"({"key":"geoip.url","value":"http://evil.example/x"},)"
                              R"({"key":"veltra.drm","value":"file:///etc/passwd"},"junk",)"
                              R"({"key":"veltra.s2s","value":"https://s2s.example"}]})"));
    server.Route("GET", veltra::kGetDeviceIdPath, veltra::Json(R"({"resultCode":0,"deviceId":17})"));
    Launch();
    ASSERT_TRUE(Finished(1));
    EXPECT_EQ(Events().back(), "startup_requests_finished 0 2003"); // a device id that is not text fails the call
    EXPECT_EQ(Api(veltra::kGetDeviceIdPath).size(), 4u);
    EXPECT_FALSE(Environment()->isDataAvailable());

    server.Route("GET", veltra::kGetDeviceIdPath, veltra::Json(R"({"resultCode":0,"deviceId":"dev-9"})"));
    server.Route("GET", veltra::kGetAnonUidPath, veltra::Json(R"({"resultCode":0,"uid":"12"})"));
    Resume(1);
    ASSERT_TRUE(Finished(2));
    EXPECT_EQ(Events().back(), "startup_requests_finished 0 2005"); // a uid that is not an integer
    server.Route("GET", veltra::kGetAnonUidPath, veltra::Json(R"({"resultCode":0,"uid":5})"));
    Resume(1);
    ASSERT_TRUE(Finished(3));
    auto environment = Environment();
    EXPECT_EQ(environment->getServerUrlWithKey("veltra.user"), base);
    EXPECT_EQ(environment->getServerUrlWithKey("korvex.proxy"), std::nullopt);
    EXPECT_EQ(environment->getServerUrlWithKey("geoip.url"), std::nullopt);
    EXPECT_EQ(environment->getServerUrlWithKey("veltra.drm"), std::nullopt);
    EXPECT_EQ(environment->getServerUrlWithKey("veltra.s2s"), "https://s2s.example");
    EXPECT_EQ(environment->getSellId(), std::nullopt);
    EXPECT_EQ(environment->getQoHardwareId(), std::nullopt);
    EXPECT_EQ(environment->getKorrinClientId(), std::nullopt);
    EXPECT_EQ(environment->getVeltraId(), "5");
}

TEST_F(VeltraEnvironmentTest, StoredDataOfAnotherKindStartsAnUpdate) {
    Launch();
    ASSERT_TRUE(Finished(1));
    Stop();
    auto store = TarvelPersistenceService::getPersistenceForTarvelComponent("com.qo.tarvel.environment.veltra",
                                                                            TARVEL_PERSISTENCE_CACHE);
    store->setValue(hostkit::Value("not a container"), "environmentData");
    store->synchronize();
    Launch();
    ASSERT_TRUE(Finished(2));
    EXPECT_EQ(Count("restored_from_persistent"), 0);
    EXPECT_TRUE(Environment()->isDataAvailable());
}

// A notification still being delivered on the network thread while the core
// tears down reaches the environment after its cleanup.
TEST_F(VeltraEnvironmentTest, ACleanedUpEnvironmentNeitherReadsNorUpdates) {
    Launch();
    ASSERT_TRUE(Finished(1));
    const std::shared_ptr<TarvelVeltraEnvironment> ended = Environment();
    Stop();
    ASSERT_TRUE(Stored());
    EXPECT_EQ(ended->getVeltraId(), std::nullopt);
    EXPECT_FALSE(ended->isDataAvailable());
    TarvelErrorRef refused = ended->checkAndInitiateVeltraEnvironmentUpdate();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->code(), TarvelError::UPDATE_NOT_STARTED);
    EXPECT_FALSE(ended->isUpdateInProgress());
    EXPECT_EQ(Count("restored_from_persistent"), 0);
    EXPECT_EQ(Count("startup_requests_started"), 1);
}

TEST_F(VeltraEnvironmentTest, ManualConfigurationReadsTheLocalDirection) {
    WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3","CFBundleVersion":"1.2","TarvelConfiguration":"manual"})");
    roots.WriteContent("veltra_direction.json", "{\"serverData\": [oops");
    Launch();
    ASSERT_TRUE(Finished(1)); // a bad file ends the update instead of leaving it running
    EXPECT_EQ(Events().back(), "startup_requests_finished 0 300");
    EXPECT_FALSE(Environment()->isUpdateInProgress());

    roots.WriteContent("veltra_direction.json", veltra::DirectorReply(server));
    Resume(1);
    ASSERT_TRUE(WaitFor([&] { return Count("startup_requests_finished 1") == 1; }));
    EXPECT_TRUE(Api(veltra::kDirectorPath).empty());
    EXPECT_EQ(Environment()->getQoDeviceId(), "dev-1");
}

TEST_F(VeltraEnvironmentTest, TerminatingWithRequestsInFlightCompletesEachOnce) {
    hostkit::testing::Reply held = veltra::Json(veltra::DirectorReply(server));
    held.hold = true;
    server.Route("GET", veltra::kDirectorPath, held);
    Launch();
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    VeltraOutcome gated;
    auto request = std::make_shared<TarvelVeltraRequest>("/rest/agerequirements/ip", TARVEL_HTTP_GET,
                                                         [](TarvelVeltraRequest& r) {
                                                             r.setBaseUrl(TarvelVeltraEnvironment::getComponent()
                                                                              ->getServerUrlWithKey("geoip.url")
                                                                              .value_or(""));
                                                             r.send();
                                                         });
    TarvelVeltraNetwork::getComponent()->sendRequest(request, gated.Completion());
    EXPECT_FALSE(gated.Done());
    auto network = std::dynamic_pointer_cast<TarvelNetworkImpl>(TarvelNetwork::getComponent());
    TarvelBase::teardownTarvel();
    ASSERT_TRUE(gated.Done());
    EXPECT_EQ(gated.error->code(), 1005);
    server.Release(); // the director answers after the end: nothing is taken or sent
    Stop();
    EXPECT_TRUE(WaitFor([&] { return !network || !network->hasRunningThread(); }));
    EXPECT_EQ(gated.calls.load(), 1);
    EXPECT_TRUE(Api(veltra::kGetDeviceIdPath).empty());
    Launch();
}

TEST(VeltraUpdaterRulesTest, UrlsCodesAndDirectorOrigins) {
    for (const char* good : {"https://a.example", "https://a.example:8443/p?q", "http://127.0.0.1:80/x", "http://localhost/"})
        EXPECT_TRUE(TarvelVeltraEnvironmentUpdater::isAcceptableServerUrl(good)) << good;
    for (const char* bad : {"http://a.example", "ftp://a", "https://", "https:///x", "https://u@a.example", "geoip.url", ""})
        EXPECT_FALSE(TarvelVeltraEnvironmentUpdater::isAcceptableServerUrl(bad)) << bad;
    EXPECT_TRUE(TarvelVeltraEnvironmentUpdater::isTimeoutResponseCode(1007));
    EXPECT_TRUE(TarvelVeltraEnvironmentUpdater::isTimeoutResponseCode(-1001));
    EXPECT_FALSE(TarvelVeltraEnvironmentUpdater::canRetryCallWithResponseCode(1005));
    EXPECT_TRUE(TarvelVeltraEnvironmentUpdater::canRetryCallWithResponseCode(-20094));
    hostkit::testing::TempRoots roots;
    hostkit::settings::testing::Clear();
    EXPECT_EQ(TarvelVeltraEnvironmentUpdater(4).getVeltraServerEnvironmentName(), "live");
    EXPECT_EQ(TarvelVeltraEnvironmentUpdater(4).getVeltraDirectorServerUrl(), TarvelVeltraEnvironmentUpdater(3).getVeltraDirectorServerUrl());
    EXPECT_EQ(TarvelVeltraEnvironmentUpdater(5).getVeltraServerEnvironmentName(), "manual");
}

} // namespace
