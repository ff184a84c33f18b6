#pragma once

#include "hostkit/testing/Loopback.h"

#include <string>

// The publisher's backend as loopback routes: the director, the user service,
// the identity proxy and the age lookup, each answering a good reply until a
// test routes its own (LoopbackServer::Route replaces a route; Requests() is
// the request log).
namespace hostkit::testing::veltra {

inline constexpr char kDirectorPath[] = "/director/api/iphone/getDirectionByBundle";
inline constexpr char kValidateDeviceIdPath[] = "/user/api/iphone/validateDeviceID";
inline constexpr char kGetDeviceIdPath[] = "/user/api/iphone/getDeviceID";
inline constexpr char kGetAnonUidPath[] = "/user/api/iphone/getAnonUid";
inline constexpr char kGeoAgePath[] = "/proxy/identity/geoagerequirements";
inline constexpr char kAgeByIpPath[] = "/rest/agerequirements/ip";

inline constexpr char kClientSecret[] = "director-client-secret-5f1c";

// The director's reply, its "serverData" naming this server for the user
// service ("veltra.user"), the identity proxy ("korvex.proxy") and the age
// lookup ("geoip.url").
std::string DirectorReply(const LoopbackServer& server);

// Routes all six paths: the director reply, device id "dev-1" (validation
// answers the id it was asked about), anonymous id 424242, requirements
// {"country":"US","minLegalRegAge":13} and an age lookup of 13.
void Route(LoopbackServer& server);

// A JSON reply of status 200 (or the status given).
Reply Json(std::string body, int status = 200);

} // namespace hostkit::testing::veltra
