#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Common.h"

namespace Vilo {

class Board;

// One of the 24 badges: it follows a statistic of the current game or of the
// player's profile and is earned in levels as the statistic reaches the
// badge's thresholds (the application's badge scores). The profile holds the
// levels; a badge keeps only a copy of its stored level.
class Badge {
public:
    static constexpr int kNumBadges = 24;
    // The stored level of an earned single-state badge.
    static constexpr int kSingleStateLevel = 5;

    Badge(int badgeIdx, Board* board) : mBadgeIdx(badgeIdx), mBoard(board) {}
    virtual ~Badge() = default;

    virtual int GetStat() = 0;
    virtual bool WantsMidGameCalc() = 0;
    virtual bool DoesBadgeApply() { return true; }
    virtual int GetMaxLevel();
    virtual bool IsProgressive() { return true; }
    virtual ViloString GetProgressString();
    virtual ViloString GetAwardString() = 0;
    virtual ViloString GetNextLevelString() = 0;
    virtual ViloString GetMaxLevelString() = 0;
    virtual int GetPrevLevelReq();
    virtual int GetNextLevelReq();
    virtual int GetLevelProgress() { return GetStat(); }
    virtual std::string GetGameCenterId(int levelIndex) = 0;

    ViloString GetTooltipHeader();
    ViloString GetTooltipBody();
    ViloString GetBadgeLevelName(bool next, bool coloured, bool trimmed);
    ViloString GetBadgeLevelColor(bool next);

    // The level thresholds of the badge; empty when the table has none.
    const std::vector<int>& Thresholds() const;
    static bool IsSingleState(int badgeIdx);

    int mBadgeIdx;
    int mLevel = 0;
    int mPrevLevel = 0;
    Board* mBoard; // not owned; none in the badge menu
};

// A badge earned once, with one look: stored at level 5, without level names.
class SingleStateBadge : public Badge {
public:
    using Badge::Badge;
};

// The 24 badges of one board (or of none) with the profile's stored levels.
class BadgeManager {
public:
    explicit BadgeManager(Board* board);
    BadgeManager(const BadgeManager&) = delete;
    BadgeManager& operator=(const BadgeManager&) = delete;

    // Selects the badge of an id (0-23) as the current badge.
    void SetBadge(int badgeIdx);
    // Copies the profile's stored levels into every badge.
    void SyncBadges();

    Badge* mCurrentBadge = nullptr;
    std::unique_ptr<Badge> mBadges[Badge::kNumBadges];
};

} // namespace Vilo
