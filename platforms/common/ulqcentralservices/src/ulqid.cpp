#include "platforms/common/ulqcentralservices/src/ulqid.h"

#include <cstdlib>

#include "hostkit/log/Redacted.h"

namespace ulqcentralservices {

UlqID::UlqID(const LoggerConfig& loggerConfig, std::shared_ptr<Platform> platform, std::string appID,
             int64_t forceUpdateDelta)
    : mLogger(loggerConfig, "UlqID"), mAppID(std::move(appID)), mPlatform(std::move(platform)),
      mForceUpdateDelta(forceUpdateDelta) {
    mLogger.i("ctor: appID=" + mAppID);
}

void UlqID::start(std::weak_ptr<IInternalCallback> callback) { mCallback = std::move(callback); }

void UlqID::addIdentity(const std::string& idKey, const std::string& idValue) {
    // The value may be personal data (an e-mail address): it stays out of the log.
    mLogger.i("addIdentity: idKey=" + idKey + ", idValue=<redacted>");
    const int64_t now = mPlatform->unixTimeSec();
    std::map<std::string, std::string> stored;
    mPlatform->readProperties("ulqID", {idKey}, stored);
    const auto found = stored.find(idKey);
    const bool same = found != stored.end() && found->second == idValue;
    if (same) {
        std::map<std::string, std::string> times;
        mPlatform->readProperties("ulqIDTimeStamp", {idKey}, times);
        const int64_t sent = std::strtoll(times[idKey].c_str(), nullptr, 10);
        if (now - sent <= mForceUpdateDelta) {
            mLogger.i("addIdentity: time interval for retransmisson not met, skipping.");
            return;
        }
    }
    const auto callback = mCallback.lock();
    if (!callback) {
        mLogger.i("addIdentity: eventBus error.");
        return;
    }
    if (idKey == "internalUserID")
        callback->addIdentity("", "");
    else
        callback->addIdentity(idKey, idValue);
    if (!same) mPlatform->writeProperties("ulqID", {{idKey, idValue}});
    mPlatform->writeProperties("ulqIDTimeStamp", {{idKey, std::to_string(now)}});
}

void UlqID::crossPromoAccountLink(const std::string& sourceBundleID, const std::string& sourceUserID) {
    mLogger.i("crossPromoAccountLink: sourceBundleID=" + sourceBundleID +
              ", sourceUserID=" + hostkit::log::Redacted(sourceUserID));
    if (const auto callback = mCallback.lock()) callback->crossPromoAccountLink(sourceBundleID, sourceUserID);
}

} // namespace ulqcentralservices
