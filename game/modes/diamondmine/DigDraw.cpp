// What the dig goal draws: the dirt under the gems, each tile's image, the
// pieces scrolled off the top, the chest, the dig bar's flash and line
// effects, the points popups and the flying treasure; and the tiles' tooltips.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/DiamondEffect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigCollectEffect.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/diamondmine/DigLayout.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// Splits a packed 0xRRGGBB value: 0xFF8040 becomes 255, 128, 64. Bits above the low 24 are
// dropped, so alpha comes only from the second argument.
Color FromRGB(int rgb, int alpha = 255) { return Color((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, alpha); }

// Turns layout units, of which the screen's height holds 1200, into pixels. Widths use the same
// factor, so cells stay square: on a screen 600 pixels high a 128-unit cell is 64 pixels both
// ways. The cast cuts the fraction off.
int Pixels(float units) { return static_cast<int>(units * static_cast<float>(boardapp::ScreenHeight()) / 1200.0f); }

// Draws an image resource at its authored offset plus (x, y) pixels.
void DrawAt(Graphics* g, int imageId, int x, int y) {
    // An id without a loaded image draws nothing. The authored offset is added here, so callers
    // that already have a final position must subtract an offset first, as CellPixels does.
    if (Image* image = GetImageById(imageId))
        g->DrawImage(image, x + boardapp::ImagePixelsX(imageId), y + boardapp::ImagePixelsY(imageId));
}

// The tile's image when drawn alone (a block, buried hypercube or treasure group).
int TileImageId(DigGoal& goal, int pieceId, const DigGoal::TileData& tile) {
    // A buried hypercube is still a block tile; only its piece id in this list tells it apart, so
    // the test must come before the strength is looked at.
    const bool buried = std::find(goal.mBuriedHypercubes.begin(), goal.mBuriedHypercubes.end(), pieceId) !=
                        goal.mBuriedHypercubes.end();
    if (tile.mType == DigGoal::DigPiece_Block) {
        if (buried) return IMAGE_QUEST_DIG_BOARD_HYPERCUBE_ID;
        switch (tile.mStrength) {
        // The cast to unsigned keeps the remainder in 0..2 for a negative random value as well; a
        // signed remainder could be -1 or -2 and pick an id before the first pebble image.
        case 1: return IMAGE_QUEST_DIG_BOARD_PEBBLES1_ID + static_cast<int>(static_cast<unsigned>(tile.mRandVal) % 3);
        case 2: return IMAGE_QUEST_DIG_BOARD_STR1_ID;
        case 3: return IMAGE_QUEST_DIG_BOARD_STR2_ID;
        case 4: return IMAGE_QUEST_DIG_BOARD_STR4_ID;
        // Strength 5 and any value outside 1..4 end up here. The image numbers don't follow the
        // strengths: 4 uses STR4 and 5 uses STR3.
        default: return IMAGE_QUEST_DIG_BOARD_STR3_ID;
        }
    }
    // Artifacts have no single image here; DrawTile builds them from underlay, item and overlay.
    if (tile.mType != DigGoal::DigPiece_Treasure) return -1;
    if (!goal.IsMainMode()) {
        char name[64];
        // Strength picks the nugget size, held to 1..5, and the random value one of three
        // variants. With strength 7 and random value 1 the name ends in NUGGET5_3, as 10232 % 3 is
        // 2 and 1 is added.
        std::snprintf(name, sizeof name, "IMAGE_QUEST_DIG_BOARD_NUGGET%d_%d", std::clamp(tile.mStrength, 1, 5),
                      static_cast<int>((static_cast<unsigned>(tile.mRandVal) * 10232u) % 3u) + 1);
        return GetIdByStringId(name);
    }
    // In the main mode a strength above 3 marks a diamond: the tile itself shows pebbles, and
    // DrawTile puts the diamond over them.
    if (tile.mStrength > 3) return IMAGE_QUEST_DIG_BOARD_PEBBLES1_ID + static_cast<int>(static_cast<unsigned>(tile.mRandVal) % 3);
    return tile.mStrength <= 1 ? IMAGE_QUEST_DIG_BOARD_GOLDGROUP1_ID
                               : tile.mStrength == 2 ? IMAGE_QUEST_DIG_BOARD_GOLDGROUP2_ID : IMAGE_QUEST_DIG_BOARD_GOLDGROUP3_ID;
}

// The board's alpha over one drawing hook: nothing is drawn at 0, and below
// 1 every colour is multiplied by it until the hook ends.
class BoardAlpha {
public:
    // The multiplier is taken from the current colour, so that is set for the push and then put
    // back, leaving the caller's colour as it was. An alpha of 0.5 pushes 127. At 0 or 1 nothing
    // is pushed.
    BoardAlpha(Graphics* g, QuestBoard* board) : mGraphics(g), mAlpha(board->GetAlpha()) {
        if (mAlpha <= 0 || mAlpha >= 1) return;
        const Color before = g->GetColor();
        g->SetColor(Color(255, 255, 255, static_cast<int>(mAlpha * 255)));
        g->PushColorMult();
        g->SetColor(before);
        mPushed = true;
    }
    ~BoardAlpha() {
        // Pops only what the constructor pushed, so early returns in the drawing hooks leave the
        // colour stack balanced.
        if (mPushed) mGraphics->PopColorMult();
    }
    // A copy would pop the same multiplier a second time.
    BoardAlpha(const BoardAlpha&) = delete;
    BoardAlpha& operator=(const BoardAlpha&) = delete;
    bool Hidden() const { return mAlpha <= 0; }

private:
    Graphics* mGraphics;
    float mAlpha;
    bool mPushed = false;
};

} // namespace

// Shades a row by its distance below the surface: the darkening starts under row 4 at depth 0 and
// is complete 40 rows further down. Row 4 at depth 20 gives d = 0.5 and so 170, 155, 155; the
// darkest shade is 85, 55, 55. Red falls less than the others, which keeps deep dirt reddish.
int DigGoal::GetDarkenedRGBForRow(int row, bool grey) {
    const float shift = IsScrolling() ? mShiftCurve.GetOutVal() : 0.0f;
    // During a scroll the part already shifted counts as depth too. The sum is cut to whole rows,
    // so the shade changes in row-sized steps.
    const int depthRows = static_cast<int>(mDepth + shift * static_cast<float>(GetDigCountPerScroll()));
    const float d = std::clamp(static_cast<float>(row + depthRows - 4) / 40.0f, 0.0f, 1.0f);
    int r = 255 - static_cast<int>(170 * d), gr = 255 - static_cast<int>(200 * d), b = 255 - static_cast<int>(200 * d);
    // Averages each channel with 0x40, so 170 becomes 117: the grey variant is both darker and
    // flatter.
    if (grey) {
        r = (r + 0x40) / 2;
        gr = (gr + 0x40) / 2;
        b = (b + 0x40) / 2;
    }
    return (r << 16) | (gr << 8) | b;
}

// The cell's top-left corner in pixels, with the dig images' common offset.
static void CellPixels(DigGoal& goal, int row, int col, int& x, int& y) {
    // DrawAt adds each image's authored offset. Taking off the centre image's offset here puts
    // that image exactly on the cell's corner, while edges and grass keep their authored distance
    // from it.
    x = Pixels(static_cast<float>(goal.mQuestBoard->GetBoardX() + col * 128)) -
        boardapp::ImagePixelsX(IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID);
    y = Pixels(static_cast<float>(goal.mQuestBoard->GetBoardY() + row * 128)) -
        boardapp::ImagePixelsY(IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID);
}

// Draws in layers, each over the whole board before the next: dirt, grass, edges with their
// shadows, highlights, grass ends, then the effects that lie under the gems. The first loop draws
// the dirt and also collects the cells the later layers need.
void DigGoal::DrawGameElements(Graphics* g) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (alpha.Hidden()) return;
    QuestBoard* board = mQuestBoard;
    g->PushState();
    g->SetColorizeImages(true);
    std::vector<std::pair<int, int>> topEdges;
    struct Edge {
        // The edge is painted in the neighbour's cell (row, col) but shaded by tileRow, the row of
        // the tile it belongs to; for neighbours above or below, the two differ.
        int tileRow, row, col, k;
    };
    std::vector<Edge> edges;
    const auto tinted = [&](int row) {
        g->SetColor(FromRGB(GetDarkenedRGBForRow(row, false)));
    };
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = board->mGrid[row][col];
            // Gems and empty cells give no tile and are skipped; their cells only receive edges
            // from the tiles next to them.
            TileData* tile = piece != nullptr && piece->IsFlagSet(Piece::DIG_TILE) ? FindTile(piece) : nullptr;
            if (tile == nullptr) continue;
            int x = 0, y = 0;
            CellPixels(*this, row, col, x, y);
            tinted(row);
            DrawAt(g, IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID, x, y);
            if (tile->mTopEdge) topEdges.emplace_back(row, col);
            for (int k = 0; k < 4; ++k) {
                // k indexes kNeighbours and the three image tables below alike, so their orders
                // must stay matched. A top-edge tile gets no edge in direction 3.
                if (k == 3 && tile->mTopEdge) continue;
                const int nRow = row + kNeighbours[k][0], nCol = col + kNeighbours[k][1];
                // No edge is drawn off the board, nor towards another tile, where the dirt of both
                // runs together.
                if (nRow < 0 || nRow >= kSize || nCol < 0 || nCol >= kSize || IsTileAt(nRow, nCol)) continue;
                edges.push_back({row, nRow, nCol, k});
            }
        }
    // The grass over the top-edge tiles, on top of every tile's dirt.
    for (const auto& [row, col] : topEdges) {
        int x = 0, y = 0;
        CellPixels(*this, row, col, x, y);
        tinted(row);
        DrawAt(g, IMAGE_QUEST_DIG_BOARD_GRASS_ID, x, y);
    }
    // The tiles' edges drawn in the gem cells beside them, then their highlights.
    static constexpr int kEdges[4] = {IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_ID, IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT_ID,
                                      IMAGE_QUEST_DIG_BOARD_CENTER_TOP_ID, IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_ID};
    static constexpr int kHighlights[4] = {
        IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT_ID, IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT__HIGHLIGHT_ID,
        IMAGE_QUEST_DIG_BOARD_CENTER_TOP_HIGHLIGHT_ID, IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT_ID};
    // -1 stands for the direction that has no shadow image; the loop below tests for it before
    // drawing.
    static constexpr int kHighlightShadows[4] = {IMAGE_QUEST_DIG_BOARD_CENTER_LEFT_HIGHLIGHT_SHADOW_ID,
                                                 IMAGE_QUEST_DIG_BOARD_CENTER_RIGHT_HIGHLIGHT_SHADOW_ID, -1,
                                                 IMAGE_QUEST_DIG_BOARD_CENTER_BOTTOM_HIGHLIGHT_SHADOW_ID};
    // All edges come before any highlight, so an edge drawn later can't cover a highlight drawn
    // earlier when two tiles border the same gem cell.
    for (const bool highlight : {false, true})
        for (const Edge& edge : edges) {
            int x = 0, y = 0;
            CellPixels(*this, edge.row, edge.col, x, y);
            // Set again for each edge, because the shadow step below leaves the colour white.
            tinted(edge.tileRow);
            DrawAt(g, (highlight ? kHighlights : kEdges)[edge.k], x, y);
            if (highlight || kHighlightShadows[edge.k] == -1) continue;
            g->SetColor(Color::White);
            DrawAt(g, kHighlightShadows[edge.k], x, y);
        }
    for (const auto& [row, col] : topEdges) {
        int x = 0, y = 0;
        CellPixels(*this, row, col, x, y);
        tinted(row);
        // The row goes in by an init-capture: older compilers cannot capture a structured binding.
        const auto gem = [&, row = row](int c) {
            // Beyond the board counts as a gem, so the grass is finished off at the left and right
            // borders too. An empty cell inside the board does not count and gets no grass end.
            if (c < 0 || c >= kSize) return true;
            Piece* other = board->mGrid[row][c];
            return other != nullptr && !other->IsFlagSet(Piece::DIG_TILE);
        };
        if (gem(col + 1)) DrawAt(g, IMAGE_QUEST_DIG_BOARD_GRASS_RIGHT_ID, x, y);
        if (gem(col - 1)) DrawAt(g, IMAGE_QUEST_DIG_BOARD_GRASS_LEFT_ID, x, y);
    }
    g->PopState();
    g->ClearClipRect();
    mUnderEffects->Draw(g);
    // Leaves the normal draw mode behind, whatever the effects set while drawing.
    g->SetDrawMode(0);
}

// The qualified name calls Board's own DrawUI directly and bypasses any override of it in the
// quest board.
void DigGoal::DrawGameElementsPost(Graphics* g) { mQuestBoard->Board::DrawUI(g); }

void DigGoal::DrawPiecePre(Graphics* g, Piece* piece, float) {
    // Draws plain dig tiles only; a tile whose piece is a flame, star or hypercube gem is left out
    // here, and DrawPieces leaves out the same ones.
    if (!piece->IsFlagSet(Piece::DIG_TILE) || (piece->mFlags & (Piece::FLAME | Piece::HYPERCUBE | Piece::STAR)) != 0) return;
    const BoardAlpha alpha(g, mQuestBoard);
    if (!alpha.Hidden()) DrawTile(g, piece, false);
}

// With bare set, an artifact is drawn without its dirt underlay and overlay; blocks and treasure
// look the same either way.
void DigGoal::DrawTile(Graphics* g, Piece* piece, bool bare) {
    TileData* tile = FindTile(piece);
    if (tile == nullptr) return;
    // Uses the piece's own screen position and not its grid cell, so the image follows a piece
    // that is moving. The centre image's offset is taken off for the same reason as in CellPixels.
    const int x = Pixels(piece->GetScreenX()) - boardapp::ImagePixelsX(IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID);
    const int y = Pixels(piece->GetScreenY()) - boardapp::ImagePixelsY(IMAGE_QUEST_DIG_BOARD_CENTER_FULL_ID);
    g->PushState();
    g->SetColorizeImages(true);
    // The clamp gives a piece whose row lies outside the board the shade of the nearest board row.
    const Color row = FromRGB(GetDarkenedRGBForRow(std::clamp(piece->mRow, 0, kSize - 1), false));
    if (tile->mType == DigPiece_Artifact) {
        // For an artifact tile the strength is an index into mArtifacts, not a hardness. An index
        // outside the list draws nothing.
        if (tile->mStrength >= 0 && tile->mStrength < static_cast<int>(mArtifacts.size())) {
            const ArtifactData& artifact = mArtifacts[static_cast<size_t>(tile->mStrength)];
            g->SetColor(row);
            if (!bare) DrawAt(g, artifact.mUnderlayId, x, y);
            g->SetColor(Color::White);
            // Scales about the middle of the cell, 64 being half of its 128 units, so the item
            // stays centred. Only the item is scaled; the dirt under and over it keeps its size
            // and takes the row's shade.
            Utils::PushScale(g, DIG_BOARD_ARTIFACT_SCALE, DIG_BOARD_ARTIFACT_SCALE, static_cast<float>(x + Pixels(64)),
                             static_cast<float>(y + Pixels(64)));
            DrawAt(g, artifact.mImageId, x, y);
            Utils::PopScale(g);
            g->SetColor(row);
            if (!bare) DrawAt(g, artifact.mOverlayId, x, y);
        }
    } else {
        // Blocks darken with depth, while treasure keeps its full colour and stands out in deep
        // rows.
        g->SetColor(tile->mType == DigPiece_Block ? row : Color::White);
        DrawAt(g, TileImageId(*this, piece->mId, *tile), x, y);
        // The diamond's dirt is shaded like the row, then the diamond goes over it in full colour,
        // so the order and both colour changes matter.
        if (tile->mDiamond != nullptr && IsMainMode()) {
            g->SetColor(row);
            tile->mDiamond->DrawDirt(g, x, y);
            g->SetColor(Color::White);
            tile->mDiamond->Draw(g, x, y, true);
        }
    }
    g->PopState();
}

void DigGoal::DrawPieces(Graphics* g, Piece** pieces, int count, bool bareArtifacts) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (alpha.Hidden()) return;
    // Buried hypercubes first, then blocks, artifacts and treasure; special raze are the board's.
    std::vector<Piece*> groups[4];
    for (int i = 0; i < count; ++i) {
        Piece* piece = pieces[i];
        TileData* tile = piece != nullptr ? FindTile(piece) : nullptr;
        // Null entries, pieces without a tile and special gems are dropped before grouping.
        if (tile == nullptr || (piece->mFlags & (Piece::FLAME | Piece::HYPERCUBE | Piece::STAR)) != 0) continue;
        const bool buried = std::find(mBuriedHypercubes.begin(), mBuriedHypercubes.end(), piece->mId) != mBuriedHypercubes.end();
        const int group = buried ? 0 : tile->mType == DigPiece_Block ? 1 : tile->mType == DigPiece_Artifact ? 2 : 3;
        groups[group].push_back(piece);
    }
    // Drawing group by group lets treasure lie over artifacts, and those over blocks, whatever
    // order the pieces came in. Within a group the given order is kept.
    for (const auto& group : groups)
        for (Piece* piece : group) DrawTile(g, piece, bareArtifacts);
}

void DigGoal::DrawPiecesPost(Graphics* g, bool) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (alpha.Hidden()) return;
    // These pieces are held in a row of their own during a scroll, so they are drawn from here.
    if (IsScrolling())
        for (Piece* piece : mScrolledOffRow)
            if (piece != nullptr) mQuestBoard->DrawPiece(g, piece, 1.0f);
    g->ClearClipRect();
    // In the main mode the flying items are drawn by DrawChest and DrawOverlay instead, split by
    // mInFront.
    if (IsMainMode()) return;
    // True only for the length of the next call, so it has to be lowered again straight after.
    mWantTopFrame = true;
    mQuestBoard->DrawBottomFrame(g);
    mWantTopFrame = false;
    // Every trail is drawn before the first item, so no trail covers another effect's item.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& effect : mCollectEffects) effect->Draw(g, pass);
}

void DigGoal::DrawOverlay(Graphics* g) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (alpha.Hidden()) return;
    g->SetFont(FONT_HUGE);
    if (IsMainMode() && !mCollectEffects.empty()) {
        // The limit counts effects of both kinds, not just those in front: with twelve in flight,
        // the ones at index 10 and 11 are not drawn here, even if they are in front.
        const size_t n = std::min<size_t>(10, mCollectEffects.size());
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i)
                if (mCollectEffects[i]->mInFront) mCollectEffects[i]->Draw(g, pass);
    }
    mOverEffects->Draw(g);
}

void DigGoal::DrawCountPopups(Graphics* g) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (!alpha.Hidden()) mCountPopups->Draw(g);
}

// Builds the chest from back to front: chains, the chest's back layer, the picture of landed
// items, the items now dropping in, and last the front layer, which hides whatever is already
// inside.
void DigGoal::DrawChest(Graphics* g) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (!IsMainMode() || alpha.Hidden()) return;
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_CHAINS_ID, 0, 0);
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY_ID, 0, 0);
    if (mChestImage != nullptr) g->DrawImage(mChestImage.get(), mChestRect.x, mChestRect.y);
    // The counterpart of the test in DrawOverlay: each effect is drawn in one of the two places.
    // Only pass 1 is used, so an item going into the chest has no trail.
    for (const auto& effect : mCollectEffects)
        if (!effect->mInFront) effect->Draw(g, 1);
    // The effects may leave another colour or draw mode, which would otherwise show on the chest's
    // front.
    g->SetColor(Color::White);
    g->SetDrawMode(0);
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_ID, 0, 0);
}

void DigGoal::DrawDigBarFlash(Graphics* g) {
    const BoardAlpha alpha(g, mQuestBoard);
    // The constructor sets this curve to a constant 0, so nothing is drawn until a flash is
    // started.
    const float v = mDigNotifyCurve.GetOutVal();
    if (v <= 0 || alpha.Hidden()) return;
    g->PushState();
    g->SetDrawMode(1);
    g->SetColorizeImages(true);
    // The curve may rise above 1, so it is capped to keep alpha within 255.
    g->SetColor(Color(255, 180, 40, static_cast<int>(std::min(v, 1.0f) * 255)));
    DrawAt(g, IMAGE_INGAMEUI_DIAMOND_MINE_DEPTH_LEVEL_ID, 0, -boardapp::ScreenHeight() / 80);
    g->PopState();
}

// Places a dig-line particle effect at (x, y) pixels, scaled, and draws it.
static void DrawLineEffect(Graphics* g, PIEffect* effect, float x, float y, float scaleX, float scaleY) {
    // The goal holds these effects only if their resource was there to duplicate, hence the null
    // test.
    if (effect == nullptr || !effect->IsActive()) return;
    // The scale sits on the diagonal and the position in the third column. The matrix is built
    // afresh for each draw, so nothing adds up from frame to frame.
    ViloMatrix3 transform = IdentityMatrix3();
    transform.m[0][0] = scaleX;
    transform.m[1][1] = scaleY;
    transform.m[0][2] = x;
    transform.m[1][2] = y;
    effect->mEffectTransform = transform;
    effect->Draw(g);
}

void DigGoal::DrawScrollingDigLineText(Graphics* g, Font* font, int extraY, const std::wstring& text, int age,
                                       CurvedVal& slide, CurvedVal& scale, CurvedVal& alphaCurve, const Color& faceTint) {
    // The age in ticks is divided by 100 for the curves: an age of 50 reads them at 0.5.
    const float t = static_cast<float>(age) / 100.0f;
    const float alpha = alphaCurve.GetOutVal(t);
    const float textScale = scale.GetOutVal(t) * DIG_BOARD_CLEAR_SCALE;
    // The slide curve is in board widths: 0 puts the text at the board's left side, 1 a full 1024
    // units to the right.
    const float x = static_cast<float>(mQuestBoard->GetBoardX()) + slide.GetOutVal(t) * 1024;
    g->PushState();
    // Clips to the eight by eight cells of 128 units, so the sliding text vanishes at the board's
    // edges.
    g->SetClipRect(Pixels(static_cast<float>(mQuestBoard->GetBoardX())), Pixels(static_cast<float>(mQuestBoard->GetBoardY())),
                   Pixels(1024), Pixels(1024));
    g->SetFont(font);
    auto* layered = dynamic_cast<ImageFont*>(font);
    // Layer 0 keeps the fixed announcement colour; only layer 1 takes the changing tint.
    Utils::SetFontLayerColor(layered, 0, Qv3Widget::COLOR_INGAME_ANNOUNCEMENT);
    Utils::SetFontLayerColor(layered, 1, faceTint);
    g->Translate(0, Pixels(static_cast<float>(extraY)));
    if (alpha > 0.01f) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(std::min(alpha, 1.0f) * 255)));
        g->SetColorizeImages(alpha < 1);
        // The font's height comes in pixels and is converted back to layout units, because the
        // position below is worked out in them. The lower bound of 1 prevents a division by zero.
        const float h = static_cast<float>(font->GetHeight()) * 1200.0f / static_cast<float>(std::max(boardapp::ScreenHeight(), 1));
        Utils::PushScale(g, textScale, textScale, static_cast<float>(Pixels(x)),
                         static_cast<float>(Pixels(DIG_BOARD_CLEARED_TEXT_Y - h / 2 - h * textScale / 2)));
        // The text's box in board units: its x, the middle of its height, its height.
        const int clearRectX = 300, clearRectY = 700, clearHeight = 1000;
        WriteScaledWordWrapped(g,
                               TRect<int>(Pixels(static_cast<float>(clearRectX)), Pixels(static_cast<float>(clearRectY - clearHeight / 2)),
                                          boardapp::ScreenHeight() * 1124 / 1200, Pixels(static_cast<float>(clearHeight + clearRectY))),
                               text, -1, 0);
        Utils::PopScale(g);
    }
    g->PopState();
}

void DigGoal::DrawDigBarAnim(Graphics* g, bool mega) {
    const BoardAlpha alpha(g, mQuestBoard);
    if (alpha.Hidden()) return;
    // The curves are loaded on the first visible draw and kept. The first three serve the normal
    // line and the last three the mega one, each in the order slide, scale, alpha.
    if (!mDigBarCurvesSet) {
        static constexpr int kEntries[6] = {147, 148, 149, 155, 156, 157};
        for (int i = 0; i < 6; ++i) boardapp::StartTableCurve(mDigBarCurves[i], kEntries[i]);
        boardapp::StartTableCurve(mLineTextColorCurves[0], 150);
        boardapp::StartTableCurve(mLineTextColorCurves[1], 158);
        mDigBarCurvesSet = true;
    }
    const float unit = static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    if (mega) {
        DrawLineEffect(g, mMegaHitEffect.get(), static_cast<float>(Pixels(static_cast<float>(mQuestBoard->GetBoardX() + 512))),
                       static_cast<float>(Pixels(static_cast<float>(mQuestBoard->GetBoardY() + 1024))), unit, unit);
    } else {
        DrawLineEffect(g, mLineHitEffect.get(), static_cast<float>(diglayout::Px(640)),
                       static_cast<float>(boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_DEPTH_LEVEL_ID)), 0.9f * unit,
                       unit);
    }
    const int start = mega ? mMegaHitTick : mLineHitTick;
    // A start tick below 1 means there is no hit to show.
    if (start < 1 || FONT_HUGE == nullptr) return;
    CurvedVal* curves = mDigBarCurves + (mega ? 3 : 0);
    const int age = mTick - start;
    // The alpha curve's length decides when the text ends: with an mInMax of 2 it is gone from age
    // 200 on.
    if (static_cast<float>(age) >= 100.0f * curves[2].mInMax) return;
    const std::wstring text = mega ? Localised(544, L"ALL CLEAR") : Localised(542, L"CLEARED!");
    DrawScrollingDigLineText(g, FONT_HUGE, 0, text, age, curves[0], curves[1], curves[2], GetLineTextTint(mega, age));
}

Color DigGoal::GetLineTextTint(bool mega, int age) {
    CurvedVal& curve = mLineTextColorCurves[mega ? 1 : 0];
    const float t = static_cast<float>(age) / 100.0f;
    if (mega) {
        // fmod by zero gives no number, so a curve without length is treated as one of length 1.
        // The fmod makes the hue curve repeat for as long as the text is shown.
        const float end = curve.mInMax > 0 ? curve.mInMax : 1.0f;
        // Brings any value into 0..255, negative ones included: -10 leaves -10, plus 256 is 246.
        const int hue = ((static_cast<int>(curve.GetOutVal(std::fmod(t, end))) % 256) + 256) % 256;
        const uint32_t rgb = gApp != nullptr ? gApp->HSLToRGB(hue, 250, 110) : 0xFFFFFFu;
        return Color(static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255), static_cast<int>(rgb & 255), 200);
    }
    auto* cycle = dynamic_cast<MemoryImage*>(IMAGE_DIAMOND_MINE_TEXT_CYCLE);
    const int pixels = cycle != nullptr ? cycle->GetWidth() * cycle->GetHeight() : 0;
    // Without readable pixels the text stays white, with the same alpha of 200 as the tinted text.
    if (pixels <= 0 || cycle->GetBits() == nullptr) return Color(255, 255, 255, 200);
    const float value = curve.GetOutVal(t);
    // Only the fractional part counts, so 2.25 and 0.25 pick the same colour; an infinite or
    // undefined value picks the first.
    const float fraction = std::isfinite(value) ? value - std::floor(value) : 0.0f;
    // With a height of 64, a fraction of 0.25 gives index 16. The clamp keeps the index inside the
    // pixel array.
    const int index = std::clamp(static_cast<int>(fraction * static_cast<float>(cycle->GetHeight())), 0, pixels - 1);
    return FromRGB(static_cast<int>(cycle->GetBits()[index] & 0xFFFFFFu), 200);
}

TRect<int> DigGoal::GetCountdownBarRect() {
    if (!IsMainMode()) return mQuestBoard->Board::GetCountdownBarRect();
    const Image* back = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK_ID);
    const Image* timer = GetImageById(IMAGE_INGAMEUI_DIAMOND_MINE_TIMER_ID);
    const int timerWidth = timer != nullptr ? timer->GetWidth() : 0;
    // Inset by half the timer image on each side, so a timer centred on either end stays within
    // the bar. A back of 400 and a timer of 40 pixels give a width of 360, starting 20 in.
    return TRect<int>(boardapp::ImagePixelsX(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK_ID) + timerWidth / 2,
                      boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK_ID) +
                          diglayout::CountdownRectYOffset(),
                      (back != nullptr ? back->GetWidth() : 0) - timerWidth, back != nullptr ? back->GetHeight() : 0);
}

int DigGoal::GetTimeDrawX() {
    if (!IsMainMode()) return mQuestBoard->Board::GetTimeDrawX();
    const TRect<int> rect = GetCountdownBarRect();
    // With a bar 360 pixels wide and the fraction at 0.5, the time is drawn 180 pixels from its
    // left end.
    return rect.x + static_cast<int>(mQuestBoard->mCountdownBarPct * static_cast<float>(rect.width));
}

// Returns false for anything that isn't a dig tile and then leaves title and body untouched.
bool DigGoal::GetTooltipText(Piece* piece, std::wstring& title, std::wstring& body) {
    if (piece == nullptr || !piece->IsFlagSet(Piece::DIG_TILE)) return false;
    TileData& tile = GetTile(piece->mId);
    struct Text {
        int titleId;
        const wchar_t* title;
        int bodyId;
        const wchar_t* body;
    };
    // The order is fixed by the index worked out below: diamond, gold, buried hypercube, block
    // strengths 1 to 5, any other block, artifact. A row added or moved here must be matched
    // there.
    static const Text kTexts[] = {
        {188, L"DIAMONDS", 189, L"Dig up diamonds to score points."},
        {186, L"GOLD", 187, L"Dig up gold to score points."},
        {190, L"HYPERCUBE", 191, L"Uncover this buried Hypercube in order to use it."},
        {192, L"DIRT", 193, L"Match a Gem adjacent to this block to break it up."},
        {194, L"ROCKS", 195, L"Match 2 Raze adjacent to this block to break it up."},
        {196, L"STONES", 197, L"Match 3 Raze adjacent to this block to break it up."},
        {198, L"DARK ROCK", 199, L"This block can be destroyed only by blasting it with Special Raze."},
        {200, L"BOULDER", 201, L"Match 4 Raze adjacent to this block to break it up."},
        {202, L"BOULDER", 203, L"Match Multiple Raze adjacent to this block to break it up."},
        {184, L"ARTIFACT", 185, L"Uncover this object for bonus points."},
    };
    int index = -1;
    if (tile.mType == DigPiece_Treasure) {
        // The same limit as in TileImageId: above 3 is a diamond, otherwise gold.
        index = tile.mStrength > 3 ? 0 : 1;
    } else if (tile.mType == DigPiece_Artifact) {
        index = 9;
    } else if (tile.mType == DigPiece_Block) {
        const bool buried = std::find(mBuriedHypercubes.begin(), mBuriedHypercubes.end(), piece->mId) != mBuriedHypercubes.end();
        // Strength 1 gives index 3, dirt, and strength 4 gives index 6, dark rock. A strength of 0
        // or 6 takes the general text at 8.
        index = buried ? 2 : tile.mStrength >= 1 && tile.mStrength <= 5 ? 2 + tile.mStrength : 8;
    }
    if (index < 0) return false;
    title = Localised(kTexts[index].titleId, kTexts[index].title);
    body = Localised(kTexts[index].bodyId, kTexts[index].body);
    return true;
}

} // namespace Vilo
