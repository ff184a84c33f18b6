#pragma once

#include <string>
#include <vector>

namespace Vilo {

// The current player's profile: name, picture, rank, tutorial bits and the
// usage-sharing choice, stored in the player's folder. Writes answer whether
// they reached the disk.
class Profile {
public:
    // The longest name, copied from PROFILE_MAX_CHARS at start.
    static int MAX_CHARS;

    Profile() = default;
    virtual ~Profile() = default;

    // Renames the player; refused (false, nothing changed) for a name that is
    // empty, too long, holds a path or control character, or names another
    // listed player (compared without case).
    virtual bool RenameProfile(const std::wstring& oldName, const std::wstring& newName);
    // Writes the profile file and the list of players; false when a write failed.
    virtual bool WriteProfile();
    virtual bool WriteProfileList();
    // The folder of the player's files, below the data root ("users\<id>").
    std::string GetProfileDir() const;
    // The profile file's path.
    std::string GetProfilePath() const;

    int GetProfilePictureId() const { return mProfilePictureId; }
    void SetProfilePictureId(int id) { mProfilePictureId = id; }
    bool UsesPresetProfilePicture() const { return true; }
    int GetProfileId() const { return mProfileId; }
    // Tutorial bits 0 to 31 (bit 19: every help seen).
    bool HasClearedTutorial(int kind) const { return (mTutorialFlags >> (kind & 31)) & 1u; }
    void SetTutorialCleared(int kind, bool cleared);
    // The rank threshold of a rank (0 for rank 0, the last one past the end)
    // and the rank a point total reaches.
    long long GetRankPoints(unsigned rank) const;
    int GetRankAtPoints(long long points) const;

    std::wstring mName;
    int mProfileId = 0;
    int mProfilePictureId = 0;
    unsigned mTutorialFlags = 0;
    int mRank = 0;
    long long mRankPoints = 0;
    bool mUsageSharing = true;
    // The names of every player on this device; the current one among them.
    std::vector<std::wstring> mProfileNames;
    // Points needed for each rank from rank 1 on, ascending.
    std::vector<long long> mRankThresholds;

    // The game statistics in the board's numbering: two blocks, one of them
    // live (the board adds to it during play).
    static constexpr int kNumStats = 41;
    int mStats[2][kNumStats] = {};
    int mCurrentStatsBlock = 0;
    int* GetLiveStats() { return mStats[mCurrentStatsBlock & 1]; }
};

} // namespace Vilo
