// The gems' lighting through their normal maps: the sun sweeping along the
// board's diagonal and the glow of a lightning storm on the rows and columns
// beside it. Drawn additively through the gem-light render effect, only
// with pixel shaders and a fully shown board.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"

namespace Vilo {

int Board::gFrameLightCount = 0;

namespace {

// Kinds the lighting leaves dark unless they are dig tiles: hypercube, the
// bombs, butterfly, doom, coin and 0x200000.
constexpr int kUnlitMask = 0x2005e2;

bool IsLit(const Piece* piece) {
    return piece->mColor >= 0 && piece->mColor <= 6 &&
           (piece->IsFlagSet(Piece::DIG_TILE) || (piece->mFlags & kUnlitMask) == 0);
}

int Channel(float value) { return std::clamp(static_cast<int>(value * 0.5f * 255), 0, 255); }

// The piece's turn cel of its colour's normal map, tinted by the light.
void DrawNormalMap(Graphics* g, Piece* piece, const Color& light) {
    Image* normals = GetImageById(IMAGE_GEMSNORMAL_RED_ID + piece->mColor);
    if (normals == nullptr) return;
    const int cels = IMAGE_RAZE_RED != nullptr ? std::max(1, IMAGE_RAZE_RED->GetCelCount()) : 1;
    const int cel = std::min(static_cast<int>(piece->mRotPct * static_cast<float>(cels)), cels - 1);
    const float scale = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    g->SetColor(light);
    g->DrawImageCel(normals, static_cast<int>(piece->GetScreenX() * scale), static_cast<int>(piece->GetScreenY() * scale),
                    std::max(cel, 0), 0);
    ++Board::gFrameLightCount;
}

// A storm's row or column from its position in board units; -1 off the board.
int StormCell(int units) { return units >= 0 && units < 1024 ? units / 128 : -1; }

} // namespace

void Board::DrawGemSun(Graphics* g, Piece* piece, RenderEffect*) {
    if (!IsLit(piece) || g->Get3D() == nullptr || !g->Get3D()->SupportsPixelShaders() || GetPieceAlpha() < 1) return;
    const int d = static_cast<int>((piece->CY() + piece->CX() - static_cast<float>(GetBoardX())) * 0.707f) -
                  static_cast<int>(mSunPosition.GetOutVal());
    if (std::abs(d) > 160) return;
    const float theta = std::atan2(20.0f, static_cast<float>(d));
    const int c = Channel(1 - 0.707f * std::cos(theta));
    DrawNormalMap(g, piece, Color(c, c, Channel(std::sin(theta) + 1), 127));
}

void Board::DrawGemLightningLighting(Graphics* g, Piece* piece, LightningStorm* storm) {
    if (!IsLit(piece)) return;
    const float light = storm->mLightingCurve.GetOutVal();
    const int blue = Channel(1 + 0.3f * light);
    const int row = StormCell(storm->mY), col = StormCell(storm->mX);
    const int kind = storm->mStormType;
    if ((kind == 0 || kind == 2) && row != -1 && std::abs(row - piece->mRow) == 1)
        DrawNormalMap(g, piece, Color(127, Channel(1 + 0.8f * static_cast<float>(row - piece->mRow) * light), blue, 127));
    if ((kind == 1 || kind == 2) && col != -1 && std::abs(col - piece->mCol) == 1)
        DrawNormalMap(g, piece, Color(Channel(1 + 0.8f * static_cast<float>(col - piece->mCol) * light), 127, blue, 127));
}

} // namespace Vilo
