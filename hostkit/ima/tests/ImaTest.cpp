#include "hostkit/ima/Ima.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hostkit::ima {
namespace {

// Writes down what a loader and its managers report, as short lines.
struct Listener : AdsLoaderDelegate, AdsManagerDelegate {
    std::vector<std::string> heard;
    std::shared_ptr<AdsManager> manager;
    bool reportProgress = true;
    // Runs on every event, after it is written down.
    std::function<void(AdsManager&, int)> onEvent;

    void AdsLoaded(std::shared_ptr<AdsManager> loaded) override {
        heard.push_back("loaded " + loaded->TagUrl());
        manager = std::move(loaded);
        manager->SetDelegate(this);
    }
    void FailedWithError(const Error& e) override {
        heard.push_back("failed " + std::to_string(e.code) + " " + e.message);
    }
    void DidReceiveEvent(AdsManager& m, int type) override {
        heard.push_back("event " + std::to_string(type));
        if (onEvent) onEvent(m, type);
    }
    void DidReceiveError(AdsManager&, const Error& e) override {
        heard.push_back("error " + std::to_string(e.type) + " " + std::to_string(e.code) + " " + e.message);
    }
    void DidProgress(AdsManager&, double media, double total) override {
        if (reportProgress) heard.push_back("progress " + std::to_string(int(media)) + "/" + std::to_string(int(total)));
    }
};

class ImaTest : public testing::HostTest {
protected:
    ImaTest() {
        settings::Override("sim.ima.timelines", nlohmann::json::parse(R"([
            {"match": "empty", "fill": false, "latencyMs": 300, "errorCode": 1009, "errorMessage": "no fill"},
            {"match": "short", "duration": 4, "progressSeconds": 1, "latencyMs": 50},
            {"match": "broken", "duration": 8, "progressSeconds": 10,
             "steps": [{"at": 1, "error": {"code": 1205, "message": "warning"}},
                       {"at": 3, "event": 11},
                       {"at": 5, "error": {"type": 2, "code": 400, "message": "bad media"}}]}
        ])"));
        loader.SetDelegate(&listener);
    }

    void Request(const std::string& tag) { loader.RequestAds({tag, &container}); }

    AdDisplayContainer container;
    AdsLoader loader{{"IMA_PPID_0", "en"}};
    Listener listener;
};

TEST_F(ImaTest, TheTagUrlChoosesTheTimelineAndItsLatency) {
    Request("http://ads.example/short?x");
    runloop::testing::RunFor(49);
    EXPECT_TRUE(listener.heard.empty());
    runloop::testing::RunFor(1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded http://ads.example/short?x"});

    listener.heard.clear();
    Request("http://ads.example/empty");
    runloop::testing::RunFor(299);
    EXPECT_TRUE(listener.heard.empty());
    runloop::testing::RunFor(1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"failed 1009 no fill"});

    // No match: the default timeline fills after 100 ms.
    listener.heard.clear();
    Request("http://ads.example/other");
    runloop::testing::RunFor(100);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded http://ads.example/other"});
    ASSERT_EQ(record::Calls("sim.ima").front().name, "CreateLoader");
    EXPECT_EQ(record::Calls("sim.ima").front().args, Value(Dict{{"ppid", "IMA_PPID_0"}, {"language", "en"}}));
}

TEST_F(ImaTest, PlaybackReportsStartProgressQuartilesAndCompletionOnTheClock) {
    Request("short");
    runloop::testing::RunFor(50);
    ASSERT_TRUE(listener.manager);
    listener.heard.clear();
    listener.manager->Initialize(nullptr);
    listener.manager->Start();
    runloop::testing::RunFor(1999);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"event 8", "event 14", "progress 1/4", "event 7"}));
    runloop::testing::RunFor(10000);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"event 8", "event 14", "progress 1/4", "event 7",
                                                        "progress 2/4", "event 10", "progress 3/4", "event 18",
                                                        "progress 4/4", "event 5", "event 3"}));
    EXPECT_FALSE(listener.manager->Playing());
    EXPECT_DOUBLE_EQ(listener.manager->MediaTime(), 4.0);
}

TEST_F(ImaTest, PauseHoldsTheMediaTimeAndResumeGoesOnFromIt) {
    Request("short");
    runloop::testing::RunFor(50);
    listener.reportProgress = false;
    listener.manager->Start();
    runloop::testing::RunFor(1500);
    listener.manager->Pause();
    runloop::testing::RunFor(60000);
    EXPECT_DOUBLE_EQ(listener.manager->MediaTime(), 1.5);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"loaded short", "event 14", "event 7", "event 11"}));
    listener.manager->Resume();
    runloop::testing::RunFor(499);
    EXPECT_EQ(listener.heard.back(), "event 12");
    runloop::testing::RunFor(1);
    EXPECT_EQ(listener.heard.back(), "event 10"); // the midpoint at 2 s of media time
    // A click while it plays; nothing after a destroy.
    sim::Click(*listener.manager);
    runloop::testing::RunUntilIdle();
    EXPECT_EQ(listener.heard.back(), "event 4");
    listener.manager->Destroy();
    listener.manager->Resume();
    sim::Click(*listener.manager);
    runloop::testing::RunFor(60000);
    EXPECT_EQ(listener.heard.back(), "event 4");
}

TEST_F(ImaTest, ScriptedStepsPlayInOrderAndAPlaybackErrorEndsAllAds) {
    Request("broken");
    runloop::testing::RunFor(100);
    listener.heard.clear();
    // The scripted pause is the SDK's own: playback waits for a resume.
    listener.manager->Start();
    runloop::testing::RunFor(60000);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"event 14", "error 2 1205 warning", "event 7", "event 11"}));
    EXPECT_DOUBLE_EQ(listener.manager->MediaTime(), 3.0);
    listener.manager->Resume();
    runloop::testing::RunFor(60000);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"event 14", "error 2 1205 warning", "event 7", "event 11",
                                                        "event 12", "event 10", "error 2 400 bad media", "event 3"}));
    EXPECT_FALSE(listener.manager->Playing());
}

TEST_F(ImaTest, AManagerDroppedInsideItsOwnEventHearsNothingMore) {
    Request("short");
    runloop::testing::RunFor(50);
    listener.reportProgress = false;
    listener.onEvent = [this](AdsManager&, int type) {
        if (type == kFirstQuartile) listener.manager.reset();
    };
    listener.manager->Start();
    runloop::testing::RunFor(60000);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"loaded short", "event 14", "event 7"}));
}

TEST_F(ImaTest, ALoaderGoneBeforeItsAnswerAnswersNothing) {
    auto gone = std::make_unique<AdsLoader>(Settings{"p", "de"});
    gone->SetDelegate(&listener);
    gone->RequestAds({"short", nullptr});
    gone.reset();
    runloop::testing::RunFor(1000);
    EXPECT_TRUE(listener.heard.empty());
}

} // namespace
} // namespace hostkit::ima
