#pragma once

#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <string>

#include "framework/platform/ios/IFileDriver.h"

// The framework's read-only file layer. Readers open data files through the
// C-style p_fopen family. A file is served from a pak record when an archive
// holds its name, otherwise it is read whole from the file system at open and
// every later call works on those bytes in memory.

class PakCollection;

// One file inside an archive held in memory.
struct PakRecord {
    PakCollection* mCollection = nullptr;
    std::string mFileName;
    uint64_t mFileTime = 0;
    int mStartPos = 0;
    int mSize = 0;
};

// One archive: its platform file object (owned) and its bytes.
class PakCollection {
public:
    explicit PakCollection(Vilo::IFile* file);
    ~PakCollection();
    PakCollection(const PakCollection&) = delete;
    PakCollection& operator=(const PakCollection&) = delete;

    Vilo::IFile* mFile;
    uint8_t* mDataPtr;
};

// The handle of an open file. A handle without a record reads the bytes in
// mData: the loaded file's buffer, or a block another layer hands out.
struct PFILE {
    PakRecord* mRecord = nullptr;
    int mPos = 0;                    // read position within the record
    Vilo::IFile* mFile = nullptr;    // owned; null for a record or a memory block
    uint8_t* mData = nullptr;
    uint32_t mFileSize = 0;
    uint32_t mFilePos = 0;
    bool mOwnsData = false;          // closing frees mData (allocated with new[])
};

// A search among the pak records.
class PFindData : public Vilo::IFileSearch {
public:
    explicit PFindData(const std::string& pattern);

    Vilo::IFileSearch* mWHandle = nullptr; // platform search handle; stays null
    std::string mLastFind;
    std::string mFindCriteria;
};

enum {
    SEARCH_PAK_FIRST = 0,
    SEARCH_FILES_FIRST = 1,
    SEARCH_PAK_ONLY = 2,
    SEARCH_FILES_ONLY = 3
};

class PakInterfaceBase {
public:
    virtual void Cleanup() = 0;
    virtual PFILE* FOpen(const char* name, const char* mode, int order) = 0;
    virtual PFILE* FOpen(const wchar_t* name, const wchar_t* mode, int order) = 0;
    virtual int FClose(PFILE* file) = 0;
    virtual int FSeek(PFILE* file, long offset, int origin) = 0;
    virtual int FTell(PFILE* file) = 0;
    virtual int FRead(void* dst, int size, int count, PFILE* file) = 0;
    virtual int DecryptFRead(void* dst, int size, int count, PFILE* file) = 0;
    virtual int FGetC(PFILE* file) = 0;
    virtual int UnGetC(int c, PFILE* file) = 0;
    virtual char* FGetS(char* buffer, int size, PFILE* file) = 0;
    virtual wchar_t* FGetS(wchar_t* buffer, int size, PFILE* file);
    virtual int FEof(PFILE* file) = 0;
    virtual Vilo::IFileSearch* FindFirstFile(const char* pattern, Vilo::FileSearchInfo* info) = 0;
    virtual bool FindNextFile(Vilo::IFileSearch* search, Vilo::FileSearchInfo* info) = 0;
    virtual bool FindClose(Vilo::IFileSearch* search) = 0;
    virtual void SetFileSearchOrder(int order) = 0;
    virtual int GetFileSearchOrder() = 0;
    virtual bool GetFileTime(unsigned long long& time, const char* name, int order) = 0;
    virtual void SetPassCode(unsigned char code) = 0;

protected:
    ~PakInterfaceBase() = default;
};

class PakInterface : public PakInterfaceBase {
public:
    PakInterface();
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    void Cleanup() override;
    PFILE* FOpen(const char* name, const char* mode, int order) override;
    PFILE* FOpen(const wchar_t* name, const wchar_t* mode, int order) override;
    int FClose(PFILE* file) override;
    int FSeek(PFILE* file, long offset, int origin) override;
    int FTell(PFILE* file) override;
    int FRead(void* dst, int size, int count, PFILE* file) override;
    int DecryptFRead(void* dst, int size, int count, PFILE* file) override;
    int FGetC(PFILE* file) override;
    int UnGetC(int c, PFILE* file) override;
    char* FGetS(char* buffer, int size, PFILE* file) override;
    using PakInterfaceBase::FGetS;
    int FEof(PFILE* file) override;
    Vilo::IFileSearch* FindFirstFile(const char* pattern, Vilo::FileSearchInfo* info) override;
    bool FindNextFile(Vilo::IFileSearch* search, Vilo::FileSearchInfo* info) override;
    bool FindClose(Vilo::IFileSearch* search) override;
    void SetFileSearchOrder(int order) override;
    int GetFileSearchOrder() override;
    bool GetFileTime(unsigned long long& time, const char* name, int order) override;
    void SetPassCode(unsigned char code) override;

    PFILE* FOpen_Pak(const char* name, const char* mode);
    static PFILE* FOpen_File(const char* name, const char* mode);

    // Normalises a name to the key of the record map: the load-data folder
    // prefix dropped, separators folded to single backslashes, ".." applied,
    // letters upper-cased.
    static std::string FixFileName(const std::string& name);

protected:
    // Copies from the record at the handle's position, XOR-ing every byte
    // with the pass code when descramble is set. Returns the bytes copied.
    int ReadRecord(void* dst, int size, int count, PFILE* file, bool descramble);
    bool Descrambles() const { return mPassCode != 0 && mScrambleOnRead; }
    bool FindStep(PFindData* search, Vilo::FileSearchInfo* info);

    std::list<PakCollection> mPakCollectionList;
    std::map<std::string, PakRecord> mPakRecordMap;
    int mSearchOrder;
    unsigned char mPassCode;
    bool mScrambleOnRead;
};

extern PakInterface* gPakInterface;

inline PakInterface* GetPakPtr() { return gPakInterface; }

// Front ends. A handle with a record goes to the interface; a loaded file or
// memory block is served here without a virtual call. Positions past the end
// read nothing; the arithmetic is 64-bit so no request can wrap around.
PFILE* p_fopen(const char* name, const char* mode, int order = -1);
int p_fclose(PFILE* file);

inline bool p_HasRecord(PFILE* file) { return gPakInterface != nullptr && file->mRecord != nullptr; }

inline int p_fread(void* dst, int size, int count, PFILE* file)
{
    if (p_HasRecord(file))
        return gPakInterface->FRead(dst, size, count, file);
    if (size <= 0 || count <= 0 || file->mFilePos >= file->mFileSize)
        return 0;
    const uint64_t left = file->mFileSize - file->mFilePos;
    if (static_cast<uint64_t>(size) * static_cast<uint64_t>(count) > left)
        count = static_cast<int>(left / static_cast<uint64_t>(size));
    const uint32_t bytes = static_cast<uint32_t>(size) * static_cast<uint32_t>(count);
    if (bytes != 0)
        std::memcpy(dst, file->mData + file->mFilePos, bytes);
    file->mFilePos += bytes;
    return count;
}

inline int p_fseek(PFILE* file, long offset, int origin)
{
    if (p_HasRecord(file))
        return gPakInterface->FSeek(file, offset, origin);
    switch (origin) {
    case 0: file->mFilePos = static_cast<uint32_t>(offset); break;
    case 1: file->mFilePos = static_cast<uint32_t>(file->mFilePos + offset); break;
    case 2: file->mFilePos = static_cast<uint32_t>(file->mFileSize + offset); break;
    default: break;
    }
    return static_cast<int>(file->mFilePos);
}

inline int p_ftell(PFILE* file)
{
    if (p_HasRecord(file))
        return gPakInterface->FTell(file);
    return static_cast<int>(file->mFilePos);
}

inline int p_fgetc(PFILE* file)
{
    if (p_HasRecord(file))
        return gPakInterface->FGetC(file);
    if (file->mFilePos >= file->mFileSize)
        return -1;
    return file->mData[file->mFilePos++];
}

// Steps back one byte (never below the start); the byte itself is unchanged.
inline int p_ungetc(int c, PFILE* file)
{
    if (p_HasRecord(file))
        return gPakInterface->UnGetC(c, file);
    if (file->mFilePos > 0)
        --file->mFilePos;
    return c;
}

inline int p_feof(PFILE* file)
{
    if (p_HasRecord(file))
        return gPakInterface->FEof(file);
    return file->mFilePos >= file->mFileSize;
}

inline int p_GetFileSearchOrder()
{
    return gPakInterface != nullptr ? gPakInterface->GetFileSearchOrder() : SEARCH_FILES_ONLY;
}
