#include "platforms/common/ulqcentralservices/src/evs.h"

#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

void answer(const IEVS::Callback& callback, const std::string& state, const std::string& message) {
    if (callback) callback(state, message);
}

std::string messageOf(const NetworkError& error) {
    return error.message.empty() ? "Unknown network error" : error.message;
}

bool isVerified(const Json& record) {
    const std::string state = record.is_object() ? config::getString(record, "state", "") : "";
    return state == "VERIFIED" || state == "AWARDED";
}

} // namespace

EVS::EVS(const LoggerConfig& loggerConfig, std::string appID, std::string environment, const std::string& endpoint,
         std::shared_ptr<NetworkService> network)
    : mLogger(loggerConfig, "EVS"), mBaseURL(endpoint + "/uevs/v1"), mAppID(std::move(appID)),
      mEnvironment(std::move(environment)), mNetwork(std::move(network)) {
    mLogger.i("ctor: baseURL=" + endpoint + ", appID=" + mAppID);
}

void EVS::start(std::weak_ptr<IInternalCallback> callback) {
    std::lock_guard lock(mMutex);
    mCallback = std::move(callback);
}

void EVS::setUserID(const std::string& userID) {
    std::lock_guard lock(mMutex);
    mUserID = userID;
}

bool EVS::is_email(const std::string& email) {
    const size_t at = email.find('@');
    return at != std::string::npos && email.find('.', at) != std::string::npos;
}

std::string EVS::validate(const std::string* email, const Callback& callback) const {
    std::string userID;
    {
        std::lock_guard lock(mMutex);
        userID = mUserID;
    }
    if (userID.empty()) {
        answer(callback, "INVALID", "UserId is empty");
        return {};
    }
    if (email && email->empty()) {
        answer(callback, "INVALID", "Email is empty");
        return {};
    }
    if (email && !is_email(*email)) {
        answer(callback, "INVALID", "Not a valid email address");
        return {};
    }
    return userID;
}

void EVS::requestPin(const std::string& email, Callback callback) {
    if (validate(&email, callback).empty()) return;
    std::shared_ptr<IInternalCallback> internal;
    {
        std::lock_guard lock(mMutex);
        internal = mCallback.lock();
    }
    if (!internal) {
        answer(callback, "INVALID", "Internal error");
        return;
    }
    internal->onRequestEmailPin(email);
    answer(callback, "REQUESTED", "");
}

void EVS::verifyPin(const std::string& pin, const std::string& email, Callback callback) {
    const std::string userID = validate(&email, callback);
    if (userID.empty()) return;
    const std::string url = mBaseURL + "/verifications/verify/" + urlEncode(mAppID) + "/" + urlEncode(userID) +
                            "/email?address=" + urlEncode(email);
    const std::string body = dumpJSON(Json{{"rewardEnv", mEnvironment}, {"verificationPin", pin}});
    mNetwork->makeSimpleRequest(
        "POST", url, {{"Content-Type", "application/json"}}, body, nullptr,
        [weak = weak_from_this(), callback](const CommonResponse& response, const NetworkError& error,
                                            const Platform::Headers&) {
            if (weak.expired()) return;
            if (error.isError()) {
                if (error.code == 410) return answer(callback, "EXPIRED_PIN", "Expired PIN");
                if (error.code == 401) return answer(callback, "INCORRECT_PIN", "Incorrect PIN");
                return answer(callback, "INVALID", messageOf(error));
            }
            if (isVerified(response.data)) return answer(callback, "VERIFIED", "");
            const std::string state = response.data.is_object() ? config::getString(response.data, "state", "") : "";
            answer(callback, state, "Invalid state");
        });
}

void EVS::checkState(Callback callback) {
    const std::string userID = validate(nullptr, callback);
    if (userID.empty()) return;
    const std::string url = mBaseURL + "/verifications/status/" + urlEncode(mAppID) + "/" + urlEncode(userID);
    mNetwork->makeSimpleRequest(
        "GET", url, {{"Content-Type", "application/json"}}, "", nullptr,
        [weak = weak_from_this(), callback](const CommonResponse& response, const NetworkError& error,
                                            const Platform::Headers&) {
            if (weak.expired()) return;
            if (error.isError()) return answer(callback, "INVALID", messageOf(error));
            if (response.data.is_array())
                for (const Json& record : response.data)
                    if (isVerified(record)) return answer(callback, "VERIFIED", "");
            answer(callback, "INVALID", "");
        });
}

} // namespace ulqcentralservices
