/*
 * Collects memory, frame rate and elapsed time for named samples held in one map and turns a
 * finished sample into an analytics event. The display link callback turns frame counts into
 * mLatestFPS; a timer on a serial queue folds that rate and the current memory into the samples
 * that are not paused. Ending a sample takes it out of the map under mMutex and reports it once
 * the lock is released. Methods that touch the map lock the mutex themselves, so they must not be
 * called with it held.
 */
#include "platforms/ios/ulqanalytics/UlqPerformance.h"

#include <algorithm>
#include <cmath>

#include "hostkit/clock/Clock.h"
#include "hostkit/device/Device.h"
#include "hostkit/prefs/Prefs.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLogic.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {

namespace {

using Util = UlqAnalyticsConfigUtil;

bool has(int64_t type, PerfType bit) { return (type & static_cast<int64_t>(bit)) != 0; }

} // namespace

double UlqPerformance::getUsedMemory() {
    const float bytes = static_cast<float>(hostkit::device::ResidentBytes());
    return bytes * (1.0f / 1024.0f) * (1.0f / 1024.0f);
}

int64_t UlqPerformance::launchReferenceMs() {
    // The wall clock when the host's monotonic clock started with the process.
    return static_cast<int64_t>(hostkit::clock::WallSeconds() * 1000.0) -
           static_cast<int64_t>(hostkit::clock::MonotonicMs());
}

// The disabling switch wins even in a development build, and a development build is sampled
// without reading or changing the stored launch counter.
bool UlqPerformance::shouldSample(const Json& config) {
    if (Util::getBoolean(config, "csdk.ulqAnalytics.disabled.performance", false))
        return false;
    if (UlqAnalytics_configIsDevelopmentBuild(config))
        return true;
    hostkit::prefs::Domain* prefs = hostkit::prefs::Open("standard");
    int64_t stored = 0;
    // A missing domain or a value that is not an int32_t leaves stored at 0, which counts as a
    // first launch and is sampled.
    if (prefs)
        if (std::optional<hostkit::prefs::Value> v = prefs->Get("AppLaunchSampleTick"))
            if (const int32_t* n = std::get_if<int32_t>(&*v))
                stored = *n;
    const long long interval = Util::getLongLong(config, "csdk.ulqAnalytics.performance.intervalByAppLaunchProdOnly", 10);
    // With the default interval of 10, a stored 0 samples and stores 1; the following launches
    // count 2, 3 and so on up to 11, and the launch that finds 11 samples and starts again at 1.
    // An interval of 0 samples each launch.
    const bool sample = stored == 0 || stored > interval;
    if (prefs)
        prefs->Set("AppLaunchSampleTick", static_cast<int32_t>(sample ? 1 : std::min<int64_t>(stored + 1, INT32_MAX)));
    return sample;
}

std::shared_ptr<UlqPerformance> UlqPerformance::create(const Json& config, std::weak_ptr<UlqAnalyticsLogic> logic,
                                                       bool isFirstLaunch, bool hasVersionChanged) {
    std::shared_ptr<UlqPerformance> sampler(
        new UlqPerformance(config, std::move(logic), isFirstLaunch, hasVersionChanged));
    // Runs after the shared_ptr exists: in the constructor weak_from_this would be empty and the
    // callbacks could never lock it.
    sampler->start();
    return sampler;
}

UlqPerformance::UlqPerformance(const Json& config, std::weak_ptr<UlqAnalyticsLogic> logic, bool isFirstLaunch,
                               bool hasVersionChanged)
    : mLogic(std::move(logic)) {
    mDevBuild = UlqAnalytics_configIsDevelopmentBuild(config);
    mSampleRate = Util::getDouble(config, "csdk.ulqAnalytics.performance.sampleInterval",
                                  mDevBuild ? static_cast<double>(1.0f / 30.0f) : 1.0);
    mTargetFrameRate = Util::getDouble(config, "csdk.ulqAnalytics.performance.targetFrameRate", 30);
    mRecordLaunchOverhead = Util::getBoolean(config, "csdk.ulqAnalytics.performance.recordLaunchOverhead", true);
    mFirstLaunch = isFirstLaunch;
    mHasVersionChanged = hasVersionChanged;
}

void UlqPerformance::start() {
    std::weak_ptr<UlqPerformance> weak = weak_from_this();
    mDisplayLink = std::make_unique<hostkit::runloop::DisplayLink>([weak](double timestamp) {
        if (std::shared_ptr<UlqPerformance> self = weak.lock())
            self->displayLinkTick(timestamp);
    });
    // A 60 Hz display with a target of 30 gives an interval of 2. A target above the refresh rate
    // would truncate to 0, so 1 is the floor, and a target of 0 is kept from the division.
    if (mTargetFrameRate > 0)
        mDisplayLink->SetFrameInterval(
            std::max(1, static_cast<int>(hostkit::runloop::DisplayLink::RefreshRate() / mTargetFrameRate)));
    mDisplayLink->Add(hostkit::runloop::RunLoop::Main(), hostkit::runloop::Mode::Common);
    mFrameCount = 0;
    mLastFrameTime = 0;
    mLatestFPS = mTargetFrameRate;
    mQueue = hostkit::dispatch::Serial("com.ulq.performance");
    mQueue->Async([weak] {
        if (std::shared_ptr<UlqPerformance> self = weak.lock())
            self->tick();
    });
    scheduleTick();
    mIsRunning = true;
    if (mRecordLaunchOverhead) {
        // This sample never enters the map; it is reported at once, so its time_ms runs from the
        // process start to this point.
        PerfSample overhead;
        overhead.placement = "LAUNCH_OVERHEAD";
        overhead.type = static_cast<int64_t>(PerfType::Time);
        overhead.startTimeStamp = launchReferenceMs();
        report(overhead);
    }
    perfSampleStart(kAppSample, 7, std::nullopt);
}

// Each run arms the next one only after its tick is done, so ticks do not pile up. A rate of 1/30
// s becomes 33 ms, and the floor of 1 ms prevents a zero delay.
void UlqPerformance::scheduleTick() {
    std::weak_ptr<UlqPerformance> weak = weak_from_this();
    const uint64_t intervalMs = std::max<uint64_t>(1, static_cast<uint64_t>(mSampleRate * 1000.0));
    mQueue->After(intervalMs, [weak] {
        std::shared_ptr<UlqPerformance> self = weak.lock();
        if (!self || self->mTimerCancelled)
            return;
        self->tick();
        self->scheduleTick();
    });
}

// A callback that has locked its weak pointer keeps the object alive, so none of them runs during
// destruction. An application sample that is still open is reported here.
UlqPerformance::~UlqPerformance() {
    if (mIsRunning) {
        mIsRunning = false;
        if (std::optional<PerfSample> sample = endSample(kAppSample, std::nullopt))
            report(*sample);
    }
    if (mDisplayLink) {
        mDisplayLink->SetPaused(true);
        mDisplayLink->Invalidate();
    }
    mTimerCancelled = true;
}

void UlqPerformance::displayLinkTick(double timestamp) {
    const double last = mLastFrameTime;
    // Zero means no reference frame yet. That frame only opens the window and is not counted, so
    // the count equals the number of frame intervals.
    if (last == 0) {
        mLastFrameTime = timestamp;
        return;
    }
    const uint64_t frames = ++mFrameCount;
    // With a 1 s window opened at 10.0, the thirtieth later frame at 11.0 gives 30 / 1.0 = 30 and
    // opens the next window.
    if (timestamp - last >= mSampleRate) {
        mLatestFPS = static_cast<double>(frames) / (timestamp - last);
        mLastFrameTime = timestamp;
        mFrameCount = 0;
    }
}

void UlqPerformance::tick() {
    {
        std::lock_guard lock(mMutex);
        if (mPerfSamples.empty() || !mIsRunning)
            return;
    }
    const double memory = getUsedMemory();
    const double latest = mLatestFPS;
    // Totals, minimum and maximum use the rate capped at the target, while lastFPS keeps the raw
    // one: at 60 measured and 30 targeted they get 30 and 60.
    const double fps = std::min(latest, mTargetFrameRate);
    std::lock_guard lock(mMutex);
    for (auto& [name, sample] : mPerfSamples) {
        if (sample.isPaused)
            continue;
        ++sample.sampleCount;
        if (has(sample.type, PerfType::Memory)) {
            sample.totalMemory += memory;
            sample.maxMemory = std::max(sample.maxMemory, memory);
        }
        if (has(sample.type, PerfType::FrameRate)) {
            sample.totalFPS += fps;
            sample.lastFPS = latest;
            sample.minFPS = std::min(sample.minFPS, fps);
            sample.maxFPS = std::max(sample.maxFPS, fps);
        }
    }
}

void UlqPerformance::perfSampleStart(const std::string& name, int64_t type, const std::optional<Json>& data) {
    PerfSample sample;
    sample.placement = name;
    sample.type = type;
    sample.userData = data;
    sample.startMemory = mDevBuild ? getUsedMemory() : 0;
    sample.minFPS = mTargetFrameRate;
    sample.startTimeStamp = UlqAnalytics_timestampMilliseconds();
    std::lock_guard lock(mMutex);
    if (mPerfSamples.count(name)) {
        ulqLog("[PerfSampleStart] placement(" + name + ") has already exist, ignored.");
        return;
    }
    mPerfSamples.emplace(name, std::move(sample));
}

// Returns true only when the sample changed: a repeated pause or resume is refused, since it would
// shift the pause start or add the same pause twice.
bool UlqPerformance::perfSampleAction(const std::string& name, int action) {
    std::lock_guard lock(mMutex);
    auto found = mPerfSamples.find(name);
    if (found == mPerfSamples.end()) {
        ulqLog("[perfSampleAction] placement (" + name + ") does not exist, ignored.");
        return false;
    }
    PerfSample& sample = found->second;
    switch (action) {
    case static_cast<int>(PerfAction::Discard):
        mPerfSamples.erase(found);
        return true;
    case static_cast<int>(PerfAction::Resume):
        if (!sample.isPaused)
            return false;
        sample.isPaused = false;
        sample.pausedTimeTotal += UlqAnalytics_timestampMilliseconds() - sample.startPausedTimeStamp;
        return true;
    case static_cast<int>(PerfAction::Pause):
        if (sample.isPaused)
            return false;
        sample.isPaused = true;
        sample.startPausedTimeStamp = UlqAnalytics_timestampMilliseconds();
        return true;
    default:
        ulqLog("[perfSampleAction] unrecognized action type.");
        return false;
    }
}

std::optional<PerfSample> UlqPerformance::endSample(const std::string& name, const std::optional<Json>& data) {
    std::optional<PerfSample> sample;
    {
        std::lock_guard lock(mMutex);
        auto found = mPerfSamples.find(name);
        if (found == mPerfSamples.end()) {
            ulqLog("[PerfSampleEnd] placement(" + name + ") does not exist, ignored.");
            return std::nullopt;
        }
        // Moving the sample out under the lock lets the caller report without holding it, and a
        // second end finds nothing and reports nothing.
        sample = std::move(found->second);
        mPerfSamples.erase(found);
    }
    if (data)
        sample->userData = data;
    sample->endMemory = mDevBuild ? getUsedMemory() : 0;
    return sample;
}

void UlqPerformance::perfSampleEnd(const std::string& name, const std::optional<Json>& data) {
    if (std::optional<PerfSample> sample = endSample(name, data))
        report(*sample);
}

void UlqPerformance::report(const PerfSample& sample) {
    // User data that is not an object is dropped. The keys written below overwrite user keys of
    // the same name.
    Json data = sample.userData && sample.userData->is_object() ? *sample.userData : Json::object();
    if (mFirstLaunch)
        data["isFirstLaunch"] = "true";
    if (mHasVersionChanged)
        data["wasVersionUpdated"] = "true";
    if (has(sample.type, PerfType::Memory)) {
        if (mDevBuild) {
            data["start_mem"] = sample.startMemory;
            data["end_mem"] = sample.endMemory;
        }
        // Without a tick the average would divide by zero. A development build then uses its two
        // readings, so 100 and 120 give a maximum of 120 and an average of 110; other builds send
        // neither.
        if (sample.sampleCount > 0) {
            data["max_mem"] = sample.maxMemory;
            data["avg_mem"] = sample.totalMemory / static_cast<double>(sample.sampleCount);
        } else if (mDevBuild) {
            data["max_mem"] = std::max(sample.startMemory, sample.endMemory);
            data["avg_mem"] = (sample.startMemory + sample.endMemory) / 2;
        }
    }
    if (has(sample.type, PerfType::FrameRate) && sample.sampleCount > 0) {
        data["min_fps"] = sample.minFPS;
        data["avg_fps"] = sample.totalFPS / static_cast<double>(sample.sampleCount);
        data["target_fps"] = mTargetFrameRate;
    }
    if (has(sample.type, PerfType::Time)) {
        // A sample started at 1000 and reported at 9000 with 3000 paused gives 5000.
        data["time_ms"] = UlqAnalytics_timestampMilliseconds() - sample.startTimeStamp - sample.pausedTimeTotal;
        if (sample.isSuspended)
            data["is_suspended"] = true;
    }
    if (std::shared_ptr<UlqAnalyticsLogic> logic = mLogic.lock())
        logic->perfEventWithTimestamp(UlqAnalytics_timestamp(), sample.placement, "PERFORMANCE",
                                      std::to_string(sample.type), std::nullopt, UlqAnalyticsLogic::kSourceStandard,
                                      data);
}

UlqPerfMeasure UlqPerformance::perfGetValues() {
    UlqPerfMeasure measure;
    std::lock_guard lock(mMutex);
    auto found = mPerfSamples.find(kAppSample);
    if (found == mPerfSamples.end())
        return measure;
    const PerfSample& s = found->second;
    if (has(s.type, PerfType::FrameRate) && !s.isPaused) {
        measure.latestFPS = s.lastFPS;
        measure.averageFPS = s.sampleCount ? s.totalFPS / static_cast<double>(s.sampleCount) : 0;
        measure.minFPS = s.minFPS;
        measure.maxFPS = s.maxFPS;
    }
    if (has(s.type, PerfType::Memory) && !s.isPaused) {
        measure.startMemory = s.startMemory;
        measure.maxMemory = s.maxMemory;
        measure.currentMemory = getUsedMemory();
    }
    if (has(s.type, PerfType::Time) && !s.isPaused)
        measure.elapsedMs = static_cast<double>(UlqAnalytics_timestampMilliseconds() - s.startTimeStamp - s.pausedTimeTotal);
    return measure;
}

void UlqPerformance::suspended() {
    // Comes before the lock below, because endSample locks the same non-recursive mutex, and
    // before the loop, so this report carries no is_suspended.
    if (mIsRunning) {
        if (std::optional<PerfSample> sample = endSample(kAppSample, std::nullopt))
            report(*sample);
        mIsRunning = false;
    }
    if (mDisplayLink)
        mDisplayLink->SetPaused(true);
    std::lock_guard lock(mMutex);
    for (auto& [name, sample] : mPerfSamples) {
        sample.isSuspended = true;
        if (sample.userData && sample.userData->is_object() && sample.userData->contains("autoPause") &&
            !sample.isPaused) {
            sample.isPaused = true;
            sample.startPausedTimeStamp = UlqAnalytics_timestampMilliseconds();
        }
    }
}

void UlqPerformance::resumed() {
    // Clears the window before the link runs again; otherwise the time in the background would
    // count as one long window with a very low rate.
    mFrameCount = 0;
    mLastFrameTime = 0;
    if (mDisplayLink)
        mDisplayLink->SetPaused(false);
    if (!mIsRunning) {
        mIsRunning = true;
        perfSampleStart(kAppSample, 7, std::nullopt);
    }
    // Names are copied first because perfSampleAction takes mMutex itself. It ignores samples that
    // are not paused; isSuspended stays set, so a later report with a duration still says
    // is_suspended.
    std::vector<std::string> autoPaused;
    {
        std::lock_guard lock(mMutex);
        for (const auto& [name, sample] : mPerfSamples)
            if (sample.userData && sample.userData->is_object() && sample.userData->contains("autoPause"))
                autoPaused.push_back(name);
    }
    for (const std::string& name : autoPaused)
        perfSampleAction(name, static_cast<int>(PerfAction::Resume));
}

} // namespace ulqanalytics
