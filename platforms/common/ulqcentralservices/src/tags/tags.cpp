#include "platforms/common/ulqcentralservices/src/tags/tags.h"

#include <algorithm>

#include "platforms/common/ulqcentralservices/src/scheduler.h"
#include "platforms/common/ulqcentralservices/src/tags/config_preloader.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/util.h"

#include "hostkit/log/Redacted.h"

namespace ulqcentralservices {

std::string buildGetTagURL(const std::string& baseURL, const std::string& appID, const std::string& playerId,
                           const std::string& analyticsId, const std::string& environment,
                           const std::string& marketplace, const std::string& name) {
    std::string url = baseURL + REQUEST_URL_TAGS + "/" + urlEncode(appID) + "/tags";
    const std::pair<const char*, const std::string*> pairs[] = {{"playerId", &playerId},
                                                                {"analyticsId", &analyticsId},
                                                                {"environment", &environment},
                                                                {"marketplace", &marketplace},
                                                                {"name", &name}};
    bool first = true;
    for (const auto& [key, value] : pairs) {
        if (value->empty()) continue;
        url += first ? "?" : "&";
        url += std::string(key) + "=" + urlEncode(*value);
        first = false;
    }
    return url;
}

void httpOptionsForGetTag(int64_t timeoutMs, HTTPOptions& out) { out.timeoutMs = timeoutMs; }

std::string appendIDs(const std::string& text, const IDs& ids) {
    return text + "(u=" + hostkit::log::Redacted(ids.userID) + ", s=" + hostkit::log::Redacted(ids.analyticsID) + ")";
}

bool canGetTag(const IDs& ids) { return !ids.analyticsID.empty(); }

Tags::Tags(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
           std::string baseURL, std::string environment, std::string marketplace,
           std::shared_ptr<NetworkService> network, int64_t timeoutMs, std::vector<std::string> encryptionWhiteList,
           bool useDownloadManager, std::vector<std::string> disabledPreloadConfigs)
    : TagServiceBase(std::move(platform), std::move(encryptionWhiteList)),
      mLogger(std::make_shared<Logger>(loggerConfig, "Tags")),
      mBaseURL(std::move(baseURL)), mAppID(std::move(appID)), mEnvironment(std::move(environment)),
      mMarketplace(std::move(marketplace)), mNetwork(std::move(network)),
      mTimeoutMs(timeoutMs),
      mUseDownloadManager(useDownloadManager),
      mPayloads{mPlatform, mNetwork, mLogger, timeoutMs, useDownloadManager, "getPayload"},
      mDisabledPreloadConfigs(std::move(disabledPreloadConfigs)) {
    mLogger->i("ctor: baseURL=" + mBaseURL + ", appID=" + mAppID + ", env=" + mEnvironment +
               ", marketplace=" + mMarketplace);
    updateTagsCache(mPlatform);
}

Tags::Finish Tags::makeFinish(const std::string& name, const std::string& defaultValue, RawCallback callback) {
    return [weak = weak_from_this(), name, defaultValue, callback = std::move(callback)](
               const std::string& error, const GetTagOutput& output, const std::string& source) {
        GetTagOutput answer = output;
        tryMergeTags(defaultValue, output.set, answer.set);
        if (callback) callback(answer);
        if (!error.empty()) return;
        if (const auto self = weak.lock()) self->reportGetTag(name, answer, source);
    };
}

void Tags::getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) {
    Finish finish = makeFinish(name, defaultValue, std::move(callback));
    if (!isSafeTagName(name)) {
        mLogger->e("getTag: invalid tag name");
        finish(kInvalidTagName, GetTagOutput{}, "local");
        return;
    }
    IDs ids;
    {
        std::lock_guard lock(mMutex);
        ids = mIDs;
    }
    Task task = [weak = weak_from_this(), name, finish](const IDs& current) {
        const auto self = weak.lock();
        if (!self) {
            finish("destroyed", GetTagOutput{}, "local");
            return;
        }
        self->doGetTag(current, name, finish);
    };
    if (canGetTag(ids)) {
        runAsync([task, ids] { task(ids); });
        return;
    }
    mLogger->i("getTag: " + name + ", analytics ID is not set - add to pending queue");
    {
        std::lock_guard lock(mMutex);
        mPending.push_back(std::move(task));
    }
    tryFlushPendingGetTagCalls(ids);
}

void Tags::runAsync(std::function<void()> task) {
    if (const auto queue = scheduler()) queue->run(std::move(task));
}

void Tags::tryFlushPendingGetTagCalls(const IDs& ids) {
    if (!canGetTag(ids)) return;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mMutex);
            if (mPending.empty()) return;
            task = std::move(mPending.front());
            mPending.pop_front();
        }
        mLogger->i("tryFlushPendingGetTagCalls: schedule pending getTag()");
        runAsync([task, ids] { task(ids); });
    }
}

void Tags::doGetTag(const IDs& ids, const std::string& name, Finish finish) {
    mLogger->i(appendIDs("doGetTag: " + name + ", ids=", ids));
    GetTagOutput cached;
    io_readTagData(&cached, *mPlatform, name, false);
    Platform::Headers headers;
    io_readTagMd5(*mPlatform, &cached, &headers);
    const std::string url =
        buildGetTagURL(mBaseURL, mAppID, ids.userID, ids.analyticsID, mEnvironment, mMarketplace, name);
    HTTPOptions options;
    httpOptionsForGetTag(mTimeoutMs, options);
    mNetwork->makeRequestWithURL(
        "GET", url, headers, "", &options, generateIntegrityKey(name),
        [weak = weak_from_this(), name, cached, finish](const CommonResponse& response, const NetworkError& error,
                                                        const Platform::Headers&) {
            const auto self = weak.lock();
            if (!self) {
                finish("destroyed", GetTagOutput{}, "local");
                return;
            }
            self->onReply(name, cached, finish, response, error);
        });
}

void Tags::onReply(const std::string& name, const GetTagOutput& cached, Finish finish, const CommonResponse& response,
                   const NetworkError& error) {
    GetTagOutput output = cached;
    std::string source = "local";
    if (!error.isError()) {
        if (readTagReply(response.data, output, false)) {
            source = "remote";
            output.fresh = true;
            io_storeTagReply(*mPlatform, name, response.data, cached, TagReplyRule{true, false});
        }
        readTagTreatments(response.data, output);
    }
    std::shared_ptr<GetTagResult> result(new GetTagResult{{}, {}, output}, [finish, source](GetTagResult* done) {
        finish(done->error, done->output, source);
        delete done;
    });
    Json payloads;
    std::string parseError;
    if (!parseJSONText(output.payloadsText, payloads, parseError) || !payloads.is_object()) return;
    for (const auto& [payloadName, descriptor] : payloads.items()) {
        mPayloads.fetch(weak_from_this(), name, payloadName, descriptor,
                        [result](const std::string& payloadError, const PayloadData& data, bool alive) {
                            std::lock_guard lock(result->mutex);
                            if (!alive)
                                result->error = "destroyed";
                            else if (!payloadError.empty())
                                result->error = payloadError;
                            else
                                result->output.payloads.push_back(data);
                        });
    }
}

void Tags::io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& defaultValue) const {
    std::string base;
    {
        std::lock_guard lock(mMutex);
        for (const std::string& preloaded : mPreloaded) {
            if (name != preloaded && startsWith(name, preloaded)) {
                base = preloaded;
                break;
            }
        }
    }
    ulqcentralservices::io_getTagLocally(&out, *mPlatform, name, defaultValue, base);
}

void Tags::setUserID(const std::string& id) {
    IDs ids;
    {
        std::lock_guard lock(mMutex);
        mIDs.userID = id;
        ids = mIDs;
    }
    if (!id.empty()) mPlatform->writeProperties("tagsIDs", {{"userID", id}});
    mLogger->i(appendIDs("setUserID: " + hostkit::log::Redacted(id) + ", ids=", ids));
}

void Tags::setAnalyticsID(const std::string& id) {
    IDs ids;
    {
        std::lock_guard lock(mMutex);
        mIDs.analyticsID = id;
        ids = mIDs;
    }
    if (!id.empty()) {
        std::map<std::string, std::string> stored;
        mPlatform->readProperties("tagsIDs", {"analyticsID"}, stored);
        const bool first = stored["analyticsID"].empty();
        mPlatform->writeProperties("tagsIDs", {{"analyticsID", id}});
        if (first) {
            preload_config(TAG_PRELOAD_NAME, "UlqAppTracking");
            preload_config("SDK_CONFIG_ULQADS", "UlqAds");
        }
    }
    mLogger->i(appendIDs("setAnalyticsID: " + hostkit::log::Redacted(id) + ", ids=", ids));
    tryFlushPendingGetTagCalls(ids);
}

void Tags::preload_config(const std::string& tagName, const std::string& moduleName) {
    std::lock_guard lock(mMutex);
    if (std::find(mDisabledPreloadConfigs.begin(), mDisabledPreloadConfigs.end(), tagName) !=
        mDisabledPreloadConfigs.end())
        return;
    mPreloaded.insert(tagName);
    ulqcentralservices::preload_config(mPlatform, mNetwork, mAppID, mBaseURL, mEnvironment, mMarketplace, *mLogger,
                                       tagName, moduleName);
}

} // namespace ulqcentralservices
