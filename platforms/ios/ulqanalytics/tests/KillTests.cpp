/*
 * Runs the module in a separate helper process that ends by SIGKILL, then checks what is left on
 * disk and what a new module delivers from it. The helper works in the fixture's data folder, so
 * the test can read the record file it leaves and start its own module on the same data. In two
 * tests the helper dies without a signal from here; in the third the test kills it while the
 * server is holding a request.
 */
#include "platforms/ios/ulqanalytics/tests/ModuleFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"
#include "platforms/ios/ulqanalytics/UlqKinesisStore.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


extern char** environ;

namespace ulqanalytics::testing {
namespace {

class KillTest : public ModuleTest {
protected:
    // Returns the process id without waiting. The caller has to reap the child, which
    // killedBySigkill does. extraSettings is merged over the defaults, so an entry such as "skip"
    // adds a key and an existing key would be replaced.
    pid_t spawn(const std::string& mode, int events, Json extraSettings = Json::object()) {
        Json settings = {{"ulqanalytics.identityEndpoint", streams.IdentityEndpoint()},
                         {"ulqanalytics.streamEndpoint", streams.StreamEndpoint()},
                         {"device.systemVersion", "14.2"},
                         {"device.idfv", "ab-cd"},
                         {"clock.epoch", 1700000000.0}};
        settings.merge_patch(extraSettings);
        const std::string configText = config().dump();
        const std::string settingsText = settings.dump();
        const std::string count = std::to_string(events);
        // This is the child's whole environment; it inherits nothing else. The data folder is the
        // one that saved reads.
        std::vector<std::string> env = {"QV3_HEADLESS=1", "QV3_DATA_DIR=" + roots.Data(),
                                        "QV3_CONTENT_DIR=" + roots.Content(),
                                        "QV3_HOST_SETTINGS=" + roots.Content() + "/none.json"};
        // posix_spawn wants arrays of char pointers closed by a null pointer. They point into the
        // strings of env, which must therefore stay unchanged until the spawn; the same holds for
        // args and argv.
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {BuildPath("ULQANALYTICS_KILL_HELPER"), mode, configText, settingsText, count};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, BuildPath("ULQANALYTICS_KILL_HELPER").c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Blocks until the child has ended and reaps it. A normal exit or another signal, such as an
    // abort in the helper, gives false.
    static bool killedBySigkill(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // The main stream's records kept on disk (torn ones left out).
    std::vector<std::string> saved() const {
        const std::optional<hostkit::fs::Bytes> bytes =
            hostkit::fs::ReadFile(roots.Data() + "/Library/Caches/ulqanalytics-kinesis/main.records");
        std::vector<std::string> out;
        if (bytes)
            for (auto& [ms, data] : UlqKinesisStore::parse(std::string(bytes->begin(), bytes->end())))
                out.push_back(data);
        return out;
    }
    // Picks out the test's own events, marked by st1 "KILL", since launch and session records
    // share the stream. Parsing without exceptions lets a broken text fail the check with its
    // content in the message.
    static std::vector<std::string> events(const std::vector<std::string>& records) {
        std::vector<std::string> names;
        for (const std::string& text : records) {
            const Json r = Json::parse(text, nullptr, false);
            EXPECT_FALSE(r.is_discarded()) << text; // never half a record
            if (r.is_object() && r.value("st1", "") == "KILL")
                names.push_back(r["n"]);
        }
        return names;
    }
    // Starts this process's module and waits until everything saved went out.
    void restartAndDeliver(const std::vector<std::string>& expected) {
        // Has to come before start, so that the module works from the preferences the helper left
        // and not from those this process already holds.
        hostkit::prefs::testing::Forget();
        start();
        ASSERT_TRUE(waitFor([&] { return events(streams.Records("main")).size() >= expected.size(); }));
        const std::vector<std::string> got = events(streams.Records("main"));
        // Every record saved before the kill arrived, in order.
        size_t at = 0;
        // Matches the expected names as a subsequence. With e0 e1 e2 expected, a repeated e0 e0 e1
        // e2 still brings the index to 3, but a swapped e0 e2 e1 stops at 2 and fails.
        for (const std::string& name : got)
            if (at < expected.size() && name == expected[at])
                ++at;
        EXPECT_EQ(at, expected.size());
    }
};

std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back("e" + std::to_string(i));
    return out;
}

TEST_F(KillTest, AKillInsideAWriteLosesOnlyTheTornRecord) {
    const pid_t pid = spawn("write", 40, {{"skip", 25}});
    ASSERT_TRUE(killedBySigkill(pid));
    const std::vector<std::string> kept = events(saved());
    // Without any record the prefix check would hold trivially, and with all 40 the kill would
    // have interrupted nothing.
    ASSERT_FALSE(kept.empty());
    ASSERT_LT(kept.size(), 40u);
    EXPECT_EQ(kept, names(static_cast<int>(kept.size()))); // a prefix, in order
    restartAndDeliver(kept);
}

TEST_F(KillTest, SavedRecordsAndTheCrashMarkerSurviveAKill) {
    const pid_t pid = spawn("saved", 20);
    ASSERT_TRUE(killedBySigkill(pid));
    EXPECT_EQ(events(saved()), names(20));
    restartAndDeliver(names(20));
    // The killed run could not end its session, so the next start must log APP_CRASH. Its data is
    // compared whole and may hold nothing but the one memory warning.
    ASSERT_TRUE(waitFor([&] {
        for (const std::string& text : streams.Records("main"))
            if (Json::parse(text).value("st2", "") == "APP_CRASH")
                return Json::parse(text)["json_data"] == Json{{"mem_warnings", 1}};
        return false;
    }));
}

TEST_F(KillTest, ABatchInFlightIsSentAgain) {
    // A held reply leaves the request open at the server, so the helper has a batch under way that
    // is never confirmed.
    hostkit::testing::Reply held;
    held.hold = true;
    server.Route("POST", "/stream", held);
    const pid_t pid = spawn("held", 10);
    // Both conditions are needed: a request is under way and all 10 events are on disk. An earlier
    // kill could lose events that were not yet written.
    ASSERT_TRUE(waitFor([&] { return server.Held() >= 1 && events(saved()).size() == 10; }));
    kill(pid, SIGKILL);
    ASSERT_TRUE(killedBySigkill(pid));
    // Released only after the child is gone, so no answer can reach it and confirm the batch.
    server.Release();
    hostkit::testing::AnalyticsStreams again(server); // the stream service answers again
    hostkit::settings::Override("ulqanalytics.identityEndpoint", again.IdentityEndpoint());
    hostkit::settings::Override("ulqanalytics.streamEndpoint", again.StreamEndpoint());
    hostkit::prefs::testing::Forget();
    start();
    ASSERT_TRUE(waitFor([&] { return events(again.Records("main")).size() >= 10; }));
    // An exact comparison, stricter than the one in restartAndDeliver: each event must arrive once
    // and in order.
    EXPECT_EQ(events(again.Records("main")), names(10));
    bool launch = false;
    for (const std::string& text : again.Records("main"))
        launch |= Json::parse(text).value("event_type", "") == "apa";
    EXPECT_TRUE(launch); // the batch the server held went again
}

} // namespace
} // namespace ulqanalytics::testing
