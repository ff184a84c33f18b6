/*
 * Runs one storm from its source piece to its end. The constructor copies what it needs from the
 * piece and lays out the straight bolts; Update advances curves and bolts, and Draw paints them in
 * pixels. Type 7 has no straight bolts: UpdateLightning charges pieces on the board's grid, links
 * them with arcs through AddLightning and finally sets mDoneCount. Game choices use the board's
 * mRand while visual jitter uses the separate effects generator, and mixing the two would change
 * replays.
 */
#include "game/board/LightningStorm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"

namespace Vilo {

const Color LightningStorm::gStormColors[8] = {};

namespace {

// Advances a curve by its own increment (when it has one).
void Advance(CurvedVal& curve) {
    // A curve that was never given an increment is left where it stands.
    if (curve.mInIncrement != 0) curve.IncInVal(curve.mInIncrement);
}

// Draws an image centred on a point (pixels), tinted by the alpha and scaled.
void DrawWave(Graphics* g, Image* image, float x, float y, float alpha, float scale) {
    if (image == nullptr || alpha <= 0) return;
    g->SetColorizeImages(true);
    // The alpha is cut to 0-255 because a curve may run above 1; colorizing is switched off again
    // afterwards so later images are not tinted.
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)));
    Utils::MyDrawImageRotated(g, image, TRect<int>(0, 0, image->GetWidth(), image->GetHeight()), x, y, 0, scale, scale);
    g->SetColorizeImages(false);
}

} // namespace

LightningStorm::LightningStorm(Board* board, Piece* piece, int type) : mBoard(board), mStormType(type) {
    mPieceColor = piece->mColor;
    mPieceFlags = piece->mFlags;
    mPieceId = piece->mId;
    mMoveCreditId = piece->mMoveCreditId;
    mMatchId = piece->mMatchId;
    mCol = piece->mCol;
    mRow = piece->mRow;
    // Cells are 128 units wide, so adding 64 gives the piece's centre.
    mX = static_cast<int>(piece->mX) + 64;
    mY = static_cast<int>(piece->mY) + 64;
    mPieceIds.push_back(piece->mId);
    mDist = type == 3 ? 3 : 7;
    // A flame piece turns the storm into type 6 whatever type was passed in, but mDist keeps the
    // value chosen from the passed type.
    if (piece->IsFlagSet(Piece::FLAME)) {
        boardapp::StartTableCurve(mNovaCurve, 261);
        boardapp::StartTableCurve(mNovaAlphaCurve, 262);
        boardapp::StartTableCurve(mNukeScaleCurve, 263);
        boardapp::StartTableCurve(mNukeAlphaCurve, 264);
        // The three curves take their position from mNovaCurve, so the shock waves stay in step
        // with it.
        for (CurvedVal* driven : {&mNovaAlphaCurve, &mNukeScaleCurve, &mNukeAlphaCurve}) driven->mDriver = &mNovaCurve;
        mStormType = 6;
        board->AddToStat(31, 1, mMoveCreditId);
    }
    if (mStormType != 7) {
        piece->mElectrocutePct = 0.9f;
        // Gem colours 0 to 6 pick their own entry; anything else, such as -1, uses entry 7.
        const Color color = gStormColors[mPieceColor >= 0 && mPieceColor < 7 ? mPieceColor : 7];
        const int reach = 128 * mDist;
        // Type 6 covers three neighbouring rows and columns (offsets -128, 0 and 128), the other
        // types just the source's own. The range checks below drop a line that falls outside the
        // 8x8 board, as happens next to an edge.
        for (int o = mStormType == 6 ? -1 : 0; o <= (mStormType == 6 ? 1 : 0); ++o) {
            const int g = 128 * o;
            const int y = static_cast<int>(piece->mY) + 64 + g;
            const int x = static_cast<int>(piece->mX) + 64 + g;
            const int row = Board::GetRowAt(y), col = Board::GetColAt(x);
            // Type 1 skips the row bolt and type 0 skips the column bolt; the remaining types get
            // both.
            if (row >= 0 && row < 8 && mStormType != 1) {
                // The bolt runs to the outer edge of the last cell in reach and is cut at the
                // board's border. With a centre at 576 and a reach of 384, it starts at 576 - 384
                // - 64 = 128 and ends at 1024 at most.
                const int from = mX - reach < 64 ? 0 : mX - reach - 64;
                const int to = std::min(Board::GetColX(8), mX + reach + 64);
                mZaps.push_back(std::make_unique<LightningZap>(board, from, y, to, y, color, 10.0f, mStormType == 6));
            }
            if (col >= 0 && col < 8 && mStormType != 0) {
                const int from = mY - reach < 64 ? 0 : mY - reach - 64;
                const int to = std::min(Board::GetRowY(8), mY + reach + 64);
                mZaps.push_back(std::make_unique<LightningZap>(board, x, from, x, to, color, 10.0f, mStormType == 6));
            }
        }
    } else if (piece->mColor == -1) {
        piece->mHasStorm = true;
    }
    boardapp::StartTableCurve(mLightingCurve, 265);
}

LightningStorm::~LightningStorm() = default;

void LightningStorm::Update() {
    ++mUpdateCnt;
    Advance(mNovaCurve);
    // The position is compared before and after the step, so the explosion sounds once, on the
    // update that crosses 1.6.
    const float before = mNukeScaleCurve.mInVal;
    Advance(mNukeScaleCurve);
    if (mStormType == 6 && before < 1.6f && mNukeScaleCurve.mInVal >= 1.6f)
        boardapp::PlaySound(SOUND_BOMB_EXPLODE, 0, 1.0);
    for (auto& zap : mZaps) zap->Update();
    // Falls from 1 to 0 in about 100 updates and then stays there.
    mIntensity = std::max(mIntensity - 0.01f, 0.0f);
    if (mStormType == 7) UpdateLightning();
}

// Lays the points on the straight line with both edges equal, so a new arc has no width until
// UpdateLightning next rebuilds it.
void LightningStorm::AddLightning(int x1, int y1, int x2, int y2) {
    auto arc = std::make_unique<Lightning>();
    for (int k = 0; k < 8; ++k) {
        const float s = static_cast<float>(k) / 7;
        const float x = static_cast<float>(x1) * (1 - s) + static_cast<float>(x2) * s;
        const float y = static_cast<float>(y1) * (1 - s) + static_cast<float>(y2) * s;
        arc->mPoints[k][0] = arc->mPoints[k][2] = x;
        arc->mPoints[k][1] = arc->mPoints[k][3] = y;
    }
    const float dx = static_cast<float>(x2 - x1), dy = static_cast<float>(y2 - y1);
    // Turning the direction back by a quarter circle gives the sideways vector, 0.4 of the arc's
    // length. An arc from (64, 64) to (576, 64) gets a side of about (0, -205).
    const float angle = std::atan2(dy, dx) - 1.570795f;
    const float length = std::hypot(dx, dy);
    arc->mSideX = std::cos(angle) * 0.4f * length;
    arc->mSideY = std::sin(angle) * 0.4f * length;
    mArcs.push_back(std::move(arc));
}

// Works in four steps: sort the grid's pieces by charge, perhaps start charging one more, age and
// reshape the arcs, then test for the end. The lists hold raw piece pointers and are rebuilt in
// each call.
void LightningStorm::UpdateLightning() {
    if (mDoneCount >= 1) return;
    Board* board = mBoard;
    const bool calm = board->WantsCalmEffects();
    bool anyTrigger = false;
    std::vector<Piece*> candidates;
    std::vector<Piece*> fresh;
    std::vector<Piece*> charging;
    for (auto& row : board->mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) continue;
            // A piece still waiting to explode keeps the storm open at the end test below.
            if (piece->mExplodeDelay > 0) anyTrigger = true;
            if (piece->mElectrocutePct <= 0) {
                if ((mColor == -1 || piece->mColor == mColor) && piece->GetScreenY() > -128 && !piece->IsButton())
                    candidates.push_back(piece);
                continue;
            }
            float rate = piece->IsFlagSet(Piece::HYPERCUBE) ? 0.01f : 0.015f;
            if (calm) rate = piece->IsFlagSet(Piece::HYPERCUBE) ? 0.0075f : 0.01f;
            // From 0.01 a normal piece passes 1 after roughly 66 updates and a hypercube after
            // about 99; calm play takes longer for both.
            piece->mElectrocutePct += rate;
            if (piece->mElectrocutePct > 1) {
                // Credit and destroyer are set before TriggerSpecial, so they are already on the
                // piece when it goes off. If that call returns false, the short delay makes the
                // piece explode instead.
                board->SetMoveCredit(piece, mMoveCreditId);
                piece->mDestroyerId = mPieceId;
                piece->mDestroyerFlags |= mPieceFlags;
                if (!board->TriggerSpecial(piece, board->GetPieceById(mPieceId))) {
                    piece->mExplodeDelay = 1;
                    piece->mMatchId = 1;
                }
            } else {
                charging.push_back(piece);
                // A piece that began charging within the last few updates counts as fresh.
                if (piece->mElectrocutePct < 0.04f) fresh.push_back(piece);
            }
        }

    if (!candidates.empty()) {
        // With no arc alive the next piece is charged at once; otherwise chance decides.
        bool electrify = mArcs.empty();
        if (!electrify) {
            // The chance is 1 in p per update and grows with the number of charging pieces: none
            // gives p = 25, three give 20 / 4 + 5 = 10. For those three, calm play makes it 14,
            // and a storm on every colour then halves that to 7.
            int p = 20 / (static_cast<int>(charging.size()) + 1) + 5;
            if (calm) p = static_cast<int>(p * 1.4);
            if (mColor == -1) p /= 2;
            electrify = p <= 0 || board->mRand.Next() % static_cast<unsigned long>(p) == 0;
        }
        if (electrify) {
            Piece* target = nullptr;
            // Preferring a fresh piece makes the chain grow from its newest link.
            if (!fresh.empty()) target = fresh[board->mRand.Next(fresh.size())];
            else if (!charging.empty()) target = charging[board->mRand.Next(charging.size())];
            Piece* chosen = nullptr;
            if (target != nullptr) {
                int best = 1 << 30;
                for (Piece* candidate : candidates) {
                    // The smaller of the two distances counts, so a piece in the target's row or
                    // column scores 0 however far off it is. For a target at column 3, row 4, a
                    // piece at (7, 4) scores 0 and beats one at (4, 5), which scores 1. Ties go to
                    // the first in grid order.
                    const int d = std::min(std::abs(candidate->mCol - target->mCol), std::abs(candidate->mRow - target->mRow));
                    if (d < best) {
                        best = d;
                        chosen = candidate;
                    }
                }
                AddLightning(static_cast<int>(chosen->mX) + 64, static_cast<int>(chosen->mY) + 64,
                             static_cast<int>(target->mX) + 64, static_cast<int>(target->mY) + 64);
                // Leaves at least 20 updates between arc sounds; the negative starting value lets
                // the first one play.
                if (mLastArcSoundTick < 0 || mUpdateCnt - mLastArcSoundTick > 19) {
                    // Calm play: a softer arc, centred (its first reading panned hard left).
                    boardapp::PlaySound(SOUND_ELECTRO_PATH2, 0, calm ? 0.67 : 1.0);
                    mLastArcSoundTick = mUpdateCnt;
                }
            } else {
                // Nothing is charging yet, so there is no piece to link to: the storm begins with
                // a random candidate and no arc.
                chosen = candidates[board->mRand.Next(candidates.size())];
            }
            // Any value above 0 moves the piece from the candidates to the charging ones on the
            // next update.
            chosen->mElectrocutePct = 0.01f;
        }
    }

    const float jitter = gIs3D ? 32.0f : 24.0f;
    const float bend = calm ? 15.0f : 40.0f;
    const bool rebuild = mUpdateCnt % (calm ? 8 : 4) == 0;
    for (size_t i = 0; i < mArcs.size();) {
        Lightning& arc = *mArcs[i];
        arc.mPercent += 0.012f;
        if (arc.mPercent > 1) {
            // The index is not advanced after an erase, because the next arc has moved into this
            // slot.
            mArcs.erase(mArcs.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
        if (!rebuild) continue;
        // The sideways bulge starts at two thirds of the arc's life and grows to full at its end;
        // at 0.8 it is 0.4.
        const float g = std::max(3 * arc.mPercent - 2, 0.0f);
        // The end points are read before the loop overwrites them. Their weight w is 0, so they
        // come out unchanged and the arc stays tied to its two pieces.
        const float startX = arc.mPoints[0][0], startY = arc.mPoints[0][1];
        const float endX = arc.mPoints[7][0], endY = arc.mPoints[7][1];
        for (int k = 0; k < 8; ++k) {
            const float s = static_cast<float>(k) / 7;
            const float w = 1 - std::fabs(1 - 2 * s);
            const float x = startX * (1 - s) + endX * s + w * (GetEffectsRandFloat() * bend + g * arc.mSideX);
            const float y = startY * (1 - s) + endY * s + w * (GetEffectsRandFloat() * bend + g * arc.mSideY);
            if (k == 0 || k == 7) {
                arc.mPoints[k][0] = arc.mPoints[k][2] = x;
                arc.mPoints[k][1] = arc.mPoints[k][3] = y;
            } else {
                const float r = GetEffectsRandFloat() * jitter;
                arc.mPoints[k][0] = x + r;
                arc.mPoints[k][1] = y + r;
                arc.mPoints[k][2] = x + GetEffectsRandFloat() * jitter;
                arc.mPoints[k][3] = y + GetEffectsRandFloat() * jitter;
            }
        }
    }

    // Arcs must have faded as well, so the storm outlasts its last explosion if one is still
    // showing. The non-zero mDoneCount makes later calls return at the top.
    if (!anyTrigger && charging.empty() && candidates.empty() && mArcs.empty()) {
        for (auto& row : board->mGrid)
            for (Piece* piece : row)
                if (piece != nullptr) piece->mFallVelocity = 0;
        mDoneCount = 10;
    }
}

void LightningStorm::Draw(Graphics* g) {
    const float unit = boardapp::UnitScale();
    const float cx = static_cast<float>(mBoard->GetBoardX() + mX) * unit;
    const float cy = static_cast<float>(mBoard->GetBoardY() + mY) * unit;
    // Curve type 0 means the curve was never started, so storms other than type 6 draw no shock
    // waves.
    if (mNovaAlphaCurve.mCurveType != 0) {
        const float alpha = mNovaAlphaCurve.GetOutVal();
        DrawWave(g, IMAGE_BOOM_NOVA, cx, cy, alpha, mNovaCurve.GetOutVal());
    }
    if (mNukeAlphaCurve.mCurveType != 0) {
        const float alpha = mNukeAlphaCurve.GetOutVal();
        DrawWave(g, IMAGE_BOOM_NUKE, cx, cy, alpha, mNukeScaleCurve.GetOutVal());
    }
    for (auto& zap : mZaps) zap->Draw(g);
    if (mStormType == 7) DrawLightning(g);
}

void LightningStorm::DrawLightning(Graphics* g) {
    const float unit = boardapp::UnitScale();
    const float ox = static_cast<float>(mBoard->GetBoardX()) * unit, oy = static_cast<float>(mBoard->GetBoardY()) * unit;
    const Color& storm = gStormColors[mColor >= 0 && mColor < 7 ? mColor : 7];
    for (const auto& arc : mArcs) {
        // Full until 7/8 of the arc's life, then down to 0, and dimmed along with the board's
        // pieces.
        const float b = std::min((1 - arc->mPercent) * 8, 1.0f) * mBoard->GetPieceAlpha();
        const int grey = std::clamp(static_cast<int>(b * 255), 0, 255);
        const Color outer = mColor == -1 ? Color(255, 255, 255, grey)
                                         : Color(storm.mRed, storm.mGreen, storm.mBlue,
                                                 std::clamp(static_cast<int>(static_cast<float>(storm.mAlpha) * b), 0, 255));
        // Side 0 measures from the first edge and side 1 from the second, so 0.3 gives the 30 %
        // and 70 % points and 0 the two edges themselves.
        auto at = [&](int k, int side, float across) {
            const float* p = arc->mPoints[k];
            const float x = side == 0 ? p[0] + (p[2] - p[0]) * across : p[2] + (p[0] - p[2]) * across;
            const float y = side == 0 ? p[1] + (p[3] - p[1]) * across : p[3] + (p[1] - p[3]) * across;
            return ViloVertex2D(x * unit + ox, y * unit + oy, 0.5f, static_cast<float>(k) / 8);
        };
        // Each segment as two triangles between its points' two positions:
        // the outer band in the storm colour, the inner 30-70 % band in grey.
        for (const auto& [across, color, image] : {std::tuple(0.0f, outer, IMAGE_LIGHTNING_TEX),
                                                   std::tuple(0.3f, Color(grey, grey, grey, 255), IMAGE_LIGHTNING_CENTER)}) {
            ViloVertex2D triangles[14][3];
            for (int k = 0; k < 7; ++k) {
                triangles[2 * k][0] = at(k, 0, across);
                triangles[2 * k][1] = at(k, 1, across);
                triangles[2 * k][2] = at(k + 1, 1, across);
                triangles[2 * k + 1][0] = at(k + 1, 1, across);
                triangles[2 * k + 1][1] = at(k + 1, 0, across);
                triangles[2 * k + 1][2] = at(k, 0, across);
            }
            g->DrawTrianglesTex(gIs3D ? image : nullptr, triangles, 14, color, DRAW_MODE_ADDITIVE, g->mTransX,
                                g->mTransY, g->mLinearBlend, &g->mClipRect);
        }
    }
}

} // namespace Vilo
