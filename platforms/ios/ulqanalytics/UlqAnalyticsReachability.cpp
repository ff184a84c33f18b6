#include "platforms/ios/ulqanalytics/UlqAnalyticsReachability.h"

#include <netinet/in.h>

#include "hostkit/net/Net.h"

namespace ulqanalytics {

std::unique_ptr<UlqAnalyticsReachabilityAws_2_3_x> UlqAnalyticsReachabilityAws_2_3_x::create() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    std::unique_ptr<hostkit::net::Reachability> reachability =
        hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&address));
    if (!reachability)
        return nullptr;
    return std::unique_ptr<UlqAnalyticsReachabilityAws_2_3_x>(
        new UlqAnalyticsReachabilityAws_2_3_x(std::move(reachability)));
}

UlqAnalyticsReachabilityAws_2_3_x::UlqAnalyticsReachabilityAws_2_3_x(
    std::unique_ptr<hostkit::net::Reachability> reachability)
    : mReachability(std::move(reachability)) {}

UlqAnalyticsReachabilityAws_2_3_x::~UlqAnalyticsReachabilityAws_2_3_x() = default;

bool UlqAnalyticsReachabilityAws_2_3_x::isReachable() {
    uint32_t flags = 0;
    return mReachability && mReachability->GetFlags(flags) && (flags & 0x2) != 0;
}

} // namespace ulqanalytics
