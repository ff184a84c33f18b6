/*
 * Tests the path of a record from disk to server. The store tests use UlqKinesisStore directly on
 * a folder and check its framing, recovery and size limit. The transport tests put records through
 * UlqAWSKinesis, submit them to a loopback server that plays the identity and stream services, and
 * compare what arrived with what is left in the store. Puts and submits are asynchronous, so a
 * test settles, or waits for a particular event, before it looks at results.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "hostkit/app/App.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/AnalyticsStreams.h"
#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqanalytics/UlqAWSCognito.h"
#include "platforms/ios/ulqanalytics/UlqAWSKinesis.h"
#include "platforms/ios/ulqanalytics/UlqKinesisStore.h"

namespace ulqanalytics {
namespace {

using hostkit::testing::AnalyticsStreams;
using hostkit::testing::LoopbackServer;

class FlagReachability : public UlqAnalyticsReachability {
public:
    // The flag is shared because the object is handed over to UlqAWSKinesis; the test keeps its
    // own pointer and can flip reachability later.
    explicit FlagReachability(std::shared_ptr<bool> reachable) : mReachable(std::move(reachable)) {}
    bool isReachable() override { return *mReachable; }

private:
    std::shared_ptr<bool> mReachable;
};

// rfind with position 0 can match only at the start of the line, which makes this a prefix test.
bool anyLogLine(const std::string& prefix) {
    for (const hostkit::log::Line& line : hostkit::log::Take())
        if (line.text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

class StoreTest : public hostkit::testing::HostTest {
protected:
    std::string folder() const { return hostkit::fs::CachesDir() + "/store"; }
};

TEST_F(StoreTest, RecordsSurviveAReopenInOrderAndTornOnesAreDropped) {
    {
        UlqKinesisStore store(folder());
        ASSERT_TRUE(store.save("main", "one"));
        ASSERT_TRUE(store.save("main", "two"));
        ASSERT_TRUE(store.save("pps", "p"));
    }
    // A kill inside the next write leaves half a frame behind.
    const std::string torn = UlqKinesisStore::frame(1, "three-torn");
    // No O_CREAT: the open works only if the saves above have already created the file, so it also
    // checks the file name.
    const int fd = ::open((folder() + "/main.records").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, torn.data(), torn.size() / 2), static_cast<ssize_t>(torn.size() / 2));
    ::close(fd);
    UlqKinesisStore store(folder());
    const std::vector<StoredRecord> main = store.front("main", store.nextId(), 10, 1 << 20);
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].data, "one");
    EXPECT_EQ(main[1].data, "two");
    EXPECT_EQ(store.count("pps"), 1u);
    // A save after the torn frame must stay readable too. The third store, opened on the same
    // folder, finds "one", "two" and "four".
    ASSERT_TRUE(store.save("main", "four"));
    UlqKinesisStore again(folder());
    EXPECT_EQ(again.count("main"), 3u);
    EXPECT_EQ(again.front("main", again.nextId(), 10, 1 << 20).back().data, "four");
}

TEST_F(StoreTest, DamagedAndRandomBytesNeverCrashAndGoodFramesStay) {
    // Stray bytes between two good frames: the parser has to find its way back to the frame of "b"
    // after them.
    std::string bytes = UlqKinesisStore::frame(1, "a") + "garbage\x01\x02UQR1\xff\xff\xff\xff" +
                        UlqKinesisStore::frame(2, "b");
    std::string flipped = UlqKinesisStore::frame(3, "c");
    flipped.back() ^= 0x55; // checksum no longer matches
    bytes += flipped + UlqKinesisStore::frame(4, "d");
    const auto records = UlqKinesisStore::parse(bytes);
    // "a", "b" and "d" remain; only the frame with the flipped last byte is lost.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].second, "a");
    EXPECT_EQ(records[1].second, "b");
    EXPECT_EQ(records[2].second, "d");
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 7;
    for (int round = 0; round < 200; ++round) {
        std::string random(static_cast<size_t>(round * 3), '\0');
        for (char& c : random) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        UlqKinesisStore::parse(random);
        // Cuts the valid bytes at a different length each round, starting with none, so frames end
        // in many places.
        UlqKinesisStore::parse(bytes.substr(0, static_cast<size_t>(round) % bytes.size()));
    }
}

TEST_F(StoreTest, TheLimitDropsTheOldestAndSaysSo) {
    hostkit::log::Capture(true);
    UlqKinesisStore store(folder());
    store.setLimit(1 << 20);
    // 3000 records of just over 1000 bytes make about 3 MB, roughly three times the limit of
    // 1048576 bytes, so the older ones have to go.
    const std::string kilobyte(1000, 'x');
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(store.save("main", std::to_string(i) + kilobyte));
    EXPECT_LE(store.size(), 1u << 20);
    // The file itself is held to the limit as well, not just the size the store reports.
    EXPECT_LE(hostkit::fs::Stat(folder() + "/main.records").size, 1u << 20);
    const std::vector<StoredRecord> kept = store.front("main", store.nextId(), 5000, 1 << 30);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().data, "2999" + kilobyte);
    EXPECT_TRUE(anyLogLine("[UA] Kinesis store full: dropped "));
    EXPECT_FALSE(store.save("main", std::string(2 << 20, 'y'))); // larger than the whole store
}

class TransportTest : public hostkit::testing::HostTest {
protected:
    // The endpoints are overridden before any test body calls makeKinesis(), so the clients talk
    // to the loopback server.
    TransportTest() : streams(server) {
        hostkit::settings::Override("ulqanalytics.identityEndpoint", streams.IdentityEndpoint());
        hostkit::settings::Override("ulqanalytics.streamEndpoint", streams.StreamEndpoint());
    }
    ~TransportTest() override {
        // Held replies are let go before the drain, so that it does not meet a request still
        // waiting for its answer.
        server.Release();
        hostkit::dispatch::testing::Drain();
    }

    std::shared_ptr<UlqAWSKinesis> makeKinesis(const std::string& region = "us-east-1") {
        // The fixture owns the credentials client and create() is not given it. A second call
        // replaces the client, which is how a test changes region.
        cognito = std::make_unique<UlqAWSCognito>(
            Json{{"csdk", {{"ulqAnalytics", {{"amazonAws", {{"cognito", {{"region", region}}}}}}}}}});
        return UlqAWSKinesis::create(std::make_unique<FlagReachability>(reachable));
    }
    // As a failed assertion returns only from settle(), the test body goes on after it.
    static void settle() { ASSERT_TRUE(hostkit::dispatch::testing::Drain()); }

    // Declared before streams, which is constructed on it and must be destroyed first.
    LoopbackServer server;
    AnalyticsStreams streams;
    std::shared_ptr<bool> reachable = std::make_shared<bool>(true);
    std::unique_ptr<UlqAWSCognito> cognito;
};

TEST_F(TransportTest, PutsThenASubmitArriveInOrderInOneSignedBatch) {
    auto kinesis = makeKinesis();
    kinesis->putRecord("{\"n\":1}", "main");
    kinesis->putRecord("{\"n\":2}", "main");
    kinesis->putRecord("{\"n\":3}", "main");
    kinesis->submitRecords();
    settle();
    EXPECT_EQ(streams.Records("main"), (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"}));
    EXPECT_EQ(streams.Batches(), 1);
    EXPECT_EQ(streams.BadSignatures(), 0);
    // Records leave the store once the server has accepted them.
    EXPECT_EQ(kinesis->recorder()->store().count("main"), 0u);
}

TEST_F(TransportTest, UnreachableKeepsRecordsForTheFirstSubmitAfter) {
    auto kinesis = makeKinesis();
    *reachable = false;
    for (int i = 0; i < 4; ++i) {
        kinesis->putRecord(std::to_string(i), "main");
        kinesis->submitRecords();
    }
    settle();
    // Four submits without a connection send nothing; the single submit below delivers all four in
    // the order they were put.
    EXPECT_EQ(streams.Batches(), 0);
    *reachable = true;
    kinesis->submitRecords();
    settle();
    EXPECT_EQ(streams.Records("main"), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(TransportTest, RefusalsFailuresAndExpiredCredentialsLoseNothing) {
    auto kinesis = makeKinesis();
    // Refuses one record inside a batch that otherwise succeeds: "a" and "c" arrive, "b" has to
    // stay stored.
    streams.RefuseRecords([](const std::string& text) { return text == "b"; });
    for (const char* r : {"a", "b", "c"})
        kinesis->putRecord(r, "main");
    kinesis->submitRecords();
    settle();
    EXPECT_EQ(streams.Records("main"), (std::vector<std::string>{"a", "c"}));
    streams.RefuseRecords({});
    // The next batch fails as a whole, so both "b" and the new "d" are kept, which gives the count
    // of 2.
    streams.FailBatches(1, 503);
    kinesis->putRecord("d", "main");
    kinesis->submitRecords();
    settle();
    EXPECT_EQ(kinesis->recorder()->store().count("main"), 2u);
    streams.ExpireCredentials();
    kinesis->submitRecords();
    settle();
    // "b" goes out before "d" because it is the older record. The expired credentials cost one
    // renewal, hence two issued in total.
    EXPECT_EQ(streams.Records("main"), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(streams.CredentialsIssued(), 2);
    // With no new credentials to be had, "e" cannot be sent and remains as the only stored record.
    streams.FailIdentity(5);
    streams.ExpireCredentials();
    kinesis->putRecord("e", "main");
    kinesis->submitRecords();
    settle();
    EXPECT_EQ(kinesis->recorder()->store().count("main"), 1u);
}

TEST_F(TransportTest, UnsentRecordsGoOutAfterARestart) {
    {
        // This instance is gone at the end of the block, so the second one can know of "before"
        // only through the store on disk.
        auto kinesis = makeKinesis();
        *reachable = false;
        kinesis->putRecord("before", "main");
        kinesis->submitRecords();
        settle();
    }
    *reachable = true;
    auto kinesis = makeKinesis();
    kinesis->submitRecords();
    settle();
    EXPECT_EQ(streams.Records("main"), std::vector<std::string>{"before"});
}

TEST_F(TransportTest, RegionsTravelWithEachRequest) {
    // The first region travels as an empty header and the second under its own name.
    const std::pair<const char*, const char*> cases[] = {{"eu-west-2", ""}, {"ap-southeast-2", "ap-southeast-2"}};
    for (auto [region, header] : cases) {
        auto kinesis = makeKinesis(region);
        kinesis->putRecord(region, "main");
        kinesis->submitRecords();
        settle();
        // Stops the test before back(), which is undefined on an empty list.
        ASSERT_FALSE(streams.Regions().empty());
        EXPECT_EQ(streams.Regions().back(), header) << region;
    }
}

TEST_F(TransportTest, ASubmitWithWaitHoldsTheAppButNotLaterPuts) {
    hostkit::testing::Reply held;
    held.status = 500;
    held.hold = true;
    server.Route("POST", "/stream", held);
    auto kinesis = makeKinesis();
    kinesis->putRecord("x", "main");
    kinesis->submitRecords(true);
    // Wait (in real time) until the submit is held by the server.
    for (int i = 0; i < 2000 && server.Held() == 0; ++i)
        usleep(1000);
    ASSERT_EQ(server.Held(), 1);
    kinesis->putRecord("y", "main");
    kinesis->lastEvent()->wait(); // the put does not wait for the held submit
    // "x" still counts while its submit is unanswered: a record is removed after success, not when
    // it is sent.
    EXPECT_EQ(kinesis->recorder()->store().count("main"), 2u);
    // The waiting submit holds one background task, and it is given back once the reply has been
    // handled.
    EXPECT_EQ(hostkit::app::sim::BackgroundTasks(), 1u);
    server.Release();
    settle();
    EXPECT_EQ(hostkit::app::sim::BackgroundTasks(), 0u);
    EXPECT_EQ(kinesis->recorder()->store().count("main"), 2u); // the 500 kept both
}

TEST_F(TransportTest, RecordingLinesOnlyWithDebugAll) {
    hostkit::log::Capture(true);
    auto kinesis = makeKinesis();
    kinesis->putRecord("quiet", "main");
    kinesis->submitRecords();
    settle();
    EXPECT_FALSE(anyLogLine("[UlqAWSWrapper]"));
    // Only the credentials client is swapped. The existing kinesis object starts to log, so the
    // debug switch is not fixed when that object is created.
    cognito = std::make_unique<UlqAWSCognito>(Json::parse(R"({"csdk":{"ulqAnalytics":{"debug":{"all":true}}}})"));
    kinesis->putRecord("loud", "main");
    settle();
    EXPECT_TRUE(anyLogLine("[UlqAWSWrapper] recording loud"));
}

} // namespace
} // namespace ulqanalytics
