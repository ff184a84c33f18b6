#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/profile_service.h"
#include "platforms/common/ulqcentralservices/src/tags/payload_fetch.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_service_base.h"

namespace ulqcentralservices {

// The body of a version-2 tag request.
struct ResourceBody {
    std::string analyticsId;
    std::string appVersion;
    std::vector<AttributeUpdate> attributeUpdates; // left out when empty
    std::string environment;
    std::string marketplace;
    std::string name;
    std::string playerId; // left out when empty

    Json to_json() const;
};

// Remote tags that depend on the player's latest profile writes: a POST that
// carries the recent attribute updates of the tag. Answers, caches and
// reports like the version-1 service; ids come from the string store.
class Tags2 : public TagServiceBase, public std::enable_shared_from_this<Tags2> {
public:
    struct GetTagParams {
        std::string name;
        std::string defaultValue;
        RawCallback callback;
    };

    Tags2(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
          const std::string& baseURL, std::string environment, std::string marketplace,
          std::shared_ptr<NetworkService> network, int64_t timeoutMs, std::shared_ptr<IProfileServiceExt> profile,
          RealtimeAttributeMap realtimeMap, std::vector<std::string> encryptionWhiteList, bool useDownloadManager);

    void getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) override;
    void io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& defaultValue) const override;
    void setAnalyticsID(const std::string& id) override;

private:
    struct GetTagResult {
        std::mutex mutex;
        std::string error;
        std::string source = "local";
        GetTagOutput output;
    };
    using Result = std::shared_ptr<GetTagResult>;

    static void finalizeGetTag(std::weak_ptr<Tags2> weak, const GetTagParams& params, GetTagResult& result);
    void flushPendingGetTagCalls();
    void doGetTag(const GetTagParams& params, Result result);
    void onReply(const GetTagParams& params, const Result& result, const CommonResponse& response,
                 const NetworkError& error);
    void parseGetTagResponse(const Json& data, const GetTagParams& params, GetTagResult& result);
    void getPayloads(const GetTagParams& params, const Result& result);
    std::vector<AttributeUpdate> filteredAttributeList(const std::string& name) const;
    std::string userIDToString() const;
    bool canGetTag() const;
    std::string mResourcesURL;
    std::string mAppID;
    std::string mEnvironment;
    std::string mMarketplace;
    std::shared_ptr<NetworkService> mNetwork;
    std::shared_ptr<IProfileServiceExt> mProfile;
    RealtimeAttributeMap mRealtimeMap;
    int64_t mTimeoutMs;
    std::shared_ptr<const Logger> mLogger;
    PayloadFetcher mPayloads;
    std::mutex mMutex; // guards the pending queue
    std::deque<GetTagParams> mPending;
};

} // namespace ulqcentralservices
