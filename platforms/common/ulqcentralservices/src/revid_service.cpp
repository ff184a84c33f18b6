#include "platforms/common/ulqcentralservices/src/revid_service.h"

#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"
#include "hostkit/log/Redacted.h"

namespace ulqcentralservices {

RevIDService::RevIDService(const LoggerConfig& loggerConfig, std::shared_ptr<NetworkService> network,
                           std::string applicationId, std::string platformName, const std::string& endpoint)
    : mLogger(loggerConfig, "RevIDService"),
      mNetwork(std::move(network)),
      mApplicationId(std::move(applicationId)),
      mUrl(endpoint + "/revid/v1"),
      mPlatformName(std::move(platformName)) {}

void RevIDService::queryRevID(const std::string& userID, bool alias, const std::string& revID, Callback callback) {
    if (userID.empty() || revID.empty()) {
        if (callback) callback("bad args", "", "");
        return;
    }
    mLogger.i("queryRevID: u=" + hostkit::log::Redacted(userID) + ", alias=" + (alias ? "true" : "false") +
              ", r=" + hostkit::log::Redacted(revID));
    const std::string url = mUrl + "/games/" + urlEncode(mApplicationId) + "/players/" + urlEncode(userID);
    const Json body = {{"revId", revID}, {"type", alias ? "update" : "insert"}, {"platform", mPlatformName}};
    mNetwork->makeRequestWithURL(
        "POST", url, {{"Content-Type", "application/json"}}, dumpJSON(body), nullptr, "",
        [callback](const CommonResponse& response, const NetworkError& error, const Platform::Headers&) {
            if (!callback) return;
            if (error.isError()) {
                callback(error.message.empty() ? "unknown network error" : error.message, "", "");
                return;
            }
            callback("", jsonread::text(response.data, "revId"), jsonread::text(response.data, "initialPlatform"));
        });
}

} // namespace ulqcentralservices
