#include "hostkit/keychain/Keychain.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace hostkit::keychain {
namespace {

class KeychainTest : public hostkit::testing::HostTest {
protected:
    static Item Generic(const std::string& id, const std::string& group = "", Bytes data = {}) {
        Item item;
        item.genericAttr = id;
        item.accessGroup = group;
        item.data = std::move(data);
        return item;
    }
    void WriteRaw(const std::string& text) {
        fs::MakeFolders(fs::DataDir() + "/Library");
        ASSERT_TRUE(fs::WriteFileAtomic(FilePath(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()}).ok());
    }
};

TEST_F(KeychainTest, AddCopyUpdateRemoveWithStatuses) {
    Bytes out;
    EXPECT_EQ(Copy(Generic("a"), out), kItemNotFound);
    EXPECT_EQ(Add(Generic("a", "", {1, 2})), kSuccess);
    EXPECT_EQ(Add(Generic("a", "", {9})), kDuplicateItem);
    EXPECT_EQ(Add(Generic("a", "group", {3})), kSuccess); // another identity
    EXPECT_EQ(Copy(Generic("a", "group"), out), kSuccess);
    EXPECT_EQ(out, (Bytes{3}));
    EXPECT_EQ(Update(Generic("a", "group"), {4, 5}), kSuccess);
    EXPECT_EQ(Copy(Generic("a", "group"), out), kSuccess);
    EXPECT_EQ(out, (Bytes{4, 5}));
    EXPECT_EQ(Update(Generic("b"), {1}), kItemNotFound);
    EXPECT_EQ(List(Generic("a")).size(), 2u); // an empty group matches any group
    EXPECT_EQ(Remove(Generic("a")), kSuccess);
    EXPECT_EQ(Remove(Generic("a")), kItemNotFound);
    EXPECT_TRUE(List(Item{}).empty());
}

TEST_F(KeychainTest, FileIsPrivateAndSurvivesAFailedWrite) {
    ASSERT_EQ(Add(Generic("k", "", {7})), kSuccess);
    struct stat st;
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    fault::Arm("keychain.write");
    EXPECT_EQ(Update(Generic("k"), {8}), kIoError);
    Bytes out;
    EXPECT_EQ(Copy(Generic("k"), out), kSuccess);
    EXPECT_EQ(out, (Bytes{7}));
}

// An attribute that is not UTF-8 has no place in the file: the item is
// refused and the file stays as it was.
TEST_F(KeychainTest, AnAttributeThatIsNotUtf8IsRefused) {
    ASSERT_EQ(Add(Generic("k", "", {7})), kSuccess);
    const std::optional<fs::Bytes> before = fs::ReadFile(FilePath());
    Item bad = Generic("k\xb0");
    bad.service = "s";
    EXPECT_EQ(Add(bad), kParam);
    bad.genericAttr = "k";
    bad.service = std::string("s\xe4\xb8");
    EXPECT_EQ(Add(bad), kParam);
    EXPECT_EQ(fs::ReadFile(FilePath()), before);
    EXPECT_EQ(List(Item{}), std::vector<Item>{Generic("k", "", {7})});
}

TEST_F(KeychainTest, DamagedFilesReadAsEmptyAndAreKeptAside) {
    for (const char* text : {"{", "[1]", "{\"a\":1}", "[{\"service\":\"\"}]",
                             "[{\"service\":\"\",\"account\":\"\",\"accessGroup\":\"\",\"genericAttr\":\"x\",\"data\":[300]}]"}) {
        SCOPED_TRACE(text);
        WriteRaw(text);
        Bytes out;
        EXPECT_EQ(Copy(Generic("x"), out), kItemNotFound);
        EXPECT_TRUE(List(Item{}).empty());
        EXPECT_EQ(Add(Generic("x", "", {1})), kSuccess);
        std::optional<fs::Bytes> kept = fs::ReadFile(FilePath() + ".damaged");
        ASSERT_TRUE(kept);
        EXPECT_EQ(std::string(kept->begin(), kept->end()), text);
        EXPECT_EQ(Copy(Generic("x"), out), kSuccess);
    }
}

} // namespace
} // namespace hostkit::keychain
