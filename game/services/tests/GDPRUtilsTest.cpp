// The location requirements, asked of the publisher SDK's age-compliance
// service running on its loopback backend.

#include <memory>
#include <string>
#include <vector>

#include "game/services/GDPRUtils.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Veltra.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/network/TarvelNetworkReachability.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"
#include "sdk/publisher/veltra/tests/VeltraTestSupport.h"

namespace {

using Qo::Tarvel::Base::TarvelCppAgeComplianceImpl;
using Vilo::GDPRUtils;
namespace veltra = hostkit::testing::veltra;

// Drives GDPRUtils against the publisher SDK while a loopback server answers the network checks
// and the location request. The constructor puts the settings and routes in place, Launch brings
// the SDK up with a new age-compliance service, and EnvironmentReady turns the run loop until the
// backend environment has its data. A fetch made after that is judged by its log line, by the
// state of the GDPRUtils object and, in the first test, by the server's request log. Settings and
// routes have to stand before Launch.
class GDPRUtilsTest : public SdkTest {
protected:
    GDPRUtilsTest() {
        WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3","CFBundleVersion":"1.2","TarvelConfiguration":"int"})");
        hostkit::settings::Override("tarvel.director.int", server.Url(""));
        hostkit::settings::Override("locale.country", "DE");
        ServeNetworkChecks(server);
        veltra::Route(server);
    }
    ~GDPRUtilsTest() override {
        server.Release();
        TarvelBase::teardownTarvel();
        manager->cleanup();
        manager->teardown();
        // Waited for in the destructor's body, while the server and manager members still exist:
        // the pool's threads are gone before either is destroyed.
        EXPECT_TRUE(WaitFor([] { return Qo::Tarvel::Base::TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    }

    // An age-compliance service that holds no requirements, as at a first
    // launch: the registered one keeps what it heard for the process, and
    // its stored requirements go.
    static void FreshAgeComplianceService() {
        namespace base = Qo::Tarvel::Base;
        // With no active core the clearing is skipped and only the registration below happens.
        if (TarvelBaseCore::getInstance()->isActive())
            base::PersistenceService::getComponent()
                .getPersistenceForTarvelComponent(base::AgeCompliance::COMPONENT_ID, base::Persistence::Cache)
                .setValue(base::AgeCompliance::KEY_GEO_AGE_REQUIREMENTS, "");
        Qo::Tarvel::BaseInternal::TarvelCppComponentManager::registerComponent(
            Qo::Tarvel::Base::AgeCompliance::COMPONENT_ID, std::make_shared<TarvelCppAgeComplianceImpl>());
    }
    void Launch() {
        FreshAgeComplianceService();
        // The core is fetched after the mock is reset, so the fixture holds the instance that
        // setup then works with.
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        TarvelBase::setupTarvel();
        // AwaitLine reads outcomes from the log, so the threshold is set before the fetches whose
        // lines it waits for.
        TarvelLog::getComponent().setThresholdLevel(0);
        manager->restore();
    }
    static bool EnvironmentReady() {
        return WaitFor([] {
            hostkit::runloop::testing::RunUntilIdle();
            auto environment = TarvelVeltraEnvironment::getComponent();
            return environment && environment->isDataAvailable();
        });
    }
    size_t LocationRequests() const {
        size_t n = 0;
        // A match at position 0 is a prefix test, so a target with a query after the path counts
        // too; the bool adds 0 or 1.
        for (const hostkit::testing::LoggedRequest& r : server.Requests())
            n += r.target.rfind(veltra::kGeoAgePath, 0) == 0;
        return n;
    }
    // Runs the main thread's tasks until a line holding the text is logged:
    // that line, or "" when none comes. The lines seen are then forgotten.
    std::string AwaitLine(const std::string& text) {
        std::string found;
        WaitFor([&] {
            hostkit::dispatch::RunMainTasks();
            // The first match wins and the loop runs on without keeping anything more, so a second
            // matching line in the same batch is lost to later calls.
            for (std::string& line : Lines())
                if (found.empty() && line.find(text) != std::string::npos) found = line;
            return !found.empty();
        });
        return found;
    }

    std::shared_ptr<Qo::Tarvel::Base::TarvelCppNetworkClientManager> manager =
        Qo::Tarvel::Base::TarvelCppNetworkClientManager::getComponent();
    hostkit::testing::LoopbackServer server;
};

TEST_F(GDPRUtilsTest, LocationIsAskedOnceAndOnlyOnceTheEnvironmentHasItsData) {
    // Before the SDK is set up nothing is asked of it (it would complain).
    auto gdpr = std::make_shared<GDPRUtils>();
    // Empties the log, so that the check below covers the one fetch alone.
    Lines();
    gdpr->FetchLocationRequirements();
    EXPECT_TRUE(Lines().empty());

    // Offline at launch: the backend environment gets no data.
    hostkit::net::sim::SetReachability(0);
    server.Route("HEAD", "/primary", veltra::Json("", 500));
    server.Route("HEAD", "/secondary", veltra::Json("", 500));
    Launch();
    // The missing network has to be established first; otherwise the check for absent data could
    // pass merely because it came too early.
    ASSERT_TRUE(WaitFor([] { return TarvelNetwork::getComponent()->getNetworkStatus() == TARVEL_NETWORK_NONE; }));
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_FALSE(TarvelVeltraEnvironment::getComponent()->isDataAvailable());

    for (int i = 0; i < 3; ++i) gdpr->FetchLocationRequirements();
    hostkit::dispatch::RunMainTasks();
    EXPECT_TRUE(gdpr->IsFetchPending());
    EXPECT_FALSE(gdpr->IsLocationRequirementsFetched());
    EXPECT_EQ(gdpr->GetDeviceLocale(), "DE"); // the device's country until an answer

    // The working routes return before reachability does, so checks prompted by the change meet
    // good answers.
    ServeNetworkChecks(server);
    hostkit::net::sim::SetReachability(TarvelNetworkReachability::REACHABLE);
    ASSERT_TRUE(EnvironmentReady());
    // The three offline calls sent nothing, and the environment's data arriving does not send a
    // request for them either; a new call is needed.
    EXPECT_EQ(LocationRequests(), 0u);
    for (int i = 0; i < 3; ++i) gdpr->FetchLocationRequirements();
    EXPECT_NE(AwaitLine("Tarvel::requestRequirements() fetched, country code: US"), "");
    EXPECT_TRUE(gdpr->IsLocationRequirementsFetched());
    EXPECT_FALSE(gdpr->IsFetchPending());
    EXPECT_EQ(gdpr->GetDeviceLocale(), "US");
    gdpr->FetchLocationRequirements();
    // One request for eight calls: one before setup, three offline, three once the data was there
    // and one after the answer.
    EXPECT_EQ(LocationRequests(), 1u);
}

TEST_F(GDPRUtilsTest, AFailedAnswerLeavesTheFetchPendingAndIsNotAskedAgain) {
    const std::string notTwoLetters = "the answer holds no two-letter \"country\"";
    const struct {
        const char* body;
        int status;
        std::string reason; // part of the logged failure
    } cases[] = {
        {R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":13}})", 500, "Unexpected status code 500"},
        {R"({"geoAgeRequirements":{"country":7,"minLegalRegAge":13}})", 200, "country is invalid"},
        {R"({"geoAgeRequirements":{"country":["US"],"minLegalRegAge":13}})", 200, "country is invalid"},
        {R"({"geoAgeRequirements":"US"})", 200, "country is invalid"},
        {"not json", 200, "missing geoAgeRequirements"},
        // The service takes these; the game does not.
        {R"({"geoAgeRequirements":{"country":"USA","minLegalRegAge":13}})", 200, notTwoLetters},
        {R"({"geoAgeRequirements":{"country":"","minLegalRegAge":13}})", 200, notTwoLetters},
        {R"({"geoAgeRequirements":{"country":"U5","minLegalRegAge":13}})", 200, notTwoLetters},
    };
    Launch();
    ASSERT_TRUE(EnvironmentReady());
    // The SDK is launched once for all cases. In the first, the body names a valid "US", but
    // status 500 makes it a failure and the locale stays "DE".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        server.Route("GET", veltra::kGeoAgePath, veltra::Json(c.body, c.status));
        FreshAgeComplianceService();
        // A failed fetch stays pending and blocks further asking, so each case needs an object of
        // its own.
        auto gdpr = std::make_shared<GDPRUtils>();
        gdpr->FetchLocationRequirements();
        // Waits for the prefix common to all failures, not the case's reason, so a wrong reason is
        // printed in full by the check below.
        const std::string failure = AwaitLine("Tarvel::requestRequirements() failed with error: ");
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_TRUE(gdpr->IsFetchPending());
        EXPECT_FALSE(gdpr->IsLocationRequirementsFetched());
        EXPECT_EQ(gdpr->GetDeviceLocale(), "DE");
        // Asked again, the service hears nothing more (it logs every call).
        Lines();
        gdpr->FetchLocationRequirements();
        gdpr->FetchLocationRequirements();
        EXPECT_FALSE(Contains(Lines(), "requestRequirements"));
    }
}

} // namespace
