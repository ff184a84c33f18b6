#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

// One JSON request of the stream transport: a POST that carries the region
// (header "X-Ulq-Region", left out for no region), with a 60 s time-out.
// Blocks the calling (transport) thread.
namespace ulqanalytics {

struct UlqTransportReply {
    int status = -1; // -1 when the transfer failed
    std::optional<Json> body; // the parsed JSON object, when there is one
};

UlqTransportReply UlqTransport_post(const std::string& url, const std::string& body, const std::string& regionName,
                                    const std::vector<std::pair<std::string, std::string>>& headers);
} // namespace ulqanalytics
