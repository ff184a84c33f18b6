// What the board draws over its pieces in the widget manager's overlay pass:
// effects, the lightning darkening with the charged pieces again, the storms,
// the replay overlay and the pause text; then the tutorial iris, the first
// announcement and the white flash. Also the point-multiplier display that
// mode boards draw from their own overlays.
#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

int AlphaByte(float alpha) { return std::clamp(static_cast<int>(alpha * 255), 0, 255); }

// The multiplier tint by gem colour: the colour the large pop starts from.
constexpr int kMultiplierTint[7][3] = {{255, 128, 128}, {255, 255, 255}, {128, 255, 128}, {255, 255, 128},
                                       {255, 128, 255}, {255, 192, 128}, {128, 255, 255}};

void SetLayerColor(Font* font, int layer, const Color& color) {
    if (auto* layered = dynamic_cast<ImageFont*>(font)) Utils::SetFontLayerColor(layered, layer, color);
}

// Text written centred on x.
void WriteCentred(Graphics* g, const std::wstring& text, int x, int y) {
    g->WriteString(text, x - g->StringWidth(text) / 2, y);
}

bool InTransition(Board& board) {
    return board.mHyperspace != nullptr ||
           (gApp != nullptr && (gApp->mInterfaceState == 3 || gApp->mInterfaceState == 4));
}

} // namespace

void Board::DrawOverlay(Graphics* g, int priority) {
    DrawOverlayPreAnnounce(g, priority);
    DrawOverlayPostAnnounce(g, priority);
}

void Board::DrawOverlayPreAnnounce(Graphics* g, int) {
    g->SetDrawMode(DRAW_MODE_NORMAL);
    const float panel = mCurve.GetOutVal();
    g->SetColor(Color(255, 255, 255, AlphaByte(panel)));
    if (panel != 1) g->PushColorMult(); // popped at the end of the post-announce step
    if (!InTransition(*this) && mShowOverlayEffects && mPostFXManager != nullptr) {
        g->PushState();
        g->Translate(0, boardapp::ToPixels(mBoardShiftY));
        mPostFXManager->Draw(g);
        g->PopState();
    }
    if (boardapp::CurveOr(mSlideOutPct, 0) < 1 || mGameOverState == 0) {
        if (mLightningDarken > 0) {
            // The board darkens and the charged pieces are drawn again over it.
            g->PushState();
            g->SetColor(Color(0, 0, 0, AlphaByte(GetBoardAlpha() * mLightningDarken * 128 / 255)));
            g->FillRect(0, 0, mWidth, mHeight);
            g->SetColor(Color::White);
            DrawPieces(g, true);
            g->PopState();
        }
        for (LightningStorm* storm : mLightningStorms) storm->Draw(g);
        DrawCountPopups(g);
        DrawReplayOverlay(g);
        if (mResignFade > 0) DrawPauseText(g, mResignFade);
        else if (mAppLostFocus && !InTransition(*this)) DrawPauseText(g, 1);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    } else if (mTutorialIrisCurve.GetOutVal() != 0 && mIrisAfterGameOver) {
        DrawIris(g, boardapp::ToPixels(800), boardapp::ScreenHeight() / 12);
    }
}

void Board::DrawOverlayPostAnnounce(Graphics* g, int) {
    const int height = boardapp::ScreenHeight();
    const int width = gApp != nullptr ? gApp->mWidth : mWidth;
    Piece* irisPiece = GetTutorialIrisPiece();
    if (irisPiece != nullptr) {
        DrawIris(g, static_cast<int>(irisPiece->CX() * static_cast<float>(height) / 1200.0f),
                 static_cast<int>(irisPiece->CY() * static_cast<float>(height) / 1200.0f));
    } else if (boardapp::IsDialogOpen(18) && !mDeferredTutorials.empty() &&
               GetPieceById(mDeferredTutorials.front().mPieceId) == nullptr && g->Is3D()) {
        // A tutorial about no gem in particular dims the whole screen.
        g->SetColor(Color(0, 0, 0, AlphaByte(BOARD_IRIS_ALPHA)));
        g->FillRect(0, 0, width, height);
    }
    g->SetDrawMode(DRAW_MODE_NORMAL);
    if (!mAnnouncements.empty()) mAnnouncements.front()->Draw(g);
    const float flash = boardapp::CurveOr(mFlashAlpha, 0);
    if (flash != 0) {
        g->SetColor(Color(255, 255, 255, AlphaByte(flash)));
        g->FillRect(0, 0, width, height);
    }
    g->SetColor(Color::White);
    if (mCurve.GetOutVal() != 1) g->PopColorMult();
}

void Board::DrawPauseText(Graphics* g, float alpha) {
    if (alpha == 0 || FONT_HUGE == nullptr) return;
    alpha = std::min(alpha, 1.0f);
    g->SetFont(FONT_HUGE);
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    SetLayerColor(FONT_HUGE, 0, Qv3Widget::COLOR_INGAME_ANNOUNCEMENT);
    SetLayerColor(FONT_HUGE, 1, Color::White);
    WriteCentred(g, LocalisedFormat(147, L"PAUSED"), boardapp::ToPixels(GetBoardX() + 512), BOARD_PAUSED_TEXT_Y);
    g->SetColor(Color::White);
}

void Board::DrawIris(Graphics* g, int x, int y) {
    if (!g->Is3D()) return;
    g->PushState();
    g->SetColorizeImages(true);
    const int screenWidth = gApp != nullptr ? gApp->mWidth : mWidth;
    const int screenHeight = boardapp::ScreenHeight();
    const int holeWidth = IMAGE_BOARD_IRIS != nullptr
                              ? static_cast<int>(static_cast<float>(IMAGE_BOARD_IRIS->GetWidth()) * BOARD_IRIS_SCALE)
                              : 0;
    const int holeHeight = IMAGE_BOARD_IRIS != nullptr
                               ? static_cast<int>(static_cast<float>(IMAGE_BOARD_IRIS->GetHeight()) * BOARD_IRIS_SCALE)
                               : 0;
    const int left = x - holeWidth / 2, top = y - holeHeight / 2;
    const int right = left + holeWidth, bottom = top + holeHeight;
    g->SetColor(Color(0, 0, 0, AlphaByte(BOARD_IRIS_ALPHA)));
    g->FillRect(0, 0, std::max(0, left), screenHeight);
    g->FillRect(right, 0, std::max(0, screenWidth - right), screenHeight);
    g->FillRect(left, 0, holeWidth, std::max(0, top));
    g->FillRect(left, bottom, holeWidth, std::max(0, screenHeight - bottom));
    if (mPaused) {
        g->FillRect(left, top, holeWidth, holeHeight);
    } else if (IMAGE_BOARD_IRIS != nullptr) {
        g->SetColor(Color::White);
        Utils::DrawImageCentered(g, IMAGE_BOARD_IRIS, static_cast<float>(x), static_cast<float>(y), BOARD_IRIS_SCALE,
                                 BOARD_IRIS_SCALE);
    }
    g->PopState();
}

void Board::DrawPointMultiplier(Graphics* g, bool large) {
    if (!mShowMultiplier) return;
    g->PushState();
    g->SetDrawMode(DRAW_MODE_NORMAL);
    const int mx = SPEEDBOARD_MULTIPLIER_X, my = SPEEDBOARD_MULTIPLIER_Y;
    SetLayerColor(FONT_SUBHEADER, 0, Color(0, 0, 0));
    if (large) {
        const bool popping = boardapp::IsCurveRunning(mMultiplierPopCurveA) || boardapp::IsCurveRunning(mMultiplierPopCurveB);
        if (mPointMultiplier >= 2 && popping && FONT_HUGE != nullptr) {
            const float a = boardapp::CurveOr(mMultiplierPopCurveA, 0), b = boardapp::CurveOr(mMultiplierPopCurveB, 0);
            const float k = boardapp::CurveOr(mMultiplierScaleCurve, 1);
            const auto channel = [b](int c) { return static_cast<int>(static_cast<float>(c) + static_cast<float>(255 - c) * b); };
            const float alpha = GetPieceAlpha() * (1 - boardapp::CurveOr(mSlideOutPct, 0)) * b * (1 - a) * 0.5f;
            g->SetColor(Color(channel(mMultiplierColor[0]), channel(mMultiplierColor[1]), channel(mMultiplierColor[2]),
                              AlphaByte(alpha)));
            g->SetFont(FONT_HUGE);
            const std::wstring text = StrFormat(LocalisedFormat(146, L"x%d").c_str(), mPointMultiplier);
            g->SetScale(k, k, static_cast<float>(mx), static_cast<float>(my + BOARD_MULTIPLIER_LARGE_Y));
            g->WriteString(text, mx - g->StringWidth(text) / 2,
                           my + static_cast<int>(k * static_cast<float>(BOARD_MULTIPLIER_LARGE_Y_OFFSET) *
                                                 BOARD_MULTIPLIER_LARGE_Y_SCALE_OFFSET));
            g->SetScale(1, 1, 0, 0);
        }
    } else if (FONT_SUBHEADER != nullptr) {
        g->SetFont(FONT_SUBHEADER);
        const float fade = boardapp::CurveOr(mMultiplierFadeCurve, 0);
        if (fade != 0) {
            g->SetColor(Color(255, 255, 255, AlphaByte(fade)));
            const std::wstring old = StrFormat(LocalisedFormat(144, L"x%d").c_str(), mPointMultiplier - 1);
            g->WriteString(old, mx - g->StringWidth(old) / 2, my);
        }
        if (boardapp::CurveOr(mMultiplierShowCurve, 1) == 1 && mPointMultiplier >= 1) {
            g->SetColor(Color(255, 255, 255, 255 - AlphaByte(fade)));
            const std::wstring now = StrFormat(LocalisedFormat(145, L"x%d").c_str(), mPointMultiplier);
            const int slide = static_cast<int>(static_cast<float>(boardapp::ToPixels(-700)) * boardapp::CurveOr(mSlideOutPct, 0));
            g->WriteString(now, mx - g->StringWidth(now) / 2 + slide, my);
        }
    }
    g->PopState();
}

void Board::StartMultiplierAnimation(Piece* piece) {
    boardapp::StartTableCurve(mMultiplierShowCurve, 61);
    boardapp::StartTableCurve(mMultiplierDriveCurve, 62);
    CurvedVal* driven[] = {&mMultiplierPopCurveA, &mMultiplierPopCurveB, &mMultiplierScaleCurve, &mMultiplierFadeCurve};
    for (int i = 0; i < 4; ++i) {
        boardapp::StartTableCurve(*driven[i], 63 + i);
        if (driven[i]->mCurveType != CurvedVal::CurveUnset) driven[i]->mDriver = &mMultiplierDriveCurve;
    }
    const int color = piece != nullptr ? piece->mColor : -1;
    for (int c = 0; c < 3; ++c) mMultiplierColor[c] = color >= 0 && color <= 6 ? kMultiplierTint[color][c] : 255;
}

void Board::UpdateHUDCurves() {
    for (CurvedVal* curve : {&mMultiplierShowCurve, &mMultiplierDriveCurve, &mBarFlash, &mFlashAlpha})
        if (curve->mCurveType != CurvedVal::CurveUnset) boardapp::AdvanceCurve(*curve);
}

} // namespace Vilo
