#include "TarvelTestSupport.h"

#include "sdk/publisher/iOS/Base/TarvelKeychainWrapper.h"

#include "hostkit/keychain/Keychain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class TarvelKeychainWrapperTest : public SdkTest {};

TEST_F(TarvelKeychainWrapperTest, WriteReadCleanExists) {
    using Bytes = TarvelKeychainWrapper::Bytes;
    Lines();
    EXPECT_FALSE(TarvelKeychainWrapper::readDataWithIdentifier("id", ""));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "TRV_ERROR>TarvelKeychainWrapper> SecItemCopyMatching failed with status -25300. [Access "
                           "group: | Identifier:id]"}));
    EXPECT_TRUE(TarvelKeychainWrapper::writeData({1, 2}, "id", ""));
    EXPECT_TRUE(TarvelKeychainWrapper::writeData({3}, "id", ""));
    EXPECT_EQ(hostkit::keychain::List({}).size(), 1u); // one item, the second bytes
    EXPECT_EQ(TarvelKeychainWrapper::readDataWithIdentifier("id", ""), (Bytes{3}));
    EXPECT_TRUE(TarvelKeychainWrapper::writeData({4}, "id", "group"));
    EXPECT_EQ(TarvelKeychainWrapper::readDataWithIdentifier("id", "group"), (Bytes{4}));
    struct stat st;
    ASSERT_EQ(::stat(hostkit::keychain::FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(TarvelKeychainWrapper::cleanWithIdentifier("id", ""));  // no group: any group
    EXPECT_FALSE(TarvelKeychainWrapper::cleanWithIdentifier("id", ""));
    EXPECT_FALSE(TarvelKeychainWrapper::existsWithIdentifier("id", "group"));
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("\x03"), std::string::npos); // data never logged
}

} // namespace
