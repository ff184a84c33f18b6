/*
 * Translates SDL events into the host's own records and feeds them to the main run loop.
 * MapSdlEvent does the translation and keeps no state, reading only the event, the window size and
 * the clock. SdlSource does the polling: Ready takes one event off SDL's queue into a member, and
 * Perform maps that member and passes the record to Dispatch, so Perform relies on a preceding
 * Ready that answered true. Events the host has no use for still go through Dispatch, as records
 * of kind None.
 */
#include "hostkit/app/Detail.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/device/Motion.h"
#include "hostkit/gl/XAnswer.h"

#include <SDL2/SDL.h>

#include <vector>

namespace hostkit::app {

namespace {

// The time is read from the host's clock here, not taken from SDL's own event timestamp. Wheel
// records start from this too, for their position and time.
SdlRecord TouchRecord(int id, events::Phase phase, float x, float y) {
    SdlRecord r;
    r.kind = SdlRecord::Kind::Touch;
    r.event.kind = events::Event::Kind::Touch;
    r.event.atMs = clock::MonotonicMs();
    r.event.touchId = id;
    r.event.phase = phase;
    r.event.x = x;
    r.event.y = y;
    return r;
}

// Keys that go by code, in the application's key codes; every other key
// (the printable ones) arrives as typed text.
int KeyCode(SDL_Keycode sym) {
    // Left and right Shift share a code, as do left and right Ctrl and the two Enter keys. 0 means
    // "no code" and makes MapSdlEvent drop the key, so a real key must not be given it.
    switch (sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_ESCAPE: return 27;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_DELETE: return 46;
    default: return 0;
    }
}

// The device orientation whose screen shows the display's orientation.
int DeviceOrientationOf(int displayOrientation) {
    switch (displayOrientation) {
    case SDL_ORIENTATION_LANDSCAPE: return device::kDeviceOrientationLandscapeLeft;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return device::kDeviceOrientationLandscapeRight;
    case SDL_ORIENTATION_PORTRAIT: return device::kDeviceOrientationPortrait;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return device::kDeviceOrientationPortraitUpsideDown;
    default: return device::kDeviceOrientationUnknown;
    }
}

} // namespace

SdlRecord MapSdlEvent(const SDL_Event& e, float windowW, float windowH) {
    SdlRecord none;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also reports a finger as a mouse with this special id. Without the test one finger
        // would arrive twice, as touch 0 and under its own id.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return none; // fingers come as finger events
        return TouchRecord(0, e.type == SDL_MOUSEBUTTONDOWN ? events::Phase::Began : events::Phase::Ended,
                           static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    case SDL_MOUSEMOTION:
        // The state is the mask of buttons held during the motion, so mere hovering gives no
        // touch.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
            return none;
        return TouchRecord(0, events::Phase::Moved, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const events::Phase phase = e.type == SDL_FINGERDOWN ? events::Phase::Began
                                    : e.type == SDL_FINGERUP ? events::Phase::Ended
                                                             : events::Phase::Moved;
        // SDL gives finger positions as fractions of the window: x 0.5 in a width of 1024 becomes
        // 512. Adding 1 keeps finger 0 apart from the mouse, which is touch 0.
        return TouchRecord(1 + static_cast<int>(e.tfinger.fingerId), phase, e.tfinger.x * windowW, e.tfinger.y * windowH);
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            return none;
        // Only position and time matter here. Both kinds, the record's and the event's, must then
        // be overwritten, or the turn would pass for a finger's move.
        SdlRecord r = TouchRecord(0, events::Phase::Moved, static_cast<float>(e.wheel.mouseX),
                                  static_cast<float>(e.wheel.mouseY));
        r.kind = SdlRecord::Kind::Wheel;
        r.event.kind = events::Event::Kind::Wheel;
        const float lines = e.wheel.preciseY;
        // A flipped wheel reports its amount with the sign reversed, so 1.5 lines is turned back
        // into -1.5. The precise amount keeps fractions of a line.
        r.event.wheelLines = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -lines : lines;
        return r;
    }
    case SDL_TEXTINPUT: {
        std::optional<std::u32string> text = events::DecodeUtf8(e.text.text);
        if (!text || text->empty())
            return none;
        SdlRecord r;
        r.kind = SdlRecord::Kind::Text;
        r.event.kind = events::Event::Kind::Text;
        r.event.atMs = clock::MonotonicMs();
        r.event.text = *text;
        return r;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if ((e.key.keysym.mod & KMOD_CTRL) && (e.key.keysym.mod & KMOD_SHIFT) && e.key.keysym.sym == SDLK_s) {
            SdlRecord shake;
            // Holding the keys sends repeated key-downs; only the first one shakes. Repeats and
            // the release leave with kind None.
            if (e.type == SDL_KEYDOWN && e.key.repeat == 0)
                shake.kind = SdlRecord::Kind::Shake;
            return shake;
        }
        // Repeats are not filtered for ordinary keys, so a held Backspace gives a Down record for
        // each repeat.
        const int code = KeyCode(e.key.keysym.sym);
        if (code == 0)
            return none;
        SdlRecord r;
        r.kind = SdlRecord::Kind::Key;
        r.event.kind = events::Event::Kind::Key;
        r.event.atMs = clock::MonotonicMs();
        r.event.key = code;
        r.event.keyAction = e.type == SDL_KEYDOWN ? events::KeyAction::Down : events::KeyAction::Up;
        return r;
    }
    case SDL_WINDOWEVENT: {
        SdlRecord r;
        r.kind = SdlRecord::Kind::Lifecycle;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: r.lifecycle = "resign"; return r;
        case SDL_WINDOWEVENT_FOCUS_GAINED: r.lifecycle = "active"; return r;
        case SDL_WINDOWEVENT_MINIMIZED: r.lifecycle = "background"; return r;
        case SDL_WINDOWEVENT_RESTORED: r.lifecycle = "foreground"; return r;
        // Moves, resizes and the like must answer none, not r, whose kind is already Lifecycle
        // while its name is still empty.
        default: return none;
        }
    }
    case SDL_QUIT: {
        SdlRecord r;
        r.kind = SdlRecord::Kind::Quit;
        return r;
    }
    case SDL_DISPLAYEVENT: {
        if (e.display.event != SDL_DISPLAYEVENT_ORIENTATION)
            return none;
        SdlRecord r;
        r.kind = SdlRecord::Kind::DeviceOrientation;
        r.deviceOrientation = DeviceOrientationOf(e.display.data1);
        return r;
    }
    case SDL_SENSORUPDATE: {
        SdlRecord r;
        r.kind = SdlRecord::Kind::Acceleration;
        // At rest and upright SDL reports about +9.8 on y; negated and divided by standard gravity
        // that becomes -1 g.
        for (int axis = 0; axis < 3; ++axis)
            r.acceleration[axis] = -static_cast<double>(e.sensor.data[axis]) / SDL_STANDARD_GRAVITY;
        return r;
    }
    default: return none;
    }
}

} // namespace hostkit::app

namespace hostkit::app::detail {

// SDL's event queue on the main loop (windowed). SDL cannot wake the loop, so
// the loop looks every few milliseconds.
class SdlSource : public runloop::Source {
public:
    SdlSource() {
        // SDL counts subsystem initialisations, so each flag remembers a success that the
        // destructor has to pair with one quit.
        mOk = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        // The accelerometers a machine has report while open; other sensors
        // stay closed, so every sensor event is an accelerometer sample.
        mSensors = mOk && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
        for (int i = 0; mSensors && i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
                if (SDL_Sensor* sensor = SDL_SensorOpen(i))
                    mAccelerometers.push_back(sensor);
    }
    ~SdlSource() override {
        // Teardown runs in reverse: the sensors are closed while their subsystem is still up.
        for (SDL_Sensor* sensor : mAccelerometers)
            SDL_SensorClose(sensor);
        if (mSensors)
            SDL_QuitSubSystem(SDL_INIT_SENSOR);
        if (mOk)
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    bool Ready() override {
        if (!mOk) return false;
        const gl::AwaitingXServer waiting("reading the window's events");
        // Polling removes the event from SDL's queue. Once this answers true, the member holds the
        // only copy until Perform hands it on, and another call would overwrite it.
        return SDL_PollEvent(&mEvent) == 1;
    }
    void Perform() override {
        int w = 1024, h = 768;
        // Only finger events use the window size in the mapping, hence the id is read as a finger
        // event's. When no window has that id, 1024 by 768 is used.
        if (SDL_Window* window = SDL_GetWindowFromID(mEvent.tfinger.windowID))
            SDL_GetWindowSize(window, &w, &h);
        Dispatch(MapSdlEvent(mEvent, static_cast<float>(w), static_cast<float>(h)));
    }
    int PollIntervalMs() const override { return 5; }

private:
    bool mOk = false;
    bool mSensors = false;
    std::vector<SDL_Sensor*> mAccelerometers;
    SDL_Event mEvent{};
};

std::unique_ptr<runloop::Source> MakeSdlSource() {
    return std::make_unique<SdlSource>();
}

} // namespace hostkit::app::detail

namespace hostkit::app::testing {

bool WindowEventsDelivered() {
    const gl::AwaitingXServer waiting("reading the window's events");
    // Pumping first moves what the system has waiting into SDL's queue. The peek then counts
    // without removing, so the source still gets those events.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
}

} // namespace hostkit::app::testing
