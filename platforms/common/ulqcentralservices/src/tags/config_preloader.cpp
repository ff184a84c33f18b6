#include "platforms/common/ulqcentralservices/src/tags/config_preloader.h"

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {

void preload_config(std::shared_ptr<Platform> platform, std::shared_ptr<NetworkService> network,
                    const std::string& appID, const std::string& baseURL, const std::string& environment,
                    const std::string& marketplace, const Logger& logger, const std::string& tagName,
                    const std::string& sdkName) {
    if (platform->getFromStringStore(StringStoreKey::PreloadConfig) == "disabled") {
        logger.i("Preload is disabled");
        publishEvent(false, tagName, sdkName);
        return;
    }
    std::map<std::string, std::string> ids;
    platform->readProperties("tagsIDs", {"userID", "analyticsID"}, ids);
    const auto analyticsID = ids.find("analyticsID");
    if (analyticsID == ids.end()) {
        logger.i("Preload is skipped, waiting for analytics id");
        return;
    }
    if (!isSafeTagName(tagName)) {
        logger.e("Preload of an invalid tag name");
        publishEvent(false, tagName, sdkName);
        return;
    }
    GetTagOutput cached;
    io_readTagData(&cached, *platform, tagName, false);
    const auto userID = ids.find("userID");
    const std::string url = buildGetTagURL(baseURL, appID, userID == ids.end() ? "" : userID->second,
                                           analyticsID->second, environment, marketplace, tagName);
    Platform::Headers headers;
    io_readTagMd5(*platform, &cached, &headers);
    HTTPOptions options;
    options.timeoutMs = kPreloadTimeoutMs;
    network->makeRequestWithURL("GET", url, headers, "", &options, "",
                                [platform, cached, tagName, sdkName](const CommonResponse& response,
                                                                     const NetworkError& error,
                                                                     const Platform::Headers&) {
                                    onLoad(*platform, tagName, !error.isError(), response.data, cached, sdkName);
                                });
}

void onLoad(Platform& platform, const std::string& tagName, bool success, const Json& data,
            const GetTagOutput& cached, const std::string& sdkName) {
    if (success) io_storeTagReply(platform, tagName, data, cached, TagReplyRule{false, false});
    publishEvent(success, tagName, sdkName);
}

void publishEvent(bool success, const std::string& tagName, const std::string& sdkName) {
    publish(ulqeventbus_shared(), ulqeventbus_globalToken(), "#csdk.ulqCentralServices.evt", "configPreloaded",
            Json{{"sdkName", sdkName}, {"success", success}, {"tagName", tagName}});
}

} // namespace ulqcentralservices
