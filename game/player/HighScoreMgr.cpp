/*
 * Keeps the high-score tables, ranks new results in them and stores them in one binary file. A
 * submission goes from the manager to the table of its heading, which also updates the current
 * profile's best scores; if the result placed, the application is asked to save. Loading runs
 * through a FieldReader and replaces tables only after the whole file was read, while saving
 * writes the same fields in the same order. Each entry carries a check word over its score and
 * name. mChanged records that the tables differ from the file.
 */
#include "game/player/HighScoreMgr.h"

#include <algorithm>
#include <cctype>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/MTRand.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/player/FieldReader.h"
#include "game/player/HighScoreNames.h"
#include "game/player/Profile.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"

namespace Vilo {

const wchar_t* const HighScoreMgr::kReplacementName = L"Challenger";

namespace {

// Both constants are part of the file format: with other values the check words already stored
// would no longer match, and Load would cut down the scores.
constexpr uint32_t kCheckSeed = 0x5A17C3E9;
constexpr uint32_t kCheckFactor = 0x01000193;
// The smallest stored entry: name count, score, time, picture, profile id, player flag, check word.
constexpr int kEntryBytes = 2 + 4 + 4 + 2 + 4 + 1 + 4;
// The smallest stored table: id, name, mode, entry count.
constexpr int kTableBytes = 2 + 2 + 2 + 4;

bool SameName(const std::wstring& a, const std::wstring& b) { return Profile::NamesEqual(a, b); }

// The customer-support request that ends the high-score file popups; '%'
// doubled so that the text can pass through the formatter.
std::wstring SupportRequest() {
    std::wstring address = gViloAppBase != nullptr
                               ? gViloAppBase->GetString("SUPPORT_ADDRESS", L"support@qv3.example")
                               : std::wstring(L"support@qv3.example");
    // The search resumes two characters on, past the pair just made; resuming at the next
    // character would find the inserted sign again and never end. "a%b" becomes "a%%b".
    for (size_t at = address.find(L'%'); at != std::wstring::npos; at = address.find(L'%', at + 2))
        address.insert(at, 1, L'%');
    return L"Please contact customer support at " + address + L".";
}

// The text is used as a format with the path as its argument, so any literal percent sign in it
// must be doubled. Without the application nothing is shown.
void ShowPopup(int id, const std::wstring& defaultText, const std::string& path) {
    if (gViloAppBase == nullptr) return;
    const std::wstring text = gViloAppBase->mLocalisedStrings.GetString(id, defaultText);
    gViloAppBase->Popup(ViloStringToString(StrFormat(text.c_str(), StringToWString(path).c_str())));
}

} // namespace

// Without the application the mode is 7, which Submit treats as having no best scores in the
// profile.
HighScoreTable::HighScoreTable(const std::wstring& name, HighScoreMgr* manager)
    : mName(name), mMode(gApp != nullptr ? gApp->ModeHeadingToGameMode(name) : 7), mManager(manager) {}

bool HighScoreTable::Submit(const std::wstring& name, int score, int picture) {
    Profile* profile = boardapp::CurrentProfile();
    // Only the seven game modes have best scores; quest tables have mode 7.
    if (profile != nullptr && mMode >= 0 && mMode < Profile::kNumModes) {
        // Done before ranking, so the profile's bests rise even when the result misses the table.
        profile->mBestScores[mMode] = std::max(profile->mBestScores[mMode], score);
        profile->mBestScoresOfDay[mMode] = std::max(profile->mBestScoresOfDay[mMode], score);
    }
    // Equal scores keep their place above the newcomer: 300 submitted to 500, 300, 300, 100 gets
    // rank 3 and pushes the 100 down. Empty entries hold -1, so even a score of 0 goes ahead of
    // them.
    int rank = 0;
    while (rank < kEntries && mEntries[rank].mScore >= score) ++rank;
    if (rank == kEntries) return false;
    // Moves from the back because source and target overlap; the tenth entry is overwritten and
    // lost. For rank 9 the range is empty and only the last entry is replaced.
    std::move_backward(mEntries + rank, mEntries + kEntries - 1, mEntries + kEntries);
    Entry& entry = mEntries[rank];
    entry.mName = name;
    entry.mScore = score;
    entry.mTime = static_cast<int>(hostkit::clock::WallSeconds());
    entry.mPicture = picture;
    entry.mProfileId = profile != nullptr ? profile->GetProfileId() : 0;
    entry.mPlayerEntry = true;
    entry.mNew = true;
    if (mManager != nullptr) mManager->mChanged = true;
    return true;
}

void HighScoreTable::GenerateDefaults(int base, int step, int upperStep, bool onlyIfEmpty) {
    if (upperStep == -1) upperStep = step;
    const int* pictures = DefaultHighScorePictures();
    for (int rank = 0; rank < kEntries; ++rank) {
        // Entries are kept best first, so a filled first entry ends the call before anything
        // changes.
        if (onlyIfEmpty && mEntries[rank].mScore >= 0) return;
        // Up to 99 draws for a name the higher ranks do not use; the last draw stands.
        int index = 0;
        for (int draw = 0; draw < 99; ++draw) {
            index = static_cast<int>(Rand() % kDefaultHighScoreNames);
            const bool used = std::any_of(mEntries, mEntries + rank, [&](const Entry& higher) {
                return higher.mName == gDefaultHighScoreNames[index];
            });
            // Rank 0 has no higher names to avoid and uses all 99 draws, so its name is the last
            // one drawn.
            if (rank > 0 && !used) break;
        }
        Entry& entry = mEntries[rank];
        entry.mName = gDefaultHighScoreNames[index];
        // The lower five ranks rise by step, the upper five by upperStep. With base 1000, step 100
        // and upperStep 500, ranks 9 to 5 get 1000 to 1400, rank 4 gets 1500 and rank 0 gets 3500.
        entry.mScore = rank < 5 ? base + 5 * step + (4 - rank) * upperStep : base + (9 - rank) * step;
        // Time 0 marks the entry as generated; RenameDefaultScore relies on it.
        entry.mTime = 0;
        entry.mNew = false;
        entry.mPicture = pictures[index];
        entry.mProfileId = -1;
        entry.mPlayerEntry = false;
    }
}

bool HighScoreTable::Load(FieldReader& in, int version) {
    mName = in.Utf8();
    mMode = in.Int16();
    // Version 1 stored no count and always held ten entries. Later counts are checked against the
    // bytes left, at 21 bytes an entry, before the loop trusts them.
    const int count = version == 1 ? kEntries : in.Count(kEntryBytes);
    const int64_t currentId = boardapp::CurrentProfile() != nullptr ? boardapp::CurrentProfile()->GetProfileId() : 0;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        entry.mName = in.Utf8();
        entry.mScore = in.Int32();
        entry.mTime = in.Int32();
        entry.mPicture = in.Int16();
        entry.mProfileId = in.Int32();
        entry.mPlayerEntry = in.Bool();
        // Player entries stored without a usable id are credited to the current profile, or get 0
        // when there is none.
        if (entry.mPlayerEntry && entry.mProfileId <= 0) entry.mProfileId = currentId;
        // A mismatch keeps the entry but leaves only the remainder of its score: 100,000 becomes
        // 160. An empty entry's -1 stays -1. The read must happen for every entry, as it also
        // moves the reader on to the next one.
        if (in.Int32() != HighScoreMgr::CheckWord(entry.mScore, entry.mName)) entry.mScore %= 256;
        if (i < kEntries) mEntries[i] = entry; // entries beyond ten are read and dropped
    }
    return !in.Damaged();
}

// The field order must match Load exactly, since nothing in the file labels the fields. All ten
// entries are written, empty ones included.
void HighScoreTable::Save(Buffer& out) const {
    out.WriteUTF8String(mName);
    out.WriteShort(static_cast<short>(mMode));
    out.WriteLong(kEntries);
    for (const Entry& entry : mEntries) {
        out.WriteUTF8String(entry.mName);
        out.WriteLong(entry.mScore);
        out.WriteLong(entry.mTime);
        out.WriteShort(static_cast<short>(entry.mPicture));
        out.WriteLong(static_cast<int>(entry.mProfileId));
        out.WriteBoolean(entry.mPlayerEntry);
        out.WriteLong(HighScoreMgr::CheckWord(entry.mScore, entry.mName));
    }
}

int32_t HighScoreMgr::CheckWord(int score, const std::wstring& name) {
    uint32_t word = static_cast<uint32_t>(score) ^ kCheckSeed;
    // Multiplying before each character makes the order of letters count, and unsigned arithmetic
    // wraps without undefined behaviour. An empty name gives just the score combined with the
    // seed.
    for (wchar_t c : name) word = (word * kCheckFactor) ^ static_cast<uint32_t>(c);
    return static_cast<int32_t>(word);
}

// The pointer stays valid while other tables are added, because map elements do not move. A new
// table marks the manager as changed.
HighScoreTable* HighScoreMgr::GetOrCreateTable(const std::wstring& heading) {
    const std::wstring id = gApp != nullptr ? gApp->GetHighScoreTableId(heading) : heading;
    auto found = mTables.find(id);
    if (found == mTables.end()) {
        found = mTables.emplace(id, HighScoreTable(id, this)).first;
        mChanged = true;
    }
    return &found->second;
}

bool HighScoreMgr::Submit(const std::wstring& heading, const std::wstring& name, int score, int picture) {
    const bool placed = GetOrCreateTable(heading)->Submit(name, score, picture);
    if (placed && gApp != nullptr) gApp->SaveHighscores(false);
    return placed;
}

void HighScoreMgr::GenerateDefaults(const std::wstring& heading, int base, int step, int upperStep,
                                    bool onlyIfEmpty) {
    GetOrCreateTable(heading)->GenerateDefaults(base, step, upperStep, onlyIfEmpty);
}

void HighScoreMgr::RenameDefaultScore(const std::wstring& playerName) {
    for (auto& [id, table] : mTables)
        for (HighScoreTable::Entry& entry : table.mEntries)
            if (entry.mTime == 0 && SameName(entry.mName, playerName)) {
                entry.mName = kReplacementName;
                mChanged = true;
            }
}

bool HighScoreMgr::Load(const std::string& path) {
    Buffer buffer;
    // An unreadable file is logged and reported to the player; a damaged one, further down, is
    // only logged.
    if (gViloAppBase == nullptr || !gViloAppBase->ReadBufferFromFile(path, &buffer)) {
        hostkit::log::Write(hostkit::log::Stream::Err, "HighScoreMgr: cannot read " + path);
        ShowPopup(263, L"Failed to read high score file!\n" + SupportRequest(), path);
        return false;
    }
    if (Load(buffer)) return true;
    hostkit::log::Write(hostkit::log::Stream::Err, "HighScoreMgr: damaged file " + path);
    return false;
}

bool HighScoreMgr::Load(const Buffer& buffer) {
    FieldReader in(buffer);
    const int version = in.Int32();
    // The version comes before the magic number in the file. An empty file reads as version 0 and
    // is refused here.
    if (version < 1 || static_cast<uint32_t>(in.Int32()) != kMagic || in.Damaged()) return false;
    // Parsed aside and taken over only when the whole file was read.
    std::map<std::wstring, HighScoreTable> loaded;
    const int tables = in.Count(kTableBytes);
    for (int i = 0; i < tables && !in.Damaged(); ++i) {
        const std::wstring id = in.Utf8();
        HighScoreTable table;
        // Set by hand because a default-constructed table has no manager, and Submit could not
        // mark the change without one.
        table.mManager = this;
        if (!table.Load(in, version)) return false;
        loaded[id] = table;
    }
    if (in.Damaged()) return false;
    // Tables from the file replace those with the same id; tables the file does not mention stay.
    for (auto& [id, table] : loaded) mTables[id] = table;
    mChanged = false;
    return true;
}

bool HighScoreMgr::Save(const std::string& path) {
    MkDir(GetFileDir(path));
    Buffer buffer;
    Save(buffer);
    if (gViloAppBase != nullptr && gViloAppBase->WriteBufferToFile(path, &buffer)) {
        // Cleared only after a successful write, so a failed save can be tried again.
        mChanged = false;
        return true;
    }
    hostkit::log::Write(hostkit::log::Stream::Err, "HighScoreMgr: cannot write " + path);
    ShowPopup(264, L"Failed to create high score file!\n\n%s\n\n" + SupportRequest(), path);
    return false;
}

bool HighScoreMgr::Save(Buffer& buffer) const {
    // The current version is written whatever was loaded, so a version 1 file becomes version 2 at
    // its next save.
    buffer.WriteLong(kVersion);
    buffer.WriteLong(static_cast<int>(kMagic));
    buffer.WriteLong(static_cast<int>(mTables.size()));
    for (const auto& [id, table] : mTables) {
        buffer.WriteUTF8String(id);
        table.Save(buffer);
    }
    return true;
}

} // namespace Vilo
