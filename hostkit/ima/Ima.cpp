#include "hostkit/ima/Ima.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/ima/Timeline.h"
#include "hostkit/ima/Video.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/value/Value.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace hostkit::ima {

namespace {

constexpr const char* kService = "sim.ima";
// The warning code the SDK reports without ending playback.
constexpr int kIgnorableErrorCode = 1205;

// One thing the playing ad reports at a media time.
struct Point {
    enum class Kind { Event, Error, Progress } kind = Kind::Event;
    double at = 0;
    int event = 0;
    Error error;
};

std::vector<Point> PlaybackPoints(const Timeline& timeline) {
    const double d = timeline.duration;
    std::vector<Point> points{{Point::Kind::Event, 0, kStarted, {}}};
    for (double t = timeline.progressSeconds; t <= d; t += timeline.progressSeconds)
        points.push_back({Point::Kind::Progress, t, 0, {}});
    points.push_back({Point::Kind::Event, d / 4, kFirstQuartile, {}});
    points.push_back({Point::Kind::Event, d / 2, kMidpoint, {}});
    points.push_back({Point::Kind::Event, 3 * d / 4, kThirdQuartile, {}});
    for (const Step& step : timeline.steps) {
        if (step.error) points.push_back({Point::Kind::Error, step.at, 0, *step.error});
        else points.push_back({Point::Kind::Event, step.at, step.event, {}});
    }
    points.push_back({Point::Kind::Event, d, kComplete, {}});
    points.push_back({Point::Kind::Event, d, kAllAdsCompleted, {}});
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.at < b.at; });
    return points;
}

} // namespace

struct AdsManager::State {
    AdsManager* owner = nullptr;
    AdsManagerDelegate* delegate = nullptr;
    std::string tagUrl;
    double duration = 0;
    std::vector<Point> points;
    size_t next = 0;
    bool started = false;
    bool playing = false;
    bool finished = false;
    bool destroyed = false;
    double mediaAt = 0;    // media time at anchorMs
    uint64_t anchorMs = 0; // monotonic time when playback last (re)started
    runloop::TimerId timer = 0;
    ui::View* container = nullptr;          // where the video shows
    std::unique_ptr<detail::VideoView> video; // while it plays

    double MediaTime() const {
        if (!playing) return mediaAt;
        return mediaAt + static_cast<double>(clock::MonotonicMs() - anchorMs) / 1000.0;
    }
    bool Live() const { return !destroyed && owner != nullptr; }
    void StopTimer() {
        if (timer != 0) runloop::RunLoop::Main().Invalidate(timer);
        timer = 0;
    }
};

struct ManagerAccess {
    using State = AdsManager::State;

    static std::shared_ptr<State> StateOf(AdsManager& manager) { return manager.mState; }

    // Reports an event on a later pass of the main loop, unless playback
    // has been destroyed by then.
    static void PostEvent(const std::shared_ptr<State>& state, int type) {
        runloop::RunLoop::Main().Post([weak = std::weak_ptr<State>(state), type] {
            auto s = weak.lock();
            if (s && s->Live() && s->delegate) s->delegate->DidReceiveEvent(*s->owner, type);
        });
    }

    static void Schedule(const std::shared_ptr<State>& state) {
        state->StopTimer();
        if (!state->playing || state->next >= state->points.size()) return;
        const double delayMs = std::max(0.0, (state->points[state->next].at - state->MediaTime()) * 1000.0);
        state->timer = runloop::RunLoop::Main().AddTimer(delayMs, 0, [weak = std::weak_ptr<State>(state)] {
            if (auto s = weak.lock()) Fire(s);
        });
    }

    // Reports every point the media time has reached, then waits for the next.
    static void Fire(const std::shared_ptr<State>& state) {
        state->timer = 0;
        const double now = state->MediaTime() + 1e-9;
        while (state->playing && state->next < state->points.size() && state->points[state->next].at <= now) {
            const Point point = state->points[state->next++];
            const bool fatal = point.kind == Point::Kind::Error && point.error.code != kIgnorableErrorCode;
            const bool last = state->next == state->points.size();
            if (point.kind == Point::Kind::Event && point.event == kPause) {
                // The SDK pauses the ad itself (an interruption, say).
                state->mediaAt = state->MediaTime();
                state->playing = false;
            }
            if (fatal || last) {
                state->mediaAt = state->MediaTime();
                state->playing = false;
                state->finished = true;
                state->video.reset();
            }
            if (state->video) state->video->Update(point.at);
            if (!state->Live() || state->delegate == nullptr) continue;
            switch (point.kind) {
            case Point::Kind::Event: state->delegate->DidReceiveEvent(*state->owner, point.event); break;
            case Point::Kind::Error:
                state->delegate->DidReceiveError(*state->owner, point.error);
                // The SDK moves past a failed ad: with none left, all are done.
                if (fatal && state->Live() && state->delegate)
                    state->delegate->DidReceiveEvent(*state->owner, kAllAdsCompleted);
                break;
            case Point::Kind::Progress:
                state->delegate->DidProgress(*state->owner, point.at, state->duration);
                break;
            }
        }
        if (state->Live()) Schedule(state);
    }
};

AdsManager::AdsManager(std::shared_ptr<State> state) : mState(std::move(state)) { mState->owner = this; }

AdsManager::~AdsManager() {
    mState->owner = nullptr;
    mState->playing = false;
    mState->StopTimer();
    mState->video.reset();
}

void AdsManager::SetDelegate(AdsManagerDelegate* delegate) { mState->delegate = delegate; }

AdsManagerDelegate* AdsManager::Delegate() const { return mState->delegate; }

void AdsManager::Initialize(const RenderingSettings* settings) {
    record::Add(kService, "Initialize", Dict{{"tagUrl", mState->tagUrl}, {"renderingSettings", settings != nullptr}});
    if (!mState->destroyed) ManagerAccess::PostEvent(mState, kLoaded);
}

void AdsManager::Start() {
    record::Add(kService, "Start", Dict{{"tagUrl", mState->tagUrl}});
    if (mState->started || mState->destroyed) return;
    mState->started = mState->playing = true;
    mState->mediaAt = 0;
    mState->anchorMs = clock::MonotonicMs();
    if (mState->container)
        mState->video = std::make_unique<detail::VideoView>(*mState->container, mState->duration,
                                                            [this] { sim::Click(*this); });
    // After the events already posted (the loaded event of Initialize).
    runloop::RunLoop::Main().Post([weak = std::weak_ptr<State>(mState)] {
        if (auto s = weak.lock(); s && s->playing && s->timer == 0) ManagerAccess::Schedule(s);
    });
}

void AdsManager::Pause() {
    record::Add(kService, "Pause", Dict{{"tagUrl", mState->tagUrl}});
    if (!mState->playing) return;
    mState->mediaAt = mState->MediaTime();
    mState->playing = false;
    mState->StopTimer();
    ManagerAccess::PostEvent(mState, kPause);
}

void AdsManager::Resume() {
    record::Add(kService, "Resume", Dict{{"tagUrl", mState->tagUrl}});
    if (!mState->started || mState->playing || mState->finished || mState->destroyed) return;
    mState->playing = true;
    mState->anchorMs = clock::MonotonicMs();
    ManagerAccess::PostEvent(mState, kResume);
    ManagerAccess::Schedule(mState);
}

void AdsManager::Destroy() {
    record::Add(kService, "Destroy", Dict{{"tagUrl", mState->tagUrl}});
    mState->mediaAt = mState->MediaTime();
    mState->destroyed = true;
    mState->playing = false;
    mState->StopTimer();
    mState->video.reset();
}

const std::string& AdsManager::TagUrl() const { return mState->tagUrl; }

bool AdsManager::Playing() const { return mState->playing; }

double AdsManager::MediaTime() const { return mState->MediaTime(); }

struct AdsLoader::State {
    Settings settings;
    AdsLoaderDelegate* delegate = nullptr;
};

AdsLoader::AdsLoader(Settings settings) : mState(std::make_shared<State>()) {
    record::Add(kService, "CreateLoader", Dict{{"ppid", settings.ppid}, {"language", settings.language}});
    mState->settings = std::move(settings);
}

AdsLoader::~AdsLoader() = default;

void AdsLoader::SetDelegate(AdsLoaderDelegate* delegate) { mState->delegate = delegate; }

void AdsLoader::RequestAds(const AdsRequest& request) {
    record::Add(kService, "RequestAds",
                Dict{{"tagUrl", request.tagUrl}, {"container", request.displayContainer != nullptr}});
    Timeline timeline = TimelineFor(request.tagUrl);
    const double latencyMs = timeline.latencyMs;
    runloop::RunLoop::Main().PostAfter(
        latencyMs, [weak = std::weak_ptr<State>(mState), tagUrl = request.tagUrl, timeline = std::move(timeline),
                    container = request.displayContainer ? request.displayContainer->adContainer : nullptr] {
            auto loader = weak.lock();
            if (!loader || loader->delegate == nullptr) return;
            if (!timeline.fill) {
                loader->delegate->FailedWithError(timeline.loadError);
                return;
            }
            auto state = std::make_shared<AdsManager::State>();
            state->tagUrl = tagUrl;
            state->container = container;
            state->duration = timeline.duration;
            state->points = PlaybackPoints(timeline);
            loader->delegate->AdsLoaded(std::make_shared<AdsManager>(state));
        });
}

void AdsLoader::ContentComplete() { record::Add(kService, "ContentComplete"); }

const Settings& AdsLoader::GetSettings() const { return mState->settings; }

namespace sim {

void Click(AdsManager& manager) {
    auto state = ManagerAccess::StateOf(manager);
    record::Add(kService, "Click", Dict{{"tagUrl", state->tagUrl}});
    if (state->started && !state->finished && !state->destroyed) ManagerAccess::PostEvent(state, kClicked);
}

} // namespace sim

} // namespace hostkit::ima
