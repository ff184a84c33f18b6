/*
 * Lays out, draws and handles taps on the badge gallery, either as a screen of its own or as a
 * part of the profile. A static table gives each shown badge its card, cell and image, and drawing
 * and hit testing both find their cells through it, so the two stay in step. The menu owns the
 * state: shown levels, current page and ceremony mode. The container, a child of the scroll view,
 * reads that state back through mMenu. On each update the stand-alone menu picks the card under
 * the view and sets the fade rates, which the container turns into grey levels. Content has to be
 * loaded before the assets are linked, as Show does.
 */
#include "game/menus/BadgeMenu.h"

#include <algorithm>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "framework/render/RenderEffect.h"
#include "framework/render/RenderEffectAutoState.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/ProfileMenu.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

// The image is held as the address of a global pointer and read only when a badge is drawn, so the
// table always sees the pointer's present value.
struct BadgeLook {
    int mSection;   // 0 and 1 the regular cards, 2 the elite card
    int mCell;      // regular: 0-8 left to right, top to bottom; elite: 0-3
    Image** mSmall; // the grid's image
};

// Indexed by badge id, so the order of the rows must not change. The ids do not run card by card:
// 7, 8, 9 and 21 belong to the elite card, while 10 and 11 fill the last two cells of card 0.
const BadgeLook kBadgeLooks[BadgeMenu::kShownBadges] = {
    {0, 0, &IMAGE_BADGES_SMALL_INFERNO},         {0, 1, &IMAGE_BADGES_SMALL_STELLAR},
    {0, 2, &IMAGE_BADGES_SMALL_CHROMATIC},       {0, 3, &IMAGE_BADGES_SMALL_BLASTER},
    {0, 4, &IMAGE_BADGES_SMALL_QUORVINER},       {0, 5, &IMAGE_BADGES_SMALL_DIAMOND_MINE},
    {0, 6, &IMAGE_BADGES_SMALL_RELIC_HUNTER},    {2, 0, &IMAGE_BADGES_SMALL_ANNIHILATOR},
    {2, 1, &IMAGE_BADGES_SMALL_SUPERSTAR},       {2, 2, &IMAGE_BADGES_SMALL_LEVELORD},
    {0, 7, &IMAGE_BADGES_SMALL_BUTTERFLY_MONARCH}, {0, 8, &IMAGE_BADGES_SMALL_BUTTERFLY_BONANZA},
    {1, 0, &IMAGE_BADGES_SMALL_LUCKY_STREAK},    {1, 1, &IMAGE_BADGES_SMALL_CHAIN_REACTION},
    {1, 2, &IMAGE_BADGES_SMALL_DYNAMO},          {1, 3, &IMAGE_BADGES_SMALL_ELECTRIFIER},
    {1, 4, &IMAGE_BADGES_SMALL_HIGH_VOLTAGE},    {1, 5, &IMAGE_BADGES_SMALL_ANTE_UP},
    {1, 6, &IMAGE_BADGES_SMALL_THE_GAMBLER},     {1, 7, &IMAGE_BADGES_SMALL_GLACIAL_EXPLORER},
    {1, 8, &IMAGE_BADGES_SMALL_ICE_BREAKER},     {2, 3, &IMAGE_BADGES_SMALL_MILLIONAIRE},
};

// Change of fade per update: a card goes from dimmed to lit in about 25 updates (1 / 0.04).
constexpr float kSectionFadeSpeed = 0.04f;

TooltipManager* Tooltips() { return gApp != nullptr ? gApp->mTooltipManager.get() : nullptr; }

void ClearTooltips() {
    if (TooltipManager* tooltips = Tooltips()) tooltips->ClearTooltipsWithAnimation();
}

bool TooltipShown() {
    TooltipManager* tooltips = Tooltips();
    return tooltips != nullptr && tooltips->HasToolTips();
}

int ScreenWidth() { return gApp != nullptr ? gApp->mWidth : static_cast<int>(DEVICE_WIDTH_F); }

// Centres one cel on (x, y). Halves are rounded down, so a cel 45 wide starts 22 to the left of x.
// A null image draws nothing, which lets callers pass the image globals unchecked.
void DrawCentredImage(Graphics* g, Image* image, int cel, int x, int y) {
    if (image == nullptr) return;
    const TRect<int> source = image->GetCelRect(cel);
    g->DrawImage(image, x - source.width / 2, y - source.height / 2, source);
}

} // namespace

// ---- The cards ----

BadgeMenuContainer::BadgeMenuContainer(BadgeMenu* menu) : Qv3Widget(10, false, 17), mMenu(menu) {
    // Three cards, each followed by one padding. The height comes from the menu, so the menu must
    // have its own size before it creates the container. The stand-alone strip also gets a margin
    // at both ends.
    const int strip = 3 * (PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH + PROFILEMENU_PROFILE_SECTION_PADDING);
    if (menu->mInProfile)
        Resize(0, 0, strip, menu->mHeight);
    else
        Resize(0, 0, strip + 2 * BADGEMENU_CONTAINER_X_OFFSET,
               menu->mHeight - BADGEMENU_CONTAINER_OFFSET_NOT_PROFILE - BADGEMENU_CONTAINER_BOTTOM_NOT_PROFILE -
                   BADGEMENU_CONTAINER_TOP_NOT_PROFILE);
    mIsSlidingMenu = false;
}

void BadgeMenuContainer::Update() {
    mTargetX = mX; // the scroll view places the strip
    Qv3Widget::Update();
    for (int card = 0; card < BadgeMenu::kCards; ++card) {
        // A rate of 0 means the card is at rest and keeps its fade.
        if (mSectionFadeRate[card] == 0) continue;
        mSectionFade[card] += mSectionFadeRate[card];
        // A step past either end is cut back to it and stops the fade: 0.98 + 0.04 becomes 1 with
        // rate 0. The stand-alone menu sets the rates again on every update, so there this clamp
        // is what holds a card at fully lit or fully dimmed.
        if (mSectionFade[card] < 0 || mSectionFade[card] > 1) {
            mSectionFade[card] = std::clamp(mSectionFade[card], 0.0f, 1.0f);
            mSectionFadeRate[card] = 0;
        }
    }
}

// Each showing starts with the strip back at x 0. Rest, target and actual position are set
// together so that no leftover target pulls it away.
void BadgeMenuContainer::Show() {
    Qv3Widget::Show();
    mRestX = mTargetX = 0;
    Move(0, mY);
}

// In the stand-alone strip the result already includes the left margin; callers that add a cell
// position have to allow for that.
int BadgeMenuContainer::CardX(int card) const {
    const int step = PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH + PROFILEMENU_PROFILE_SECTION_PADDING;
    return (mMenu->mInProfile ? 0 : BADGEMENU_CONTAINER_X_OFFSET) + card * step;
}

// Maps fade 0 to 155, 0.5 to 205 and 1 to 255. A card number out of range counts as fully lit.
int BadgeMenuContainer::CardGrey(int card) const {
    const float fade = card >= 0 && card < BadgeMenu::kCards ? mSectionFade[card] : 1.0f;
    return static_cast<int>(255 - 100 * (1 - fade));
}

// The x is relative to the badge's card, plus the strip's margin when stand-alone, and never
// includes the card's own place; callers add CardX. Ids that are not shown give (0, 0).
TPoint<int> BadgeMenuContainer::GetAbsoluteBadgePosition(int id, bool absolute) {
    if (!BadgeMenu::IsShownBadgeId(id)) return TPoint<int>(0, 0);
    const int w = PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH, e = BADGE_MENU_ELITE_BADGE_PADDING;
    const BadgeLook& look = kBadgeLooks[id];
    TPoint<int> pos;
    // Elite cells form a 2 x 2 block around the card's centre: 0 upper left, 1 upper right, 2
    // lower left, 3 lower right.
    if (look.mSection == 2) {
        pos.x = w / 2 + (look.mCell % 2 == 0 ? -e : e);
        pos.y = mHeight / 2 + (look.mCell < 2 ? -e : e);
    } else {
        // Column and row come from the cell number: cell 5 gives 5 % 3 - 1 = 1, the right column,
        // and 5 / 3 = 1, the second row.
        pos.x = w / 2 + (look.mCell % 3 - 1) * BADGE_MENU_BADGES_POS_2;
        pos.y = BADGE_MENU_BADGES_POS_Y + (look.mCell / 3) * BADGE_MENU_BADGES_POS_Y_DELTA;
    }
    // Only y is made absolute; x stays relative to the card even when absolute is set.
    if (absolute) pos.y += GetAbsPos().y;
    if (!mMenu->mInProfile) {
        pos.x += BADGEMENU_CONTAINER_X_OFFSET;
        pos.y += BADGE_MENU_BADGES_POS_OFFSET_NOT_PROFILE;
    }
    return pos;
}

void BadgeMenuContainer::Draw(Graphics* g) {
    const int w = PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH;
    // The incoming alpha is kept and only the grey is replaced, so a fade of the whole menu still
    // reaches the cards and badges.
    const int alpha = g->GetColor().mAlpha;
    for (int card = 0; card < BadgeMenu::kCards; ++card) {
        const int grey = CardGrey(card);
        g->SetColor(Color(grey, grey, grey, alpha));
        DrawSwipeCard(g, TRect<int>(CardX(card), 0, w, mHeight), true);
    }
    // Both badge passes come after all the cards, so a neighbouring card's background cannot cover
    // a badge. Unearned badges go first, then the earned ones with the rings.
    RenderGrayBadges(g);
    RenderBadges(g, false, -1);
}

void BadgeMenuContainer::RenderGrayBadges(Graphics* g) {
    Graphics3D* g3d = g->Get3D();
    RenderEffect* effect =
        g3d != nullptr && RES_PRESENT(EFFECT_BADGE_GRAYSCALE) ? g3d->GetEffect(EFFECT_BADGE_GRAYSCALE) : nullptr;
    // One card at a time, because the effect's parameters depend on that card's own grey level.
    for (int card = 0; card < BadgeMenu::kCards; ++card) {
        if (effect == nullptr) {
            // No grey-scale effect on this device: the dimmed colour alone marks them.
            RenderBadges(g, true, card);
            continue;
        }
        const float k = CardGrey(card) / 255.0f;
        const float share = g->GetColor().mAlpha / 255.0f;
        // The first three are the usual luminance weights for red, green and blue, scaled by the
        // card's dimming: at grey 155, k is about 0.61 and the red weight 0.18. The fourth falls
        // with the square of the alpha: half alpha gives 0.25 * 0.75 = 0.19 at a fade amount of 1.
        const float params[4] = {0.3f * k, 0.59f * k, 0.11f * k, share * share * 0.75f * mFadeAmount};
        RenderEffectAutoState state(g3d, effect);
        for (int pass = 0; pass < state.GetPassCount(); ++pass) {
            effect->SetParameter("Params", params, 4);
            state.BeginPass(pass);
            RenderBadges(g, true, card);
            state.EndPass();
        }
    }
}

// Levels are read from mShownLevels and not from the profile, so a newly stored level appears only
// once that copy is changed.
void BadgeMenuContainer::RenderBadges(Graphics* g, bool grayPass, int section) {
    const Color before = g->GetColor();
    g->SetColorizeImages(true);
    for (int id = 0; id < BadgeMenu::kShownBadges; ++id) {
        const int card = mMenu->BadgeCard(id);
        if (section != -1 && card != section) continue;
        const int grey = CardGrey(card);
        g->SetColor(Color(grey, grey, grey, before.mAlpha));
        const int level = mMenu->mShownLevels[id];
        const TPoint<int> cell = GetAbsoluteBadgePosition(id, false);
        // CardX and the cell position both carry the stand-alone margin, so one of them is taken
        // off here. ShowBadgeTooltipAt uses the same sum; change both together, or taps will miss
        // the drawn badges.
        const int x = CardX(card) - (mMenu->mInProfile ? 0 : BADGEMENU_CONTAINER_X_OFFSET) + cell.x;
        if ((grayPass && level == 0) || (!grayPass && level > 0))
            DrawCentredImage(g, *kBadgeLooks[id].mSmall, 0, x + BADGE_MENU_BADGES_POS_OFFSET_X,
                             cell.y + BADGE_MENU_BADGES_POS_OFFSET_Y);
        if (grayPass) continue;
        // Rings are drawn in the colour pass only. A single-state badge has a frame whether earned
        // or not. The others get a ring once earned, picked by level and held to the last row:
        // with 5 rows, level 4 uses row 4.
        if (Badge::IsSingleState(id))
            DrawCentredImage(g, level > 0 ? IMAGE_BADGES_SMALL_ELITE : IMAGE_BADGES_SMALL_NONE_ELITE, 0, x, cell.y);
        else if (IMAGE_BADGES_SMALL_RINGS != nullptr && level > 0)
            DrawCentredImage(g, IMAGE_BADGES_SMALL_RINGS, std::min(level, IMAGE_BADGES_SMALL_RINGS->mCelRows - 1), x,
                             cell.y);
    }
    // The colour ends up white, not as it was found, but the alpha is preserved. RenderGrayBadges
    // reads that alpha again for the next card.
    g->SetColor(Color(255, 255, 255, before.mAlpha));
}

void BadgeMenuContainer::TouchBegan(Touch* touch) {
    Qv3Widget::TouchBegan(touch);
    ClearTooltips();
}

void BadgeMenuContainer::TouchEnded(Touch* touch) {
    Qv3Widget::TouchEnded(touch);
    // The order decides who gets the tap: a running ceremony first, then an open tooltip, which is
    // closed, and only then a badge. A tap that closes a tooltip therefore never opens another.
    if (mMenu->ContainerTouchEnded(touch)) return;
    if (TooltipShown()) {
        ClearTooltips();
        return;
    }
    ShowBadgeTooltipAt(touch->mX, touch->mY);
}

bool BadgeMenuContainer::ShowBadgeTooltipAt(int tapX, int tapY) {
    // The first badge whose cell lies within the tolerance of the tap.
    for (int id = 0; id < BadgeMenu::kShownBadges; ++id) {
        const int card = mMenu->BadgeCard(id);
        const TPoint<int> cell = GetAbsoluteBadgePosition(id, false);
        const int x = CardX(card) - (mMenu->mInProfile ? 0 : BADGEMENU_CONTAINER_X_OFFSET) + cell.x;
        const int tolerance =
            Badge::IsSingleState(id) ? BADGE_MENU_TOOLTIP_TOLERANCE_ELITE : BADGE_MENU_TOOLTIP_TOLERANCE;
        // The tolerance forms a square, not a circle: with 40, a tap 40 to the right and 40 below
        // the centre still counts.
        if (std::abs(tapX - x) > tolerance || std::abs(tapY - cell.y) > tolerance) continue;
        // Only the card in view answers: Records' badge sections number
        // its cards by their place in the strip, as BadgeCard does.
        const int inView = mMenu->mInProfile ? (ProfileMenu::IsInBadgeSection() ? ProfileMenu::mCurrentSection : -1)
                                             : mMenu->mCurrentPage;
        // A hit on a card out of view still ends the search and reports true; it just opens no
        // tooltip.
        if (card != inView) return true;
        TooltipManager* tooltips = Tooltips();
        if (tooltips == nullptr) return true;
        // The manager has to be set to this badge first, since the header and body are read from
        // its current badge.
        mMenu->mBadgeManager->SetBadge(id);
        Badge* badge = mMenu->mBadgeManager->mCurrentBadge;
        if (badge == nullptr) return true;
        const TPoint<int> abs = GetAbsPos();
        // Badges in the lower half anchor the tooltip above their cell and the others below it, so
        // it leans towards the middle of the card.
        const bool lower = cell.y > mHeight / 2;
        const TPoint<int> anchor(abs.x + x, abs.y + cell.y + (lower ? -BADGE_MENU_TOOLTIP_OFFSET : BADGE_MENU_TOOLTIP_OFFSET));
        tooltips->RequestTooltip(this, badge->GetTooltipHeader(), badge->GetTooltipBody(), anchor,
                                 BADGE_MENU_TOOLTIP_WIDTH_WIDE, lower ? 1 : 0, 500, nullptr, nullptr, 0, 0);
        return true;
    }
    return false;
}

// ---- The menu ----

int BadgeMenu::BadgeSection(int id) { return IsShownBadgeId(id) ? kBadgeLooks[id].mSection : 0; }

// Takes any id below kNumBadges, a wider range than the shown ones. Without a profile, or for an
// id outside that range, the level is 0, which the drawing treats as not earned.
int BadgeMenu::StoredLevel(int id) {
    const Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    if (profile == nullptr || id < 0 || id >= Badge::kNumBadges) return 0;
    // A stored level is outside input: never below 0 nor past the badge's last level.
    return std::clamp(profile->mBadgeLevels[id], 0, Badge::IsSingleState(id) ? 5 : 4);
}

BadgeMenu::BadgeMenu(bool inProfile)
    : Qv3Widget(10, false, 17), mInProfile(inProfile), mBadgeManager(std::make_unique<BadgeManager>(nullptr)) {
    // The size is set before anything is built, because the heading, the container and the scroll
    // view all take theirs from it.
    if (inProfile)
        Resize(PROFILEMENU_BADGE_SECTION_X, PROFILEMENU_SECTION_Y, PROFILEMENU_BADGE_SECTION_WIDTH,
               PROFILEMENU_SECTION_HEIGHT);
    else
        Resize((ScreenWidth() - BADGEMENU_WIDTH) / 2, BADGEMENU_Y, BADGEMENU_WIDTH, BADGEMENU_HEIGHT_NOT_PROFILE);
    if (inProfile) mIsSlidingMenu = false;

    if (!inProfile) {
        mHeadingLabel = new Label(FONT_HUGE, Localised(3083, L"BADGES"), 0, 0);
        mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
        mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
        mHeadingLabel->Resize(mWidth / 2, DIALOG_HEADING_LABEL_Y, 0, 0);
        mHeadingLabel->mVisible = false; // the menu draws it itself
        AddWidget(mHeadingLabel);
    }

    mContainer = new BadgeMenuContainer(this);
    mScrollWidget = new Qv3ScrollWidget(this, false);
    const int padX = BADGEMENU_CONTAINER_PADDING_X;
    if (inProfile) {
        // Inside the profile the view neither scrolls, bounces nor pages by itself. ButtonDepress
        // checks this scroll mode before it pages.
        mScrollWidget->Resize(padX, BADGEMENU_CONTAINER_TOP, mWidth - 2 * padX, mHeight - BADGEMENU_CONTAINER_TOP);
        mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_NONE);
        mScrollWidget->EnableBounce(false);
        mScrollWidget->EnablePaging(false);
    } else {
        const int top = BADGEMENU_CONTAINER_TOP_NOT_PROFILE;
        mScrollWidget->Resize(padX, top, mWidth - 2 * padX, mHeight - top - BADGEMENU_CONTAINER_BOTTOM_NOT_PROFILE);
        mScrollWidget->SetClickListener(this);
        const int inset = BADGEMENU_SCROLL_CONTAINER_X_OFFSET;
        // The inset on both sides changes where a card comes to rest. PageUnderView and
        // ScrollWidgetClicked allow for the same constant, so all three must agree.
        mScrollWidget->SetScrollInsets(Insets(inset, 0, inset, 0));
        mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
        mScrollWidget->EnableBounce(true);
        mScrollWidget->EnablePaging(true);
    }
    mScrollWidget->AddWidget(mContainer);
    mScrollWidget->SetPageHorizontal(0, false);
    AddWidget(mScrollWidget);
    // Needs the scroll view in its final place, as the labels and arrows are set out from its
    // rectangle.
    if (!inProfile) BuildStandAlone();
    // Starts as the gallery. Being called from the constructor, this runs BadgeMenu's own SetMode
    // even if a derived class overrides it.
    SetMode(0, nullptr);
}

// Runs only for the stand-alone screen. In the profile these widgets stay null, so code shared by
// both forms has to test them first.
void BadgeMenu::BuildStandAlone() {
    const TRect<int> view(mScrollWidget->mX, mScrollWidget->mY, mScrollWidget->mWidth, mScrollWidget->mHeight);
    // The caption stands centred in the first card's band above its top row
    // of badges (it fades out as the strip leaves that card).
    mCollectionLabel = new Label(FONT_SCROLL_AREA, Localised(3722, L"BADGE COLLECTION"), 0, 0);
    mCollectionLabel->Resize(view.x + PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH / 2, view.y + BADGEMENU_BADGE_COLLECTION_LABEL_Y,
                             0, 0);
    // Drawn through the panel's clip, not its own box, which would cut the
    // tops of its capitals.
    mCollectionLabel->SetClippingEnabled(false);
    AddWidget(mCollectionLabel);

    // The ids given to the buttons here (0 continue, 1 and 2 paging, 3 Game Center) are the cases
    // ButtonDepress switches on.
    mContinueButton = new Qv3Button(0, this, 26, false);
    mContinueButton->SetLabel(Localised(3641, L"CONTINUE"));
    mContinueButton->Resize(0, 0, EDITPROFILEMENU_BUTTON_WIDTH, 0);
    // Kept inside the panel where the button art is taller than the room under its row.
    CenterWidgetAt(mWidth / 2, std::min(BADGEMENU_OK_BUTTON_Y, mHeight - (mContinueButton->mHeight + 1) / 2),
                   mContinueButton, true, true);
    AddWidget(mContinueButton);

    // Decided once, at construction: if Game Center is not available then, the button stays null
    // for the life of the menu.
    if (gApp != nullptr && gApp->mGameCenterIsAvailable) {
        mGameCenterButton = new Qv3Button(3, this, 0, false);
        mGameCenterButton->SetupCustomButton(IMAGE_ADS_SUPPORT_UI_GAMECENTER_ACHIEVEMENTS, 0, 0, -1, -1);
        CenterWidgetAt(BADGEMENU_GAMECENTER_X, BADGEMENU_GAMECENTER_Y, mGameCenterButton, true, true);
        AddWidget(mGameCenterButton);
    }

    // Starts empty; UpdateStandAlone fills in the text for the page in view.
    mBottomLabel = new Label(FONT_SUBHEADER, L"", 0, 0);
    mBottomLabel->Resize(mWidth / 2, view.y + view.height + BADGEMENU_BOTTOM_MESSAGE_Y, 0, 0);
    AddWidget(mBottomLabel);

    // The page arrows either side of the bottom label (left and right
    // arrow styles): the strip pages by them as well as by a drag.
    for (int i = 0; i < 2; ++i) {
        mPageButtons[i] = new Qv3Button(1 + i, this, i == 0 ? 11 : 12, false);
        // Each arrow sits flush with its edge of the view, at the height of the bottom label,
        // which must already be placed.
        CenterWidgetAt(i == 0 ? view.x + mPageButtons[i]->mWidth / 2 : view.x + view.width - mPageButtons[i]->mWidth / 2,
                       mBottomLabel->mAnchorY, mPageButtons[i], true, true);
        AddWidget(mPageButtons[i]);
    }
}

BadgeMenu::~BadgeMenu() { DeleteUpgradeEffect(); }

// Clearing the pointer makes a second call harmless, as deleting null does nothing.
void BadgeMenu::DeleteUpgradeEffect() {
    delete mUpgradeEffect;
    mUpgradeEffect = nullptr;
}

// Adding half a card switches the page at the halfway point. With width 300 and inset 20, offset
// -280 gives (20 + 280 + 150) / 300 = 1.5, so page 1. The clamp covers offsets dragged past either
// end.
int BadgeMenu::PageUnderView() const {
    const int w = PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH;
    const int page = static_cast<int>((BADGEMENU_SCROLL_CONTAINER_X_OFFSET - mScrollWidget->mOffset.x + w / 2) / w);
    return std::clamp(page, 0, kCards - 1);
}

void BadgeMenu::Update() {
    Qv3Widget::Update();
    if (!mInProfile) UpdateStandAlone();
    UpdateCeremony();
}

void BadgeMenu::UpdateStandAlone() {
    const int page = PageUnderView();
    // The rates are renewed on every update, so the lit card follows the strip even in the middle
    // of a drag.
    for (int card = 0; card < kCards; ++card) FadeSection(card, card == page ? kSectionFadeSpeed : -kSectionFadeSpeed);
    // With an inset of 20, the caption shows while the offset is -20 or more and fades out beyond
    // that.
    if (mScrollWidget->mOffset.x >= -BADGEMENU_SCROLL_CONTAINER_X_OFFSET)
        mCollectionLabel->FadeIn(SWIPE_AREA_FADE_SPEED);
    else
        mCollectionLabel->FadeOut(SWIPE_AREA_FADE_SPEED);
    const std::wstring bottom = page < 2 ? Localised(3725, L"BADGES") : Localised(3724, L"ELITE BADGES");
    // The text is set only when it differs, not on every update.
    if (mBottomLabel->mText != bottom) mBottomLabel->SetText(bottom);
    // No page button leads past the first or the last card.
    mPageButtons[0]->SetVisible(page > 0);
    mPageButtons[1]->SetVisible(page < kCards - 1);
}

// Sends the fade to the three cards instead of the base class. On the stand-alone screen the next
// update replaces these rates, so the call has a lasting effect only in the profile.
void BadgeMenu::Fade(float rate) {
    for (int card = 0; card < kCards; ++card) FadeSection(card, rate);
}

// Only records the rate; the container's Update does the fading. Sections out of range are
// ignored.
void BadgeMenu::FadeSection(int section, float rate) {
    if (section >= 0 && section < kCards) mContainer->mSectionFadeRate[section] = rate;
}

void BadgeMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    if (mContinueButton != nullptr) mContinueButton->LinkUpAssets();
    if (mGameCenterButton != nullptr) {
        // Set up again from the image global's present value, then centred again, since the
        // button's size may have changed with it.
        mGameCenterButton->SetupCustomButton(IMAGE_ADS_SUPPORT_UI_GAMECENTER_ACHIEVEMENTS, 0, 0, -1, -1);
        CenterWidgetAt(BADGEMENU_GAMECENTER_X, BADGEMENU_GAMECENTER_Y, mGameCenterButton, true, true);
    }
}

void BadgeMenu::Show() {
    // The mode must be set before Show, because it decides whether the glow is loaded. Both groups
    // are loaded ahead of LinkUpAssets so that linking finds their images.
    if (mState == 1 || mState == 2) Qv3App::LoadContent("AwardGlow", false);
    Qv3App::LoadContent("Badges", false);
    LinkUpAssets();
    mContainer->Show();
    Qv3Widget::Show();
    ResetFadedBack(true);
    Transition_FadeIn();
}

void BadgeMenu::Hide() {
    Qv3Widget::Hide();
    mContainer->Hide();
}

void BadgeMenu::HideCompleted() {
    Qv3Widget::HideCompleted();
    // After a finished game's ceremony the award images are let go and the menu returns to the
    // gallery, so the next showing does not begin as an award.
    if (mState == 1) {
        Qv3App::UnloadContent("AwardGlow", false);
        mBadgeImageRef.Release();
        mRingImageRef.Release();
        SetMode(0, nullptr);
    }
    // The group stays while the other menu shows it: CONTINUE hands this
    // screen over to Records, whose badge area has come in before this one
    // has finished sliding out.
    if (!OtherMenuOnShow()) Qv3App::UnloadContent("Badges", false);
}

bool BadgeMenu::OtherMenuOnShow() const {
    if (gApp == nullptr) return false;
    const BadgeMenu* other = nullptr;
    // The casts give null for an empty slot or a widget of another type, which counts as not on
    // show. A menu already sliding out does not count either.
    if (mInProfile)
        other = dynamic_cast<BadgeMenu*>(gApp->mInterfaceWidgets[kBadgeMenuSlot]);
    else if (auto* profile = dynamic_cast<ProfileMenu*>(gApp->mInterfaceWidgets[kProfileMenuSlot]))
        other = profile->mContainer->mBadgeMenu;
    return other != nullptr && (other->mWidgetState == STATE_SHOWING || other->mWidgetState == STATE_SHOWN);
}

void BadgeMenu::PlayMenuMusic() {
    // Music is asked for only in the ceremony after a game; in the other states the call does
    // nothing.
    if (mState == 1) Qv3Widget::PlayMenuMusic();
}

void BadgeMenu::AllowSlideIn(bool allow, Qv3Button* button) {
    // The base call may change both flags. In the two award states they are put back afterwards,
    // while the container still receives the values passed in.
    const bool kept = mSlideAllowed, keptAdvance = mAdvanceCurve;
    Qv3Widget::AllowSlideIn(allow, button);
    if (mState == 1 || mState == 2) {
        mSlideAllowed = kept;
        mAdvanceCurve = keptAdvance;
    }
    mContainer->AllowSlideIn(allow, button);
}

void BadgeMenu::ButtonDepress(int id) {
    ClearTooltips();
    if (gApp == nullptr) return;
    switch (id) {
    case 0:
    case 10002:
        // The state is tested after Hide, so the reset to the gallery has to come later; it sits
        // in HideCompleted.
        Hide();
        if (mState == 1) {
            // After a game's ceremony, mode 1 goes back to the game and other modes go to the end
            // menu. In the remaining states the profile opens.
            if (gApp->mGameMode != 1) {
                gApp->DoEndGameMenu(gApp->mGameMode);
                Transition_SlideOut();
                // Looked up only after DoEndGameMenu has run, and then told not to slide in.
                if (Qv3Widget* endGame = gApp->mInterfaceWidgets[6]) endGame->AllowSlideIn(false, nullptr);
            } else {
                gApp->GoBackToGame();
                Transition_SlideOut();
            }
        } else {
            gApp->DoProfileMenu();
            Transition_SlideOut();
        }
        break;
    case 1:
    case 2:
        if (mScrollWidget->mScrollMode != ScrollWidget::SCROLL_MODE_NONE) {
            // Counts from the page the scroll view reports: on page 1, id 1 asks for page 0 and id
            // 2 for page 2. There is no clamp here; UpdateStandAlone hides the arrow that would
            // lead past an end.
            mRequestedPage = mScrollWidget->GetPageHorizontal() + (id == 1 ? -1 : 1);
            mScrollWidget->SetPageHorizontal(mRequestedPage, true);
        }
        break;
    case 3: gApp->GameCenterButtonPressed(6); break;
    case 10001:
        if (mState == 1)
            gApp->GoBackToGame();
        else
            gApp->DoMainMenu(false);
        Transition_SlideOut();
        break;
    default: break;
    }
}

void BadgeMenu::Draw(Graphics* g) {
    if (mInProfile) {
        // Records draws the cards' place; the award ceremony comes over
        // Records whole, after its frame (deferred at priority 0).
        DeferOverlay(10);
        return;
    }
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawSwipeInlay(g, mScrollWidget->mY, mScrollWidget->mHeight, mWidth, false);
    // The arrow is drawn in two calls: this one, with false, before the overlay, and one with true
    // in DrawOverlay.
    DrawSwipeArrow(g, mWidth / 2, mScrollWidget->mY + mScrollWidget->mHeight, false);
    if (mHeadingLabel != nullptr) {
        // Kept out of the child pass (hidden there), drawn here under the frame.
        g->PushState();
        g->Translate(mHeadingLabel->mX, mHeadingLabel->mY);
        mHeadingLabel->Draw(g);
        g->PopState();
    }
    DeferOverlay(10);
}

void BadgeMenu::DrawFrame(Graphics* g) {
    Qv3Widget::DrawFrame(g);
    // Runs after the base frame, so overlays deferred at 10, the priority Draw uses, come out on
    // top of it.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(10);
}

void BadgeMenu::DrawOverlay(Graphics* g, int priority) {
    if (!mInProfile) {
        DrawSwipeArrow(g, mWidth / 2, mScrollWidget->mY + mScrollWidget->mHeight, true);
        DrawFrame(g);
    }
    // Last of the menu's own drawing, so the ceremony covers the arrow and the frame. In the
    // profile it is all the menu itself adds here.
    DrawCeremony(g);
    Qv3WidgetBase::DrawOverlay(g, priority);
}

void BadgeMenu::PageChanged(Qv3ScrollWidget*, int page, int) {
    ClearTooltips();
    // ShowBadgeTooltipAt compares a badge's card with this page, so on the stand-alone screen it
    // decides which badges answer a tap.
    mCurrentPage = page;
}

void BadgeMenu::ScrollTargetReached(ScrollWidget* scroll) {
    const int page = scroll->GetPageHorizontal();
    // Nothing to do if PageChanged has already recorded this page; otherwise the page is stored
    // and the assets are linked again.
    if (page == mCurrentPage) return;
    mCurrentPage = page;
    LinkUpAssets();
}

void BadgeMenu::ScrollWidgetClicked(Qv3ScrollWidget*, Touch* touch) {
    // The container has had the tap first (a badge's tooltip, or closing one).
    if (mInProfile || ContainerTouchEnded(touch) || TooltipShown()) return;
    const int w = PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH;
    // The tap is measured from the strip's left edge: with width 300 and the strip at -280, a tap
    // at 350 gives 630 / 300 = card 2. The clamp catches taps in the margins.
    const int card = std::clamp((touch->mX - mContainer->mX) / w, 0, kCards - 1);
    // The target leaves out the inset, so card 2 with width 300 and inset 20 scrolls to 580.
    mScrollWidget->ScrollToPoint(
        TPoint<float>(static_cast<float>(card * w - BADGEMENU_SCROLL_CONTAINER_X_OFFSET), 0.0f), true);
}

} // namespace Vilo
