#pragma once

#include <cstdint>
#include <memory>

namespace hostkit::net {
class Reachability;
}

// Whether the stream transport may try to submit.
namespace ulqanalytics {

class UlqAnalyticsReachability {
public:
    virtual ~UlqAnalyticsReachability() = default;
    virtual bool isReachable() = 0;
};

// Over the transport's own internet-reachability facility (the host's
// reachability flags for the internet address).
class UlqAnalyticsReachabilityAws_2_3_x : public UlqAnalyticsReachability {
public:
    // Nothing when the facility is missing.
    static std::unique_ptr<UlqAnalyticsReachabilityAws_2_3_x> create();
    ~UlqAnalyticsReachabilityAws_2_3_x() override;
    bool isReachable() override;

private:
    explicit UlqAnalyticsReachabilityAws_2_3_x(std::unique_ptr<hostkit::net::Reachability> reachability);
    std::unique_ptr<hostkit::net::Reachability> mReachability;
};

class UlqAnalyticsAlwaysReachable : public UlqAnalyticsReachability {
public:
    bool isReachable() override { return true; }
};

} // namespace ulqanalytics
