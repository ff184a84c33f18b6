#include "hostkit/events/Events.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "hostkit/clock/Clock.h"

namespace hostkit::events {

namespace {

std::mutex gMutex;
std::deque<Event> gQueue; // sorted by time, stable
bool gKeyboardShown = false;

void InsertLocked(const Event& event) {
    auto at = std::upper_bound(gQueue.begin(), gQueue.end(), event.atMs,
                               [](uint64_t t, const Event& e) { return t < e.atMs; });
    gQueue.insert(at, event);
}

std::optional<Phase> ParsePhase(const std::string& name) {
    static const std::pair<const char*, Phase> kNames[] = {{"began", Phase::Began},
                                                           {"moved", Phase::Moved},
                                                           {"stationary", Phase::Stationary},
                                                           {"ended", Phase::Ended},
                                                           {"cancelled", Phase::Cancelled}};
    for (const auto& [text, phase] : kNames)
        if (name == text) return phase;
    return std::nullopt;
}

std::optional<Event> ParseEntry(const nlohmann::json& entry, uint64_t now) {
    if (!entry.is_object() || !entry.contains("t") || !entry["t"].is_number_unsigned()) return std::nullopt;
    Event event;
    event.atMs = now + entry["t"].get<uint64_t>();
    if (entry.contains("touch")) {
        const nlohmann::json& touch = entry["touch"];
        if (!touch.is_object() || !touch.value("id", nlohmann::json()).is_number_integer()
            || !touch.value("phase", nlohmann::json()).is_string() || !touch.value("x", nlohmann::json()).is_number()
            || !touch.value("y", nlohmann::json()).is_number())
            return std::nullopt;
        std::optional<Phase> phase = ParsePhase(touch["phase"].get<std::string>());
        if (!phase) return std::nullopt;
        event.kind = Event::Kind::Touch;
        event.touchId = touch["id"].get<int>();
        event.phase = *phase;
        event.x = touch["x"].get<float>();
        event.y = touch["y"].get<float>();
        return event;
    }
    if (entry.contains("key") && entry["key"].is_number_integer()) {
        event.kind = Event::Kind::Key;
        event.key = entry["key"].get<int>();
        if (entry.contains("down")) {
            if (!entry["down"].is_boolean()) return std::nullopt;
            event.keyAction = entry["down"].get<bool>() ? KeyAction::Down : KeyAction::Up;
        }
        return event;
    }
    if (entry.contains("wheel")) {
        if (!entry["wheel"].is_number() || !entry.value("x", nlohmann::json()).is_number() ||
            !entry.value("y", nlohmann::json()).is_number())
            return std::nullopt;
        event.kind = Event::Kind::Wheel;
        event.wheelLines = entry["wheel"].get<float>();
        event.x = entry["x"].get<float>();
        event.y = entry["y"].get<float>();
        return event;
    }
    if (entry.contains("text") && entry["text"].is_string()) {
        std::optional<std::u32string> text = DecodeUtf8(entry["text"].get<std::string>());
        if (!text) return std::nullopt;
        event.kind = Event::Kind::Text;
        event.text = *text;
        return event;
    }
    return std::nullopt;
}

} // namespace

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return std::nullopt;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void Inject(const Event& event) {
    std::lock_guard lock(gMutex);
    InsertLocked(event);
}

bool Play(const nlohmann::json& script) {
    if (!script.is_array()) return false;
    const uint64_t now = clock::MonotonicMs();
    std::vector<Event> parsed;
    for (const nlohmann::json& entry : script) {
        std::optional<Event> event = ParseEntry(entry, now);
        if (!event) return false;
        parsed.push_back(*event);
    }
    std::lock_guard lock(gMutex);
    for (const Event& event : parsed) InsertLocked(event);
    return true;
}

std::optional<Event> TakeDue(uint64_t nowMs) {
    std::lock_guard lock(gMutex);
    if (gQueue.empty() || gQueue.front().atMs > nowMs) return std::nullopt;
    Event event = gQueue.front();
    gQueue.pop_front();
    return event;
}

size_t Pending() {
    std::lock_guard lock(gMutex);
    return gQueue.size();
}

void Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
    gKeyboardShown = false;
}

bool KeyboardShown() {
    std::lock_guard lock(gMutex);
    return gKeyboardShown;
}

void SetKeyboardShown(bool shown) {
    std::lock_guard lock(gMutex);
    gKeyboardShown = shown;
}

} // namespace hostkit::events
