/*
 * Drives the terms downloader against a loopback HTTPS server and checks the request it sends, the
 * outcome it reports and what it leaves in the data store. The fixture holds the server, the store
 * and the report recorder, and the downloaders it builds share them, so what one stores can change
 * the path of the next. A typical test builds a downloader, routes a reply for its current path,
 * starts the download and runs the loop until enough reports are counted. Clock and reachability
 * are simulated, so cache age and offline behaviour need no real waiting.
 */
#include "Fixtures.h"
#include "HTTP/TermsHTTP.h"
#include "Session/TermsSharedData.h"
#include "Utils/TermsAssert.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <regex>
#include <nlohmann/json.hpp>

namespace terms {
namespace {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

using fixtures::Json;
using Reports = fixtures::DownloadReports;

// Returns the message of the ContractFailure that fn throws, or an empty string if fn returns
// normally, so one comparison checks both that the contract failed and why. An exception of
// another type passes through to the test.
std::string Failure(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ContractFailure& failure) {
        return failure.what();
    }
    return "";
}

class TermsDownloadTest : public hostkit::testing::HostTest {
protected:
    TermsDownloadTest() : server(LoopbackServer::Scheme::Https) {
        hostkit::settings::Override("terms.termsServerHost", "127.0.0.1%3A" + std::to_string(server.Port()));
    }
    // Answers the downloader's request (the server sees the path decoded).
    void Serve(const TermsHTTP& terms, Reply reply = Json(R"({"countryCode":"DE","version":3,"ageRequired":16})")) {
        // The route is fixed to the path as it is now. That path holds the stored country and
        // accepted version, so if either changes after this call, the request no longer matches
        // the route.
        server.Route("GET", *hostkit::net::PercentDecode(terms.LatestTermsPath()), std::move(reply));
    }
    // The level comes first here, but preCOPPA comes first in the TermsHTTP constructor.
    std::unique_ptr<TermsHTTP> Downloader(int32_t level = 1, bool preCOPPA = false,
                                          std::optional<hostkit::net::Headers> extra = std::nullopt) {
        return std::make_unique<TermsHTTP>(reports, store, preCOPPA, level, std::move(extra));
    }
    // The count is the total since the test began, updates and failures together, so a test's
    // third download waits for 3. Returns false if the limit passes first; callers assert on it
    // because they go on to index the recorded reports.
    bool Wait(int count) {
        return hostkit::runloop::testing::RunUntil([&] { return reports->count() >= count; }, 60000);
    }

    LoopbackServer server;
    std::shared_ptr<DataStore> store = DataStore::initWithStoreID(std::string("Terms_DataStore"));
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

TEST_F(TermsDownloadTest, FreshInstallRequest) {
    auto terms = Downloader();
    Serve(*terms);
    EXPECT_TRUE(server.Requests().empty()); // nothing sent at construction
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    // The target is compared as sent, with the comma still encoded, while the route was registered
    // decoded. With an empty store the country falls back to "unknown" and the accepted version to
    // 0. What stands between this prefix and the suffix below is left unchecked.
    const std::string prefix = "/getLatest/unknown/0/terms-1.2-1%2Ctermsapi-1.4/";
    EXPECT_EQ(request.target.rfind(prefix, 0), 0u) << request.target;
    // The preCOPPA flag, the user's age on accepting (0 when none is stored) and the name of
    // compliance level 1.
    const std::string suffix = "/false/0/ageSensitive";
    EXPECT_EQ(request.target.substr(request.target.size() - suffix.size()), suffix);
    EXPECT_EQ(request.Header("Accept"), "application/json");
    // The same version list as in the path, but with a plain comma: only the path is
    // percent-encoded.
    EXPECT_EQ(request.Header("x-varnel-sdk"), "terms-1.2-1,termsapi-1.4");
    EXPECT_EQ(request.Header("x-varnel-countrycode"), "");
    // Zeroed, so the machine name would read as an empty string if uname failed.
    struct utsname names {};
    uname(&names);
    EXPECT_EQ(request.Header("x-varnel-uname"), names.machine);
    const std::string id = request.Header("x-varnel-userid");
    // The form of a random (version 4) UUID in capitals: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"))) << id;
    EXPECT_EQ(std::get<std::string>(store->dictionary().at("ClientFactory_UserID")), id);

    // The reply's country is stored and reported.
    ASSERT_EQ(reports->updates.size(), 1u);
    EXPECT_EQ(reports->updates[0]->ageRequired->AsInt(), 16);
    EXPECT_TRUE(reports->updates[0]->requiresTermsAccept); // default kept
    EXPECT_EQ(store->countryCode(), "DE");
}

TEST_F(TermsDownloadTest, PathComponentsFromTheStore) {
    auto shared = std::make_shared<TermsSharedData>();
    shared->versionUserAccepted = hostkit::Number{'q', 7, 0.0};
    shared->ageOfUserOnAccept = hostkit::Number{'q', 21, 0.0};
    // The downloader is not given this object and sees the values only through the store. Without
    // the save the path would still carry version 0 and age 0.
    shared->saveStoredConfig(*store);
    store->setCountryCode("D");
    const struct {
        int level;
        bool pre;
        const char* tail;
    } cases[] = {{0, true, "/true/21/fullyCompliant"},
                 {2, false, "/false/21/ageGated"},
                 {3, false, "/false/21/fullyCompliantChildSafeContent"},
                 {4, true, "/true/21/fullyCompliantAdultContent"}};
    for (const auto& c : cases) {
        // Only the path is built, so no route and no run loop are needed.
        const std::string path = Downloader(c.level, c.pre)->LatestTermsPath();
        EXPECT_EQ(path.rfind("/getLatest/unknown/7/", 0), 0u) << path; // one letter is no country
        // Compared at the very end of the path, because "fullyCompliant" is also the start of two
        // longer level names and a plain search would accept those as well.
        EXPECT_EQ(path.substr(path.size() - std::string(c.tail).size()), c.tail);
    }
    store->setCountryCode("DE");
    auto terms = Downloader();
    EXPECT_EQ(terms->LatestTermsPath().rfind("/getLatest/DE/7/", 0), 0u);
    EXPECT_EQ(terms->httpObjectManager->defaultHeaders().size(), 5u);
    // Encoding works on UTF-8 bytes, so é (C3 A9) gives two escapes. A space becomes %20 and not a
    // plus sign, and the slash is escaped so that it cannot split a component.
    EXPECT_EQ(TermsHTTP::EncodeComponent("a b/,~é"), "a%20b%2F%2C%7E%C3%A9");
    // Levels 0 to 4 are valid. The values just outside fail the contract, both when the path is
    // asked for and when a download is started.
    EXPECT_EQ(Failure([&] { Downloader(5)->LatestTermsPath(); }), "Dodgy compliance level");
    EXPECT_EQ(Failure([&] { Downloader(-1)->downloadLatestTerms(); }), "Dodgy compliance level");
}

TEST_F(TermsDownloadTest, UserIdAcrossFactoriesAndHeaderOverride) {
    TermsClientFactory first("https://a.example", store), second("https://b.example", store);
    // The ID belongs to the store and not to the base URL: the second factory finds the one the
    // first has stored.
    EXPECT_EQ(first.userID, second.userID);
    // This removes the stored ID too, so the third factory makes a new one, while the first still
    // holds the old.
    store->clearData();
    TermsClientFactory third("https://a.example", store);
    EXPECT_NE(third.userID, first.userID);

    // Extra headers are laid over the default ones: a name already present is replaced, a new one
    // is added.
    auto terms = Downloader(1, false, hostkit::net::Headers{{"x-varnel-userid", "mine"}, {"X-Extra", "1"}});
    Serve(*terms);
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    EXPECT_EQ(server.Requests()[0].Header("x-varnel-userid"), "mine");
    EXPECT_EQ(server.Requests()[0].Header("X-Extra"), "1");
}

TEST_F(TermsDownloadTest, TimedAndOfflineCache) {
    auto terms = Downloader();
    // No country in the reply: "unknown" is stored, so the path stays the same.
    Serve(*terms, Json(R"({"version":3})"));
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    // 1209600 seconds are 14 days, given in milliseconds. A reply of exactly that age still counts
    // as fresh; the one second added below makes it stale and brings a second request.
    hostkit::clock::testing::Advance(1209600ull * 1000);
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(2));
    EXPECT_EQ(server.Requests().size(), 1u); // answered from the cache
    EXPECT_EQ(reports->updates[1]->Encode(), reports->updates[0]->Encode());

    hostkit::clock::testing::Advance(1000);
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(3));
    EXPECT_EQ(server.Requests().size(), 2u);

    // Offline: any stored reply, whatever its age; none fails at once.
    hostkit::net::sim::SetReachability(0);
    // 90 days are 7776000000 milliseconds, more than 32 bits hold, hence the ull on the first
    // factor.
    hostkit::clock::testing::Advance(90ull * 86400 * 1000);
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(4));
    EXPECT_EQ(reports->updates.size(), 4u);
    // Drops the stored reply as well; otherwise the offline download that follows would be
    // answered from it and not fail.
    terms->clearData();
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(5));
    EXPECT_EQ(reports->failures, 1);
    EXPECT_EQ(server.Requests().size(), 2u);
    // Reachability is not held by the fixture, so the test puts it back itself.
    hostkit::net::sim::SetReachability(0x2);
}

TEST_F(TermsDownloadTest, ReplyMappingAndBadReplies) {
    struct Case {
        Reply reply;
        bool update;
    };
    // The bad replies each break one condition: valid JSON, an object at the top, a good status, a
    // JSON content type and the size limit. The last body has 11 characters of JSON around
    // kMaxReplyBytes of text, so it is just over the limit.
    const Case cases[] = {
        {Json(R"({"requiresReaccept":true,"realNameSensitive":"yes"})"), true},
        {Json("not json"), false},
        {Json("[1,2]"), false},
        {Json(R"({"countryCode":"FR"})", 500), false},
        {Json(R"({"countryCode":"FR"})", 200, "text/html"), false},
        {Json("{\"eula\":\"" + std::string(TermsHTTP::kMaxReplyBytes, 'x') + "\"}"), false},
    };
    for (const Case& c : cases) {
        auto terms = Downloader();
        Serve(*terms, c.reply);
        // The country stays "unknown" throughout, so the cases share one path, and a reply cached
        // by an earlier case would answer this one.
        terms->clearData();
        const size_t updates = reports->updates.size();
        const int failures = reports->failures;
        terms->downloadLatestTerms();
        // The target is worked out after the download has started. This relies on the report
        // arriving while the loop runs; one made inside downloadLatestTerms would leave the wait
        // looking for one too many.
        ASSERT_TRUE(Wait(reports->count() + 1));
        // The body is cut to 30 characters so that the oversized reply does not flood the message.
        EXPECT_EQ(reports->updates.size(), updates + (c.update ? 1 : 0)) << c.reply.body.substr(0, 30);
        EXPECT_EQ(reports->failures, failures + (c.update ? 0 : 1)) << c.reply.body.substr(0, 30);
    }
    EXPECT_EQ(reports->updates.size(), 1u);
    const auto& record = *reports->updates[0];
    EXPECT_TRUE(record.requiresReaccept);
    EXPECT_TRUE(record.realNameSensitive); // a text is no bool: the default stays
    EXPECT_EQ(record.countryCode, "unknown");
    EXPECT_EQ(store->countryCode(), "unknown"); // stored like any code

    // An empty reply maps to nothing and reports nothing.
    auto terms = Downloader();
    Serve(*terms, Json(""));
    terms->clearData();
    const int before = reports->count();
    terms->downloadLatestTerms();
    // There is no report to wait for, so the loop is run until idle and the count compared with
    // the one before.
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(reports->count(), before);
}

TEST_F(TermsDownloadTest, CancelledDownloadsReportNothing) {
    Reply held = Json(R"({"countryCode":"DE"})");
    // The server keeps this reply back until Release, so the cancel is certain to come first.
    held.hold = true;
    auto terms = Downloader();
    Serve(*terms, held);
    terms->downloadLatestTerms();
    terms->cancelAllOutstandingRequests();
    server.Release();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(reports->count(), 0);

    // Also a reply from the cache that was already on its way.
    Serve(*terms, Json(R"({"countryCode":"DE"})"));
    // A cancel ends only what is outstanding at that moment; the same downloader can start a new
    // download.
    terms->downloadLatestTerms();
    ASSERT_TRUE(Wait(1));
    terms->downloadLatestTerms(); // answered from the cache on a later pass
    terms->cancelAllOutstandingRequests();
    hostkit::runloop::testing::RunUntilIdle();
    EXPECT_EQ(reports->count(), 1);
}

TEST_F(TermsDownloadTest, FactoryContractsAndRequests) {
    EXPECT_EQ(Failure([&] { TermsClientFactory("x", store); }), "Base URL not properly set in ClientFactory init");
    EXPECT_EQ(Failure([&] { TermsClientFactory("https://a.example", nullptr); }),
              "Expecting a datastore in ClientFactory init");
    // The base class can be constructed, but both of its client hooks fail the contract, so a
    // derived factory has to override them.
    ClientFactory base("https://a.example", store);
    HTTPClient client("https://a.example", "x");
    EXPECT_EQ(Failure([&] { base.setCommonAttributesForClient(client); }),
              "Calling setCommonAttributesForClient in base class");
    EXPECT_EQ(Failure([&] { base.setCommonCachePolicyForClient(client); }),
              "Calling setCommonCachePolicyForClient in base class");

    server.Route("GET", "/a/b", Json(R"({})"));
    TermsClientFactory factory(server.Url(""), store);
    // Two separate checks: "http:" is refused as a string, while "not a url" gets past that and
    // fails when the client is made, which puts the text into the message.
    EXPECT_EQ(Failure([&] { factory.clientForBaseURLString("http:"); }), "Invalid urlString in clientForBaseURLString");
    EXPECT_EQ(Failure([&] { factory.clientForBaseURLString("not a url"); }),
              "Unable to create new client in clientForBaseURLString [baseURL not a url]");
    EXPECT_EQ(Failure([&] { factory.requestForUrlString("", {}); }), "Invalid URL in requestForUrlString [URL ]");

    int replies = 0;
    // The comparison adds 1 for status 200 and 0 for any other, so reaching 2 below means both
    // requests succeeded.
    auto count = [&](const hostkit::net::FetchResult& r) { replies += r.status == 200; };
    // An address under the factory's base is cut down to path and query, so the absolute and the
    // relative form return the same string and share one client.
    EXPECT_EQ(factory.requestForUrlString(server.Url("/a/b?x=1"), count), "/a/b?x=1");
    EXPECT_EQ(factory.requestForUrlString("/a/b?x=1", count), "/a/b?x=1");
    EXPECT_TRUE(hostkit::runloop::testing::RunUntil([&] { return replies == 2; }, 60000));
    EXPECT_EQ(factory.clientDict.size(), 1u); // the address has the factory's base
    for (const auto& request : server.Requests())
        EXPECT_EQ(request.target, "/a/b?x=1");
}

} // namespace
} // namespace terms
