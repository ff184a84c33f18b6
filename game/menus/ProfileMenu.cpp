/*
 * Shows the player's name and picture above a horizontal strip of ten cards: three badge cards,
 * the player's own card and six top-score cards. The strip moves inside a scroll widget, and
 * Update watches its offset, finds the nearest card and settles on it after release. Taps, opening
 * the menu and Update all go through SelectSection, which keeps the lit card, the heading and the
 * scroll position together. Scroll offsets are the negative of section positions, a sign that
 * matters wherever the two are compared. The current section is static, so it outlives a single
 * menu object.
 */
#include "game/menus/ProfileMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/foundation/Common.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/StatsMenu.h"
#include "game/player/Profile.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/RankBarWidget.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

// 10 lies just past the last card, section 9, so no card counts as selected until SelectSection
// has run.
PROFILE_SECTION ProfileMenu::mCurrentSection = 10;
// True once the strip has been sent to its card after a release; Update then rests until the strip
// moves or is touched.
bool ProfileMenu::scrolledToSelection = false;

namespace {

// The game mode of each top-score card, in strip order.
constexpr int kScoreCardModes[ProfileMenuContainer::kScoreCards] = {0, 2, 3, 4, 6, 5};
// The Game Center leaderboard of each section.
constexpr int kSectionLeaderboards[ProfileMenuContainer::kSections] = {1, 1, 1, 1, 1, 2, 3, 4, 5, 7};
// Below the strip: the command buttons the menu answers besides its own.
struct CommandButton {
    // Passed to ButtonDepress, so it must match a case there.
    int mId;
    int mTextId;
    const wchar_t* mText;
};
constexpr CommandButton kCommandButtons[] = {
    {0, 3674, L"EDIT PROFILE"}, {2, 3439, L"STATS"}, {3, 3346, L"TOP SCORES"}, {4, 3083, L"BADGES"}};

bool HasUnshownBadges() {
    // True only with a profile, which lets Show use the profile without a further test.
    const Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr && !profile->mUnannouncedBadges.empty();
}

} // namespace

// ---- The player's card ----

ProfileMenuSection::ProfileMenuSection() : Qv3Widget(14, false, 17) {
    Resize(PROFILEMENU_PROFILE_SECTION_X, PROFILEMENU_SECTION_Y, PROFILEMENU_PROFILE_SECTION_WIDTH,
           PROFILEMENU_SECTION_HEIGHT);
    // The card is carried by the strip and does not slide in as a menu of its own.
    mIsSlidingMenu = false;
    mRankBar = new RankBarWidget(PROFILEMENU_RANKBAR_WIDTH, nullptr, nullptr, nullptr, true, true);
    mRankBar->mShowText = true;
    mRankBar->mNameAtRight = false;
    mRankBar->Resize(PROFILEMENU_RANKBAR_X, PROFILEMENU_RANKBAR_Y, PROFILEMENU_RANKBAR_WIDTH, 0);
    AddWidget(mRankBar);
    mRankLabel = new Label(FONT_SUBHEADER, L"", 0, 0);
    mRankLabel->Resize(PROFILEMENU_RANK_LABEL_X, PROFILEMENU_RANK_LABEL_Y, 0, 0);
    AddWidget(mRankLabel);
    mStats = new StatsMenuContainer();
    // The statistics take all the height left below their top edge.
    mStats->Resize(0, PROFILEMENU_STATS_Y, mWidth, mHeight - PROFILEMENU_STATS_Y);
    AddWidget(mStats);
}

void ProfileMenuSection::Draw(Graphics* g) { DrawSwipeCard(g, TRect<int>(0, 0, mWidth, mHeight), true); }

void ProfileMenuSection::DrawAll(ModalFlags* flags, Graphics* g) {
    // A faded card is darkened, not made transparent: fade 0 gives grey 155, 0.5 gives 205 and 1
    // gives full 255. The pushed colour multiplies all that the card and its children draw, and
    // has to be popped afterwards.
    const int grey = static_cast<int>(255 - 100 * (1 - mFadeAmount));
    g->SetColor(Color(grey, grey, grey, 255));
    g->PushColorMult();
    Qv3Widget::DrawAll(flags, g);
    g->PopColorMult();
}

void ProfileMenuSection::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mStats->LinkUpAssets();
}

void ProfileMenuSection::Show() {
    // Taken before the base call changes the state, so the rank bar is told it has appeared only
    // when the card really was not shown before.
    const bool wasShown = mWidgetState == STATE_SHOWN;
    mStats->LinkUpAssets();
    mStats->Show();
    // Set after the statistics have been shown, so that they stay at the card's left edge instead
    // of sliding.
    mStats->mRestX = mStats->mTargetX = 0;
    Qv3Widget::Show();
    const Profile* profile = boardapp::CurrentProfile();
    mRankLabel->SetText(RankBarWidget::GetRankName(profile != nullptr ? profile->mRank : 0, false));
    if (!wasShown) mRankBar->Shown(nullptr);
    Transition_FadeIn();
}

void ProfileMenuSection::Hide() {
    mStats->Hide();
    Qv3Widget::Hide();
    Transition_FadeOut();
}

// ---- The strip ----

int ProfileMenuContainer::ScoreCardMode(int card) { return card >= 0 && card < kScoreCards ? kScoreCardModes[card] : 0; }

ProfileMenuContainer::ProfileMenuContainer() : Qv3Widget(14, false, 17) {
    Resize(0, 0, PROFILEMENU_CONTAINER_WIDTH, PROFILEMENU_CONTAINER_HEIGHT);
    mIsSlidingMenu = false;
    mBadgeMenu = new BadgeMenu(true);
    AddWidget(mBadgeMenu);
    mProfileSection = new ProfileMenuSection();
    AddWidget(mProfileSection);
    for (int card = 0; card < kScoreCards; ++card) {
        const int step = HIGHSCORES_MENU_MODEWIDTH + HIGHSCORES_MENU_MODE_PADDING_X;
        auto* scores = new HighScoresWidget(TRect<int>(PROFILEMENU_HIGHSCORE_SECTION_X + card * step, PROFILEMENU_SECTION_Y,
                                                       HIGHSCORES_MENU_MODEWIDTH, PROFILEMENU_SECTION_HEIGHT),
                                            true, HIGHSCORES_MENU_SCROLLWIDGET_CORRECTION);
        scores->SetHeading(Qv3App::GetModeHeading(kScoreCardModes[card]));
        scores->SetMode(kScoreCardModes[card]);
        mHighScores[card] = scores;
        AddWidget(scores);
    }
    // One badge menu fills the first three sections, so these entries point to the same widget and
    // must not be treated as separate cards.
    for (int s = 0; s < 3; ++s) mSections[s] = mBadgeMenu;
    mSections[3] = mProfileSection;
    for (int card = 0; card < kScoreCards; ++card) mSections[4 + card] = mHighScores[card];
}

void ProfileMenuContainer::Update() {
    mTargetX = mX; // the scroll view places the strip
    Qv3Widget::Update();
}

void ProfileMenuContainer::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    for (HighScoresWidget* scores : mHighScores) scores->LinkUpAssets();
    mBadgeMenu->LinkUpAssets();
}

void ProfileMenuContainer::Show() {
    mBadgeMenu->Show();
    mProfileSection->Show();
    Qv3Widget::Show();
    // Rest and target follow the place the scroll view has given the strip, so showing it does not
    // move it.
    mRestX = mTargetX = mX;
}

void ProfileMenuContainer::Hide() {
    mBadgeMenu->Hide();
    mProfileSection->Hide();
    Qv3Widget::Hide();
}

void ProfileMenuContainer::SelectionChanged(PROFILE_SECTION section) {
    // Everything is set dimming first and the chosen card is brightened last; in the opposite
    // order it would dim with the rest. The cast relies on each entry being a Qv3WidgetBase.
    for (Widget* widget : mSections) static_cast<Qv3WidgetBase*>(widget)->Fade(-ProfileMenu::mSectionFadeSpeed);
    if (section < 0 || section >= kSections) return; // a section outside the strip only dims
    // The badge cards share a widget, so it has to brighten one of its own parts instead of being
    // brightened as a whole.
    if (section < 3)
        mBadgeMenu->FadeSection(section, ProfileMenu::mSectionFadeSpeed);
    else
        static_cast<Qv3WidgetBase*>(mSections[section])->Fade(ProfileMenu::mSectionFadeSpeed);
}

std::wstring ProfileMenuContainer::GetSectionHeading(PROFILE_SECTION section) {
    if (section == 0) return Localised(3699, L"ELITE BADGES");
    if (section == 1 || section == 2) return Localised(3612, L"BADGES");
    if (section == 3) return Localised(3613, L"STATS");
    // Has to stand before the table lookup, which would otherwise read outside the six modes.
    // Section 4 is card 0 and section 9 is card 5.
    if (section < 0 || section >= kSections) return std::wstring();
    const std::wstring heading = Qv3App::GetModeHeading(kScoreCardModes[section - 4]);
    return StrFormat(LocalisedFormat(3614, L"%s TOP SCORES").c_str(), heading.c_str());
}

// ---- The menu ----

int ProfileMenu::SectionPosition(PROFILE_SECTION section) {
    const int positions[ProfileMenuContainer::kSections] = {
        PROFILEMENU_SELECTION_BADGE_1_POS,     PROFILEMENU_SELECTION_BADGE_2_POS,
        PROFILEMENU_SELECTION_BADGE_3_POS,     PROFILEMENU_SELECTION_PROFILE_POS,
        PROFILEMENU_SELECTION_HIGHSCORE_1_POS, PROFILEMENU_SELECTION_HIGHSCORE_2_POS,
        PROFILEMENU_SELECTION_HIGHSCORE_3_POS, PROFILEMENU_SELECTION_HIGHSCORE_4_POS,
        PROFILEMENU_SELECTION_HIGHSCORE_5_POS, PROFILEMENU_SELECTION_HIGHSCORE_6_POS,
    };
    // An unknown section maps to 0, so selecting one scrolls to position 0.
    return section >= 0 && section < ProfileMenuContainer::kSections ? positions[section] : 0;
}

PROFILE_SECTION ProfileMenu::NearestSection(int scrollX) {
    PROFILE_SECTION nearest = -1;
    long best = 100000;
    for (int s = 0; s < ProfileMenuContainer::kSections; ++s) {
        // The offset is minus the position when a card is exactly in place, so their sum is the
        // distance: position 500 at offset -480 is 20 away.
        const long distance = std::labs(static_cast<long>(scrollX) + SectionPosition(s));
        // The strict comparison gives a tie to the earlier section. If no card is closer than
        // 100000 the result stays -1, which Update tests for.
        if (distance < best) {
            best = distance;
            nearest = s;
        }
    }
    return nearest;
}

ProfileMenu::ProfileMenu() : ProfileMenuBase(14, true, 17) {
    Resize(PROFILEMENU_X, PROFILEMENU_Y, PROFILEMENU_WIDTH, PROFILEMENU_HEIGHT);
    mDrawFrameAsOverlay = true;

    // No picture until SetUpPlayerImage has loaded the profile's picture group.
    mPlayerImage = new ImageWidget(-1, false);
    mPlayerImage->mScale = EDITPROFILEMENU_IMAGE_SCALE;
    AddWidget(mPlayerImage);

    mNameLabel = new Label(FONT_HUGE, L"", 1, 0);
    mNameLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mNameLabel->Resize(PROFILEMENU_NAME_LABEL_X, PROFILEMENU_NAME_LABEL_Y, 0, 0);
    AddWidget(mNameLabel);
    mSectionLabel = new Label(FONT_SUBHEADER, L"", 0, 0);
    mSectionLabel->Resize(PROFILEMENU_SELECTION_LABEL_X, PROFILEMENU_SELECTION_LABEL_Y, 0, 0);
    AddWidget(mSectionLabel);

    mContainer = new ProfileMenuContainer();
    // The scroll widget is built around the container, so the container has to exist first.
    mScrollWidget = new Qv3ScrollWidget(mContainer, false);
    // The view holds its cards whole (a card shows only when whole in view):
    // each layout value is scaled to the art set on its own, so the paddings
    // may round a pixel into the cards' height.
    mScrollWidget->Resize(PROFILEMENU_PADDING_X, PROFILEMENU_PADDING_TOP, PROFILEMENU_SCROLLWIDGET_WIDTH,
                          std::max(mHeight - PROFILEMENU_PADDING_TOP - PROFILEMENU_PADDING_BOTTOM,
                                   PROFILEMENU_SECTION_Y + PROFILEMENU_SECTION_HEIGHT));
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mScrollWidget->EnableBounce(true);
    mScrollWidget->mWholeTextsOnly = true;
    // With paging off, coming to rest on a card is the work of Update.
    mScrollWidget->EnablePaging(false);
    // Taps on the strip come back through ScrollWidgetClicked.
    mScrollWidget->SetClickListener(this);
    mScrollWidget->AddWidget(mContainer);
    AddWidget(mScrollWidget);

    mAchievementsButton = new Qv3Button(5, this, 0, false);
    mAchievementsButton->SetupCustomButton(IMAGE_ADS_SUPPORT_UI_GAMECENTER_ACHIEVEMENTS, 0, 0, -1, -1);
    CenterWidgetAt(PROFILEMENU_GAMECENTER_ACHIEVEMENTS_X, PROFILEMENU_GAMECENTER_Y, mAchievementsButton, true, true);
    AddWidget(mAchievementsButton);
    mLeaderboardsButton = new Qv3Button(6, this, 0, false);
    mLeaderboardsButton->SetupCustomButton(IMAGE_ADS_SUPPORT_UI_GAMECENTER_LEADERBOARDS, 0, 0, -1, -1);
    CenterWidgetAt(PROFILEMENU_GAMECENTER_LEADERBOARDS_X, PROFILEMENU_GAMECENTER_Y, mLeaderboardsButton, true, true);
    AddWidget(mLeaderboardsButton);
    // Without Game Center the two buttons would lead nowhere: hidden.
    const bool gameCenter = gApp != nullptr && gApp->mGameCenterIsAvailable;
    for (Qv3Button* button : {mAchievementsButton, mLeaderboardsButton}) DisableWidget(button, !gameCenter);

    // The command buttons along the bottom, evenly spaced, centred on the
    // strip under the scroller and kept inside the menu where the button art
    // is taller than the strip.
    const int count = static_cast<int>(std::size(kCommandButtons));
    for (int i = 0; i < count; ++i) {
        auto* button = new Qv3Button(kCommandButtons[i].mId, this, 3, false);
        button->SetLabel(Localised(kCommandButtons[i].mTextId, kCommandButtons[i].mText));
        // Four buttons are each a fifth of the width and centred on the fifths: in a menu 1000
        // wide they are 200 wide with centres at 200, 400, 600 and 800, so they meet without
        // overlapping.
        button->Resize(0, 0, mWidth / (count + 1), 0);
        // The half is rounded up so that an odd height stays inside: a button 81 high is centred
        // 41 above the bottom edge.
        const int middle = mHeight - (std::max(PROFILEMENU_PADDING_BOTTOM, button->mHeight) + 1) / 2;
        CenterWidgetAt(mWidth * (i + 1) / (count + 1), middle, button, true, true);
        AddWidget(button);
    }
}

void ProfileMenu::Update() {
    ProfileMenuBase::Update();
    const int x = static_cast<int>(mScrollWidget->mOffset.x);
    const bool pressed = mScrollWidget->mTouchActive;
    // A touch cancels the settled state, so the strip is aligned again after release even if it
    // has not moved.
    if (pressed)
        scrolledToSelection = false;
    else if (x == mLastScrollX && scrolledToSelection)
        return;
    mLastScrollX = x;
    PROFILE_SECTION section = NearestSection(x);
    if (section < 0) return;
    // While the finger is down, work is needed only when another card has become the nearest.
    if (pressed && section == mCurrentSection) return;
    if (mScrollWidget->IsScrolling()) return;
    const float d = static_cast<float>(-SectionPosition(section) - x);
    const float v = mScrollWidget->GetScrollVelocity().x;
    // A strip still moving away from its nearest card goes one card further instead of turning
    // back. For a card at position 500 and offset -560, d is 60; if that exceeds the limit and the
    // velocity is negative, the next card is taken. The other branch mirrors this, and the first
    // and last cards stop it.
    if (d > PROFILEMENU_SCROLL_OFFSET_LIMIT && v < 0 && section < ProfileMenuContainer::kSections - 1)
        ++section;
    else if (d < -PROFILEMENU_SCROLL_OFFSET_LIMIT && v > 0 && section > 0)
        --section;
    // During a touch only the heading and the lit card change. Scrolling then would pull the strip
    // from under the finger, so it waits for the release.
    scrolledToSelection = !pressed;
    SelectSection(section, !pressed, false);
}

void ProfileMenu::SelectSection(PROFILE_SECTION section, bool scroll, bool instant) {
    mCurrentSection = section;
    mContainer->SelectionChanged(section);
    mSectionLabel->SetText(ProfileMenuContainer::GetSectionHeading(section));
    if (scroll)
        mScrollWidget->ScrollToPoint(TPoint<float>(static_cast<float>(SectionPosition(section)), 0.0f), !instant);
}

void ProfileMenu::EnableScrolling(bool on) {
    // The strip, the Game Center buttons and the top button are switched as a group, so that none
    // of them can lead away while scrolling is held.
    mScrollWidget->mTouchMovesEnabled = on;
    mAchievementsButton->SetDisabled(!on);
    mLeaderboardsButton->SetDisabled(!on);
    if (mTopButton != nullptr) mTopButton->SetDisabled(!on);
    mContainer->SetDisabled(!on);
}

void ProfileMenu::ScrollWidgetClicked(Qv3ScrollWidget* scroll, Touch* touch) {
    // While a tooltip is up, a tap does not also change the card.
    if (gApp != nullptr && gApp->mTooltipManager && gApp->mTooltipManager->HasToolTips()) return;
    const int tapX = touch->mX;
    // Moving the touch to mid-height makes the hit test depend on the column alone, so a tap above
    // or below a card's middle finds the same card. This changes the caller's touch, and the x is
    // saved before the touch is passed on.
    touch->mY = scroll->mHeight / 2;
    Widget* child = scroll->GetDirectChildAt(touch);
    PROFILE_SECTION section = -1;
    if (child == mContainer->mProfileSection) section = 3;
    for (int card = 0; card < ProfileMenuContainer::kScoreCards; ++card)
        if (child == mContainer->mHighScores[card]) section = 4 + card;
    if (child == mContainer->mBadgeMenu) {
        // The tap's place among the badge cards picks the card (a badge's
        // tooltip is the cards' own answer to the tap).
        const int cardsX = tapX - (mContainer->mBadgeMenu->mContainer->GetAbsPos().x - scroll->GetAbsPos().x);
        const int step = PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH + PROFILEMENU_PROFILE_SECTION_PADDING;
        // With a step of 300, a tap 650 into the cards gives section 2. The clamp keeps taps in
        // the margins on the first or last badge card.
        section = std::clamp(cardsX / step, 0, 2);
    }
    // A tap that meets no card leaves the selection alone.
    if (section >= 0) SelectSection(section, true, false);
}

void ProfileMenu::Draw(Graphics* g) {
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawSwipeInlay(g, mScrollWidget->mY, mScrollWidget->mHeight, mWidth, false);
    if (IMAGE_PROFILE_PICS_LARGE_BEVEL != nullptr) {
        // The picture is placed by its corner but the bevel by its centre, so half the scaled
        // picture size is added.
        const int half = static_cast<int>(EDITPROFILEMENU_IMAGE_SCALE * LARGE_PROFILE_PICTURE_SIZE / 2);
        DrawImageCentered(g, IMAGE_PROFILE_PICS_LARGE_BEVEL, 0, mPlayerImage->mX + half, mPlayerImage->mY + half, 0, 0);
    }
    DrawSwipeArrow(g, mWidth / 2, mScrollWidget->mY + mScrollWidget->mHeight, false);
}

void ProfileMenu::DrawOverlay(Graphics* g, int priority) {
    g->SetColor(Color(255, 255, 255, static_cast<int>(mCurve.GetOutVal() * 255)));
    // The overlay is drawn apart from the panel's own pass, so the origin must be moved to the
    // panel before the arrow is placed with the same coordinates as in Draw.
    TranslateToPanel(g);
    DrawSwipeArrow(g, mWidth / 2, mScrollWidget->mY + mScrollWidget->mHeight, true);
    ProfileMenuBase::DrawOverlay(g, priority);
}

void ProfileMenu::LinkUpAssets() {
    mContainer->LinkUpAssets();
    ProfileMenuBase::LinkUpAssets();
    // The Game Center buttons take their pictures once the store's group has
    // loaded (after the menu was built), centred where they stand.
    const struct {
        Qv3Button* button;
        Image* image;
        int x;
    } gameCenter[] = {{mAchievementsButton, IMAGE_ADS_SUPPORT_UI_GAMECENTER_ACHIEVEMENTS, PROFILEMENU_GAMECENTER_ACHIEVEMENTS_X},
                      {mLeaderboardsButton, IMAGE_ADS_SUPPORT_UI_GAMECENTER_LEADERBOARDS, PROFILEMENU_GAMECENTER_LEADERBOARDS_X}};
    for (const auto& [button, image, x] : gameCenter) {
        button->SetupCustomButton(image, 0, 0, -1, -1);
        CenterWidgetAt(x, PROFILEMENU_GAMECENTER_Y, button, true, true);
    }
    const Profile* profile = boardapp::CurrentProfile();
    mNameLabel->SetText(profile != nullptr ? profile->mName : std::wstring());
    // The picture stays empty until its group has loaded (assets are linked again after every load).
    const int picture = ValidPictureId(profile != nullptr ? profile->GetProfilePictureId() : 0);
    // Picture images have consecutive ids from IMAGE_PP0_ID, so the picture number is added
    // directly; -1 shows none.
    mPlayerImage->SetImage(Qv3App::IsGroupLoaded(PictureGroup(picture)) ? IMAGE_PP0_ID + picture : -1);
    mPlayerImage->Resize(PROFILEMENU_PLAYER_IMAGE_X, PROFILEMENU_PLAYER_IMAGE_Y, LARGE_PROFILE_PICTURE_SIZE,
                         LARGE_PROFILE_PICTURE_SIZE);
}

void ProfileMenu::Show() {
    // Read before the base call. A repeated Show must not throw away the card the player has
    // scrolled to.
    const bool wasShown = mWidgetState == STATE_SHOWN;
    mContainer->Show();
    ProfileMenuBase::Show();
    Transition_FadeIn();
    if (wasShown) return;
    Profile* profile = boardapp::CurrentProfile();
    if (!HasUnshownBadges()) {
        // Without new badges the menu opens on the player's card, at once and without a visible
        // scroll.
        SelectSection(3, true, true);
        mContainer->mBadgeMenu->SetMode(0, nullptr);
    } else {
        mContainer->mBadgeMenu->SetMode(2, &profile->mUnannouncedBadges);
        // The container showed the badge menu before its mode was known, so it is shown again with
        // the new badges.
        mContainer->mBadgeMenu->Show();
    }
}

void ProfileMenu::ShowCompleted() {
    ProfileMenuBase::ShowCompleted();
    // Selects the card once more when the menu has arrived, this time with an animated scroll. If
    // none has been selected yet, section 10 gives an empty heading and position 0.
    SelectSection(mCurrentSection, true, false);
}

void ProfileMenu::Hide() {
    mContainer->Hide();
    ProfileMenuBase::Hide();
}

void ProfileMenu::ButtonDepress(int id) {
    if (gApp == nullptr) return;
    // A case that breaks goes on to the slide-out at the end, while one that returns leaves the
    // menu without it.
    switch (id) {
    case 0: gApp->DoEditProfileMenu(false); return;
    case 2: gApp->DoStatsMenu(); break;
    case 3: gApp->DoHighScoresMenu(); break;
    case 4:
        if (!HasUnshownBadges()) {
            gApp->DoBadgeMenu(0, nullptr);
            // The plain badge page is entered with a fade; only the display of new badges slides
            // this menu out.
            Transition_FadeOut();
            return;
        }
        gApp->DoBadgeMenu(2, &gApp->mProfile->mUnannouncedBadges);
        break;
    case 5: gApp->GameCenterButtonPressed(6); return;
    case 6:
        // The leaderboard follows the card in view: section 9 opens 7. A section outside the
        // strip, such as the initial 10, opens 1.
        gApp->GameCenterButtonPressed(
            mCurrentSection >= 0 && mCurrentSection < ProfileMenuContainer::kSections ? kSectionLeaderboards[mCurrentSection] : 1);
        return;
    case 10001: gApp->DoMainMenu(false); break;
    case 10002:
        // Leaving is refused during a badge ceremony. Otherwise this command acts as command 1
        // does.
        if (mContainer->mBadgeMenu->IsCeremonyInProgress()) return;
        [[fallthrough]];
    case 1: gApp->DoMainMenu(true); break;
    default: return;
    }
    Transition_SlideOut();
}

} // namespace Vilo
