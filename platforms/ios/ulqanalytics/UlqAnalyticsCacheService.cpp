/*
 * Sends five identifiers as one JSON post and decides when a repeat is due. putData and a
 * self-renewing background timer both hand their work to one serial queue; doPutData compares,
 * remembers and posts there, so the remembered values need no lock. A changed identifier resets
 * the sent time and posts at once, while unchanged ones wait for the timeout. Once destroy has set
 * the disabled flag, nothing here clears it.
 */
#include "platforms/ios/ulqanalytics/UlqAnalyticsCacheService.h"

#include <cctype>
#include <future>

#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/network/UlqNetworkUtil.h"

namespace ulqanalytics {

std::shared_ptr<UlqAnalyticsCacheService> UlqAnalyticsCacheService::create(const Json& config) {
    std::shared_ptr<UlqAnalyticsCacheService> service(new UlqAnalyticsCacheService(config));
    // The timer starts here and not in the constructor, because weak_from_this gives an empty
    // pointer until a shared_ptr owns the object.
    if (!service->mDisabled)
        service->scheduleUpdate();
    return service;
}

UlqAnalyticsCacheService::UlqAnalyticsCacheService(const Json& config) {
    mDisabled = UlqAnalyticsConfigUtil::getBoolean(config, "csdk.ulqAnalytics.disabled.cacheService", true);
    mUrl = UlqAnalyticsConfigUtil::getString(config, "csdk.ulqAnalytics.endpoint.cacheService",
                                             hostkit::settings::Get("ulqanalytics.defaults.cacheServiceEndpoint", ""))
               .value_or("");
    mCacheServiceTimeout =
        UlqAnalyticsConfigUtil::getDouble(config, "csdk.ulqAnalytics.cacheService.timeoutInSec", 1500);
    // The queue exists only for an enabled service, so mDisabled must be checked before mQueue is
    // used.
    if (!mDisabled)
        mQueue = hostkit::dispatch::Serial("csdk.ulqanalytics.cacheservice");
}

void UlqAnalyticsCacheService::scheduleUpdate() {
    std::weak_ptr<UlqAnalyticsCacheService> weak = weak_from_this();
    // The timer holds only a weak pointer, so a pending tick does not keep the service alive. The
    // next tick is scheduled after the put has ended, so ticks never pile up behind a slow post.
    hostkit::dispatch::Global(hostkit::dispatch::Priority::Background).After(kPeriodMs, [weak] {
        std::shared_ptr<UlqAnalyticsCacheService> self = weak.lock();
        if (!self || self->mDisabled)
            return;
        self->mQueue->Async([weak] {
            std::shared_ptr<UlqAnalyticsCacheService> self = weak.lock();
            if (!self || self->mDisabled)
                return;
            self->doPutData(self->mLastS, self->mLastGameName, self->mLastUid, self->mLastRevId, self->mLastSessId);
            self->scheduleUpdate();
        });
    });
}

void UlqAnalyticsCacheService::putData(const std::optional<std::string>& s, const std::optional<std::string>& gameName,
                                       const std::optional<std::string>& uid, const std::optional<std::string>& revId,
                                       const std::optional<std::string>& sessId,
                                       const std::optional<std::string>& /*clientIp*/) {
    if (mDisabled)
        return;
    std::weak_ptr<UlqAnalyticsCacheService> weak = weak_from_this();
    mQueue->Async([weak, s, gameName, uid, revId, sessId] {
        if (std::shared_ptr<UlqAnalyticsCacheService> self = weak.lock())
            self->doPutData(s, gameName, uid, revId, sessId);
    });
}

void UlqAnalyticsCacheService::destroy() { mDisabled = true; }

std::string UlqAnalyticsCacheService::body(const std::string& s, const std::string& gameName, const std::string& uid,
                                           const std::string& revId, const std::string& sessId,
                                           const std::string& bundleId) {
    // Invalid UTF-8 is replaced, since the default handler would make dump throw. The object is
    // joined by hand because a Json object would sort its keys.
    auto text = [](const std::string& value) { return Json(value).dump(-1, ' ', false, Json::error_handler_t::replace); };
    return "{\"s\":" + text(s) + ",\"game_name\":" + text(gameName) + ",\"uid\":" + text(uid) +
           ",\"rev_id\":" + text(revId) + ",\"sess_id\":" + text(sessId) + ",\"bundle_id\":" + text(bundleId) + "}";
}

void UlqAnalyticsCacheService::doPutData(const std::optional<std::string>& s, const std::optional<std::string>& gameName,
                                         const std::optional<std::string>& uid,
                                         const std::optional<std::string>& revId,
                                         const std::optional<std::string>& sessId) {
    // One absent or empty identifier drops the whole call and leaves the remembered set as it was.
    for (const std::optional<std::string>* value : {&s, &gameName, &uid, &revId, &sessId})
        if (!*value || (*value)->empty())
            return;
    if (*s != mLastS || *gameName != mLastGameName || *uid != mLastUid || *revId != mLastRevId ||
        *sessId != mLastSessId) {
        mLastS = *s;
        mLastGameName = *gameName;
        mLastUid = *uid;
        mLastRevId = *revId;
        mLastSessId = *sessId;
        mLastSentTime = -1;
    }
    // With the default of 1500 s, a post at 100 s blocks a repeat at 1599 s (1499 passed) and
    // allows one at 1600 s.
    const double now = static_cast<double>(hostkit::clock::MonotonicMs()) / 1000.0;
    if (!(mLastSentTime < 0 || now - mLastSentTime >= mCacheServiceTimeout)) {
        ulqLog("[UA] CacheService Ignore: Not expired");
        return;
    }
    const std::string data = body(mLastS, mLastGameName, mLastUid, mLastRevId, mLastSessId, hostkit::bundle::Identifier());
    ulqLog("[UA] CacheService Data: " + data);
    // The queue waits below for the answer, so posts never overlap and the callback's reference to
    // this local stays valid. The callback must run exactly once and not on this queue: without a
    // call the wait never ends, and a second set_value throws.
    std::promise<bool> sent;
    UlqNetworkUtil::post(mUrl, {{"Content-Type", "application/json"}}, data, [&sent](const UlqHttpResult& result) {
        if (result.error) {
            ulqLog("[UA] CacheService SendRequest: " + *result.error);
            sent.set_value(false);
            return;
        }
        std::string text = result.data.value_or("");
        std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        // Any HTTP status counts as a delivered post.
        ulqLog("[UA] CacheService SendRequest: " + std::to_string(result.statusCode) + ", " + text);
        sent.set_value(true);
    });
    // After a failure the time stays negative or expired, so the next tick tries again. On success
    // the period counts from before the post.
    if (sent.get_future().get())
        mLastSentTime = now;
}

} // namespace ulqanalytics
