/*
 * Simulates an in-game ad SDK that answers through one message handler and one texture sink.
 * Creating a channel hands out ids at once and posts a JSON message about it, which reaches the
 * handler later through the network's delivery queue. Pixels take the same queue after a texture
 * update request, but Render passes them to the sink on the caller's own thread. Handler and sink
 * live in the shared state under its mutex, and are copied out and called after it is released.
 * Channels are refused until Initialize has run.
 */
#include "hostkit/adsim/Anzu.h"

#include "hostkit/record/Record.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace hostkit::adsim::anzu {
namespace {

struct Shared {
    std::mutex mutex;
    bool initialized = false;
    int64_t next = 1;
    std::map<int64_t, Channel> channels;
    MessageHandler handler;
    TextureSink sink;

    // Runs with the mutex already held by the reset hook, so it must not lock it again. Ids start
    // over at 1.
    void Clear() {
        initialized = false;
        next = 1;
        channels.clear();
        handler = nullptr;
        sink = nullptr;
    }
};

Shared& State() { return SdkState<Shared>(&Network()); }

void Send(const std::string& text) {
    // Parsing with exceptions off turns malformed text into a discarded value, which is no object,
    // so the test below drops it along with arrays and bare values.
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    // The handler is called from a copy, outside the lock, so it can itself call SetMessageHandler
    // or CreateChannel without deadlock.
    MessageHandler handler;
    {
        std::lock_guard lock(State().mutex);
        handler = State().handler;
    }
    if (handler && message.is_object()) handler(message, text);
}

// The text is parsed and the handler looked up at delivery, so a handler set after the post but
// before delivery still gets the message.
void Post(const std::string& text) {
    Network().Deliver([text] { Send(text); });
}

void DeliverPixels() {
    TextureSink sink;
    {
        std::lock_guard lock(State().mutex);
        sink = State().sink;
    }
    if (!sink) return;
    // The buffer lives only for this call, so a sink that needs the pixels later must copy them.
    // It gets no length: the size is width × height × 4 from the settings, 32 bytes by default.
    const std::vector<uint8_t> pixels = TestTexture();
    sink(pixels.data());
}

} // namespace

AdNetwork& Network() {
    static AdNetwork network("anzu", "sdk");
    return network;
}

double Version() { return Network().Setting("version", 5.1604); }

void SetUrlScheme(const std::string& scheme) { Network().Record("setUrlScheme", Value(scheme)); }

// Only the bundle id is recorded as given; the key is not stored. Repeated calls just set the flag
// again.
void Initialize(const std::string&, const std::string& bundleId) {
    Network().Record("initialize", Value(Dict{{"appKey", record::Redacted()}, {"bundleId", Value(bundleId)}}));
    std::lock_guard lock(State().mutex);
    State().initialized = true;
}

void Pause() { Network().Record("pause"); }
void Resume() { Network().Record("resume"); }
void SetCOPPA(bool regulated) { Network().Record("setCOPPA", Value(regulated)); }

std::optional<Channel> CreateChannel(const std::string& placement, int64_t width, int64_t height, int64_t permissions,
                                     bool shrinkToFit) {
    // Recorded before the checks, so refused creations also appear in the records.
    Network().Record("createChannel", Value(Dict{{"placement", Value(placement)},
                                                 {"width", Value(width)},
                                                 {"height", Value(height)},
                                                 {"permissions", Value(permissions)},
                                                 {"shrinkToFit", Value(shrinkToFit)}}));
    Channel channel;
    {
        std::lock_guard lock(State().mutex);
        // A refusal uses up no id and posts no message.
        if (!State().initialized || !Network().Setting("fill", true)) return std::nullopt;
        // The three numbers derive from one counter: the first channel gets id 1, render id 1001
        // and token 7919, the second 2, 1002 and 15838.
        channel = Channel{State().next, State().next + 1000, State().next * 7919};
        ++State().next;
        State().channels[channel.id] = channel;
    }
    // An empty channel is still returned to the caller; only the message, whose data is the id as
    // text, tells that it has no content.
    if (Network().Setting("empty", false)) {
        Post(nlohmann::json{{"type", "placement"}, {"subtype", "empty"}, {"data", std::to_string(channel.id)}}.dump());
    } else {
        // The reported size comes from settings, not from the width and height asked for. It must
        // be clamped as in TestTexture, or the handler would be told a size that does not match
        // the pixels. The default 4 × 2 gives an aspect ratio of 2.0.
        const int64_t w = std::clamp<int64_t>(Network().Setting<int64_t>("textureWidth", 4), 0, 4096);
        const int64_t h = std::clamp<int64_t>(Network().Setting<int64_t>("textureHeight", 2), 0, 4096);
        const nlohmann::json info{{"id", channel.id}, {"token", channel.token}, {"width", w}, {"height", h},
                                  {"aspectRatio", h > 0 ? static_cast<double>(w) / static_cast<double>(h) : 0.0}};
        // The data field is itself JSON in a string, so a receiver has to parse it a second time.
        Post(nlohmann::json{{"type", "texture"}, {"subtype", "info"}, {"data", info.dump()}}.dump());
    }
    return channel;
}

void RemoveChannel(int64_t id) {
    Network().Record("removeChannel", Value(id));
    std::lock_guard lock(State().mutex);
    State().channels.erase(id);
}

void RemoveAllChannels() {
    Network().Record("removeAllChannels");
    std::lock_guard lock(State().mutex);
    State().channels.clear();
}

void SetVisibilityScore(int64_t id, float screenSum, float planeSum, float minAngle) {
    Network().Record("setVisibilityScore", Value(Dict{{"id", Value(id)},
                                                      {"screenSum", Value(static_cast<double>(screenSum))},
                                                      {"planeSum", Value(static_cast<double>(planeSum))},
                                                      {"minAngle", Value(static_cast<double>(minAngle))}}));
}

// The id is only recorded; the same test pixels are sent for any id.
void RequestTextureUpdate(int64_t id) {
    Network().Record("requestTextureUpdate", Value(id));
    Network().Deliver(DeliverPixels);
}

// Runs the sink before returning and without the configured latency. As updates arrive on the SDK
// thread by default, the sink can be called from different threads.
void Render(int64_t renderId) {
    Network().Record("render", Value(renderId));
    DeliverPixels();
}

void SetMessageHandler(MessageHandler handler) {
    std::lock_guard lock(State().mutex);
    State().handler = std::move(handler);
}

void SetTextureSink(TextureSink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

std::vector<uint8_t> TestTexture() {
    const int64_t w = std::clamp<int64_t>(Network().Setting<int64_t>("textureWidth", 4), 0, 4096);
    const int64_t h = std::clamp<int64_t>(Network().Setting<int64_t>("textureHeight", 2), 0, 4096);
    // The clamps bound this at 4096 × 4096 × 4 = 67108864 bytes and keep negative settings from
    // turning into a huge size.
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    // A fixed pattern that wraps at 256, so a test can predict each byte: 11, 48, 85, 122 and so
    // on, with byte 7 being 270 - 256 = 14.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    return pixels;
}

namespace testing {
void SendMessage(const std::string& text) { Post(text); }
} // namespace testing

} // namespace hostkit::adsim::anzu
