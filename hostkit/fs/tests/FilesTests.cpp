/*
 * Checks the file and folder calls against real files under the fixture's data root. Contents go
 * in through WriteFileAtomic and come back through ReadFile, while List and Stat show what else a
 * call left on disk. Errors come either from real conditions, such as a missing name, or from
 * fault::Arm, whose spec sets the error code, how many calls pass first and how many bytes get
 * through. A fault waits for the next call that reaches its point, so it is armed directly before
 * the call under test.
 */
#include "hostkit/fs/Fs.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace hostkit::fs {
namespace {

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class FilesTest : public hostkit::testing::HostTest {
protected:
    std::string Data(const std::string& rel) const { return roots.Data() + "/" + rel; }
};

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string p = Data("Documents/save.dat");
    ASSERT_TRUE(WriteFileAtomic(p, B("old")).ok());
    ASSERT_TRUE(WriteFileAtomic(p, B("new contents")).ok());
    EXPECT_EQ(ReadFile(p), B("new contents"));
    EXPECT_EQ(List(Data("Documents")), std::vector<std::string>{"save.dat"});
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // The comparison leaves out the write bits of group and others: 0644 has neither, and a file
    // created as 0664 would still match.
    EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0644u & ~0022u);
    ASSERT_TRUE(WriteFileAtomic(p, B(""), 0600).ok());
    // An empty file is a value with no bytes. A failed read would be an empty optional, which does
    // not compare equal to Bytes{}.
    EXPECT_EQ(ReadFile(p), Bytes{});
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // The mode given applies even though the file already existed with another one.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
    const std::string p = Data("Documents/save.dat");
    const Bytes big(100000, 'x');
    struct Case {
        const char* point;
        fault::Spec spec;
    };
    const Case cases[] = {
        {"fs.open", {.code = EACCES}},
        {"fs.write", {.code = ENOSPC, .partialBytes = 5000}}, // killed after 5000 bytes
        {"fs.write", {.code = EIO}},
        {"fs.fsync", {.code = EIO}},
        {"fs.rename", {.code = EXDEV}},
    };
    // Each row makes a different step of the write fail. The old contents are put back first, and
    // the listing must show save.dat alone, so a failing call has to remove its own temporary.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(p, B("old")).ok());
        fault::Arm(c.point, c.spec);
        Status s = WriteFileAtomic(p, big);
        EXPECT_EQ(s.error, c.spec.code) << c.point;
        EXPECT_EQ(ReadFile(p), B("old")) << c.point;
        EXPECT_EQ(List(Data("Documents")), std::vector<std::string>{"save.dat"}) << c.point;
        // Drops whatever the row may have left armed; otherwise the write of "old" in the next row
        // could fail instead.
        fault::DisarmAll();
    }
}

TEST_F(FilesTest, ReadFileReportsMissingFilesAndInjectedFailures) {
    EXPECT_FALSE(ReadFile(Data("missing")));
    EXPECT_FALSE(ReadFile(roots.Data())); // a folder
    const std::string p = Data("f.bin");
    Bytes big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(WriteFileAtomic(p, big).ok());
    fault::Arm("fs.read", {.partialBytes = 3}); // a short read is followed by the rest
    EXPECT_EQ(ReadFile(p), big);
    // The first read passes and the second fails, so the error strikes with part of the file
    // already read. The result is no value, not the part.
    fault::Arm("fs.read", {.code = EIO, .skip = 1});
    EXPECT_FALSE(ReadFile(p));
    fault::Arm("fs.open", {.code = EMFILE});
    EXPECT_FALSE(ReadFile(p));
}

TEST_F(FilesTest, StatReportsFilesAndFolders) {
    const std::string p = Data("f.txt");
    ASSERT_TRUE(WriteFileAtomic(p, B("12345")).ok());
    StatInfo f = Stat(p);
    EXPECT_TRUE(f.exists);
    EXPECT_FALSE(f.isDir);
    EXPECT_EQ(f.size, 5u);
    // Both sides are seconds since the epoch; the margin of 60 leaves room for a slow run.
    EXPECT_NEAR(static_cast<double>(f.mtime), static_cast<double>(time(nullptr)), 60.0);
    EXPECT_TRUE(Stat(roots.Data()).isDir);
    EXPECT_FALSE(Stat(Data("nothing")).exists);
}

TEST_F(FilesTest, MakeFoldersCreatesEveryStepAndReportsFailures) {
    EXPECT_TRUE(MakeFolders(Data("a/b/c")).ok());
    EXPECT_TRUE(Stat(Data("a/b/c")).isDir);
    EXPECT_TRUE(MakeFolders(Data("a/b/c")).ok()); // again: nothing to do
    // Steps that already exist do not use up the skip: the data root is there, so the first mkdir
    // counted is x and the second, which is refused, is y. The error reported is that of y, not
    // the ENOENT that making z without its parent would give.
    fault::Arm("fs.mkdir", {.code = EROFS, .skip = 1});
    EXPECT_EQ(MakeFolders(Data("x/y/z")).error, EROFS); // x made, y refused, z cannot follow
    EXPECT_TRUE(Stat(Data("x")).isDir);
    EXPECT_FALSE(Stat(Data("x/y")).exists);
    ASSERT_TRUE(WriteFileAtomic(Data("file"), B("f")).ok());
    // A plain file in the middle of the path cannot hold a folder, so the call has to fail.
    EXPECT_FALSE(MakeFolders(Data("file/sub")).ok());
}

TEST_F(FilesTest, RenameAndRemove) {
    ASSERT_TRUE(WriteFileAtomic(Data("a"), B("A")).ok());
    ASSERT_TRUE(WriteFileAtomic(Data("b"), B("B")).ok());
    EXPECT_TRUE(Rename(Data("a"), Data("b")).ok());
    EXPECT_EQ(ReadFile(Data("b")), B("A"));
    // The first rename moved a over b, so the source no longer exists.
    EXPECT_EQ(Rename(Data("a"), Data("c")).error, ENOENT);
    fault::Arm("fs.rename", {.code = EXDEV});
    EXPECT_EQ(Rename(Data("b"), Data("c")).error, EXDEV);
    EXPECT_TRUE(Stat(Data("b")).exists);
    EXPECT_TRUE(Remove(Data("b")).ok());
    EXPECT_EQ(Remove(Data("b")).error, ENOENT);
}

TEST_F(FilesTest, RemoveTreeNeverFollowsLinks) {
    // A folder outside the tree, reached from inside through two links.
    ASSERT_TRUE(MakeFolders(Data("outside")).ok());
    ASSERT_TRUE(WriteFileAtomic(Data("outside/keep.txt"), B("k")).ok());
    ASSERT_TRUE(MakeFolders(Data("tree/sub/deeper")).ok());
    ASSERT_TRUE(WriteFileAtomic(Data("tree/sub/deeper/f"), B("f")).ok());
    ASSERT_TRUE(WriteFileAtomic(Data("tree/g"), B("g")).ok());
    // Through stat this link looks like a folder, so a walk that followed it would enter outside
    // and delete keep.txt. The second link does the same for a file, one level further down.
    ASSERT_EQ(symlink(Data("outside").c_str(), Data("tree/link").c_str()), 0);
    ASSERT_EQ(symlink(Data("outside/keep.txt").c_str(), Data("tree/sub/filelink").c_str()), 0);

    EXPECT_TRUE(RemoveTree(Data("tree")).ok());
    EXPECT_FALSE(Stat(Data("tree")).exists);
    EXPECT_EQ(ReadFile(Data("outside/keep.txt")), B("k"));

    // A link given as the tree itself is removed, not its target.
    ASSERT_EQ(symlink(Data("outside").c_str(), Data("alias").c_str()), 0);
    EXPECT_TRUE(RemoveTree(Data("alias")).ok());
    EXPECT_EQ(ReadFile(Data("outside/keep.txt")), B("k"));
    EXPECT_EQ(RemoveTree(Data("nothing")).error, ENOENT);
}

TEST_F(FilesTest, ListMatchesPatternsWithoutDotEntries) {
    for (const char* name : {"b.sav", "a.sav", "c.txt", ".hidden.sav"})
        ASSERT_TRUE(WriteFileAtomic(Data(name), B("x")).ok());
    // Unlike in a shell, * also matches a leading dot. The names come back sorted by byte, not in
    // the order they were written, which puts '.' before 'a'.
    EXPECT_EQ(List(roots.Data(), "*.sav"), (std::vector<std::string>{".hidden.sav", "a.sav", "b.sav"}));
    EXPECT_EQ(List(roots.Data(), "?.txt"), std::vector<std::string>{"c.txt"});
    EXPECT_TRUE(List(Data("missing")).empty());
    std::unique_ptr<Folder> folder = Folder::Open(roots.Data());
    ASSERT_TRUE(folder);
    // Folder::Next hands out every entry, "." and ".." included; leaving those two out is the work
    // of List.
    int dots = 0;
    while (std::optional<std::string> n = folder->Next())
        dots += *n == "." || *n == "..";
    EXPECT_EQ(dots, 2);
}

} // namespace
} // namespace hostkit::fs
