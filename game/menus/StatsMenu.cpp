/*
 * Shows the player's statistics as a vertically scrolling list inside a framed panel. StatsMenu
 * holds the heading, back button and scroll view, and passes its link, show and hide calls on to
 * StatsMenuContainer, which holds the rows. The value labels start empty and LinkUpAssets fills
 * them from the current profile, so it must run again before new figures appear. The back button
 * returns to the profile menu.
 */
#include "game/menus/StatsMenu.h"

#include "framework/foundation/Common.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/RecordsLinks.h"
#include "game/menus/ProfileMenu.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

struct GemColour {
    int mTextId;
    const wchar_t* mName;
    Color mColour;
};
// The order must match the gem counts in stats[5] to stats[11], because GetFavouriteGemColour uses
// one index for both.
const GemColour kGemColourTable[StatsMenuContainer::kGemColours] = {
    {3504, L"Red", Color(254, 11, 11)},      {3505, L"White", Color(255, 255, 255)},
    {3506, L"Green", Color(25, 162, 7)},     {3507, L"Yellow", Color(249, 255, 48)},
    {3508, L"Purple", Color(118, 20, 187)},  {3509, L"Orange", Color(255, 120, 0)},
    {3510, L"Blue", Color(11, 23, 182)},
};

// The statistic slot each count row shows (the larger of the two blocks).
constexpr int kRowStat[StatsMenuContainer::kRows] = {4, 12, 13, 14, -1, 2, 25, -1};

} // namespace

StatsMenuContainer::StatsMenuContainer() : Qv3Widget(15, false, 17) {
    // This runs before the labels are made, which is why Resize tests each value label for null.
    Resize(STATS_MENU_X, STATS_MENU_Y, STATS_MENU_CONTAINER_WIDTH, STATS_MENU_CONTAINER_HEIGHT);
    const std::wstring headings[kRows] = {
        Localised(3496, L"Raze Matched:"),       Localised(3497, L"Flame Raze:"),
        Localised(3498, L"Star Raze:"),          Localised(3499, L"Hypercubes:"),
        Localised(3500, L"Favorite Gem Color:"), Localised(3441, L"Current Zen Score:"),
        Localised(3501, L"All-Time Best Move:\n"), Localised(3502, L"Total Time Played:"),
    };
    const int x = STATS_MENU_HEADINGS_X, s = STATS_MENU_HEADINGS_STEP_Y, o = STATS_MENU_DATA_Y_OFFSET;
    const int y1 = STATS_MENU_HEADINGS_START_Y_1, y2 = STATS_MENU_HEADINGS_START_Y_2, y3 = STATS_MENU_HEADINGS_START_Y_3;
    const int headingY[kRows] = {y1, y1 + s, y1 + 2 * s, y1 + 3 * s, y1 + 4 * s, y2, y3, y3 + s};
    // The first four values sit o below their headings and the fifth 2 * o below; the last three
    // share their heading's line. With s = 40 and o = 5, row 4 has its heading at y1 + 160 and its
    // value at y1 + 170.
    const int valueY[kRows] = {y1 + o, y1 + o + s, y1 + o + 2 * s, y1 + o + 3 * s, y1 + 2 * o + 4 * s, y2, y3, y3 + s};
    for (int row = 0; row < kRows; ++row) {
        mHeadingLabels[row] = new Label(FONT_DIALOG, headings[row], 1, 0);
        mHeadingLabels[row]->Resize(x, headingY[row], 0, 0);
        mHeadingLabels[row]->SetLayerColor(0, COLOR_SUBHEADING_1_FILL);
        AddWidget(mHeadingLabels[row]);
        mValueLabels[row] = new Label(FONT_DIALOG, L"", 2, 0);
        mValueLabels[row]->Resize(STATS_MENU_STATS_X, valueY[row], 0, 0);
        mValueLabels[row]->SetLayerColor(0, COLOR_DIALOG_4_FILL);
        AddWidget(mValueLabels[row]);
    }
}

void StatsMenuContainer::Resize(int x, int y, int width, int height) {
    Qv3Widget::Resize(x, y, width, height);
    // Keeps the values at a fixed distance from the right edge: were the container 600 wide by
    // default with STATS_MENU_STATS_X at 580, a width of 700 would put them at 700 - 20 = 680.
    const int valueRight = width - (STATS_MENU_CONTAINER_WIDTH - STATS_MENU_STATS_X);
    for (Label* value : mValueLabels)
        if (value != nullptr) value->Resize(valueRight, value->mAnchorY, 0, 0);
}

// Picks the gem with the highest live count. The strict comparison lets the earlier table entry
// win a tie: red 40, white 55 and green 55 give white. Without a profile, or with no count above
// zero, it returns the N/A text, sets found to false and leaves colour untouched.
std::wstring StatsMenuContainer::GetFavouriteGemColour(Color& colour, bool& found) {
    found = false;
    const Profile* profile = boardapp::CurrentProfile();
    int best = -1, bestCount = 0;
    if (profile != nullptr) {
        const int* stats = profile->GetLiveStats();
        for (int gem = 0; gem < kGemColours; ++gem)
            if (stats[5 + gem] > bestCount) {
                best = gem;
                bestCount = stats[5 + gem];
            }
    }
    if (best < 0) return Localised(3503, L"N/A");
    found = true;
    colour = kGemColourTable[best].mColour;
    return Localised(kGemColourTable[best].mTextId, kGemColourTable[best].mName);
}

void StatsMenuContainer::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    const Profile* profile = boardapp::CurrentProfile();
    // Rows 4 and 7 are marked -1 because they are not plain counts; they are filled separately
    // below. Without a profile the counts read 0.
    for (int row = 0; row < kRows; ++row)
        if (kRowStat[row] >= 0)
            mValueLabels[row]->SetText(CommaSeperate(profile != nullptr ? profile->GetMaxStat(kRowStat[row]) : 0));
    mValueLabels[7]->SetText(profile != nullptr ? profile->GetTotalTimePlayed() : std::wstring());

    Color colour;
    bool found = false;
    Label* favourite = mValueLabels[4];
    // This call also sets found and colour, so it must come before the fill is chosen.
    favourite->SetText(GetFavouriteGemColour(colour, found));
    // The dialog font's outline lies round its fill: the colour goes to the
    // fill alone, and the outline takes black or white, whichever stands out
    // more against that colour (a dark blue or purple name drawn with a
    // light outline, a yellow or white one with a dark outline).
    favourite->SetColor(Color::White);
    favourite->SetFillWithOutline(found ? colour : COLOR_DIALOG_4_FILL);
}

void StatsMenuContainer::Draw(Graphics* g) { DrawDividerCentered(g, mWidth / 2, STATS_MENU_DIVIDER_2_Y, false); }

void StatsMenuContainer::Update() {
    mTargetX = mX; // the scroll view places the list
    Qv3Widget::Update();
}

void StatsMenuContainer::Show() {
    Qv3Widget::Show();
    // Positions now count from the scroll view, so the list rests at 0 and not at the STATS_MENU_X
    // its constructor used. This follows the base Show so that these values are the ones that
    // stay.
    mRestX = mTargetX = 0;
    Move(0, mY);
    mCurve.SetConstant(1.0f);
}

StatsMenu::StatsMenu() : Qv3Widget(15, true, 17) {
    Resize(STATS_MENU_X, STATS_MENU_Y, STATS_MENU_WIDTH, STATS_MENU_HEIGHT);
    mRestX = mTargetX = STATS_MENU_X;
    // The frame reaches past the panel's rectangle, to which its own drawing
    // is clipped: it is drawn in the overlay pass.
    mDrawFrameAsOverlay = true;

    mHeadingLabel = new Label(FONT_HUGE, Localised(3439, L"STATS"), 1, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(STATS_MENU_HEADING_X, DIALOG_HEADING_LABEL_Y, 0, 0);
    mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    AddWidget(mHeadingLabel);

    mBackButton = new Qv3Button(0, this, 4, false);
    mBackButton->SetLabel(Localised(3440, L"BACK"));
    mBackButton->Resize(0, 0, EDITPROFILEMENU_BUTTON_WIDTH, 0);
    // Centring across needs the button's width, so it follows the Resize.
    CenterWidgetAt(STATS_MENU_BACK_X, STATS_MENU_BACK_Y, mBackButton, true, false);
    AddWidget(mBackButton);

    mContainer = new StatsMenuContainer();
    mScrollWidget = new ScrollWidget(mContainer);
    mScrollWidget->Resize(STATS_MENU_CONTAINER_PADDING_X, STATS_MENU_CONTAINER_PADDING_TOP,
                          mWidth - 2 * STATS_MENU_CONTAINER_PADDING_X,
                          mHeight - STATS_MENU_CONTAINER_PADDING_TOP - STATS_MENU_CONTAINER_PADDING_BOTTOM);
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
    mScrollWidget->EnableBounce(true);
    mScrollWidget->AddWidget(mContainer);
    AddWidget(mScrollWidget);
}

void StatsMenu::Draw(Graphics* g) {
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, mTopButton);
    DrawDividerCentered(g, mWidth / 2, MENU_DIVIDER_Y, false);
}

void StatsMenu::LinkUpAssets() {
    // The container is a child of the scroll view, not a direct child of this menu, and gets its
    // calls from here explicitly.
    mContainer->LinkUpAssets();
    Qv3Widget::LinkUpAssets();
}

void StatsMenu::Show() {
    mContainer->Show();
    Qv3Widget::Show();
    Transition_FadeIn();
}

void StatsMenu::Hide() {
    Qv3Widget::Hide();
    mContainer->Hide();
}

void StatsMenu::HideCompleted() {
    Qv3Widget::HideCompleted();
    if (gApp == nullptr || gApp->mInterfaceState == 5) return;
    // The cast gives null for an empty slot or another kind of widget. -1 matches no picture, so
    // the profile's own group alone is spared.
    if (auto* profileMenu = dynamic_cast<ProfileMenuBase*>(gApp->mInterfaceWidgets[kProfileMenuSlot]))
        profileMenu->UnloadPlayerImages(-1);
}

void StatsMenu::ButtonDepress(int id) {
    // LeaveForMainMenu comes first because it carries out 10001 and 10002 itself and returns true;
    // of the remaining ids, this menu answers 0 alone.
    if (LeaveForMainMenu(this, id) || id != 0 || gApp == nullptr) return;
    gApp->DoProfileMenu();
    Transition_SlideOut();
}

} // namespace Vilo
