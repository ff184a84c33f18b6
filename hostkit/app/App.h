#pragma once

#include "hostkit/device/Motion.h"
#include "hostkit/events/Events.h"
#include "hostkit/value/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

// The application's life on the host: launch, the lifecycle, input and the
// events that end it. Windowed, SDL events drive it; headless, a script on
// the virtual clock does. Everything is delivered on the main run loop.
namespace hostkit::app {

enum class Lifecycle { BecomeActive, ResignActive, EnterBackground, EnterForeground, Terminate, MemoryWarning };
enum class AppState { Active, Inactive, Background };

// One finger on the screen. The object stays the same from its begin to its
// end, so its address identifies the finger.
struct Touch {
    const void* id = nullptr;
    float x = 0, y = 0;
    float prevX = 0, prevY = 0;
    int taps = 1;
    double timestamp = 0; // seconds of the monotonic clock
    events::Phase phase = events::Phase::Began;
};

// What the application answers. Every operation but DidFinishLaunching has a
// do-nothing default.
class Delegate {
public:
    virtual ~Delegate() = default;
    // Launch options: a dictionary ("url" when launched to open one).
    virtual bool DidFinishLaunching(const Value& options) = 0;
    virtual void OnLifecycle(Lifecycle) {}
    virtual bool OpenURL(const std::string& /*url*/, const std::string& /*source*/) { return false; }
    virtual void OnTouches(events::Phase, const std::vector<Touch*>&) {}
    virtual void OnKey(int /*code*/, bool /*down*/) {}
    virtual void OnText(const std::u32string&) {}
    // done(0 new data, 1 none, 2 failed) must be called once.
    virtual void OnBackgroundFetch(std::function<void(int)> done) { done(1); }
    virtual void OnInterruption(int /*type*/, int /*options*/) {}
    // A motion event (subtype device::kMotionShake).
    virtual void OnMotion(device::MotionPhase, int /*subtype*/) {}
};

// Launches the delegate (options as given), makes the application active and
// serves events on the main run loop until Quit. The last event is Terminate.
// Answers Quit's code.
int Run(Delegate& delegate, const Value& launchOptions = Value(Dict{}));
// Ends Run; the delegate hears Terminate first.
void Quit(int code = 0);
// Whether Run is serving events.
bool Running();

AppState State();

// A task allowed to run on in the background until expired is called.
uint64_t BeginBackgroundTask(std::function<void()> expired);
void EndBackgroundTask(uint64_t id);
void SetMinimumBackgroundFetchInterval(double seconds);
double MinimumBackgroundFetchInterval();

// Queues a script of app events at times relative to now: the entries of
// events::Play ("touch", "key", "text") and {"t", "lifecycle": "resign" |
// "active" | "background" | "foreground" | "memory" | "terminate"},
// {"t", "url": "..."}, {"t", "fetch": true}, {"t", "interruption": type,
// "options": n} (an audio-session interruption: audio::sim::Interrupt and the
// delegate's OnInterruption), {"t", "reachability": flags}, {"t", "quit": code},
// {"t", "screenshot": "file.png"} (the screen as last shown, the platform's
// views over the game's frame),
// {"t", "deviceOrientation": n} (device::sim::SetOrientation), {"t",
// "acceleration": [x, y, z]} (device::sim::Accelerate) and {"t", "motion":
// "began" | "ended" | "cancelled"} (a shake: the delegate's OnMotion).
// Nothing is queued and false answered when an entry is malformed.
bool Play(const nlohmann::json& script);

// An SDL event as the host's records: a touch, a turn of the mouse wheel
// (over the pointer), text, key, lifecycle change,
// quit, a turn of the display or an accelerometer sample. The mouse is touch
// 0 (only while its left button is down), a finger gets the id 1 + its SDL
// finger id; positions are in points of the given window size. A display's
// orientation becomes the device orientation that shows it (landscape, right
// side up: 3). A sensor sample is taken as the accelerometer's (the host opens
// no other sensor) and turned from SDL's m/s^2 with gravity pointing away
// from the ground into the platform's g with gravity pointing to it. A
// desktop cannot be shaken: Ctrl+Shift+S stands in for a shake, which the
// application hears begin and end at once.
struct SdlRecord {
    enum class Kind { None, Touch, Key, Text, Wheel, Lifecycle, Quit, DeviceOrientation, Acceleration, Shake } kind = Kind::None;
    events::Event event; // Touch, Key, Text, Wheel
    const char* lifecycle = ""; // "resign", "active", "background", "foreground"
    int deviceOrientation = 0;  // DeviceOrientation
    double acceleration[3] = {}; // Acceleration: x, y, z in g
};
SdlRecord MapSdlEvent(const SDL_Event& event, float windowW, float windowH);

namespace sim {
// The lifecycle as the system would drive it: "background" from active
// resigns first; "foreground" from the background becomes active after. A
// step that does not apply to the current state does nothing.
void Lifecycle(const std::string& name);
// Asks the delegate for a background fetch; done hears its result.
void PerformFetch(std::function<void(int)> done = {});
// Expires every background task still running.
void ExpireBackgroundTasks();
// Background tasks begun and not yet ended or expired.
size_t BackgroundTasks();
// Opens a URL from another application.
bool OpenURL(const std::string& url, const std::string& source = "");
} // namespace sim

namespace testing {
// Forgets the delegate, state, tasks and queued script.
void Reset();
// The input events (touches, keys, text, wheel turns) the host has handed
// on so far, to the platform's views or the application. Main thread.
int InputDelivered();
} // namespace testing

} // namespace hostkit::app
