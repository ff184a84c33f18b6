#include "platforms/ios/ulqanalytics/UlqAWSCognito.h"

#include "hostkit/settings/Settings.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsUtil.h"

namespace ulqanalytics {

UlqAWSCognito::UlqAWSCognito(const Json& config) {
    const Json cognito =
        UlqAnalyticsConfigUtil::getDictionary(config, "csdk.ulqAnalytics.amazonAws.cognito").value_or(Json::object());
    const bool debugAll = UlqAnalyticsConfigUtil::getBoolean(config, "csdk.ulqAnalytics.debug.all", false);
    // The pool and role defaults are deployment settings of the host.
    const std::string defaultRole = hostkit::settings::Get("ulqanalytics.defaults.roleArn", "");
    const std::string region = UlqAnalyticsConfigUtil::getString(cognito, "region", "us-east-1").value_or("");
    const std::string poolId =
        UlqAnalyticsConfigUtil::getString(cognito, "identityPoolId",
                                          hostkit::settings::Get("ulqanalytics.defaults.identityPoolId", ""))
            .value_or("");
    const std::string unauthRole = UlqAnalyticsConfigUtil::getString(cognito, "unauthRoleArn", defaultRole).value_or("");
    const std::string authRole = UlqAnalyticsConfigUtil::getString(cognito, "authRoleArn", defaultRole).value_or("");
    const int regionType = UlqAnalytics_awsRegionToInt(region);
    mCredentialsProvider = std::make_shared<UlqCognitoCredentialsProvider>(regionType ? region : std::string(), poolId,
                                                                          unauthRole, authRole);
    UlqAws_setDefaultServiceConfiguration(
        std::make_shared<const UlqAwsServiceConfiguration>(UlqAwsServiceConfiguration{regionType, mCredentialsProvider}));
    UlqAws_setLogLevel(debugAll ? kUlqAwsLogLevelVerbose : kUlqAwsLogLevelWarn);
}

} // namespace ulqanalytics
