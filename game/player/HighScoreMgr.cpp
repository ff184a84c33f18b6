#include "game/player/HighScoreMgr.h"

namespace Vilo {

int HighScoreTable::Submit(const Entry& entry) {
    for (int i = 0; i < kEntries; ++i) {
        if (entry.mScore <= mEntries[i].mScore && !mEntries[i].mName.empty()) continue;
        for (int j = kEntries - 1; j > i; --j) mEntries[j] = mEntries[j - 1];
        mEntries[i] = entry;
        return i;
    }
    return -1;
}

HighScoreTable* HighScoreMgr::GetOrCreateTable(const std::wstring& key) {
    std::unique_ptr<HighScoreTable>& table = mTables[key];
    if (!table) table = std::make_unique<HighScoreTable>();
    return table.get();
}

} // namespace Vilo
