#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/runloop/RunLoop.h"
#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

// The performance sampler: frame rate (from the display refresh), memory in
// use and the duration of named samples, each finished sample reported as a
// "PERFORMANCE" event. The application sample "APP_PERFORMANCE" runs while
// the application is in the foreground.
namespace ulqanalytics {

class UlqAnalyticsLogic;

struct PerfSample {
    std::string placement;
    int64_t type = 0;
    std::optional<Json> userData;
    double startMemory = 0, endMemory = 0, maxMemory = 0, totalMemory = 0;
    double minFPS = 0, maxFPS = 0, totalFPS = 0, lastFPS = 0;
    int64_t startTimeStamp = 0, pausedTimeTotal = 0, startPausedTimeStamp = 0;
    uint64_t sampleCount = 0;
    bool isPaused = false, isSuspended = false;
};

class UlqPerformance : public std::enable_shared_from_this<UlqPerformance> {
public:
    // initWithConfig: builds and starts the sampler.
    static std::shared_ptr<UlqPerformance> create(const Json& config, std::weak_ptr<UlqAnalyticsLogic> logic,
                                                  bool isFirstLaunch, bool hasVersionChanged);
    ~UlqPerformance();

    // The creation rule: whether this launch is sampled (and the stored
    // launch count of "AppLaunchSampleTick" updated).
    static bool shouldSample(const Json& config);

    void perfSampleStart(const std::string& name, int64_t type, const std::optional<Json>& data);
    bool perfSampleAction(const std::string& name, int action);
    void perfSampleEnd(const std::string& name, const std::optional<Json>& data);
    UlqPerfMeasure perfGetValues();
    void resumed();
    void suspended();

    void displayLinkTick(double timestamp);
    void tick();

    // Memory in use, in megabytes.
    static double getUsedMemory();
    // Milliseconds since 1970 when the program was loaded.
    static int64_t launchReferenceMs();

    static constexpr const char* kAppSample = "APP_PERFORMANCE";

private:
    UlqPerformance(const Json& config, std::weak_ptr<UlqAnalyticsLogic> logic, bool isFirstLaunch,
                   bool hasVersionChanged);
    void start();
    void scheduleTick();
    void report(const PerfSample& sample);
    std::optional<PerfSample> endSample(const std::string& name, const std::optional<Json>& data);

    double mSampleRate = 1.0;
    double mTargetFrameRate = 30;
    bool mDevBuild = false;
    bool mRecordLaunchOverhead = true;
    bool mFirstLaunch = false;
    bool mHasVersionChanged = false;
    std::weak_ptr<UlqAnalyticsLogic> mLogic;

    std::unique_ptr<hostkit::runloop::DisplayLink> mDisplayLink;
    std::shared_ptr<hostkit::dispatch::Queue> mQueue;
    std::atomic<bool> mTimerCancelled{false};
    std::atomic<bool> mIsRunning{false};
    // Written by the display refresh on the main thread, read by the ticks.
    std::atomic<uint64_t> mFrameCount{0};
    std::atomic<double> mLastFrameTime{0};
    std::atomic<double> mLatestFPS{0};

    std::mutex mMutex;
    std::map<std::string, PerfSample> mPerfSamples;
};

} // namespace ulqanalytics
