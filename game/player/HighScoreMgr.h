#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Vilo {

class Buffer;
class FieldReader;
class HighScoreMgr;

// One table of the ten best results of a game mode or quest, best first.
class HighScoreTable {
public:
    static constexpr int kEntries = 10;

    struct Entry {
        std::wstring mName;
        int mTime = 0; // seconds since 1970; 0 for a generated entry
        int mScore = -1; // -1: an empty entry
        bool mNew = false; // submitted during this run; never stored
        int64_t mProfileId = 0;
        bool mPlayerEntry = false;
        int mPicture = 0;
    };

    HighScoreTable() = default;
    // An empty table whose mode is the game mode of its heading.
    HighScoreTable(const std::wstring& name, HighScoreMgr* manager);

    // Places a result below every equal or better one; false when it does not reach the table.
    bool Submit(const std::wstring& name, int score, int picture);
    // Fills the table with generated entries (upperStep -1: the step).
    void GenerateDefaults(int base, int step, int upperStep, bool onlyIfEmpty);
    // The table's name, mode and entries; Load reads them from the reader's
    // position and answers false when the data ran short.
    bool Load(FieldReader& in, int version);
    void Save(Buffer& out) const;

    std::wstring mName;
    int mMode = 7;
    Entry mEntries[kEntries];
    HighScoreMgr* mManager = nullptr;
};

// The high-score tables of every mode and quest, kept in one file shared by
// all players on the device.
class HighScoreMgr {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kMagic = 0xB9E7E3F9;
    // The name that replaces a generated entry carrying the player's name.
    static const wchar_t* const kReplacementName;

    HighScoreMgr() = default;
    HighScoreMgr(const HighScoreMgr&) = delete;
    HighScoreMgr& operator=(const HighScoreMgr&) = delete;

    // The table of a heading's table id, created empty when missing.
    HighScoreTable* GetOrCreateTable(const std::wstring& heading);
    // Submits to the heading's table and, when the result was placed, saves the file.
    bool Submit(const std::wstring& heading, const std::wstring& name, int score, int picture);
    void GenerateDefaults(const std::wstring& heading, int base, int step, int upperStep, bool onlyIfEmpty);
    void RenameDefaultScore(const std::wstring& playerName);
    // Reads the file; an unreadable one shows popup 263. A damaged one loads
    // nothing. False when nothing was loaded.
    bool Load(const std::string& path);
    bool Load(const Buffer& buffer);
    // Writes the file; a failed write shows popup 264 with the path and keeps
    // the tables marked as changed.
    bool Save(const std::string& path);
    bool Save(Buffer& buffer) const;

    // The check word of an entry: detects a score edited in the file.
    static int32_t CheckWord(int score, const std::wstring& name);

    std::map<std::wstring, HighScoreTable> mTables;
    bool mChanged = false;
};

} // namespace Vilo
