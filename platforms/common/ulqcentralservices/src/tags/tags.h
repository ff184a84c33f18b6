#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/tags/payload_fetch.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_service_base.h"

namespace ulqcentralservices {

inline constexpr char REQUEST_URL_TAGS[] = "/personalization/v2/games";
inline constexpr char TAG_PRELOAD_NAME[] = "SDK_CONFIG_ULQAPPTRACKING";

// GET <base>/personalization/v2/games/<app>/tags with the non-empty ids and
// names as form-encoded query pairs.
std::string buildGetTagURL(const std::string& baseURL, const std::string& appID, const std::string& playerId,
                           const std::string& analyticsId, const std::string& environment,
                           const std::string& marketplace, const std::string& name);
void httpOptionsForGetTag(int64_t timeoutMs, HTTPOptions& out);
// text + "(u=<user id>, s=<analytics id>)".
std::string appendIDs(const std::string& text, const IDs& ids);
bool canGetTag(const IDs& ids);

// Why a lookup answered with its default and reported nothing.
inline constexpr char kInvalidTagName[] = "invalid tag name";

// Remote tags over the plain GET of the tags server, with the disk cache,
// payload files and a queue of lookups waiting for the analytics id. Always
// owned by a shared pointer.
class Tags : public TagServiceBase, public std::enable_shared_from_this<Tags> {
public:
    Tags(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
         std::string baseURL, std::string environment, std::string marketplace,
         std::shared_ptr<NetworkService> network, int64_t timeoutMs, std::vector<std::string> encryptionWhiteList,
         bool useDownloadManager, std::vector<std::string> disabledPreloadConfigs);

    void getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) override;
    void io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& defaultValue) const override;
    void setUserID(const std::string& id) override;
    void setAnalyticsID(const std::string& id) override;
    void preload_config(const std::string& tagName, const std::string& moduleName) override;

private:
    using Finish = std::function<void(const std::string& error, const GetTagOutput& output, const std::string& source)>;
    using Task = std::function<void(const IDs& ids)>;
    struct GetTagResult {
        std::mutex mutex;
        std::string error;
        GetTagOutput output;
    };

    Finish makeFinish(const std::string& name, const std::string& defaultValue, RawCallback callback);
    void runAsync(std::function<void()> task);
    void tryFlushPendingGetTagCalls(const IDs& ids);
    void doGetTag(const IDs& ids, const std::string& name, Finish finish);
    void onReply(const std::string& name, const GetTagOutput& cached, Finish finish, const CommonResponse& response,
                 const NetworkError& error);
    std::shared_ptr<const Logger> mLogger;
    std::string mBaseURL;
    std::string mAppID;
    std::string mEnvironment;
    std::string mMarketplace;
    std::shared_ptr<NetworkService> mNetwork;
    int64_t mTimeoutMs;
    bool mUseDownloadManager;
    PayloadFetcher mPayloads;
    mutable std::mutex mMutex; // guards everything below
    IDs mIDs;
    std::deque<Task> mPending;
    std::set<std::string> mPreloaded;
    std::vector<std::string> mDisabledPreloadConfigs;
};

} // namespace ulqcentralservices
