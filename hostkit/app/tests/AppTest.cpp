/*
 * Checks the application host from launch to termination. Most tests queue a JSON script with
 * Play, run a Recorder through Run and compare its log, in which every line carries the
 * milliseconds since the recorder was made, so both order and timing are pinned down. The SDL
 * tests build events by hand, pass them through MapSdlEvent and in some cases hand the record to
 * detail::Dispatch, so no window is needed. Script times count from the call to Play, so the
 * recorder has to be made at the same clock reading for its log to show the same numbers.
 */
#include "hostkit/app/App.h"

#include "hostkit/app/Detail.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/Testing.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>

#include <cstring>
#include <set>
#include <thread>
#include <nlohmann/json.hpp>

namespace hostkit::app {
namespace {

using ::testing::ElementsAre;

// Writes every call as "<ms since start> <what>".
class Recorder : public Delegate {
public:
    std::vector<std::string> log;
    // One entry for each touch delivered, kept only for comparing: equal addresses mean the same
    // finger.
    std::vector<const void*> touchIds;
    // Taken at construction, so a recorder made late would shift every time in its log.
    uint64_t start = clock::MonotonicMs();

    void Note(const std::string& what) { log.push_back(std::to_string(clock::MonotonicMs() - start) + " " + what); }
    bool DidFinishLaunching(const Value&) override {
        Note("launch");
        return true;
    }
    void OnLifecycle(Lifecycle e) override {
        // Indexed by the enumerator's value, so the names must stay in the order of Lifecycle:
        // BecomeActive is 0 and MemoryWarning is 5.
        static const char* kNames[] = {"active", "resign", "background", "foreground", "terminate", "memory"};
        Note(kNames[static_cast<int>(e)]);
    }
    bool OpenURL(const std::string& url, const std::string&) override {
        Note("url " + url);
        return true;
    }
    void OnTouches(events::Phase phase, const std::vector<Touch*>& touches) override {
        for (Touch* t : touches) {
            // Logs the phase as its number (the scripts below give 0 for began, 1 for moved, 3 for
            // ended) and cuts coordinates to whole points. The previous x shows whether the touch
            // object was updated from the event before.
            Note("touch " + std::to_string(static_cast<int>(phase)) + " " + std::to_string(static_cast<int>(t->x)) + ","
                 + std::to_string(static_cast<int>(t->y)) + " from " + std::to_string(static_cast<int>(t->prevX)));
            touchIds.push_back(t->id);
        }
    }
    void OnKey(int code, bool down) override { Note("key " + std::to_string(code) + (down ? " down" : " up")); }
    void OnText(const std::u32string& text) override { Note("text " + std::to_string(text.size())); }
    void OnBackgroundFetch(std::function<void(int)> done) override {
        Note("fetch");
        done(0);
        done(2); // a second answer is ignored
    }
    void OnInterruption(int type, int options) override {
        Note("interruption " + std::to_string(type) + " " + std::to_string(options));
    }
    void OnMotion(device::MotionPhase phase, int subtype) override {
        // Phases show as 0 began, 1 ended and 2 cancelled in the expected logs, followed by the
        // subtype.
        Note("motion " + std::to_string(static_cast<int>(phase)) + " " + std::to_string(subtype));
    }
};

class AppTest : public hostkit::testing::HostTest {};

// One script covers nearly every kind of entry. Nothing advances the clock between Play and the
// recorder, so each logged time equals the entry's "t".
TEST_F(AppTest, ScriptDrivesLaunchInputLifecycleAndQuitAtTheirTimes) {
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([
        {"t": 100, "touch": {"id": 1, "phase": "began", "x": 10, "y": 20}},
        {"t": 116, "touch": {"id": 1, "phase": "moved", "x": 30, "y": 40}},
        {"t": 132, "touch": {"id": 1, "phase": "ended", "x": 30, "y": 40}},
        {"t": 200, "text": "Ann."},
        {"t": 210, "key": 8},
        {"t": 300, "lifecycle": "background"},
        {"t": 400, "fetch": true},
        {"t": 500, "lifecycle": "foreground"},
        {"t": 600, "lifecycle": "memory"},
        {"t": 700, "url": "qv3://gift?code=1"},
        {"t": 800, "interruption": 1, "options": 1},
        {"t": 900, "quit": 3}
    ])")));
    Recorder r;
    // The quit entry's code comes back as Run's result.
    EXPECT_EQ(app::Run(r), 3);
    // Some entries give two lines: a key without an action is pressed and released, background
    // from active resigns first, and foreground becomes active afterwards. The previous x trails
    // by one event: 10 at the start, 10 on the move to 30, 30 at the end. The text counts 4
    // characters.
    EXPECT_THAT(r.log, ElementsAre("0 launch", "0 active", "100 touch 0 10,20 from 10", "116 touch 1 30,40 from 10",
                                   "132 touch 3 30,40 from 30", "200 text 4", "210 key 8 down", "210 key 8 up",
                                   "300 resign", "300 background", "400 fetch", "500 foreground", "500 active",
                                   "600 memory", "700 url qv3://gift?code=1", "800 interruption 1 1", "900 terminate"));
    // Asserted, not just expected, because the next line indexes the vector.
    ASSERT_EQ(r.touchIds.size(), 3u);
    EXPECT_EQ(r.touchIds[0], r.touchIds[2]); // one object from begin to end
    EXPECT_FALSE(Running());
}

TEST_F(AppTest, LifecycleStepsThatDoNotApplyDoNothing) {
    Recorder r;
    // Traced: foreground at 10 finds the application already active; the second resign at 30 and
    // the second background at 50 repeat the current state; active at 60 cannot lift it out of the
    // background. Background at 40 comes from inactive, so no further resign is logged. Terminate
    // ends Run without a quit entry.
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([
        {"t": 10, "lifecycle": "foreground"}, {"t": 20, "lifecycle": "resign"}, {"t": 30, "lifecycle": "resign"},
        {"t": 40, "lifecycle": "background"}, {"t": 50, "lifecycle": "background"}, {"t": 60, "lifecycle": "active"},
        {"t": 70, "reachability": 0}, {"t": 80, "lifecycle": "terminate"}])")));
    app::Run(r);
    EXPECT_THAT(r.log, ElementsAre("0 launch", "0 active", "20 resign", "40 background", "80 terminate"));
    // Starts at 1 so that the 0 read back must come from the scripted reachability.
    uint32_t flags = 1;
    net::Reachability::ForHost("x")->GetFlags(flags);
    EXPECT_EQ(flags, 0u);
}

// The device turns (observers hear it only while notifications are
// generated: Run generates them, the script's times end and begin again
// around a turn), the accelerometer's delegate gets stamped samples and a shake
// reaches the application delegate.
TEST_F(AppTest, ScriptedDeviceMotionReachesItsListeners) {
    struct Samples : device::AccelerometerDelegate {
        std::vector<std::vector<double>> got;
        void DidAccelerate(const device::Acceleration& a) override { got.push_back({a.timestamp, a.x, a.y, a.z}); }
    } samples;
    device::Accelerometer::Shared().SetDelegate(&samples);
    std::vector<int> turns;
    notify::Center::Default().Observe(device::kOrientationDidChange, nullptr,
                                      [&](const notify::Note&) { turns.push_back(device::Orientation()); });
    // The starting orientation is 3. The turns below are 4 (heard), 4 again (no change), 3 while
    // notifications are off (not heard) and 9 once they are on again (heard), which leaves 4 and
    // 9.
    EXPECT_EQ(device::Orientation(), device::kDeviceOrientationLandscapeLeft);
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([
        {"t": 10, "deviceOrientation": 4}, {"t": 12, "deviceOrientation": 4},
        {"t": 20, "acceleration": [0.5, -1, 0.25]},
        {"t": 30, "motion": "began"}, {"t": 40, "motion": "ended"}, {"t": 45, "motion": "cancelled"},
        {"t": 50, "deviceOrientation": 3}, {"t": 60, "deviceOrientation": 9}, {"t": 70, "quit": 0}])")));
    Recorder r;
    const double start = static_cast<double>(clock::MonotonicMs()) / 1000.0;
    // Posted at the same clock reading as the script, so 15 falls between the turns at 12 and 50,
    // and 55 between those at 50 and 60.
    runloop::RunLoop::Main().PostAfter(15, [] { device::EndGeneratingOrientationNotifications(); });
    runloop::RunLoop::Main().PostAfter(55, [] { device::BeginGeneratingOrientationNotifications(); });
    app::Run(r);
    EXPECT_THAT(turns, ElementsAre(4, 9)) << "nothing for the same orientation or while not generating";
    EXPECT_EQ(device::Orientation(), 9) << "the host's value is kept as given";
    ASSERT_EQ(samples.got.size(), 1u);
    // The stamp is in seconds: the sample at 20 ms is 0.02 after the start. The script's axes are
    // already in g and arrive unchanged.
    EXPECT_THAT(samples.got[0], ElementsAre(start + 0.02, 0.5, -1, 0.25));
    EXPECT_THAT(r.log, ElementsAre("0 launch", "0 active", "30 motion 0 1", "40 motion 1 1", "45 motion 2 1",
                                   "70 terminate"));
    EXPECT_FALSE(device::GeneratingOrientationNotifications()) << "Run generates them while it runs";
}

TEST_F(AppTest, MalformedScriptsQueueNothing) {
    // In order: an object in place of an array, a negative time, an unknown lifecycle name, a good
    // entry followed by one without an action, a touch lacking phase and position, two axes in
    // place of three, an unknown motion phase, and text where the orientation and the options want
    // numbers. The fourth shows that one bad entry rejects the whole script.
    for (const char* bad : {R"({"t": 1})", R"([{"t": -1, "quit": 0}])", R"([{"t": 1, "lifecycle": "sleep"}])",
                            R"([{"t": 1, "quit": 0}, {"t": 2}])", R"([{"t": 1, "touch": {"id": 1}}])",
                            R"([{"t": 1, "acceleration": [1, 2]}])", R"([{"t": 1, "motion": "shake"}])",
                            R"([{"t": 1, "deviceOrientation": "up"}])",
                            R"([{"t": 1, "interruption": 1, "options": "resume"}])"}) {
        EXPECT_FALSE(Play(nlohmann::json::parse(bad))) << bad;
    }
    EXPECT_EQ(events::Pending(), 0u);
    // Letting time pass shows that no entry was queued by another way, such as the good quit at 1
    // ms.
    runloop::testing::RunFor(10);
    EXPECT_FALSE(Running());
}

TEST_F(AppTest, BackgroundTasksExpireUnlessEnded) {
    int expired = 0;
    // The two handlers add 1 and 10, so the total tells which of them ran. The final 10 means the
    // ended task never expired and the other did so exactly once, although expiry is asked for
    // twice.
    const uint64_t a = BeginBackgroundTask([&] { ++expired; });
    BeginBackgroundTask([&] { expired += 10; });
    EXPECT_EQ(sim::BackgroundTasks(), 2u);
    EndBackgroundTask(a);
    EXPECT_EQ(sim::BackgroundTasks(), 1u);
    sim::ExpireBackgroundTasks();
    sim::ExpireBackgroundTasks();
    EXPECT_EQ(expired, 10);
    EXPECT_EQ(sim::BackgroundTasks(), 0u);
    SetMinimumBackgroundFetchInterval(3600);
    EXPECT_EQ(MinimumBackgroundFetchInterval(), 3600);
    // No fetch result is -1, so the value also shows whether the callback was heard at all. It is
    // checked straight after the call, so the answer has to come before PerformFetch returns.
    int result = -1;
    sim::PerformFetch([&](int r) { result = r; }); // no application: failed
    EXPECT_EQ(result, 2);
}

TEST_F(AppTest, LifecycleNotificationsFollowTheDelegatesCalls) {
    Recorder r;
    Value launchOptions;
    // The observer writes into the recorder's own log, so a single list shows how delegate calls
    // and notifications interleave.
    notify::Center::Default().Observe("", nullptr, [&](const notify::Note& n) {
        r.Note("note " + n.name);
        if (n.name == notify::kDidFinishLaunching)
            launchOptions = n.userInfo;
    });
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([{"t": 10, "lifecycle": "background"},
        {"t": 20, "lifecycle": "foreground"}, {"t": 30, "lifecycle": "memory"}, {"t": 40, "quit": 0}])")));
    app::Run(r, Value(Dict{{"url", Value("qv3://x")}}));
    // Each delegate call comes just before its notification, and a step is finished before the
    // next begins: at 10 both resign lines precede both background lines.
    EXPECT_THAT(r.log, ElementsAre("0 launch", "0 note didFinishLaunching", "0 active", "0 note didBecomeActive",
                                   "10 resign", "10 note willResignActive", "10 background", "10 note didEnterBackground",
                                   "20 foreground", "20 note willEnterForeground", "20 active", "20 note didBecomeActive",
                                   "30 memory", "30 note didReceiveMemoryWarning", "40 terminate", "40 note willTerminate"));
    // The options given to Run travel as the launch notification's user info.
    EXPECT_EQ(launchOptions, Value(Dict{{"url", Value("qv3://x")}}));
}

// Tasks queued on the main dispatch queue, before the launch and from other
// threads while the loop waits, run on the main thread inside Run.
TEST_F(AppTest, RunServesTheMainDispatchQueue) {
    std::vector<std::string> ran;
    const auto mainThread = std::this_thread::get_id();
    // Queued before Run exists to serve it, so it must wait and then run ahead of the worker's
    // task.
    dispatch::Main().Async([&] { ran.push_back("early"); });
    // Starts its worker from inside the launch call, so the second task is queued from another
    // thread while Run is under way.
    struct Launcher : Recorder {
        std::thread worker;
        std::function<void()> work;
        bool DidFinishLaunching(const Value& v) override {
            worker = std::thread(work);
            return Recorder::DidFinishLaunching(v);
        }
    } r;
    // Must be set before Run, since the launch hands it to the worker. Its task is also what ends
    // Run, with code 4; there is no script here to quit.
    r.work = [&] {
        dispatch::Main().Async([&] {
            ran.push_back(std::this_thread::get_id() == mainThread ? "main" : "elsewhere");
            Quit(4);
        });
    };
    EXPECT_EQ(app::Run(r), 4);
    // Needed before r goes out of scope: destroying a std::thread that is still joinable ends the
    // program.
    r.worker.join();
    EXPECT_THAT(ran, ElementsAre("early", "main"));
    // Outside Run the queue waits for whoever runs it.
    dispatch::Main().Async([&] { ran.push_back("later"); });
    // An idle run of the loop leaves the main queue alone, so the count stays at 2 until
    // RunMainTasks runs the one waiting task and answers 1.
    runloop::testing::RunUntilIdle();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(dispatch::RunMainTasks(), 1);
}

TEST_F(AppTest, BackgroundTasksBeginAndEndFromManyThreads) {
    std::vector<std::thread> threads;
    // One list per thread, all created before the threads start, so each thread writes only its
    // own and no lock is needed.
    std::vector<std::vector<uint64_t>> kept(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &kept] {
            // Of each thread's 500 tasks the 250 with odd i are ended at once and the 250 with
            // even i are kept, so 4 threads keep 1000 ids.
            for (int i = 0; i < 500; ++i) {
                const uint64_t id = BeginBackgroundTask([] {});
                if (i % 2)
                    EndBackgroundTask(id);
                else
                    kept[t].push_back(id);
            }
        });
    for (std::thread& t : threads)
        t.join();
    // A set drops duplicates, so an id given to two kept tasks would bring the size below 1000.
    std::set<uint64_t> ids;
    for (const auto& v : kept)
        ids.insert(v.begin(), v.end());
    EXPECT_EQ(ids.size(), 1000u); // every id handed out once
    int expired = 0;
    // With the kept tasks ended too, the task begun next is the only one left with a counting
    // handler.
    for (uint64_t id : ids)
        EndBackgroundTask(id);
    BeginBackgroundTask([&] { ++expired; });
    sim::ExpireBackgroundTasks();
    EXPECT_EQ(expired, 1);
}

// A plain TEST without the host fixture, as the mapping needs neither a run loop nor a delegate.
TEST(AppSdl, EventsMapToTheHostsRecords) {
    // SDL_Event is a union, so it is cleared before each new type; otherwise fields of the
    // previous event could show through. Cleared, "which" names an ordinary mouse.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 5;
    e.button.y = 6;
    SdlRecord r = MapSdlEvent(e, 1024, 768);
    ASSERT_EQ(r.kind, SdlRecord::Kind::Touch);
    EXPECT_EQ(r.event.touchId, 0);
    EXPECT_EQ(r.event.phase, events::Phase::Began);
    EXPECT_EQ(r.event.x, 5);

    e.button.which = SDL_TOUCH_MOUSEID; // a finger's copy
    EXPECT_EQ(MapSdlEvent(e, 1024, 768).kind, SdlRecord::Kind::None);

    e = {};
    e.type = SDL_MOUSEMOTION; // no button held: no touch
    EXPECT_EQ(MapSdlEvent(e, 1024, 768).kind, SdlRecord::Kind::None);
    // Only the held-button mask changes from the dropped event above, so the mask alone decides.
    e.motion.state = SDL_BUTTON_LMASK;
    EXPECT_EQ(MapSdlEvent(e, 1024, 768).event.phase, events::Phase::Moved);

    e = {};
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 2;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    r = MapSdlEvent(e, 1024, 768);
    // Finger 2 becomes touch 3, and the fractions scale to 0.5 * 1024 = 512 and 0.25 * 768 = 192.
    // These are exact in binary, so plain equality holds.
    EXPECT_EQ(r.event.touchId, 3);
    EXPECT_EQ(r.event.phase, events::Phase::Ended);
    EXPECT_EQ(r.event.x, 512);
    EXPECT_EQ(r.event.y, 192);

    e = {};
    e.type = SDL_TEXTINPUT;
    // The last two bytes are the UTF-8 form of U+00E9, so three bytes decode to two characters.
    std::strcpy(e.text.text, "a\xC3\xA9");
    r = MapSdlEvent(e, 1024, 768);
    ASSERT_EQ(r.kind, SdlRecord::Kind::Text);
    EXPECT_EQ(r.event.text, U"a\u00E9");

    // Editing and moving keys go by the application's key codes, pressed and
    // released; printable keys come as text only.
    const struct {
        SDL_Keycode sym;
        // 0 marks a key that must give no record, neither when pressed nor when released.
        int code;
    } keys[] = {{SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},   {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LSHIFT, 16},
                {SDLK_ESCAPE, 27},   {SDLK_END, 35},  {SDLK_HOME, 36},   {SDLK_LEFT, 37},     {SDLK_UP, 38},
                {SDLK_RIGHT, 39},    {SDLK_DOWN, 40}, {SDLK_DELETE, 46}, {SDLK_a, 0},         {SDLK_PERIOD, 0},
                {SDLK_SPACE, 0}};
    for (const auto& key : keys) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            e = {};
            e.type = type;
            e.key.keysym.sym = key.sym;
            r = MapSdlEvent(e, 1024, 768);
            if (key.code == 0) {
                EXPECT_EQ(r.kind, SdlRecord::Kind::None) << key.sym;
                continue;
            }
            ASSERT_EQ(r.kind, SdlRecord::Kind::Key) << key.sym;
            EXPECT_EQ(r.event.key, key.code) << key.sym;
            EXPECT_EQ(r.event.keyAction, type == SDL_KEYDOWN ? events::KeyAction::Down : events::KeyAction::Up);
        }
    }

    struct Window {
        Uint8 event;
        const char* lifecycle;
    };
    for (Window w : {Window{SDL_WINDOWEVENT_FOCUS_LOST, "resign"}, Window{SDL_WINDOWEVENT_FOCUS_GAINED, "active"},
                     Window{SDL_WINDOWEVENT_MINIMIZED, "background"}, Window{SDL_WINDOWEVENT_RESTORED, "foreground"}}) {
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w.event;
        // The name points at a string literal, so it outlives the temporary record; the comparison
        // is by characters, not by address.
        EXPECT_STREQ(MapSdlEvent(e, 1024, 768).lifecycle, w.lifecycle);
    }
    e = {};
    e.type = SDL_QUIT;
    EXPECT_EQ(MapSdlEvent(e, 1024, 768).kind, SdlRecord::Kind::Quit);
}

// A turned display and an accelerometer of the machine reach the device's
// listeners as the platform's orientation and samples in g.
TEST_F(AppTest, SdlDisplayTurnsAndSensorSamplesBecomeDeviceMotion) {
    struct Samples : device::AccelerometerDelegate {
        std::vector<std::vector<double>> got;
        void DidAccelerate(const device::Acceleration& a) override { got.push_back({a.x, a.y, a.z}); }
    } samples;
    device::Accelerometer::Shared().SetDelegate(&samples);
    // Dispatch is called here without Run, which would otherwise turn the notifications on, so the
    // test does it and turns them off at the end.
    device::BeginGeneratingOrientationNotifications();
    std::vector<int> turns;
    notify::Center::Default().Observe(device::kOrientationDidChange, nullptr,
                                      [&](const notify::Note&) { turns.push_back(device::Orientation()); });
    SDL_Event e{};
    e.type = SDL_DISPLAYEVENT;
    e.display.event = SDL_DISPLAYEVENT_CONNECTED;
    // A display event other than a turn is dropped.
    EXPECT_EQ(MapSdlEvent(e, 1024, 768).kind, SdlRecord::Kind::None);
    e.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    // Each orientation differs from the one before, and the first differs from the device's
    // starting 3, so every step counts as a change and is heard.
    for (int display : {SDL_ORIENTATION_PORTRAIT, SDL_ORIENTATION_LANDSCAPE_FLIPPED, SDL_ORIENTATION_PORTRAIT_FLIPPED,
                        SDL_ORIENTATION_LANDSCAPE, SDL_ORIENTATION_UNKNOWN}) {
        e.display.data1 = display;
        const SdlRecord r = MapSdlEvent(e, 1024, 768);
        ASSERT_EQ(r.kind, SdlRecord::Kind::DeviceOrientation);
        detail::Dispatch(r);
    }
    // In the loop's order: portrait 1, flipped landscape 4, flipped portrait 2, landscape 3,
    // unknown 0.
    EXPECT_THAT(turns, ElementsAre(1, 4, 2, 3, 0));

    e = {};
    e.type = SDL_SENSORUPDATE;
    e.sensor.data[0] = 0;
    e.sensor.data[1] = SDL_STANDARD_GRAVITY; // held upright: gravity pulls to the bottom edge
    // Half of gravity, negative in SDL's sense, so the sign flip must give +0.5 g.
    e.sensor.data[2] = -SDL_STANDARD_GRAVITY / 2;
    const SdlRecord r = MapSdlEvent(e, 1024, 768);
    ASSERT_EQ(r.kind, SdlRecord::Kind::Acceleration);
    detail::Dispatch(r);
    ASSERT_EQ(samples.got.size(), 1u);
    EXPECT_DOUBLE_EQ(samples.got[0][0], 0);
    EXPECT_DOUBLE_EQ(samples.got[0][1], -1);
    EXPECT_DOUBLE_EQ(samples.got[0][2], 0.5);
    device::EndGeneratingOrientationNotifications();
}

// Ctrl+Shift+S is the windowed host's shake: the delegate hears it begin and
// end; the same key without both modifiers, its repeats and its release are no shake.
TEST_F(AppTest, TheShakeKeyShakesTheDevice) {
    // Builds an S key event with the given modifiers and repeat count, and maps it.
    auto key = [](Uint32 type, Uint16 mod, Uint8 repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_s;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return MapSdlEvent(e, 1024, 768);
    };
    // One condition fails in each of these three: Shift is missing, the press is a repeat, the
    // event is a release.
    EXPECT_EQ(key(SDL_KEYDOWN, KMOD_LCTRL, 0).kind, SdlRecord::Kind::None);
    EXPECT_EQ(key(SDL_KEYDOWN, KMOD_LCTRL | KMOD_RSHIFT, 1).kind, SdlRecord::Kind::None);
    EXPECT_EQ(key(SDL_KEYUP, KMOD_LCTRL | KMOD_RSHIFT, 0).kind, SdlRecord::Kind::None);
    // Uses the opposite Ctrl and Shift keys from the lines above; either side counts.
    const SdlRecord shake = key(SDL_KEYDOWN, KMOD_RCTRL | KMOD_LSHIFT, 0);
    ASSERT_EQ(shake.kind, SdlRecord::Kind::Shake);
    // Posted for 10 ms so that the record arrives while Run is serving the recorder. It is
    // captured by value and so does not depend on the local.
    runloop::RunLoop::Main().PostAfter(10, [shake] { detail::Dispatch(shake); });
    ASSERT_TRUE(Play(nlohmann::json::parse(R"([{"t": 20, "quit": 0}])")));
    Recorder r;
    app::Run(r);
    // Both motion lines carry the same time because one record stands for the whole shake, begin
    // and end.
    EXPECT_THAT(r.log, ElementsAre("0 launch", "0 active", "10 motion 0 1", "10 motion 1 1", "20 terminate"));
}

} // namespace
} // namespace hostkit::app
