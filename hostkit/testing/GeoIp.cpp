/*
 * Simulates a country lookup service with Basic authentication and ETag caching. Settings are read
 * on each request, so a test can change the country or force a failure without routing again.
 * Checks run in order: forced failure, credentials, cache match, then the full answer.
 */
#include "hostkit/testing/GeoIp.h"

#include "hostkit/settings/Settings.h"
#include "hostkit/value/Value.h"

#include <nlohmann/json.hpp>

namespace hostkit::testing::geoip {

void Route(LoopbackServer& server, const std::string& accountId, const std::string& licenceKey) {
    const std::string pair = accountId + ":" + licenceKey;
    const std::string expected = "Basic " + EncodeBase64(Bytes(pair.begin(), pair.end()));
    server.Route("GET", kPath, [expected](const LoggedRequest& request) {
        Reply reply;
        reply.contentType = "application/json";
        // Zero means no failure; any other value is sent as the status, even to a caller with bad
        // credentials.
        const int failure = settings::Get("sim.geoip.status", 0);
        if (failure != 0) {
            reply.status = failure;
            reply.body = R"({"code":"SERVER_ERROR","error":"simulated failure"})";
            return reply;
        }
        if (request.Header("Authorization") != expected) {
            reply.status = 401;
            reply.body = R"({"code":"AUTHORIZATION_INVALID","error":"bad credential"})";
            return reply;
        }
        const std::string country = settings::Get("sim.geoip.country", "US");
        // The tag depends only on the country, quotes included: DE gives "geo-DE". Switching the
        // setting to FR makes a cached tag stop matching, so the client gets a full 200 again.
        const std::string etag = "\"geo-" + country + "\"";
        if (request.Header("If-None-Match") == etag) {
            reply.status = 304;
            return reply;
        }
        reply.status = 200;
        reply.contentType = "application/vnd.maxmind.com-country+json; charset=UTF-8; version=2.1";
        reply.headers = {{"ETag", etag}};
        nlohmann::json body = {{"country", {{"iso_code", country}, {"geoname_id", 1}, {"confidence", 99}}},
                               {"maxmind", {{"queries_remaining", 1000}}}};
        reply.body = body.dump();
        return reply;
    });
}

} // namespace hostkit::testing::geoip
