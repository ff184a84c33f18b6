/*
 * Builds JSON replies and hangs them on a loopback server. The director's reply names that same
 * server for each service it lists, so a client that follows it comes back to this server. The
 * bodies are made once when routed, except for the device id check, whose body is made anew from
 * each request.
 */
#include "hostkit/testing/Veltra.h"

#include <map>

namespace hostkit::testing::veltra {

Reply Json(std::string body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "application/json";
    return reply;
}

std::string DirectorReply(const LoopbackServer& server) {
    const std::string base = server.Url("");
    return R"({"resultCode":0,"sellId":412,"productId":77,"hwId":9,"clientId":"qv3-client","clientSecret":")" +
           std::string(kClientSecret) + R"(","appUpgrade":0,"telemetryFreq":60,"disabledFeatures":[],)" +
           R"("serverData":[{"key":"veltra.user","value":")" + base + R"("},{"key":"korvex.proxy","value":")" + base +
           R"("},{"key":"geoip.url","value":")" + base + R"("}]})";
}

void Route(LoopbackServer& server) {
    server.Route("GET", kDirectorPath, Json(DirectorReply(server)));
    server.Route("GET", kGetDeviceIdPath, Json(R"({"resultCode":0,"deviceId":"dev-1"})"));
    server.Route("GET", kValidateDeviceIdPath, [](const LoggedRequest& request) {
        // The key is 11 characters long, so at + 11 is where the value starts:
        // "?qodeviceid=abc&x=1" is cut first to "abc&x=1", then to "abc". With no '&' after it the
        // whole rest is kept, and without the key the id answered is empty.
        const size_t at = request.target.find("qodeviceid=");
        std::string id = at == std::string::npos ? "" : request.target.substr(at + 11);
        id = id.substr(0, id.find('&'));
        return Json(R"({"resultCode":0,"deviceId":")" + id + R"("})");
    });
    server.Route("GET", kGetAnonUidPath, Json(R"({"resultCode":0,"uid":424242})"));
    server.Route("GET", kGeoAgePath, Json(R"({"geoAgeRequirements":{"country":"US","minLegalRegAge":13}})"));
    server.Route("GET", kAgeByIpPath, Json(R"({"agerequirements":{"minLegalRegAge":13}})"));
}

} // namespace hostkit::testing::veltra
