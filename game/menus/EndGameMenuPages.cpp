/*
 * Provides two breakdown pages: a bar chart of poker hands, and a scrolling list of Lightning rows
 * whose bars are split by kind of points. In both, GetStatsFromBoard copies the figures out of the
 * board and Draw works from those copies, without the board. Names and totals are child labels
 * placed beforehand, while bars and grid are painted in Draw; they line up because both sides
 * advance by the same row step. The Lightning page itself carries the heading and the legend and
 * hosts the list inside a scroll widget.
 */
#include "game/menus/EndGameMenuPages.h"

#include <algorithm>

#include "framework/app/ViloApp.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/platform/ios/Touch.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/EndGameFacts.h"
#include "game/ui/Label.h"

namespace Vilo {

namespace {

// A null image measures 0, so the layout sums need no test of their own.
int HeightOf(Image* image) { return image != nullptr ? image->GetHeight() : 0; }
int WidthOf(Image* image) { return image != nullptr ? image->GetWidth() : 0; }

void Box(Graphics* g, Image* image, int x, int y, int w, int h) {
    // A bar too short for one pixel arrives here with a width of 0 and is dropped.
    if (image != nullptr && w > 0 && h > 0) g->DrawImageBox(TRect<int>(x, y, w, h), image);
}

// Where a breakdown row's track ends: after the holder and the longest bar.
int TrackEnd() {
    // Draw starts the holder at the same x and lets the largest total fill the rect width, so
    // totals placed from here clear the longest bar. The two have to change together.
    return ENDGAMEMENU_LIGHTNING_LABEL_START_X + WidthOf(IMAGE_GAMEOVER_MENU_SCOREHOLDER) +
           static_cast<int>(ENDGAMEMENU_LIGHTNING_CONTAINER_STATS_RECT_WIDTH);
}

// The dialog font in the fill, outlined in black or white, whichever stands
// out from the fill.
void SetDialogFontFill(Graphics* g, const Color& fill) {
    g->SetFont(FONT_DIALOG);
    auto* font = dynamic_cast<ImageFont*>(FONT_DIALOG);
    // A font of another class is still selected but keeps its colours.
    if (font == nullptr) return;
    Utils::SetFontLayerColor(font, 0, fill);
    for (int outline : {1, 2}) Utils::SetFontLayerColor(font, outline, BlackOrWhiteAgainst(fill));
}

} // namespace

// Keeps the grid to at most nine lines: 7 hands give step 1 and 7 lines, 10 give step 2 and 5
// lines, 25 give step 3 and 8 lines.
int PokerChartScaleStep(int maxCount) { return maxCount != 0 ? maxCount / 10 + 1 : 1; }

// ---------------------------------------------------------------- Poker

EndGameMenuPokerStatsContainer::EndGameMenuPokerStatsContainer() : Qv3Widget(6, false, 0) {
    mIsSlidingMenu = false;
    Resize(ENDGAMEMENU_CONTAINER_X, ENDGAMEMENU_CONTAINER_Y, ENDGAMEMENU_CONTAINER_WIDTH, ENDGAMEMENU_CONTAINER_HEIGHT);
    // Without an application the height counts as 768, which moves the names down by 768 / 75 =
    // 10.
    const int screenHeight = gViloAppBase != nullptr ? gViloAppBase->mHeight : 768;
    int y = ENDGAMEMENU_STATS_START_Y + ENDGAMEMENU_STATS_STEP_Y_BIG + screenHeight / 75;
    // Each hand's name ends left of the chart, on the line of its bar.
    for (Label*& label : mHandLabels) {
        label = new Label(FONT_DIALOG, L"", 2, 0);
        label->Resize(ENDGAMEMENU_POKER_TEXT_X, y, 0, 0);
        label->SetFillWithOutline(COLOR_DIALOG_WHITE);
        AddWidget(label);
        // The same step as the bars in Draw; a different one would pull names and bars apart row
        // by row.
        y += ENDGAMEMENU_POKER_GRAPH_Y_STEP;
    }
    mHeadingLabel = new Label(FONT_SUBHEADER, L"", 0, 0);
    // At the height of the statistics page's rank label, so the headings of the pages stand level.
    mHeadingLabel->Resize(ENDGAMEMENU_INLAY_1_HEADING_X, ENDGAMEMENU_RANK_LABEL_Y, 0, 0);
    AddWidget(mHeadingLabel);
}

EndGameMenuPokerStatsContainer::~EndGameMenuPokerStatsContainer() { RemoveAllWidgets(true, true); }

void EndGameMenuPokerStatsContainer::LinkUpAssets() {
    // Row i names count i of facts.pokerHandCounts, so the order must follow that array.
    static const struct {
        int id;
        const wchar_t* text;
    } kHands[7] = {{588, L"Pair"},       {589, L"Spectrum"},    {590, L"2 Pair"}, {591, L"3 of a Kind"},
                   {592, L"Full House"}, {593, L"4 of a Kind"}, {594, L"Flush"}};
    const std::wstring colon = gViloAppBase != nullptr ? gViloAppBase->GetString(":", L":") : L":";
    for (int row = 0; row < 7; ++row) mHandLabels[row]->SetText(Localised(kHands[row].id, kHands[row].text) + colon);
    mHeadingLabel->SetText(Localised(5063, L"HANDS"));
    Qv3Widget::LinkUpAssets();
}

void EndGameMenuPokerStatsContainer::Show() {
    Qv3Widget::Show();
    // The constructor leaves the labels empty; their texts are set here on each showing.
    LinkUpAssets();
}

void EndGameMenuPokerStatsContainer::GetStatsFromBoard(Board* board) {
    // Set before the null test: Draw then finds a maximum of 0 and gives no grid lines and bars of
    // minimum width, though mChartCounts still holds the previous counts.
    mMaxCount = 0;
    if (board == nullptr) return;
    const EndGameFacts facts = ReadEndGameFacts(board);
    for (int row = 0; row < 7; ++row) mChartCounts[row] = std::max(0, facts.pokerHandCounts[row]);
    mMaxCount = *std::max_element(mChartCounts, mChartCounts + 7);
    mScaleStep = PokerChartScaleStep(mMaxCount);
    // A game without hands gets a grid from 0 to 1.
    if (mMaxCount == 0) mMaxCount = 1;
}

void EndGameMenuPokerStatsContainer::Draw(Graphics* g) {
    const Color remembered = g->GetColor();
    const int B = ENDGAMEMENU_POKER_GRAPH_BORDER_OFFSET, S = ENDGAMEMENU_POKER_GRAPH_Y_STEP;
    const int X0 = ENDGAMEMENU_POKER_GRAPH_X, Y0 = ENDGAMEMENU_POKER_GRAPH_Y;
    const float W = ENDGAMEMENU_POKER_GRAPH_BAR_MAX_WIDTH;
    DrawDividerCentered(g, ENDGAMEMENU_INLAY_1_HEADING_X, ENDGAMEMENU_DIVIDER_Y, false);
    g->SetColor(Color(204, 144, 94, 172));
    g->FillRect(X0, Y0, static_cast<int>(W) + B, B + 7 * S);
    const int bottom = Y0 + 7 * S + B;
    const int labelY = bottom + ENDGAMEMENU_POKER_GRAPH_VALUES_Y_OFFSET;
    // Held at 1 or more because it is a divisor in the next two lines.
    const int step = std::max(mScaleStep, 1);
    const int lines = mMaxCount / step;
    const double d = lines > 0 ? W / (static_cast<double>(mMaxCount) / step) : 0;
    // The grid's numbers stand under the chart on the page, written as the
    // hands' names are, so that they read against it.
    SetDialogFontFill(g, COLOR_DIALOG_WHITE);
    g->SetColor(Color::White);
    g->WriteString(L"0", X0, labelY, -1, 0);
    for (int i = 1; i <= lines; ++i) g->WriteString(StrFormat(L"%d", i * step), static_cast<int>(X0 + i * d), labelY, -1, 0);
    g->SetColor(Color(193, 130, 87));
    // Drawn before the bars, which therefore cover the lines.
    for (int i = 1; i <= lines; ++i) g->FillRect(static_cast<int>(X0 + i * d), Y0, 2, B + 7 * S);
    for (int row = 0; row < 7; ++row) {
        const int y = Y0 + row * S;
        // A hand with a count of 0 gets a stub of the minimum width instead of no bar.
        const float length = mChartCounts[row] != 0 && mMaxCount != 0
                                 ? static_cast<float>(mChartCounts[row]) / static_cast<float>(mMaxCount) * W
                                 : ENDGAMEMENU_POKER_GRAPH_BAR_MIN_WIDTH;
        const int w = static_cast<int>(length);
        Box(g, IMAGE_GAMEOVER_MENU_POKERCOLOR, X0, y, w, S);
        Box(g, IMAGE_GAMEOVER_MENU_POKERSHADOW, X0, y, w, S);
        Box(g, IMAGE_GAMEOVER_MENU_POKERSTROKETOP, X0, y, w, HeightOf(IMAGE_GAMEOVER_MENU_POKERSTROKETOP));
        // Starts below the bar, at the top of the next row; that row is painted later and goes
        // over it as far as its own bar reaches.
        Box(g, IMAGE_GAMEOVER_MENU_POKERSTROKEBOTTOM, X0, y + S, w, HeightOf(IMAGE_GAMEOVER_MENU_POKERSTROKEBOTTOM));
        Box(g, IMAGE_GAMEOVER_MENU_POKERSTROKEEND, static_cast<int>(X0 + length), y,
            WidthOf(IMAGE_GAMEOVER_MENU_POKERSTROKEEND), S + B);
    }
    g->SetColor(Color(135, 76, 60));
    // The axis comes last because the bars start at the same X0 and would otherwise paint over it.
    g->FillRect(X0, Y0, B, bottom - Y0);
    g->SetColor(remembered);
}

// ---------------------------------------------------------------- Lightning list

EndGameMenuLightningContainer::~EndGameMenuLightningContainer() { RemoveAllWidgets(true, true); }

void EndGameMenuLightningContainer::ClearRows() {
    for (std::vector<Label*>* labels : {&mRoundLabels, &mTotalLabels}) {
        for (Label* label : *labels) {
            // Detached before it is deleted, so the list is not left with a pointer to a freed
            // label.
            RemoveWidget(label);
            delete label;
        }
        labels->clear();
    }
}

void EndGameMenuLightningContainer::GetStatsFromBoard(Board* board) {
    // The old figures and rows are dropped before the null test, so a null board leaves an empty
    // list.
    mMaxTotal = mRoundCount = 0;
    mRoundTotals.clear();
    mMatchPoints.clear();
    mSpecialPoints.clear();
    mSpeedPoints.clear();
    ClearRows();
    if (board == nullptr) return;
    // One and a half holder heights per row, the same step as in Draw.
    const float rowStep = HeightOf(IMAGE_GAMEOVER_MENU_SCOREHOLDER) * 1.5f;
    // One row more than there are sections, as room at the end: a holder 40 high and 5 sections
    // give 6 * 60 = 360.
    const int height = static_cast<int>(rowStep * static_cast<float>(board->mPointBreakdown.size() + 1));
    // The list grows to fit its rows but is not shrunk here, so it keeps at least the height of
    // the scroll view that the page's constructor gave it.
    if (mHeight <= height) Resize(0, 0, mWidth, height);
    // Kept as a float and cut for each label, so that fractions add up: a holder 25 high gives
    // steps of 37.5, hence offsets of 0, 37 and 75.
    float y = static_cast<float>(ENDGAMEMENU_LIGHTNING_CONTAINER_LABEL_Y);
    for (const std::vector<int>& section : board->mPointBreakdown) {
        // A section may hold fewer than three entries; the ones it lacks count as 0.
        const auto entry = [&](size_t i) { return i < section.size() ? section[i] : 0; };
        const int total = entry(0) + entry(1) + entry(2);
        // The three kinds and the totals get one entry per section, so Draw can use one index for
        // all four.
        mMatchPoints.push_back(entry(0));
        mSpecialPoints.push_back(entry(1));
        mSpeedPoints.push_back(entry(2));
        mRoundTotals.push_back(total);
        mMaxTotal = std::max(mMaxTotal, total);
        ++mRoundCount;
        auto* round = new Label(FONT_DIALOG, StrFormat(L"x%i", mRoundCount), 1, 0);
        round->Resize(ENDGAMEMENU_LIGHTNING_CONTAINER_LABEL_X, static_cast<int>(y), 0, 0);
        round->SetLayerColor(0, Qv3Widget::COLOR_SUBHEADING_1_FILL);
        AddWidget(round);
        mRoundLabels.push_back(round);
        // The total follows its bar's track, clear of the holder and the bar.
        auto* sum = new Label(FONT_DIALOG, CommaSeperate(total), 1, 0);
        sum->Resize(TrackEnd() + ENDGAMEMENU_LIGHTNING_CONTAINER_BG_OFFSET, static_cast<int>(y), 0, 0);
        sum->SetFillWithOutline(Qv3Widget::COLOR_DIALOG_WHITE);
        AddWidget(sum);
        mTotalLabels.push_back(sum);
        y += rowStep;
    }
    // The final section is named by the application string "LH", not by its number.
    if (!mRoundLabels.empty())
        mRoundLabels.back()->SetText(gViloAppBase != nullptr ? gViloAppBase->GetString("LH", L"LH") : L"LH");
    // The largest total is a divisor in Draw and must not be 0.
    if (mMaxTotal < 2) mMaxTotal = 1;
}

void EndGameMenuLightningContainer::Draw(Graphics* g) {
    g->SetColor(Color(204, 147, 98));
    g->FillRect(0, 0, mWidth, mHeight);
    Box(g, IMAGE_DIALOG_LISTBOX_SHADOW, 0, 0, mWidth, mHeight);
    Image* holder = IMAGE_GAMEOVER_MENU_SCOREHOLDER;
    const int SH = HeightOf(holder), SW = WidthOf(holder);
    const float R = ENDGAMEMENU_LIGHTNING_CONTAINER_STATS_RECT_WIDTH;
    struct Part {
        const std::vector<int>* points;
        Image* colour;
        Image* shadow;
    };
    // Left to right as in the legend: matches, specials, speed.
    const Part parts[3] = {{&mMatchPoints, IMAGE_GAMEOVER_MENU_BOXCOLOR03, IMAGE_GAMEOVER_MENU_BOXSHADOW03},
                           {&mSpecialPoints, IMAGE_GAMEOVER_MENU_BOXCOLOR02, IMAGE_GAMEOVER_MENU_BOXSHADOE02},
                           {&mSpeedPoints, IMAGE_GAMEOVER_MENU_BOXCOLOR01, IMAGE_GAMEOVER_MENU_BOXSHADOW01}};
    float rowY = static_cast<float>(ENDGAMEMENU_LIGHTNING_CONTAINER_Y);
    const int maxTotal = std::max(mMaxTotal, 1);
    for (size_t i = 0; i < mRoundTotals.size(); ++i, rowY += SH * 1.5f) {
        const int y = static_cast<int>(rowY);
        const int total = mRoundTotals[i];
        float x = static_cast<float>(ENDGAMEMENU_LIGHTNING_LABEL_START_X);
        // The largest total fills R: with a maximum of 6000, a row of 3000 gets half of it.
        const float bar = R * static_cast<float>(total) / static_cast<float>(maxTotal);
        // The track begins under the holder and is shorter by the same offset, so its right end is
        // at the holder's width plus R, which is where TrackEnd puts it.
        Box(g, IMAGE_GAMEOVER_MENU_BOXSHADOW01, static_cast<int>(x) + ENDGAMEMENU_LIGHTNING_CONTAINER_BG_OFFSET, y,
            static_cast<int>(R + SW - ENDGAMEMENU_LIGHTNING_CONTAINER_BG_OFFSET), SH);
        if (holder != nullptr) g->DrawImage(holder, static_cast<int>(x), y);
        x += SW;
        for (const Part& part : parts) {
            const int points = (*part.points)[i];
            // Skips a part without points, its divider included, and keeps a total of 0 out of the
            // division.
            if (points <= 0 || total <= 0) continue;
            // In a row of 3000, 1000 points take a third of the bar.
            const float s = bar * static_cast<float>(points) / static_cast<float>(total);
            const int w = static_cast<int>(s);
            const int left = static_cast<int>(x);
            Box(g, part.colour, left, y, w, SH);
            Box(g, part.shadow, left, y, w, SH);
            Box(g, IMAGE_GAMEOVER_MENU_STROKEEDGE01, left, y, w, HeightOf(IMAGE_GAMEOVER_MENU_STROKEEDGE01));
            const int edge2 = HeightOf(IMAGE_GAMEOVER_MENU_STROKEEDGE02);
            Box(g, IMAGE_GAMEOVER_MENU_STROKEEDGE02, left, y + SH - edge2, w, edge2);
            // Cut to a whole pixel so that the next part starts exactly where this one's w pixels
            // end; the lost fractions can leave the bar up to three pixels short.
            x = static_cast<float>(static_cast<int>(x + s));
            // The divider lies inside the part, against its right edge, and follows the last part
            // as well.
            if (IMAGE_GAMEOVER_MENU_DIVIDER01 != nullptr)
                g->DrawImage(IMAGE_GAMEOVER_MENU_DIVIDER01, static_cast<int>(x) - WidthOf(IMAGE_GAMEOVER_MENU_DIVIDER01),
                             y + ENDGAMEMENU_LIGHTNING_CONTAINER_OFFSET);
        }
    }
}

// ---------------------------------------------------------------- Lightning page

EndGameMenuLightningStatsWidget::EndGameMenuLightningStatsWidget() : Qv3Widget(6, false, 0) {
    mIsSlidingMenu = false;
    // Sized first, because the list's rectangle below is computed from mWidth and mHeight.
    Resize(ENDGAMEMENU_CONTAINER_X, ENDGAMEMENU_CONTAINER_Y, ENDGAMEMENU_CONTAINER_WIDTH, ENDGAMEMENU_CONTAINER_HEIGHT);
    mHeadingLabel = new Label(FONT_SUBHEADER, Localised(4003, L"POINTS BREAKDOWN"), 0, 0);
    mHeadingLabel->Resize(ENDGAMEMENU_INLAY_1_HEADING_X, ENDGAMEMENU_RANK_LABEL_Y, 0, 0);
    AddWidget(mHeadingLabel);
    static const struct {
        int id;
        const wchar_t* text;
    } kLegend[3] = {{4004, L"Matches"}, {4005, L"Specials"}, {4006, L"Speed"}};
    for (int k = 0; k < 3; ++k) {
        // Hanging from the legend row inside the legend's inlay, over its swatches.
        mLegendLabels[k] = new Label(FONT_DIALOG, Localised(kLegend[k].id, kLegend[k].text), 1, 1);
        mLegendLabels[k]->Resize(ENDGAMEMENU_LIGHTNING_LABEL_START_X + k * ENDGAMEMENU_LIGHTNING_LABEL_X_STEP,
                                 ENDGAMEMENU_LIGHTNING_LABEL_Y, 0, 0);
        mLegendLabels[k]->SetFillWithOutline(COLOR_DIALOG_WHITE);
        AddWidget(mLegendLabels[k]);
    }
    // The top is the bottom edge of the legend's inlay plus a gap; the inlay begins its offset
    // above the labels, as in Draw, hence the subtraction.
    const TRect<int> list(ENDGAMEMENU_LIGHTNING_CONTAINER_X_OFFSET,
                          ENDGAMEMENU_LIGHTNING_LABEL_Y + ENDGAMEMENU_LIGHTNING_CONTAINER_INLAY_HEIGHT +
                              ENDGAMEMENU_LIGHTNING_CONTAINER_Y_OFFSET - ENDGAMEMENU_LIGHTNING_CONTAINER_INLAY_OFFSET,
                          mWidth - 2 * ENDGAMEMENU_LIGHTNING_CONTAINER_X_OFFSET,
                          mHeight - ENDGAMEMENU_LIGHTNING_CONTAINER_BOTTOM_OFFSET);
    mBreakdownContainer = new EndGameMenuLightningContainer();
    // Starting at the view's own size lets the list's background fill the view even with few rows.
    mBreakdownContainer->Resize(0, 0, list.width, list.height);
    mBreakdownScroll = new Qv3ScrollWidget(mBreakdownContainer, false);
    mBreakdownScroll->Resize(list.x, list.y, list.width, list.height);
    mBreakdownScroll->EnableBounce(true);
    mBreakdownScroll->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
    mBreakdownScroll->AddWidget(mBreakdownContainer);
    AddWidget(mBreakdownScroll);
}

EndGameMenuLightningStatsWidget::~EndGameMenuLightningStatsWidget() { RemoveAllWidgets(true, true); }

void EndGameMenuLightningStatsWidget::Show() {
    Qv3Widget::Show();
    LinkUpAssets();
    // A new showing begins at the first row, wherever the list was left.
    mBreakdownScroll->ScrollToMin(false);
}

void EndGameMenuLightningStatsWidget::TouchEnded(Touch* touch) {
    // The base class comes first, while the touch is still in this page's coordinates; the lines
    // below change the object itself.
    Qv3Widget::TouchEnded(touch);
    // Moves the touch into the scroll widget's coordinates: with the widget at 20, 100, a touch at
    // 50, 180 becomes 30, 80. The previous position is moved too, so the distance between the two
    // is unchanged.
    touch->mX -= mBreakdownScroll->mX;
    touch->mY -= mBreakdownScroll->mY;
    touch->mPrevX -= mBreakdownScroll->mX;
    touch->mPrevY -= mBreakdownScroll->mY;
    mBreakdownScroll->TouchEnded(touch);
}

void EndGameMenuLightningStatsWidget::Draw(Graphics* g) {
    const int inlayY = ENDGAMEMENU_LIGHTNING_LABEL_Y - ENDGAMEMENU_LIGHTNING_CONTAINER_INLAY_OFFSET;
    g->PushState();
    // Within the page's own clip: a page beside the selected one is cut by
    // the strip's view.
    g->ClipRect(0, inlayY, mWidth, ENDGAMEMENU_LIGHTNING_CONTAINER_INLAY_HEIGHT);
    DrawSwipeInlay(g, inlayY, ENDGAMEMENU_LIGHTNING_CONTAINER_INLAY_HEIGHT, mWidth, false);
    const int lineHeight = FONT_DIALOG != nullptr ? FONT_DIALOG->GetLineSpacing() : 0;
    // The swatches stand one text line below the y of the legend labels.
    const int y = ENDGAMEMENU_LIGHTNING_LABEL_Y + lineHeight;
    Image* swatches[3] = {IMAGE_GAMEOVER_MENU_BLUESWATCH, IMAGE_GAMEOVER_MENU_ORANGESWATCH,
                          IMAGE_GAMEOVER_MENU_PINKSWATCH};
    // Centres the first swatch under its label: a text 80 wide and a swatch 30 wide put it 25
    // right of the label's start.
    int x = ENDGAMEMENU_LIGHTNING_LABEL_START_X + mLegendLabels[0]->GetTextWidth() / 2 - WidthOf(swatches[0]) / 2;
    for (Image* swatch : swatches) {
        if (swatch != nullptr) g->DrawImage(swatch, x, y);
        // The later swatches follow by the first one's width and a fixed padding, not by their own
        // labels, so the padding has to suit the label step.
        x += WidthOf(swatches[0]) + ENDGAMEMENU_LIGHTNING_RECT_SAMPLE_X_PADDING;
    }
    // Ends the clip to the inlay, which would otherwise cut whatever is drawn next with these
    // graphics.
    g->PopState();
}

} // namespace Vilo
