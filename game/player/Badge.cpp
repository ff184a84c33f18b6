/*
 * Turns a badge's stored level and its threshold list into the numbers, names and colours that
 * tooltips and award titles show. Levels come from the profile through StoredLevel, copied when
 * BadgeManager is built and again by SyncBadges, while thresholds are read from the application's
 * score table on each call. Level 0 means nothing earned yet, and level L is reached at threshold
 * L - 1 of the list, which is why the indices below are shifted by one. Without an application,
 * levels are 0, threshold lists are empty and texts use their defaults.
 */
#include "game/player/Badge.h"

#include <algorithm>

#include "game/app/Qv3App.h"
#include "game/player/Badges.h"
#include "game/player/Profile.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

struct LevelLook {
    int textId;
    const wchar_t* name;
    const wchar_t* colour;
};
// Each name carries its trailing separator: the award title writes the name
// straight in front of the badge's ("Bronze Inferno Badge"), and the tooltips
// take it with that last character trimmed ("a Bronze badge").
constexpr LevelLook kLevelLooks[] = {{3730, L"Bronze ", L"^FF6600^"},
                                     {3731, L"Silver ", L"^EEEEEE^"},
                                     {3732, L"Gold ", L"^FFEE00^"},
                                     {3733, L"Platinum ", L"^66BBFF^"},
                                     {0, L"", L""}};

ViloString Text(int id, const wchar_t* defaultText) {
    return gApp != nullptr ? gApp->mLocalisedStrings.GetString(id, defaultText) : ViloString(defaultText);
}

// The index is not checked here, so callers must pass one that lies within the profile's level
// array.
int StoredLevel(int badgeIdx) {
    const Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    return profile != nullptr ? profile->mBadgeLevels[badgeIdx] : 0;
}

} // namespace

bool Badge::IsSingleState(int badgeIdx) {
    return badgeIdx == 7 || badgeIdx == 8 || badgeIdx == 9 || badgeIdx == 21;
}

const std::vector<int>& Badge::Thresholds() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<int> none;
    // A score table short of this badge's line gives it no thresholds.
    if (gApp == nullptr || mBadgeIdx < 0 || mBadgeIdx >= static_cast<int>(gApp->mBadgeScores.size())) return none;
    return gApp->mBadgeScores[static_cast<size_t>(mBadgeIdx)];
}

int Badge::GetMaxLevel() { return static_cast<int>(Thresholds().size()); }

int Badge::GetPrevLevelReq() {
    const std::vector<int>& s = Thresholds();
    const int n = static_cast<int>(s.size());
    const int level = mLevel;
    if (level <= 0 || n == 0) return 0;
    int value = s[static_cast<size_t>(std::min(level, n) - 1)];
    // A progressive badge counts only the step between two levels: with thresholds 10, 25, 50 and
    // level 2 the result is 25 - 10 = 15.
    if (IsProgressive() && level >= 2) value -= s[static_cast<size_t>(level - 2 < n ? level - 2 : n - 1)];
    return value;
}

int Badge::GetNextLevelReq() {
    const std::vector<int>& s = Thresholds();
    const int n = static_cast<int>(s.size());
    const int level = std::max(mLevel, 0);
    if (n == 0) return 0;
    int value = s[static_cast<size_t>(level < n ? level : n - 1)];
    // Badge 18 keeps the full threshold: with 10, 25, 50 at level 1 it gives 25, another
    // progressive badge 15.
    if (IsProgressive() && level >= 1 && mBadgeIdx != 18) value -= s[static_cast<size_t>(std::min(level, n) - 1)];
    return value;
}

ViloString Badge::GetProgressString() {
    const std::vector<int>& s = Thresholds();
    const int n = static_cast<int>(s.size());
    if (mLevel == n) return ViloString();
    const int progress = GetLevelProgress();
    // Must subtract the same threshold as GetNextLevelReq, or the two numbers would count from
    // different origins. With 10, 25, 50, level 1 and a progress of 18, the text shows 8/15, and
    // for badge 18 it shows 18/25.
    const int base = IsProgressive() && mLevel >= 1 && mBadgeIdx != 18 && n > 0
                         ? s[static_cast<size_t>(std::min(mLevel, n) - 1)]
                         : 0;
    return StrFormat(Text(0, L"  (%i/%i)").c_str(), progress - base, GetNextLevelReq());
}

ViloString Badge::GetTooltipHeader() {
    ViloString name;
    if (gApp != nullptr && mBadgeIdx >= 0 && mBadgeIdx < static_cast<int>(gApp->mBadgeNames.size()))
        name = gApp->mBadgeNames[static_cast<size_t>(mBadgeIdx)];
    return name + GetProgressString();
}

ViloString Badge::GetTooltipBody() { return mLevel < GetMaxLevel() ? GetNextLevelString() : GetMaxLevelString(); }

ViloString Badge::GetBadgeLevelColor(bool next) {
    if (IsSingleState(mBadgeIdx)) return ViloString();
    // Stored levels are 0 to 5: the index stays within the five looks.
    const int index = std::clamp(next ? mLevel : std::max(mLevel - 1, 0), 0, 4);
    // At level 1 the current look is index 0 (bronze) and the next is index 1 (silver); level 0
    // also gives bronze for both.
    return kLevelLooks[index].colour;
}

ViloString Badge::GetBadgeLevelName(bool next, bool coloured, bool trimmed) {
    if (IsSingleState(mBadgeIdx)) return ViloString();
    const LevelLook& look = kLevelLooks[std::clamp(next ? mLevel : std::max(mLevel - 1, 0), 0, 4)];
    ViloString name = look.textId != 0 ? Text(look.textId, look.name) : ViloString();
    // Exactly one character is cut, so a translated name must end in a one-character separator
    // too.
    if (trimmed && !name.empty()) name.pop_back();
    if (!coloured) return name;
    return StrFormat(L"%s%s^%s^", GetBadgeLevelColor(next).c_str(), name.c_str(), Tooltip::mBodyTextColour.c_str());
}

BadgeManager::BadgeManager(Board* board) {
    for (int id = 0; id < Badge::kNumBadges; ++id) {
        mBadges[id] = CreateBadge(id, board);
        mBadges[id]->mLevel = mBadges[id]->mPrevLevel = StoredLevel(id);
    }
}

void BadgeManager::SetBadge(int badgeIdx) {
    // An id out of range keeps the earlier selection. The pointer is borrowed from mBadges, which
    // owns the badge.
    if (badgeIdx >= 0 && badgeIdx < Badge::kNumBadges) mCurrentBadge = mBadges[badgeIdx].get();
}

void BadgeManager::SyncBadges() {
    for (auto& badge : mBadges)
        if (badge) badge->mLevel = badge->mPrevLevel = StoredLevel(badge->mBadgeIdx);
}

} // namespace Vilo
