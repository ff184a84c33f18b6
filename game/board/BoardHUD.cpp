// What the board draws around the field: the level or countdown bar and the
// timer. Texts taken from the localised table are formats, so they go
// through the framework's checked formatting.
#include <algorithm>

#include "framework/anim/PIEffect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/BoardProfile.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// The fill of a bar: the rectangle with its width scaled by the bar's part;
// answers the fill's width.
int FillBar(Graphics* g, TRect<int> rect, int fillOffset, float part, const Color& color) {
    rect.width = static_cast<int>(static_cast<float>(fillOffset) + static_cast<float>(rect.width) * part);
    g->SetColor(color);
    if (rect.width > 0 && rect.height > 0) g->FillRect(rect);
    return rect.width;
}

} // namespace

void Board::DrawUI(Graphics* g) {
    ProfileSection section(ProfileSection::kDrawUI);
    // While the level transition fades the HUD, everything below is dimmed with it.
    const float elements = boardapp::CurveOr(mElementsAlpha, 1);
    if (elements != 1) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(elements * 255)));
        g->PushColorMult();
    }
    // The transition's slide moves the bars, then the texts and buttons.
    const float slide = boardapp::CurveOr(mTransitionSlideCurve, 0);
    const float transX = g->mTransX, transY = g->mTransY;
    if (slide != 0) g->Translate(static_cast<int>(mTransitionSlideDistance * static_cast<float>(static_cast<int>(slide))), 0);
    DrawBars(g);
    g->mTransX = transX;
    g->mTransY = transY;
    DrawHUD(g);
    if (slide != 0) {
        g->mTransX = transX;
        g->mTransY = transY;
        g->Translate(static_cast<int>(slide * static_cast<float>(boardapp::ScreenHeight()) / 1200.0f), 0);
    }
    if (WantWarningGlow(false)) DrawWarningHUD(g);
    DrawButtons(g);
    DrawHUDText(g);
    g->mTransX = transX;
    g->mTransY = transY;
    if (elements != 1) g->PopColorMult();
}

void Board::DrawBars(Graphics* g) {
    if (WantCountdownBar()) DrawCountdownBar(g);
    else if (WantTopLevelBar()) DrawLevelBar(g);
}

void Board::DrawLevelBar(Graphics* g) {
    g->PushState();
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(true);
    const float alpha = GetBoardAlpha();
    const int a4 = static_cast<int>(alpha * alpha * alpha * alpha * 255);
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    TRect<int> rect = GetLevelBarRect();
    rect.x += mFrameOffsetX;
    rect.y -= mFrameSplitY;
    const auto drawBack = [&] {
        DrawFramePiece(g, IMAGE_INGAMEUI_PROGRESS_BAR_BACK, IMAGE_INGAMEUI_PROGRESS_BAR_BACK_ID, mFrameOffsetX,
                       BOARD_OFFSET_Y - mFrameSplitY);
    };
    if (WantTopLevelBar()) drawBack();
    // The warning glow: the bar's back once more, additive in the warning colour.
    if (const Color warning = GetWarningGlowColor(); WantWarningGlow(false) && warning.mAlpha > 0 && WantTopLevelBar()) {
        const Color kept = g->GetColor();
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColor(warning);
        drawBack();
        g->SetColor(kept);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
    const int fillWidth = FillBar(g, rect, mBarFillOffset, mLevelBarPct, Color(8, 32, 96, a4));
    FlashBar(g, rect);
    // The sparkle and the end piece mark the fill while the board is fully shown.
    const float panel = mCurve.GetOutVal();
    if (static_cast<int>(panel * GetAlpha() * 255) == 255) {
        DrawBarEffect(g, mLevelBarEffect.get(), rect, a4, false);
        if (!mLevelUpPending && mHyperspace == nullptr && IMAGE_LEVELBAR_ENDPIECE != nullptr) {
            const int half = IMAGE_LEVELBAR_ENDPIECE->GetWidth() / 2;
            g->SetColor(Color(255, 255, 255, a4 * 150 / 255));
            g->PushState();
            g->ClipRect(rect.x, rect.y, fillWidth + half, rect.height);
            g->DrawImage(IMAGE_LEVELBAR_ENDPIECE, rect.x + fillWidth - half, rect.y);
            g->PopState();
        }
    }
    g->PopState();
}

void Board::DrawCountdownBar(Graphics* g) {
    g->PushState();
    g->SetColorizeImages(true);
    const float alpha = GetBoardAlpha();
    const int a4 = static_cast<int>(alpha * alpha * alpha * alpha * 255);
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    const TRect<int> rect = GetCountdownBarRect();
    if (Image* back = IMAGE_INGAMEUI_PROGRESS_BAR_BACK) {
        const int x = boardapp::ToPixels(GetBoardX() + 512) - back->GetWidth() / 2;
        const int y = boardapp::ToPixels(GetBoardY() + 1054) - back->GetHeight() / 2;
        g->DrawImage(back, x, y);
        const Color warning = GetWarningGlowColor();
        if (WantWarningGlow(false) && warning.mAlpha > 0) {
            g->SetDrawMode(DRAW_MODE_ADDITIVE);
            g->SetColor(warning);
            g->DrawImage(back, x, y);
            g->SetDrawMode(DRAW_MODE_NORMAL);
        }
    }
    FillBar(g, rect, mBarFillOffset, mCountdownBarPct, Color(64, 32, 8, a4));
    FlashBar(g, rect);
    DrawBarEffect(g, mCountdownBarEffect.get(), rect, a4, true);
    g->PopState();
    g->SetColor(Color::White);
}

// A bar's particle effect at the bar's corner, scaled with the screen (and the
// level transition) on a 3D device, clipped to the bar; its own transform
// is kept.
void Board::DrawBarEffect(Graphics* g, PIEffect* effect, const TRect<int>& rect, int alpha, bool rectDrawing) {
    if (effect == nullptr) return;
    const ViloMatrix3 kept = effect->mEffectTransform;
    if (g->Is3D()) {
        const float scale = boardapp::CurveOr(mTransitionCurve, 1) * static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
        ViloMatrix3 placed = IdentityMatrix3();
        placed.m[0][0] = placed.m[1][1] = scale;
        placed.m[0][2] = static_cast<float>(rect.x);
        placed.m[1][2] = static_cast<float>(rect.y);
        effect->mEffectTransform = placed;
    }
    g->PushState();
    g->ClipRect(rect);
    effect->mColor = Color(255, 255, 255, alpha);
    if (rectDrawing) effect->mClipToGraphics = true;
    effect->Draw(g);
    g->PopState();
    effect->mEffectTransform = kept;
}

// The bars' flash lights the part of the bar the level has reached.
void Board::FlashBar(Graphics* g, TRect<int> rect) {
    const float flash = boardapp::CurveOr(mBarFlash, 0);
    if (flash <= 0) return;
    rect.width = static_cast<int>(GetLevelPct() * static_cast<float>(rect.width));
    g->SetColor(Color(240, 255, 200, std::clamp(static_cast<int>(flash * 255), 0, 255)));
    if (rect.width > 0 && rect.height > 0) g->FillRect(rect);
}

void Board::DrawTimer(Graphics* g) {
    if (GetTimeLimit() == 0 || FONT_SCORE == nullptr) return;
    const int ticks = GetTicksLeft();
    const int minutes = (ticks + 99) / 6000;
    const int seconds = (ticks + 99) / 100 - 60 * minutes;
    const std::wstring text =
        mHideTimerText ? std::wstring() : StrFormat(LocalisedFormat(148, L"%d:%02d").c_str(), minutes, seconds);
    g->SetFont(FONT_SCORE);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetAlpha() * 255 * boardapp::CurveOr(mTimerAlpha, 1))));
    // The outline is black while the timer writes, then as it was.
    auto* layered = dynamic_cast<ImageFont*>(FONT_SCORE);
    const Color outline = layered != nullptr ? Utils::GetFontLayerColor(layered, 0) : Color();
    if (layered != nullptr) Utils::SetFontLayerColor(layered, 0, Color(0, 0, 0));
    const TRect<int> bar = GetCountdownBarRect();
    const int width = g->StringWidth(text);
    g->WriteString(text, GetTimeDrawX() - width / 2, bar.y + bar.height / 2 + GetTimerYOffset());
    if (layered != nullptr) Utils::SetFontLayerColor(layered, 0, outline);
    g->SetColor(Color::White);
}

} // namespace Vilo
