// What the Lightning board draws beyond the shared board: the animated
// interface whose state follows the bonus seconds, the big gem rising with
// the bonus bar, the frames, the bars and the timer sliding along them, the
// bonus time, the score, the low-time warning tint, the "Last Hurrah" and
// the time gems flying to the bonus bar.
#include <algorithm>
#include <cmath>

#include "framework/anim/KelAnim.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Background.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningBarFillEffect.h"
#include "game/board/Utils.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// Offsets of the bars and the timer, in pixels of the 768-high layout.
constexpr int kLevelBarOffsetLeft = 6;
constexpr int kLevelBarOffsetRight = 5;
constexpr int kLevelBarFillOffset = 5;
constexpr int kLevelBarFillOffsetTop = 5;
constexpr int kTimeDrawXOffset = 5;
constexpr int kTimeDrawYOffset = 10;
constexpr int kLastHurrahY = 40;
constexpr int kLastHurrahScaleY = 30;
// The big gem: its lowest point and its rise for a full bar.
constexpr int kProgressAnimationY = -50;
constexpr int kProgressAnimationS = 170;
// The bonus time below the big gem, and the score.
constexpr int kTimeY = 320;
constexpr int kScoreY = 125;
// The tool buttons: hint, shuffle and Time Extender.
constexpr int kToolButtonX = 115, kSuperToolButtonX = 15, kBoostHintButtonX = 215, kToolButtonsY = 550;

int Layout(int pixels768) { return pixels768 * std::max(boardapp::ScreenHeight(), 1) / 768; }

int Pixels(float boardUnits) { return static_cast<int>(boardUnits * static_cast<float>(boardapp::ScreenHeight()) / 1200); }

int Width(Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int Height(Image* image) { return image != nullptr ? image->GetHeight() : 0; }

Color White(float alpha) { return Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)); }

// An image at its authored offset, moved by (dx, dy) pixels.
void DrawAtOffset(Graphics* g, Image* image, int imageId, int dx, int dy) {
    if (image != nullptr) g->DrawImage(image, Pixels(ImgXOfs(imageId)) + dx, Pixels(ImgYOfs(imageId)) + dy);
}

// The centre line of the board's control column, in pixels: the big gem,
// the bonus time and the score stand on it.
int ColumnX(Board& board) { return Pixels(static_cast<float>(board.GetUICenterX())); }

void SetLayers(Font* font, const Color& layer1, const Color& layer0) {
    if (auto* image = dynamic_cast<ImageFont*>(font)) {
        Utils::SetFontLayerColor(image, 1, layer1);
        Utils::SetFontLayerColor(image, 0, layer0);
    }
}

} // namespace

void SpeedBoard::SetupBackground(int) {
    SetBackground(L"images\\1536\\backgrounds\\lightning\\lightning.kam");
    mBackgroundState = "Idle";
}

// ---------------------------------------------------------------------------
// The animated interface

void SpeedBoard::UIBlendTo(const std::string& state, int steps) {
    if (!IsUIStateName(state)) return;
    mUIStateName = state;
    // The first time gem of a period lights the big gem alone.
    const bool gemOnly = state == "powered1";
    if (KELANIM_ANIMS_GEM_MEGA != nullptr) KELANIM_ANIMS_GEM_MEGA->BlendTo(state, static_cast<float>(steps), 0);
    if (!gemOnly && KELANIM_ANIMS_LIGHTNINGUI != nullptr)
        KELANIM_ANIMS_LIGHTNINGUI->BlendTo(state, static_cast<float>(steps), 0);
    if (state == "energize" && mBackground != nullptr && mBackground->mAnim != nullptr) {
        mBackground->mAnim->Play("animation", true);
        mBackgroundState = "animation";
    }
}

void SpeedBoard::ReturnBackdropToIdle() {
    if (mBackground == nullptr || mBackground->mAnim == nullptr || mBackground->mAnim->IsActive()) return;
    if (StringToLower(mBackgroundState) != "animation") return;
    mBackground->mAnim->Play("Idle", true);
    mBackgroundState = "Idle";
}

void SpeedBoard::UpdatePresentation() {
    if (!mPaused) {
        for (KelAnim* anim : {KELANIM_ANIMS_LIGHTNINGUI, KELANIM_ANIMS_GEM_MEGA}) {
            if (anim == nullptr) continue;
            anim->Update();
            anim->mColor = White(GetAlpha());
        }
    }
    // The board shakes after death, less and less for 100 updates.
    if (mDead && mDeadUpdateCount >= 1 && mDeadUpdateCount <= 99 && mDeadUpdateCount % 3 == 0) {
        const float reach = static_cast<float>(boardapp::ScreenHeight()) * 12 / 1200 *
                            static_cast<float>(100 - mDeadUpdateCount) / 100;
        const float r1 = GetEffectsRandFloatU(), r2 = GetEffectsRandFloatU();
        Move(static_cast<int>(reach * r1), static_cast<int>(reach * r2));
    }
}

int SpeedBoard::GetBoardX() { return SPEEDBOARD_BOARD_X * 1200 / std::max(boardapp::ScreenHeight(), 1); }

int SpeedBoard::GetBoardY() { return SPEEDBOARD_BOARD_Y * 1200 / std::max(boardapp::ScreenHeight(), 1); }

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
    // The bar moves with its frame (DrawFrame) while the level transition opens the board.
    if (mFrameOffsetX != 0 || mFrameSplitY != 0) g->Translate(mFrameOffsetX, -mFrameSplitY);
    const float a = GetBoardAlpha();
    if (Image* back = IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(a * 255)));
        g->DrawImage(back, Pixels(ImgXOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK_ID)),
                     Pixels(ImgYOfs(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK_ID)));
    }
    TRect<int> fill = GetCountdownBarRect();
    fill.width = GetTimeDrawX() - fill.x;
    if (fill.width > 0 && fill.height > 0) {
        const int a4 = static_cast<int>(a * a * a * a * 255);
        g->SetColor(Color(40, 6, 81, a4));
        g->FillRect(fill);
        // The bar's sparks, within the fill.
        DrawBarEffect(g, mCountdownBarEffect.get(), fill, a4, true);
    }
    g->SetColor(Color::White);
    g->PopState();
}

void SpeedBoard::Draw(Graphics* g) {
    Board::Draw(g);
    Board::DrawGameElements(g);
}

void SpeedBoard::DrawOverlay(Graphics* g, int priority) {
    mSpeedFXManager->Draw(g);
    Board::DrawOverlay(g, priority);
}

// The board's UI pass draws the buttons (and an arriving charge's star) once.
void SpeedBoard::DrawUI(Graphics* g) {
    DrawMenuWidget(g);
    Board::DrawUI(g);
    DrawLastHurrah(g);
}

int SpeedBoard::GemRiseY() {
    const float fill = mTimeBarFraction;
    const float root = fill > 0 ? std::sqrt(fill) : 0.0f;
    return static_cast<int>(root * static_cast<float>(Layout(kProgressAnimationS))) + Layout(kProgressAnimationY);
}

TRect<int> SpeedBoard::GetBonusBoxInside() {
    Image* box = IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME;
    if (box == nullptr) return {};
    // The panel's rim is a tenth of its shorter side.
    const int rim = (std::min(box->GetWidth(), box->GetHeight()) + 9) / 10;
    return {Pixels(ImgXOfs(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_ID)) - mMenuWidgetOffsetX + rim,
            Pixels(ImgYOfs(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_ID)) + rim, box->GetWidth() - 2 * rim,
            box->GetHeight() - 2 * rim};
}

void SpeedBoard::DrawFrame2(Graphics* g) {
    g->SetColorizeImages(true);
    g->SetColor(White(GetBoardAlpha()));
    if (!mDrawingWarningHUD) {
        if (KelAnim* gem = KELANIM_ANIMS_GEM_MEGA) {
            // The big gem comes down from behind the bonus box's top rim as
            // the bar fills, whole from five seconds held, and is seen only
            // inside the box's rims.
            g->PushState();
            g->ClipRect(GetBonusBoxInside());
            g->Translate(ColumnX(*this), GemRiseY());
            gem->Draw(g);
            g->PopState();
        }
        if (KelAnim* ui = KELANIM_ANIMS_LIGHTNINGUI) ui->Draw(g); // authored at the screen's origin
    }
    g->SetColor(White(GetAlpha()));
}

void SpeedBoard::DrawFrame(Graphics* g) {
    DrawFrame2(g);
    const int dx = mFrameOffsetX, dy = -mFrameSplitY;
    if (mDead) {
        DrawAtOffset(g, IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME_DEAD,
                     IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME_DEAD_ID, dx, dy);
        DrawAtOffset(g, IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_DEAD,
                     IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_DEAD_ID, dx, dy);
    } else {
        DrawAtOffset(g, IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME, IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME_ID,
                     dx, dy);
        DrawAtOffset(g, IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME, IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME_ID, dx, dy);
    }
    // The timer glows while the last bar-fill bolt runs.
    Image* timer = mDead ? IMAGE_INGAMEUI_LIGHTNING_TIMER_DEAD
                   : mBarFillEffect != nullptr && !mBarFillEffect->mDead && mBarFillEffect->mProgress < 1 ? IMAGE_INGAMEUI_LIGHTNING_TIMER_GLOW
                                                                               : IMAGE_INGAMEUI_LIGHTNING_TIMER;
    if (timer == nullptr) return;
    const TRect<int> bar = GetCountdownBarRect();
    const int x = GetTimeDrawX() - timer->GetWidth() / 2;
    const int y = bar.y + bar.height / 2 - Layout(kLevelBarFillOffsetTop) / 2 - timer->GetHeight() / 2;
    if (mDrawingWarningHUD) {
        // Once plain under the tint.
        const Color tint = g->GetColor();
        const int mode = g->GetDrawMode();
        g->PopColorMult();
        g->SetColorizeImages(false);
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->DrawImage(timer, x, y);
        g->SetColor(tint);
        g->PushColorMult();
        g->SetColorizeImages(true);
        g->SetDrawMode(mode);
    }
    g->DrawImage(timer, x, y);
}

void SpeedBoard::DrawWarningHUD(Graphics* g) {
    g->PushState();
    const Color color = g->GetColor();
    g->SetColorizeImages(true);
    g->SetColor(GetWarningGlowColor());
    g->PushColorMult();
    mDrawingWarningHUD = true;
    DrawFrame(g);
    mDrawingWarningHUD = false;
    g->PopColorMult();
    g->SetColor(color);
    g->PopState();
}

void SpeedBoard::DrawHUDText(Graphics* g) {
    if (!mGameOver && FONT_SUBHEADER != nullptr) {
        // The bonus seconds held, as minutes and seconds, riding with the big gem.
        const int seconds = static_cast<int>(mTimeBarFraction * 60 + 0.5f);
        const std::wstring text = StrFormat(LocalisedFormat(481, L"+%d:%02d").c_str(), seconds / 60, seconds % 60);
        g->SetFont(FONT_SUBHEADER);
        g->SetColor(White(GetAlpha() * mHUDTextAlpha.GetOutVal()));
        SetLayers(FONT_SUBHEADER, Color::White, Color::Black);
        g->WriteString(text, ColumnX(*this), GemRiseY() + Layout(kTimeY), 0, 0);
    }
    Board::DrawHUDText(g);
    DrawSpeedBonus(g);
    DrawPointMultiplier(g, false);
    DrawPointMultiplier(g, true);
}

void SpeedBoard::DrawMenuWidget(Graphics* g) {
    if (mDead)
        DrawAtOffset(g, IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_DEAD, IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_DEAD_ID,
                     -mMenuWidgetOffsetX, 0);
    else
        DrawAtOffset(g, IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME, IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_ID, -mMenuWidgetOffsetX, 0);
}

void SpeedBoard::DrawScore(Graphics* g) {
    if (FONT_SCORE == nullptr) return;
    const std::wstring text = CommaSeperate(mDispPoints);
    const int x = ColumnX(*this) - mScoreWidgetOffsetX;
    const int ascent = FONT_DIALOG != nullptr ? FONT_DIALOG->GetAscent() : 0;
    const int y = (Layout(kScoreY) + BOARD_UI_SCORE_OFFSET_Y + ascent) / 2;
    // Scaled about the middle of its letters, in the font's copy at the scale
    // in software, so that the outline keeps its black.
    const int baseline = ScaleLineAbout(g, FONT_SCORE, BOARD_LEVEL_SCORE_SCALE, static_cast<float>(x),
                                        static_cast<float>(y - FONT_SCORE->GetAscent() / 2), y);
    SetLayers(g->GetFont(), Color::White, Color::Black);
    g->SetColor(Color::White);
    g->WriteString(text, x, baseline, 0, 0);
    g->SetScale(1, 1, 0, 0);
}

void SpeedBoard::InitUI() {
    Board::InitUI();
    if (mToolButton != nullptr)
        mToolButton->SetupCustomButton(IMAGE_BOOSTS_SHUFFLE, Layout(kToolButtonX), Layout(kToolButtonsY),
                                       BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
    if (mSuperToolButton != nullptr)
        mSuperToolButton->SetupCustomButton(IMAGE_BOOSTS_TIMEEXTENDER, Layout(kSuperToolButtonX), Layout(kToolButtonsY),
                                            BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

void SpeedBoard::RefreshUI() {
    Board::RefreshUI();
    if (mMenuButton != nullptr && IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON != nullptr)
        mMenuButton->SetupCustomButton(IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON,
                                       boardapp::ImagePixelsX(IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON_ID),
                                       boardapp::ImagePixelsY(IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON_ID), -1, -1);
    for (auto [button, x] : {std::pair{mHintButton, kBoostHintButtonX}, std::pair{mToolButton, kToolButtonX},
                             std::pair{mSuperToolButton, kSuperToolButtonX}})
        if (button != nullptr) button->Resize(Layout(x), Layout(kToolButtonsY), BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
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
    WriteScaledString(g, Localised(482, L"Last Hurrah"), centreX, Layout(kLastHurrahY), 0, 0);
    g->PopState();
}

} // namespace Vilo
