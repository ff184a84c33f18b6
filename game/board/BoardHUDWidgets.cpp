// The HUD's pictures and texts around the field: the score widget and the
// menu frame (slid left by the level transition), the frames' warning glow,
// the level number and the score.
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// An image at its authored offset in pixels, moved left by offsetX and by (dx, dy).
void DrawAtOffset(Graphics* g, Image* image, int imageId, int offsetX, int dx = 0, int dy = 0) {
    if (image == nullptr) return;
    const float scale = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    g->DrawImage(image, static_cast<int>(ImgXOfs(imageId) * scale - static_cast<float>(offsetX)) + dx,
                 static_cast<int>(ImgYOfs(imageId) * scale) + dy);
}

// The x of the score widget's centre line, in pixels.
int ScoreWidgetCenterX(int offsetX) {
    const float scale = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    const float half = IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC != nullptr
                           ? static_cast<float>(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC->GetCelWidth() / 2)
                           : 0.0f;
    return static_cast<int>(ImgXOfs(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID) * scale + half -
                            static_cast<float>(offsetX));
}

// The font with its first layer (the outline) black.
Font* WithBlackOutline(Font* font) {
    if (auto* layered = dynamic_cast<ImageFont*>(font)) Utils::SetFontLayerColor(layered, 0, Color(0, 0, 0));
    return font;
}

// The font with white letters (its second layer, the fill) in a black
// outline: the fonts are shared, and what was drawn before may have left
// its own fill on them.
Font* WhiteInBlackOutline(Font* font) {
    if (auto* layered = dynamic_cast<ImageFont*>(WithBlackOutline(font))) Utils::SetFontLayerColor(layered, 1, Color::White);
    return font;
}

} // namespace

void Board::DrawHUD(Graphics* g) {
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetAlpha() * 255)));
    const float transX = g->mTransX, transY = g->mTransY;
    const float slide = boardapp::CurveOr(mTransitionSlideCurve, 0);
    if (slide != 0) g->Translate(static_cast<int>(slide), 0);
    DrawReplayWidget(g);
    DrawScoreWidget(g);
    if (WantDrawMenuWidget()) DrawMenuWidget(g);
    if (slide != 0) {
        g->mTransX = transX;
        g->mTransY = transY;
        g->Translate(static_cast<int>(mTransitionSlideDistance * static_cast<float>(static_cast<int>(slide))), 0);
    }
    DrawFrame(g);
    g->mTransX = transX;
    g->mTransY = transY;
}

void Board::DrawScoreWidget(Graphics* g) {
    DrawAtOffset(g, IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC, IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID, mScoreWidgetOffsetX);
}

void Board::DrawMenuWidget(Graphics* g) {
    DrawAtOffset(g, IMAGE_INGAMEUI_HINT_FRAME_CLASSIC, IMAGE_INGAMEUI_HINT_FRAME_CLASSIC_ID, mMenuWidgetOffsetX);
}

void Board::DrawWarningHUD(Graphics* g) {
    if (!WantTopFrame() && !WantBottomFrame()) return;
    const Color color = g->GetColor();
    g->SetDrawMode(DRAW_MODE_ADDITIVE);
    g->SetColor(GetWarningGlowColor());
    if (WantTopFrame()) {
        const bool bar = WantTopLevelBar() || GetTimeLimit() > 0;
        Image* frame = bar ? IMAGE_INGAMEUI_PROGRESS_BAR_FRAME : IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME;
        g->PushState();
        ClipToFrameHalf(g, true);
        DrawAtOffset(g, frame, bar ? IMAGE_INGAMEUI_PROGRESS_BAR_FRAME_ID : IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID,
                     -mFrameOffsetX, 0, BOARD_OFFSET_Y - mFrameSplitY);
        g->PopState();
    }
    if (WantBottomFrame()) {
        g->PushState();
        ClipToFrameHalf(g, false);
        DrawAtOffset(g, IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME, IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID, -mFrameOffsetX, 0,
                     BOARD_OFFSET_Y + mFrameSplitY);
        g->PopState();
    }
    g->SetColor(color);
    g->SetDrawMode(DRAW_MODE_NORMAL);
}

void Board::DrawHUDText(Graphics* g) {
    if (!WantExpandedTopWidget()) {
        if (FONT_SCORE != nullptr) {
            const std::wstring text =
                StrFormat(LocalisedFormat(3569, L"%s").c_str(), CommaSeperate(mLevel + 1).c_str());
            g->SetFont(WithBlackOutline(FONT_SCORE));
            const int x = ScoreWidgetCenterX(mScoreWidgetOffsetX) + BOARD_UI_LEVEL_OFFSET_X;
            g->WriteString(text, x - g->StringWidth(text) / 2, BOARD_UI_LEVEL_CENTER_Y);
        }
    } else if (const std::wstring text = GetTopWidgetButtonText(); !text.empty() && FONT_DIALOG != nullptr) {
        g->SetFont(FONT_DIALOG);
        g->WriteString(text, boardapp::ToPixels(GetUICenterX()) - g->StringWidth(text) / 2, boardapp::ToPixels(262));
    }
    if (WantDrawScore()) DrawScore(g);
    if (WantDrawTimer()) DrawTimer(g);
}

void Board::DrawScore(Graphics* g) {
    if (FONT_SUBHEADER == nullptr) return;
    std::wstring text = CommaSeperate(mDispPoints);
    if (mShowLevelTarget)
        text = StrFormat(LocalisedFormat(157, L"%s of %s").c_str(), text.c_str(), CommaSeperate(GetLevelPoints()).c_str());
    const float scale = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    const int x = ScoreWidgetCenterX(mScoreWidgetOffsetX) + BOARD_UI_SCORE_OFFSET_X;
    const int ascent = FONT_DIALOG != nullptr ? FONT_DIALOG->GetAscent() : 0;
    const int y = static_cast<int>((ImgYOfs(IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC_ID) * scale +
                                    static_cast<float>(BOARD_UI_SCORE_OFFSET_Y + ascent)) *
                                   0.5f);
    // Scaled about the middle of its letters, in the font's copy at the scale
    // in software, so that the outline keeps its black.
    const int baseline = ScaleLineAbout(g, FONT_SUBHEADER, BOARD_LEVEL_SCORE_SCALE, static_cast<float>(x),
                                        static_cast<float>(y - FONT_SUBHEADER->GetAscent() / 2), y);
    WhiteInBlackOutline(g->GetFont());
    g->WriteString(text, x - g->StringWidth(text) / 2, baseline);
    g->SetScale(1, 1, 0, 0);
}

} // namespace Vilo
