#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vilo {

class Board;
class Buffer;

// The current player: everything the game remembers about one player between
// runs, the rank system, and the list of every player on the device. The
// object holds one player at a time; switching players saves the current one
// and loads the other into the same object. The files are read and written by
// ProfileFile.cpp (one player) and ProfileList.cpp (the player list).
class Profile {
public:
    static constexpr int kNumStats = 41;
    static constexpr int kNumModes = 7;
    static constexpr int kNumBadges = 24;
    static constexpr int kNumQuestHelp = 40;
    static constexpr int kNumAdKinds = 5;
    static constexpr uint32_t kMagic = 0x391BEEF5;
    static constexpr int kVersion = 86;
    static constexpr int kOldestVersion = 71;
    static constexpr int kListVersion = 8;
    // The longest player name, copied from PROFILE_MAX_CHARS at start.
    static int MAX_CHARS;

    // The first-use hints of the tool and super-tool buttons.
    enum Hint { HINT_C, HINT_D, HINT_B, HINT_S0, HINT_S2, HINT_S3, HINT_S4, HINT_S5, HINT_S6, HINT_SPARE, kNumHints };

    Profile();
    Profile(const Profile&) = default;
    Profile& operator=(const Profile&) = default;
    Profile(Profile&&) = default;
    Profile& operator=(Profile&&) = default;
    virtual ~Profile() = default;

    // ---- The player (Profile.cpp) ----
    // Resets the current player to a new one: a fresh id, every value at its
    // default. Consent flags, purchases, the list and install values stay.
    void ClearProfile(bool keepName);
    int GetProfileId() const { return mProfileId; }
    // The rank a points total reaches (a whole number), and a rank's threshold.
    float GetRankAtPoints(int64_t points) const;
    int64_t GetRankPoints(unsigned rank) const;
    // Rank points one game's score earns.
    static int GetRankPointsBracket(int score);
    // Adds the board's earned rank points: banked, or applied to the rank.
    void UpdateRank(Board* board, bool bank);
    // Tutorials 0 to 31 (bit 19: every tutorial cleared); n is taken modulo 32.
    bool HasClearedTutorial(int n) const;
    void SetTutorialCleared(int n, bool cleared);
    void SetQuestHelpShown(int n, bool shown);
    bool WantQuestHelp(int n) const;
    bool UsesPresetProfilePicture() const { return true; }
    int GetProfilePictureId() const { return mProfilePictureId; }
    void SetProfilePictureId(int id) { mProfilePictureId = id; }
    std::wstring GetTotalTimePlayed() const;
    void AddRecentBadge(int badgeId);
    void UpdateReplayStatus();
    // Charges of a game mode; a negative amount spends. Each call writes the profile.
    void AddToolCharges(int mode, int amount);
    void AddSuperToolCharges(int mode, int amount);
    // The counters of the application's current game mode (0 outside 0-6).
    int64_t GetToolCharges() const;
    int64_t GetSuperToolCharges() const;
    // The counter a mode's tool or super-tool button uses; null outside 0-6.
    int64_t* ToolCounter(int mode);
    int64_t* SuperToolCounter(int mode);
    void SuperAdUsed();
    // Milliseconds until the next super-boost ad is allowed, never above the cool-down.
    int64_t GetCoolDownRemaining() const;
    // The live statistics block, and the larger value of a statistic in both blocks.
    int* GetLiveStats() { return mStats[mCurrentStatsBlock]; }
    const int* GetLiveStats() const { return mStats[mCurrentStatsBlock]; }
    int GetMaxStat(int stat) const;
    // Commits the live statistics (a board's save, a game's end): the live block
    // is copied over the other one, which becomes live.
    void SnapshotStats();
    // Sets a statistic in both blocks: a value a saved game holds (Zen's
    // score), which play does not add to and a load keeps whichever block
    // it makes live.
    void SetSavedStat(int stat, int value);
    // Whether the last load found a damaged file and reset the player.
    bool IsCorrupted() const { return mCorrupted; }

    // ---- The player's file (ProfileFile.cpp) ----
    // Writes the current player's file; false for an empty name or a failed write.
    bool WriteProfile();
    // Reads one player's file into the object; false, nothing changed, when
    // the file cannot be read or its magic or version is wrong. A damaged body
    // resets the player to ClearCorruptedProfile's values and marks it corrupted.
    bool LoadProfileHelper(const std::wstring& name);
    // LoadProfileHelper's work once the name's file was read (or not) from path into buffer.
    bool LoadProfileFile(const std::wstring& name, bool read, const std::string& path, const Buffer& buffer);
    // The file bytes of the current player, as WriteProfile stores them.
    void SaveToBuffer(Buffer& buffer) const;
    void ClearCorruptedProfile();

    // ---- The player list and the players' folders (ProfileList.cpp) ----
    // The folder of a name's files, below the data folder ("users\<folder>").
    static std::string GetProfileDir(const std::wstring& name);
    // The name's profile file below the data folder ("users\<folder>\profile.dat").
    static std::string GetProfileFile(const std::wstring& name);
    // The file of a name's profile, and a name's file or folder found without
    // regard to case, absolute; empty when the path is refused.
    static std::string GetProfilePath(const std::wstring& name);
    // The current player's profile file.
    std::string GetProfilePath() const { return GetProfilePath(mName); }
    static std::string DataPath(const std::string& relative);
    // Reads a file of the data folder; path becomes the file read (or last
    // tried, empty when refused). The path as spelt is read first and only a
    // failed read looks the file up without regard to case, so a file that
    // is there is read without a lookup.
    static bool ReadDataFile(const std::string& relative, Buffer& buffer, std::string& path);
    // The same with path already resolved from relative (empty when refused).
    static bool ReadDataFileAt(const std::string& relative, Buffer& buffer, std::string& path);
    // Writes the list file and the "LastUser" setting; false when the write failed.
    bool WriteProfileList();
    void ReadProfileList(std::wstring& current);
    bool LoadProfile(const std::wstring& name, bool saveFirst);
    bool CreateProfile(const std::wstring& name, bool clear);
    void DeleteProfile(const std::wstring& name);
    // Renames a player and its folder; false, nothing changed, when the new
    // name or its folder belongs to another player or the move failed.
    bool RenameProfile(const std::wstring& oldName, const std::wstring& newName);
    bool GetAnyProfile();
    bool ListAddName(const std::wstring& name);
    bool ListRemoveName(const std::wstring& name);
    void MoveProfileFiles();
    // Names compare without case (each character lower-cased with tolower).
    static bool NamesEqual(const std::wstring& a, const std::wstring& b);
    // The listed name whose folder is the name's folder, other than the name
    // itself (compared without case); empty when none.
    std::wstring FolderOwner(const std::wstring& name) const;

    // Identity and the player list.
    std::wstring mName;
    int mProfileId = 0;
    int mNextProfileId = 0;
    std::vector<std::wstring> mProfileNames;
    std::vector<int64_t> mRankThresholds;
    bool mPendingMove = false;
    bool mCorrupted = false;

    // Values of the install kept with the player list.
    int64_t mClockAdjustment = 0;
    int64_t mLastBootTime = 0;
    int64_t mLastWallTime = 0;
    int64_t mInstallValueA = 0;
    int mInstallValueB = 0;
    std::wstring mNumericTag;

    // Statistics.
    int mStats[2][kNumStats] = {};
    int mCurrentStatsBlock = 0;
    int mStartOfDayStats[kNumStats] = {};
    int mDayOfYear = 0;
    int mYear = 0;
    int mBestScores[kNumModes] = {};
    int mBestScoresOfDay[kNumModes] = {};
    bool mSavedGameBusy = false;
    int64_t mGamesFinished = 0;
    int mRecentScores[3] = {};
    int mRecentScoreIdx = 0;

    // Rank.
    int mRank = 0;
    int64_t mRankPoints = 0;
    int64_t mBankedRankPoints = 0;
    int64_t mSecondPoints = 0;
    int mSecondRank = 0;

    // Badges.
    int mBadgeLevels[kNumBadges] = {};
    int mBadgeLevelsLastShown[kNumBadges] = {};
    int mRecentBadges[3] = {-1, -1, -1};
    std::vector<int> mUnannouncedBadges;
    bool mInitialBadgeReportPending = true;

    // Progress flags.
    uint64_t mTutorialFlags = 0;
    bool mQuestHelpShown[kNumQuestHelp] = {};
    int mQuestKindsStarted = 0;
    bool mEndlessModeFlags[4] = {};
    int mQuestMenuPage = 0;
    bool mQuestMenuFlag = false;
    int mReplayStates[kNumModes] = {};
    int mPendingGameCenterScores[kNumModes] = {};
    // Per sibling game: notice while not installed, notice while installed.
    bool mSiblingNotices[2][2] = {};
    int mRatePromptState = 0;
    int mRatePromptTime = 0;
    int mProfilePictureId = 0;
    bool mMainMenuOptionsFlag = false;

    // Options and consent.
    bool mUsageSharing = false;
    bool mPartnerMarketing = false;
    bool mPublisherMarketing = false;
    bool mAutoHint = true;
    bool mPromotions = true;
    bool mCustomCursors = false;

    // Zen settings.
    bool mBreathModulation = false;
    bool mBreathIndicator = true;
    float mBreathSpeed = 0.42f;
    bool mAmbientSoundOn = false;
    std::string mAmbientSoundFile;
    bool mBinauralOn = false;
    std::string mBinauralFile;
    bool mAffirmationsOn = false;
    std::string mAffirmationFile;
    bool mSubliminalAffirmations = false;
    float mAffirmationSpeed = 0.5f;
    float mAffirmationVisibility = 0.5f;
    int mAmbientSoundIdx = 0;
    int mAffirmationSetIdx = 0;

    // Boost charges: tool counters of Classic, Zen, Diamond Mine and
    // Butterflies (Lightning, Ice Storm and Poker use Classic's), the two
    // spare tool counters, and a super-tool counter per mode.
    int64_t mToolCharges[4] = {};
    int64_t mSpareToolCharges[2] = {};
    int64_t mSuperToolCharges[kNumModes] = {};
    bool mHints[kNumHints] = {};
    uint64_t mLastSuperAdTime = 0;

    int8_t mPurchaseCount = 0;

    // Values stored in the file that nothing reads.
    std::wstring mStoredText1;
    std::wstring mStoredText2;
    bool mStoredFlag = false;
    bool mStoredFlags[40] = {};
    std::map<std::wstring, std::wstring> mStoredMap;
    int mStoredShort = 0;
    int mStoredBytes[5] = {};
    int mStoredValues[5] = {};
    int mGameData1 = 0;
    int mGameData2 = 0;
};

} // namespace Vilo
