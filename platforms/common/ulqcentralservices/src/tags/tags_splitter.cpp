#include "platforms/common/ulqcentralservices/src/tags/tags_splitter.h"

#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/src/tags/tags2.h"

namespace ulqcentralservices {

TagsSplitter::TagsSplitter(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig,
                           const std::string& appID, const std::string& baseURL, const std::string& environment,
                           const std::string& marketplace, std::shared_ptr<NetworkService> network, int64_t timeoutMs,
                           std::shared_ptr<IProfileServiceExt> profile, const RealtimeAttributeMap& realtimeMap,
                           const std::vector<std::string>& encryptionWhiteList, bool useDownloadManager)
    : mProfile(std::move(profile)), mRealtimeMap(realtimeMap) {
    // Every tag may be preloaded through version 1.
    mTagsV1 = std::make_shared<Tags>(platform, loggerConfig, appID, baseURL, environment, marketplace, network,
                                     timeoutMs, encryptionWhiteList, useDownloadManager, std::vector<std::string>{});
    mTagsV2 = std::make_shared<Tags2>(platform, loggerConfig, appID, baseURL, environment, marketplace, network,
                                      timeoutMs, mProfile, mRealtimeMap, encryptionWhiteList, useDownloadManager);
}

bool TagsSplitter::useV2(const std::string& name) const {
    if (mProfile->realtimeAttributeUpdateCount() == 0) return false;
    const auto entry = mRealtimeMap.find(name);
    if (entry == mRealtimeMap.end()) return false;
    for (const std::string& attribute : entry->second)
        if (mProfile->isRealTimeAttributeTracked(attribute)) return true;
    return false;
}

void TagsSplitter::getTag(const std::string& name, const std::string& defaultValue, ValueCallback valueCallback,
                          PayloadCallback payloadCallback) {
    pick(name).getTag(name, defaultValue, std::move(valueCallback), std::move(payloadCallback));
}

void TagsSplitter::start(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<IInternalCallback> callback) {
    mTagsV1->start(scheduler, callback);
    mTagsV2->start(scheduler, callback);
}

void TagsSplitter::getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) {
    pick(name).getTagRaw(name, defaultValue, std::move(callback));
}

void TagsSplitter::io_getTagLocally(GetTagOutput& out, const std::string& name,
                                    const std::string& defaultValue) const {
    pick(name).io_getTagLocally(out, name, defaultValue);
}

void TagsSplitter::setUserID(const std::string& id) {
    mTagsV1->setUserID(id);
    mTagsV2->setUserID(id);
}

void TagsSplitter::setAnalyticsID(const std::string& id) {
    mTagsV1->setAnalyticsID(id);
    mTagsV2->setAnalyticsID(id);
}

} // namespace ulqcentralservices
