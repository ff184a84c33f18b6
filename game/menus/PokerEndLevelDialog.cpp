/*
 * Adds Poker figures and a bar graph to the end-level page. The constructor copies the board's
 * counts, so drawing never goes back to the board. Each Draw derives the scale from the largest
 * count, and marks and bars are both placed from that one scale, which keeps them aligned as the
 * bars grow.
 */
#include "game/menus/PokerEndLevelDialog.h"

#include <algorithm>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/Utils.h"
#include "game/modes/poker/PokerBoard.h"

namespace Vilo {

namespace {

constexpr int kGraphLeft = 430;
constexpr int kFirstRowY = 760;
constexpr int kRowStep = 45;

struct HandRow {
    int textId;
    const wchar_t* label;
    Color color;
};
// The order is fixed by the board's counts: row i shows mHandCounts[i + 1].
const HandRow kRows[PokerBoard::kHands] = {
    {588, L"Pair", Color(255, 128, 128)},        {589, L"Spectrum", Color(255, 192, 128)},
    {407, L"Two Pair", Color(255, 255, 128)},    {591, L"3 of a Kind", Color(128, 255, 128)},
    {592, L"Full House", Color(128, 192, 255)}, {593, L"4 of a Kind", Color(255, 128, 255)},
    {594, L"Flush", Color(255, 255, 255)},
};

void UseOutlinedFont(Graphics* g) {
    g->SetFont(FONT_DIALOG);
    // Only an ImageFont has layers to colour; another kind of font is used without the outline
    // colour.
    if (auto* font = dynamic_cast<ImageFont*>(FONT_DIALOG)) Utils::SetFontLayerColor(font, "OUTLINE", Color(0x552211, 255));
}

} // namespace

// Up to 10 hands each count has its mark. Beyond that the top is the first multiple of the step
// that reaches the count: 11 gives step 2 and top 12, 21 gives 5 and 25, 41 gives 10 and 50.
// Working from m - 1 keeps an exact multiple as its own top, so 20 stays 20 instead of 22.
PokerEndLevelDialog::Scale PokerEndLevelDialog::GraphScale(int largestCount) {
    const int m = std::max(0, largestCount);
    if (m < 11) return {1, m};
    const int u = m - 1;
    const int step = u < 20 ? 2 : ((u / 10 + 1) / 5) * 5 + 5;
    return {step, step * (u / step) + step};
}

int PokerEndLevelDialog::MarkX(const Scale& scale, int value) {
    if (scale.top <= 0) return kGraphLeft;
    // With top 10, value 5 lands at 430 + 460 = 890, and the top mark always at 1350.
    return kGraphLeft + static_cast<int>(920.0f / static_cast<float>(scale.top) * static_cast<float>(value));
}

int PokerEndLevelDialog::BarLength(const Scale& scale, int count, float grown) {
    if (scale.top <= 0) return 0;
    // The fixed 10 leaves a stub for a count of zero, and a full bar measures 910 + 10 = 920,
    // ending on the top mark. With top 10, 5 hands half grown give 237.
    return static_cast<int>(910.0f / static_cast<float>(scale.top) * static_cast<float>(count) * grown + 10);
}

PokerEndLevelDialog::PokerEndLevelDialog(PokerBoard* board)
    : EndLevelDialog(board), mBestHandPoints(board->mBestHandPoints), mHandsPlayed(board->mHandsPlayed),
      mSkullsBusted(board->mSkullsBusted) {
    std::copy(std::begin(board->mHandCounts), std::end(board->mHandCounts), mHandCounts);
    if (gApp != nullptr && gApp->mWidgetManager != nullptr) gApp->mWidgetManager->SetFocus(this);
}

void PokerEndLevelDialog::DrawStatsLabels(Graphics* g) {
    const std::pair<int, const wchar_t*> labels[] = {
        {401, L"Best Hand"}, {402, L"Number of Hands"}, {403, L"Skulls Busted"}, {404, L"Skull Coin Flips"}};
    // Start and step must match DrawStatsText, which writes the values in the same order.
    int y = 475;
    for (const auto& [id, text] : labels) {
        WriteUnits(g, Localised(id, text), 230, y, -1);
        y += 48;
    }
}

void PokerEndLevelDialog::DrawStatsText(Graphics* g) {
    int y = 475;
    for (int value : {mBestHandPoints, mHandsPlayed, mSkullsBusted, mHandCounts[0]}) {
        WriteUnits(g, CommaSeperate(value), 760, y, 1);
        y += 48;
    }
}

void PokerEndLevelDialog::Draw(Graphics* g) {
    EndLevelDialog::Draw(g);
    if (IMAGE_GAMEOVER_DARKER_BOX != nullptr)
        g->DrawImageBox(TRect<int>(Units(197), Units(670), Units(1200), Units(400)), IMAGE_GAMEOVER_DARKER_BOX);
    // Slot 0 is skipped so that coin flips, which have no bar, do not stretch the scale.
    const Scale scale = GraphScale(*std::max_element(std::begin(mHandCounts) + 1, std::end(mHandCounts)));
    if (IMAGE_GAMEOVER_DARKEST_BOX != nullptr)
        g->DrawImageBox(TRect<int>(Units(425), Units(725), Units(930), Units(325)), IMAGE_GAMEOVER_DARKEST_BOX);

    UseOutlinedFont(g);
    const Color mark(0xFFAA66, 255);
    for (int v = 0; v <= scale.top; v += scale.step) {
        const int x = MarkX(scale, v);
        g->SetColor(mark);
        WriteUnits(g, CommaSeperate(v), x, 715, 0);
        g->DrawLine(Units(x), Units(730) - std::max(boardapp::ScreenHeight(), 1) / 120, Units(x), Units(1045));
    }

    const int margin = gApp != nullptr ? gApp->GetInteger("POKERENDLEVEL_DLG_GRAPH_MARGIN_LEFT", 30) : 30;
    for (int i = 0; i < PokerBoard::kHands; ++i) {
        const int y = kFirstRowY + kRowStep * i;
        UseOutlinedFont(g);
        g->SetColor(Color::White);
        WriteUnits(g, Localised(kRows[i].textId, kRows[i].label), kGraphLeft - margin, y, 1);
        // Without hands the row keeps its label but gets no bar.
        if (scale.top <= 0) continue;
        const int width = BarLength(scale, mHandCounts[i + 1], mCountUp.GetOutVal());
        // The saved state confines the row's tint and the additive mode to this bar; the overlay
        // then brightens the tinted bar in white.
        g->PushState();
        g->SetColor(kRows[i].color);
        g->SetColorizeImages(true);
        if (Image* bar = IMAGE_GAMEOVER_HORIZONTAL_BAR)
            g->DrawImageBox(TRect<int>(Units(kGraphLeft), Units(y - 30), Units(width), bar->GetHeight()), bar);
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColor(Color::White);
        if (Image* overlay = IMAGE_GAMEOVER_HORIZONTAL_BAR_OVERLAY)
            g->DrawImageBox(TRect<int>(Units(kGraphLeft), Units(y - 30), Units(width), overlay->GetHeight()), overlay);
        g->PopState();
    }
}

} // namespace Vilo
