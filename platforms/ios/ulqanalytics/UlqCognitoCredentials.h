#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Temporary credentials for an identity pool, standing in for the transport
// SDK's credentials provider: an identity from the identity endpoint, then
// credentials with an expiry for that identity and a role. The secret stays
// in memory and is never logged. The endpoint is the host setting
// "ulqanalytics.identityEndpoint" (its "/getId" and "/credentials").
namespace ulqanalytics {

struct UlqAwsCredentials {
    std::string identityId;
    std::string accessKeyId;
    std::string secretKey;
    std::string sessionToken;
    double expiration = 0; // wall-clock seconds
};

class UlqCognitoCredentialsProvider {
public:
    // regionName is empty when the configured name selects no region.
    UlqCognitoCredentialsProvider(std::string regionName, std::string identityPoolId, std::string unauthRoleArn,
                                  std::string authRoleArn);

    // The cached credentials while they hold for another minute, else fresh
    // ones; nothing when the identity service fails.
    std::optional<UlqAwsCredentials> credentials();
    // Forgets the cached credentials (a server found them expired).
    void invalidate();

    const std::string& regionName() const { return mRegionName; }
    const std::string& identityPoolId() const { return mIdentityPoolId; }

private:
    std::mutex mMutex;
    std::string mRegionName;
    std::string mIdentityPoolId;
    std::string mUnauthRoleArn;
    std::string mAuthRoleArn;
    std::string mIdentityId;
    std::optional<UlqAwsCredentials> mCredentials;
};

// The transport's process-wide default configuration, installed by
// UlqAWSCognito and read by the recorder at every submit.
struct UlqAwsServiceConfiguration {
    int regionType = 0; // 0: no region
    std::shared_ptr<UlqCognitoCredentialsProvider> credentialsProvider;
};
void UlqAws_setDefaultServiceConfiguration(std::shared_ptr<const UlqAwsServiceConfiguration> configuration);
std::shared_ptr<const UlqAwsServiceConfiguration> UlqAws_defaultServiceConfiguration();

// The transport's log level: 5 verbose, 2 warnings.
inline constexpr int kUlqAwsLogLevelVerbose = 5;
inline constexpr int kUlqAwsLogLevelWarn = 2;
void UlqAws_setLogLevel(int level);
int UlqAws_logLevel();

} // namespace ulqanalytics
