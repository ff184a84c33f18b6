#include "platforms/common/ulqcentralservices/src/account.h"

#include "hostkit/settings/Settings.h"
#include "platforms/common/ulqcentralservices/src/crypto/hmac-sha256.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

void answer(const IAccount::Callback& callback, const std::string& status, int32_t code, const std::string& message) {
    if (callback) callback(AccountStatus{status, code, message, {}});
}

const char* operationText(AccountAction action) {
    switch (action) {
    case AccountAction::Query: return "query";
    case AccountAction::Delete: return "delete";
    case AccountAction::CancelDelete: return "cancel-delete";
    }
    return "";
}

} // namespace

std::string signWithSettingsKey(const char* firstSetting, const char* secondSetting, const std::string& text) {
    const std::string key = hostkit::settings::Get(firstSetting, "") + hostkit::settings::Get(secondSetting, "");
    return cryptoVerify(reinterpret_cast<const uint8_t*>(key.data()), key.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

Account::Account(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
                 std::string environment, std::string marketplace, const std::string& endpoint,
                 std::shared_ptr<NetworkService> network, int64_t timeoutMs)
    : mPlatform(std::move(platform)), mLogger(loggerConfig, "Account"), mBaseURL(endpoint + "/accnt/v1"),
      mAppID(std::move(appID)), mEnvironment(std::move(environment)), mMarketplace(std::move(marketplace)),
      mNetwork(std::move(network)), mTimeoutMs(timeoutMs) {
    mLogger.i("ctor: baseURL=" + endpoint + ", appID=" + mAppID);
}

std::string Account::signingText(const Json& request) {
    std::map<std::string, std::string> flat;
    const auto text = [](const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); };
    for (const auto& [name, value] : request.items()) {
        if (name == "hash") continue;
        if (value.is_object())
            for (const auto& [inner, innerValue] : value.items()) flat[name + inner] = text(innerValue);
        else
            flat[name] = text(value);
    }
    std::string out;
    for (const auto& [key, value] : flat) out += (out.empty() ? "" : "|") + key + "=" + value;
    return out;
}

std::string Account::queryText(const std::string& userID) const {
    const std::pair<const char*, std::string> pairs[] = {
        {"gameId", mAppID},           {"playerId", userID},
        {"analyticsId", mPlatform->getFromStringStore(StringStoreKey::AnalyticsID)},
        {"environment", mEnvironment}, {"marketplace", mMarketplace},
        {"operation", "query"}};
    std::string out;
    for (const auto& [name, value] : pairs)
        if (!value.empty()) out += (out.empty() ? "?" : "&") + std::string(name) + "=" + urlEncode(value);
    return out;
}

void Account::requestAccountOperation(AccountAction action, Callback callback,
                                      const std::map<std::string, std::string>& ids) {
    const std::string userID = mPlatform->getFromStringStore(StringStoreKey::UserID);
    if (userID.empty()) return answer(callback, "INVALID", 1001, "UserId is empty");
    std::string method, url, body;
    if (action == AccountAction::Query) {
        method = "GET";
        url = mBaseURL + "/status" + queryText(userID);
    } else if (action == AccountAction::Delete || action == AccountAction::CancelDelete) {
        method = "POST";
        url = mBaseURL + "/delete-account";
        Json request = {{"gameId", mAppID},
                        {"playerId", userID},
                        {"analyticsId", mPlatform->getFromStringStore(StringStoreKey::AnalyticsID)},
                        {"environment", mEnvironment},
                        {"marketplace", mMarketplace},
                        {"operation", operationText(action)}};
        if (!ids.empty()) request["multipleIds"] = ids;
        request["hash"] = signWithSettingsKey(kAccountKeySettings[0], kAccountKeySettings[1], signingText(request));
        body = dumpJSON(request);
    } else {
        return answer(callback, "INVALID", 1001, "Unknown account action");
    }
    HTTPOptions options;
    options.timeoutMs = mTimeoutMs;
    mNetwork->makeRequestWithURL(
        method, url, {{"Content-Type", "application/json"}}, body, &options, "",
        [weak = weak_from_this(), callback](const CommonResponse& response, const NetworkError& error,
                                            const Platform::Headers&) {
            if (weak.expired()) return;
            if (error.isError())
                return answer(callback, "INVALID", int32_t(error.code),
                              error.message.empty() ? "Unknown network error" : error.message);
            const std::string status =
                response.data.is_object() ? config::getString(response.data, "status", "") : std::string();
            answer(callback, status, 0, "");
        });
}

} // namespace ulqcentralservices
