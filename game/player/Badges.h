#pragma once

// The 24 badges: each class names the statistic it follows and when it
// applies; its texts and Game Center id come from the badge's row of the
// catalogue (Badges.cpp).

#include <memory>

#include "game/player/Badge.h"

namespace Vilo {

// The texts, Game Center id and progressiveness of a badge's catalogue row.
template <class Base>
class CatalogueBadge : public Base {
public:
    using Base::Base;
    bool IsProgressive() override;
    ViloString GetProgressString() override;
    ViloString GetAwardString() override;
    ViloString GetNextLevelString() override;
    ViloString GetMaxLevelString() override;
    std::string GetGameCenterId(int levelIndex) override;
};

using LevelBadge = CatalogueBadge<Badge>;
using OneLevelBadge = CatalogueBadge<SingleStateBadge>;

#define QV3_BADGE(Name, Base)                                                                                        \
    class Name : public Base {                                                                                       \
    public:                                                                                                          \
        using Base::Base;                                                                                            \
        int GetStat() override;                                                                                      \
        bool WantsMidGameCalc() override;                                                                            \
        bool DoesBadgeApply() override;                                                                              \
    }

QV3_BADGE(InfernoBadge, LevelBadge);
QV3_BADGE(StellarBadge, LevelBadge);
QV3_BADGE(ChromaticBadge, LevelBadge);
QV3_BADGE(ClassicScoreBadge, LevelBadge);
QV3_BADGE(DiamondMineScoreBadge, LevelBadge);
QV3_BADGE(DiamondMineArtifactsBadge, LevelBadge);
QV3_BADGE(HypercubeAnnihilationBadge, OneLevelBadge);
QV3_BADGE(SupernovaBadge, OneLevelBadge);
QV3_BADGE(ClassicLevelBadge, OneLevelBadge);
QV3_BADGE(ButterfliesScoreBadge, LevelBadge);
QV3_BADGE(ButterfliesBigMoveBadge, LevelBadge);
QV3_BADGE(LuckyStreakBadge, LevelBadge);
QV3_BADGE(ChainReactionBadge, LevelBadge);
QV3_BADGE(DynamoBadge, LevelBadge);
QV3_BADGE(FinalFrenzyBadge, LevelBadge);
QV3_BADGE(LightningScoreBadge, LevelBadge);
QV3_BADGE(PokerScoreBadge, LevelBadge);
QV3_BADGE(PokerFlushesBadge, LevelBadge);
QV3_BADGE(IceStormScoreBadge, LevelBadge);
QV3_BADGE(IceStormColComboBadge, LevelBadge);
QV3_BADGE(MillionaireBadge, OneLevelBadge);
QV3_BADGE(TempBadge, LevelBadge);

#undef QV3_BADGE

// Destroys raze in a single move: its progress is not shown.
class BlasterBadge : public LevelBadge {
public:
    using LevelBadge::LevelBadge;
    int GetStat() override;
    bool WantsMidGameCalc() override { return true; }
    int GetLevelProgress() override { return -1; }
};

// The badge of an id (0-23) for a board or for none.
std::unique_ptr<Badge> CreateBadge(int badgeIdx, Board* board);

} // namespace Vilo
