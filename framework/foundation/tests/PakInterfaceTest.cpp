/*
 * Checks file access along two routes that share the PFILE handle: files on disk and records in
 * archives held in memory. The disk tests write content files first and then mostly use the p_
 * functions, while the record tests register entries in a RecordPak. The routes differ in seeking:
 * on disk the new position is returned and may lie past the end, whereas a record seek answers 0
 * and is clamped to the record.
 */
#include "framework/foundation/PakInterface.h"

#include "framework/app/ViloAppBase.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "hostkit/testing/Testing.h"

namespace {

class PakInterfaceTest : public hostkit::testing::HostTest {
protected:
    // Opens a content file of n bytes valued 0, 1, 2, ...
    PFILE* OpenCounting(int n)
    {
        // Each byte's value equals its offset, so a byte that is read back tells where it came
        // from.
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>(i);
        roots.WriteContent("counting.bin", bytes);
        return p_fopen("counting.bin", "rb");
    }

    Vilo::ViloAppBase app; // initialises the file driver's folders
};

TEST_F(PakInterfaceTest, ReadsWholeElementsAndStopsAtTheEnd)
{
    PFILE* f = OpenCounting(30);
    ASSERT_NE(f, nullptr);
    unsigned char buf[64] = {};
    // The 30 bytes hold seven whole elements of four, so 28 are consumed. The two left over cannot
    // fill another element, and the next p_fread leaves them for p_fgetc.
    EXPECT_EQ(p_fread(buf, 4, 10, f), 7);
    EXPECT_EQ(p_ftell(f), 28);
    EXPECT_EQ(buf[27], 27);
    EXPECT_EQ(p_fread(buf, 4, 1, f), 0);
    EXPECT_EQ(p_fgetc(f), 28);
    EXPECT_EQ(p_fgetc(f), 29);
    EXPECT_EQ(p_fgetc(f), -1);
    EXPECT_TRUE(p_feof(f));
    p_fclose(f);
}

TEST_F(PakInterfaceTest, SeeksAndUngets)
{
    PFILE* f = OpenCounting(30);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(p_fseek(f, -2, 2), 28);
    EXPECT_EQ(p_ftell(f), 28);
    // From 28 this moves to 31, one past the file's size of 30, and is accepted.
    EXPECT_EQ(p_fseek(f, 3, 1), 31);
    EXPECT_EQ(p_fseek(f, 5, 0), 5);
    EXPECT_EQ(p_fseek(f, 1, 7), 5) << "an unknown origin changes nothing";
    const int c = p_fgetc(f);
    EXPECT_EQ(p_ungetc(c, f), c);
    EXPECT_EQ(p_fgetc(f), 5);
    p_fseek(f, 0, 0);
    // The pushed character is not stored: the read below still returns the file's own first byte,
    // 0.
    p_ungetc('x', f);
    EXPECT_EQ(p_ftell(f), 0) << "stepping back never goes before the start";
    EXPECT_EQ(p_fgetc(f), 0);
    p_fclose(f);
}

TEST_F(PakInterfaceTest, PositionsPastTheEndReadNothing)
{
    PFILE* f = OpenCounting(30);
    ASSERT_NE(f, nullptr);
    // The first byte is a marker that the file, with values 0 to 29, does not contain, so a stray
    // copy would show.
    unsigned char buf[8] = { 0xAA };
    EXPECT_EQ(p_fseek(f, 100, 0), 100);
    EXPECT_TRUE(p_feof(f));
    EXPECT_EQ(p_fgetc(f), -1);
    EXPECT_EQ(p_fread(buf, 1, 8, f), 0);
    p_fseek(f, -40, 0); // wraps to a huge unsigned position
    EXPECT_TRUE(p_feof(f));
    // Subtracting such a position from the file size in unsigned arithmetic would wrap to a large
    // count of bytes left.
    EXPECT_EQ(p_fread(buf, 4, 2, f), 0);
    EXPECT_EQ(buf[0], 0xAA) << "nothing was copied";

    p_fseek(f, 20, 0);
    // The product of the two arguments is near 2 to the power 62, far beyond a 32-bit int. Only 10
    // bytes remain, less than one element, so the position stays at 20.
    EXPECT_EQ(p_fread(buf, INT_MAX, INT_MAX, f), 0) << "a huge request does not overflow";
    EXPECT_EQ(p_fread(buf, 0, 4, f), 0);
    EXPECT_EQ(p_fread(buf, 4, -1, f), 0);
    EXPECT_EQ(p_ftell(f), 20);
    p_fclose(f);
}

TEST_F(PakInterfaceTest, OpensFromTheContentFolderOrByFullPath)
{
    roots.WriteContent("data/level.txt", "abc");
    PFILE* relative = p_fopen("data/level.txt", "rb", -1);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->mFileSize, 3u);
    p_fclose(relative);

    PFILE* full = p_fopen((roots.Content() + "/data/level.txt").c_str(), "rb");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(p_fgetc(full), 'a');
    p_fclose(full);

    // An empty file still gives a handle, already at its end; a null result is what a missing file
    // gives.
    roots.WriteContent("empty.txt", "");
    PFILE* empty = p_fopen("empty.txt", "rb");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(p_feof(empty));
    p_fclose(empty);

    EXPECT_EQ(p_fopen("data/missing.txt", "rb"), nullptr);
    EXPECT_EQ(gPakInterface->FOpen(L"data/level.txt", L"rb", -1), nullptr) << "wide names are not served";
    EXPECT_EQ(p_fclose(nullptr), 0);
}

TEST_F(PakInterfaceTest, FileTimeComesFromTheFileSystem)
{
    roots.WriteContent("timed.txt", "x");
    unsigned long long time = 0;
    EXPECT_TRUE(gPakInterface->GetFileTime(time, "timed.txt", -1));
    EXPECT_GT(time, 0u);
    EXPECT_FALSE(gPakInterface->GetFileTime(time, "untimed.txt", -1));
    EXPECT_EQ(p_GetFileSearchOrder(), SEARCH_PAK_FIRST);
}

TEST_F(PakInterfaceTest, FixFileNameNormalises)
{
    // Names become upper case with single backslashes, and ".." removes the folder before it:
    // x/y/../z loses y. With no folder to remove, ../x keeps a leading backslash. A lone "."
    // folder stays, while two dots inside a name shrink to one.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "a//b/c.txt", "A\\B\\C.TXT" },
        { "x/y/../z", "X\\Z" },
        { "a..b", "A.B" },
        { "data/../Images//Foo.png", "IMAGES\\FOO.PNG" },
        { "a/./b", "A\\.\\B" },
        { "../x", "\\X" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PakInterface::FixFileName(c.in), c.out) << c.in;

    // The load folder's prefix is cut off, so a full path and a relative name lead to the same
    // key.
    const std::string prefix = Vilo::gFileDriver->GetLoadDataPath();
    EXPECT_EQ(PakInterface::FixFileName(prefix + "sub/f.png"), "SUB\\F.PNG");

    const std::string longName(10000, 'q');
    EXPECT_EQ(PakInterface::FixFileName(longName + "/z").size(), 10002u) << "no fixed buffer";
}

// A pak interface with records that the test registers, each in an archive
// of its own held in memory.
class RecordPak : public PakInterface {
public:
    void Add(const std::string& name, const std::string& bytes, uint64_t time = 7)
    {
        mStorage.emplace_back(bytes.begin(), bytes.end());
        PakCollection& archive = mPakCollectionList.emplace_back(nullptr);
        archive.mDataPtr = mStorage.back().data();
        // The record is filed under its normalised name, which lets a lookup with other case or
        // slashes find it, while mFileName keeps the spelling given.
        PakRecord& record = mPakRecordMap[FixFileName(name)];
        record.mCollection = &archive;
        record.mFileName = name;
        record.mFileTime = time;
        record.mSize = static_cast<int>(bytes.size());
    }

    void SetScrambleOnRead(bool on) { mScrambleOnRead = on; }

private:
    // The archives hold raw pointers into these bytes. A list leaves its elements in place as it
    // grows, so earlier records stay readable.
    std::list<std::vector<uint8_t>> mStorage;
};

TEST(PakRecordTest, ReadsRecordsAndClampsSeeks)
{
    RecordPak pak;
    pak.Add("data/letters.txt", "ab\r\ncdef");
    EXPECT_EQ(pak.FOpen_Pak("data/letters.txt", "w"), nullptr);
    // Both the name and the mode are matched without regard to case, and the doubled backslash
    // counts as one.
    PFILE* f = pak.FOpen("DATA\\\\Letters.TXT", "Rb", -1);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->mRecord, nullptr);

    char line[16];
    EXPECT_STREQ(pak.FGetS(line, 16, f), "ab\n") << "carriage returns dropped";
    EXPECT_STREQ(pak.FGetS(line, 4, f), "cde") << "n - 1 characters and the terminator";
    EXPECT_STREQ(pak.FGetS(line, 16, f), "f");
    EXPECT_EQ(pak.FGetS(line, 16, f), nullptr);
    EXPECT_TRUE(pak.FEof(f));

    EXPECT_EQ(pak.FSeek(f, -100, 1), 0);
    EXPECT_EQ(pak.FTell(f), 0) << "clamped at the start";
    EXPECT_EQ(pak.FGetC(f), 'a');
    EXPECT_EQ(pak.FGetC(f), 'b');
    // Offset 2 holds the carriage return, so this read takes the line feed at offset 3.
    EXPECT_EQ(pak.FGetC(f), '\n') << "the carriage return is skipped";
    pak.FSeek(f, 1000, 0);
    EXPECT_EQ(pak.FTell(f), 8) << "clamped at the end";
    EXPECT_EQ(pak.FGetC(f), -1);
    pak.UnGetC('x', f);
    EXPECT_EQ(pak.FTell(f), 7);

    // Three bytes before the end of 8 is offset 5, where "def" begins.
    pak.FSeek(f, -3, 2);
    char bytes[8] = {};
    // One whole element of two bytes is counted, yet the odd third byte is copied as well.
    EXPECT_EQ(pak.FRead(bytes, 2, 4, f), 1) << "whole elements of what is left";
    EXPECT_EQ(std::string(bytes, 3), "def");
    EXPECT_EQ(pak.FRead(bytes, 0, 4, f), 0);
    pak.FSeek(f, 0, 0);
    EXPECT_EQ(pak.FRead(bytes, INT_MAX, INT_MAX, f), 0) << "the whole record is less than one element";
    pak.FClose(f);
}

TEST(PakRecordTest, DescramblesWithThePassCode)
{
    RecordPak pak;
    // With the pass code 0x20 these bytes descramble to 0x01 and 0x02.
    pak.Add("s.bin", std::string("\x21\x22", 2));
    pak.SetPassCode(0x20);
    PFILE* f = pak.FOpen("s.bin", "rb", SEARCH_PAK_ONLY);
    ASSERT_NE(f, nullptr);
    char out[2] = {};
    EXPECT_EQ(pak.FRead(out, 1, 2, f), 2);
    EXPECT_EQ(out[0], 0x21) << "plain reads leave bytes alone without scramble-on-read";
    pak.FSeek(f, 0, 0);
    EXPECT_EQ(pak.DecryptFRead(out, 1, 2, f), 2);
    EXPECT_EQ(std::string(out, 2), "\x01\x02");
    // With this flag set, ordinary reads descramble too, as FGetC shows below.
    pak.SetScrambleOnRead(true);
    pak.FSeek(f, 0, 0);
    EXPECT_EQ(pak.FGetC(f), 0x01);
    pak.FClose(f);
}

TEST(PakRecordTest, FrontEndsForwardRecordHandles)
{
    RecordPak pak;
    pak.Add("f.txt", "xyz");
    PFILE* f = pak.FOpen("f.txt", "rb", -1);
    ASSERT_NE(f, nullptr);
    char out[4] = {};
    // The handle comes from pak, but the free functions get no interface object and must recognise
    // a record by the handle alone.
    EXPECT_EQ(p_fread(out, 1, 4, f), 3);
    EXPECT_TRUE(p_feof(f));
    EXPECT_EQ(p_fseek(f, 1, 0), 0) << "record seeks answer 0";
    EXPECT_EQ(p_ftell(f), 1);
    EXPECT_EQ(p_fgetc(f), 'y');
    EXPECT_EQ(p_fclose(f), 0);
}

TEST(PakRecordTest, SearchesRecordsByPattern)
{
    RecordPak pak;
    pak.Add("images/a.png", "1", 11);
    pak.Add("images/b.jpg", "22", 12);
    pak.Add("images/sub/c.png", "333", 13);
    pak.Add("sounds/d.ogg", "4444", 14);

    auto collect = [&pak](const char* pattern) {
        std::vector<std::string> found;
        Vilo::FileSearchInfo info;
        Vilo::IFileSearch* search = pak.FindFirstFile(pattern, &info);
        if (search == nullptr)
            return found;
        // FindFirstFile has already filled info with the first match, so the body runs before the
        // search moves on. A null search returns earlier and needs no FindClose.
        do
            found.push_back(info.mName + (info.mIsFolder ? "/" : "") + ":" + std::to_string(info.mSize));
        while (pak.FindNextFile(search, &info));
        EXPECT_TRUE(pak.FindClose(search));
        return found;
    };
    // The star also spans the sub folder: images/sub/c.png matches, is listed by its last part and
    // marked as a folder, with the record's own size.
    EXPECT_EQ(collect("images/*.png"), (std::vector<std::string> { "A.PNG:1", "C.PNG/:3" }));
    EXPECT_EQ(collect("images/*"), (std::vector<std::string> { "A.PNG:1", "B.JPG:2", "C.PNG/:3" }));
    EXPECT_EQ(collect("images/*.*"), (std::vector<std::string> { "A.PNG:1", "B.JPG:2", "C.PNG/:3" }));
    // Without a star the pattern matches what lies below the folder, and the name keeps its whole
    // path.
    EXPECT_EQ(collect("sounds"), (std::vector<std::string> { "SOUNDS\\D.OGG:4" }));
    EXPECT_TRUE(collect("music/*").empty());

    Vilo::FileSearchInfo info;
    // This search object was not handed out by pak, so it must be refused.
    Vilo::IFileSearch driverSearch;
    EXPECT_FALSE(pak.FindNextFile(&driverSearch, &info)) << "not a record search";

    unsigned long long time = 0;
    EXPECT_TRUE(pak.GetFileTime(time, "Images\\B.jpg", SEARCH_PAK_ONLY));
    EXPECT_EQ(time, 12u);
    EXPECT_FALSE(pak.GetFileTime(time, "images/none.png", SEARCH_PAK_ONLY));
}

} // namespace
