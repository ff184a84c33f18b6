// The drawing of the playing field: the checkerboard, the pieces with their
// shadows and selection frames, the swaps and the key cursor. Images of
// pieces go through the graphics recorder so that a replay can show the
// recent past again.
#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// A still gem: not turning and none of flame, star, multiplier and the buttons.
constexpr int kStillMask = Piece::FLAME | Piece::STAR | Piece::MULTIPLIER | Piece::DETONATOR | Piece::SCRAMBLER;
// Kinds whose look is not the gem image.
constexpr int kNotGemMask = 0x3005e0;
// Kinds that cast no shadow.
constexpr int kNoShadowMask = 0x200000 | Piece::COIN | Piece::BUTTERFLY;

const Color kStarTint[7] = {Color(255, 255, 255), Color(192, 192, 192), Color(32, 192, 32), Color(224, 192, 32),
                            Color(255, 255, 255), Color(255, 160, 32), Color(255, 255, 255)};

int64_t Height() { return boardapp::ScreenHeight(); }
// Board units to pixels, truncating.
int S(int64_t units) { return static_cast<int>(units * Height() / 1200); }
float SF(float units) { return units * static_cast<float>(Height()) / 1200.0f; }

bool IsColor(int color) { return color >= 0 && color <= 6; }
bool IsStill(const Piece* piece) { return piece->mRotPct == 0 && (piece->mFlags & kStillMask) == 0; }

Image* GemImage(int color) { return IsColor(color) ? GetImageById(IMAGE_RAZE_RED_ID + color) : nullptr; }
Image* ShadowImage(int color) { return IsColor(color) ? GetImageById(IMAGE_GEMSSHADOW_RED_ID + color) : nullptr; }

// The recorder every piece image goes through; a private one when the
// application made none.
GraphicsRecorder& Recorder() {
    static GraphicsRecorder fallback;
    return gGR != nullptr ? *gGR : fallback;
}

int AlphaByte(float alpha) { return std::clamp(static_cast<int>(alpha * 255), 0, 255); }

Color White(float alpha) { return Color(255, 255, 255, AlphaByte(alpha)); }

Color Lerp(const Color& a, const Color& b, float t) {
    auto mix = [t](int x, int y) { return static_cast<int>(static_cast<float>(x) + (static_cast<float>(y - x)) * t); };
    return Color(mix(a.mRed, b.mRed), mix(a.mGreen, b.mGreen), mix(a.mBlue, b.mBlue), mix(a.mAlpha, b.mAlpha));
}

// The gem's image cel for its turn, of a colour's image.
int TurnCel(const Piece* piece, const Image* image) {
    const int cels = std::max(1, image->GetCelCount());
    return std::clamp(static_cast<int>(piece->mRotPct * static_cast<float>(cels)), 0, cels - 1);
}

} // namespace

void Board::DrawAll(ModalFlags* flags, Graphics* g) {
    if (!mVisible || GetAlpha() <= 0) return;
    Qv3Widget::DrawAll(flags, g);
}

void Board::Draw(Graphics* g) {
    if (!mVisible) return;
    g->SetColorizeImages(true);
    DrawCheckboard(g);
    DrawUI(g);
    g->SetColor(Color::White);
}

void Board::DrawCheckboard(Graphics* g) {
    if (IMAGE_RAZE_RED != nullptr) g->DrawImage(IMAGE_RAZE_RED, mWidth - 1, mHeight - 1);
    const float alpha = GetBoardAlpha();
    const float s = std::sin(60 * mBlazingSpeedPct);
    const float m = std::min(1.0f, 5 * mBlazingSpeedPct);
    Color base1 = mCheckerColor1, base2 = mCheckerColor2;
    base1.mAlpha = static_cast<int>(static_cast<float>(base1.mAlpha) * alpha);
    base2.mAlpha = static_cast<int>(static_cast<float>(base2.mAlpha) * alpha);
    const int blazeAlpha = static_cast<int>(200 * alpha);
    const Color a = Lerp(base1, Color(180, static_cast<int>(100 + 14 * s), static_cast<int>(48 + 8 * s), blazeAlpha), m);
    const Color b = Lerp(base2, Color(160, static_cast<int>(90 + 12 * s), static_cast<int>(40 + 7 * s), blazeAlpha), m);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            const int left = S(GetBoardX() + kCell * col), right = S(GetBoardX() + kCell * (col + 1));
            const int top = S(GetBoardY() + kCell * row), bottom = S(GetBoardY() + kCell * (row + 1));
            g->SetColor((row + col) % 2 == 0 ? a : b);
            g->FillRect(left, top, right - left, bottom - top);
        }
    g->SetColor(Color::White);
}

void Board::DrawGameElements(Graphics* g) {
    if (!mVisible) return;
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(true);
    const float elements = mElementsAlpha.mCurveType == CurvedVal::CurveUnset ? 1.0f : mElementsAlpha.GetOutVal();
    g->SetColor(White(GetAlpha() * elements));
    DrawPieces(g, false);
    g->SetColor(Color::White);
}

void Board::DrawPieces(Graphics* g, bool overlayPass) {
    Piece* quest[kSize * kSize];
    Piece* standard[kSize * kSize];
    Piece* shadow[kSize * kSize];
    int questCount = 0, standardCount = 0, shadowCount = 0;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || piece == mBombExplodePiece) continue;
            if (overlayPass && (piece->mElectrocutePct <= 0 || piece->IsButton())) continue;
            if (piece->IsFlagSet(Piece::DIG_TILE)) {
                quest[questCount++] = piece;
                continue;
            }
            standard[standardCount++] = piece;
            if (!piece->IsFlagSet(Piece::FLAME) && !IsStill(piece)) shadow[shadowCount++] = piece;
        }
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(false);
    if (!mAppLostFocus) {
        if (!overlayPass) DrawShadowPieces(g, shadow, shadowCount, 1.0f);
        DrawStandardPieces(g, standard, standardCount, 1.0f);
    } else if (mPiecesShowWhileHidden) {
        DrawStandardPieces(g, standard, standardCount, 1.0f);
    }
    DrawQuestPieces(g, quest, questCount, overlayPass);
    if (mAppLostFocus) return;

    // A swap's pieces are drawn here only, the moving one over its partner.
    constexpr float kPi = 3.1415927f;
    for (SwapData& swap : mSwapData) {
        const float p = swap.mScaleCurve.GetOutVal();
        const float a = swap.mSwapCurve.GetOutVal();
        const bool partner = !swap.mDestroyTarget && swap.mPiece2 != nullptr;
        if (partner && a <= kPi) DrawPiece(g, swap.mPiece2, 1 - p);
        if (swap.mPiece1 != nullptr) DrawPiece(g, swap.mPiece1, 1 + p);
        if (partner && a > kPi) DrawPiece(g, swap.mPiece2, 1 - p);
    }
    if (mCursorCol != -1 && mCursorRow != -1 && GetSelectedPiece() == nullptr && IMAGE_SELECTOR != nullptr) {
        g->SetColorizeImages(true);
        g->SetColor(White(GetPieceAlpha()));
        Recorder().DrawImage(g, IMAGE_SELECTOR, S(GetBoardX() + mCursorCol * kCell),
                             S(GetBoardY() + mCursorRow * kCell));
        g->SetColorizeImages(false);
    }
}

void Board::DrawStandardPieces(Graphics* g, Piece** pieces, int count, float scale) {
    Piece* hypercubes[kSize * kSize];
    int hypercubeCount = 0;
    Piece* selected = nullptr;
    g->SetColorizeImages(true);
    for (int i = 0; i < count; ++i) {
        Piece* piece = pieces[i];
        const float alpha = piece->mAlpha.GetOutVal() * GetPieceAlpha();
        if (alpha < 0.01f) continue;
        if (piece->mSelectorAlpha.GetOutVal() != 0) selected = piece;
        if (piece->IsFlagSet(Piece::HYPERCUBE)) {
            hypercubes[hypercubeCount++] = piece;
            continue;
        }
        if (!IsColor(piece->mColor) || piece->IsFlagSet(Piece::BUTTERFLY) || IsPieceSwapping(piece, true, false))
            continue;
        const int x = static_cast<int>(piece->GetScreenX() + piece->mShakeX);
        const int y = static_cast<int>(piece->GetScreenY() + piece->mShakeY);
        const float pieceScale = piece->mScale.GetOutVal() * scale;
        DrawGem(g, piece, x, y, pieceScale, alpha);
    }
    for (int i = 0; i < hypercubeCount; ++i) DrawHypercube(g, hypercubes[i]);
    if (selected != nullptr && IMAGE_SELECTOR != nullptr) {
        g->SetColor(White(selected->mSelectorAlpha.GetOutVal() * GetPieceAlpha()));
        Recorder().DrawImage(g, IMAGE_SELECTOR, static_cast<int>(SF(selected->GetScreenX())),
                             static_cast<int>(SF(selected->GetScreenY())));
    }
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
}

void Board::DrawGem(Graphics* g, Piece* piece, int x, int y, float scale, float alpha) {
    const bool scaled = scale != 1;
    if (scaled) g->SetScale(scale, scale, SF(static_cast<float>(x) + 64), SF(static_cast<float>(y) + 64));
    g->SetColor(White(alpha));
    const int color = piece->mColor;
    if (IsStill(piece)) {
        const float s = scale <= 1 ? scale : (scale - 1) * 2 + 1;
        const int index = std::clamp(static_cast<int>((2 - s) * 16 * 0.5f - 1), 0, 14);
        Image* prescaled = gApp != nullptr && !g->Is3D() ? gApp->mPreScaledGems[color][index] : nullptr;
        if (prescaled != nullptr) {
            if (scaled) g->SetScale(1, 1, 0, 0);
            Recorder().DrawImage(g, prescaled, S(x) - (prescaled->GetWidth() - S(kCell)) / 2,
                                 S(y) - (prescaled->GetHeight() - S(kCell)) / 2);
            return;
        }
        if (IMAGE_RAZE_SHADOWED != nullptr) Recorder().DrawImageCel(g, IMAGE_RAZE_SHADOWED, S(x), S(y), color, 0);
    } else if (Image* image = GemImage(color)) {
        if (piece->IsFlagSet(Piece::STAR)) {
            Color tint = kStarTint[color];
            tint.mAlpha = AlphaByte(piece->mAlpha.GetOutVal() * GetPieceAlpha());
            g->SetColor(tint);
        }
        Recorder().DrawImageCel(g, image, S(x), S(y), TurnCel(piece, image), 0);
    }
    if (scaled) g->SetScale(1, 1, 0, 0);
}

void Board::DrawShadowPieces(Graphics* g, Piece** pieces, int count, float) {
    for (int i = 0; i < count; ++i) DrawPieceShadow(g, pieces[i]);
}

void Board::DrawPieceShadow(Graphics* g, Piece* piece) {
    if (piece->IsFlagSet(kNoShadowMask) || !IsColor(piece->mColor)) return;
    Image* image = ShadowImage(piece->mColor);
    if (image == nullptr || IMAGE_RAZE_RED == nullptr) return;
    const float alpha = piece->mAlpha.GetOutVal() * GetPieceAlpha();
    if (alpha < 0.01f) return;
    const float scale = piece->mScale.GetOutVal();
    if (scale != 1) g->SetScale(scale, scale, SF(piece->CX()), SF(piece->CY()));
    const bool colorize = g->mColorizeImages;
    g->SetColorizeImages(true);
    g->SetColor(White(alpha));
    Recorder().DrawImageCel(g, image, S(static_cast<int64_t>(piece->GetScreenX() + piece->mShakeX)),
                            S(static_cast<int64_t>(piece->GetScreenY() + piece->mShakeY)),
                            TurnCel(piece, IMAGE_RAZE_RED), 0);
    g->SetColorizeImages(colorize);
    if (scale != 1) g->SetScale(1, 1, 0, 0);
}

void Board::DrawPiece(Graphics* g, Piece* piece, float scale) {
    const int x = static_cast<int>(piece->GetScreenX()), y = static_cast<int>(piece->GetScreenY());
    const int xs = static_cast<int>(static_cast<float>(x) + piece->mShakeX);
    const int ys = static_cast<int>(static_cast<float>(y) + piece->mShakeY);
    const float alpha = piece->mAlpha.GetOutVal() * GetPieceAlpha();
    if (alpha <= 0) return;
    const float pieceScale = piece->mScale.GetOutVal() * scale;
    g->SetColorizeImages(true);
    if (piece->IsFlagSet(Piece::HYPERCUBE)) {
        DrawHypercube(g, piece);
    } else if (IsColor(piece->mColor) && !piece->IsFlagSet(kNotGemMask)) {
        DrawGem(g, piece, xs, ys, pieceScale, alpha);
    }
    if (piece->mDimPct > 0) {
        g->SetColor(Color(128, 128, 128, AlphaByte(0.15f + 0.85f * piece->mDimPct)));
        g->FillRect(S(x) + 1, S(y) + 1, S(kCell) - 2, S(kCell) - 2);
    }
    if (piece->mSelectorAlpha.GetOutVal() != 0 && IMAGE_SELECTOR != nullptr) {
        g->SetColor(White(piece->mSelectorAlpha.GetOutVal() * GetPieceAlpha()));
        Recorder().DrawImage(g, IMAGE_SELECTOR, S(x), S(y));
    }
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
}

void Board::DrawHypercube(Graphics* g, Piece* piece) {
    if (IMAGE_HYPERCUBE_FRAME == nullptr) return;
    const int appTicks = gApp != nullptr ? gApp->mUpdateCount : 0;
    const int frame = (appTicks / 10) % std::max(1, IMAGE_HYPERCUBE_FRAME->mCelCols);
    const int x0 = static_cast<int>(SF(piece->GetScreenX() - 16));
    const int y0 = static_cast<int>(SF(piece->GetScreenY() - 16));
    g->SetColor(White(GetPieceAlpha()));
    Recorder().DrawImageCel(g, IMAGE_HYPERCUBE_FRAME, static_cast<int>(SF(ImgXOfs(IMAGE_HYPERCUBE_FRAME_ID))) + x0,
                            static_cast<int>(SF(ImgYOfs(IMAGE_HYPERCUBE_FRAME_ID))) + y0, frame, 0);
    if (IMAGE_HYPERCUBE_COLORGLOW != nullptr) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        Recorder().DrawImageCel(g, IMAGE_HYPERCUBE_COLORGLOW,
                                static_cast<int>(SF(ImgXOfs(IMAGE_HYPERCUBE_COLORGLOW_ID))) + x0,
                                static_cast<int>(SF(ImgYOfs(IMAGE_HYPERCUBE_COLORGLOW_ID))) + y0, frame, 0);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
    g->SetColor(Color::White);
}

} // namespace Vilo
