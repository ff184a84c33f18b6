#pragma once

#include <memory>

#include "platforms/ios/ulqanalytics/UlqAnalyticsConfigUtil.h"
#include "platforms/ios/ulqanalytics/UlqCognitoCredentials.h"

// Configures the transport once: the identity pool's credentials provider
// for the configured region, installed as the default service
// configuration, and the transport's log level.
namespace ulqanalytics {

class UlqAWSCognito {
public:
    explicit UlqAWSCognito(const Json& config); // initWithConfig

    const std::shared_ptr<UlqCognitoCredentialsProvider>& credentialsProvider() const { return mCredentialsProvider; }

private:
    std::shared_ptr<UlqCognitoCredentialsProvider> mCredentialsProvider;
};

} // namespace ulqanalytics
