#pragma once

#include "hostkit/testing/Loopback.h"

#include <string>

// The geo-IP country service as a loopback route ("sim.geoip"): GET
// /geoip/v2.1/country/me answers the country of the setting
// "sim.geoip.country" (default "US") as the service's JSON reply, with an
// entity tag per country (a matching "If-None-Match" gets a 304). A request
// without the account's pre-emptive Basic credential gets a 401; the setting
// "sim.geoip.status" (an HTTP status) makes every request fail with it.
namespace hostkit::testing::geoip {

inline constexpr char kPath[] = "/geoip/v2.1/country/me";

void Route(LoopbackServer& server, const std::string& accountId, const std::string& licenceKey);

} // namespace hostkit::testing::geoip
