/*
 * Drives a UlqPerformance sampler by hand and checks what it reports. make() builds the sampler
 * from a JSON config around a shared UlqAnalyticsLogic; the tests then advance the test clock or
 * feed display link ticks, and ended samples travel through the logic into RecordingOutputs.
 * reports() picks those records out by their "n" field so that a test can read their "json_data".
 * The last test needs no sampler: it works on the static launch decision and its stored counter.
 */
#include <gtest/gtest.h>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/testing/Testing.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"
#include "platforms/ios/ulqanalytics/UlqPerformance.h"
#include "platforms/ios/ulqanalytics/tests/RecordingOutputs.h"

namespace ulqanalytics {
namespace {

class PerformanceTest : public hostkit::testing::HostTest {
protected:
    PerformanceTest() : logic(std::make_shared<UlqAnalyticsLogic>(Json::object(), Json::object(), out)) {}
    // The sampler goes first, so work still queued at that point runs in the drain while out and
    // logic, which are destroyed after this body, are alive.
    ~PerformanceTest() override {
        sampler.reset();
        hostkit::dispatch::testing::Drain();
    }
    // A failed ASSERT_TRUE in here returns from make() only; the calling test carries on with the
    // failure recorded.
    void make(Json performance = Json::object(), bool dev = false) {
        Json config = {{"csdk", {{"ulqAnalytics", {{"performance", performance}}}}}};
        if (dev)
            config["build"] = {{"development", true}};
        sampler = UlqPerformance::create(config, logic, true, false);
        ASSERT_TRUE(hostkit::dispatch::testing::Drain());
    }
    // Perf records reported, by sample name.
    std::vector<Json> reports(const std::string& name) const {
        std::vector<Json> found;
        for (const Json& r : out->records)
            if (r.value("n", "") == name)
                found.push_back(r);
        return found;
    }

    // Must stay declared above logic: members are initialised in this order, and the constructor
    // passes out to the logic.
    std::shared_ptr<RecordingOutputs> out = std::make_shared<RecordingOutputs>();
    std::shared_ptr<UlqAnalyticsLogic> logic;
    std::shared_ptr<UlqPerformance> sampler;
};

TEST_F(PerformanceTest, PausedTimeIsLeftOut) {
    make({{"recordLaunchOverhead", false}});
    sampler->perfSampleStart("level", 1, Json{{"k", "v"}});
    hostkit::clock::testing::Advance(1000);
    // Action 0 pauses and 1 resumes. The result tells whether the state changed, so repeating
    // either gives false, as does the unknown action 7.
    EXPECT_TRUE(sampler->perfSampleAction("level", 0));
    EXPECT_FALSE(sampler->perfSampleAction("level", 0));
    hostkit::clock::testing::Advance(2000);
    EXPECT_TRUE(sampler->perfSampleAction("level", 1));
    EXPECT_FALSE(sampler->perfSampleAction("level", 1));
    EXPECT_FALSE(sampler->perfSampleAction("level", 7));
    hostkit::clock::testing::Advance(500);
    sampler->perfSampleEnd("level", std::nullopt);
    const std::vector<Json> level = reports("level");
    ASSERT_EQ(level.size(), 1u);
    const Json& data = level[0]["json_data"];
    // 1000 ms before the pause plus 500 ms after the resume; the 2000 ms in between do not count.
    EXPECT_EQ(data["time_ms"], 1500);
    EXPECT_EQ(data["k"], "v");
    EXPECT_EQ(data["isFirstLaunch"], "true");
    EXPECT_EQ(level[0]["st1"], "PERFORMANCE");
    EXPECT_EQ(level[0]["st2"], "1");
    EXPECT_FALSE(data.contains("min_fps"));
}

TEST_F(PerformanceTest, FrameRatesAreClampedToTheTarget) {
    make({{"sampleInterval", 1.0}, {"targetFrameRate", 30}, {"recordLaunchOverhead", false}});
    sampler->perfSampleStart("fps", 4, std::nullopt);
    // 121 ticks at 1/60 s run from 10.0 to 12.0, which is two full sample intervals of 1.0 s.
    for (int frame = 0; frame <= 120; ++frame)
        sampler->displayLinkTick(10.0 + frame / 60.0);
    sampler->tick();
    sampler->tick();
    const UlqPerfMeasure values = sampler->perfGetValues();
    // The latest rate stays as measured, about 60, while the minimum and maximum are cut to the
    // target of 30.
    EXPECT_NEAR(values.latestFPS, 60, 0.5);
    EXPECT_EQ(values.maxFPS, 30);
    EXPECT_EQ(values.minFPS, 30);
    sampler->perfSampleEnd("fps", std::nullopt);
    // Taken by value because reports() returns a temporary vector. at(0) throws when there is no
    // report, which fails the test instead of reading past the end.
    const Json data = reports("fps").at(0)["json_data"];
    EXPECT_EQ(data["min_fps"], 30);
    EXPECT_EQ(data["avg_fps"], 30);
    EXPECT_EQ(data["target_fps"], 30);
}

TEST_F(PerformanceTest, OneApplicationReportPerForegroundPeriod) {
    hostkit::log::Capture(true);
    make();
    // Reported by default; the other sampler tests switch it off with recordLaunchOverhead.
    EXPECT_EQ(reports("LAUNCH_OVERHEAD").size(), 1u);
    sampler->perfSampleStart("APP_PERFORMANCE", 7, std::nullopt); // already running: ignored
    sampler->perfSampleStart("game", 1, Json{{"autoPause", 1}});
    sampler->suspended();
    EXPECT_EQ(reports("APP_PERFORMANCE").size(), 1u);
    EXPECT_EQ(sampler->perfGetValues().latestFPS, -1); // no application sample in the background
    hostkit::clock::testing::Advance(5000);
    sampler->resumed();
    // The second resume in a row must change nothing: the suspend after it brings the total to 2
    // reports, not 3.
    sampler->resumed();
    sampler->suspended();
    EXPECT_EQ(reports("APP_PERFORMANCE").size(), 2u);
    sampler->resumed();
    sampler->perfSampleEnd("game", std::nullopt);
    const Json game = reports("game").at(0)["json_data"];
    // The clock moved only by the 5000 ms spent suspended, and autoPause keeps those out.
    EXPECT_EQ(game["time_ms"], 0); // paused while in the background
    EXPECT_EQ(game["is_suspended"], 1);
    bool ignored = false;
    for (const hostkit::log::Line& line : hostkit::log::Take())
        ignored |= line.text == "[PerfSampleStart] placement(APP_PERFORMANCE) has already exist, ignored.";
    EXPECT_TRUE(ignored);
}

TEST_F(PerformanceTest, AProductionSampleWithoutTicksReportsOnlyTime) {
    make({{"recordLaunchOverhead", false}});
    sampler->perfSampleStart("quick", 7, std::nullopt);
    sampler->perfSampleEnd("quick", Json{{"replaced", 1}});
    const Json data = reports("quick").at(0)["json_data"];
    // Compares the whole object, so any additional field, such as a frame rate, fails the test.
    // The dictionary given at the end is merged in.
    EXPECT_EQ(data, Json::parse(R"({"isFirstLaunch": "true", "replaced": 1, "time_ms": 0})"));
    sampler->perfSampleAction("APP_PERFORMANCE", 0);
    const UlqPerfMeasure paused = sampler->perfGetValues();
    EXPECT_EQ(paused.latestFPS, -1);
    EXPECT_EQ(paused.elapsedMs, -1);
    EXPECT_EQ(paused.currentMemory, -1);
}

TEST_F(PerformanceTest, ProductionLaunchesAreSampledOneInElevenByDefault) {
    hostkit::prefs::Domain* prefs = hostkit::prefs::Open("standard");
    const Json production = Json::object();
    // Each case is the stored counter, the decision and the counter afterwards. 0 samples and
    // stores 1; 1 to 10 skip and add one; 11 starts over, sampling and storing 1 again, so one
    // launch in eleven is taken.
    const std::tuple<int32_t, bool, int32_t> cases[] = {{0, true, 1}, {1, false, 2}, {10, false, 11}, {11, true, 1}};
    for (auto [stored, sampled, after] : cases) {
        prefs->Set("AppLaunchSampleTick", stored);
        EXPECT_EQ(UlqPerformance::shouldSample(production), sampled) << stored;
        EXPECT_EQ(std::get<int32_t>(*prefs->Get("AppLaunchSampleTick")), after) << stored;
    }
    // The last case left 1 stored, which a production launch would skip, so the true here comes
    // from the development flag.
    EXPECT_TRUE(UlqPerformance::shouldSample(Json::parse(R"({"build": {"development": true}})")));
    // The disabled switch wins even over a development build.
    EXPECT_FALSE(UlqPerformance::shouldSample(
        Json::parse(R"({"build": {"development": true}, "csdk": {"ulqAnalytics": {"disabled": {"performance": 1}}}})")));
}

} // namespace
} // namespace ulqanalytics
