/*
 * Sends files through the background writer and reads them back, covering write order, failed
 * writes and the callback. Each test waits for the writer thread, through Flush or WriteFileNow,
 * before it looks at a result.
 */
#include "hostkit/archive/Writer.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::archive {
namespace {

class WriterTest : public hostkit::testing::HostTest {
protected:
    std::string Path(const char* name) const { return roots.Data() + "/" + name; }
    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
};

TEST_F(WriterTest, WritesInOrderSoTheLastWriteToAPathWins) {
    // v0 to v19 go to one path without waiting in between, so v19 remains only if the order is
    // kept.
    for (int i = 0; i < 20; ++i)
        WriteFileLater(Path("a"), Bytes("v" + std::to_string(i)));
    WriteFileLater(Path("b"), Bytes("other"));
    Flush();
    EXPECT_EQ(fs::ReadFile(Path("a")), Bytes("v19"));
    EXPECT_EQ(fs::ReadFile(Path("b")), Bytes("other"));
}

TEST_F(WriterTest, WriteNowWaitsAndReportsTheOutcome) {
    EXPECT_TRUE(WriteFileNow(Path("c"), Bytes("one")).ok());
    EXPECT_EQ(fs::ReadFile(Path("c")), Bytes("one"));

    hostkit::fault::Arm("fs.rename");
    fs::Status failed = WriteFileNow(Path("c"), Bytes("two"));
    // Disarmed here so that the last write below fails for its missing directory and not for the
    // fault.
    hostkit::fault::DisarmAll();
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(fs::ReadFile(Path("c")), Bytes("one")); // the old file stays whole

    EXPECT_FALSE(WriteFileNow(Path("missing/dir/c"), Bytes("x")).ok());
}

TEST_F(WriterTest, LaterWriteReportsToItsCallbackOnTheWriterThread) {
    fs::Status seen{-1};
    WriteFileLater(Path("d"), Bytes("z"), [&seen](fs::Status s) { seen = s; });
    // Flush returns only after the callback has finished, so seen can be read, and go out of
    // scope, without a lock of its own.
    Flush();
    EXPECT_TRUE(seen.ok());
}

} // namespace
} // namespace hostkit::archive
