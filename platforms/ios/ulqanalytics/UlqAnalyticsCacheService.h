#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "hostkit/dispatch/Dispatch.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"

// Keeps a server-side cache of the player's identifiers up to date: posts
// them to the cache endpoint at most once per expiry period unless one
// changed, retrying every 60 s until a post goes through. Off by default.
namespace ulqanalytics {

class UlqAnalyticsCacheService : public std::enable_shared_from_this<UlqAnalyticsCacheService> {
public:
    static std::shared_ptr<UlqAnalyticsCacheService> create(const Json& config); // initWithConfig

    void putData(const std::optional<std::string>& s, const std::optional<std::string>& gameName,
                 const std::optional<std::string>& uid, const std::optional<std::string>& revId,
                 const std::optional<std::string>& sessId, const std::optional<std::string>& clientIp);
    void destroy();
    bool disabled() const { return mDisabled; }

    // The post body: these members in this order.
    static std::string body(const std::string& s, const std::string& gameName, const std::string& uid,
                            const std::string& revId, const std::string& sessId, const std::string& bundleId);

    static constexpr uint64_t kPeriodMs = 60000;

private:
    explicit UlqAnalyticsCacheService(const Json& config);
    void scheduleUpdate();
    void doPutData(const std::optional<std::string>& s, const std::optional<std::string>& gameName,
                   const std::optional<std::string>& uid, const std::optional<std::string>& revId,
                   const std::optional<std::string>& sessId);

    std::shared_ptr<hostkit::dispatch::Queue> mQueue;
    std::string mUrl;
    std::string mLastS, mLastGameName, mLastUid, mLastRevId, mLastSessId; // on the queue only
    double mLastSentTime = -1;
    double mCacheServiceTimeout = 1500;
    std::atomic<bool> mDisabled{true};
};

} // namespace ulqanalytics
