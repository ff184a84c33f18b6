#pragma once

#include "hostkit/adsim/AdNetwork.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The simulated Anzu in-game ads SDK. It sends its messages ({"type",
// "subtype", "data"} with their text) and pixel bytes from its own thread:
// a created channel gets a "texture"/"info" message with its id, token and
// size; a texture update delivers the channel's pixels to the texture sink;
// Render does so at once for a render id. Settings "sim.ads.anzu": "version"
// (5.1604), "fill" (false: channel creation fails, or "empty": the channel
// is reported empty), "textureWidth"/"textureHeight" (4 × 2). Calls are
// recorded under "sim.ads.anzu"; the app key as "<redacted>".
namespace hostkit::adsim::anzu {

struct Channel {
    int64_t id = 0;
    int64_t renderId = 0;
    int64_t token = 0;
};

AdNetwork& Network();
double Version();
void SetUrlScheme(const std::string& scheme);
void Initialize(const std::string& appKey, const std::string& bundleId);
void Pause();
void Resume();
void SetCOPPA(bool regulated);
std::optional<Channel> CreateChannel(const std::string& placement, int64_t width, int64_t height, int64_t permissions,
                                     bool shrinkToFit);
void RemoveChannel(int64_t id);
void RemoveAllChannels();
void SetVisibilityScore(int64_t id, float screenSum, float planeSum, float minAngle);
void RequestTextureUpdate(int64_t id);
// The render function: delivers the channel's pixels to the sink at once.
void Render(int64_t renderId);

using MessageHandler = std::function<void(const nlohmann::json& message, const std::string& text)>;
using TextureSink = std::function<void(const uint8_t* pixels)>;
void SetMessageHandler(MessageHandler handler);
void SetTextureSink(TextureSink sink);

// The pixels the simulator delivers (RGBA, width × height × 4 bytes, each
// side at most 4096).
std::vector<uint8_t> TestTexture();

namespace testing {
// Sends a message as the SDK would, from its thread.
void SendMessage(const std::string& text);
} // namespace testing

} // namespace hostkit::adsim::anzu
