#include "hostkit/fs/Fs.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace hostkit::fs {
namespace {

constexpr size_t kSize = 256 * 1024;

// Write number n: kSize bytes of the value n, so a torn or mixed file shows.
Bytes Payload(int n) {
    return Bytes(kSize, static_cast<uint8_t>(n));
}

class InterruptedWriteTest : public hostkit::testing::HostTest {
protected:
    std::string Folder() const { return roots.Data() + "/Documents"; }
    std::string Target() const { return Folder() + "/save.dat"; }

    // The target holds one whole write.
    ::testing::AssertionResult LoadsWhole() const {
        std::optional<Bytes> bytes = ReadFile(Target());
        if (!bytes)
            return ::testing::AssertionFailure() << "unreadable";
        if (bytes->size() != kSize || *bytes != Payload((*bytes)[0]))
            return ::testing::AssertionFailure() << "torn: " << bytes->size() << " bytes";
        return ::testing::AssertionSuccess();
    }

    std::vector<std::string> Temporaries() const { return List(Folder(), "save.dat.tmp-*-*"); }

    // Starts body in a child process that never returns to the test.
    static pid_t Spawn(const std::function<void()>& body) {
        pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(0);
        }
        return pid;
    }

    // Waits for the child and answers whether SIGKILL ended it.
    static bool Killed(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

TEST_F(InterruptedWriteTest, WriteKilledAtEachStepLeavesTheOldFileAndTheNextWriteSweepsItsTemporary) {
    // Names that are not temporaries of the target's writes stay.
    const std::vector<std::string> kept = {"other.dat.tmp-1-2", "save.dat", "save.dat.tmp-1", "save.dat.tmp-notes"};
    struct Case {
        const char* point;
        fault::Spec spec;
    };
    const Case cases[] = {
        {"fs.write", {.partialBytes = 1000, .kill = true}},
        {"fs.fsync", {.kill = true}},
        {"fs.rename", {.kill = true}},
    };
    ASSERT_TRUE(WriteFileAtomic(Target(), Payload(1)).ok());
    for (const std::string& name : kept)
        ASSERT_TRUE(WriteFileAtomic(Folder() + "/" + name, Payload(1)).ok());

    int next = 2;
    for (const Case& c : cases) {
        pid_t child = Spawn([&] {
            fault::Arm(c.point, c.spec);
            WriteFileAtomic(Target(), Payload(99));
        });
        ASSERT_TRUE(Killed(child)) << c.point;
        EXPECT_EQ(ReadFile(Target()), Payload(next - 1)) << c.point;
        EXPECT_EQ(Temporaries().size(), 1u) << c.point;

        ASSERT_TRUE(WriteFileAtomic(Target(), Payload(next)).ok()) << c.point;
        EXPECT_EQ(ReadFile(Target()), Payload(next)) << c.point;
        EXPECT_EQ(List(Folder()), kept) << c.point;
        ++next;
    }
}

TEST_F(InterruptedWriteTest, WriterKilledFromOutsideAtAnyMomentLeavesAWholeFileAndNoTemporaryAfterTheNextWrite) {
    ASSERT_TRUE(WriteFileAtomic(Target(), Payload(0)).ok());
    for (int round = 0; round < 12; ++round) {
        pid_t child = Spawn([&] {
            for (int n = 1;; n = n % 250 + 1)
                WriteFileAtomic(Target(), Payload(n));
        });
        // Once the child has replaced the file it is inside its loop; the kill
        // then falls at a moment that moves with the round.
        while (ReadFile(Target()) == Payload(0) && waitpid(child, nullptr, WNOHANG) == 0)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(round * 700));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_TRUE(Killed(child));
        EXPECT_TRUE(LoadsWhole()) << "round " << round;

        ASSERT_TRUE(WriteFileAtomic(Target(), Payload(0)).ok());
        EXPECT_EQ(List(Folder()), std::vector<std::string>{"save.dat"}) << "round " << round;
    }
}

// Writers of one process racing on one file never take each other's
// temporary for an abandoned one: a removed temporary would fail its rename.
TEST_F(InterruptedWriteTest, ConcurrentWritersKeepEachOthersTemporaries) {
    constexpr int kWriters = 4;
    constexpr int kWrites = 40;
    std::vector<std::thread> writers;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int n = 0; n < kWrites; ++n)
                failures[w] += !WriteFileAtomic(Target(), Payload(w + 1)).ok();
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    EXPECT_TRUE(LoadsWhole());
    EXPECT_TRUE(Temporaries().empty());
}

} // namespace
} // namespace hostkit::fs
