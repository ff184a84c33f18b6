#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Scripted input for headless runs: touches, keys and typed text, each due at
// a time of the (virtual) monotonic clock. The application's event pump takes
// the events that are due and delivers them as if they came from the screen.
namespace hostkit::events {

enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// A key event: typed (pressed and released at once, as an on-screen
// keyboard reports keys), pressed and held, or released.
enum class KeyAction { Typed = 0, Down = 1, Up = 2 };

struct Event {
    enum class Kind { Touch, Key, Text, Wheel };
    Kind kind = Kind::Touch;
    uint64_t atMs = 0;  // due at this monotonic time
    int touchId = 0;    // touches: the finger
    Phase phase = Phase::Began;
    float x = 0, y = 0; // touches and the wheel: screen position
    float wheelLines = 0; // the wheel: lines turned, positive up
    int key = 0;        // keys: the key code
    KeyAction keyAction = KeyAction::Typed; // keys
    std::u32string text; // text: the characters typed
};

// UTF-8 to code points; nothing for a malformed sequence.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
// Code points to UTF-8.
std::string EncodeUtf8(std::u32string_view text);

// Queues an event; events run in time order, equal times in queue order.
void Inject(const Event& event);
// Queues a script: an array of {"t": ms, "touch": {"id", "phase", "x", "y"}},
// {"t": ms, "key": code} (typed; with "down": true pressed and held, with
// "down": false released) or
// {"t": ms, "text": "..."} or {"t": ms, "wheel": lines, "x", "y"}. Times are relative to now. Nothing is queued and
// false returned when any entry is malformed.
bool Play(const nlohmann::json& script);
// Removes and returns the first event due at nowMs, if any.
std::optional<Event> TakeDue(uint64_t nowMs);
// Events still queued.
size_t Pending();
// Drops every queued event and lowers the on-screen keyboard.
void Clear();

// The on-screen keyboard: raised and lowered by the platform layer when a
// text field asks for it (headless there is no keyboard to see, so this flag
// is all there is); read by the game to lay itself out around it.
bool KeyboardShown();
void SetKeyboardShown(bool shown);

} // namespace hostkit::events
