#include "platforms/common/ulqcentralservices/src/tags/tags2.h"

#include <algorithm>

#include "platforms/common/ulqcentralservices/src/scheduler.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/src/util.h"

#include "hostkit/log/Redacted.h"

namespace ulqcentralservices {

Json ResourceBody::to_json() const {
    Json body = {{"analyticsId", analyticsId}, {"appVersion", appVersion}, {"environment", environment},
                 {"marketplace", marketplace}, {"name", name}};
    if (!attributeUpdates.empty()) {
        Json updates = Json::array();
        for (const AttributeUpdate& update : attributeUpdates) updates.push_back(update.to_json());
        body["attributeUpdates"] = std::move(updates);
    }
    if (!playerId.empty()) body["playerId"] = playerId;
    return body;
}

Tags2::Tags2(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
             const std::string& baseURL, std::string environment, std::string marketplace,
             std::shared_ptr<NetworkService> network, int64_t timeoutMs, std::shared_ptr<IProfileServiceExt> profile,
             RealtimeAttributeMap realtimeMap, std::vector<std::string> encryptionWhiteList, bool useDownloadManager)
    : TagServiceBase(std::move(platform), std::move(encryptionWhiteList)),
      mResourcesURL(baseURL + REQUEST_URL_TAGS), mAppID(std::move(appID)),
      mEnvironment(std::move(environment)), mMarketplace(std::move(marketplace)), mNetwork(std::move(network)),
      mProfile(std::move(profile)), mRealtimeMap(std::move(realtimeMap)),
      mTimeoutMs(timeoutMs),
      mLogger(std::make_shared<Logger>(loggerConfig, "Tags2")),
      mPayloads{mPlatform, mNetwork, mLogger, timeoutMs, useDownloadManager, "doGetPayload"} {
    mLogger->i("ctor: baseURL=" + baseURL + ", appID=" + mAppID + ", env=" + mEnvironment +
               ", marketplace=" + mMarketplace);
    updateTagsCache(mPlatform);
}

void Tags2::getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) {
    {
        std::lock_guard lock(mMutex);
        mPending.push_back(GetTagParams{name, defaultValue, std::move(callback)});
    }
    mLogger->i("getTag: " + name + ", add to pending queue");
    flushPendingGetTagCalls();
}

void Tags2::setAnalyticsID(const std::string& id) {
    mLogger->i("setAnalyticsID: " + hostkit::log::Redacted(id) + ", " + userIDToString());
    flushPendingGetTagCalls();
}

void Tags2::io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& defaultValue) const {
    ulqcentralservices::io_getTagLocally(&out, *mPlatform, name, defaultValue, "");
}

std::string Tags2::userIDToString() const {
    return "ids=(u=" + hostkit::log::Redacted(mPlatform->getFromStringStore(StringStoreKey::UserID)) +
           ", a=" + hostkit::log::Redacted(mPlatform->getFromStringStore(StringStoreKey::AnalyticsID)) + ")";
}

bool Tags2::canGetTag() const { return !mPlatform->getFromStringStore(StringStoreKey::AnalyticsID).empty(); }

void Tags2::finalizeGetTag(std::weak_ptr<Tags2> weak, const GetTagParams& params, GetTagResult& result) {
    GetTagOutput& output = result.output;
    std::string merged;
    tryMergeTags(params.defaultValue, output.set, merged);
    output.set = std::move(merged);
    if (params.callback) params.callback(output);
    if (!result.error.empty()) return;
    if (const auto self = weak.lock()) self->reportGetTag(params.name, output, result.source);
}

void Tags2::flushPendingGetTagCalls() {
    if (!canGetTag()) return;
    const std::shared_ptr<Scheduler> queue = scheduler();
    for (;;) {
        GetTagParams params;
        {
            std::lock_guard lock(mMutex);
            if (mPending.empty()) return;
            params = std::move(mPending.front());
            mPending.pop_front();
        }
        Result result(new GetTagResult, [weak = weak_from_this(), params](GetTagResult* done) {
            finalizeGetTag(weak, params, *done);
            delete done;
        });
        // A name that could leave the cache folder is answered with its default.
        if (!isSafeTagName(params.name)) {
            mLogger->e("getTag: invalid tag name");
            result->error = kInvalidTagName;
            continue;
        }
        if (!queue) {
            result->error = "null scheduler";
            continue;
        }
        mLogger->i("flushPendingGetTagCalls: schedule pending getTag()");
        const bool queued = queue->run([weak = weak_from_this(), params, result] {
            const auto self = weak.lock();
            if (!self) {
                std::lock_guard lock(result->mutex);
                result->error = "destroyed";
                return;
            }
            self->doGetTag(params, result);
        });
        if (!queued) result->error = "null scheduler";
    }
}

std::vector<AttributeUpdate> Tags2::filteredAttributeList(const std::string& name) const {
    std::vector<AttributeUpdate> updates = mProfile->getRealtimeAttributeUpdates();
    const auto entry = mRealtimeMap.find(name);
    if (entry == mRealtimeMap.end()) return {};
    std::erase_if(updates, [&](const AttributeUpdate& update) {
        return std::find(entry->second.begin(), entry->second.end(), update.fieldName) == entry->second.end();
    });
    return updates;
}

void Tags2::doGetTag(const GetTagParams& params, Result result) {
    mLogger->i("doGetTag: " + params.name + ", " + userIDToString());
    GetTagOutput cached;
    io_readTagData(&cached, *mPlatform, params.name, false);
    {
        std::lock_guard lock(result->mutex);
        result->output = cached;
    }
    ResourceBody body;
    body.analyticsId = mPlatform->getFromStringStore(StringStoreKey::AnalyticsID);
    body.appVersion = mPlatform->getApplicationVersion();
    body.attributeUpdates = filteredAttributeList(params.name);
    body.environment = mEnvironment;
    body.marketplace = mMarketplace;
    body.name = params.name;
    body.playerId = mPlatform->getFromStringStore(StringStoreKey::UserID);
    const std::string url = mResourcesURL + "/" + urlEncode(mAppID) + "/resources";
    Platform::Headers headers{{"content-Type", "application/json"}};
    io_readTagMd5(*mPlatform, &cached, &headers);
    HTTPOptions options;
    options.timeoutMs = mTimeoutMs;
    mNetwork->makeRequestWithURL(
        "POST", url, headers, dumpJSON(body.to_json()), &options, generateIntegrityKey(params.name),
        [weak = weak_from_this(), params, result, cached](const CommonResponse& response, const NetworkError& error,
                                                          const Platform::Headers&) {
            const auto self = weak.lock();
            if (!self) {
                std::lock_guard lock(result->mutex);
                result->output = GetTagOutput{};
                result->error = "destroyed";
                return;
            }
            self->onReply(params, result, response, error);
        });
}

void Tags2::onReply(const GetTagParams& params, const Result& result, const CommonResponse& response,
                    const NetworkError& error) {
    if (error.isError()) {
        // A rejected reply (a failed integrity check has no message) is an
        // error all the same, so the cached tag is not reported as received.
        std::lock_guard lock(result->mutex);
        result->error = error.message.empty() ? "error " + std::to_string(error.code) : error.message;
    } else {
        std::lock_guard lock(result->mutex);
        parseGetTagResponse(response.data, params, *result);
    }
    getPayloads(params, result);
}

void Tags2::parseGetTagResponse(const Json& data, const GetTagParams& params, GetTagResult& result) {
    const GetTagOutput cached = result.output;
    GetTagOutput& output = result.output;
    if (!readTagReply(data, output, true)) return;
    output.fresh = true;
    result.source = "remote";
    readTagTreatments(data, output);
    const auto statuses = data.find("attributeUpdateStatuses");
    if (statuses != data.end() && statuses->is_array()) {
        for (const Json& status : *statuses) {
            if (!status.is_object()) continue;
            const long long code = config::getLongLong(status, "code", 0);
            if (code != 2000)
                mLogger->i("attributeUpdateStatuses: " + std::to_string(code) + ": " +
                           config::getString(status, "message", ""));
        }
    }
    io_storeTagReply(*mPlatform, params.name, data, cached, TagReplyRule{true, true});
}

void Tags2::getPayloads(const GetTagParams& params, const Result& result) {
    std::string payloadsText;
    {
        std::lock_guard lock(result->mutex);
        payloadsText = result->output.payloadsText;
    }
    Json payloads;
    std::string parseError;
    if (!parseJSONText(payloadsText, payloads, parseError)) {
        std::lock_guard lock(result->mutex);
        result->error = parseError;
        return;
    }
    if (!payloads.is_object()) return;
    for (const auto& [payloadName, descriptor] : payloads.items()) {
        mPayloads.fetch(weak_from_this(), params.name, payloadName, descriptor,
                        [result](const std::string&, const PayloadData& data, bool) {
                            std::lock_guard lock(result->mutex);
                            result->output.payloads.push_back(data);
                        });
    }
}

} // namespace ulqcentralservices
