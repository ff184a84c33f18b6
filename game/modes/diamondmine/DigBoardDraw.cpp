// The Diamond Mine board's drawing: the black backing, the mine panel and
// its scroll, the shaft shading, the countdown bar, the cogs and drill, the
// HUD widgets, the score text and the depth meter.
#include <algorithm>
#include <cmath>

#include "framework/anim/KelAnim.h"
#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/diamondmine/DigLayout.h"

namespace Vilo {

namespace {

// Position comes from the layout entry of the image id, plus a shift in screen pixels. An id that
// yields no image draws nothing, so callers here pass ids without checking them.
void DrawAt(Graphics* g, int imageId, int dx = 0, int dy = 0) {
    if (Image* image = GetImageById(imageId))
        g->DrawImage(image, boardapp::ImagePixelsX(imageId) + dx, boardapp::ImagePixelsY(imageId) + dy);
}

// Board measures in this file are in 1200-high units and become pixels as value * Height() / 1200:
// on a 768-high screen 600 units give 384. Multiplying before dividing keeps the integer division
// from cutting the result to 0.
int Height() { return boardapp::ScreenHeight(); }
// The application's logical area: the art's 4:3 screen, 1024 x 768 or 2048 x 1536.
int LogicalHeight() { return gApp != nullptr ? gApp->mArtRes : 768; }
// Evaluated left to right, 768 * 4 / 3 is exactly 1024; writing 4 / 3 first would give 1 in
// integers and a square area.
int LogicalWidth() { return LogicalHeight() * 4 / 3; }

// Where the drill's warning glows stand, pixels of the 768-high layout: each
// centred on a drill, over the field's second column from either side.
constexpr int DrillWarnLeftX = 380, DrillWarnRightX = 790, DrillWarnY = 20;

} // namespace

// The backing is opaque black, so it has to go down before the base class draws the board over it.
void DigBoard::Draw(Graphics* g) {
    DrawBacking(g);
    TimeLimitBoard::Draw(g);
}

// The translation is zeroed inside the pushed state so the black area stays fixed to the screen
// while the board is shifted. The colour is read before the push and put back after the pop.
void DigBoard::DrawBacking(Graphics* g) {
    const Color before = g->GetColor();
    g->SetColor(Color(0, 0, 0, 255));
    g->PushState();
    g->mTransX = g->mTransY = 0;
    // The backing covers the logical area, a little larger behind the modes
    // whose boards slide in over a bigger picture.
    const int mode = gApp != nullptr ? gApp->mGameMode : 2;
    // Modes 0, 1, 3 and 4 get the larger area: 1024 x 768 grows to 1126 x 844 after truncation.
    // Without an application the mode counts as 2 and the scale stays at 1.
    const float scale = mode == 0 || mode == 1 || mode == 3 || mode == 4 ? 1.1f : 1.0f;
    const int screenWidth = gApp != nullptr ? gApp->mWidth : LogicalWidth();
    const int screenHeight = gApp != nullptr ? gApp->mHeight : LogicalHeight();
    // The area scaled about the screen's centre (computed here, as not every
    // device scales fills).
    const float width = static_cast<float>(LogicalWidth()) * scale, height = static_cast<float>(LogicalHeight()) * scale;
    // Half the difference between screen and area centres the fill. An enlarged area starts off
    // screen: (1024 - 1126.4) / 2 truncates to -51, so it overhangs on both sides.
    g->FillRect(static_cast<int>((static_cast<float>(screenWidth) - width) / 2),
                static_cast<int>((static_cast<float>(screenHeight) - height) / 2), static_cast<int>(width),
                static_cast<int>(height));
    g->PopState();
    g->SetColor(before);
}

// The base checkerboard goes first; two fills in the second checker colour then cover the strip
// above the board and the one to the right of its eight columns.
void DigBoard::DrawCheckboard(Graphics* g) {
    Board::DrawCheckboard(g);
    g->PushState();
    g->SetColor(mCheckerColor2);
    // The mine's rock above the board and beside it, out to the logical
    // area's right edge.
    const int x = GetBoardX() * Height() / 1200, right = (GetBoardX() + 8 * kCell) * Height() / 1200;
    g->FillRect(x, 0, LogicalWidth() - x, GetBoardY() * Height() / 1200);
    g->FillRect(right, 0, LogicalWidth() - right, Height());
    g->PopState();
}

// Paints from back to front: two copies of the panel, the shaft shade, the shadow columns, then
// the chest. Moving a step changes what covers what.
void DigBoard::DrawScoreWidget(Graphics* g) {
    const int h = Height();
    // The mine panel reaches the board's left edge: stretched across when narrower than the screen.
    const Image* background = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND_ID);
    const int screenWidth = gApp != nullptr ? gApp->mWidth : LogicalWidth();
    const int screenHeight = gApp != nullptr ? gApp->mHeight : LogicalHeight();
    float scale = 1.0f;
    // A panel at least as wide as the screen keeps scale 1. The test for a positive width also
    // protects the division below.
    if (background != nullptr && background->GetWidth() > 0 && background->GetWidth() < screenWidth) {
        // The smaller of the two screen-to-logical ratios, so a wide screen does not inflate it:
        // 1280 x 768 against 1024 x 768 gives min(1.0, 1.25) = 1.0.
        const float fit = std::min(static_cast<float>(screenHeight) / static_cast<float>(LogicalHeight()),
                                   static_cast<float>(screenWidth) / static_cast<float>(LogicalWidth()));
        // The translation plus the board's x is the board's left edge in screen pixels, and the
        // scale stretches the panel's fitted width to that length. With the edge at 400, a
        // 320-wide panel and a fit of 1, the scale is 1.25.
        scale = (g->mTransX + static_cast<float>(DIG_BOARD_X * h / 1200)) / (fit * static_cast<float>(background->GetWidth()));
    }
    // The panel moves with the parallax: a little wider, so no edge shows.
    if (gApp != nullptr && gApp->mParallaxController != nullptr) scale += 0.1f;
    // The middle of the panel is the pivot, so stretching grows it equally to the left and right.
    // Without a panel image the pivot falls back to 0 instead of reading a null pointer.
    const float centreX = background != nullptr ? static_cast<float>(boardapp::ImagePixelsX(IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND_ID) +
                                                                     background->GetWidth() / 2)
                                                : 0.0f;
    const float centreY = background != nullptr ? static_cast<float>(boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND_ID) +
                                                                     background->GetHeight() / 2)
                                                : 0.0f;
    Utils::PushScale(g, scale, 1.0f, centreX, centreY);
    // Both copies take the same scroll and stand BackgroundYOffset() apart, so the second
    // continues the picture where the first has moved on. The scroll is cut to whole pixels in the
    // same way for both, which keeps their distance constant.
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND_ID, 0, static_cast<int>(mBackgroundOffsetY));
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND_ID, 0,
           static_cast<int>(mBackgroundOffsetY) + diglayout::BackgroundYOffset());
    Utils::PopScale(g);
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(kShaftShade);
    // The shade starts slightly above the depth level image, h / 120 or 6 pixels at 768, and its
    // height is mHeight - top so that it ends at the bottom of the widget.
    const int top = boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_DEPTH_LEVEL_ID) - h / 120;
    g->FillRect(GetBoardX() * h / 1200, top, mWidth, mHeight - top);
    g->PopState();
    if (const Image* tile = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_L_ID); tile != nullptr && tile->GetHeight() > 0) {
        // Rounds up so the last, partial stretch is covered too: a height of 768 with 100-high
        // tiles gives 8 rows, where plain division would give 7 and leave 68 pixels bare.
        const int rows = (mHeight + tile->GetHeight() - 1) / tile->GetHeight();
        // Both columns start at the left tile's height.
        const int rightDy = boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_L_ID) -
                            boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_R_ID);
        // Same scale and pivot as the panel, so the shadow columns stay in line with its stretched
        // sides.
        Utils::PushScale(g, scale, 1.0f, centreX, centreY);
        for (int i = 0; i < rows; ++i) {
            DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_L_ID, 0, i * tile->GetHeight());
            DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_R_ID, 0, rightDy + i * tile->GetHeight());
        }
        Utils::PopScale(g);
    }
    // The chest shakes with the board, while the panel and shading above stay still. The shift is
    // taken back by hand, so any return added between the two calls would leak it into later
    // drawing.
    g->Translate(mShakeX, mShakeY);
    if (DigGoal* goal = GetDigGoal()) goal->DrawChest(g);
    g->Translate(-mShakeX, -mShakeY);
}

// Outside perpetual mode the base class draws the bar; in perpetual mode this method builds its
// own from back, warning glow, fill, flash and sparks. Both paths undo the shake before they
// return.
void DigBoard::DrawCountdownBar(Graphics* g) {
    g->Translate(mShakeX, mShakeY);
    if (!mIsPerpetual) {
        // The base bar moves up as the board scrolls: a scroll of 300 units at 768 high is 192
        // pixels, so dy is -192 plus BOARD_OFFSET_Y.
        const int dy = -(mScrollOffsetY * Height() / 1200) + BOARD_OFFSET_Y;
        g->Translate(0, dy);
        Board::DrawCountdownBar(g);
        g->Translate(0, -dy);
        g->Translate(-mShakeX, -mShakeY);
        return;
    }
    g->PushState();
    g->SetColorizeImages(true);
    const float a = std::clamp(GetBoardAlpha(), 0.0f, 1.0f);
    // The fourth power makes the fill appear later than the back while the board fades in: at
    // alpha 0.5 the back is drawn at 127 and the fill at 15.
    const float a4 = a * a * a * a;
    g->SetColor(Color(255, 255, 255, static_cast<int>(a * 255)));
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK_ID, 0, BOARD_OFFSET_Y);
    const Color fill(64, 32, 8, static_cast<int>(a4 * 255));
    // Comes before the fill, so the fill lies over the glowing frame. A glow whose alpha is below
    // 1 is skipped.
    if (WantWarningGlow(false) && GetWarningGlowColor().mAlpha >= 1) {
        g->PushState();
        g->SetDrawMode(1);
        g->SetColor(GetWarningGlowColor());
        DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_FRAME_ID, 0, BOARD_OFFSET_Y);
        g->PopState();
    }
    TRect<int> rect = GetCountdownBarRect();
    const Image* timer = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_TIMER_ID);
    // Shifts the bar left by half the timer image's width; without that image the shift is 0.
    rect.x -= (timer != nullptr ? timer->GetWidth() : 0) / 2;
    rect.y += BOARD_OFFSET_Y;
    const int fullWidth = rect.width;
    // From here rect is the filled part, which is why the full width was kept for the flash. A
    // 400-wide bar at 0.25 fills 100 pixels plus mBarFillOffset.
    rect.width = static_cast<int>(mCountdownBarPct * static_cast<float>(fullWidth)) + mBarFillOffset;
    g->SetColor(fill);
    g->FillRect(rect);
    // The flash lights the share of the bar the level has reached.
    FlashBar(g, TRect<int>(rect.x, rect.y, fullWidth, rect.height));
    DrawCountdownBarEffect(g, rect);
    g->PopState();
    g->SetColor(Color::White);
    g->Translate(-mShakeX, -mShakeY);
}

// Borrows the effect's transform for one draw and puts the former one back at the end. Does
// nothing while no effect is set; fill is the filled part of the bar, in pixels.
void DigBoard::DrawCountdownBarEffect(Graphics* g, const TRect<int>& fill) {
    if (mCountdownBarEffect == nullptr) return;
    PIEffect& effect = *mCountdownBarEffect;
    const ViloMatrix3 kept = effect.mEffectTransform;
    if (g->Get3D() != nullptr) {
        // Scaled to the screen and placed at the fill's corner (the board
        // keeps no level-transition scale, which rests at 1).
        ViloMatrix3 place = IdentityMatrix3();
        // Only the scale converts from 1200 units, 0.64 at 768 high. The offsets below come from
        // fill and are already pixels, so they go in unscaled.
        place.m[0][0] = place.m[1][1] = static_cast<float>(Height()) / 1200.0f;
        place.m[0][2] = static_cast<float>(fill.x);
        place.m[1][2] = static_cast<float>(fill.y);
        effect.mEffectTransform = place;
    }
    // Drawn only while the board is fully shown: the sparks are not faded.
    const int alpha = static_cast<int>(GetAlpha() * mCurve.GetOutVal() * 255);
    // The product is truncated, so even 0.999 gives 254 and hides the sparks: they switch on at
    // full alpha instead of fading in.
    if (alpha == 255) {
        g->PushState();
        // Keeps the sparks inside the filled part of the bar; mClipToGraphics below ties the
        // effect's drawing to this clip.
        g->ClipRect(fill);
        const Color white(255, 255, 255, alpha);
        g->SetColor(white);
        g->PushColorMult();
        effect.mColor = white;
        effect.mClipToGraphics = true;
        effect.Draw(g);
        g->PopColorMult();
        g->SetColor(Color::White);
        g->PopState();
    }
    effect.mEffectTransform = kept;
}

void DigBoard::DrawCogs(Graphics* g) {
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_RIGHT_ID);
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_LEFT_ID);
    if (mDrillAnim != nullptr) {
        g->Translate(0, BOARD_OFFSET_Y);
        mDrillAnim->Draw(g);
        g->Translate(0, -BOARD_OFFSET_Y);
    }
    g->SetColorizeImages(true);
    if (!WantWarningGlow(false)) return;
    // The drill glows on both sides of the bar while time runs low.
    const Color glow = GetWarningGlowColor();
    // With no time limit, or a glow too faint to see, the plain cogs and drill are the whole
    // picture.
    if (GetTimeLimit() < 1 || glow.mAlpha < 1) return;
    g->PushState();
    // Lifts the caller's clip so the glow images are not cut; the surrounding push and pop give
    // the clip back.
    g->ClearClipRect();
    g->SetDrawMode(1);
    g->SetColor(glow);
    if (Image* drill = IMAGE_ANIMS_DRILL_MAIN_L) {
        g->DrawImage(drill, diglayout::Px(DrillWarnLeftX), diglayout::Px(DrillWarnY));
        g->DrawImage(drill, diglayout::Px(DrillWarnRightX), diglayout::Px(DrillWarnY));
    }
    g->PopState();
}

// Works outward from the base HUD: cogs and drill, the dig bar's flash, the frame and timer, and
// last the hint and score widgets with their glow. All of it except the base HUD follows the
// shake.
void DigBoard::DrawHUD(Graphics* g) {
    Board::DrawHUD(g);
    g->Translate(mShakeX, mShakeY);
    g->PushState();
    g->ClearClipRect();
    DrawCogs(g);
    DigGoal* goal = GetDigGoal();
    const int h = Height();
    // Confines the flash to a band 990 units wide that starts 15 units inside the board's left
    // edge, 633 pixels at 768 high. Vertically it is open over the whole widget.
    g->SetClipRect((GetBoardX() + 15) * h / 1200, 0, 990 * h / 1200, mHeight);
    if (goal != nullptr) goal->DrawDigBarFlash(g);
    g->ClearClipRect();
    g->PopState();
    if (WantTopFrame()) {
        DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_FRAME_ID);
        const TRect<int> rect = GetCountdownBarRect();
        Utils::DrawImageCentered(g, GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_TIMER_ID), static_cast<float>(GetTimeDrawX()),
                                 static_cast<float>(rect.y + rect.height / 2), Utils::CENTER_X | Utils::CENTER_Y, 1, 1);
    }
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_HINT_WIDGET_ID);
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_SCORE_WIDGET_ID);
    // A second pass over the two widgets in the warning colour; the plain images have to be drawn
    // first for the glow to lie on them.
    if (WantWarningGlow(false) && GetWarningGlowColor().mAlpha >= 1) {
        g->PushState();
        g->SetDrawMode(1);
        g->SetColorizeImages(true);
        g->SetColor(GetWarningGlowColor());
        DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_HINT_WIDGET_ID);
        DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_SCORE_WIDGET_ID);
        g->PopState();
    }
    g->Translate(-mShakeX, -mShakeY);
}

// Repaints the frame and timer in the warning colour under draw mode 1, at the same places DrawHUD
// uses, so a change of position there has to be made here too.
void DigBoard::DrawWarningHUD(Graphics* g) {
    g->PushState();
    g->SetDrawMode(1);
    g->Translate(mShakeX, mShakeY);
    g->SetColor(GetWarningGlowColor());
    if (WantTopFrame() && (WantTopLevelBar() || GetTimeLimit() >= 1)) {
        DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_FRAME_ID);
        if (GetWarningGlowColor().mAlpha >= 1) {
            const TRect<int> rect = GetCountdownBarRect();
            Utils::DrawImageCentered(g, GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_TIMER_ID),
                                     static_cast<float>(GetTimeDrawX()), static_cast<float>(rect.y + rect.height / 2),
                                     Utils::CENTER_X | Utils::CENTER_Y, 1, 1);
        }
    }
    g->Translate(-mShakeX, -mShakeY);
    g->PopState();
}

// The score and depth belong to perpetual mode, while the timer is drawn in any mode that asks for
// it. mDepthCounter has to exist whenever mIsPerpetual is set and the score font is loaded.
void DigBoard::DrawHUDText(Graphics* g) {
    g->Translate(mShakeX, mShakeY);
    if (mIsPerpetual && FONT_SCORE != nullptr) {
        g->SetFont(FONT_SCORE);
        Utils::SetFontLayerColor(dynamic_cast<ImageFont*>(FONT_SCORE), 0, Color(0, 0, 0, 255));
        g->SetColor(Color::White);
        // The mine scores its treasure as level points (the total the game
        // ends with and enters as its high score), not through the score.
        const std::wstring text = CommaSeperate(GetLevelPointsTotal());
        g->WriteString(text, diglayout::ScoreCenterX(), diglayout::ScoreBottomY() + BOARD_OFFSET_Y, -1, 0);
        // Writes the same text once more on top while the tick count divided by 20 is odd, so the
        // score blinks in steps of 20: counts 20 to 39 draw it, 0 to 19 do not.
        // GoldCollectEffect::Update starts the count when a treasure is added.
        if (DigGoal* goal = GetDigGoal(); goal != nullptr && goal->mScoreFlashTicks > 0 && (goal->mScoreFlashTicks / 20) % 2 == 1)
            g->WriteString(text, diglayout::ScoreCenterX(), diglayout::ScoreBottomY() + BOARD_OFFSET_Y, -1, 0);
        mDepthCounter->Draw(g, 0.0f);
    }
    if (WantDrawTimer()) DrawTimer(g);
    g->Translate(-mShakeX, -mShakeY);
}

// The dig bar animation goes under the base overlay. The flag passed is the mega one, so a mega
// hit wins when both hits are active and a line hit alone passes false.
void DigBoard::DrawOverlayPostAnnounce(Graphics* g, int layer) {
    DigGoal* goal = GetDigGoal();
    if (mIsPerpetual && goal != nullptr && (goal->mLineHitActive || goal->mMegaHitActive)) {
        g->Translate(0, BOARD_OFFSET_Y);
        goal->DrawDigBarAnim(g, goal->mMegaHitActive);
        g->Translate(0, -BOARD_OFFSET_Y);
    }
    TimeLimitBoard::DrawOverlayPostAnnounce(g, layer);
}

} // namespace Vilo
