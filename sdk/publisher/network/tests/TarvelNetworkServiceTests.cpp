/*
 * Runs the network service against an in-process loopback HTTP server, with time-outs and pings
 * driven by a virtual clock and routes by simulated reachability. The fixture points the two check
 * URLs at that server and records each posted status, while Outcome records how a request
 * completed. A typical test sets routes, calls startWork, waits until the status check has left
 * the queue, and then sends requests or moves the clock. Completions can arrive on the network
 * thread while the test thread polls, so shared records sit behind mutexes and progress is awaited
 * with WaitFor, not assumed.
 */
#include "sdk/publisher/network/TarvelNetworkConnection.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatchImpl.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/Cpp/TarvelBase2/tests/TarvelCppTestSupport.h"

#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/TcpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using hostkit::testing::LoggedRequest;
using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

Reply Answer(int status, std::string body = "", hostkit::testing::HeaderList headers = {}) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

// The server keeps such a reply back until Release, so a test can act while the request is in
// flight. The body "late" lets a test tell that the reply did arrive in the end.
Reply Held(int status = 200) {
    Reply reply = Answer(status, "late");
    reply.hold = true;
    return reply;
}

// What a connection's completion saw: once, with its error.
struct Outcome {
    // Guards the fields below, as the callback may run on the network thread while the test thread
    // polls.
    std::mutex mutex;
    int completions = 0;
    TarvelErrorRef error;
    std::thread::id thread;
    // The callback keeps a bare pointer to this Outcome, so the Outcome must outlive each
    // connection it was given to.
    TarvelNetworkConnectionHandle::Callback Callback() {
        return [this](TarvelNetworkConnectionHandle& c) {
            std::lock_guard lock(mutex);
            ++completions;
            error = c.response()->error();
            thread = std::this_thread::get_id();
        };
    }
    int Completions() {
        std::lock_guard lock(mutex);
        return completions;
    }
    // Gives 0 both for success and for a connection that has not completed yet, so check
    // Completions before reading 0 as success.
    int64_t Code() {
        std::lock_guard lock(mutex);
        return error ? error->code() : 0;
    }
};

class NetworkServiceTest : public SdkTest {
protected:
    // The members, network included, are built before this body runs, yet the overrides still
    // count because the check URLs are read later. Both routes answer 200 by default; a test that
    // wants a failing check replaces them before startWork.
    NetworkServiceTest() {
        hostkit::settings::Override("tarvel.network.primaryCheckUrl", server.Url("/primary"));
        hostkit::settings::Override("tarvel.network.secondaryCheckUrl", server.Url("/secondary"));
        server.Route("HEAD", "/primary", Answer(200));
        server.Route("HEAD", "/secondary", Answer(200));
        // A null sender observes posts from anyone, so the handler itself checks that the sender
        // is this service.
        token = hostkit::notify::Center::Default().Observe(TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, nullptr,
                                                            [this](const hostkit::notify::Note& note) {
                                                                std::lock_guard lock(mutex);
                                                                // The cast gives the address of the base part, which
                                                                // in C++ may differ from that of the whole object.
                                                                EXPECT_EQ(note.sender, static_cast<TarvelNetwork*>(network.get()));
                                                                statuses.push_back(network->getNetworkStatus());
                                                            });
    }
    // The order matters: held replies are let go first, then the thread is stopped, and the
    // observer is removed last. The observer uses mutex and statuses, which are destroyed before
    // network because they are declared after it, so no post may arrive once this body has ended.
    ~NetworkServiceTest() override {
        server.Release();
        network->stopWork();
        EXPECT_FALSE(network->hasRunningThread());
        hostkit::notify::Center::Default().Remove(token);
    }

    std::vector<int> Statuses() {
        std::lock_guard lock(mutex);
        return statuses;
    }
    // Counts requests by exact target whatever their method, over the whole life of the server, so
    // expected numbers in a test add up from its start.
    int Hits(const std::string& target) {
        int n = 0;
        for (const LoggedRequest& r : server.Requests())
            n += r.target == target;
        return n;
    }
    // Waits until the check in flight has ended (its connection left the queue).
    bool Settled(size_t queued = 0) {
        // The status check is itself a queued connection, so a queue length of 0 means that it has
        // finished along with all other requests.
        return WaitFor([&] { return network->queuedConnections() == queued; });
    }
    // The handle is returned so that a test can read the response after completion; callers that
    // need just the outcome drop it.
    TarvelNetworkConnectionHandleRef Send(const std::string& path, Outcome& outcome, bool background = false) {
        TarvelHttpRequestRef request = TarvelHttpRequest::requestWithURL(server.Url(path));
        request->setRunInBackground(background);
        return network->sendRequest(request, outcome.Callback());
    }

    LoopbackServer server;
    std::shared_ptr<TarvelNetworkImpl> network = std::make_shared<TarvelNetworkImpl>();
    hostkit::notify::Token token = 0;
    std::mutex mutex;
    std::vector<int> statuses;
};

TEST_F(NetworkServiceTest, PresumedOkIsVerifiedAndRequestsRun) {
    server.Route("GET", "/data", Answer(200, "payload"));
    network->startWork();
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_OK); // presumed at once
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Hits("/primary"), 1);
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
    EXPECT_EQ(Statuses(), std::vector<int>{TARVEL_NETWORK_OK}); // posted once
    Outcome outcome;
    auto connection = Send("/data", outcome);
    ASSERT_TRUE(WaitFor([&] { return outcome.Completions() == 1; }));
    // The count goes up inside the callback, when the connection may still be busy on its thread,
    // so the test waits for the connection itself before it reads the response.
    connection->wait();
    EXPECT_EQ(outcome.Code(), 0);
    EXPECT_EQ(*connection->response()->data(), "payload");
    // Reading thread without the mutex works here because Completions took the same lock after the
    // callback had written it.
    EXPECT_NE(outcome.thread, std::this_thread::get_id()); // on the network thread
    EXPECT_TRUE(network->isNetworkWifi());
}

// A 404 or 503 counts as a failed check just as a lost connection would. The primary fails first,
// the secondary is then tried once, and only after both does the status turn from presumed OK to
// dead.
TEST_F(NetworkServiceTest, FailedChecksGoDeadAndPingWithBackOff) {
    server.Route("HEAD", "/primary", Answer(404));
    server.Route("HEAD", "/secondary", Answer(503));
    network->startWork();
    ASSERT_TRUE(WaitFor([&] { return network->getNetworkStatus() == TARVEL_NETWORK_DEAD; }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Statuses(), (std::vector<int>{TARVEL_NETWORK_OK, TARVEL_NETWORK_DEAD}));
    EXPECT_EQ(Hits("/secondary"), 1);
    // Sends while not ok complete at once with 1002.
    Outcome refused;
    // The callback runs inside sendRequest here, on the calling thread, so the asserts below need
    // no wait.
    auto connection = Send("/data", refused);
    EXPECT_EQ(refused.Completions(), 1);
    EXPECT_EQ(refused.Code(), TarvelError::NO_NETWORK);
    EXPECT_EQ(refused.thread, std::this_thread::get_id());
    EXPECT_EQ(*connection->response()->error()->reason(), "No network connection, network status TARVEL_NETWORK_DEAD");
    // Pings 5, 10, 30, 60, 60 s apart, each a failed check on the primary.
    int pings = 1;
    for (uint64_t interval : {5000, 10000, 30000, 60000, 60000}) {
        // Stopping one millisecond short pins the interval exactly: for 5000, nothing new is sent
        // at 4999 ms and the ping goes out at 5000 ms.
        hostkit::clock::testing::Advance(interval - 1);
        EXPECT_EQ(Hits("/primary"), pings) << interval;
        hostkit::clock::testing::Advance(1);
        // The count began at 1 for the check made by startWork, so after the five intervals the
        // primary has been hit 6 times.
        ++pings;
        ASSERT_TRUE(WaitFor([&] { return Hits("/primary") == pings; })) << interval;
        // The check must end before the clock moves on, since a jump of 5000 ms or more would time
        // out a check in flight.
        ASSERT_TRUE(Settled());
    }
    // Recovery: the next ping succeeds.
    server.Route("HEAD", "/primary", Answer(200));
    // The delay stays at 60 s after the earlier 60 s steps, so this one advance is enough to send
    // the next ping.
    hostkit::clock::testing::Advance(60000);
    ASSERT_TRUE(WaitFor([&] { return network->getNetworkStatus() == TARVEL_NETWORK_OK; }));
    EXPECT_EQ(Statuses(), (std::vector<int>{TARVEL_NETWORK_OK, TARVEL_NETWORK_DEAD, TARVEL_NETWORK_OK}));
}

// With no route the status is NONE at once instead of presumed OK. A check is still made, but its
// failure leaves NONE in place and posts nothing further.
TEST_F(NetworkServiceTest, NoRouteSettlesOnNoneAndAReachabilityChangeDetectsAgain) {
    hostkit::net::sim::SetReachability(0);
    server.Route("HEAD", "/primary", Answer(500));
    network->startWork();
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_NONE);
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Hits("/primary"), 1);
    EXPECT_EQ(Statuses(), std::vector<int>{TARVEL_NETWORK_NONE});
    EXPECT_FALSE(network->isNetworkWifi());
    hostkit::net::sim::SetReachability(TarvelNetworkReachability::REACHABLE);
    hostkit::runloop::testing::RunUntilIdle(); // the change arrives on the main loop
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_OK); // presumed
    ASSERT_TRUE(WaitFor([&] { return Hits("/secondary") == 1; })); // the primary failed again
    ASSERT_TRUE(Settled());
    // The secondary check confirms the presumed OK, and as the status does not change there is no
    // second OK post.
    EXPECT_EQ(Statuses(), (std::vector<int>{TARVEL_NETWORK_NONE, TARVEL_NETWORK_OK}));
}

TEST_F(NetworkServiceTest, AHeldCheckTimesOutOnTheVirtualClock) {
    server.Route("HEAD", "/primary", Held());
    network->startWork();
    // The request has to reach the server before the clock moves, so that the 5000 ms run against
    // a check already under way.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    hostkit::clock::testing::Advance(5000);
    // The time-out fails the first check; the secondary one answers 200.
    ASSERT_TRUE(WaitFor([&] { return Hits("/secondary") == 1; }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_OK);
}

TEST_F(NetworkServiceTest, ASupersededCheckIsIgnored) {
    // The replies are used in order: the first primary check is held and the second gets a 404.
    server.Route("HEAD", "/primary", std::vector<Reply>{Held(), Answer(404)});
    network->startWork();
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    // The held check is cancelled; had its failure counted, it would have
    // started a second secondary check.
    network->forceRedetectNetworkStatus();
    ASSERT_TRUE(WaitFor([&] { return Hits("/secondary") == 1; }));
    ASSERT_TRUE(Settled());
    // One hit is the superseded check and one its replacement, whose 404 leads to the single
    // secondary hit.
    EXPECT_EQ(Hits("/primary"), 2);
    EXPECT_EQ(Hits("/secondary"), 1);
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_OK);
}

// Suspending cancels the plain request although the server still holds it, while the background
// one lives on until it is answered or its background task expires.
TEST_F(NetworkServiceTest, SuspendCancelsPlainConnectionsAndSparesBackgroundOnes) {
    server.Route("GET", "/held", Held());
    network->startWork();
    ASSERT_TRUE(Settled());
    Outcome plain, background, expiring;
    Send("/held", plain);
    auto kept = Send("/held", background, true);
    // Both requests must be in flight before suspend, or the test would not show that they are
    // treated differently.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 2; }));
    network->suspend();
    ASSERT_TRUE(WaitFor([&] { return plain.Completions() == 1; }));
    EXPECT_EQ(plain.Code(), TarvelError::CANCELLED);
    server.Release();
    ASSERT_TRUE(WaitFor([&] { return background.Completions() == 1; }));
    EXPECT_EQ(background.Code(), 0);
    EXPECT_EQ(*kept->response()->data(), "late");
    // Its background task was ended: expiring tasks now cancels nothing.
    Send("/held", expiring, true);
    // The count is 1 and not 3 because Release has let the first two go; the route itself goes on
    // holding new requests.
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; }));
    hostkit::app::sim::ExpireBackgroundTasks();
    ASSERT_TRUE(WaitFor([&] { return expiring.Completions() == 1; }));
    EXPECT_EQ(expiring.Code(), TarvelError::CANCELLED);
    EXPECT_EQ(background.Completions(), 1);
    network->resume();
    // One check came from startWork and the second from resume.
    EXPECT_TRUE(WaitFor([&] { return Hits("/primary") == 2; }));
}

TEST_F(NetworkServiceTest, StopWorkFailsEveryQueuedConnectionAndStartWorkBeginsAfresh) {
    server.Route("GET", "/held", Held());
    network->startWork();
    ASSERT_TRUE(Settled());
    Outcome plain, background, late;
    Send("/held", plain);
    Send("/held", background, true);
    ASSERT_TRUE(WaitFor([&] { return server.Held() == 2; }));
    // The stop has completed everything queued by the time it returns, so the counts below are
    // read without waiting. Unlike suspend, it cancels background requests too.
    network->stopWork();
    EXPECT_FALSE(network->hasRunningThread());
    EXPECT_EQ(plain.Completions(), 1);
    EXPECT_EQ(background.Completions(), 1);
    EXPECT_EQ(plain.Code(), TarvelError::CANCELLED);
    EXPECT_EQ(background.Code(), TarvelError::CANCELLED);
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_UNKNOWN);
    hostkit::app::sim::ExpireBackgroundTasks(); // the background task was ended
    EXPECT_EQ(background.Completions(), 1);
    Send("/held", late);
    // A stopped service has status UNKNOWN, which refuses requests like any status other than OK,
    // and at once.
    EXPECT_EQ(late.Code(), TarvelError::NO_NETWORK);
    server.Release();
    network->startWork();
    EXPECT_TRUE(network->hasRunningThread());
    EXPECT_EQ(network->getNetworkStatus(), TARVEL_NETWORK_OK);
    EXPECT_TRUE(WaitFor([&] { return Hits("/primary") == 2; }));
}

// The calling thread's entry in the process's task list: it goes when the
// thread ends.
std::string ThreadEntry() {
    // The directory is named by the kernel's thread id, which gettid returns; std::thread::id
    // would not serve here.
    return "/proc/self/task/" + std::to_string(gettid());
}

// Runs fn on the network thread and answers that thread's entry, or nothing
// when fn does not return within ten seconds.
std::optional<std::string> OnNetworkThread(TarvelNetworkImpl& network, std::function<void()> fn) {
    // The promise is shared because this function may give up after ten seconds and return while
    // the work is still to run and set the value.
    auto done = std::make_shared<std::promise<std::string>>();
    std::future<std::string> entry = done->get_future();
    if (!network.performOnNetworkThread([done, fn = std::move(fn)]() mutable {
            // Taken before fn runs, so the thread is identified whatever fn does to the service.
            const std::string thread = ThreadEntry();
            fn();
            fn = nullptr; // what fn holds goes here, on the network thread
            // Set last, so a ready future means that fn has returned and that what it held has
            // been destroyed. The expired check on the weak pointer further down depends on this.
            done->set_value(thread);
        }))
        return std::nullopt;
    // This waits in real time; the virtual clock plays no part.
    if (entry.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return std::nullopt;
    return entry.get();
}

// A stop on the network thread itself, as the thread's own work makes when it
// drops the last reference to the service, neither waits for the thread nor
// joins it: the thread ends by itself once that work returns, and a later
// start begins afresh.
TEST_F(NetworkServiceTest, AStopOnTheNetworkThreadLetsTheThreadEndByItself) {
    server.Route("GET", "/data", Answer(200, "payload"));
    network->startWork();
    ASSERT_TRUE(Settled());
    const std::optional<std::string> stopped = OnNetworkThread(*network, [this] { network->stopWork(); });
    ASSERT_TRUE(stopped) << "the stop returned";
    // The stop does not join the thread, so its end is seen from outside by its task entry going
    // away.
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(*stopped); })) << "the thread ended";
    EXPECT_FALSE(network->hasRunningThread());
    network->startWork();
    ASSERT_TRUE(Settled());
    Outcome outcome;
    Send("/data", outcome);
    ASSERT_TRUE(WaitFor([&] { return outcome.Completions() == 1; }));
    EXPECT_EQ(outcome.Code(), 0);

    // The last reference, dropped there: the service goes and its thread ends.
    ASSERT_TRUE(WaitFor([&] { return network.use_count() == 1; })) << "the finished connections let it go";
    std::weak_ptr<TarvelNetworkImpl> gone = network;
    // Taken beforehand because the call below moves network away in one of its arguments, and C++
    // does not fix the order in which arguments are evaluated.
    TarvelNetworkImpl& running = *network;
    // The function does nothing when run; its capture holds the last reference, which goes when
    // OnNetworkThread clears fn on the network thread. The exchange leaves a fresh, unstarted
    // service in network, so the fixture's destructor still has one to stop.
    const std::optional<std::string> released =
        OnNetworkThread(running, [held = std::exchange(network, std::make_shared<TarvelNetworkImpl>())] {});
    ASSERT_TRUE(released) << "the release returned";
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(*released); })) << "the thread ended";
}

} // namespace
