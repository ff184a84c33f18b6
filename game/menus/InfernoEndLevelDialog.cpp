/*
 * Draws the Ice Storm statistics and turns the board's points breakdown into a stacked bar graph.
 * Labels and values are written by two separate methods over the same four rows, so the order of
 * the labels must match the order in which StatsValues returns its texts. For the graph, Draw
 * takes the bars from Bars, picks a scale with ScaleStep from the tallest one and sizes each
 * segment with SegmentHeight. Positions are layout units, converted where they are drawn.
 */
#include "game/menus/InfernoEndLevelDialog.h"

#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Utils.h"
#include "game/modes/icestorm/InfernoBoard.h"

namespace Vilo {

namespace {

constexpr int kLabelX = 230;
constexpr int kValueX = 760;
constexpr int kRows[4] = {475, 523, 571, 619};
constexpr int kColumnsCrushedStat = 35;
constexpr int kGraphLeft = 360;
constexpr int kGraphWidth = 880;
// The y of the bars' feet; y grows downwards, so a bar of full height reaches up to 1005 - 225 =
// 780.
constexpr int kGraphBase = 1005;
constexpr int kGraphHeight = 225;

// The text with its first "%d" replaced; the localised formats are texts,
// never printf formats.
std::wstring Fill(std::wstring format, int value) {
    // A text without the placeholder comes back unchanged, so a translation that drops it still
    // shows. "x%d" with 7 gives "x7".
    const size_t at = format.find(L"%d");
    if (at != std::wstring::npos) format.replace(at, 2, std::to_wstring(value));
    return format;
}

} // namespace

// The combo is read from the board once, here; without a board it is 0.
InfernoEndLevelDialog::InfernoEndLevelDialog(InfernoBoard* board)
    : EndLevelDialog(board), mBestColumnCombo(board != nullptr ? board->mMaxCombo : 0) {}

std::vector<std::wstring> InfernoEndLevelDialog::StatsValues() const {
    // A negative time counts as 0, which keeps the remainder and the quotient below from going
    // negative.
    const int seconds = std::max(0, mGameStats[0]);
    const int crushed = mGameStats[kColumnsCrushedStat];
    std::wstring time = Localised(276, L"%d:%02d");
    const size_t minutesAt = time.find(L"%d");
    const size_t secondsAt = time.find(L"%02d");
    // Both placeholders must be there, minutes before seconds; otherwise the format is shown as it
    // stands.
    if (minutesAt != std::wstring::npos && secondsAt != std::wstring::npos && minutesAt < secondsAt) {
        std::wstring twoDigits = std::to_wstring(seconds % 60);
        if (twoDigits.size() < 2) twoDigits.insert(0, L"0");
        // The seconds go in first because they stand further right: replacing the minutes first
        // could change the length and make secondsAt wrong. 125 seconds become "2:05".
        time.replace(secondsAt, 4, twoDigits);
        time.replace(minutesAt, 2, std::to_wstring(seconds / 60));
    }
    return {Fill(Localised(275, L"x%d"), mPointMultiplier), std::to_wstring(crushed), std::to_wstring(mBestColumnCombo),
            time};
}

void InfernoEndLevelDialog::DrawStatsLabels(Graphics* g) {
    const std::wstring labels[4] = {Localised(271, L"Highest Multiplier"), Localised(273, L"Columns Crushed"),
                                    Localised(272, L"Best Column Combo"), Localised(274, L"Total Time")};
    for (int i = 0; i < 4; ++i) WriteUnits(g, labels[i], kLabelX, kRows[i], -1);
}

void InfernoEndLevelDialog::DrawStatsText(Graphics* g) {
    const std::vector<std::wstring> values = StatsValues();
    for (int i = 0; i < 4; ++i) WriteUnits(g, values[static_cast<size_t>(i)], kValueX, kRows[i], 1);
}

std::vector<InfernoEndLevelDialog::Bar> InfernoEndLevelDialog::Bars() const {
    std::vector<Bar> bars;
    for (const std::vector<int>& section : mPointsBreakdown) {
        // Index 4 is read below, so shorter sections are left out. The bars that remain are
        // numbered without gaps by Draw.
        if (section.size() < 5) continue;
        Bar bar;
        // The three values are running totals, not shares: a section of {100, 50, 0, 200, 300}
        // gives base 150, clear 350 and combo 650. Category 2 is not counted.
        bar.base = section[0] + section[1];
        bar.clear = bar.base + section[3];
        bar.combo = bar.clear + section[4];
        bars.push_back(bar);
    }
    return bars;
}

// Returns the points between two scale labels so that five steps reach at least the tallest bar.
// Up to 5000 points the step is 1000, up to 10000 it is 2000, and above that the top is rounded up
// to a multiple of 25000: 30000 gives a step of 10000 and a top of 50000.
int InfernoEndLevelDialog::ScaleStep(int sections, int tallest) {
    if (sections == 0 || tallest <= 5000) return 1000;
    if (tallest <= 10000) return 2000;
    return 5000 * static_cast<int>((static_cast<long long>(tallest) + 24999) / 25000);
}

// The step must not be 0; ScaleStep returns at least 1000. 2500 points at step 1000 give 2500 *
// 225 / 5000 = 112 units, and 56 when half of the count-up is shown. The product is formed in 64
// bits so that large scores do not overflow.
int InfernoEndLevelDialog::SegmentHeight(int points, int step, float shown) {
    const long long scaled = static_cast<long long>(points) * kGraphHeight / (5LL * step);
    return static_cast<int>(shown * static_cast<float>(scaled));
}

void InfernoEndLevelDialog::DrawLegend(Graphics* g) {
    for (auto [image, id] : {std::pair{IMAGE_GAMEOVER_SECTION_GRAPH, IMAGE_GAMEOVER_SECTION_GRAPH_ID},
                             {IMAGE_GAMEOVER_LINES, IMAGE_GAMEOVER_LINES_ID}})
        if (image != nullptr) g->DrawImage(image, ImageX(id, -160), ImageY(id, 0));
    // The order matters: the stat field of the entries below indexes this array.
    const int stats[3] = {mGameStats[17], mGameStats[18], mGameStats[19]};
    const struct {
        Image* image;
        int id;
        const char* property;
        int offset, textId;
        const wchar_t* text;
        int stat; // -1: a plain label
    } entries[] = {
        {IMAGE_GAMEOVER_ICON_FLAME, IMAGE_GAMEOVER_ICON_FLAME_ID, "ICESTORM_GAMEOVER_DLG_ICON_FLAME_OFFSET", -160, 277,
         L"FLAME x%d", 0},
        {IMAGE_GAMEOVER_ICON_STAR, IMAGE_GAMEOVER_ICON_STAR_ID, "ICESTORM_GAMEOVER_DLG_ICON_STAR_OFFSET", -160, 278,
         L"STAR x%d", 1},
        {IMAGE_GAMEOVER_ICON_HYPERCUBE, IMAGE_GAMEOVER_ICON_HYPERCUBE_ID, "ICESTORM_GAMEOVER_DLG_ICON_HYPERCUBE_OFFSET",
         -160, 279, L"HYPER x%d", 2},
        {IMAGE_GAMEOVER_BOX_YELLOW, IMAGE_GAMEOVER_BOX_YELLOW_ID, "ICESTORM_GAMEOVER_DLG_BOX_YELLOW_OFFSET", -330, 280,
         L"COLUMN COMBO", -1},
        {IMAGE_GAMEOVER_BOX_ORANGE, IMAGE_GAMEOVER_BOX_ORANGE_ID, "ICESTORM_GAMEOVER_DLG_BOX_ORANGE_OFFSET", -220, 281,
         L"COLUMN CLEAR", -1},
        {IMAGE_GAMEOVER_BOX_PINK, IMAGE_GAMEOVER_BOX_PINK_ID, "ICESTORM_GAMEOVER_DLG_BOX_PINK_OFFSET", -140, 282, L"BASE",
         -1},
    };
    const int height = boardapp::ScreenHeight();
    const int spacing = gApp != nullptr ? gApp->GetInteger("ICESTORM_GAMEOVER_DLG_ICON_LABEL_SPACING", 5) : 5;
    g->SetFont(FONT_DIALOG);
    LayerColours outline(FONT_DIALOG, {{"OUTLINE", Color(64, 64, 32, 15)}});
    g->SetColor(Color::White);
    for (const auto& entry : entries) {
        // The property can override the offset in the table, which serves as the default.
        const int offset = gApp != nullptr ? gApp->GetInteger(entry.property, entry.offset) : entry.offset;
        const float x = ImgXOfs(entry.id) + static_cast<float>(offset);
        if (entry.image != nullptr) g->DrawImage(entry.image, ImageX(entry.id, offset), ImageY(entry.id, 0));
        const int celWidth = entry.image != nullptr ? entry.image->GetCelWidth() : 0;
        const std::wstring text = Localised(entry.textId, entry.text);
        // The label starts behind the icon. On a screen 600 high, x 400 with an icon 40 wide and
        // spacing 5 gives 200 + 40 + 2 = 242. A missing image counts as width 0 and its label is
        // still written.
        const int textX = static_cast<int>(x * height / 1200.0 + celWidth + height * spacing / 1200);
        g->WriteString(entry.stat >= 0 ? Fill(text, stats[entry.stat]) : text, textX, Units(723));
    }
}

void InfernoEndLevelDialog::Draw(Graphics* g) {
    EndLevelDialog::Draw(g);
    g->PushState();
    DrawLegend(g);
    g->SetFont(FONT_DIALOG);
    if (auto* dialog = dynamic_cast<ImageFont*>(FONT_DIALOG)) Utils::SetFontLayerColor(dialog, "OUTLINE", Color(0, 0, 0, 0));

    const std::vector<Bar> bars = Bars();
    int tallest = 0;
    for (const Bar& bar : bars) tallest = std::max(tallest, bar.combo);
    const int n = static_cast<int>(bars.size());
    const int step = ScaleStep(n, tallest);
    // Integer division shares the width evenly: four bars get 220 units each, of which 200 are
    // drawn. The test avoids dividing by zero when there are no bars.
    const int slot = n > 0 ? kGraphWidth / n : 0;
    g->SetColor(Color(0xD0, 0xB0, 0x90));
    // Scale labels from bottom to top; a step of 2000 writes 2k, 4k, 6k, 8k and 10k.
    for (int i = 0; i < 5; ++i) WriteUnits(g, Fill(Localised(283, L"%dk"), step * (i + 1) / 1000), 330, 975 - 46 * i, 1);
    for (int i = 0; i < n; ++i) {
        const int x = kGraphLeft + slot * i;
        const Bar& bar = bars[static_cast<size_t>(i)];
        // Drawn from the largest total to the smallest, all from the same foot, so each later
        // segment covers the lower part of the one before and leaves its own share visible.
        // Another order would hide the smaller ones.
        const std::pair<int, Image*> segments[3] = {
            {bar.combo, IMAGE_GAMEOVER_BAR_YELLOW}, {bar.clear, IMAGE_GAMEOVER_BAR_ORANGE}, {bar.base, IMAGE_GAMEOVER_BAR__PINK}};
        for (const auto& [points, image] : segments) {
            const int h = SegmentHeight(points, step, mCountUp.GetOutVal());
            if (h <= 0 || image == nullptr) continue;
            // A segment that comes to nothing is skipped above; the others are at least 10 units
            // high, even when their points would give less.
            const int height = std::max(h, 10);
            g->DrawImage(image, Units(x + 10), Units(kGraphBase - height), Units(slot - 20), Units(height));
        }
        WriteUnits(g, Fill(Localised(284, L"x%d"), i + 1), x + slot / 2, 1043, 0);
    }
    g->PopState();
}

} // namespace Vilo
