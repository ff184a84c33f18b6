// Dig tiles: building them from the layout or by endless generation, and
// wearing them down with hits from matched gems and blasts.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/MTRand.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/DiamondEffect.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigCollectEffect.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/quest/QuestBoard.h"

namespace Vilo {

namespace {

// Builds the mine's tiles and wears them down. Each dig tile is a board piece with the DIG_TILE
// flag plus a record in mTiles, found by the piece's id; the two have to be made and removed
// together. The grid is filled from the layout or from curves that depend on depth. Matched gems
// queue digs that are served later in the tick, while blasts hit tiles directly, and both end in
// the same hit routine. A broken tile is marked dead before its piece is deleted, because deletion
// tallies the piece and so leads back to the hit code.
constexpr int kSpecialBits = Piece::FLAME | Piece::HYPERCUBE | Piece::STAR | Piece::SCRAMBLER;
// The block strength that weak hits leave as it is; a strong hit breaks it at once.
constexpr int kDarkRock = 4;

int RoundInt(float value) { return static_cast<int>(Utils::Round(value)); }

// The cast turns a negative index into a huge number, so one comparison covers both ends. Row -1,
// used for pieces that have scrolled off, is therefore off the board.
bool OnBoard(int row, int col) { return static_cast<unsigned>(row) < 8 && static_cast<unsigned>(col) < 8; }

} // namespace

// ---------------------------------------------------------------------------
// Tile records

int DigGoal::RandBelow(int n) { return n > 0 ? static_cast<int>(Rand(n)) : 0; }

// Erasing a record from mTiles is enough to end its sparkle, since the destructor clears the
// effects.
DigGoal::TileData::~TileData() { ClearEffects(); }

void DigGoal::TileData::ClearEffects() {
    mDiamond.reset();
    mEffect.reset();
    if (mBling != nullptr) {
        mBling->Stop();
        mBling->mDead = true;
        // Gives back the reference that SetAs took. The pointer is nulled afterwards, so clearing
        // twice does no harm.
        if (mBling->mRefCount > 0) mBling->Release();
        mBling = nullptr;
    }
}

// Gives a record its type and value, also when it already had others. The value means strength for
// a block, grade for treasure and index into mArtifacts for an artifact. mDead and mTopEdge are
// left as they were.
void DigGoal::TileData::SetAs(EDigPieceType type, int value, Piece* piece, DigGoal* goal) {
    ClearEffects();
    mStrength = mStartStrength = value;
    mType = type;
    mRandVal = static_cast<int>(Rand());
    if (type == DigPiece_Artifact && !goal->mArtifacts.empty()) {
        // Holds the index inside the table, so that a layout value past the end gives the last
        // artifact.
        mStrength = std::clamp(value, 0, static_cast<int>(goal->mArtifacts.size()) - 1);
        mStartStrength = mStrength;
    }
    // Remembers the first dark rock made while no other is waiting for its tutorial.
    if (type == DigPiece_Block && value == kDarkRock && goal->mDarkRockTutorialPieceId == -1 && piece != nullptr)
        goal->mDarkRockTutorialPieceId = piece->mId;
    if (type != DigPiece_Treasure || piece == nullptr) return;
    // Grades 4 to 7 map to looks 1 to 4, and higher grades share look 4: grade 9 gives min(6, 4).
    if (value > 3) mDiamond = std::make_unique<DiamondEffect>(std::min(value - 3, 4));
    PIEffect* sparkle = value > 3 ? PIEFFECT_DIAMOND_SPARKLES : PIEFFECT_GOLD_BLING;
    EffectsManager* layer = goal->mQuestBoard->mPostFXManager.get();
    if (sparkle == nullptr || layer == nullptr) return;
    mBling = new BlingParticleEffect(sparkle, goal->mQuestBoard, piece->mId);
    mBling->SetEmitAfterTimeline(true);
    mBling->mX = piece->CX();
    mBling->mY = piece->CY();
    // The record holds a reference of its own besides handing the effect to the manager;
    // ClearEffects releases it.
    mBling->AddRef();
    layer->AddEffect(mBling);
}

// Returns null for a null piece or one without a record, and adds nothing. The pointer must not be
// used after the record is erased.
DigGoal::TileData* DigGoal::FindTile(Piece* piece) {
    if (piece == nullptr) return nullptr;
    auto it = mTiles.find(piece->mId);
    return it != mTiles.end() ? &it->second : nullptr;
}

// Creates an empty record when the id is new, so use FindTile to ask whether a piece has one.
DigGoal::TileData& DigGoal::GetTile(int pieceId) { return mTiles[pieceId]; }

void DigGoal::ResetLightningCharge(Piece* piece) {
    // A running storm counts its struck pieces' charge up to their removal.
    if (mQuestBoard->mLightningStorms.empty()) piece->mElectrocutePct = 0;
}

// Cells off the board and empty cells count as having no tile, so callers can ask about neighbours
// without checking first.
bool DigGoal::IsTileAt(int row, int col) {
    if (!OnBoard(row, col)) return false;
    Piece* piece = mQuestBoard->mGrid[row][col];
    return piece != nullptr && piece->IsFlagSet(Piece::DIG_TILE);
}

void DigGoal::MakeDigPiece(Piece* piece) {
    piece->SetFlag(Piece::DIG_TILE);
    // Without a colour the piece can't be taken for a gem; it can still be destroyed. Its position
    // is snapped to its cell.
    piece->mColor = -1;
    piece->mCanMatch = piece->mCanSwap = piece->mCanScramble = false;
    piece->mCanDestroy = true;
    piece->mX = static_cast<float>(Board::GetColX(piece->mCol));
    piece->mY = static_cast<float>(Board::GetRowY(piece->mRow));
}

// ---------------------------------------------------------------------------
// Building tiles

void DigGoal::PickArtifactCandidates(int depthRows) {
    // Rebuilt from scratch for each row, from artifacts that are allowed at this depth and have
    // been neither placed nor found.
    mArtifactCandidates.clear();
    std::map<int, std::vector<int>, std::greater<>> byDepth; // deepest minimum depth first
    for (int i = 0; i < static_cast<int>(mArtifacts.size()); ++i) {
        if (mArtifacts[i].mMinDepth > depthRows) continue;
        const auto placed = [i](const std::vector<int>& list) { return std::find(list.begin(), list.end(), i) != list.end(); };
        if (placed(mPlacedArtifacts) || placed(mFoundArtifacts)) continue;
        byDepth[mArtifacts[i].mMinDepth].push_back(i);
    }
    // The number wanted comes from a curve over the rows generated so far, rounded and not below
    // 0.
    const size_t wanted = static_cast<size_t>(std::max(RoundInt(mArtifactPossRange.GetOutVal(static_cast<float>(mRowsGenerated))), 0));
    for (auto& [depth, group] : byDepth) {
        if (mArtifactCandidates.size() >= wanted) break;
        // Shuffles artifacts of equal minimum depth, so that chance decides which of them get in
        // when places run short.
        for (size_t p = 0; p + 1 < group.size(); ++p) {
            const int draw = RandBelow(static_cast<int>(group.size() - p));
            if (draw != 0) std::swap(group[p], group[p + static_cast<size_t>(draw)]);
        }
        for (int index : group) {
            if (mArtifactCandidates.size() >= wanted) break;
            mArtifactCandidates.push_back(index);
        }
    }
    // Puts the shallowest first. With 3 wanted, two artifacts at depth 20 and two at depth 10, the
    // list ends up as one from depth 10 followed by both from 20.
    std::reverse(mArtifactCandidates.begin(), mArtifactCandidates.end());
}

void DigGoal::OfferArtifact(std::vector<Piece*>& offered) {
    if (offered.empty() || mArtifactCandidates.empty()) return;
    Piece* piece = offered[Rand() % offered.size()];
    const int count = static_cast<int>(mArtifactCandidates.size());
    // The curve turns an even random number into a place in the list. With 5 candidates, an output
    // of 0.5 gives index 2, the middle one.
    const int index = std::clamp(RoundInt(mArtifactSpread.GetOutVal(GetRandFloatU()) * static_cast<float>(count - 1)), 0,
                                 count - 1);
    const int artifact = mArtifactCandidates[static_cast<size_t>(index)];
    // Replaces the tile that was generated for this piece, including its sparkle.
    GetTile(piece->mId).SetAs(DigPiece_Artifact, artifact, piece, this);
    // Listing it as placed keeps it out of later rows, and the erase below keeps it out of the
    // rest of this one.
    mPlacedArtifacts.push_back(artifact);
    mArtifactCandidates.erase(mArtifactCandidates.begin() + index);
    if (IsMainMode()) mArtifactCountdown = DrawArtifactCountdown();
}

// Turns the pieces from startRow down into tiles: 0 covers the whole board, the last row is what a
// scroll needs. The pieces must be in the grid already; empty cells are skipped.
void DigGoal::SyncGrid(int startRow) {
    bool columnSeen[kSize];
    // When just lower rows are built, their columns count as started, so no new tile there is
    // marked as a top edge.
    std::fill(std::begin(columnSeen), std::end(columnSeen), startRow > 0);
    int smallestRow = kSize;
    const int layoutRows = static_cast<int>(mGrid.size()) / kSize;
    for (int r = startRow; r < kSize; ++r) {
        const float shift = IsScrolling() ? mShiftCurve.GetOutVal() : 0.0f;
        // mDepth grows at the end of a scroll, so the rows passed by a running one are added here.
        const int depthRows = static_cast<int>(mDepth + shift * static_cast<float>(GetDigCountPerScroll()));
        PickArtifactCandidates(depthRows);
        std::vector<Piece*> offered;
        const int rowsGenerated = mRowsGenerated;
        for (int c = 0; c < kSize; ++c) {
            Piece* piece = mQuestBoard->mGrid[r][c];
            if (piece == nullptr) continue;
            int gridRow = r + depthRows;
            bool made = false;
            bool generated = false;
            if (mEndless && gridRow >= layoutRows) {
                bool madeTile = false;
                GenRandomTile(static_cast<float>(rowsGenerated), piece, madeTile);
                made = generated = madeTile;
            } else if (layoutRows >= kSize) {
                // Past its end, a layout that isn't endless repeats its last kSize rows. With 20
                // rows and kSize 8, row 20 becomes 12, row 27 becomes 19 and row 28 is 12 again.
                if (gridRow >= layoutRows) gridRow -= ((gridRow - layoutRows + 1 + kSize - 1) / kSize) * kSize;
                const GridTile& cell = mGrid[static_cast<size_t>(gridRow * kSize + c)];
                const int value = cell.mValue;
                const int attribute = std::towupper(static_cast<wint_t>(cell.mAttribute));
                if (attribute == 'S' && (piece->mFlags & Piece::SCRAMBLER) == 0) {
                    piece->SetFlag(Piece::SCRAMBLER);
                    piece->mCanScramble = false;
                }
                // With value 0 the hypercube lies open. With a value above 0 it is buried under a
                // block, and its id is noted further down.
                if (attribute == 'H' && value == 0) mQuestBoard->Hypercubeify(piece, false);
                // An R cell gets a random tile first; if it also has a value, the layout's own
                // tile replaces that below.
                if (attribute == 'R' && mEndless) {
                    bool madeTile = false;
                    GenRandomTile(static_cast<float>(rowsGenerated), piece, madeTile);
                    made = generated = madeTile;
                }
                if (value > 0) {
                    EDigPieceType type = DigPiece_Block;
                    if (attribute == 'M') type = DigPiece_Treasure;
                    // An artifact cell needs an artifact table; without one it is a plain gem.
                    if (attribute == 'A') type = DigPiece_Artifact;
                    if (type != DigPiece_Artifact || !mArtifacts.empty()) {
                        piece->SetFlag(Piece::DIG_TILE);
                        GetTile(piece->mId).SetAs(type, value, piece, this);
                        if (attribute == 'H') mBuriedHypercubes.push_back(piece->mId);
                        made = true;
                        generated = false; // a generated tile the layout's block replaced
                    }
                }
            }
            if (!made) continue;
            // Read before the countdown drops, and the countdown counts finished tiles. At 1, this
            // tile is still refused and the next one may carry an artifact.
            const bool offerable = mArtifactCountdown < 1 && IsMainMode();
            --mArtifactCountdown;
            TileData& tile = GetTile(piece->mId);
            tile.mTopEdge = !columnSeen[c];
            columnSeen[c] = true;
            MakeDigPiece(piece);
            smallestRow = std::min(smallestRow, r);
            const bool tutorialPiece =
                piece->mId == mDarkRockTutorialPieceId && mQuestBoard->WantsTutorial(16);
            // Limited to generated tiles, so the layout's own blocks stay. The dark rock chosen
            // for the tutorial is spared too, since an artifact would replace it.
            if (generated && offerable && !tutorialPiece) {
                offered.push_back(piece);
                OfferArtifact(offered);
            }
        }
        // Counts whole rows, not tiles. All cells of a row were generated with the same depth,
        // taken before this step.
        if (mEndless) ++mRowsGenerated;
    }
    // The highest tile sets how far the mine slides in: with row 3 it is 1652 - 384 = 1268.
    // Without any tile smallestRow is still kSize.
    mPushInDistance = 1652 - 128 * smallestRow;
    ResyncInitPushAnim();
}

DigGoal::TileData& DigGoal::GenRandomTile(float depth, Piece* piece, bool& madeTile) {
    const float minBrick = mMinBrickStr.GetOutVal(depth), maxBrick = mMaxBrickStr.GetOutVal(depth);
    const float minMine = mMinMineStr.GetOutVal(depth), maxMine = mMaxMineStr.GetOutVal(depth);
    const float mineProb = mMineProb.GetOutVal(depth), darkRock = mDarkRockFrequency.GetOutVal(depth);
    // Both numbers are drawn whichever type results: the first picks treasure or block, the second
    // its value.
    const float r1 = GetRandFloatU();
    const float r2 = GetRandFloatU();
    EDigPieceType type = DigPiece_Block;
    int value = 1;
    if (r1 < mineProb) {
        type = DigPiece_Treasure;
        // The spread curve places the value between the two limits: from 1 to 5 with an output of
        // 0.5 it is 3, which is gold. Results above 3 are diamonds.
        value = std::clamp(RoundInt(minMine + mMineStrSpread.GetOutVal(r2) * (maxMine - minMine)), 1, 7);
    } else {
        float strength = minBrick + mBrickStrSpread.GetOutVal(r2) * (maxBrick - minBrick);
        // Blocks in the two outer columns have their strength scaled by a curve of their own.
        if (piece->mCol == 0 || piece->mCol == kSize - 1) strength *= mEdgeBrickStr.GetOutVal(depth);
        value = std::max(RoundInt(strength), 1);
        // Strong blocks come in two kinds, dark rock at 4 and stone at 5, so a computed 8 also
        // ends as one of these.
        if (value >= 4) value = GetRandFloatU() <= darkRock ? kDarkRock : 5;
    }
    TileData& tile = GetTile(piece->mId);
    tile.SetAs(type, value, piece, this);
    piece->SetFlag(Piece::DIG_TILE);
    madeTile = true;
    return tile;
}

// ---------------------------------------------------------------------------
// Hits

bool DigGoal::TriggerDigPiece(Piece* source, Piece* target, bool strong, bool deleteWhenBroken, bool playSound,
                              bool ignoreDugThisTick) {
    // Applies one hit to a tile. The result is true just when the piece was deleted here, after
    // which the caller may not use it; false covers a refused hit, a damaged tile and a broken one
    // left in place.
    if (target == nullptr || !OnBoard(target->mRow, target->mCol)) return false;
    bool& dug = mDugThisTick[target->mRow][target->mCol];
    // A cell normally takes one hit per tick; callers that mean to hit again pass
    // ignoreDugThisTick.
    if (!ignoreDugThisTick && dug) return false;
    if (!target->IsFlagSet(Piece::DIG_TILE)) return false;
    ResetLightningCharge(target);
    if ((target->mFlags & kSpecialBits) != 0) {
        if (target->IsFlagSet(Piece::HYPERCUBE)) {
            const std::vector<int> colors = mQuestBoard->GetNewGemColors();
            if (!colors.empty()) {
                // A hypercube needs a colour to act on. Without a source it gets a random one. If
                // a hypercube destroyed the source, up to 20 draws look for a colour other than
                // the source's.
                if (source == nullptr) {
                    target->mColor = colors[mQuestBoard->mRand.Next(colors.size())];
                } else if ((source->mDestroyerFlags & Piece::HYPERCUBE) != 0) {
                    for (int i = 0; i < 20 && target->mColor == source->mColor; ++i)
                        target->mColor = colors[mQuestBoard->mRand.Next(colors.size())];
                }
            }
        }
        mQuestBoard->TriggerSpecial(target, source);
    }
    TileData* tile = FindTile(target);
    // Stops the second pass that comes when a broken tile's piece is tallied during its deletion.
    if (tile != nullptr && tile->mDead) return false;
    if (tile == nullptr) {
        // A tile without a record takes no damage, but counts as hit this tick.
        ResetLightningCharge(target);
        dug = true;
        return false;
    }
    // Remembered now, because collecting may turn treasure into a block below, and that must not
    // sound or resist like rock.
    const bool wasBlock = tile->mType == DigPiece_Block;
    if (tile->mType == DigPiece_Treasure || tile->mType == DigPiece_Artifact) {
        const bool artifact = tile->mType == DigPiece_Artifact;
        if (artifact) CollectArtifact(source, target, *tile);
        else CollectTreasure(source, target, *tile);
        // Collected treasure becomes a block of strength 1, which the same hit then breaks. In the
        // main mode, grade 9 is the exception: it stays treasure and drops to 7, so the next hit
        // pays out again and breaks it.
        if (tile->mStrength == 1 || (IsMainMode() && (tile->mStrength < 9 || artifact)))
            tile->SetAs(DigPiece_Block, 1, target, this);
    }
    // Strength 1 lets the damage below finish the dark rock in this same hit.
    if (wasBlock && tile->mStrength == kDarkRock && strong) tile->mStrength = 1;
    const bool damaged = tile->mStrength >= 1 && !(wasBlock && tile->mStrength == kDarkRock);
    if (damaged) {
        if (playSound && wasBlock)
            boardapp::PlaySound(tile->mStrength == 1 ? SOUND_DIAMOND_MINE_DIRT_CRACKED : SOUND_DIAMOND_MINE_STONE_CRACKED,
                                mQuestBoard->GetPanPosition(target));
        // Stone at 5 drops to 3 and so passes over 4, the value of dark rock. Below 5 a hit takes
        // 1.
        tile->mStrength -= tile->mStrength >= 5 ? 2 : 1;
    }
    if (tile->mStrength <= 0) {
        CreateRockFragments(target, true);
        // Set before the deletion, which reads it to tell a finished tile from one that should
        // stay.
        tile->mDead = true;
        if (deleteWhenBroken) {
            // Marks the cell first: the deletion takes the piece and its record.
            dug = true;
            mQuestBoard->DeletePiece(target, true);
            return true;
        }
    } else {
        CreateRockFragments(target, false);
    }
    ResetLightningCharge(target);
    dug = true;
    return false;
}

void DigGoal::PieceTallied(Piece* piece) {
    mHintPieceId = -1;
    if (!piece->IsFlagSet(Piece::DIG_TILE) && OnBoard(piece->mRow, piece->mCol)) {
        // Marks the gem's own cell and queues a dig for its neighbours, unless a flame or star
        // blast took a coloured gem. A piece without colour, or one destroyed by a hypercube, digs
        // strongly.
        mDugThisTick[piece->mRow][piece->mCol] = true;
        const bool byHypercube = (piece->mDestroyerFlags & Piece::HYPERCUBE) != 0;
        bool queue = true;
        bool strong = false;
        if (!piece->mExplodeHit) {
            strong = piece->mColor == -1 || byHypercube;
        } else if (piece->mColor == -1) {
            strong = true;
        } else if ((piece->mDestroyerFlags & (Piece::FLAME | Piece::STAR)) != 0) {
            queue = false;
        } else {
            strong = byHypercube;
        }
        // Stores the place and the move instead of the piece, which may be gone when the request
        // is served.
        if (queue) mDigRequests.push_back({piece->mCol, piece->mRow, strong, piece->mMoveCreditId});
    }
    QuestGoal::PieceTallied(piece);
}

void DigGoal::ServeDigRequests() {
    // Takes the whole queue out first, so digs queued while these are served wait for the next
    // call instead of changing the list in use.
    const std::vector<CheckPiece> requests = std::move(mDigRequests);
    mDigRequests.clear();
    for (const CheckPiece& request : requests) {
        // Whatever stands in the cell now, which may be another gem or nothing; the hit code
        // accepts a null source.
        Piece* source = OnBoard(request.mRow, request.mCol) ? mQuestBoard->mGrid[request.mRow][request.mCol] : nullptr;
        for (const auto& step : kNeighbours) {
            const int row = request.mRow + step[0], col = request.mCol + step[1];
            if (!OnBoard(row, col)) continue;
            Piece* neighbour = mQuestBoard->mGrid[row][col];
            if (neighbour == nullptr) continue;
            // Passed on so that points from the tile count for the move that dug it, even without
            // a source.
            mQuestBoard->SetMoveCredit(neighbour, request.mMoveCredit);
            if (request.mStrong) {
                // A strong dig hits twice unless the first blow deletes the tile: stone at 5 goes
                // to 3 and then 2. The second blow is silent, ignores the mark left by the first,
                // and looks the piece up again.
                if (!TriggerDigPiece(source, neighbour, true, true, true, false))
                    TriggerDigPiece(source, mQuestBoard->mGrid[row][col], true, true, false, true);
            } else {
                // Ignores the mark, so two gems matched beside one tile each wear it down.
                TriggerDigPiece(source, neighbour, false, true, true, true);
            }
        }
    }
}

void DigGoal::TallyPiece(Piece* piece, bool countStatistics) {
    if (piece->IsFlagSet(Piece::DIG_TILE) && (piece->mFlags & kSpecialBits) == 0 && !mQuestBoard->mInSaveLoad &&
        OnBoard(piece->mRow, piece->mCol)) {
        // With statistics counted, the caller handles the deletion, so the hit must leave a broken
        // piece in place; this also keeps DeletePiece from being entered again.
        const bool deleteIt = !countStatistics;
        if (piece->mExplodeHit && (piece->mDestroyerFlags & (Piece::FLAME | Piece::HYPERCUBE | Piece::STAR)) != 0) {
            bool& mark = mDugThisTick[piece->mRow][piece->mCol];
            const bool before = mark;
            // Copied before the hit, since the piece may be deleted by it.
            const int row = piece->mRow, col = piece->mCol;
            const bool broke = TriggerDigPiece(nullptr, piece, true, deleteIt, true, false);
            // Restores the mark, so that the second blow isn't refused because of the first. If
            // the cell was marked before, both blows are refused.
            mDugThisTick[row][col] = before;
            if (!broke && mQuestBoard->mGrid[row][col] == piece)
                TriggerDigPiece(nullptr, piece, true, deleteIt, false, false);
        } else {
            TriggerDigPiece(nullptr, piece, false, deleteIt, true, false);
        }
    }
    QuestGoal::TallyPiece(piece, countStatistics);
}

// Returns true where the goal leaves the piece to the caller, and false where it has deleted the
// piece itself or wants it kept.
bool DigGoal::DeletePiece(Piece* piece, bool tally) {
    if (mQuestBoard->mInSaveLoad) return true;
    if (auto it = std::find(mBuriedHypercubes.begin(), mBuriedHypercubes.end(), piece->mId);
        it != mBuriedHypercubes.end()) {
        // Removed from the list first, so that ReleaseBuriedHypercubes won't free it a second
        // time.
        mBuriedHypercubes.erase(it);
        mQuestBoard->Hypercubeify(piece, true);
        int counts[7] = {};
        for (auto& row : mQuestBoard->mGrid)
            for (Piece* other : row)
                if (other != nullptr && other->mColor >= 0 && other->mColor < 7) ++counts[other->mColor];
        // The piece stops being a tile but stays on the board as a live hypercube, which then goes
        // off at once.
        piece->ClearFlag(Piece::DIG_TILE);
        piece->mTallied = false;
        piece->mElectrocutePct = 0;
        mTiles.erase(piece->mId);
        // On a tie the lowest colour index wins, and a board without coloured gems gives 0.
        const int commonest = static_cast<int>(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
        mQuestBoard->DoHypercube(piece, commonest);
        return false;
    }
    for (Piece*& kept : mScrolledOffRow)
        if (kept == piece) {
            // Drops the goal's pointer, so that DeleteScrolledOffRow doesn't delete the same piece
            // again.
            kept = nullptr;
            return true;
        }
    TileData* tile = FindTile(piece);
    if (tile == nullptr) return true;
    // An untallied deletion counts as a hit for artifacts and for tiles with more than 1 strength
    // left. Unless that hit finishes the tile, the piece stays.
    if (!tally && piece->IsFlagSet(Piece::DIG_TILE) && (tile->mType == DigPiece_Artifact || tile->mStrength > 1)) {
        mQuestBoard->TallyPiece(piece, true);
        tile = FindTile(piece);
        if (tile == nullptr || !tile->mDead) return false;
    }
    mQuestBoard->TallyPiece(piece, true);
    mTiles.erase(piece->mId); // stops and releases the sparkle, deletes the diamond look
    // Names the base class's version on purpose, so the board's override doesn't run; the record
    // is already gone here.
    mQuestBoard->Board::DeletePiece(piece, false);
    return false;
}

// A buried piece is free once a neighbouring cell is open up to the top: neither that cell nor one
// above it in its column holds a tile. Gems in that column don't block it.
bool DigGoal::IsSpecialPieceUnlocked(Piece* piece) {
    for (const auto& step : kNeighbours) {
        const int row = piece->mRow + step[0], col = piece->mCol + step[1];
        if (!OnBoard(row, col) || IsTileAt(row, col)) continue;
        bool open = true;
        for (int up = row; up >= 0 && open; --up) open = !IsTileAt(up, col);
        if (open) return true;
    }
    return false;
}

void DigGoal::ReleaseBuriedHypercubes() {
    std::vector<int> keep;
    for (int id : mBuriedHypercubes) {
        Piece* piece = mQuestBoard->GetPieceById(id);
        // An id whose piece no longer exists drops out of the list.
        if (piece == nullptr) continue;
        if (!piece->mTallied && !IsSpecialPieceUnlocked(piece)) {
            keep.push_back(id);
            continue;
        }
        // A piece already tallied is on its way out, so it becomes a hypercube without being made
        // swappable.
        if (!piece->mTallied) piece->mCanSwap = true;
        mQuestBoard->Hypercubeify(piece, true);
    }
    mBuriedHypercubes = std::move(keep);
}

void DigGoal::CreateRockFragments(Piece* piece, bool broken) {
    EffectsManager* layer = mQuestBoard->mPostFXManager.get();
    if (layer == nullptr) return;
    const int scale = boardapp::ScreenHeight();
    // Sizes follow the screen: at height 1200 the spread is 96, so fragments start up to 48 units
    // from the tile's centre on each side; at 600 it is half that.
    const int spread = scale * 96 / 1200;
    const auto add = [&](Image* image, float speed, bool scatter, float slowing) {
        Effect* effect = layer->AllocEffect(Effect::TYPE_FALLING_FRAGMENT);
        effect->mImage = image;
        effect->mFrame = static_cast<int>(Rand(4));
        const float angle = GetRandFloat() * 3.14159265f;
        effect->mDX = std::cos(angle) * speed;
        effect->mDY = std::sin(angle) * speed;
        // They fall: a fragment dies once it has dropped off the screen's bottom.
        effect->mGravity = 0.33f;
        effect->mVelDecay = slowing;
        effect->mX = piece->CX();
        effect->mY = piece->CY();
        if (scatter) {
            effect->mX += static_cast<float>(-spread / 2 + RandBelow(spread));
            effect->mY += static_cast<float>(-spread / 2 + RandBelow(spread));
        }
        layer->AddEffect(effect);
    };
    // A broken tile throws small brown pieces. One that survives throws a single large piece from
    // its centre, slowed by 0.95, plus scattered medium and small ones.
    if (broken) {
        const int count = DIG_BOARD_BROWN_ROCK_BASE_COUNT + RandBelow(DIG_BOARD_BROWN_ROCK_RAND_COUNT);
        for (int i = 0; i < count; ++i) add(IMAGE_WALLROCKS_SMALL_BROWN, static_cast<float>(scale) / 120, true, 1.0f);
        return;
    }
    add(IMAGE_WALLROCKS_LARGE, static_cast<float>(scale) / 600, false, 0.95f);
    const int medium = DIG_BOARD_MEDIUM_ROCK_BASE_COUNT + RandBelow(DIG_BOARD_MEDIUM_ROCK_RAND_COUNT);
    for (int i = 0; i < medium; ++i) add(IMAGE_WALLROCKS_MEDIUM, static_cast<float>(scale) / 200, true, 1.0f);
    const int small = DIG_BOARD_SMALL_ROCK_BASE_COUNT + RandBelow(DIG_BOARD_SMALL_ROCK_RAND_COUNT);
    for (int i = 0; i < small; ++i) add(IMAGE_WALLROCKS_SMALL, static_cast<float>(scale) / 150, true, 1.0f);
}

} // namespace Vilo
