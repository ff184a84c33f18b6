/*
 * Keeps the process-wide audio session state in one static Session, whose single mutex guards the
 * flags, the category and the observers. The category and active setters write the request to the
 * record, then give an armed fault its chance to fail, and change the state last. Interruptions
 * are simulated: a task posted to the main run loop updates the state and calls the registered
 * observers.
 */
#include "hostkit/audio/Audio.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"

#include <map>
#include <mutex>

namespace hostkit::audio {
namespace {

struct Session {
    std::mutex mutex;
    bool initialized = false;
    bool active = false;
    uint32_t category = session::kCategorySoloAmbient;
    uint64_t nextToken = 1;
    std::map<uint64_t, std::function<void(int, int)>> observers;
};

Session& S() {
    static Session session;
    return session;
}

std::string FourCCText(uint32_t code) {
    std::string text(4, ' ');
    // The top byte comes first, so 0x616D6269 reads "ambi".
    for (int i = 0; i < 4; ++i)
        text[static_cast<size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

// A failure armed at "audio.session" answers a platform-like status.
OSStatus Injected() {
    return fault::Hit("audio.session") ? FourCC("!ini") : 0;
}

} // namespace

namespace session {

OSStatus Initialize() {
    // An armed failure returns before the flag is set, so a later call can still succeed.
    if (const OSStatus s = Injected())
        return s;
    std::lock_guard lock(S().mutex);
    if (S().initialized)
        return FourCC("init"); // already initialised
    S().initialized = true;
    return 0;
}

bool Initialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

OSStatus SetCategory(uint32_t category) {
    // Recorded before the fault check, so a call that fails is in the record too.
    record::Add("audio.session", "SetCategory", Value(FourCCText(category)));
    if (const OSStatus s = Injected())
        return s;
    std::lock_guard lock(S().mutex);
    S().category = category;
    return 0;
}

uint32_t Category() {
    std::lock_guard lock(S().mutex);
    return S().category;
}

OSStatus SetActive(bool active) {
    record::Add("audio.session", "SetActive", Value(active));
    if (const OSStatus s = Injected())
        return s;
    std::lock_guard lock(S().mutex);
    S().active = active;
    return 0;
}

bool Active() {
    std::lock_guard lock(S().mutex);
    return S().active;
}

bool OtherAudioPlaying() {
    return settings::Get("audio.otherAudioPlaying", false);
}

bool SecondaryAudioShouldBeSilenced() {
    return OtherAudioPlaying();
}

uint64_t AddInterruptionObserver(std::function<void(int type, int options)> fn) {
    std::lock_guard lock(S().mutex);
    const uint64_t token = S().nextToken++;
    S().observers.emplace(token, std::move(fn));
    return token;
}

void RemoveInterruptionObserver(uint64_t token) {
    // Declared before the lock and so destroyed after it: whatever the callback captured may call
    // back into the session without deadlock.
    std::function<void(int, int)> gone; // released outside the lock
    std::lock_guard lock(S().mutex);
    auto it = S().observers.find(token);
    if (it == S().observers.end())
        return;
    gone = std::move(it->second);
    S().observers.erase(it);
}

} // namespace session

namespace sim {

void Interrupt(int type, int options) {
    runloop::RunLoop::Main().Post([type, options] {
        // Copied under the lock and called without it, so an observer may add or remove observers.
        // One removed during this delivery is still called.
        std::vector<std::function<void(int, int)>> observers;
        {
            std::lock_guard lock(S().mutex);
            // Only a begin changes the state; after an end the session stays inactive until
            // SetActive(true).
            if (type == session::kBeginInterruption)
                S().active = false;
            for (const auto& [token, fn] : S().observers)
                observers.push_back(fn);
        }
        for (const auto& fn : observers)
            fn(type, options);
    });
}

} // namespace sim

namespace testing {

void Reset() {
    // nextToken is kept, so a token from before the reset cannot match a new observer.
    std::map<uint64_t, std::function<void(int, int)>> observers;
    std::lock_guard lock(S().mutex);
    observers.swap(S().observers);
    S().initialized = false;
    S().active = false;
    S().category = session::kCategorySoloAmbient;
}

} // namespace testing
} // namespace hostkit::audio
