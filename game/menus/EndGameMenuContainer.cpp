/*
 * Fills and draws the statistics of a finished game. SetMode stores the mode and names the rows;
 * GetStatsFromBoard then chooses its figures by that stored mode, so it has to be called second.
 * Row values go straight into labels, while the inlay texts are formatted once and kept in
 * mInlayTexts, from which Draw writes them next to its icons. The text tables, the value switch
 * and the icon lists are tied together by position alone. The rank bar counts by itself, and
 * Update copies its rank into the label above it.
 */
#include "game/menus/EndGameMenuContainer.h"

#include <algorithm>
#include <vector>

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/EndGameFacts.h"
#include "game/menus/MenuCurves.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/RankBarWidget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// A string's number and its wording, handed together to Localised or LocalisedFormat.
struct Text {
    int id;
    const wchar_t* text;
};

// Row names and inlay heading per GameMode (Zen has none).
struct ModeTexts {
    // Entry i names the value that GetStatsFromBoard stores in values[i]; reordering a table means
    // reordering that mode's case as well.
    Text rows[4];
    Text heading;
};

// Modes 0 and 5 both show this set, and GetStatsFromBoard fills the two through one case, so a
// change here changes both.
const ModeTexts kClassicTexts = {
    {{3297, L"Level Achieved:"}, {3298, L"Best Move:"}, {3299, L"Longest Cascade:"}, {3300, L"Total Time:"}},
    {3301, L"SPECIAL RAZE"}};

const ModeTexts* TextsOfMode(int mode) {
    static const ModeTexts kDig = {
        {{3302, L"Max Depth:"}, {3303, L"Total Time:"}, {3304, L"Best Move:"}, {3305, L"Best Treasure:"}},
        {3306, L"TREASURE FOUND"}};
    static const ModeTexts kButterflies = {{{3307, L"Butterflies Freed:"},
                                            {3308, L"Best Move:"},
                                            {3309, L"Best Butterfly Combo:"},
                                            {3310, L"Total Time:"}},
                                           {3311, L"SPECIAL RAZE"}};
    static const ModeTexts kLightning = {
        {{3317, L"Highest Multiplier:"}, {3318, L"Best Move:"}, {3319, L"Longest Cascade:"}, {3320, L"Total Time:"}},
        {3760, L"SPECIAL RAZE"}};
    static const ModeTexts kPoker = {
        {{3312, L"Best Hand:"}, {3313, L"Number of Hands:"}, {3314, L"Skulls Busted:"}, {3315, L"Skull Coin Flips:"}},
        {3316, L"SPECIAL RAZE"}};
    // Null stands for a mode without texts, such as 1: SetMode and GetStatsFromBoard test for it
    // and leave the row labels as they were.
    switch (mode) {
    case 0: case 5: return &kClassicTexts;
    case 2: return &kDig;
    case 3: return &kButterflies;
    case 4: return &kLightning;
    case 6: return &kPoker;
    default: return nullptr;
    }
}

// The special-raze count formats (flame, star, hypercube) per GameMode.
const Text* InlayFormatsOfMode(int mode) {
    static const Text kClassic[3] = {{3321, L"x %d"}, {3322, L"x %d"}, {3323, L"x %d"}};
    static const Text kButterflies[3] = {{3325, L"x %d"}, {3326, L"x %d"}, {3327, L"x %d"}};
    static const Text kPoker[3] = {{3328, L"x %d"}, {3329, L"x %d"}, {3330, L"x %d"}};
    static const Text kLightning[3] = {{3331, L"x %d"}, {3332, L"x %d"}, {3333, L"x %d"}};
    // Mode 2 gets null here although it has an inlay, because its three texts are percentages that
    // GetStatsFromBoard formats on a branch of its own.
    switch (mode) {
    case 0: case 5: return kClassic;
    case 3: return kButterflies;
    case 4: return kLightning;
    case 6: return kPoker;
    default: return nullptr;
    }
}

// A time statistic less a lead-in, truncated toward zero and never negative.
std::wstring TimeLess(int seconds, double leadIn) {
    // With a lead-in of 2.5, 90 seconds give 87.5 and show as 87; 1 second gives -1.5, cut to -1
    // and raised to 0.
    return Utils::GetTimeString(std::max(0, static_cast<int>(seconds - leadIn)));
}

std::wstring Formatted(const Text& format, int value) {
    // The localised wording has to keep a single integer placeholder, since one int is passed.
    return StrFormat(LocalisedFormat(format.id, format.text).c_str(), value);
}

} // namespace

// Raze and treasure are rounded to the nearest percent and gold is whatever is left, so the three
// cannot miss 100: totals of 1, 1, 1 give 34, 33, 33.
void TreasureShares(const double totals[3], int shares[3]) {
    const double g = totals[0], m = totals[1], t = totals[2];
    // Keeps a sum of 0 out of the division below. The kinds are tested one by one, not summed:
    // 0.5, 0.5, 0.5 still gives three zeros.
    if (std::max({g, m, t}) < 1) {
        shares[0] = shares[1] = shares[2] = 0;
        return;
    }
    const double total = g + m + t;
    shares[1] = static_cast<int>(m * 100 / total + 0.5);
    // Raze and treasure may both round up where gold has no share (0, 3, 5
    // gives 38 and 63): treasure then takes what raze leaves.
    shares[2] = std::min(static_cast<int>(t * 100 / total + 0.5), 100 - shares[1]);
    shares[0] = 100 - shares[1] - shares[2];
}

EndGameMenuContainer::EndGameMenuContainer(EndGameMenu* menu) : Qv3Widget(6, false, 0) {
    mIsSlidingMenu = false;
    Resize(ENDGAMEMENU_CONTAINER_X, ENDGAMEMENU_CONTAINER_Y, ENDGAMEMENU_CONTAINER_WIDTH, ENDGAMEMENU_CONTAINER_HEIGHT);
    mRankBar = new RankBarWidget(ENDGAMEMENU_RANKBAR_1_WIDTH, nullptr, nullptr, menu, true, true);
    mRankBar->mNameAtRight = false; // the rank label above the bar names the rank
    mRankBar->Resize(ENDGAMEMENU_RANKBAR_1_X, ENDGAMEMENU_RANKBAR_1_Y - RANKBARWIDGET_BG_CROWN_Y_OFFSET,
                     ENDGAMEMENU_RANKBAR_1_WIDTH, 0);
    AddWidget(mRankBar);
    mInlayHeadingLabel = new Label(FONT_SUBHEADER, L"", 0, 0);
    mInlayHeadingLabel->Resize(ENDGAMEMENU_INLAY_1_HEADING_X, ENDGAMEMENU_INLAY_1_HEADING_Y, 0, 0);
    AddWidget(mInlayHeadingLabel);
    // The first row stands one big step below the start and the others one normal step apart; name
    // and value take the same y, which keeps them on one line.
    int y = ENDGAMEMENU_STATS_START_Y + ENDGAMEMENU_STATS_STEP_Y_BIG;
    for (int row = 0; row < 4; ++row, y += ENDGAMEMENU_STATS_STEP_Y) {
        mStatNameLabels[row] = new Label(FONT_DIALOG, L"", 1, 0);
        mStatNameLabels[row]->Resize(ENDGAMEMENU_STATS_X, y, 0, 0);
        mStatNameLabels[row]->SetLayerColor(0, COLOR_SUBHEADING_1_FILL);
        mStatNameLabels[row]->SetScale(ENDGAMEMENU_STATS_SCALE);
        AddWidget(mStatNameLabels[row]);
        mStatValueLabels[row] = new Label(FONT_DIALOG, L"", 2, 0);
        mStatValueLabels[row]->Resize(ENDGAMEMENU_STATS_DATA_X, y, 0, 0);
        mStatValueLabels[row]->SetLayerColor(0, COLOR_DIALOG_4_FILL);
        mStatValueLabels[row]->SetScale(ENDGAMEMENU_STATS_SCALE);
        AddWidget(mStatValueLabels[row]);
    }
    mRankLabel = new Label(FONT_SUBHEADER, L"", 0, 0);
    mRankLabel->Resize(ENDGAMEMENU_RANK_LABEL_X, ENDGAMEMENU_RANK_LABEL_Y, 0, 0);
    AddWidget(mRankLabel);
}

EndGameMenuContainer::~EndGameMenuContainer() { RemoveAllWidgets(true, true); }

void EndGameMenuContainer::SetMode(int mode) {
    mMode = mode;
    if (const ModeTexts* texts = TextsOfMode(mode)) {
        for (int row = 0; row < 4; ++row)
            mStatNameLabels[row]->SetText(Localised(texts->rows[row].id, texts->rows[row].text));
        mInlayHeadingLabel->SetText(Localised(texts->heading.id, texts->heading.text));
    }
    // Placed again on each call, also for a mode without texts: a page that last showed Lightning
    // would otherwise keep the Lightning height.
    mInlayHeadingLabel->Resize(ENDGAMEMENU_INLAY_1_HEADING_X,
                               mode == 4 ? ENDGAMEMENU_INLAY_1_HEADING_Y_LIGHTNING : ENDGAMEMENU_INLAY_1_HEADING_Y, 0, 0);
}

// A null board leaves the values, the inlay texts and the rank bar as the last call left them.
void EndGameMenuContainer::GetStatsFromBoard(Board* board) {
    if (board == nullptr) return;
    // The bar counts from the player's points before this game's are added.
    mRankBar->Shown(board);
    const EndGameFacts facts = ReadEndGameFacts(board);
    const int* stats = board->mGameStats;
    std::wstring values[4];
    switch (mMode) {
    case 0:
    case 5:
        // The level is counted from 0, so a game still at level 0 reads as 1.
        values[0] = CommaSeperate(board->mLevel + 1);
        values[1] = CommaSeperate(stats[25]);
        values[2] = CommaSeperate(stats[24]);
        values[3] = TimeLess(stats[0], 0);
        break;
    case 2:
        // The depth is turned into a text first, which is why this format takes %s and not a
        // number.
        values[0] = StrFormat(LocalisedFormat(3324, L"%s m").c_str(), CommaSeperate(facts.digDepthMetres).c_str());
        values[1] = TimeLess(stats[0], 2.0);
        values[2] = CommaSeperate(stats[25]);
        values[3] = CommaSeperate(facts.digBestTreasure);
        break;
    case 3:
        values[0] = CommaSeperate(stats[28]);
        values[1] = CommaSeperate(stats[25]);
        values[2] = CommaSeperate(stats[29]);
        values[3] = TimeLess(stats[0], 0);
        break;
    case 4:
        values[0] = CommaSeperate(board->mPointMultiplier);
        values[1] = CommaSeperate(stats[25]);
        values[2] = CommaSeperate(stats[24]);
        values[3] = TimeLess(stats[0], 2.5);
        break;
    case 6:
        values[0] = CommaSeperate(facts.pokerBestHandPoints);
        values[1] = CommaSeperate(facts.pokerHandsPlayed);
        values[2] = CommaSeperate(facts.pokerSkullsBusted);
        values[3] = CommaSeperate(facts.pokerCoinFlips);
        break;
    default:
        break;
    }
    // For a mode without row names values[] is still empty, and writing it would blank the labels.
    if (TextsOfMode(mMode) != nullptr)
        for (int row = 0; row < 4; ++row) mStatValueLabels[row]->SetText(values[row]);

    if (const Text* formats = InlayFormatsOfMode(mMode)) {
        // Statistics 12, 13 and 14 go in as flame, star and hypercube, the order of the icons in
        // Draw.
        for (int i = 0; i < 3; ++i) mInlayTexts[i] = Formatted(formats[i], stats[12 + i]);
        if (mMode == 4) {
            // Minutes are not wrapped into hours: 75 seconds read 01:15 and 3700 read 61:40.
            const int bonus = std::max(0, facts.lightningBonusSeconds);
            mInlayTexts[3] = StrFormat(LocalisedFormat(3757, L"%02i:%02i").c_str(), bonus / 60, bonus % 60);
        }
    } else if (mMode == 2) {
        int shares[3];
        TreasureShares(facts.digTreasure, shares);
        // The same test as in TreasureShares, so strings 3493 to 3495 go with three shares of 0;
        // otherwise 3490 to 3492 are used.
        const bool none = std::max({facts.digTreasure[0], facts.digTreasure[1], facts.digTreasure[2]}) < 1;
        for (int i = 0; i < 3; ++i)
            mInlayTexts[i] = Formatted(none ? Text{3493 + i, L"%d%%"} : Text{3490 + i, L"%d%%"}, shares[i]);
    }
}

void EndGameMenuContainer::RestartRankUpCurve() { StartTableCurve(mRankUpCurve, 346); }

void EndGameMenuContainer::Show() {
    Qv3Widget::Show();
    LinkUpAssets();
    mRankUpCurve.SetConstant(0);
    // Without an application or a profile the label falls back to rank 0. While the bar counts,
    // Update overwrites this name with the rank the bar has reached.
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    mRankLabel->SetText(RankBarWidget::GetRankName(profile != nullptr ? profile->mRank : 0, false));
}

void EndGameMenuContainer::Update() {
    Qv3Widget::Update();
    // One step per Update, and none while the curve's increment is 0.
    if (mRankUpCurve.mInIncrement != 0) mRankUpCurve.IncInVal(mRankUpCurve.mInIncrement);
    // The label is left alone after the bar has finished, so the last name written stays.
    if (!mRankBar->FinishedRankUp()) mRankLabel->SetText(RankBarWidget::GetRankName(mRankBar->GetRank(), false));
}

void EndGameMenuContainer::HideCompleted() {
    // The bar was given the finished board in GetStatsFromBoard; it gets null in its stead before
    // the base class completes the hiding.
    mRankBar->Shown(nullptr);
    Qv3Widget::HideCompleted();
}

void EndGameMenuContainer::Draw(Graphics* g) {
    g->SetFont(FONT_DIALOG);
    // The counts take the dialog font's fill over a white outline and glow:
    // the font's layers keep whatever the text drawn in it last set (a card
    // beside this one draws its own colours).
    if (auto* font = dynamic_cast<ImageFont*>(FONT_DIALOG)) {
        for (int layer = 1; layer < Utils::GetFontLayerCount(font); ++layer)
            Utils::SetFontLayerColor(font, layer, Color::White);
        Utils::SetFontLayerColor(font, 0, COLOR_DIALOG_4_FILL);
    }
    if (mMode != 4) DrawDividerCentered(g, ENDGAMEMENU_DIVIDER_2_X, ENDGAMEMENU_DIVIDER_2_Y, false);
    // x and y are the centre of the image. textOffsetX is relative to that x, but textY is a
    // position on the page, so that several icons can share one text line.
    struct Icon {
        Image* image;
        int x, y, textOffsetX, textY;
    };
    // One line for the counts of the modes other than Lightning, derived from the Diamond Mine
    // icons; flame, star and hypercube have their own y and their counts still line up.
    const int textY = ENDGAMEMENU_INLAY_DIAMOND_MINE_POS_Y + ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_Y;
    const int x1 = ENDGAMEMENU_INLAY_1_GEM_POS_1_X, x2 = ENDGAMEMENU_INLAY_1_GEM_POS_2_X,
              x3 = ENDGAMEMENU_INLAY_1_GEM_POS_3_X;
    std::vector<Icon> icons;
    switch (mMode) {
    case 0: case 3: case 5: case 6:
        icons = {{IMAGE_DIALOG_ICON_FLAME_LRG, x1, ENDGAMEMENU_INLAY_FLAME_GEM_POS_Y,
                  ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_1, textY},
                 {IMAGE_DIALOG_ICON_STAR_LRG, x2, ENDGAMEMENU_INLAY_STAR_GEM_POS_Y,
                  ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_2, textY},
                 {IMAGE_DIALOG_ICON_HYPERCUBE_LRG, x3, ENDGAMEMENU_INLAY_HYPERCUBE_POS_Y,
                  ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_3, textY}};
        break;
    case 2:
        // Gold, gem and treasure tiles take shares 0, 1 and 2; the gem tile stands for the raze
        // share.
        icons = {{IMAGE_DIALOG_MINE_TILES_GOLD, x1, ENDGAMEMENU_INLAY_DIAMOND_MINE_POS_Y,
                  ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_1, textY},
                 {IMAGE_DIALOG_MINE_TILES_GEM, x2, ENDGAMEMENU_INLAY_DIAMOND_MINE_POS_Y,
                  ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_1, textY},
                 {IMAGE_DIALOG_MINE_TILES_TREASURE, x3, ENDGAMEMENU_INLAY_DIAMOND_MINE_POS_Y,
                  ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_1, textY}};
        break;
    case 4: {
        // In Lightning the count hangs from its own icon's y instead of a shared line. The fourth
        // icon goes with the bonus time in mInlayTexts[3], which the other modes neither write nor
        // draw.
        const int offsetY = ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_Y;
        icons = {{IMAGE_DIALOG_ICON_FLAME_LRG, ENDGAMEMENU_INLAY_LIGHTNING_1_GEM_POS_1_X,
                  ENDGAMEMENU_INLAY_LIGHTNING_FLAME_GEM_POS_Y, ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_1,
                  ENDGAMEMENU_INLAY_LIGHTNING_FLAME_GEM_POS_Y + offsetY},
                 {IMAGE_DIALOG_ICON_STAR_LRG, ENDGAMEMENU_INLAY_LIGHTNING_1_GEM_POS_2_X,
                  ENDGAMEMENU_INLAY_LIGHTNING_STAR_GEM_POS_Y, ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_2,
                  ENDGAMEMENU_INLAY_LIGHTNING_STAR_GEM_POS_Y + offsetY},
                 {IMAGE_DIALOG_ICON_HYPERCUBE_LRG, ENDGAMEMENU_INLAY_LIGHTNING_1_GEM_POS_3_X,
                  ENDGAMEMENU_INLAY_LIGHTNING_HYPERCUBE_POS_Y, ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_3,
                  ENDGAMEMENU_INLAY_LIGHTNING_HYPERCUBE_POS_Y + offsetY},
                 {IMAGE_DIALOG_ICON_TIME_LRG, ENDGAMEMENU_INLAY_LIGHTNING_1_GEM_POS_4_X,
                  ENDGAMEMENU_INLAY_LIGHTNING_TIME_POS_Y, ENDGAMEMENU_INLAY_1_GEM_TEXT_OFFSET_X_4,
                  ENDGAMEMENU_INLAY_LIGHTNING_TIME_POS_Y + offsetY}};
        break;
    }
    default:
        break;
    }
    // A mode without a case has an empty list and draws no counts. No case lists more than four
    // icons, the size of mInlayTexts.
    for (size_t i = 0; i < icons.size(); ++i) {
        const Icon& icon = icons[i];
        // A null image drops the icon but not its count.
        if (icon.image != nullptr) DrawImageCentered(g, icon.image, 0, icon.x, icon.y, 0, 0);
        const int x = icon.x + icon.textOffsetX;
        // Scaling about the text's own position keeps the count where the layout puts it; the
        // state is restored so that the next icon is drawn unscaled.
        g->PushState();
        g->SetScale(ENDGAMEMENU_INLAY_TEXT_SCALE, ENDGAMEMENU_INLAY_TEXT_SCALE, static_cast<float>(x),
                    static_cast<float>(icon.textY));
        WriteScaledString(g, mInlayTexts[i], x, icon.textY);
        g->PopState();
    }
}

} // namespace Vilo
