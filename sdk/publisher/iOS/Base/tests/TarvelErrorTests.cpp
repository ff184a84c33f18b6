#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelConstants.h"

#include <gtest/gtest.h>

namespace {

TEST(TarvelErrorTest, DescriptionsAndInformation) {
    TarvelErrorRef bare = TarvelError::errorWithErrorCode(1005);
    EXPECT_FALSE(bare->hasUserInfo());
    EXPECT_EQ(bare->description(), "TarvelError(1005) Cause: null");

    TarvelErrorRef reason = TarvelError::errorWithErrorCode(1006, "%s", "Empty response from server");
    EXPECT_EQ(reason->description(), "TarvelError(1006): Empty response from server Cause: null");

    TarvelErrorRef http = TarvelError::initWithErrorCause(nullptr, "HttpError", 404, "x");
    EXPECT_EQ(http->description().rfind("HttpError(404)", 0), 0u);

    TarvelErrorRef caused = TarvelError::errorWithErrorCause(http, 1010);
    EXPECT_FALSE(caused->reason());
    EXPECT_EQ(caused->description(), "TarvelError(1010) Cause:(HttpError(404): x Cause: null)");

    TarvelErrorRef percent = TarvelError::errorWithErrorCode(300, "%s", "100% %d sure");
    EXPECT_EQ(percent->reason(), "100% %d sure");
    EXPECT_EQ(TarvelError::errorWithErrorCode(300, "Badge count %d outside", 7)->reason(), "Badge count 7 outside");

    hostkit::Value v = caused->toValue();
    ASSERT_TRUE(v.Err());
    EXPECT_EQ(v.Err()->domain, "TarvelError");
    EXPECT_EQ(v.Err()->code, 1010);
    EXPECT_FALSE(v.Err()->userInfo.count("reason"));
    ASSERT_TRUE(v.Err()->userInfo.count("cause"));
    EXPECT_EQ(v.Err()->userInfo.at("cause").Err()->userInfo.at("reason").AsText(), "x");
}

TEST(TarvelConstantsTest, PortableTextsEqualThePlatformOnes) {
    namespace Base = Qo::Tarvel::Base;
    EXPECT_EQ(Base::TARVEL_DICTIONARY_VALUE_RESULT_SUCCESS, "1");
    EXPECT_EQ(Base::TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED, ::TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED);
    EXPECT_EQ(Base::TARVEL_RELEASE_VERSION, "1.61.1.7");
    EXPECT_EQ(Base::TARVEL_CPP_ERROR_DOMAIN, ::TARVEL_ERROR_DOMAIN);
    EXPECT_EQ(Qo::Tarvel::Identity::Error::ERROR_DOMAIN, "TarvelIdentityError");
}

} // namespace
