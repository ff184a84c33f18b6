#pragma once

#include "hostkit/testing/Loopback.h"

#include <string>

// The game's remote behaviour-control document as a loopback route: GET
// kPath answers the sample document (200, JSON) until a test routes its own
// reply (LoopbackServer::Route replaces a route).
namespace hostkit::testing::behaviorcontrol {

inline constexpr char kPath[] = "/v2/qv3hdbehaviorcontrol-ios.json";

// A document with every throttle the game reads: intervals, the age gate by
// lower-case country code, push, video skip times, the no-monetisation
// period, Diamond Mine continues, continues per mode, sale levels, the
// sibling-game level and the boosts. Numbers are stored scaled down, as the
// service sends them; the age gate's "us" entry is a string, as the service
// may send numbers.
std::string SampleDocument();

void Route(LoopbackServer& server);

} // namespace hostkit::testing::behaviorcontrol
