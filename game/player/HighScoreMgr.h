#pragma once

#include <map>
#include <memory>
#include <string>

namespace Vilo {

// One mode's table of the ten best scores, best first.
class HighScoreTable {
public:
    static constexpr int kEntries = 10;

    struct Entry {
        std::wstring mName;
        int mScore = 0;
        bool mNewScore = false;
        int mProfileId = -1;
        bool mOwnedByProfile = false;
        int mPictureIndex = 0;
    };

    // Places the score, best first, and keeps ten; the new entry's index, or -1 when it did not place.
    int Submit(const Entry& entry);

    Entry mEntries[kEntries];
};

// The high-score tables, keyed by the mode's heading text.
class HighScoreMgr {
public:
    // The table of the key, created empty when missing.
    HighScoreTable* GetOrCreateTable(const std::wstring& key);

    std::map<std::wstring, std::unique_ptr<HighScoreTable>> mTables;
};

} // namespace Vilo
