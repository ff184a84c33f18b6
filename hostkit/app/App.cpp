#include "hostkit/app/Detail.h"

#include "hostkit/audio/Audio.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/host/Mode.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Input.h"
#include "hostkit/ui/Png.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>

namespace hostkit::app {

namespace {

struct Host {
    Delegate* delegate = nullptr;
    AppState state = AppState::Inactive;
    bool running = false;
    int exitCode = 0;
    double fetchInterval = 0;
    // Background tasks begin and end on any thread.
    std::mutex tasksMutex;
    uint64_t nextTask = 1;
    std::map<uint64_t, std::function<void()>> tasks;
    std::map<int, std::unique_ptr<Touch>> touches; // by finger
    int inputDelivered = 0; // main thread
};

// Made once and never destroyed: background tasks begin and end on worker
// threads that may still run while the process's statics are destroyed.
Host& H() {
    static Host* host = new Host;
    return *host;
}

// The notification the system posts beside each lifecycle call of the
// delegate.
const char* NotificationOf(Lifecycle event) {
    switch (event) {
    case Lifecycle::BecomeActive: return notify::kDidBecomeActive;
    case Lifecycle::ResignActive: return notify::kWillResignActive;
    case Lifecycle::EnterBackground: return notify::kDidEnterBackground;
    case Lifecycle::EnterForeground: return notify::kWillEnterForeground;
    case Lifecycle::Terminate: return notify::kWillTerminate;
    case Lifecycle::MemoryWarning: return notify::kDidReceiveMemoryWarning;
    }
    return nullptr;
}

// The delegate hears the event first, then the observers of its notification.
void Tell(Lifecycle event) {
    if (H().delegate)
        H().delegate->OnLifecycle(event);
    if (const char* name = NotificationOf(event))
        notify::Center::Default().Post(name);
}

// Whether Run serves the main dispatch queue.
std::atomic<bool> gServingMainQueue{false};

// Serves the main dispatch queue from the main run loop while Run runs. A
// wake posted from another thread can still wait on the run loop when Run
// returns; it then leaves the queue to whoever runs it.
void ServeMainQueue(bool on) {
    gServingMainQueue = on;
    if (!on) {
        dispatch::SetMainQueueWake({});
        return;
    }
    dispatch::SetMainQueueWake([] {
        runloop::RunLoop::Main().Post([] {
            if (gServingMainQueue) dispatch::RunMainTasks();
        });
    });
}

void DeliverShake(device::MotionPhase phase) {
    if (H().delegate)
        H().delegate->OnMotion(phase, device::kMotionShake);
}

void DeliverTouch(const events::Event& e) {
    Host& h = H();
    auto it = h.touches.find(e.touchId);
    if (it == h.touches.end()) {
        if (e.phase != events::Phase::Began)
            return; // a finger never seen landing
        it = h.touches.emplace(e.touchId, std::make_unique<Touch>()).first;
        it->second->id = it->second.get();
        it->second->prevX = e.x;
        it->second->prevY = e.y;
    } else {
        it->second->prevX = it->second->x;
        it->second->prevY = it->second->y;
    }
    Touch& t = *it->second;
    t.x = e.x;
    t.y = e.y;
    t.phase = e.phase;
    t.timestamp = static_cast<double>(clock::MonotonicMs()) / 1000.0;
    std::unique_ptr<Touch> ending;
    if (e.phase == events::Phase::Ended || e.phase == events::Phase::Cancelled) {
        ending = std::move(it->second); // alive through the call
        h.touches.erase(it);
    }
    if (h.delegate)
        h.delegate->OnTouches(e.phase, {&t});
}

// Input goes to the platform's views shown over the game first (an alert,
// a sheet, a banner); the application hears what none of them takes.
void Deliver(const events::Event& e) {
    ++H().inputDelivered;
    Delegate* d = H().delegate;
    if (!d || ui::input::Route(e))
        return;
    switch (e.kind) {
    case events::Event::Kind::Touch: DeliverTouch(e); break;
    case events::Event::Kind::Text: d->OnText(e.text); break;
    case events::Event::Kind::Key:
        if (e.keyAction != events::KeyAction::Up)
            d->OnKey(e.key, true);
        if (e.keyAction != events::KeyAction::Down)
            d->OnKey(e.key, false);
        break;
    case events::Event::Kind::Wheel: break; // the application has no wheel
    }
}

// Scripted input that has come due, on every pass of the main loop.
class ScriptSource : public runloop::Source {
public:
    bool Ready() override {
        if (!mNext)
            mNext = events::TakeDue(clock::MonotonicMs());
        return mNext.has_value();
    }
    void Perform() override {
        std::optional<events::Event> e = std::move(mNext);
        mNext.reset();
        if (e)
            Deliver(*e);
    }

private:
    std::optional<events::Event> mNext;
};

bool IsInputEntry(const nlohmann::json& entry) {
    return entry.contains("touch") || entry.contains("key") || entry.contains("text");
}

// The screen as it was last shown (the game's frame with the platform's
// views over it), as a PNG file; a log line when there is none or it cannot
// be written.
void WriteScreenshot(const std::string& path) {
    const gl::testing::Frame frame = gl::testing::LastPresentedFrame();
    if (frame.empty()) {
        log::Write(log::Stream::Err, "hostkit: no frame was shown; no screenshot " + path);
        return;
    }
    if (!fs::WriteFileAtomic(path, ui::EncodePng({frame.width, frame.height, frame.rgba})))
        log::Write(log::Stream::Err, "hostkit: could not write the screenshot " + path);
}

// The action of one non-input script entry; nothing when it is malformed.
std::function<void()> ParseAction(const nlohmann::json& e) {
    if (e.contains("lifecycle") && e["lifecycle"].is_string()) {
        const std::string name = e["lifecycle"].get<std::string>();
        static const char* kNames[] = {"resign", "active", "background", "foreground", "memory", "terminate"};
        for (const char* n : kNames)
            if (name == n)
                return [name] { sim::Lifecycle(name); };
        return {};
    }
    if (e.contains("url") && e["url"].is_string())
        return [url = e["url"].get<std::string>()] { sim::OpenURL(url); };
    if (e.contains("fetch"))
        return [] { sim::PerformFetch(); };
    if (e.contains("interruption") && e["interruption"].is_number_integer()) {
        if (e.contains("options") && !e["options"].is_number_integer())
            return {};
        const int type = e["interruption"].get<int>();
        const int options = e.contains("options") ? e["options"].get<int>() : 0;
        return [type, options] {
            // An audio-session interruption: the session's observers hear it
            // on the main loop as well.
            audio::sim::Interrupt(type, options);
            if (H().delegate)
                H().delegate->OnInterruption(type, options);
        };
    }
    if (e.contains("reachability") && e["reachability"].is_number_unsigned())
        return [flags = e["reachability"].get<uint32_t>()] { net::sim::SetReachability(flags); };
    if (e.contains("screenshot") && e["screenshot"].is_string())
        return [path = e["screenshot"].get<std::string>()] { WriteScreenshot(path); };
    if (e.contains("quit") && e["quit"].is_number_integer())
        return [code = e["quit"].get<int>()] { Quit(code); };
    if (e.contains("deviceOrientation") && e["deviceOrientation"].is_number_integer())
        return [orientation = e["deviceOrientation"].get<int>()] { device::sim::SetOrientation(orientation); };
    if (e.contains("acceleration")) {
        const nlohmann::json& a = e["acceleration"];
        if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
            return {};
        return [x = a[0].get<double>(), y = a[1].get<double>(), z = a[2].get<double>()] {
            device::sim::Accelerate(x, y, z);
        };
    }
    if (e.contains("motion") && e["motion"].is_string()) {
        static const std::pair<const char*, device::MotionPhase> kPhases[] = {
            {"began", device::MotionPhase::Began},
            {"ended", device::MotionPhase::Ended},
            {"cancelled", device::MotionPhase::Cancelled}};
        for (const auto& [name, phase] : kPhases)
            if (e["motion"] == name)
                return [phase = phase] { DeliverShake(phase); };
        return {};
    }
    return {};
}

} // namespace

int Run(Delegate& delegate, const Value& launchOptions) {
    Host& h = H();
    h.delegate = &delegate;
    h.state = AppState::Inactive;
    h.exitCode = 0;
    h.running = true;
    ScriptSource script;
    runloop::RunLoop& loop = runloop::RunLoop::Main();
    loop.AddSource(&script, runloop::Mode::Common);
    std::unique_ptr<runloop::Source> sdl;
    if (!host::Headless()) {
        sdl = detail::MakeSdlSource();
        loop.AddSource(sdl.get(), runloop::Mode::Common);
    }
    ServeMainQueue(true);
    // The device's turns are announced while the application runs, as the
    // platform does for an application that rotates.
    device::BeginGeneratingOrientationNotifications();
    if (!delegate.DidFinishLaunching(launchOptions))
        log::Write(log::Stream::System, "hostkit: the application did not finish launching");
    notify::Center::Default().Post(notify::kDidFinishLaunching, nullptr, launchOptions);
    sim::Lifecycle("active");
    if (h.running)
        loop.Run();
    loop.RemoveSource(&script);
    if (sdl)
        loop.RemoveSource(sdl.get());
    Tell(Lifecycle::Terminate);
    device::EndGeneratingOrientationNotifications();
    ServeMainQueue(false);
    h.delegate = nullptr;
    h.running = false;
    h.touches.clear();
    return h.exitCode;
}

void Quit(int code) {
    Host& h = H();
    h.exitCode = code;
    if (h.running) {
        h.running = false;
        runloop::RunLoop::Main().Stop();
    }
}

bool Running() {
    return H().running;
}

AppState State() {
    return H().state;
}

uint64_t BeginBackgroundTask(std::function<void()> expired) {
    Host& h = H();
    std::lock_guard lock(h.tasksMutex);
    const uint64_t id = h.nextTask++;
    h.tasks.emplace(id, std::move(expired));
    return id;
}

void EndBackgroundTask(uint64_t id) {
    std::function<void()> ended; // released outside the lock
    Host& h = H();
    std::lock_guard lock(h.tasksMutex);
    auto it = h.tasks.find(id);
    if (it == h.tasks.end())
        return;
    ended = std::move(it->second);
    h.tasks.erase(it);
}

void SetMinimumBackgroundFetchInterval(double seconds) {
    H().fetchInterval = seconds;
}

double MinimumBackgroundFetchInterval() {
    return H().fetchInterval;
}

bool Play(const nlohmann::json& script) {
    if (!script.is_array())
        return false;
    nlohmann::json input = nlohmann::json::array();
    std::vector<std::pair<uint64_t, std::function<void()>>> actions;
    bool screenshots = false;
    for (const nlohmann::json& entry : script) {
        if (!entry.is_object() || !entry.contains("t") || !entry["t"].is_number_unsigned())
            return false;
        screenshots = screenshots || entry.contains("screenshot");
        const uint64_t t = entry["t"].get<uint64_t>();
        if (IsInputEntry(entry)) {
            input.push_back(entry);
            actions.emplace_back(t, [] {}); // wakes the loop when the input is due
            continue;
        }
        std::function<void()> action = ParseAction(entry);
        if (!action)
            return false;
        actions.emplace_back(t, std::move(action));
    }
    if (!input.empty() && !events::Play(input))
        return false;
    // Headless, presents read nothing back; a script that takes screenshots
    // needs every frame kept to write whichever is showing.
    if (screenshots)
        gl::testing::KeepPresentedFrames(true);
    for (auto& [t, action] : actions)
        runloop::RunLoop::Main().PostAfter(static_cast<double>(t), std::move(action));
    return true;
}

namespace detail {

void Dispatch(const SdlRecord& record) {
    switch (record.kind) {
    case SdlRecord::Kind::Touch:
    case SdlRecord::Kind::Key:
    case SdlRecord::Kind::Text:
    case SdlRecord::Kind::Wheel: Deliver(record.event); break;
    case SdlRecord::Kind::Lifecycle: sim::Lifecycle(record.lifecycle); break;
    case SdlRecord::Kind::Quit: Quit(0); break;
    case SdlRecord::Kind::DeviceOrientation: device::sim::SetOrientation(record.deviceOrientation); break;
    case SdlRecord::Kind::Shake:
        DeliverShake(device::MotionPhase::Began);
        DeliverShake(device::MotionPhase::Ended);
        break;
    case SdlRecord::Kind::Acceleration:
        device::sim::Accelerate(record.acceleration[0], record.acceleration[1], record.acceleration[2]);
        break;
    case SdlRecord::Kind::None: break;
    }
}

} // namespace detail

namespace sim {

void Lifecycle(const std::string& name) {
    Host& h = H();
    if (name == "resign" && h.state == AppState::Active) {
        h.state = AppState::Inactive;
        Tell(Lifecycle::ResignActive);
    } else if (name == "active" && h.state == AppState::Inactive) {
        h.state = AppState::Active;
        Tell(Lifecycle::BecomeActive);
    } else if (name == "background" && h.state != AppState::Background) {
        Lifecycle("resign");
        h.state = AppState::Background;
        Tell(Lifecycle::EnterBackground);
    } else if (name == "foreground" && h.state == AppState::Background) {
        h.state = AppState::Inactive;
        Tell(Lifecycle::EnterForeground);
        Lifecycle("active");
    } else if (name == "memory") {
        Tell(Lifecycle::MemoryWarning);
    } else if (name == "terminate") {
        Quit(0);
    }
}

void PerformFetch(std::function<void(int)> done) {
    Delegate* d = H().delegate;
    if (!d) {
        if (done)
            done(2);
        return;
    }
    auto called = std::make_shared<bool>(false);
    d->OnBackgroundFetch([done, called](int result) {
        if (*called)
            return; // the system takes one answer
        *called = true;
        if (done)
            done(result);
    });
}

void ExpireBackgroundTasks() {
    std::map<uint64_t, std::function<void()>> tasks;
    {
        std::lock_guard lock(H().tasksMutex);
        tasks.swap(H().tasks);
    }
    for (auto& [id, expired] : tasks)
        if (expired)
            expired();
}

size_t BackgroundTasks() {
    std::lock_guard lock(H().tasksMutex);
    return H().tasks.size();
}

bool OpenURL(const std::string& url, const std::string& source) {
    Delegate* d = H().delegate;
    return d && d->OpenURL(url, source);
}

} // namespace sim

namespace testing {

void Reset() {
    Host& h = H();
    h.delegate = nullptr;
    h.state = AppState::Inactive;
    h.running = false;
    h.exitCode = 0;
    h.fetchInterval = 0;
    std::map<uint64_t, std::function<void()>> tasks;
    {
        std::lock_guard lock(h.tasksMutex);
        tasks.swap(h.tasks);
    }
    h.touches.clear();
    h.inputDelivered = 0;
}

int InputDelivered() { return H().inputDelivered; }

} // namespace testing
} // namespace hostkit::app
