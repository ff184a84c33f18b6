#include <gtest/gtest.h>

#include "hostkit/clock/Clock.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/tests/FakePlatform.h"

namespace ulqcentralservices {
namespace {

class PlatformTest : public hostkit::testing::HostTest {
protected:
    testing::FakePlatform platform;
};

TEST_F(PlatformTest, PrivateFilesRoundTripAndRefuseEscapes) {
    // The 9 and the 77 are markers: a failed read must set the count to 0 but leave the vector
    // alone.
    std::vector<uint8_t> read{9};
    size_t count = 77;
    EXPECT_FALSE(platform.readPrivateData("missing", read, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(read, std::vector<uint8_t>{9}); // untouched

    // The length is given because the text contains a zero byte, at which a plain literal would
    // end after "a".
    const std::string bytes("a\0b", 3);
    platform.writePrivateData("one/two/file.bin", bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_TRUE(hostkit::fs::Stat(platform.privateFilePath("one/two")).isDir);
    ASSERT_TRUE(platform.readPrivateData("one/two/file.bin", read, &count));
    EXPECT_EQ(count, 3u);
    // Skips the marker 9. The count covers this read alone, 3, while the vector now holds 4 bytes.
    EXPECT_EQ(std::string(read.begin() + 1, read.end()), bytes); // appended
    EXPECT_TRUE(platform.readPrivateData("one/two/file.bin", read, nullptr));

    // Names that would leave the private folder are refused both ways.
    hostkit::fs::WriteFileAtomic(hostkit::fs::DataDir() + "/outside", std::span<const uint8_t>());
    // Steps to the parent, an absolute path, a zero byte inside the name, an empty name and a bare
    // "..".
    const std::vector<std::string> refused = {"../outside", "a/../../outside", "/etc/passwd", std::string("x\0y", 3), "", ".."};
    for (const std::string& name : refused) {
        platform.writePrivateData(name, 1, reinterpret_cast<const uint8_t*>("z"));
        std::vector<uint8_t> out;
        EXPECT_FALSE(platform.readPrivateData(name, out, &count)) << name;
        EXPECT_EQ(count, 0u);
    }
    // The file outside started empty, so a size of 0 proves that no "z" got through "../outside"
    // or "a/../../outside".
    EXPECT_EQ(hostkit::fs::Stat(hostkit::fs::DataDir() + "/outside").size, 0u);
    // "..." and names merely containing dots are ordinary.
    platform.writePrivateData("a..b/...", 1, reinterpret_cast<const uint8_t*>("z"));
    EXPECT_TRUE(platform.readPrivateData("a..b/...", read, &count));
}

TEST_F(PlatformTest, TimeReadsTheHostClock) {
    // A quarter second is exact in binary, so the milliseconds end in exactly 250; the whole
    // seconds drop it.
    hostkit::clock::testing::SetWall(1700000000.25);
    EXPECT_EQ(platform.unixTimeSec(), 1700000000);
    EXPECT_EQ(platform.unixTimeMilliSec(), 1700000000250);
    const int64_t steady = platform.steadyTS();
    hostkit::clock::testing::Advance(1500);
    // steadyTS counts nanoseconds: 1500 ms are 1500000000.
    EXPECT_EQ(platform.steadyTS() - steady, 1500000000);
    EXPECT_EQ(platform.unixTimeMilliSec(), 1700000001750);
}

// 10 is the last key; numbers on either side of the range give an empty text.
TEST(StringStoreKeyTest, Texts) {
    const std::pair<int, const char*> cases[] = {{0, "*init"},      {1, "*destroy"},  {2, "AnalyticsID"},
                                                 {5, "IdentityPin"}, {10, "LocationISOCode"}, {11, ""},
                                                 {-1, ""}};
    for (auto [value, text] : cases) EXPECT_EQ(stringStoreKeyToString(StringStoreKey(value)), text) << value;
}

} // namespace
} // namespace ulqcentralservices
