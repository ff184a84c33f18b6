/*
 * Exercises the file driver on real files: whole-file loads, block-wise direct reads, queries,
 * folder work and searches. Most tests write a file with Save, which goes through hostkit, and
 * then open or query it through the driver under test. Faults armed in hostkit make an open or
 * read fail, fall short or stay busy, so each must be armed before the call that is to meet it.
 * File objects are locals of the tests and are destroyed before the fixture's driver.
 */
#include "framework/platform/ios/iPhoneOSFileDriver.h"

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>

namespace Vilo {
namespace {

namespace fs = hostkit::fs;
namespace fault = hostkit::fault;

class FileDriverTest : public hostkit::testing::HostTest {
protected:
    // The fixture owns the driver, and initialises it before the test body asks it for a folder.
    FileDriverTest() : driver(IFileDriver::CreateFileDriver()) { driver->InitFileDriver(nullptr); }

    // A file under the save-data folder, written with the given bytes.
    std::string Save(const std::string& rel, const std::string& bytes) {
        const std::string path = driver->GetSaveDataPath() + rel;
        // The save-data path ends in a slash, so the search for the last one finds the file's
        // parent folder, which is made before the write.
        fs::MakeFolders(path.substr(0, path.find_last_of('/')));
        // An ASSERT can't be used here, because it returns without a value and this method returns
        // a string. A failed write is noted and the test goes on.
        EXPECT_TRUE(fs::WriteFileAtomic(path, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}).ok());
        return path;
    }

    // Takes the length from GetSize, so zero bytes in the file count, and after a short read only
    // the real bytes are compared. Not for direct files, whose GetBuffer is null.
    static std::string Text(IFile& f) { return std::string(reinterpret_cast<char*>(f.GetBuffer()), f.GetSize()); }

    std::unique_ptr<IFileDriver> driver;
};

TEST_F(FileDriverTest, FoldersComeFromTheHostRoots) {
    // Both data folders end in a slash, so callers append a relative name directly.
    EXPECT_EQ(driver->GetLoadDataPath(), roots.Content() + "/");
    EXPECT_EQ(driver->GetSaveDataPath(), roots.Data() + "/Documents/");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(driver->GetCurPath(), cwd);
    EXPECT_FALSE(driver->SupportsMemoryMappedFiles());
    EXPECT_EQ(driver->CreateFileMemoryMapped("x"), nullptr);
}

TEST_F(FileDriverTest, FixPathTurnsBackslashesIntoSlashesOnly) {
    EXPECT_EQ(driver->FixPath("cached\\Fonts\\Big.cfw2"), "cached/Fonts/Big.cfw2");
    // Doubled slashes, dots and letter case pass through unchanged; the path is not normalised.
    EXPECT_EQ(driver->FixPath("a/B//c..d"), "a/B//c..d");
    EXPECT_EQ(driver->FixPath(std::wstring(L"x\\y")), L"x/y");
}

TEST_F(FileDriverTest, WholeFileReadThroughABackslashPath) {
    const std::string path = Save("sub/data.txt", "hello, file");
    std::string spec = path;
    // Every separator is turned round, the leading one included, so the file is found only if
    // CreateFile itself fixes the path.
    std::replace(spec.begin(), spec.end(), '/', '\\');
    std::unique_ptr<IFile> f(driver->CreateFile(spec));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ForceLoad());
    EXPECT_TRUE(f->IsLoaded());
    EXPECT_FALSE(f->HasError());
    EXPECT_EQ(Text(*f), "hello, file");
    f->Close();
    f->Close(); // a second close does nothing
    EXPECT_EQ(Text(*f), "hello, file"); // the bytes outlive the descriptor
}

TEST_F(FileDriverTest, EmptyAndBlockSizedFiles) {
    std::unique_ptr<IFile> empty(driver->CreateFile(Save("empty", "")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->ForceLoad());
    EXPECT_EQ(empty->GetSize(), 0u);

    // A file of exactly 2048 bytes, the direct read block size, is an edge case for size rounding:
    // no byte may be lost or added.
    const std::string block(2048, 'b');
    const std::string path = Save("block", block);
    std::unique_ptr<IFile> f(driver->CreateFile(path));
    ASSERT_TRUE(f && f->ForceLoad());
    EXPECT_EQ(Text(*f), block);
}

TEST_F(FileDriverTest, CallerBuffersMustHoldTheRoundedSize) {
    const std::string path = Save("block", std::string(2048, 'c'));
    // A file of 2048 bytes needs a buffer of 4096, so a buffer of the file's own size is not
    // enough. One byte less than 4096 is refused with null.
    std::vector<uint8_t> small(4095), enough(4096);
    EXPECT_EQ(driver->CreateFileWithBuffer(path, small.data(), 4095), nullptr);
    std::unique_ptr<IFile> f(driver->CreateFileWithBuffer(path, enough.data(), 4096));
    ASSERT_TRUE(f && f->ForceLoad());
    // The bytes are read straight into the caller's memory, which must therefore outlive the file
    // object.
    EXPECT_EQ(f->GetBuffer(), enough.data());
    f.reset(); // the caller's buffer is not freed (the sanitizer build checks)
    EXPECT_EQ(enough[2047], 'c');
}

TEST_F(FileDriverTest, MissingAndUnopenableFiles) {
    EXPECT_EQ(driver->CreateFile(driver->GetSaveDataPath() + "missing"), nullptr);
    EXPECT_EQ(driver->CreateFileDirect(driver->GetSaveDataPath() + "missing"), nullptr);
    const std::string path = Save("locked", "x");
    // Armed after Save, so that the fault can't hit the writing of the file.
    fault::Arm("fs.open");
    std::unique_ptr<IFile> f(driver->CreateFile(path));
    ASSERT_TRUE(f); // it exists, so a file object comes back
    EXPECT_FALSE(f->IsLoaded());
    // A non-null file may still be unusable. Code that polls IsLoaded must look at HasError too,
    // or it would miss this case.
    EXPECT_TRUE(f->HasError());
    EXPECT_FALSE(f->ForceLoad());
}

TEST_F(FileDriverTest, ReadFailuresAndShortReads) {
    const std::string path = Save("f", "0123456789");
    fault::Arm("fs.read", {.code = EIO});
    std::unique_ptr<IFile> failed(driver->CreateFile(path));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ForceLoad());
    EXPECT_FALSE(failed->IsLoaded());

    // Fewer bytes than measured (the file shrank): loaded, and the size says
    // how many bytes are real.
    fault::Arm("fs.read", {.partialBytes = 4});
    std::unique_ptr<IFile> shortRead(driver->CreateFile(path));
    ASSERT_TRUE(shortRead && shortRead->ForceLoad());
    // Ten bytes were measured and four arrived, so GetSize now answers 4 and the text ends at
    // "0123".
    EXPECT_EQ(Text(*shortRead), "0123");
}

TEST_F(FileDriverTest, LoadingIsPolled) {
    const std::string path = Save("f", "polled");
    // Holds the read back for a few polls, so that the file can be seen neither loaded nor failed.
    // ForceLoad must then wait for the end instead of giving up on the first busy answer.
    fault::Arm("fs.aio", {.times = 3});
    std::unique_ptr<IFile> f(driver->CreateFile(path));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->IsLoaded());
    EXPECT_FALSE(f->HasError());
    f->AsyncLoad();
    EXPECT_TRUE(f->ForceLoad());
    EXPECT_EQ(Text(*f), "polled");
}

TEST_F(FileDriverTest, DirectReadsOneBlockAtATime) {
    std::string bytes(5000, '\0');
    // The letters repeat every 26 bytes, which does not divide 2048, so blocks read from different
    // offsets differ. Offset 100 starts with "w", offset 0 with "a" and offset 2148 with "q", and
    // a wrong position shows at once.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    std::unique_ptr<IFile> f(driver->CreateFileDirect(Save("bundle", bytes)));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DirectReadBlockSize(), 2048u);
    // The status is 0 when idle or done, 1 while a read is in flight and 2 after a failure.
    EXPECT_EQ(f->DirectReadStatus(), 0);
    EXPECT_EQ(f->GetBuffer(), nullptr);

    uint8_t block[2048], other[2048];
    f->DirectSeek(100);
    // The read answers busy to the three asks below, however soon the
    // system finishes it: the seek among them must find it in flight.
    fault::Arm("fs.aio", {.times = 3});
    ASSERT_TRUE(f->DirectRead(block, 2048));
    EXPECT_EQ(f->DirectReadStatus(), 1);
    EXPECT_FALSE(f->DirectRead(other, 2048)); // refused in flight
    f->DirectSeek(0);                         // ignored in flight
    int status;
    // The block belongs to the read until the status leaves 1, so its bytes are compared only
    // after this loop.
    while ((status = f->DirectReadStatus()) == 1) {
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 2048), bytes.substr(100, 2048));
    // The position is now 100 + 2048 = 2148. Had the seek to 0 in flight taken effect, the block
    // would start at another letter.
    ASSERT_TRUE(f->DirectRead(block, 2048)); // continues where the last one ended
    while ((status = f->DirectReadStatus()) == 1) {
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 2048), bytes.substr(2148, 2048));

    fault::Arm("fs.read", {.code = EIO});
    // True means only that the read was accepted; its failure is reported by the status.
    ASSERT_TRUE(f->DirectRead(block, 100));
    EXPECT_EQ(f->DirectReadStatus(), 2);
    EXPECT_EQ(f->DirectReadStatus(), 2); // stays failed
    f->DirectSeek(0);
    ASSERT_TRUE(f->DirectRead(block, 26)); // a new read clears the failure
    while ((status = f->DirectReadStatus()) == 1) {
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 26), bytes.substr(0, 26));
}

// While a caller waits, direct reads complete before they return: a reader
// that would answer busy for ever is never asked.
TEST_F(FileDriverTest, DirectReadsCompleteAtOnceWhileACallerWaits) {
    std::unique_ptr<IFile> f(driver->CreateFileDirect(Save("bundle", "0123456789")));
    ASSERT_TRUE(f);
    uint8_t block[4];
    fault::Arm("fs.aio", {.times = fault::kForever});
    f->SetDirectReadsWait(true);
    // Four bytes from offset 3 are "3456", which leaves the position at 7 for the read that fails
    // next.
    f->DirectSeek(3);
    ASSERT_TRUE(f->DirectRead(block, 4));
    // Asked once and without a loop, because the read must already be over when DirectRead
    // returns.
    EXPECT_EQ(f->DirectReadStatus(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "3456");
    fault::Arm("fs.read", {.code = EIO});
    ASSERT_TRUE(f->DirectRead(block, 4));
    EXPECT_EQ(f->DirectReadStatus(), 2);
    f->SetDirectReadsWait(false);
    f->DirectSeek(7);
    ASSERT_TRUE(f->DirectRead(block, 2)); // asynchronous again
    EXPECT_EQ(f->DirectReadStatus(), 1);
    // The fault never runs out by itself, so without this the loop below would not end.
    fault::Disarm("fs.aio");
    int status;
    while ((status = f->DirectReadStatus()) == 1) {
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 2), "78");
}

TEST_F(FileDriverTest, DirectFilesHaveNoWholeFileRead) {
    std::unique_ptr<IFile> f(driver->CreateFileDirect(Save("bundle", "0123456789")));
    ASSERT_TRUE(f);
    // The size is known as soon as the file is open, before anything is read.
    EXPECT_EQ(f->GetSize(), 10u);
    EXPECT_FALSE(f->IsLoaded());
    EXPECT_FALSE(f->HasError());
    EXPECT_FALSE(f->ForceLoad()); // answers at once instead of waiting for ever
    EXPECT_EQ(f->GetSize(), 10u);
    uint8_t block[10];
    // Keeps the read busy, so that Close is sure to meet it in flight.
    fault::Arm("fs.aio", {.times = fault::kForever});
    ASSERT_TRUE(f->DirectRead(block, 10));
    f->Close(); // waits for the read, which is then reported failed
    EXPECT_EQ(f->DirectReadStatus(), 2);
}

TEST_F(FileDriverTest, QueriesOfSizeTimeAndExistence) {
    const std::string path = Save("f", "12345");
    EXPECT_EQ(driver->GetFileSize(path), 5u);
    EXPECT_EQ(driver->GetFileTime(path), static_cast<uint64_t>(fs::Stat(path).mtime));
    // A missing file answers 0, just as an empty one does; only FileExists tells them apart.
    EXPECT_EQ(driver->GetFileSize(path + "x"), 0u);
    EXPECT_EQ(driver->GetFileTime(path + "x"), 0u);
    // Starts as the opposite of the expected answer, to show that FileExists really writes it.
    bool isFolder = true;
    EXPECT_TRUE(driver->FileExists(path, &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_TRUE(driver->FileExists(driver->GetSaveDataPath(), &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_FALSE(driver->FileExists(path + "x", &isFolder));
    EXPECT_TRUE(isFolder); // untouched when absent
    // Widening byte by byte is right only for an ASCII path.
    EXPECT_TRUE(driver->FileExists(std::wstring(path.begin(), path.end())));
}

TEST_F(FileDriverTest, MakeFoldersCreatesEveryLevel) {
    const std::string base = driver->GetSaveDataPath();
    EXPECT_TRUE(driver->MakeFolders(base + "a\\b/c"));
    EXPECT_TRUE(fs::Stat(base + "a/b/c").isDir);
    // Folders that are already there count as success, so callers need not check first.
    EXPECT_TRUE(driver->MakeFolders(base + "a\\b/c"));
}

TEST_F(FileDriverTest, DeleteTreeRemovesFoldersOnlyAndNeverFollowsLinks) {
    const std::string base = driver->GetSaveDataPath();
    const std::string file = Save("tree/sub/deep/f", "f");
    Save("tree/g", "g");
    const std::string keep = Save("elsewhere/keep", "k");
    // The link inside the tree leads to a folder outside it, which a delete that followed links
    // would empty.
    ASSERT_EQ(symlink((base + "elsewhere").c_str(), (base + "tree/sub/link").c_str()), 0);

    // A plain file, a missing path and an empty path are refused. These calls come first, while
    // the tree still stands, so that the last delete also shows that they left it there.
    EXPECT_FALSE(driver->DeleteTree(file));
    EXPECT_FALSE(driver->DeleteTree(base + "missing"));
    EXPECT_FALSE(driver->DeleteTree(""));
    EXPECT_TRUE(driver->DeleteTree(base + "tree"));
    EXPECT_FALSE(fs::Stat(base + "tree").exists);
    EXPECT_TRUE(fs::Stat(keep).exists);
}

TEST_F(FileDriverTest, DeleteAndMoveFiles) {
    const std::string base = driver->GetSaveDataPath();
    const std::string a = Save("a", "A");
    Save("b", "B");
    EXPECT_TRUE(driver->MoveFile(a, base + "new"));
    EXPECT_EQ(fs::ReadFile(base + "new"), fs::Bytes{'A'});
    EXPECT_TRUE(driver->MoveFile(base + "new", base + "b")); // replaces
    // The target held "B" before the move, so "A" proves that its old content was replaced.
    EXPECT_EQ(fs::ReadFile(base + "b"), fs::Bytes{'A'});
    EXPECT_FALSE(driver->MoveFile(base + "missing", base + "c"));
    EXPECT_FALSE(driver->MoveFile("", base + "c"));
    EXPECT_FALSE(driver->MoveFile(base + "b", ""));
    EXPECT_TRUE(driver->DeleteFile(base + "b"));
    // The first delete removed the file, and deleting a missing one is reported as a failure.
    EXPECT_FALSE(driver->DeleteFile(base + "b"));
    EXPECT_FALSE(driver->DeleteFile(driver->GetSaveDataPath())); // a folder
}

TEST_F(FileDriverTest, SearchesListMatchingEntries) {
    const std::string base = driver->GetSaveDataPath();
    Save("saves/one.sav", "1");
    Save("saves/two.sav", "22");
    Save("saves/note.txt", "n");
    fs::MakeFolders(base + "saves/folder.sav");

    // Runs a whole search and gathers its entries by name. FileSearchStart already fills in the
    // first match, hence the loop that stores before it asks for the next. A null search means no
    // match, and FileSearchEnd answers false for it.
    auto collect = [&](const std::string& pattern) {
        std::map<std::string, FileSearchInfo> found;
        FileSearchInfo info;
        IFileSearch* s = driver->FileSearchStart(pattern, &info);
        if (s) {
            do
                found[info.mName] = info;
            while (driver->FileSearchNext(s, &info));
        }
        EXPECT_EQ(driver->FileSearchEnd(s), s != nullptr);
        return found;
    };
    auto all = collect(base + "saves\\*.*");
    std::set<std::string> names;
    for (auto& [name, info] : all)
        names.insert(name);
    // The entries "." and ".." are listed too, so code that descends into folders must skip them.
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "one.sav", "two.sav", "note.txt", "folder.sav"}));
    EXPECT_EQ(all["two.sav"].mSize, 2u);
    EXPECT_FALSE(all["two.sav"].mIsFolder);
    EXPECT_TRUE(all["folder.sav"].mIsFolder);
    EXPECT_EQ(all["one.sav"].mLastWriteTime, static_cast<uint64_t>(fs::Stat(base + "saves/one.sav").mtime));

    // Folders match as files do: one.sav, two.sav and folder.sav.
    EXPECT_EQ(collect(base + "saves/*.sav").size(), 3u);
    EXPECT_EQ(collect(base + "saves/").size(), 6u); // an empty pattern is "*"
    EXPECT_TRUE(collect(base + "saves/*.png").empty());
    // A missing folder gives the same empty result as a pattern that matches nothing.
    EXPECT_TRUE(collect(base + "nowhere/*").empty());

    FileSearchInfo info;
    EXPECT_FALSE(driver->FileSearchNext(nullptr, &info));
    EXPECT_FALSE(driver->FileSearchEnd(nullptr));
}

} // namespace
} // namespace Vilo
