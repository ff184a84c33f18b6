// What the board draws around the field: the level or countdown bar and the
// timer. Texts taken from the localised table are formats, so they go
// through the framework's checked formatting.
#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"

namespace Vilo {

namespace {

// The fill of a bar: the rectangle with its width scaled by the bar's part.
void FillBar(Graphics* g, TRect<int> rect, int fillOffset, float part, const Color& color) {
    rect.width = static_cast<int>(static_cast<float>(fillOffset) + static_cast<float>(rect.width) * part);
    g->SetColor(color);
    if (rect.width > 0 && rect.height > 0) g->FillRect(rect);
}

float CurveOrOne(CurvedVal& curve) { return curve.mCurveType == CurvedVal::CurveUnset ? 1.0f : curve.GetOutVal(); }

} // namespace

void Board::DrawUI(Graphics* g) {
    // While the level transition fades the HUD, everything below is dimmed with it.
    const float elements = CurveOrOne(mElementsAlpha);
    if (elements != 1) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(elements * 255)));
        g->PushColorMult();
    }
    DrawBars(g);
    DrawHUD(g);
    if (WantWarningGlow(false)) DrawWarningHUD(g);
    DrawButtons(g);
    DrawHUDText(g);
    if (elements != 1) g->PopColorMult();
}

void Board::DrawBars(Graphics* g) {
    if (WantCountdownBar()) DrawCountdownBar(g);
    else if (WantTopLevelBar()) DrawLevelBar(g);
}

void Board::DrawLevelBar(Graphics* g) {
    g->PushState();
    g->SetDrawMode(DRAW_MODE_NORMAL);
    const float alpha = GetBoardAlpha();
    const int a4 = static_cast<int>(alpha * alpha * alpha * alpha * 255);
    FillBar(g, GetLevelBarRect(), mBarFillOffset, mLevelBarPct, Color(8, 32, 96, a4));
    g->PopState();
}

void Board::DrawCountdownBar(Graphics* g) {
    g->PushState();
    const float alpha = GetBoardAlpha();
    const int a4 = static_cast<int>(alpha * alpha * alpha * alpha * 255);
    FillBar(g, GetCountdownBarRect(), mBarFillOffset, mCountdownBarPct, Color(64, 32, 8, a4));
    g->PopState();
}

void Board::DrawTimer(Graphics* g) {
    if (GetTimeLimit() == 0 || FONT_SCORE == nullptr) return;
    const int ticks = GetTicksLeft();
    const int minutes = (ticks + 99) / 6000;
    const int seconds = (ticks + 99) / 100 - 60 * minutes;
    const std::wstring text =
        mHideTimerText ? std::wstring() : StrFormat(LocalisedFormat(148, L"%d:%02d").c_str(), minutes, seconds);
    g->SetFont(FONT_SCORE);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetAlpha() * 255 * CurveOrOne(mTimerAlpha))));
    const TRect<int> bar = GetCountdownBarRect();
    const int width = g->StringWidth(text);
    g->WriteString(text, GetTimeDrawX() - width / 2, bar.y + bar.height / 2 + GetTimerYOffset());
    g->SetColor(Color::White);
}

} // namespace Vilo
