#pragma once

#include <memory>
#include <string>

namespace hostkit::ui {
class View;
}

// The video-ad SDK simulator: loaders request ads for VAST tag URLs and
// managers play them on the virtual clock. No tag is fetched and no VAST is
// parsed: a request plays the first timeline of the setting
// "sim.ima.timelines" whose "match" text occurs in its tag URL (Timeline.h),
// or the default one. Every call is recorded under "sim.ima"; delegates hear
// of everything on the main run loop. Main thread only.
namespace hostkit::ima {

// The ad events the SDK reports, by its numbers.
enum EventType : int {
    kAllAdsCompleted = 3,
    kClicked = 4,
    kComplete = 5,
    kFirstQuartile = 7,
    kLoaded = 8,
    kMidpoint = 10,
    kPause = 11,
    kResume = 12,
    kStarted = 14,
    kThirdQuartile = 18,
};

// Error types: a load failed, or the playing ad failed.
enum ErrorType : int { kLoadError = 1, kPlayError = 2 };

struct Settings {
    std::string ppid;
    std::string language;
};

struct Error {
    int type = kLoadError;
    int code = 0;
    std::string message;
};

// Where the ad plays: the view the SDK draws the video in.
struct AdDisplayContainer {
    ui::View* adContainer = nullptr;
};

struct AdsRequest {
    std::string tagUrl;
    AdDisplayContainer* displayContainer = nullptr;
};

// How the ad is drawn; the simulator keeps only that settings were given.
struct RenderingSettings {};

class AdsManager;

class AdsManagerDelegate {
public:
    virtual ~AdsManagerDelegate() = default;
    virtual void DidReceiveEvent(AdsManager&, int type) = 0;
    virtual void DidReceiveError(AdsManager&, const Error&) = 0;
    virtual void DidProgress(AdsManager&, double /*mediaTime*/, double /*totalTime*/) {}
};

// One loaded ad. Initialize, then Start plays it: started, progress ticks,
// the quartiles, complete and all-ads-complete, with the timeline's own
// steps in between. Pause holds the media time; Resume goes on from it.
class AdsManager {
public:
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // The delegate must outlive the manager or be cleared first.
    void SetDelegate(AdsManagerDelegate* delegate);
    AdsManagerDelegate* Delegate() const;
    // Reports the loaded event; settings may be none.
    void Initialize(const RenderingSettings* settings);
    void Start();
    // Reported as the pause and resume events while the ad plays.
    void Pause();
    void Resume();
    // Ends playback for good: nothing more is reported.
    void Destroy();

    const std::string& TagUrl() const;
    bool Playing() const;
    double MediaTime() const;

    struct State;
    explicit AdsManager(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> mState;
    friend struct ManagerAccess;
};

class AdsLoaderDelegate {
public:
    virtual ~AdsLoaderDelegate() = default;
    virtual void AdsLoaded(std::shared_ptr<AdsManager> manager) = 0;
    virtual void FailedWithError(const Error& error) = 0;
};

class AdsLoader {
public:
    explicit AdsLoader(Settings settings);
    // Loads still pending are dropped.
    ~AdsLoader();
    AdsLoader(const AdsLoader&) = delete;
    AdsLoader& operator=(const AdsLoader&) = delete;

    // The delegate must outlive the loader or be cleared first.
    void SetDelegate(AdsLoaderDelegate* delegate);
    // Answers after the timeline's latency: an ads manager, or a load error.
    void RequestAds(const AdsRequest& request);
    // The content the ads went with has ended (recorded).
    void ContentComplete();
    const Settings& GetSettings() const;

    struct State;

private:
    std::shared_ptr<State> mState;
};

namespace sim {
// The player taps the ad while it plays: the clicked event.
void Click(AdsManager& manager);
} // namespace sim

} // namespace hostkit::ima
