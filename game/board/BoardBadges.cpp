// The board's badge awards: raises the profile's stored badge levels from the
// statistics of the current game.

#include <algorithm>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/player/Badge.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"

namespace Vilo {

// Appends each newly raised badge to badgeIds and writes its new level straight into the profile;
// without a profile nothing changes.
void Board::SyncUnAwardedBadges(std::vector<int>& badgeIds) {
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    if (profile == nullptr) return;
    if (!mBadgeManager) mBadgeManager = std::make_unique<BadgeManager>(this);
    for (int id = 0; id < Badge::kNumBadges; ++id) {
        mBadgeManager->SetBadge(id);
        Badge* badge = mBadgeManager->mCurrentBadge;
        // While mGameOverState is 0, only badges that ask for mid-game calculation are evaluated.
        if (mGameOverState == 0 && !badge->WantsMidGameCalc()) continue;
        if (badge->mPrevLevel >= badge->GetMaxLevel()) continue;
        if (!badge->DoesBadgeApply()) continue;
        const std::vector<int>& thresholds = badge->Thresholds();
        int earned = 0;
        // Counting stops at the first threshold not reached: with thresholds 10, 20, 30 and a stat
        // of 25, earned is 2.
        while (earned < static_cast<int>(thresholds.size()) &&
               badge->GetStat() >= thresholds[static_cast<size_t>(earned)])
            ++earned;
        const int level = earned > badge->mLevel && Badge::IsSingleState(id) ? Badge::kSingleStateLevel : earned;
        int& stored = profile->mBadgeLevels[id];
        // Stored levels only rise here, so a repeated call with unchanged statistics awards
        // nothing twice.
        if (level <= stored) continue;
        // An id already listed moves to the end instead of appearing twice.
        badgeIds.erase(std::remove(badgeIds.begin(), badgeIds.end(), id), badgeIds.end());
        if (gApp->mMetrics) gApp->mMetrics->PostBadgeMetrics(id, level);
        // stored refers into the profile, so the old level must be copied before the assignment
        // below overwrites it.
        profile->mBadgeLevelsLastShown[id] = stored;
        badgeIds.push_back(id);
        badge->mPrevLevel = stored;
        stored = level;
        profile->AddRecentBadge(id);
    }
}

} // namespace Vilo
