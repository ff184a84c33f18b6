// Special gems: turning a gem into one, setting it off, the explode-delay
// chains, flame explosions, shatters and the kick explosions give the columns.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "framework/anim/PIEffect.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/KelAnimEffect.h"
#include "game/board/LightningStorm.h"
#include "game/board/ParticleEffect.h"
#include "game/board/Piece.h"
#include "game/board/TimeBonusEffect.h"
#include "game/board/Utils.h"

namespace Vilo {

namespace {

// The time-gem marker's growth per step (its scale step).
constexpr float kTimeMarkerGrowth = 0.08f;
// Flamify and Laserify clear these flags; flags outside the mask stay on the gem.
constexpr int kNonSpecialMask = 0x2E0; // move bomb, time bomb, butterfly, counter overlay
constexpr int kMergeScaleCurve = 283;
constexpr int kMergeAlphaCurve = 287;
constexpr int kMergeMoveCurve = 290;
// One of these flags is enough for DetonateBlast to draw a piece into its chain.
constexpr int kBlastChainFlags =
    Piece::FLAME | Piece::HYPERCUBE | Piece::STAR | Piece::MULTIPLIER | Piece::COIN | Piece::BLAST;

constexpr int kMultiplierGemCurve = 297;
constexpr float kPi = 3.14159265f;

// A studio animation at (x, y) board units, twice its size, playing the
// scene; it ends with the animation. What a flame gem gives off as it is
// made or explodes shows inside the field's rims, as the gems do.
KelAnimEffect* NewAnimation(KelAnim* anim, float x, float y, const std::string& scene) {
    // The animation belongs to no layer yet; the caller must hand it to one.
    auto* effect = new KelAnimEffect(anim);
    effect->mInField = true;
    effect->mX = x;
    effect->mY = y;
    effect->mScale = 2;
    if (scene.empty()) effect->Play();
    else effect->Play(scene);
    return effect;
}

// A resting particle effect of a piece: it follows the piece and ends when
// the piece goes (the piece holds it), emitting after its timeline. It keeps
// to the clip it is drawn through: the field's, inside the frame's rims.
ParticleEffect* NewRestingEffect(PIEffect* resource, bool wholeTransform) {
    auto* effect = new ParticleEffect(resource);
    effect->SetEmitAfterTimeline(true);
    effect->mWholeTransform = wholeTransform;
    // The inner effect can be null, so it is tested before its clip is set.
    if (effect->mPIEffect != nullptr) effect->mPIEffect->mClipToGraphics = true;
    return effect;
}

// Binding ties the effect's life to the piece and the layer runs it, so a resting effect needs
// both steps.
void AddToPiece(EffectsManager* layer, Piece* piece, Effect* effect) {
    piece->BindEffect(effect);
    layer->AddEffect(effect);
}

// The hot orange of explosion sparks.
const Color kHotOrange(255, 96, 32, 64);

// What a gem breaking at (x, y) throws off, away from (fromX, fromY), all
// board units: sparks (white ones in calm mode, else orange or the gem's
// colour), 8 shards in the gem's colour and 5 grey smoke puffs over a
// quarter circle. A zero sparkStep throws the sparks outward at random.
void AddBreakEffects(EffectsManager& layer, float fromX, float fromY, float x, float y, const Color& gemColor,
                     bool calm, int sparks, const Color& sparkColor, float sparkStep) {
    const float dx = x - fromX, dy = y - fromY;
    const float length = std::hypot(dx, dy);
    // A gem breaking at the source point itself has no outward direction. It gets straight up, (0,
    // -1), which also avoids dividing by zero.
    const float ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : -1;
    for (int i = 0; i < sparks; ++i) {
        Effect* spark = layer.AllocEffect(calm ? Effect::TYPE_SPARKLE : Effect::TYPE_STEAM_TRAIL);
        // Each spark starts at a random point on the line from the source to the gem, not at the
        // gem alone.
        const float t = GetEffectsRandFloatU();
        spark->mX = fromX + dx * t;
        spark->mY = fromY + dy * t;
        if (sparkStep > 0) {
            spark->mDX = dx * sparkStep;
            spark->mDY = dy * sparkStep;
        } else {
            spark->mDX = (ux + GetEffectsRandFloat() * 0.5f) * 2;
            spark->mDY = (uy + GetEffectsRandFloat() * 0.5f) * 2;
        }
        if (!calm) spark->mColor = sparkColor;
        layer.AddEffect(spark);
    }
    for (int i = 0; i < 8; ++i) {
        Effect* shard = layer.AllocEffect(Effect::TYPE_SHARD);
        const float angle = std::atan2(uy, ux) + GetEffectsRandFloat() * 0.6f;
        const float speed = 4 + GetEffectsRandFloat() * 0.5f;
        shard->mX = x;
        shard->mY = y;
        shard->mDX = std::cos(angle) * speed;
        shard->mDY = std::sin(angle) * speed;
        shard->mVelDecay = 0.98f;
        shard->mDAngle = GetEffectsRandFloat() * 0.05f;
        shard->mColor = gemColor;
        layer.AddEffect(shard);
    }
    for (int i = 0; i < 5; ++i) {
        Effect* smoke = layer.AllocEffect(Effect::TYPE_SMOKE);
        // The puffs leave at 0, 18, 36, 54 and 72 degrees. The minus on the sine below turns them
        // upward, since y grows downward.
        const float angle = static_cast<float>(i) * 18 * kPi / 180;
        smoke->mX = x;
        smoke->mY = y;
        smoke->mDX = std::cos(angle);
        smoke->mDY = -std::sin(angle);
        smoke->mColor = Color(128, 128, 128);
        layer.AddEffect(smoke);
    }
}

// Of the colour layers 1 to 7 only the gem colour's shows.
void ShowColorLayer(ParticleEffect* effect, int color) {
    // Layer numbers are one above the colour, so colour 2 shows layer 3. A colour of -1 matches
    // none and hides all seven.
    for (int layer = 1; layer <= 7; ++layer)
        if (PILayer* found = effect->GetLayer(layer)) found->SetVisible(layer == color + 1);
}

// The star gem's effect in the colour: both halves show only the colour's
// layer; the bottom one also hides "Top" and has no "Stars", the top one no "Glow".
ParticleEffect* NewLaserEffect(int color, bool bottom) {
    // Colourless pieces have no star effect, so callers must be ready for null.
    if (color < 0 || color > 6) return nullptr;
    ParticleEffect* effect = NewRestingEffect(PIEFFECT_STARGEM, true);
    ShowColorLayer(effect, color);
    if (bottom) {
        if (PILayer* top = effect->GetLayer("Top")) top->SetVisible(false);
        effect->mDoubleSpeed = true;
    }
    if (PILayer* layer = effect->GetLayer(color + 1))
        if (PIEmitterInstance* emitter = layer->GetEmitter(bottom ? "Stars" : "Glow")) emitter->mEnabled = false;
    return effect;
}

// Holds the addresses of the sound ids, not their values, so each id is read when the sound is
// queued and not when this table is set up.
const int* const kMultiplierSounds[] = {&SOUND_MULTIPLIER_UP2_1, &SOUND_MULTIPLIER_UP2_2, &SOUND_MULTIPLIER_UP2_3,
                                        &SOUND_MULTIPLIER_UP2_4};

// The star gem's two halves, bound to the piece below and above it.
void StartLaserEffects(Board& board, Piece* piece) {
    if (ParticleEffect* bottom = Board::NewBottomLaserEffect(piece->mColor))
        AddToPiece(board.mPreFXManager.get(), piece, bottom);
    if (ParticleEffect* top = Board::NewTopLaserEffect(piece->mColor)) AddToPiece(board.mPostFXManager.get(), piece, top);
}

} // namespace

// Turns a coloured gem into a flame gem. Colourless pieces, such as hypercubes, are refused.
void Board::Flamify(Piece* piece) {
    if (piece == nullptr || piece->mColor == -1) return;
    piece->SetFlag(Piece::FLAME);
    const bool calm = WantsCalmEffects();
    boardapp::PlaySound(SOUND_POWERGEM_CREATED, 0, calm ? 0.5 : 1, calm ? -2 : 0);
    piece->ClearFlag(kNonSpecialMask);
    // While this is above zero ExplodeAtHelper leaves the gem standing, so an explosion beside it
    // cannot take the new gem at once.
    piece->mImmuneTicks = 25;
    // The flame bursts out below and above the gem.
    const std::pair<EffectsManager*, const char*> scenes[] = {{mPreFXManager.get(), "Creation_Below Gem_Horizontal"},
                                                              {mPostFXManager.get(), "Creation_Above Gem"}};
    for (const auto& [layer, scene] : scenes) {
        KelAnimEffect* creation = NewAnimation(KELANIM_FLAMEGEMCREATION, piece->CX(), piece->CY(), scene);
        // Advanced once before the layer takes it, so the animation is already under way when the
        // layer first handles it.
        creation->Update();
        layer->AddEffect(creation);
    }
}

// Adds the star flag without removing a flame flag. A gem that carries both is set off as a star
// by TriggerSpecial.
void Board::Laserify(Piece* piece) {
    if (piece == nullptr || piece->mColor == -1) return;
    piece->SetFlag(Piece::STAR);
    piece->mShakeAmount = 0;
    const bool calm = WantsCalmEffects();
    boardapp::PlaySound(SOUND_LASERGEM_CREATED, 0, calm ? 0.5 : 1, calm ? -2 : 0);
    piece->ClearFlag(kNonSpecialMask);
    piece->mImmuneTicks = 25;
    StartLaserEffects(*this, piece);
}

ParticleEffect* Board::NewBottomLaserEffect(int color) { return NewLaserEffect(color, true); }

ParticleEffect* Board::NewTopLaserEffect(int color) { return NewLaserEffect(color, false); }

// Gives a piece the resting effect that fits its flags. The first match wins, so a multiplier gem
// that is also a star shows only the multiplier effect. A plain flame gem gets none here.
void Board::StartPieceEffect(Piece* piece) {
    if (piece == nullptr) return;
    if (piece->IsFlagSet(Piece::MULTIPLIER)) {
        StartMultiplierGemEffect(piece);
    } else if (piece->IsFlagSet(Piece::STAR)) {
        StartLaserEffects(*this, piece);
    } else if (piece->IsFlagSet(Piece::BUTTERFLY)) {
        StartButterflyEffect(piece);
    } else if (piece->IsFlagSet(Piece::HYPERCUBE)) {
        AddToPiece(mPreFXManager.get(), piece, NewRestingEffect(PIEFFECT_HYPERCUBE, true));
    } else if (piece->IsFlagSet(Piece::BLAST) && !piece->IsButton()) {
        StartBlastgemEffect(piece);
    }
    // The time gem's marker sits on the gem's centre and grows at its rate.
    if (piece->IsFlagSet(Piece::TIME_GEM) && !piece->IsFlagSet(Piece::STAR | Piece::HYPERCUBE)) {
        auto* marker = new TimeBonusEffect(piece);
        marker->mX = marker->mY = 64;
        marker->mDScale = kTimeMarkerGrowth;
        mPostFXManager->AddEffect(marker);
    }
}

void Board::StartMultiplierGemEffect(Piece* piece) {
    boardapp::StartTableCurve(piece->mSpecialAnimCurve, kMultiplierGemCurve);
    // Wraps round instead of stopping at its end, as the gem may stand on the board for any length
    // of time.
    piece->mSpecialAnimCurve.mMode = CurvedVal::Wrap;
    ParticleEffect* effect = NewRestingEffect(PIEFFECT_MULTIPLIER, true);
    effect->mDoubleSpeed = true;
    ShowColorLayer(effect, piece->mColor);
    AddToPiece(mPostFXManager.get(), piece, effect);
}

void Board::StartButterflyEffect(Piece* piece) {
    ParticleEffect* effect = NewRestingEffect(PIEFFECT_BUTTERFLY, false);
    for (int emitter = 0; emitter < 2; ++emitter) effect->SetEmitterTint(0, emitter, GemColor(piece->mColor));
    AddToPiece(mPostFXManager.get(), piece, effect);
}

void Board::StartBlastgemEffect(Piece* piece) {
    AddToPiece(mPreFXManager.get(), piece, NewRestingEffect(PIEFFECT_BLASTGEM, true));
}

// Assigning mFlags drops every other property of the gem, unlike Flamify and Laserify, which add
// to them.
void Board::Hypercubeify(Piece* piece, bool withEffect) {
    if (piece == nullptr) return;
    piece->mFlags = Piece::HYPERCUBE;
    piece->mChangeTick = mUpdateCount;
    // The colour must be saved before it is cleared: TriggerSpecial falls back on mOldColor when
    // nothing set the hypercube off. Calling this on a hypercube again would save -1 and lose the
    // colour.
    piece->mOldColor = piece->mColor;
    piece->mColor = -1;
    piece->mImmuneTicks = 25;
    // Without the effect the change is silent; StartPieceEffect can add the resting effect later.
    if (withEffect) {
        AddToPiece(mPreFXManager.get(), piece, NewRestingEffect(PIEFFECT_HYPERCUBE, true));
        const bool calm = WantsCalmEffects();
        boardapp::PlaySound(SOUND_HYPERCUBE_CREATE, 0, calm ? 0.4 : 1, calm ? -3 : 0);
    }
}

// Replaces whatever the piece was. The piece must not be null.
void Board::Butterflyify(Piece* piece) {
    piece->mFlags = 0;
    // Old effects have to go before StartPieceEffect binds the new one, or the new one would be
    // cleared with them.
    piece->ClearBoundEffects();
    piece->mFlags = Piece::BUTTERFLY;
    StartPieceEffect(piece);
    ParticleEffect* created = NewRestingEffect(PIEFFECT_BUTTERFLY_CREATE, false);
    // Overrides the setting from NewRestingEffect: the creation burst stops emitting when its
    // timeline ends, while the butterfly's resting effect goes on.
    created->SetEmitAfterTimeline(false);
    for (int emitter = 0; emitter < 3; ++emitter) created->SetEmitterTint(0, emitter, GemColor(piece->mColor));
    AddToPiece(mPostFXManager.get(), piece, created);
}

void Board::Blastify(Piece* piece) {
    // The flag comes first because StartPieceEffect chooses the effect by the flags.
    piece->SetFlag(Piece::BLAST);
    StartPieceEffect(piece);
}

// Raises the multiplier by one and pays for it. Once time is up the multiplier stays as it is, but
// the piece still earns its points. Without a piece only the multiplier changes.
void Board::IncPointMult(Piece* piece) {
    const int multiplier = mPointMultiplier;
    if (!mTimeUp) {
        // With nothing queued, a delay left over from an earlier sound must not hold this one
        // back.
        if (mMultiplierSounds.empty()) mMultiplierSoundDelay = 0;
        // A multiplier of 1 picks the first sound; 4 and above all pick the fourth.
        mMultiplierSounds.push_back(*kMultiplierSounds[std::clamp(multiplier, 1, 4) - 1]);
        mPointMultiplier = multiplier + 1;
        StartMultiplierAnimation(piece);
    }
    if (piece != nullptr) {
        // Uses the value before the increase: going from 2 to 3 pays 3000. The award is not
        // multiplied again and gives no level progress.
        const int64_t points = (int64_t{multiplier} + 1) * 1000;
        AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->CY()),
                  static_cast<int>(std::min<int64_t>(points, kMaxInt)), GemColor(piece->mColor), piece->mMatchId,
                  false, false, -1, false, 1);
    }
}

// Sets off the special in a piece, with an optional piece that caused it. True means that a storm,
// a hypercube or a countdown has taken over the piece; on false the caller has to deal with it, as
// for a plain gem or one that has fired before.
bool Board::TriggerSpecial(Piece* piece, Piece* by) {
    if (piece == nullptr || piece->mSpecialFired) return false;
    // A gem that is both flame and star is not treated as a flame here, so it goes on to the
    // star's storm.
    const bool flame = piece->IsFlagSet(Piece::FLAME) && !piece->IsFlagSet(Piece::STAR);
    if (!flame && !piece->IsFlagSet(Piece::BLAST)) {
        // A hypercube that already has a storm must not start a second one.
        if (piece->IsFlagSet(Piece::HYPERCUBE) && FindStorm(piece->mId) == nullptr) {
            int color;
            // The colour comes from the piece that set it off, or that piece's former colour if it
            // has none now. With no such piece, the hypercube's own former colour is used, and the
            // game's generator is drawn from only if that is missing too.
            if (by != nullptr) color = by->mColor != -1 ? by->mColor : by->mOldColor;
            else color = piece->mOldColor != -1 ? piece->mOldColor : static_cast<int>(mRand.Next() % 7);
            DoHypercube(piece, color);
            return true;
        }
        if (piece->IsFlagSet(Piece::STAR) && FindStorm(piece->mId) == nullptr) {
            piece->mSpecialFired = true;
            AddToStat(13, 1, piece->mMoveCreditId);
            mLightningStorms.push_back(new LightningStorm(this, piece, 2));
            return true;
        }
        if (!piece->IsFlagSet(Piece::MULTIPLIER)) return false;
        piece->mSpecialFired = true;
    }
    // A delay of 1 goes off when UpdateExplodeDelays next reaches the cell. If this call comes
    // from within its scan, a cell further on still goes in the same pass, and one already visited
    // waits for the next.
    piece->mExplodeDelay = 1;
    piece->mDestroyerId = by != nullptr ? by->mId : -1;
    // Flags of several destroyers add up. With no destroyer all bits are set, so a later test for
    // any flag succeeds.
    piece->mDestroyerFlags |= by != nullptr ? by->mFlags : ~0;
    return true;
}

// Counts down every delayed piece in row order and sets off those that reach zero. Sounds are only
// noted during the scan and played once after it, however many pieces went off.
void Board::UpdateExplodeDelays() {
    bool exploded = false, shattered = false, multiplierSounded = false;
    float explodeX = 0;
    int explosions = 0;
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr || piece->mExplodeDelay <= 0) continue;
            if (--piece->mExplodeDelay > 0) continue;
            if (piece->IsFlagSet(Piece::EXPLODE_MARK)) {
                const int immune = piece->mImmuneTicks;
                // Immune for the length of the blast, so a marked gem destroys its neighbours and
                // survives itself.
                piece->mImmuneTicks = 1;
                const float x = piece->CX(), y = piece->CY();
                ExplodeAt(static_cast<int>(x), static_cast<int>(y));
                // The blast may have removed the piece, so its pointer is only compared with the
                // cell, and its old immunity is restored only if it still stands there.
                if (mGrid[row][col] == piece) {
                    piece->mImmuneTicks = immune;
                    piece->ClearFlag(Piece::EXPLODE_MARK);
                }
                exploded = true;
                explodeX += x;
                ++explosions;
                continue;
            }
            if (piece->IsFlagSet(Piece::FLAME | Piece::BLAST) ||
                (piece->IsFlagSet(Piece::STAR) && piece->mImmuneTicks > 0)) {
                // DetonateBlast keeps its own count in statistic 21; the others, immune stars
                // included, count as flames in statistic 12.
                if (piece->IsFlagSet(Piece::BLAST)) DetonateBlast(piece);
                else AddToStat(12, 1, piece->mMoveCreditId);
                // Position copied now, because ExplodeAt can delete the piece and the pan below
                // still needs its x.
                const float x = piece->CX(), y = piece->CY();
                AddPoints(static_cast<int>(x), static_cast<int>(y), 20, Color(255, 255, 255), piece->mMatchId, true,
                          true, piece->mMoveCreditId, false, 1);
                ExplodeAt(static_cast<int>(x), static_cast<int>(y));
                exploded = true;
                explodeX += x;
                ++explosions;
                continue;
            }
            // A multiplier gem passes here twice. The first time TriggerSpecial marks it as fired
            // and gives it a delay of 1; on the next visit it is refused and drops through to
            // shatter below. A plain coin is refused at once.
            if (piece->IsFlagSet(Piece::COIN | Piece::MULTIPLIER | Piece::STAR | Piece::HYPERCUBE) &&
                TriggerSpecial(piece, nullptr))
                continue;
            if (piece->IsFlagSet(Piece::BUTTERFLY)) {
                TallyPiece(piece, true);
                // A butterfly is tallied and removed without shattering or scoring here.
                DeletePiece(piece, false);
                continue;
            }
            if (piece->IsFlagSet(Piece::MULTIPLIER)) {
                if (!multiplierSounded) boardapp::PlaySound(SOUND_MULTIPLIER_HURRAHED);
                multiplierSounded = true;
            } else {
                shattered = true;
            }
            // Buttons score 300 here and are left out of the 50 points in SmallExplodeAt.
            if (piece->IsButton())
                AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->CY()), 300, Color(255, 255, 255),
                          piece->mMatchId, true, true, piece->mMoveCreditId, false, 1);
            SmallExplodeAt(piece, false, false, static_cast<int>(piece->CX()), static_cast<int>(piece->CY()));
        }
    const bool calm = WantsCalmEffects();
    const double volume = calm ? 0.5 : 1, pitch = calm ? -1 : 0;
    if (exploded) {
        boardapp::PlaySound(SOUND_PREBLAST, 0, volume, pitch);
        // The mean x of all explosions, measured from the middle of the board, 512 units in. A
        // blast 960 units in gives 448 / 1024 * 1600 = 700, and the far edge 800. The division is
        // reached only with at least one explosion.
        const int pan = static_cast<int>((explodeX / explosions - GetBoardX() - 512) / 1024 * 1600);
        boardapp::PlaySound(SOUND_GEM_SHATTERS, pan, volume, pitch);
        boardapp::PlaySound(SOUND_BOMB_EXPLODE, 0, volume, pitch);
    } else if (shattered) {
        boardapp::PlaySound(SOUND_SMALL_EXPLODE, 0, volume, pitch);
    }
}

// Pays for the blast gem, then gives every other special on the board a delay so that they go off
// one after another.
void Board::DetonateBlast(Piece* blast) {
    // The first blast gem of a game scores nothing for itself.
    const int64_t points = int64_t{1000} * mGameStats[21];
    AddPoints(static_cast<int>(blast->CX()), static_cast<int>(blast->CY()),
              static_cast<int>(std::min<int64_t>(points, kMaxInt)), GemColor(blast->mColor), blast->mMatchId, false,
              false, -1, false, 1);
    AddToStat(21, 1, blast->mMoveCreditId);
    int chain = 0;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || piece == blast || !piece->IsFlagSet(kBlastChainFlags)) continue;
            if (piece->IsFlagSet(Piece::COIN)) {
                CollectCoin(piece);
                // Cleared so that the gem, when it is tallied later, does not hand out the same
                // coin again.
                piece->ClearFlag(Piece::COIN);
                // A coin takes the first place in the chain at most once: a special found after it
                // waits 26 steps instead of 1, and further coins add nothing.
                chain = std::max(chain, 1);
                continue;
            }
            piece->mMoveCreditId = blast->mMoveCreditId;
            // The specials go off 25 steps apart: delays of 1, 26, 51 and so on in row order.
            piece->mExplodeDelay = chain * 25 + 1;
            // Ends any immunity, which would otherwise shield the gem from its own explosion and
            // make a star go off like a flame gem in UpdateExplodeDelays.
            piece->mImmuneTicks = 0;
            ++chain;
        }
}

void Board::ExplodeAt(int x, int y) {
    // The columns are kicked while the pieces are still in the grid; the helper may delete some of
    // them.
    BumpColumns(x, y, WantsCalmEffects() ? 0.6f : 1.0f);
    ExplodeAtHelper(x, y);
    mPostFXManager->AddEffect(
        NewAnimation(KELANIM_FLAMEGEMEXPLODE, static_cast<float>(x), static_cast<float>(y), std::string()));
}

// Destroys or sets off the pieces around a point, one cell each way, or also two cells away in the
// four straight directions when explosions are large.
void Board::ExplodeAtHelper(int x, int y) {
    Piece* center = GetPieceAtScreenXY(x, y);
    // The centre cell must stay last in both tables: the neighbours take their position, credit
    // and match from the centre piece, which is deleted when its own turn comes.
    static constexpr int kNear[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 0}};
    static constexpr int kLarge[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1},
                                        {1, 1},   {0, -2}, {-2, 0}, {2, 0},  {0, 2}, {0, 0}};
    const bool large = HasLargeExplosions();
    const int count = large ? 13 : 9;
    // With no piece at the point the cell is worked out from the coordinates, so an explosion over
    // a gap still hits its neighbours.
    const int baseCol = center != nullptr ? center->mCol : GetColAt(x - GetBoardX());
    const int baseRow = center != nullptr ? center->mRow : GetRowAt(y - GetBoardY());
    const bool calm = WantsCalmEffects();
    for (int i = 0; i < count; ++i) {
        const int dx = large ? kLarge[i][0] : kNear[i][0];
        const int dy = large ? kLarge[i][1] : kNear[i][1];
        const bool isCenter = dx == 0 && dy == 0;
        const int col = baseCol + dx, row = baseRow + dy;
        if (static_cast<unsigned>(col) >= kSize || static_cast<unsigned>(row) >= kSize) continue;
        // Reported for each cell on the board that the blast covers, even when the cell is empty
        // or its piece survives.
        CelDestroyedBySpecial(col, row);
        Piece* piece = mGrid[row][col];
        // A neighbour that is already counting down is left to go off by itself.
        if (piece == nullptr || (!isCenter && piece->mExplodeDelay > 0)) continue;
        if (!isCenter) {
            const float fromX = center != nullptr ? center->CX() : static_cast<float>(x);
            const float fromY = center != nullptr ? center->CY() : static_cast<float>(y);
            AddBreakEffects(*mPostFXManager, fromX, fromY, piece->CX(), piece->CY(), GemColor(piece->mColor), calm,
                            calm ? 14 : 5, kHotOrange, 0);
        }
        const bool flameNeighbour = !isCenter && piece->IsFlagSet(Piece::FLAME);
        // Comes after the break effects, so an immune neighbour throws sparks but stays whole.
        if (piece->mImmuneTicks > 0) continue;
        if (center != nullptr) {
            // The larger id wins, so a piece without credit (-1) takes the centre's.
            piece->mMoveCreditId = std::max(piece->mMoveCreditId, center->mMoveCreditId);
            // A centre outside any match gets a fresh number once, which the neighbours then
            // share, so the whole blast scores as one match.
            if (center->mMatchId == -1) center->mMatchId = mMoveCounter++;
            piece->mMatchId = center->mMatchId;
        }
        const auto setDestroyer = [&] {
            piece->mDestroyerId = center != nullptr ? center->mId : -1;
            if (center != nullptr) piece->mDestroyerFlags |= center->mFlags;
        };
        if (flameNeighbour) {
            // Flame gems are not destroyed here but go off later through UpdateExplodeDelays,
            // which makes the chain visible.
            piece->mExplodeDelay = gApp != nullptr && gApp->mGameMode == kButterflyMode ? 1 : calm ? 25 : 15;
            setDestroyer();
            continue;
        }
        if (piece->IsFlagSet(Piece::MULTIPLIER)) {
            piece->mExplodeDelay = 5;
            setDestroyer();
            continue;
        }
        if (piece->IsFlagSet(Piece::STAR)) {
            LightningStorm* storm = FindStorm(piece->mId);
            // A storm that has not yet run an update gives way to this blast. The fired mark has
            // to be taken back with it, or TriggerSpecial below would refuse the star.
            if (storm != nullptr && storm->mUpdateCnt == 0 && storm->mStormType <= 1) {
                DeleteStorm(piece->mId);
                piece->mSpecialFired = false;
            }
        }
        const bool triggerable = piece->IsFlagSet(Piece::STAR) || !piece->IsFlagSet(Piece::FLAME | Piece::BLAST);
        // The centre is the piece already exploding, so it is not set off again but falls through
        // to be deleted.
        if (triggerable && !(isCenter && piece == center) && TriggerSpecial(piece, center)) continue;
        if (!piece->mCanDestroy) continue;
        piece->mExplodeHit = true;
        if (center != nullptr) setDestroyer();
        AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->GetScreenY()), 20, GemColor(piece->mColor),
                  piece->mMatchId, true, true, piece->mMoveCreditId, false, 1);
        DeletePiece(piece, true);
        // The piece is gone, so nothing may read it through center any more.
        if (piece == center) center = nullptr;
    }
}

// Shatters a single gem away from (x, y), scores it and deletes it; the caller must not use the
// piece afterwards.
void Board::SmallExplodeAt(Piece* piece, bool, bool orange, int x, int y) {
    if (!piece->IsButton()) {
        AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->GetScreenY()), 50, GemColor(piece->mColor),
                  piece->mMatchId, true, true, piece->mMoveCreditId, false, 1);
    }
    // A coin goes at once; any other gem shatters away from (x, y).
    if (!piece->IsFlagSet(Piece::COIN)) {
        const float fromX = static_cast<float>(x), fromY = static_cast<float>(y);
        // Sparks fly twice as fast along a shared row or column: at 0.02 a gem 128 units away
        // gives them a speed of 2.56, at 0.01 only 1.28.
        const bool axis = piece->CX() == fromX || piece->CY() == fromY;
        const Color gem = GemColor(piece->mColor);
        AddBreakEffects(*mPostFXManager, fromX, fromY, piece->CX(), piece->CY(), gem, WantsCalmEffects(), 5,
                        orange ? kHotOrange : gem, axis ? 0.02f : 0.01f);
        if (piece->mElectrocutePct > 0)
            for (int i = 0; i < 15; ++i) {
                Effect* spark = mPostFXManager->AllocEffect(Effect::TYPE_SPARK);
                // An electrified gem also throws 15 sparks from random points on a circle of 64
                // units around its centre.
                const float angle = GetEffectsRandFloatU() * 2 * kPi;
                spark->mX = piece->CX() + std::cos(angle) * 64;
                spark->mY = piece->CY() + std::sin(angle) * 64;
                mPostFXManager->AddEffect(spark);
            }
    }
    piece->mExplodeHit = true;
    DeletePiece(piece, true);
}

void Board::BumpColumns(int x, int y, float strength) {
    // Distance is counted in cells of 128 units, less one, so everything within a cell feels full
    // force. At strength 1 a gem right above gets -5.25, one two cells up -2.625, and one level
    // with the blast nothing, as the sine is zero. Kicks weaker than 0.9 are dropped.
    const auto kick = [&](float px, float py) {
        const float dx = px - static_cast<float>(x), dy = py - static_cast<float>(y);
        const float d = std::sqrt(dx * dx + dy * dy) / 128 - 1;
        float k = strength / (std::max(d, 0.0f) + 1) * std::fabs(std::sin(std::atan2(dy, dx))) * -5.25f;
        return k > -0.9f && k < 0 ? 0.0f : k;
    };
    for (int col = 0; col < kSize; ++col) {
        float columnKick = 0;
        bool haveKick = false;
        // Scans from the bottom up, so the first piece found above the blast is the nearest one,
        // and its kick carries the whole stack.
        for (int row = kSize - 1; row >= 0; --row) {
            Piece* piece = mGrid[row][col];
            if (piece == nullptr || piece->CY() >= static_cast<float>(y)) continue;
            if (IsPieceSwapping(piece, true, false)) {
                // A swapping gem must not be thrown: it and all pieces below it lose their upward
                // speed, and the pieces above it work out a new kick.
                for (int below = kSize - 1; below >= row; --below)
                    if (Piece* held = mGrid[below][col]) held->mFallVelocity = std::max(held->mFallVelocity, 0.0f);
                haveKick = false;
                continue;
            }
            if (!haveKick) {
                columnKick = kick(piece->CX(), piece->CY());
                haveKick = true;
            }
            // Upward speeds are negative, so the minimum keeps the stronger upward push when
            // several blasts overlap.
            piece->mFallVelocity = std::min(piece->mFallVelocity, columnKick);
        }
        // Also measured just above the top row, so the column's own bump is set even when no gem
        // stands over the blast.
        const float top = kick(static_cast<float>(GetBoardX() + col * kCell + 64), static_cast<float>(GetBoardY() - 64));
        mColumnBump[col] = std::min(columnKick, top);
    }
}

// Kicks only the pieces above this one in its column, fading to nothing at 256 units. At strength
// 2 the base is -7.5, and a gem 128 units up gets half, -3.75.
float Board::BumpColumn(Piece* piece, float strength) {
    const float base = strength * -3.75f;
    const int col = piece->mCol;
    if (static_cast<unsigned>(col) >= kSize) return 0;
    float value = 0;
    bool haveValue = false;
    float largest = mColumnBump[col];
    for (int row = kSize - 1; row >= 0; --row) {
        Piece* above = mGrid[row][col];
        if (above == nullptr || above->mY >= piece->mY) continue;
        float k = base * (1 - std::min(std::fabs(above->mY - piece->mY) / 256, 1.0f));
        if (k > -0.9f && k < 0) k = 0;
        // The nearest piece with a kick that counts sets the value for all those above it, so the
        // stack moves as one.
        if (!haveValue && k != 0) {
            value = k;
            haveValue = true;
        }
        above->mFallVelocity = std::min(above->mFallVelocity, value);
        largest = std::max(largest, value);
    }
    mColumnBump[col] = largest;
    return largest;
}

void Board::DoCombineAnim(Piece* piece, Piece* target) {
    // Pieces with a special of their own do not merge into the target; butterflies and time gems
    // do.
    if (piece == target || (piece->mFlags != 0 && !piece->IsFlagSet(Piece::BUTTERFLY | Piece::TIME_GEM))) return;
    boardapp::StartTableCurve(piece->mScale, kMergeScaleCurve);
    // Size, path and fade are all sped up by the match speed, so the three stay in step.
    piece->mScale.mInIncrement *= GetMatchSpeed();
    boardapp::StartTableCurve(piece->mMoveCurve, kMergeMoveCurve);
    piece->mMoveCurve.mInIncrement *= GetMatchSpeed();
    boardapp::StartTableCurve(piece->mAlpha, kMergeAlphaCurve);
    piece->mAlpha.mInIncrement *= GetMatchSpeed();
    piece->mMoveToCol = target->mCol;
    piece->mMoveToRow = target->mRow;
    // The target must already carry the flame flag when this is called, or the merge runs without
    // a smear.
    if (!target->IsFlagSet(Piece::FLAME)) return;
    // The flame's smear runs from the gem into the new flame gem.
    const bool vertical = piece->mCol == target->mCol;
    KelAnimEffect* smear =
        NewAnimation(KELANIM_FLAMEGEMCREATION, 0, 0, vertical ? "smear vertical" : "smear horizontal");
    // Unturned, the smear runs down or to the right; a target above or to the left needs half a
    // turn.
    if (vertical ? target->mRow < piece->mRow : target->mCol < piece->mCol) smear->mAngle = kPi;
    piece->BindEffect(smear);
    mPostFXManager->AddEffect(smear);
}

void Board::ManualExplosion() {
    // Empty cells of the top row are skipped.
    for (Piece* piece : mGrid[0]) {
        if (piece == nullptr) continue;
        // The mark lets each gem survive its own explosion in UpdateExplodeDelays, though the
        // blast of the next gem in the row can still take it.
        piece->SetFlag(Piece::EXPLODE_MARK);
        piece->mExplodeDelay = 1;
        piece->mDestroyerId = piece->mId;
    }
}

} // namespace Vilo
