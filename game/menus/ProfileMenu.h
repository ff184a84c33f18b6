#pragma once

#include <string>

#include "game/menus/ProfileMenuBase.h"
#include "game/ui/Qv3ScrollWidget.h"

namespace Vilo {

class BadgeMenu;
class HighScoresWidget;
class Label;
class Qv3Button;
class RankBarWidget;
class StatsMenuContainer;

// A card of the profile strip, by its index: 0-2 the badge cards (the elite
// card first), 3 the player's card, 4-9 the top scores of Classic, Diamond
// Mine, Butterflies, Lightning, Poker and Ice Storm; 10 none.
using PROFILE_SECTION = int;

// The player's card: rank, rank bar and the statistics list.
class ProfileMenuSection : public Qv3Widget {
public:
    ProfileMenuSection();

    void Draw(Graphics* g) override;
    // Draws the children dimmed to grey 155 as the card fades out.
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;

    RankBarWidget* mRankBar = nullptr;
    Label* mRankLabel = nullptr;
    StatsMenuContainer* mStats = nullptr;
};

// The strip of the ten cards, the client of the profile menu's scroll view.
class ProfileMenuContainer : public Qv3Widget, public Qv3ScrollWidgetListener {
public:
    static constexpr int kSections = 10;
    static constexpr int kScoreCards = 6;

    ProfileMenuContainer();

    void Update() override;
    void Draw(Graphics*) override {}
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void ButtonDepress(int) override {}
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}
    void PageChanged(Qv3ScrollWidget*, int, int) override {}

    // Lights the selected card and dims the others; a section outside 0-9 dims them all.
    void SelectionChanged(PROFILE_SECTION section);
    static std::wstring GetSectionHeading(PROFILE_SECTION section);
    // The game mode of top-score card k (0-5).
    static int ScoreCardMode(int card);

    BadgeMenu* mBadgeMenu = nullptr;
    ProfileMenuSection* mProfileSection = nullptr;
    HighScoresWidget* mHighScores[kScoreCards] = {};
    Widget* mSections[kSections] = {};
};

// The profile screen (interface slot 14): the player's picture and name
// over the swiped strip of badge, player and top-score cards.
class ProfileMenu : public ProfileMenuBase, public Qv3ScrollWidgetClickListener {
public:
    static constexpr float mSectionFadeSpeed = 0.04f;

    ProfileMenu();

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void TouchEnded(Touch*) override {}
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void ShowCompleted() override;
    void ButtonDepress(int id) override;
    void ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) override;

    void SelectSection(PROFILE_SECTION section, bool scroll, bool instant);
    static bool IsInBadgeSection() { return mCurrentSection >= 0 && mCurrentSection < 3; }
    void EnableScrolling(bool on);
    // The scroll position of a section's card; 0 outside 0-9.
    static int SectionPosition(PROFILE_SECTION section);
    // The section whose card lies nearest a scroll offset; -1 when none is near.
    static PROFILE_SECTION NearestSection(int scrollX);

    ProfileMenuContainer* mContainer = nullptr; // child of the scroll view
    Qv3ScrollWidget* mScrollWidget = nullptr;
    Label* mNameLabel = nullptr;
    Label* mSectionLabel = nullptr;
    int mLastScrollX = -10000;
    Qv3Button* mAchievementsButton = nullptr;
    Qv3Button* mLeaderboardsButton = nullptr;

    static PROFILE_SECTION mCurrentSection;
    static bool scrolledToSelection;
};

} // namespace Vilo
