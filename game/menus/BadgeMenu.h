#pragma once

#include <memory>
#include <vector>

#include "framework/app/ResourceManager.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Rect.h"
#include "game/player/Badge.h"
#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class BadgeMenu;
class Label;
class PIEffect;
class Qv3Button;

// What the badge screen shows: 0 the gallery, 1 the badges a finished game
// earned (the award ceremony, then back to the game's end), 2 the award
// ceremony of badges not yet shown, opened from the profile.
using BADGEMENU_STATE = int;

// The three badge cards side by side: two cards of nine badges in a 3 x 3
// grid and the card of the four elite badges. Each card fades between
// dimmed and lit on its own.
class BadgeMenuContainer : public Qv3Widget {
public:
    explicit BadgeMenuContainer(BadgeMenu* menu);

    void Update() override;
    void Draw(Graphics* g) override;
    void TouchBegan(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    void Show() override;
    void PlayMenuMusic() override {}

    // The centre of a badge's cell inside its card; with absolute, the
    // container's absolute y is added.
    TPoint<int> GetAbsoluteBadgePosition(int id, bool absolute);
    // The left edge of a card position (0-2) in the container.
    int CardX(int card) const;
    // The grey level a card is drawn with: 255 lit, 155 dimmed.
    int CardGrey(int card) const;
    // Draws the badges of a card (every card for -1): the grey pass draws
    // the badges not yet earned, the colour pass the earned ones and their rings.
    void RenderBadges(Graphics* g, bool grayPass, int section);
    void RenderGrayBadges(Graphics* g);
    // A tap at (x, y) in the container: the tooltip of the badge whose cell
    // lies within the tolerance of it, when its card is the one in view.
    // True when the tap was on a badge (of any card).
    bool ShowBadgeTooltipAt(int x, int y);

    BadgeMenu* mMenu; // the owner
    float mSectionFade[3] = {1, 1, 1};
    float mSectionFadeRate[3] = {};
};

// The badge screen (interface slot 10) and, built with inProfile, the badge
// area of the profile menu. It owns a badge manager of its own; in states 1
// and 2 it presents the badges earned but not yet shown one after the other.
class BadgeMenu : public Qv3Widget, public Qv3ScrollWidgetListener, public Qv3ScrollWidgetClickListener {
public:
    static constexpr int kShownBadges = 22; // ids 22 and 23 are never drawn
    static constexpr int kCards = 3;
    static constexpr int kEliteRing = 4;

    explicit BadgeMenu(bool inProfile);
    ~BadgeMenu() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void TouchEnded(Touch*) override {}
    void Fade(float rate) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void ShowCompleted() override { Qv3Widget::ShowCompleted(); }
    void PlayMenuMusic() override;
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void AllowSlideIn(bool allow, Qv3Button* button) override;
    void DrawFrame(Graphics* g) override;
    void PageChanged(Qv3ScrollWidget*, int page, int) override;
    void ScrollTargetReached(ScrollWidget*) override;
    void ScrollTargetInterrupted(ScrollWidget*) override {}
    void ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) override;
    void ShowBackButton(bool show) override { mBackButtonShown = show; }

    // Starts the gallery (0) or an award sequence (1, 2) of the listed ids;
    // ids outside the shown badges are skipped.
    virtual void SetMode(BADGEMENU_STATE state, std::vector<int>* newBadges);
    int GetState() const { return mState; }
    void FadeSection(int section, float rate);

    // The award ceremony.
    bool IsCeremonyInProgress();
    // Takes a tap while a badge is being awarded: the quick exit, or the
    // badge finished at once.
    bool ContainerTouchEnded(Touch* touch);
    void DoNextBadge();
    void InitBadgeEffect();

    // The card (section) of a badge id: 0 and 1 the regular cards, 2 the elite card.
    static int BadgeSection(int id);
    // The card position of a badge: mirrored in the profile.
    int BadgeCard(int id) const { return mInProfile ? 2 - BadgeSection(id) : BadgeSection(id); }
    // The profile's stored level of a badge, clamped to the badge's levels.
    static int StoredLevel(int id);
    static bool IsShownBadgeId(int id) { return id >= 0 && id < kShownBadges; }
    // The badge being awarded, or -1.
    int PendingBadge() const;

    PIEffect* mUpgradeEffect = nullptr; // owned
    int mRingIndex = 0;
    ResourceRef mBadgeImageRef, mRingImageRef;
    CurvedVal mHeadingFade;
    BadgeMenuContainer* mContainer = nullptr; // child of the scroll view
    int mRequestedPage = 0;
    CurvedVal mCeremonyTimeline;
    CurvedVal mBadgeFlight;
    CurvedVal mOverlayAlpha;
    CurvedVal mOverlayFade;
    Label* mHeadingLabel = nullptr;
    Qv3Button* mContinueButton = nullptr;
    Qv3Button* mGameCenterButton = nullptr;
    Qv3Button* mPageButtons[2] = {}; // page left (id 1) and right (id 2) beside the bottom label; stand-alone only
    Label* mBottomLabel = nullptr;
    bool mInProfile;
    Label* mCollectionLabel = nullptr;
    Qv3ScrollWidget* mScrollWidget = nullptr;
    int mCurrentPage = 0;
    BADGEMENU_STATE mState = 0;
    int mNewBadgeIdx = -1;
    std::vector<int> mNewBadges;
    std::unique_ptr<BadgeManager> mBadgeManager;
    int mShownLevels[Badge::kNumBadges] = {};
    bool mBackButtonShown = true;
    // The badge being awarded has landed in its cell (its effect started).
    bool mBadgeLanded = false;

private:
    void BuildStandAlone();
    void UpdateStandAlone();
    void UpdateCeremony();
    void DrawCeremony(Graphics* g);
    // The badge being awarded over the dimmed screen, with its texts.
    void DrawAward(Graphics* g, int id);
    // The landing burst on the badge's cell.
    void DrawUpgradeEffect(Graphics* g);
    // The card under the view of the stand-alone strip.
    int PageUnderView() const;
    void StartCeremonyCurves(int timeline, int flight, int alpha, int fade);
    // Whether the other badge menu (the profile's badge area for the badge
    // screen, the badge screen for the profile's) is showing or shown: the
    // two draw from one resource group.
    bool OtherMenuOnShow() const;
    void DeleteUpgradeEffect();
    void EnableDuringCeremony(bool enable);
};

} // namespace Vilo
