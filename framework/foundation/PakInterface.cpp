/*
 * Opens files from archive records held in memory or as loose files loaded whole through
 * gFileDriver, in the order the caller or mSearchOrder selects. FixFileName brings names to the
 * single spelling used as the record key, for opening, searching and file times alike. Reads from
 * a record pass through ReadRecord, which moves the position and undoes the XOR where wanted. A
 * search keeps only the last name it matched and resumes after it.
 */
#include "framework/foundation/PakInterface.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "framework/app/ViloAppBase.h"

// Archive bytes are scrambled with a one-byte XOR key. This only hides the
// content from a casual look; it protects nothing.
static const unsigned char kDefaultPassCode = 0xF7;

PakInterface* gPakInterface = new PakInterface();

// Takes ownership of file, which the destructor deletes. mDataPtr points into that file's buffer,
// so it is valid only as long as the collection keeps the file.
PakCollection::PakCollection(Vilo::IFile* file)
    : mFile(file)
    , mDataPtr(file != nullptr ? file->GetBuffer() : nullptr)
{
}

PakCollection::~PakCollection()
{
    delete mFile;
}

PFindData::PFindData(const std::string& pattern)
    : mFindCriteria(pattern)
{
    // FindNextFile checks this value before it casts an IFileSearch to PFindData.
    mKind = 1;
}

wchar_t* PakInterfaceBase::FGetS(wchar_t* buffer, int, PFILE*)
{
    return buffer;
}

PakInterface::PakInterface()
    : mSearchOrder(SEARCH_PAK_FIRST)
    , mPassCode(kDefaultPassCode)
    , mScrambleOnRead(false)
{
    // Has to run before gFileDriver is read below. If there is still no driver, mScrambleOnRead
    // stays false.
    Vilo::ViloAppBase::InitFileDriver();
    if (Vilo::gFileDriver != nullptr)
        mScrambleOnRead = Vilo::gFileDriver->SupportsMemoryMappedFiles();
}

// Open archive files point at their records, so they must not be used after this.
void PakInterface::Cleanup()
{
    mPakCollectionList.clear();
    mPakRecordMap.clear();
}

// An order of -1 means the configured one. The second source is tried only when the first returns
// null, and an unknown order goes to loose files alone.
PFILE* PakInterface::FOpen(const char* name, const char* mode, int order)
{
    if (order == -1)
        order = mSearchOrder;
    switch (order) {
    case SEARCH_PAK_FIRST:
        if (PFILE* file = FOpen_Pak(name, mode))
            return file;
        return FOpen_File(name, mode);
    case SEARCH_FILES_FIRST:
        if (PFILE* file = FOpen_File(name, mode))
            return file;
        return FOpen_Pak(name, mode);
    case SEARCH_PAK_ONLY:
        return FOpen_Pak(name, mode);
    default:
        return FOpen_File(name, mode);
    }
}

PFILE* PakInterface::FOpen(const wchar_t*, const wchar_t*, int)
{
    return nullptr;
}

PFILE* PakInterface::FOpen_Pak(const char* name, const char* mode)
{
    // Without archives no name can match: the name is not rewritten for nothing.
    if (mPakRecordMap.empty())
        return nullptr;
    // Archive records can only be read, so a mode such as "wb" finds nothing here.
    if (strcasecmp(mode, "r") != 0 && strcasecmp(mode, "rb") != 0 && strcasecmp(mode, "rt") != 0)
        return nullptr;
    auto it = mPakRecordMap.find(FixFileName(name));
    if (it == mPakRecordMap.end())
        return nullptr;
    PFILE* file = new PFILE();
    // The handle refers to the map's own record and the collection's bytes without copying either.
    file->mRecord = &it->second;
    file->mData = it->second.mCollection->mDataPtr + it->second.mStartPos;
    return file;
}

PFILE* PakInterface::FOpen_File(const char* name, const char*)
{
    Vilo::IFileDriver* driver = Vilo::gFileDriver;
    if (driver == nullptr)
        return nullptr;
    // The name is tried as given first, then below the load data path.
    Vilo::IFile* loaded = driver->CreateFile(std::string(name));
    if (loaded == nullptr)
        loaded = driver->CreateFile(driver->GetLoadDataPath() + name);
    if (loaded == nullptr)
        return nullptr;
    // Nothing else holds the object yet, so a failed load has to close and delete it here.
    if (!loaded->ForceLoad()) {
        loaded->Close();
        delete loaded;
        return nullptr;
    }
    // The file can be closed once its content is loaded, but the object must live on because mData
    // points into its buffer. The handle keeps it in mFile, and p_fclose deletes it.
    loaded->Close();
    PFILE* file = new PFILE();
    file->mFile = loaded;
    file->mData = loaded->GetBuffer();
    file->mFileSize = loaded->GetSize();
    return file;
}

int PakInterface::FClose(PFILE* file)
{
    delete file;
    return 0;
}

// Origins 0, 1 and 2 count from the start, the current position and the end; another value leaves
// the position alone. Files without a record are refused with -1.
int PakInterface::FSeek(PFILE* file, long offset, int origin)
{
    if (file->mRecord == nullptr)
        return -1;
    int64_t pos = file->mPos;
    switch (origin) {
    case 0: pos = offset; break;
    case 1: pos += offset; break;
    case 2: pos = static_cast<int64_t>(file->mRecord->mSize) + offset; break;
    default: break;
    }
    // A target outside the record is clamped, not rejected. In a record of 100 bytes, origin 2
    // with offset -10 gives 90, and with offset 10 gives 100.
    file->mPos = static_cast<int>(std::clamp<int64_t>(pos, 0, file->mRecord->mSize));
    return 0;
}

int PakInterface::FTell(PFILE* file)
{
    return file->mPos;
}

// Copies up to size * count bytes and returns the number of bytes, which FRead and DecryptFRead
// divide into whole items. With 10 bytes left, size 4 and count 3, it copies 10 and FRead reports
// 2, yet the position moves by all 10. The file must have a record.
int PakInterface::ReadRecord(void* dst, int size, int count, PFILE* file, bool descramble)
{
    if (size <= 0 || count <= 0)
        return 0;
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(file->mRecord->mSize) - file->mPos);
    // Multiplied in 64 bits, since size * count can exceed an int; the minimum then brings it back
    // into range.
    const int bytes = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(size) * count, left));
    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint8_t* in = file->mData + file->mPos;
    // XOR with the same key scrambles and descrambles. Only the copy in dst is changed, so the
    // archive bytes can be read again.
    for (int i = 0; i < bytes; ++i)
        out[i] = descramble ? in[i] ^ mPassCode : in[i];
    file->mPos += bytes;
    return bytes;
}

int PakInterface::FRead(void* dst, int size, int count, PFILE* file)
{
    // size is tested first because it is also the divisor.
    return size > 0 ? ReadRecord(dst, size, count, file, Descrambles()) / size : 0;
}

// Applies the key whatever Descrambles() says, unlike FRead.
int PakInterface::DecryptFRead(void* dst, int size, int count, PFILE* file)
{
    return size > 0 ? ReadRecord(dst, size, count, file, true) / size : 0;
}

int PakInterface::FGetC(PFILE* file)
{
    // Being unsigned, a 0xFF byte is returned as 255 and cannot be mistaken for the -1 that marks
    // the end.
    uint8_t c = 0;
    do {
        if (ReadRecord(&c, 1, 1, file, Descrambles()) == 0)
            return -1;
    } while (c == 13);
    // Carriage returns were skipped above, so "\r\n" reads as a single '\n'.
    return c;
}

// Only moves the position back: c is not stored, and the next read delivers the record's own byte.
int PakInterface::UnGetC(int c, PFILE* file)
{
    if (file->mPos > 0)
        --file->mPos;
    return c;
}

// Reads one line and keeps its '\n'. Carriage returns are dropped and take no room in the buffer:
// "ab\r\n" is stored as "ab\n". At most size - 1 characters are stored, leaving space for the
// final zero.
char* PakInterface::FGetS(char* buffer, int size, PFILE* file)
{
    if (size <= 0)
        return nullptr;
    int stored = 0;
    bool readAny = false;
    uint8_t c = 0;
    while (stored < size - 1 && ReadRecord(&c, 1, 1, file, Descrambles()) == 1) {
        readAny = true;
        if (c == 13)
            continue;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // Null means the end was reached before a byte was read. A lone carriage return still counts
    // as read and gives an empty string, as does a size of 1, which reads nothing.
    if (!readAny && size > 1)
        return nullptr;
    buffer[stored] = 0;
    return buffer;
}

int PakInterface::FEof(PFILE* file)
{
    return file->mPos >= file->mRecord->mSize;
}

// The pattern gets the same rewriting as the record keys, otherwise case or slashes would prevent
// a match. A returned search belongs to the caller until FindClose; when nothing matches it is
// deleted here.
Vilo::IFileSearch* PakInterface::FindFirstFile(const char* pattern, Vilo::FileSearchInfo* info)
{
    PFindData* search = new PFindData(FixFileName(pattern));
    if (FindStep(search, info))
        return search;
    delete search;
    return nullptr;
}

bool PakInterface::FindNextFile(Vilo::IFileSearch* search, Vilo::FileSearchInfo* info)
{
    if (search == nullptr || search->mKind != 1)
        return false;
    PFindData* find = static_cast<PFindData*>(search);
    if (find->mWHandle != nullptr)
        return false;
    return FindStep(find, info);
}

bool PakInterface::FindClose(Vilo::IFileSearch* search)
{
    delete search;
    return true;
}

// Walks the records in name order from the one after the last match. A
// pattern with '*' matches names that start with the part before it and end
// with the part after it (an empty or ".*" tail matches any ending).
bool PakInterface::FindStep(PFindData* search, Vilo::FileSearchInfo* info)
{
    const std::string& pattern = search->mFindCriteria;
    const size_t star = pattern.find('*');
    const std::string head = pattern.substr(0, star);
    const std::string tail = star == std::string::npos ? std::string() : pattern.substr(star + 1);

    // upper_bound finds the first name strictly after the last match, so a match is not reported
    // twice and no iterator has to be kept between calls.
    auto it = search->mLastFind.empty() ? mPakRecordMap.begin() : mPakRecordMap.upper_bound(search->mLastFind);
    for (; it != mPakRecordMap.end(); ++it) {
        const std::string& name = it->first;
        if (name.compare(0, head.size(), head) != 0)
            continue;
        if (star == std::string::npos) {
            info->mName = name;
            info->mIsFolder = false;
        } else {
            const bool anyEnding = tail.empty() || tail == ".*";
            // The length test comes first so that head and tail cannot overlap: "AB*BA" does not
            // match "ABA". It also keeps the subtraction below from wrapping.
            const bool endsWithTail = name.size() >= head.size() + tail.size()
                && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
            if (!anyEnding && !endsWithTail)
                continue;
            const size_t slash = name.rfind('\\');
            info->mName = slash == std::string::npos ? name : name.substr(slash + 1);
            const size_t matchedEnd = anyEnding ? name.size() : name.size() - tail.size();
            // A backslash within the part that '*' stands for marks a folder. For "DATA\*",
            // "DATA\A.TXT" is a file and "DATA\SUB\A.TXT" counts as a folder; a backslash inside
            // the tail does not count.
            info->mIsFolder = name.find('\\', head.size()) < matchedEnd;
        }
        info->mSize = static_cast<uint64_t>(it->second.mSize);
        info->mCreationTime = info->mLastWriteTime = info->mLastAccessTime = it->second.mFileTime;
        search->mLastFind = name;
        return true;
    }
    return false;
}

void PakInterface::SetFileSearchOrder(int)
{
    // The configured order stays SEARCH_PAK_FIRST: nothing in the system
    // changes it, and callers pass -1 to mean "the configured order".
}

int PakInterface::GetFileSearchOrder()
{
    return mSearchOrder;
}

bool PakInterface::GetFileTime(unsigned long long& time, const char* name, int order)
{
    if (order == -1)
        order = mSearchOrder;
    auto recordTime = [&]() -> bool {
        auto it = mPakRecordMap.find(FixFileName(name));
        // A miss sets time to 0, so the caller's old value does not remain.
        time = it != mPakRecordMap.end() ? it->second.mFileTime : 0;
        return it != mPakRecordMap.end();
    };
    auto fileTime = [&]() -> bool {
        Vilo::IFileDriver* driver = Vilo::gFileDriver;
        if (driver == nullptr)
            return false;
        time = driver->GetFileTime(std::string(name));
        // A time of 0 is taken as not found, and the load data path is tried next, as in
        // FOpen_File.
        if (time == 0)
            time = driver->GetFileTime(driver->GetLoadDataPath() + name);
        return time != 0;
    };
    switch (order) {
    case SEARCH_PAK_FIRST: return recordTime() || fileTime();
    case SEARCH_FILES_FIRST: return fileTime() || recordTime();
    case SEARCH_PAK_ONLY: return recordTime();
    default: return fileTime();
    }
}

// Bytes are decoded as they are read, so a new code also applies to later reads from files already
// open.
void PakInterface::SetPassCode(unsigned char code)
{
    mPassCode = code;
}

static bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Builds the record key: a leading load data path is removed, letters become upper case, a run of
// separators becomes one backslash, and ".." next to a separator removes the component before it.
// "Images//Sub/../a.png" becomes "IMAGES\A.PNG".
std::string PakInterface::FixFileName(const std::string& name)
{
    size_t start = 0;
    if (Vilo::gFileDriver != nullptr) {
        const std::string base = Vilo::gFileDriver->GetLoadDataPath();
        bool prefixed = !base.empty() && name.size() >= base.size();
        for (size_t i = 0; prefixed && i < base.size(); ++i) {
            const char a = name[i];
            const char b = base[i];
            // Either slash matches the other and letter case is ignored, so differently spelled
            // paths still lose the prefix.
            prefixed = (IsSeparator(a) && IsSeparator(b))
                || std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }
        if (prefixed)
            start = base.size();
    }

    std::string out;
    out.reserve(name.size() - start);
    bool lastWasSeparator = false;
    for (size_t i = start; i < name.size() && name[i] != 0; ++i) {
        const char c = name[i];
        if (IsSeparator(c)) {
            if (!lastWasSeparator)
                out += '\\';
            lastWasSeparator = true;
        } else if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
            const bool separatorNext = i + 2 < name.size() && IsSeparator(name[i + 2]);
            if (lastWasSeparator || separatorNext) {
                // Back up over the last written component.
                if (!out.empty()) {
                    // This removes the separator that ended the component; the loop then stops at
                    // the one before it, which stays.
                    out.pop_back();
                    while (!out.empty() && out.back() != '\\')
                        out.pop_back();
                }
                // Skips the second dot. After "SUB\.." lastWasSeparator is still true, so the
                // slash that follows adds no second backslash.
                ++i;
            }
            // Otherwise the first dot is dropped and the second handled next.
        } else {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            lastWasSeparator = false;
        }
    }
    return out;
}

PFILE* p_fopen(const char* name, const char* mode, int order)
{
    // gPakInterface is null until its own initialiser has run, so an earlier call from another
    // static initialiser goes to loose files.
    if (gPakInterface == nullptr)
        return PakInterface::FOpen_File(name, mode);
    return gPakInterface->FOpen(name, mode, order);
}

int p_fclose(PFILE* file)
{
    if (file == nullptr)
        return 0;
    // A loose file's mData lies in mFile's buffer and goes with it, and an archive file's belongs
    // to its collection. The array is therefore deleted separately only when mOwnsData says so.
    delete file->mFile;
    if (file->mOwnsData)
        delete[] file->mData;
    delete file;
    return 0;
}
