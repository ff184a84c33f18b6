/*
 * Places and fills the stats part of the dialog by overriding its drawing methods: the frames are
 * drawn under offsets taken from the screen height, and labels and values share one table of rows.
 */
#include "game/menus/ButterflyEndLevelDialog.h"

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/ui/RankBarWidget.h"

namespace Vilo {

namespace {

// DrawStatsLabels and DrawStatsText use the same index for a label and its value, so a row that
// moves must change in both.
constexpr int kRowY[4] = {475, 523, 571, 619};

} // namespace

ButterflyEndLevelDialog::ButterflyEndLevelDialog(ButterflyBoard* board) : EndLevelDialog(board) {
    const int h = gApp != nullptr ? gApp->mHeight : 768;
    NudgeButtons(h / -30);
    if (mRankBar != nullptr) mRankBar->Move(mRankBar->mX, mRankBar->mY + h / 40);
}

std::wstring ButterflyEndLevelDialog::TimeText(int seconds) {
    // Negative times read as 0:00, and 3725 seconds reads 62:05.
    if (seconds < 0) seconds = 0;
    return StrFormat(LocalisedFormat(163, L"%d:%02d").c_str(), seconds / 60, seconds % 60);
}

void ButterflyEndLevelDialog::DrawFrames(Graphics* g) {
    const int h = gApp != nullptr ? gApp->mHeight : 768;
    g->Translate(0, h / 20);
    DrawLabeledStatsFrame(g);
    DrawLabeledHighScores(g);
    // Translations add up: at height 768 the frames sit 38 lower, then -32 leaves the gem display
    // 6 below the starting point.
    g->Translate(0, h / -24);
    DrawSpecialGemDisplay(g);
}

void ButterflyEndLevelDialog::DrawStatsLabels(Graphics* g) {
    WriteUnits(g, Localised(159, L"Butterflies Freed"), 230, kRowY[0], -1);
    WriteUnits(g, Localised(160, L"Best Move"), 230, kRowY[1], -1);
    WriteUnits(g, Localised(161, L"Best Butterfly Combo"), 230, kRowY[2], -1);
    WriteUnits(g, Localised(162, L"Total Time"), 230, kRowY[3], -1);
}

void ButterflyEndLevelDialog::DrawStatsText(Graphics* g) {
    WriteUnits(g, CommaSeperate(mGameStats[28]), 750, kRowY[0], 1);
    WriteUnits(g, CommaSeperate(mGameStats[25]), 750, kRowY[1], 1);
    WriteUnits(g, CommaSeperate(mGameStats[29]), 750, kRowY[2], 1);
    WriteUnits(g, TimeText(mGameStats[0]), 750, kRowY[3], 1);
}

} // namespace Vilo
