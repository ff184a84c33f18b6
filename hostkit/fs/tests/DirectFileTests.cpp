/*
 * Exercises DirectFile, which reads by polled requests: Read starts one, Status answers kBusy
 * until it ends in kDone or kFailed, and BytesRead and Error then describe the outcome. The
 * fixture writes a 10000-byte file of known contents, and what arrives is checked against the same
 * range of its own copy. The position lives in the DirectFile and moves with the requests, so the
 * offsets expected late in a test depend on the requests before them. Armed fault points stand in
 * for a slow or failing disk.
 */
#include "hostkit/fs/Fs.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::fs {
namespace {

class DirectFileTest : public hostkit::testing::HostTest {
protected:
    DirectFileTest() {
        bytes.resize(10000);
        // The period 251 shares no factor with block sizes such as 2048, so data from a wrong
        // block shows: byte 4096 holds 4096 % 251 = 80, while byte 2048 holds 40.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i % 251);
        path = roots.Data() + "/bundle.rsb";
        EXPECT_TRUE(WriteFileAtomic(path, bytes).ok());
    }

    // Polls without sleeping until the request leaves kBusy. A failed request ends the loop as
    // well, so callers compare the result with the state they expect.
    static int Wait(DirectFile& f) {
        int s;
        while ((s = f.Status()) == DirectFile::kBusy) {
        }
        return s;
    }

    Bytes bytes;
    std::string path;
};

TEST_F(DirectFileTest, ReadsBlocksAtTheSeekPosition) {
    std::unique_ptr<DirectFile> f = DirectFile::Open(path);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Status(), DirectFile::kDone); // idle
    uint8_t block[2048];
    f->Seek(4096);
    ASSERT_TRUE(f->Read(block, sizeof block));
    ASSERT_EQ(Wait(*f), DirectFile::kDone);
    EXPECT_EQ(f->BytesRead(), 2048u);
    EXPECT_TRUE(std::equal(block, block + 2048, bytes.begin() + 4096));
    // The position moved on by the request; the last block is short.
    ASSERT_TRUE(f->Read(block, sizeof block));
    ASSERT_EQ(Wait(*f), DirectFile::kDone);
    // The seek to 4096 and two reads of 2048 put this one at 8192, where 10000 - 8192 = 1808 bytes
    // remain.
    ASSERT_TRUE(f->Read(block, sizeof block));
    ASSERT_EQ(Wait(*f), DirectFile::kDone);
    EXPECT_EQ(f->BytesRead(), 10000u - 8192u);
    EXPECT_TRUE(std::equal(block, block + f->BytesRead(), bytes.begin() + 8192));
}

TEST_F(DirectFileTest, SizeIsTheOpenFilesEvenAfterThePathIsReplaced) {
    std::unique_ptr<DirectFile> f = DirectFile::Open(path);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Size(), 10000u);
    ASSERT_TRUE(WriteFileAtomic(path, Bytes(10)).ok());
    EXPECT_EQ(f->Size(), 10000u);
    // Only a new open sees the 10-byte replacement; f still refers to the file that the path named
    // before.
    EXPECT_EQ(DirectFile::Open(path)->Size(), 10u);
}

TEST_F(DirectFileTest, OneRequestAtATime) {
    std::unique_ptr<DirectFile> f = DirectFile::Open(path);
    ASSERT_TRUE(f);
    fault::Arm("fs.aio", {.times = 3}); // three polls see the request in flight
    uint8_t a[100], b[100];
    ASSERT_TRUE(f->Read(a, sizeof a));
    EXPECT_EQ(f->Status(), DirectFile::kBusy);
    EXPECT_FALSE(f->Read(b, sizeof b));
    f->Seek(0); // ignored while in flight
    EXPECT_EQ(f->Status(), DirectFile::kBusy);
    EXPECT_EQ(f->Status(), DirectFile::kBusy);
    EXPECT_EQ(Wait(*f), DirectFile::kDone);
    ASSERT_TRUE(f->Read(b, sizeof b));
    ASSERT_EQ(Wait(*f), DirectFile::kDone);
    // Reading a moved the position from 0 to 100. Neither the refused read nor the ignored Seek(0)
    // changed that, so b begins at byte 100.
    EXPECT_TRUE(std::equal(b, b + 100, bytes.begin() + 100));
}

TEST_F(DirectFileTest, InjectedFailuresAndShortReads) {
    EXPECT_FALSE(DirectFile::Open(roots.Data() + "/missing"));
    // Armed without a count, the point fires once: the next open of the same path is refused and
    // the one after it succeeds.
    fault::Arm("fs.open");
    EXPECT_FALSE(DirectFile::Open(path));

    std::unique_ptr<DirectFile> f = DirectFile::Open(path);
    ASSERT_TRUE(f);
    uint8_t block[1000];
    fault::Arm("fs.read", {.code = EIO});
    ASSERT_TRUE(f->Read(block, sizeof block));
    EXPECT_EQ(Wait(*f), DirectFile::kFailed);
    EXPECT_EQ(f->Error(), EIO);
    fault::Arm("fs.read", {.partialBytes = 10});
    ASSERT_TRUE(f->Read(block, sizeof block)); // a new request clears the failure
    EXPECT_EQ(Wait(*f), DirectFile::kDone);
    EXPECT_EQ(f->BytesRead(), 10u);
    // The failed request still moved the position by its 1000 bytes, so these ten come from offset
    // 1000, not 0.
    EXPECT_TRUE(std::equal(block, block + 10, bytes.begin() + 1000));
}

// A request served on the calling thread is complete on return and moves
// the position like a queued one; the fault point and a queued request in
// flight apply to it too.
TEST_F(DirectFileTest, ReadNowCompletesOnTheCallingThread) {
    std::unique_ptr<DirectFile> f = DirectFile::Open(path);
    ASSERT_TRUE(f);
    std::vector<uint8_t> head(3000), tail(8000);
    ASSERT_TRUE(f->ReadNow(head.data(), head.size()));
    EXPECT_EQ(f->Status(), DirectFile::kDone);
    EXPECT_EQ(f->BytesRead(), 3000u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    ASSERT_TRUE(f->ReadNow(tail.data(), tail.size())); // runs into the end: short
    EXPECT_EQ(f->Status(), DirectFile::kDone);
    // The first request took 3000 of the 10000 bytes, which leaves 7000 for a request of 8000.
    // Reaching the end early counts as kDone, not as a failure.
    EXPECT_EQ(f->BytesRead(), 7000u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 7000, bytes.begin() + 3000));

    fault::Arm("fs.read", {.code = EIO});
    ASSERT_TRUE(f->ReadNow(head.data(), head.size()));
    EXPECT_EQ(f->Status(), DirectFile::kFailed);
    // The reads above ran to the end of the file, so the position has to go back for the next
    // request to find any data.
    f->Seek(0);
    ASSERT_TRUE(f->ReadNow(head.data(), 10)); // a new request clears the failure
    EXPECT_EQ(f->Status(), DirectFile::kDone);

    fault::Arm("fs.aio", {.times = 1});
    ASSERT_TRUE(f->Read(head.data(), 100));
    EXPECT_FALSE(f->ReadNow(tail.data(), 100)); // one request at a time
    EXPECT_EQ(Wait(*f), DirectFile::kDone);
}

// Nothing waits for the read, so f is destroyed at the end of each pass with its request possibly
// still running. The buffer is declared outside the loop and so outlives every f. No data is
// compared: the test passes when all twenty passes get through without a crash or a hang.
TEST_F(DirectFileTest, DestroyingWithARequestInFlightIsSafe) {
    std::vector<uint8_t> whole(bytes.size());
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<DirectFile> f = DirectFile::Open(path);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->Read(whole.data(), whole.size()));
    }
}

} // namespace
} // namespace hostkit::fs
