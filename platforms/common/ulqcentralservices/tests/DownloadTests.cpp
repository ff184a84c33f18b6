/*
 * Tests the iOS platform's file download with a scripted engine in place of the network and a
 * clock the test moves by hand. For each attempt the engine takes the next script entry, notes the
 * resume data it was given and reports back through the global queue. A failed attempt is retried
 * once its wait has passed on the test clock. The final outcome lands in results as the code, a
 * space and the path.
 */
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace ulqcentralservices {
namespace {

using hostkit::dispatch::testing::Drain;

// A download engine that plays scripted attempts and notes what each got.
class ScriptedDownloads {
public:
    // One scripted attempt; resumeLeft is the resume data the attempt leaves behind for the next
    // one.
    struct Attempt {
        bool ok;
        int status;
        std::optional<std::string> resumeLeft;
    };

    // The returned task captures this object, so the engine has to outlive the platform that holds
    // the task.
    DownloadTask Task() {
        return [this](const std::string&, int64_t, const std::optional<std::string>& resume,
                      std::function<void(const DownloadOutcome&)> done) {
            Attempt attempt;
            {
                std::lock_guard lock(mutex);
                // A "-" stands for an attempt that was given no resume data.
                resumesSeen.push_back(resume.value_or("-"));
                // front() on an empty deque is undefined, so a test must script an entry for each
                // attempt it lets happen.
                attempt = script.front();
                script.pop_front();
            }
            DownloadOutcome outcome{attempt.ok, attempt.status, "", attempt.resumeLeft};
            if (attempt.ok) {
                outcome.tempFile = hostkit::fs::TempDir() + "/dl" + std::to_string(resumesSeen.size());
                hostkit::fs::MakeFolders(hostkit::fs::TempDir());
                const std::string body = "payload";
                hostkit::fs::WriteFileAtomic(outcome.tempFile,
                                             std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
            }
            // The outcome is delivered later from the queue, not from inside the call, and done
            // and outcome are copied because the locals are gone by then.
            hostkit::dispatch::Global().Async([done, outcome] { done(outcome); });
        };
    }

    std::mutex mutex;
    std::deque<Attempt> script;
    std::vector<std::string> resumesSeen;
};

class DownloadTest : public hostkit::testing::HostTest {
protected:
    DownloadTest() {
        testing::ResetCMPDetection();
        platform = std::static_pointer_cast<IOSPlatform>(createPlatformIOS([] { return nullptr; }));
        platform->setDownloadTask(engine.Task());
        EXPECT_TRUE(Drain());
    }
    // Draining without moving the clock runs the first attempt but no retry.
    void Download(const std::string& url, const std::string& destination) {
        platform->downloadFile(url, destination, HTTPOptions{}, [this](int code, const std::string& path) {
            std::lock_guard lock(mutex);
            // A success reads "200 /some/path". A failure has an empty path and so ends in a
            // space, as in "-1 ".
            results.push_back(std::to_string(code) + " " + path);
        }, false);
        ASSERT_TRUE(Drain());
    }
    // Advances the clock by each wait and checks nothing finished early.
    void Wait(std::initializer_list<int> seconds) {
        for (int s : seconds) {
            // Stops one millisecond short and then takes the last one: a wait of 2 advances 1999
            // and then 1. A result that came too soon shows up in between.
            hostkit::clock::testing::Advance(uint64_t(s) * 1000 - 1);
            ASSERT_TRUE(Drain());
            ASSERT_TRUE(results.empty()) << "early, before a wait of " << s;
            hostkit::clock::testing::Advance(1);
            ASSERT_TRUE(Drain());
        }
    }

    // Declared before platform and therefore destroyed after it, which keeps the engine alive for
    // the task.
    ScriptedDownloads engine;
    std::shared_ptr<IOSPlatform> platform;
    std::mutex mutex;
    std::vector<std::string> results;
};

TEST_F(DownloadTest, RetriesThenSucceedsOnceWithResumeData) {
    // The first failure leaves resume data, which the second attempt receives. The second leaves
    // none, so the third and fourth start from nothing.
    engine.script = {{false, 0, R"({"url": "http://h/f", "bytes": 10})"}, {false, 0, std::nullopt},
                     {false, 0, std::nullopt}, {true, 200, std::nullopt}};
    const std::string destination = platform->privateFilePath("payloads/abc");
    Download("http://h/f", destination);
    // After waits of 1 and 2 seconds the second and third attempts have failed; the fourth runs
    // after 3 more.
    Wait({1, 2});
    EXPECT_TRUE(results.empty());
    Wait({3});
    EXPECT_EQ(results, std::vector<std::string>{"200 " + destination});
    EXPECT_EQ(engine.resumesSeen,
              (std::vector<std::string>{"-", R"({"url": "http://h/f", "bytes": 10})", "-", "-"})); // used once
    auto bytes = hostkit::fs::ReadFile(destination);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "payload");
}

TEST_F(DownloadTest, GivesUpAfterSixAttempts) {
    // Six attempts have five waits between them, of 1, 2, 3, 4 and 5 seconds. After the last
    // failure the code is -1 and the path empty.
    for (int n = 0; n < 6; ++n) engine.script.push_back({false, 0, std::nullopt});
    Download("http://h/g", platform->privateFilePath("g"));
    Wait({1, 2, 3, 4});
    EXPECT_TRUE(results.empty());
    hostkit::clock::testing::Advance(5000);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(results, std::vector<std::string>{"-1 "});
    EXPECT_EQ(engine.resumesSeen.size(), 6u);
}

TEST_F(DownloadTest, DamagedOrForeignResumeFilesAreDropped) {
    const std::string url = "http://h/r";
    // Resume data is kept in private storage under the MD5 of the address plus ".dl", so the test
    // can plant a file where the platform will look.
    const std::string resumeName = md5String(*platform, url) + ".dl";
    // The first text is not JSON; the second is, but names another address.
    for (const std::string& stored : {std::string("\x01garbage"), std::string(R"({"url": "http://other/"})")}) {
        platform->writePrivateData(resumeName, stored.size(), reinterpret_cast<const uint8_t*>(stored.data()));
        engine.script.push_back({true, 200, std::nullopt});
        Download(url, platform->privateFilePath("r"));
        // The planted data was not passed to the engine, and the next check shows that its file
        // was removed as well.
        EXPECT_EQ(engine.resumesSeen.back(), "-");
        EXPECT_FALSE(hostkit::fs::Stat(platform->privateFilePath(resumeName)).exists);
    }
}

TEST_F(DownloadTest, UnplaceableDestinationGivesMinusTwo) {
    // A plain file named "blocker" cannot also be a folder, so nothing can be placed at
    // blocker/inside.
    platform->writePrivateData("blocker", 1, reinterpret_cast<const uint8_t*>("x"));
    // The transfer itself succeeds, so there is no retry, and the placement failure replaces the
    // 404 in the result.
    engine.script = {{true, 404, std::nullopt}};
    Download("http://h/x", platform->privateFilePath("blocker/inside"));
    EXPECT_EQ(results, std::vector<std::string>{"-2 "});
}

} // namespace
} // namespace ulqcentralservices
