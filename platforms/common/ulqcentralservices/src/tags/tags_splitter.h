#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/profile_service.h"

namespace ulqcentralservices {

// Sends a tag to the version-2 service while the player has recently written
// an attribute the tag is evaluated against, and to version 1 otherwise.
class TagsSplitter : public ITagsExt {
public:
    TagsSplitter(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, const std::string& appID,
                 const std::string& baseURL, const std::string& environment, const std::string& marketplace,
                 std::shared_ptr<NetworkService> network, int64_t timeoutMs,
                 std::shared_ptr<IProfileServiceExt> profile, const RealtimeAttributeMap& realtimeMap,
                 const std::vector<std::string>& encryptionWhiteList, bool useDownloadManager);

    void getTag(const std::string& name, const std::string& defaultValue, ValueCallback valueCallback,
                PayloadCallback payloadCallback) override;
    void start(std::shared_ptr<Scheduler> scheduler, std::weak_ptr<IInternalCallback> callback) override;
    void getTagRaw(const std::string& name, const std::string& defaultValue, RawCallback callback) override;
    void io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& defaultValue) const override;
    void setUserID(const std::string& id) override;
    void setAnalyticsID(const std::string& id) override;

    // Whether the tag goes to version 2 now.
    bool useV2(const std::string& name) const;

private:
    ITagsExt& pick(const std::string& name) const { return useV2(name) ? *mTagsV2 : *mTagsV1; }

    std::shared_ptr<ITagsExt> mTagsV1;
    std::shared_ptr<ITagsExt> mTagsV2;
    std::shared_ptr<IProfileServiceExt> mProfile;
    RealtimeAttributeMap mRealtimeMap;
};

} // namespace ulqcentralservices
