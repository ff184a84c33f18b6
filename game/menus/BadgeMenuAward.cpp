// The badge menu's award ceremony: the badges earned but not yet shown are
// presented one after the other over the dimmed screen, then land in their
// cells with a particle burst.

#include <algorithm>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/ScaledFont.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

Image** const kBigBadges[BadgeMenu::kShownBadges] = {
    &IMAGE_BADGES_BIG_INFERNO,          &IMAGE_BADGES_BIG_STELLAR,         &IMAGE_BADGES_BIG_CHROMATIC,
    &IMAGE_BADGES_BIG_BLASTER,          &IMAGE_BADGES_BIG_QUORVINER,       &IMAGE_BADGES_BIG_DIAMOND_MINE,
    &IMAGE_BADGES_BIG_RELIC_HUNTER,     &IMAGE_BADGES_BIG_ANNIHILATOR,     &IMAGE_BADGES_BIG_SUPERSTAR,
    &IMAGE_BADGES_BIG_LEVELORD,         &IMAGE_BADGES_BIG_BUTTERFLY_MONARCH, &IMAGE_BADGES_BIG_BUTTERFLY_BONANZA,
    &IMAGE_BADGES_BIG_LUCKY_STREAK,     &IMAGE_BADGES_BIG_CHAIN_REACTION,  &IMAGE_BADGES_BIG_DYNAMO,
    &IMAGE_BADGES_BIG_ELECTRIFIER,      &IMAGE_BADGES_BIG_HIGH_VOLTAGE,    &IMAGE_BADGES_BIG_ANTE_UP,
    &IMAGE_BADGES_BIG_THE_GAMBLER,      &IMAGE_BADGES_BIG_GLACIAL_EXPLORER, &IMAGE_BADGES_BIG_ICE_BREAKER,
    &IMAGE_BADGES_BIG_MILLIONAIRE,
};
// The ring of each level 1-4, then the elite ring.
Image** const kRings[5] = {&IMAGE_BADGES_BIG_BRONZE, &IMAGE_BADGES_BIG_SILVER, &IMAGE_BADGES_BIG_GOLD,
                           &IMAGE_BADGES_BIG_PLATINUM, &IMAGE_BADGES_BIG_ELITE};

ProfileMenu* TheProfileMenu() {
    return gApp != nullptr ? dynamic_cast<ProfileMenu*>(gApp->mInterfaceWidgets[kProfileMenuSlot]) : nullptr;
}

// Curves driven by the application's update counter move by themselves.
void Advance(CurvedVal& curve) {
    if (!curve.mTimeDriven) boardapp::AdvanceCurve(curve);
}

bool Running(CurvedVal& curve) { return curve.mCurveType != 0 && curve.GetInVal() < curve.mInMax; }

void LinkTo(CurvedVal& curve, int entry, CurvedVal* master) {
    boardapp::StartTableCurve(curve, entry);
    curve.mDriver = master;
}

} // namespace

int BadgeMenu::PendingBadge() const {
    if (mState != 1 && mState != 2) return -1;
    if (mNewBadgeIdx < 0 || mNewBadgeIdx >= static_cast<int>(mNewBadges.size())) return -1;
    return mNewBadges[mNewBadgeIdx];
}

bool BadgeMenu::IsCeremonyInProgress() {
    return (mState == 1 || mState == 2) && mOverlayAlpha.GetOutVal() > 0 &&
           mNewBadgeIdx < static_cast<int>(mNewBadges.size());
}

void BadgeMenu::SetMode(BADGEMENU_STATE state, std::vector<int>* newBadges) {
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    mState = state;
    mNewBadges.clear();
    DeleteUpgradeEffect();
    mNewBadgeIdx = -1;
    mRingIndex = 0;
    if (state != 1 && state != 2) {
        mBadgeManager->SyncBadges();
        for (int id = 0; id < Badge::kNumBadges; ++id) mShownLevels[id] = StoredLevel(id);
        for (CurvedVal* curve : {&mCeremonyTimeline, &mBadgeFlight, &mOverlayAlpha, &mOverlayFade}) *curve = CurvedVal();
        mHeadingFade.SetConstant(1.0f);
        return;
    }
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_NONE);
    // Ids from the stored list that name no shown badge are skipped.
    if (newBadges != nullptr)
        std::copy_if(newBadges->begin(), newBadges->end(), std::back_inserter(mNewBadges), IsShownBadgeId);
    mHeadingFade.SetConstant(0.0f);
    for (int id = 0; id < Badge::kNumBadges; ++id) {
        const int lastShown = profile != nullptr ? profile->mBadgeLevelsLastShown[id] : 0;
        mShownLevels[id] = std::clamp(lastShown, 0, Badge::IsSingleState(id) ? 5 : 4);
        if (profile != nullptr) profile->mBadgeLevelsLastShown[id] = profile->mBadgeLevels[id];
    }
    mBadgeManager->SyncBadges();
    DoNextBadge();
    mSlideAllowed = false;
}

void BadgeMenu::StartCeremonyCurves(int timeline, int flight, int alpha, int fade) {
    boardapp::StartTableCurve(mCeremonyTimeline, timeline);
    LinkTo(mBadgeFlight, flight, &mCeremonyTimeline);
    LinkTo(mOverlayAlpha, alpha, &mCeremonyTimeline);
    LinkTo(mOverlayFade, fade, &mCeremonyTimeline);
}

void BadgeMenu::DoNextBadge() {
    mBadgeImageRef.Release();
    mRingImageRef.Release();
    StartCeremonyCurves(16, 17, 18, 19);
    mBadgeLanded = false;
    ++mNewBadgeIdx;
    if (mNewBadgeIdx >= static_cast<int>(mNewBadges.size())) {
        if (gApp != nullptr && gApp->mProfile != nullptr) gApp->mProfile->mUnannouncedBadges.clear();
        if (!mInProfile) mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
        return;
    }
    const int id = mNewBadges[mNewBadgeIdx];
    const int card = BadgeCard(id);
    if (mInProfile) {
        if (ProfileMenu* profileMenu = TheProfileMenu()) profileMenu->SelectSection(card, true, false);
    } else if (card != mCurrentPage) {
        mRequestedPage = card;
        mScrollWidget->SetPageHorizontal(card, true);
    }
    if (gApp != nullptr && gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    if (gApp != nullptr) gApp->PlaySample(SOUND_BADGEAWARDED, 0, 1.0, 0);
    mRingIndex = std::max(StoredLevel(id) - 1, 0);
}

void BadgeMenu::InitBadgeEffect() {
    const int id = PendingBadge();
    if (id < 0 || PIEFFECT_BADGE_UPGRADE == nullptr) return;
    DeleteUpgradeEffect();
    mUpgradeEffect = PIEFFECT_BADGE_UPGRADE->Duplicate();
    if (mUpgradeEffect == nullptr) return;
    float scale = (gApp != nullptr ? gApp->mHeight : 768) / 1200.0f;
    if (Badge::IsSingleState(id)) scale *= BADGEMENU_ELITE_SCALE;
    const TPoint<int> cell = mContainer->GetAbsoluteBadgePosition(id, false);
    const int x = mContainer->CardX(BadgeCard(id)) - (mInProfile ? 0 : BADGEMENU_CONTAINER_X_OFFSET) + cell.x +
                  (mInProfile ? 0 : mContainer->mX);
    const int y = mScrollWidget->mY + cell.y - (mInProfile ? BADGE_MENU_PROFILE_BADGE_OFFSET_Y : BADGE_MENU_BADGE_OFFSET_Y);
    // Scaled for the screen, then moved to the badge's cell.
    ViloMatrix3& transform = mUpgradeEffect->mEmitterTransform;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) transform.m[row][col] *= scale;
    transform.m[0][2] += static_cast<float>(x);
    transform.m[1][2] += static_cast<float>(y);
    if (gApp != nullptr) gApp->PlaySample(SOUND_BADGEFALL, 0, 1.0, 0);
}

void BadgeMenu::EnableDuringCeremony(bool enable) {
    if (mContinueButton != nullptr) mContinueButton->SetDisabled(!enable);
    if (mGameCenterButton != nullptr) mGameCenterButton->SetDisabled(!enable);
    if (!mInProfile || gApp == nullptr) return;
    if (ProfileMenu* profileMenu = TheProfileMenu()) profileMenu->EnableScrolling(enable);
    if (Qv3Widget* strip = gApp->mInterfaceWidgets[kOptionsStripSlot]) strip->SetDisabled(!enable);
}

void BadgeMenu::UpdateCeremony() {
    if (mUpgradeEffect != nullptr) mUpgradeEffect->Update();
    if (mState != 1 && mState != 2) return;
    Advance(mCeremonyTimeline);
    Advance(mHeadingFade);
    const int id = PendingBadge();
    if (id >= 0 && mBadgeFlight.GetOutVal() < 0.1f) {
        if (!mBadgeLanded) {
            mBadgeLanded = true;
            InitBadgeEffect();
            mShownLevels[id] = StoredLevel(id); // the cell shows the new ring from here on
        } else if (mUpgradeEffect != nullptr ? mUpgradeEffect->HasTimelineExpired()
                                             : !Running(mCeremonyTimeline)) {
            // Without a landing effect the badge's timeline decides.
            DeleteUpgradeEffect();
            DoNextBadge();
        }
    }
    if (PendingBadge() >= 0 && mHeadingFade.GetOutVal() == 0 && Running(mCeremonyTimeline) &&
        mBadgeFlight.GetOutVal() < 1) {
        boardapp::StartTableCurve(mHeadingFade, 20);
        if (mHeadingLabel != nullptr) mHeadingLabel->mVisible = true;
    }
    const bool pending = PendingBadge() >= 0;
    EnableDuringCeremony(!pending);
    if (!pending && mState == 2) mState = 0;
    if (mOverlayFade.GetOutVal() < 0.4f) mSlideAllowed = true;
}

bool BadgeMenu::ContainerTouchEnded(Touch*) {
    const int id = PendingBadge();
    if (id < 0) return false;
    if (mCeremonyTimeline.GetInVal() < 0.75f && mBadgeFlight.GetOutVal() == 1.0f) {
        StartCeremonyCurves(12, 13, 14, 15);
        return true;
    }
    DeleteUpgradeEffect();
    mShownLevels[id] = StoredLevel(id);
    mBadgeManager->SetBadge(id);
    if (mBadgeManager->mCurrentBadge != nullptr) mBadgeManager->mCurrentBadge->mPrevLevel = StoredLevel(id);
    DoNextBadge();
    return true;
}

void BadgeMenu::DrawCeremony(Graphics* g) {
    const int id = PendingBadge();
    if (id >= 0 && mOverlayAlpha.GetOutVal() > 0 && gApp != nullptr) DrawAward(g, id);
    DrawUpgradeEffect(g);
}

void BadgeMenu::DrawUpgradeEffect(Graphics* g) {
    if (mUpgradeEffect == nullptr) return;
    // The effect stands where InitBadgeEffect put it, from the menu's place
    // on the screen, whether or not the award is still drawn: over Records
    // the menu lies inside the strip, not at the screen's origin.
    const TPoint<int> origin = GetAbsPos();
    g->PushState();
    g->mTransX = static_cast<float>(origin.x);
    g->mTransY = static_cast<float>(origin.y - DEVICE_EXTRA_HEIGHT);
    g->ClearClipRect();
    mUpgradeEffect->Draw(g);
    g->PopState();
}

void BadgeMenu::DrawAward(Graphics* g, int id) {
    const int screenW = gApp->mWidth, screenH = gApp->mHeight;
    const float a = mOverlayAlpha.GetOutVal() * mOverlayFade.GetOutVal();
    // The page dims over the first half of the overlay's fade and the texts
    // come in over it in the second half (leaving, they go first): they are
    // never drawn over a page not yet dimmed, where their outlined letters
    // stand out long before the dimming shows.
    const float dim = std::min(1.0f, 2 * a), texts = std::max(0.0f, 2 * a - 1);
    const int awardOffset = mInProfile ? BADGE_MENU_PROFILE_AWARD_OFFSET_Y : BADGE_MENU_AWARD_OFFSET_Y;
    const int badgeOffset = mInProfile ? BADGE_MENU_PROFILE_BADGE_OFFSET_Y : BADGE_MENU_BADGE_OFFSET_Y;
    g->PushState();
    g->mTransX = g->mTransY = 0; // the ceremony covers the screen
    g->ClearClipRect();
    g->SetColorizeImages(true);

    g->SetColor(Color(0, 0, 0, static_cast<int>(dim * BADGEMENU_AWARDED_ALPHA)));
    g->FillRect(0, 0, screenW, screenH);

    if (g->Get3D() != nullptr && IMAGE_AWARD_GLOW != nullptr) {
        const int w = static_cast<int>(IMAGE_AWARD_GLOW->GetWidth() * BOARD_BADGE_AWARD_SCALE);
        const int h = static_cast<int>(IMAGE_AWARD_GLOW->GetHeight() * BOARD_BADGE_AWARD_SCALE);
        const int x = (screenW - w) / 2, y = (screenH + awardOffset - h) / 2 + badgeOffset;
        const int v = static_cast<int>(a * 255);
        g->SetColor(Color(0, 0, 0, v));
        g->DrawImage(IMAGE_AWARD_GLOW, x, y, w, h);
        g->SetDrawMode(1);
        g->SetColor(Color(static_cast<int>(0.7f * v), v, static_cast<int>(0.9f * v), 255));
        g->DrawImage(IMAGE_AWARD_GLOW, x, y, w, h);
        g->SetDrawMode(0);
    }

    mBadgeManager->SetBadge(id);
    Badge* badge = mBadgeManager->mCurrentBadge;
    const int alpha = static_cast<int>(texts * 255);
    const int topY = mInProfile ? BADGEMENU_AWARDED_TOP_TEXT_Y : BADGEMENU_AWARDED_TOP_TEXT_Y_NOT_PROFILE;
    const int nameY = mInProfile ? BADGEMENU_AWARDED_TOP_TEXT_Y_NAME : BADGEMENU_AWARDED_TOP_TEXT_Y_NAME_NOT_PROFILE;
    if (alpha > 0 && FONT_SUBHEADER != nullptr && FONT_HUGE != nullptr && badge != nullptr) {
        // The layers take the ceremony's own colours, as every label sets
        // its own: colours pushed over them would be multiplied by whatever
        // the last text drawn in the font left there (a button's blue
        // stroke under Records).
        auto* subheader = dynamic_cast<ImageFont*>(FONT_SUBHEADER);
        Utils::SetFontLayerColor(subheader, 1, Qv3Widget::COLOR_SUBHEADING_1_FILL);
        Utils::SetFontLayerColor(subheader, 0, Qv3Widget::COLOR_SUBHEADING_1_STROKE);
        g->SetFont(FONT_SUBHEADER);
        g->SetColor(Color(255, 255, 255, alpha));
        // The first line's place is the top of the line: the title goes a
        // subheader's height below it. Written from its baseline, at the
        // stand-alone screen's place it would stand above the top edge.
        g->WriteString(Localised(3488, L"You have earned the"), screenW / 2,
                       awardOffset + topY + FONT_SUBHEADER->GetAscent(), -1, 0);
        const int subheaderHeight = FONT_SUBHEADER->GetHeight();
        const std::vector<ViloString>& names = gApp->mBadgeNames;
        // A badge-name list shorter than the id reads as an empty name.
        const std::wstring name = id < static_cast<int>(names.size()) ? names[id] : std::wstring();
        const std::wstring title = StrFormat(LocalisedFormat(71, L"%s%s%s Badge").c_str(),
                                             badge->GetBadgeLevelColor(false).c_str(),
                                             badge->GetBadgeLevelName(false, false, false).c_str(), name.c_str());
        const int titleY = awardOffset + nameY + topY + subheaderHeight;
        auto* huge = dynamic_cast<ImageFont*>(FONT_HUGE);
        Utils::SetFontLayerColor(huge, 1, Color::White);
        Utils::SetFontLayerColor(huge, 0, Color(150, 150, 150));
        g->SetFont(FONT_HUGE);
        g->SetScale(DIALOG_HEADER_FONT_SCALE, DIALOG_HEADER_FONT_SCALE, static_cast<float>(screenW / 2),
                    static_cast<float>(titleY));
        WriteScaledString(g, title, screenW / 2, titleY, -1, 0);
        g->SetScale(1, 1, 0, 0);
        g->SetFont(FONT_SUBHEADER);
        const int bottomY = BADGEMENU_AWARDED_BTM_TEXT_Y + (mInProfile ? 0 : BADGEMENU_AWARDED_BTM_TEXT_Y_OFFSET);
        const int pad = BADGEMENU_AWARDED_DESC_PAD_X;
        g->WriteWordWrapped(TRect<int>(pad, bottomY, screenW - 2 * pad, std::max(screenH - bottomY, 0)),
                            badge->GetAwardString(), -1, 0);
    }

    // The big badge and its ring fly between the cell and the middle.
    const float f = mBadgeFlight.GetOutVal();
    const float scale = 0.36f + 0.64f * f;
    const TPoint<int> cell = mContainer->GetAbsoluteBadgePosition(id, false);
    const TPoint<int> origin = mContainer->GetAbsPos();
    const float cellX = static_cast<float>(origin.x + mContainer->CardX(BadgeCard(id)) -
                                           (mInProfile ? 0 : BADGEMENU_CONTAINER_X_OFFSET) + cell.x);
    const float cellY = static_cast<float>(origin.y + cell.y);
    const float x = cellX + (screenW / 2.0f - cellX) * f;
    const float y = cellY + ((screenH + awardOffset) / 2.0f + badgeOffset - cellY) * f;
    g->SetColor(Color(255, 255, 255, static_cast<int>(mOverlayAlpha.GetOutVal() * 255)));
    const bool elite = Badge::IsSingleState(id);
    // No ring for a badge at level 0: the ring table starts at level 1.
    Image* ring = elite ? *kRings[kEliteRing] : StoredLevel(id) > 0 ? *kRings[std::min(mRingIndex, 3)] : nullptr;
    for (Image* image : {*kBigBadges[id], ring}) {
        if (image == nullptr) continue;
        const int w = static_cast<int>(image->GetWidth() * scale), h = static_cast<int>(image->GetHeight() * scale);
        g->DrawImage(image, static_cast<int>(x) - w / 2, static_cast<int>(y) - h / 2, w, h);
    }
    g->PopState();
}

} // namespace Vilo
