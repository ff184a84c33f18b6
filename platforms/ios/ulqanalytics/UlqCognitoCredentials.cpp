#include "platforms/ios/ulqanalytics/UlqCognitoCredentials.h"

#include <atomic>

#include "hostkit/clock/Clock.h"
#include "hostkit/settings/Settings.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"
#include "platforms/ios/ulqanalytics/UlqTransportHttp.h"

namespace ulqanalytics {

namespace {
std::mutex gConfigMutex;
std::shared_ptr<const UlqAwsServiceConfiguration> gConfig;
std::atomic<int> gLogLevel{kUlqAwsLogLevelWarn};
constexpr double kExpirySlackSeconds = 60;
} // namespace

UlqCognitoCredentialsProvider::UlqCognitoCredentialsProvider(std::string regionName, std::string identityPoolId,
                                                             std::string unauthRoleArn, std::string authRoleArn)
    : mRegionName(std::move(regionName)), mIdentityPoolId(std::move(identityPoolId)),
      mUnauthRoleArn(std::move(unauthRoleArn)), mAuthRoleArn(std::move(authRoleArn)) {}

std::optional<UlqAwsCredentials> UlqCognitoCredentialsProvider::credentials() {
    std::lock_guard lock(mMutex);
    if (mCredentials && mCredentials->expiration - kExpirySlackSeconds > hostkit::clock::WallSeconds())
        return mCredentials;
    mCredentials.reset();
    const std::string endpoint = hostkit::settings::Get("ulqanalytics.identityEndpoint", "");
    if (endpoint.empty())
        return std::nullopt;
    if (mIdentityId.empty()) {
        const UlqTransportReply reply =
            UlqTransport_post(endpoint + "/getId", Json{{"IdentityPoolId", mIdentityPoolId}}.dump(), mRegionName, {});
        const std::optional<std::string> id =
            reply.status == 200 && reply.body ? UlqAnalyticsConfigUtil::getString(*reply.body, "IdentityId")
                                              : std::nullopt;
        if (!id || id->empty())
            return std::nullopt;
        mIdentityId = *id;
    }
    const UlqTransportReply reply = UlqTransport_post(
        endpoint + "/credentials", Json{{"IdentityId", mIdentityId}, {"RoleArn", mUnauthRoleArn}}.dump(), mRegionName,
        {});
    const Json* c =
        reply.status == 200 && reply.body ? UlqAnalyticsConfigUtil::getObject(&*reply.body, "Credentials") : nullptr;
    const std::optional<std::string> key = UlqAnalyticsConfigUtil::getString(c, "AccessKeyId");
    const std::optional<std::string> secret = UlqAnalyticsConfigUtil::getString(c, "SecretKey");
    if (!key || !secret || key->empty() || secret->empty()) {
        if (reply.body && UlqAnalyticsConfigUtil::getString(*reply.body, "__type") == "ResourceNotFoundException")
            mIdentityId.clear(); // the pool forgot the identity: ask for a new one next time
        return std::nullopt;
    }
    mCredentials = UlqAwsCredentials{mIdentityId, *key, *secret,
                                     UlqAnalyticsConfigUtil::getString(c, "SessionToken").value_or(""),
                                     UlqAnalyticsConfigUtil::getDouble(c, "Expiration", 0)};
    return mCredentials;
}

void UlqCognitoCredentialsProvider::invalidate() {
    std::lock_guard lock(mMutex);
    mCredentials.reset();
}

void UlqAws_setDefaultServiceConfiguration(std::shared_ptr<const UlqAwsServiceConfiguration> configuration) {
    std::lock_guard lock(gConfigMutex);
    gConfig = std::move(configuration);
}

std::shared_ptr<const UlqAwsServiceConfiguration> UlqAws_defaultServiceConfiguration() {
    std::lock_guard lock(gConfigMutex);
    return gConfig;
}

void UlqAws_setLogLevel(int level) { gLogLevel = level; }

int UlqAws_logLevel() { return gLogLevel; }

} // namespace ulqanalytics
