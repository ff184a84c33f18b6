/*
 * Exercises the age compliance service end to end: a fixture sets the wall clock, brings up the
 * core and the network manager, and points the service's proxy URL at a loopback server whose
 * reply a test can swap. A test then creates its own service, asks for the requirements, and
 * checks the answer, the stored values and the number of requests the server saw. The tests move
 * the clock themselves, so the expiry limits are checked to the second. Answers that need the
 * network are awaited with a bound, while those the service can give from memory are checked at
 * once.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThreadImpl.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/testing/Loopback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Qo::Tarvel::Base {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

// Takes the month as 1 to 12 and converts with timegm(), so the time zone of the machine does not
// shift the result. Utc(2026, 3, 15, 12) fills tm_year with 126 and tm_mon with 2.
time_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

Reply Json200(const std::string& body) {
    Reply r;
    r.body = body;
    r.contentType = "application/json";
    return r;
}

// What one requirements request answered.
struct Outcome {
    // Set last by the callback: whoever reads true here may read the other members without a lock.
    std::atomic<bool> done{false};
    // Counted apart from done, so that a second answer to one request shows up.
    std::atomic<int> calls{0};
    Json::Value requirements;
    TarvelCppError error;
};

class AgeComplianceTest : public SdkTest {
protected:
    AgeComplianceTest() {
        // The clock is set before the set-up, so that times the service stores can be compared
        // with this exact moment.
        hostkit::clock::testing::SetWall(static_cast<double>(Utc(2026, 3, 15, 12)));
        TarvelBase::setupTarvel();
        manager->restore();
        TarvelLog::getComponent().setThresholdLevel(0);
        // Discards what the set-up logged, so that later checks see just the lines of their own
        // test.
        Lines();
        environment = std::make_shared<TarvelEnvironmentDataContainer>();
        environment->setGetDirectionResponseDictionary(hostkit::Dict{{"clientId", hostkit::Value("game client")}});
        environment->setServerUrls(TarvelEnvironmentDataContainer::UrlMap{{"korvex.proxy", server.Url("")}});
        TarvelBase::registerComponent(environment, environment->getComponentId());
        // The handler copies the reply when a request arrives, so SetReply() changes the next
        // answer without a new route. The mutex is needed because the test and the server use the
        // reply from different threads.
        server.Route("GET", "/proxy/identity/geoagerequirements", [this](const hostkit::testing::LoggedRequest&) {
            std::lock_guard lock(replyMutex);
            return reply;
        });
        // The default answer: a legal one with a minimum age of 13 and a member the service does
        // not check.
        SetReply(Json200(R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":13,"extra":[1]}})"));
    }
    // Shuts the network manager down before the core it belongs to, then checks that no pool
    // thread outlives the test. Threads may need a moment to end, hence the bounded wait.
    ~AgeComplianceTest() override {
        manager->cleanup();
        manager->teardown();
        TarvelBase::teardownTarvel();
        EXPECT_TRUE(WaitFor([] { return TarvelCppThreadPoolImpl::getInstance().threadCount() == 0; }));
    }
    void SetReply(Reply r) {
        std::lock_guard lock(replyMutex);
        reply = std::move(r);
    }
    // Asks for the requirements and waits (bounded) for the one answer.
    std::shared_ptr<Outcome> Request(TarvelCppAgeComplianceImpl& target) {
        // Shared with the callback, which captures it by value: an answer that comes after the
        // wait has given up still writes to live memory.
        auto outcome = std::make_shared<Outcome>();
        target.requestRequirements([outcome](const Json::Value& value, const TarvelCppError& error) {
            outcome->requirements = value;
            outcome->error = error;
            ++outcome->calls;
            outcome->done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return outcome->done.load(); }));
        EXPECT_EQ(outcome->calls.load(), 1);
        return outcome;
    }
    // Reads the service's cache entry straight from the persistence layer, so a test sees what was
    // stored and not what a service holds in memory.
    static std::string Cached(const std::string& key) {
        return PersistenceService::getComponent()
            .getPersistenceForTarvelComponent(AgeCompliance::COMPONENT_ID, Persistence::Cache)
            .getStringValue(key);
    }

    std::shared_ptr<TarvelCppNetworkClientManager> manager = TarvelCppNetworkClientManager::getComponent();
    LoopbackServer server;
    std::mutex replyMutex;
    Reply reply;
    std::shared_ptr<TarvelEnvironmentDataContainer> environment;
};

// Runs one request for each kind of reply and checks the answer, the exact reason of a failure
// and, on success, what was cached.
TEST_F(AgeComplianceTest, RequirementsRepliesAsTheyCome) {
    Reply notFound = Json200("{}");
    notFound.status = 404;
    const std::string invalidAge = "minLegalRegAge is invalid or missing from geoAgeRequirements payload.";
    struct Case {
        Reply reply;
        std::string error; // empty: success
    };
    // The age has to be a number from 0 to 4294967295: the largest value passes, while 4294967296,
    // -1 and the text "16" fail. An array for geoAgeRequirements is not null and so fails later,
    // at the missing country. A reply that is no JSON object at all is reported as lacking the
    // member.
    const Case cases[] = {
        {Json200(R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":16}})"), ""},
        {Json200(R"({"geoAgeRequirements":{"country":"DE","minLegalRegAge":4294967295}})"), ""},
        {Json200(R"({"geoAgeRequirements":{"minLegalRegAge":16}})"),
         "country is invalid or missing from geoAgeRequirements payload."},
        {Json200(R"({"geoAgeRequirements":{"country":7,"minLegalRegAge":16}})"),
         "country is invalid or missing from geoAgeRequirements payload."},
        {Json200(R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":-1}})"), invalidAge},
        {Json200(R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":"16"}})"), invalidAge},
        {Json200(R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":4294967296}})"), invalidAge},
        {Json200(R"({"geoAgeRequirements":{"country":"US"}})"), invalidAge},
        {Json200(R"({"geoAgeRequirements":null})"), "geoAgeRequirements is null"},
        {Json200(R"({"geoAgeRequirements":[1,2]})"), "country is invalid or missing from geoAgeRequirements payload."},
        {Json200("<html>not json"), "refreshGeoAgeRequirements(): Response is missing geoAgeRequirements"},
        {Json200(""), "refreshGeoAgeRequirements(): Response is missing geoAgeRequirements"},
        {Json200("[1]"), "refreshGeoAgeRequirements(): Response is missing geoAgeRequirements"},
        {notFound, "refreshGeoAgeRequirements(): Unexpected status code 404"},
    };
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        SetReply(c.reply);
        // A new service for each case, because one that holds valid requirements would answer from
        // memory and send nothing.
        auto service = std::make_shared<TarvelCppAgeComplianceImpl>();
        auto outcome = Request(*service);
        // Exactly one request for each case: a failed reply is not retried.
        EXPECT_EQ(server.Requests().size(), ++requests);
        if (c.error.empty()) {
            EXPECT_TRUE(outcome->error.isNull()) << outcome->error.getReason();
            EXPECT_TRUE(outcome->requirements["country"].isString());
            // The cache holds the requirements as compact JSON text, next to the time they arrived
            // in decimal seconds.
            EXPECT_EQ(Cached("geoAgeRequirements"), Json::FastWriter().write(outcome->requirements));
            EXPECT_EQ(Cached("timeRetrieved"), std::to_string(Utc(2026, 3, 15, 12)));
        } else {
            // The bad payloads and the unexpected status share one code, so the reason is what
            // tells them apart.
            EXPECT_EQ(outcome->error.getCode(), 1006);
            EXPECT_EQ(outcome->error.getReason(), c.error);
            EXPECT_TRUE(outcome->requirements.isNull());
        }
    }
    // The client id "game client" must reach the server with its space escaped.
    EXPECT_EQ(server.Requests().front().target, "/proxy/identity/geoagerequirements?client_id=game%20client");
}

TEST_F(AgeComplianceTest, ValidRequirementsAreKeptForTheRun) {
    auto service = std::make_shared<TarvelCppAgeComplianceImpl>();
    auto first = Request(*service);
    EXPECT_EQ(first->requirements["country"].asString(), "US");
    EXPECT_EQ(first->requirements["extra"][0].asInt(), 1); // other members are kept
    // Four and a half days after the first answer, far beyond the 86,400 s for which requirements
    // count in a compliance decision.
    hostkit::clock::testing::SetWall(static_cast<double>(Utc(2026, 3, 20)));
    auto second = Request(*service); // answered from memory, even when old
    EXPECT_EQ(second->requirements, first->requirements);
    EXPECT_EQ(server.Requests().size(), 1u);

    // The run ends with the core's teardown: the next one asks again and
    // knows no birthdate before it reads its own store.
    service->setBirthdate(Utc(2000, 1, 1));
    service->teardown();
    EXPECT_EQ(service->getBirthdate(), TarvelCppAgeComplianceImpl::NO_BIRTHDATE);
    // A different country makes it visible that the next answer comes from the server and not from
    // what was held before the teardown.
    SetReply(Json200(R"({"geoAgeRequirements":{"country":"FR","minLegalRegAge":15}})"));
    EXPECT_EQ(Request(*service)->requirements["country"].asString(), "FR");
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Walks through the causes that keep a request from reaching the server: no URL, a refused
// connection, no environment. The server's log must stay empty throughout.
TEST_F(AgeComplianceTest, FailuresBeforeAnyRequest) {
    // No director URL for the proxy.
    environment->setServerUrls(TarvelEnvironmentDataContainer::UrlMap{});
    auto service = std::make_shared<TarvelCppAgeComplianceImpl>();
    auto noUrl = Request(*service);
    EXPECT_EQ(noUrl->error.getCode(), 103);
    EXPECT_EQ(noUrl->error.getReason(), "\"korvex.proxy\" url is not configured in Veltra Director");

    // A transport error.
    environment->setServerUrls(TarvelEnvironmentDataContainer::UrlMap{
        {"korvex.proxy", "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort())}});
    // The same service can be used again, since a failed request leaves no requirements behind.
    auto refused = Request(*service);
    EXPECT_EQ(refused->error.getCode(), 1006);
    // rfind() from position 0 tests for a prefix. What follows is the text of the transport error,
    // which the test leaves open.
    EXPECT_EQ(refused->error.getReason().rfind("refreshGeoAgeRequirements(): Responded with error ", 0), 0u);

    // No backend environment at all.
    TarvelBaseCore::injectMock(nullptr);
    core = TarvelBaseCore::getInstance();
    // Set again because the log component is now looked up in the new core.
    TarvelLog::getComponent().setThresholdLevel(0);
    auto notReady = Request(*service);
    EXPECT_EQ(notReady->error.getCode(), 103);
    EXPECT_EQ(notReady->error.getReason(), "Veltra Environment not ready");
    EXPECT_EQ(server.Requests().size(), 0u);

    service->requestRequirements(nullptr); // refused, logged
    EXPECT_TRUE(Contains(Lines(), "requestRequirements(): RequestRequirementsCallback is null. Skipping invocation."));
}

// A person is compliant when born at or before the present moment less the given number of
// calendar years. At noon on 15 March 2026 and an age of 13 the limit is noon on 15 March 2013,
// and a birth one second later fails.
TEST_F(AgeComplianceTest, CutOffOnTheUtcCalendar) {
    const time_t now = Utc(2026, 3, 15, 12);
    EXPECT_TRUE(TarvelCppAgeComplianceImpl::isCompliant(Utc(2013, 3, 15, 12), 13));
    EXPECT_FALSE(TarvelCppAgeComplianceImpl::isCompliant(Utc(2013, 3, 15, 12, 0, 1), 13));
    EXPECT_TRUE(TarvelCppAgeComplianceImpl::isCompliant(now, 0));
    // The marker for a missing birthdate is refused even at age 0, which a birth at this very
    // moment passes.
    EXPECT_FALSE(TarvelCppAgeComplianceImpl::isCompliant(TarvelCppAgeComplianceImpl::NO_BIRTHDATE, 0));
    // Ages that leave the calendar answer "not compliant" for every birthdate.
    EXPECT_FALSE(TarvelCppAgeComplianceImpl::isCompliant(INT64_MIN + 1, 4294967295u));
    // As a signed 64-bit number this age would be -1 and would move the limit into the future, so
    // the range has to be checked before any conversion.
    EXPECT_FALSE(TarvelCppAgeComplianceImpl::isCompliant(INT64_MIN + 1, UINT64_MAX));
    EXPECT_TRUE(TarvelCppAgeComplianceImpl::isCompliant(INT64_MIN + 1, 1000000)); // a million years still fits

    // 29 February minus 13 years rolls to 1 March.
    hostkit::clock::testing::SetWall(static_cast<double>(Utc(2024, 2, 29, 10)));
    // 2011 has no 29 February, so the limit becomes 1 March 2011 at 10:00, and that second still
    // counts.
    EXPECT_TRUE(TarvelCppAgeComplianceImpl::isCompliant(Utc(2011, 3, 1, 10), 13));
    EXPECT_FALSE(TarvelCppAgeComplianceImpl::isCompliant(Utc(2011, 3, 1, 10, 0, 1), 13));
}

// Follows the status through its inputs: first the birthdate, then the requirements and their age,
// and last the comparison of the two.
TEST_F(AgeComplianceTest, StatusFollowsBirthdateAndRequirementsAge) {
    auto service = std::make_shared<TarvelCppAgeComplianceImpl>();
    // Neither input is known here, and the missing birthdate is the one reported.
    EXPECT_EQ(service->getComplianceStatus(), TarvelCppAgeComplianceService::BirthdateUnknown);
    service->setBirthdate(Utc(2000, 1, 1));
    EXPECT_EQ(service->getComplianceStatus(), TarvelCppAgeComplianceService::RequirementsUnknown);
    Request(*service);
    EXPECT_EQ(service->getComplianceStatus(), TarvelCppAgeComplianceService::Compliant);
    EXPECT_TRUE(service->isBirthdateCOPPACompliant(Utc(2000, 1, 1)));
    service->setBirthdate(Utc(2020, 1, 1));
    EXPECT_EQ(service->getComplianceStatus(), TarvelCppAgeComplianceService::NotCompliant);
    service->setBirthdate(Utc(2000, 1, 1));

    // Requirements count for less than 86,400 s: they still decide at 86,399 s and no longer at
    // 86,400 s.
    hostkit::clock::testing::SetWall(static_cast<double>(Utc(2026, 3, 15, 12) + 86399));
    EXPECT_EQ(service->getComplianceStatus(), TarvelCppAgeComplianceService::Compliant);
    hostkit::clock::testing::SetWall(static_cast<double>(Utc(2026, 3, 15, 12) + 86400));
    EXPECT_EQ(service->getComplianceStatus(), TarvelCppAgeComplianceService::RequirementsUnknown);
    // Without usable requirements the answer is no, even for a birthdate that passed before.
    EXPECT_FALSE(service->isBirthdateCOPPACompliant(Utc(2000, 1, 1)));

    // The cache is loaded up to 86,400 s after it was written (then too old to
    // decide), and a new request starts from 86,401 s.
    auto loaded = std::make_shared<TarvelCppAgeComplianceImpl>();
    loaded->restore();
    // Still the one request from above: restore() took the cached entry and did not ask the
    // server.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(loaded->getComplianceStatus(), TarvelCppAgeComplianceService::RequirementsUnknown);
    EXPECT_EQ(loaded->getBirthdate(), Utc(2000, 1, 1)); // restored from the document store
    hostkit::clock::testing::SetWall(static_cast<double>(Utc(2026, 3, 15, 12) + 86401));
    auto expired = std::make_shared<TarvelCppAgeComplianceImpl>();
    expired->restore();
    // restore() sends this request on its own. The reply is handled on another thread, so its
    // arrival at the server and its effect on the status are awaited one after the other.
    EXPECT_TRUE(WaitFor([&] { return server.Requests().size() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return expired->getComplianceStatus() == TarvelCppAgeComplianceService::Compliant; }));
}

// A new birthdate is stored and announced, the same one again is ignored, and a restored one is
// not announced.
TEST_F(AgeComplianceTest, BirthdateIsStoredAndAnnouncedOnce) {
    std::vector<Json::Int64> announced;
    hostkit::notify::Center::Default().Observe(
        TarvelCppAgeComplianceImpl::DOB_NOTIFICATION, nullptr,
        [&](const hostkit::notify::Note& note) { announced.push_back(note.userInfo.Find("dob")->AsInt()); });
    auto service = std::make_shared<TarvelCppAgeComplianceImpl>();
    // One day before the epoch: a negative time is a proper birthdate and must not be taken for a
    // missing one.
    service->setBirthdate(-86400);
    service->setBirthdate(-86400);
    // Checked without waiting, so the notification has to be delivered before setBirthdate()
    // returns.
    EXPECT_EQ(announced, std::vector<Json::Int64>{-86400});
    EXPECT_TRUE(Contains(Lines(), "setBirthdate(): New birthdate matches old birthdate, not updating"));
    auto document =
        PersistenceService::getComponent().getPersistenceForTarvelComponent(AgeCompliance::COMPONENT_ID, Persistence::Document);
    EXPECT_EQ(document.getStringValue("birthdate"), "-86400");

    // Damaged stored values must restore as no birthdate and not as 0, which would mean 1 January
    // 1970. "abc" has no digits, and the long number exceeds 64 bits.
    for (const char* stored : {"abc", "", "99999999999999999999"}) {
        SCOPED_TRACE(stored);
        document.setValue("birthdate", stored);
        auto restored = std::make_shared<TarvelCppAgeComplianceImpl>();
        restored->restore();
        EXPECT_EQ(restored->getBirthdate(), TarvelCppAgeComplianceImpl::NO_BIRTHDATE);
    }
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(AgeComplianceTest, CallbacksWithoutBirthdateAndWeakCallbacks) {
    auto service = std::make_shared<TarvelCppAgeComplianceImpl>();
    // Filled by callbacks on the network thread.
    struct Seen {
        // Guards the lines, which the test reads while callbacks may still add to them.
        std::mutex mutex;
        std::vector<std::string> lines;
        void Add(std::string line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        }
        std::vector<std::string> Lines() {
            std::lock_guard lock(mutex);
            return lines;
        }
        void Clear() {
            std::lock_guard lock(mutex);
            lines.clear();
        }
    } seen;
    // Each line reads result, code and reason, and a false result prints as 0. Without a birthdate
    // the answer comes before the call returns, so the capture of a local is no problem here.
    service->checkCompliance([&](bool ok, const TarvelCppError& e) {
        seen.Add(std::to_string(ok) + " " + std::to_string(e.getCode()) + " " + e.getReason());
    });
    // checkAgeCompliance() is given a weak reference, so the test has to keep this pointer alive
    // until the answer has come.
    auto callback = std::make_shared<TarvelCppAgeComplianceService::CheckAgeCallback>(
        [&](bool ok, const TarvelCppError& e) { seen.Add(std::to_string(ok) + " " + std::to_string(e.getCode())); });
    service->checkAgeCompliance(callback);
    // The two entry points report the same missing birthdate with different codes, 101 and 103.
    EXPECT_EQ(seen.Lines(), (std::vector<std::string>{
                        "0 101 Player birthdate is invalid. Please use setBirthdate(const time_t) to set.", "0 103"}));

    service->setBirthdate(Utc(2000, 6, 1));
    // Emptied so that the wait below can count to exactly one new line.
    seen.Clear();
    service->checkAgeCompliance(callback);
    EXPECT_TRUE(WaitFor([&] { return seen.Lines().size() == 1; }));
    std::atomic<bool> checked{false};
    // The date passed in is judged instead of the stored one: born in 2020 gives "0 0", not
    // compliant but no error, while the stored date of 2000 gave "1 0".
    service->checkCompliance(Utc(2020, 6, 1), [&](bool ok, const TarvelCppError& e) {
        seen.Add(std::to_string(ok) + " " + std::to_string(e.getCode()));
        checked = true;
    });
    EXPECT_TRUE(checked); // requirements held: answered at once
    EXPECT_EQ(seen.Lines(), (std::vector<std::string>{"1 0", "0 0"}));

    std::weak_ptr<TarvelCppAgeComplianceService::CheckAgeCallback> released;
    {
        auto gone = std::make_shared<TarvelCppAgeComplianceService::CheckAgeCallback>([&](bool, const TarvelCppError&) {
            seen.Add("late");
        });
        // The owner goes out of scope right after this, which leaves the weak reference expired
        // before the service sees it.
        released = gone;
    }
    Lines();
    service->checkAgeCompliance(released);
    EXPECT_TRUE(Contains(Lines(), "CompletionCallback was released before getting triggered. Skipping invokation."));
    // Still the two lines from above: the released callback did not run.
    EXPECT_EQ(seen.Lines().size(), 2u);
}

} // namespace
} // namespace Qo::Tarvel::Base
