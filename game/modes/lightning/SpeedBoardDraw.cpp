// What the Lightning board draws beyond the shared board: the bars and the
// timer sliding along them, and the low-time warning tint.
#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace Vilo {

namespace {

// Offsets of the bars and the timer, in pixels of the 768-high layout.
constexpr int kLevelBarOffsetLeft = 6;
constexpr int kLevelBarOffsetRight = 5;
constexpr int kLevelBarFillOffset = 5;
constexpr int kLevelBarFillOffsetTop = 5;
constexpr int kTimeDrawXOffset = 5;
constexpr int kTimeDrawYOffset = 10;
constexpr int kBoardY = 62;
constexpr int kLastHurrahY = 40;
constexpr int kLastHurrahScaleY = 30;

int Layout(int pixels768) { return pixels768 * std::max(boardapp::ScreenHeight(), 1) / 768; }

int Pixels(float boardUnits) { return static_cast<int>(boardUnits * static_cast<float>(boardapp::ScreenHeight()) / 1200); }

int Width(Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int Height(Image* image) { return image != nullptr ? image->GetHeight() : 0; }

} // namespace

void SpeedBoard::SetupBackground(int) { SetBackground(L"images\\1536\\backgrounds\\lightning\\lightning.kam"); }

int SpeedBoard::GetBoardX() { return SPEEDBOARD_BOARD_X * 1200 / std::max(boardapp::ScreenHeight(), 1); }

int SpeedBoard::GetBoardY() { return Layout(kBoardY) * 1200 / std::max(boardapp::ScreenHeight(), 1); }

TRect<int> SpeedBoard::GetLevelBarRect() {
    Image* frame = IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME;
    return {Pixels(ImgXOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_ID)) + Layout(kLevelBarOffsetLeft),
            Pixels(ImgYOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_ID)),
            Width(frame) - Layout(kLevelBarOffsetLeft) - Layout(kLevelBarOffsetRight), Height(frame)};
}

TRect<int> SpeedBoard::GetCountdownBarRect() {
    Image* back = IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK;
    return {Pixels(ImgXOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK_ID)) + Layout(kLevelBarFillOffset),
            Pixels(ImgYOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK_ID)) + Layout(kLevelBarFillOffsetTop),
            Width(back) - 2 * Layout(kLevelBarFillOffset), Height(back) - Layout(kLevelBarFillOffsetTop)};
}

int SpeedBoard::GetTimeDrawX() {
    const TRect<int> bar = GetLevelBarRect();
    const int timer = Width(IMAGE_INGAMEUI_LIGHTNING_TIMER);
    const int left = Layout(kLevelBarOffsetLeft), offset = Layout(kTimeDrawXOffset);
    return bar.x + timer / 2 - left + offset +
           static_cast<int>(mCountdownBarPct * static_cast<float>(left - offset - timer + bar.width));
}

int SpeedBoard::GetTimerYOffset() { return Layout(kTimeDrawYOffset); }

Color SpeedBoard::GetWarningGlowColor() {
    const int left = GetTicksLeft();
    if (left == 0) return mBonusSeconds > 0 ? Color(255, 255, 0, 127) : Color(255, 255, 255, 127);
    const float pulse = 127 + 127 * std::sin(static_cast<float>(mUpdateCount) * 0.15f);
    const int alpha = std::clamp(static_cast<int>((1000.0f - static_cast<float>(left)) / 1000 * pulse * GetPieceAlpha()), 0, 255);
    return mBonusSeconds < 1 ? Color(255, 0, 0, alpha) : Color(255, 255, 0, alpha);
}

void SpeedBoard::DrawCountdownBar(Graphics* g) {
    g->PushState();
    const float a = GetBoardAlpha();
    if (Image* back = IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(a * 255)));
        g->DrawImage(back, Pixels(ImgXOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK_ID)),
                     Pixels(ImgYOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK_ID)));
    }
    TRect<int> fill = GetCountdownBarRect();
    fill.width = GetTimeDrawX() - fill.x;
    if (fill.width > 0 && fill.height > 0) {
        g->SetColor(Color(40, 6, 81, static_cast<int>(a * a * a * a * 255)));
        g->FillRect(fill);
    }
    g->SetColor(Color::White);
    g->PopState();
}

void SpeedBoard::DrawUI(Graphics* g) {
    Board::DrawUI(g);
    DrawLastHurrah(g);
}

void SpeedBoard::DrawLastHurrah(Graphics* g) {
    const float shown = mLastHurrahText.GetOutVal();
    if (shown <= 0 || FONT_SUBHEADER == nullptr) return;
    const int centreX = Pixels(static_cast<float>(GetBoardCenterX()));
    g->PushState();
    g->SetFont(FONT_SUBHEADER);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(shown * GetPieceAlpha() * 255), 0, 255)));
    const float scale = 1.25f + 0.15f * std::sin(static_cast<float>(mSpeedUpdateCount) * 0.06f);
    g->SetScale(scale, scale, static_cast<float>(centreX), static_cast<float>(Layout(kLastHurrahScaleY)));
    g->WriteString(Localised(482, L"Last Hurrah"), centreX, Layout(kLastHurrahY), 0, 0);
    g->PopState();
}

} // namespace Vilo
