// The dig goal's collection effects: flying treasure, the points popup over
// a dug tile and the sparkle of a treasure tile.
#include "game/modes/diamondmine/DigCollectEffect.h"

#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// Curve-table entries of the flights.
constexpr int kCurveShowcasePath = 133, kCurvePiecePath = 134, kCurveArrival = 137, kCurvePieceScale = 138;
// These numbers select entries for StartTableCurve, so changing one swaps the whole shape and
// timing of a movement, not a single value.
constexpr int kCurveShowcaseScale = 139, kCurveArtifactScale = 140, kCurveText = 142, kCurveGlow = 143;
// Used by PointsEffect for the popup's alpha, scale and rise.
constexpr int kCurvePopupAlpha = 168, kCurvePopupScale = 172, kCurvePopupRise = 185;

// Layout of the flights, pixels of the 768-high layout.
constexpr int kItemDestX = 115, kItemDestY = 170, kSplineDivider = 128, kItemDescOffsetY = 60;
// Updates for which the text stays at full alpha between fading in and fading out; each fade moves
// by 0.02 per update and so takes about 50.
constexpr int kTextHoldUpdates = 30;
// A waypoint in the 768-high layout. It has to pass through Px() before it is mixed with mStartX
// or mEndX, which go into the spline unconverted.
struct Pt {
    int x, y;
};
// Way of a quest coin; Init adds a random shift to the x of the first point and the y of the
// second.
constexpr Pt kNuggetPts[] = {{448, 64}, {256, 96}};
// Ways A and B are the two routes of an ordinary piece, picked at random in Init so that pieces
// dug together spread out.
constexpr Pt kWayA[] = {{448, 64}, {256, 96}, {128, 64}, {96, 160}};
constexpr Pt kWayB[] = {{800, 200}, {400, 150}, {75, 160}, {125, 140}, {75, 175}};
// Way of an artifact from its showcase place to the chest, used without random shifts.
constexpr Pt kArtifactPts[] = {{225, 100}, {175, 75}, {150, 100}};

int Px(int base) { return boardapp::FromLayout768(base); }

// A curve of type 0 counts as finished, so an item without a path curve sits at the end of its
// way.
float PathOut(CurvedVal& curve) { return curve.mCurveType == 0 ? 1.0f : curve.GetOutVal(); }

// The curve's progress through its input range, 0..1 (1 for a curve without range).
float Progress(const CurvedVal& curve) {
    if (curve.mInMax == curve.mInMin) return 1.0f;
    return (curve.mInVal - curve.mInMin) / (curve.mInMax - curve.mInMin);
}

// Puts the start of the input range at 0, which the test mInVal / mInMax in Update relies on to
// mean the share of the flight done.
void StartCurve(CurvedVal& curve, int entry) {
    boardapp::StartTableCurve(curve, entry);
    curve.mInMin = 0;
}

// Unpacks red, green and blue from the high to the low byte: 0xFFCC00 gives 255, 204, 0. The alpha
// comes separately.
Color ColorOf(int rgb, int alpha) { return Color((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, alpha); }

// FONT_HUGE in the dig score's glow and stroke colours, as the graphics' font.
void SetScoreFont(Graphics* g) {
    // The layer colours are set on the shared font object itself, so each text sets them again
    // before it is written. Callers check FONT_HUGE for null first.
    g->SetFont(FONT_HUGE);
    auto* layered = dynamic_cast<ImageFont*>(FONT_HUGE);
    Utils::SetFontLayerColor(layered, 0, Qv3Widget::COLOR_DIGBOARD_SCORE_GLOW);
    Utils::SetFontLayerColor(layered, 1, Qv3Widget::COLOR_DIGBOARD_SCORE_STROKE);
}

} // namespace

// ---------------------------------------------------------------------------
// GoldCollectEffect

GoldCollectEffect::GoldCollectEffect(DigGoal* goal, DigGoal::TileData&) : mGoal(goal) {
    // Neutral values for curves that a flight may leave unstarted: full emission, no text and
    // natural size.
    mEmissionCurve.SetConstant(1);
    mTextCurve.SetConstant(0);
    mScaleCurve.SetConstant(1);
    mStartTick = goal->mQuestBoard->mGameTicks;
}

GoldCollectEffect::~GoldCollectEffect() = default;

// Reads the start, end, delay, image and showcase fields, so they have to be filled in before the
// call. It prepares either a showcase, which moves straight to a display place, or a direct flight
// along a spline. Meant for one call per flight, as a second would add the start delay again.
void GoldCollectEffect::Init() {
    mPrevX = mStartX;
    mPrevY = mStartY;
    mX = mStartX;
    mY = mStartY;
    mTextFadingIn = false;
    mTextAlpha = 0;
    mTextHold = 0;
    // mStartDelay counts in units of 100 ticks: 20 ticks and a delay of 0.5 make 70, and the line
    // below turns that into 0.7 for the curves' input range.
    mDelayTicks = static_cast<int>(static_cast<float>(mDelayTicks) + 100.0f * mStartDelay * 1.0f);
    const float delay = static_cast<float>(mDelayTicks) / 100.0f;
    if (mShowcase) {
        StartCurve(mPathCurve, kCurveShowcasePath);
        StartCurve(mScaleCurve, kCurveShowcaseScale);
        if (mTextPoints > 0) {
            StartCurve(mTextCurve, kCurveText);
            mTextFadingIn = true;
            mTextHold = kTextHoldUpdates;
        }
        StartCurve(mGlowCurve, kCurveGlow);
        // The path gets the delay added to its input range, so it has that much further to run
        // before it ends.
        mPathCurve.mInMax += delay;
        // The curve's low end becomes the size ratio of the two images, so the large picture can
        // shrink to the width of the final one: 60 over 120 gives 0.5. The width test guards the
        // division.
        const Image* image = GetImageById(mImageId);
        const Image* finalImage = GetImageById(mFinalImageId);
        if (image != nullptr && finalImage != nullptr && image->GetWidth() > 0)
            mScaleCurve.mOutMin = static_cast<float>(finalImage->GetWidth()) / static_cast<float>(image->GetWidth());
    } else {
        StartCurve(mPathCurve, kCurvePiecePath);
        StartCurve(mScaleCurve, kCurvePieceScale);
        // Path and scale are lengthened by the same amount so that position and size stay in step.
        mPathCurve.mInMax += delay;
        mScaleCurve.mInMax += delay;
        ResetSpline();
        AddSplinePoint(static_cast<float>(mStartX), static_cast<float>(mStartY));
        // The random shift stays below 128 and is added after Px(), so it is in screen pixels
        // whatever the screen's size.
        const int d = kSplineDivider;
        if (mQuestCoin) {
            AddSplinePoint(static_cast<float>(Px(kNuggetPts[0].x) + static_cast<int>(EffectsRand() % d)), static_cast<float>(Px(kNuggetPts[0].y)));
            AddSplinePoint(static_cast<float>(Px(kNuggetPts[1].x)), static_cast<float>(Px(kNuggetPts[1].y) + static_cast<int>(EffectsRand() % d)));
            // At 1.0 the coin counts as in front of the chest for its whole flight, so Draw leaves
            // it unclipped until the path is complete.
            mChestEntry = 1.0f;
        } else if (EffectsRand() % 2 == 1) {
            AddSplinePoint(static_cast<float>(Px(kWayB[0].x) + static_cast<int>(EffectsRand() % d)), static_cast<float>(Px(kWayB[0].y)));
            AddSplinePoint(static_cast<float>(Px(kWayB[1].x)), static_cast<float>(Px(kWayB[1].y) + static_cast<int>(EffectsRand() % d)));
            AddSplinePoint(static_cast<float>(Px(kWayB[2].x)), static_cast<float>(Px(kWayB[2].y)));
            AddSplinePoint(static_cast<float>(Px(kWayB[3].x)), static_cast<float>(Px(kWayB[3].y)));
            // The division applies to the shift alone, so this last bend varies by less than 64
            // pixels.
            AddSplinePoint(static_cast<float>(Px(kWayB[4].x) + static_cast<int>(EffectsRand() % d) / 2), static_cast<float>(Px(kWayB[4].y)));
            // From 78% of the path on, the piece is drawn clipped to the chest's rectangle, as if
            // dropping in.
            mChestEntry = 0.78f;
        } else {
            AddSplinePoint(static_cast<float>(Px(kWayA[0].x) + static_cast<int>(EffectsRand() % d)), static_cast<float>(Px(kWayA[0].y)));
            AddSplinePoint(static_cast<float>(Px(kWayA[1].x)), static_cast<float>(Px(kWayA[1].y) + static_cast<int>(EffectsRand() % d)));
            AddSplinePoint(static_cast<float>(Px(kWayA[2].x)), static_cast<float>(Px(kWayA[2].y)));
            AddSplinePoint(static_cast<float>(Px(kWayA[3].x)), static_cast<float>(Px(kWayA[3].y)));
            mChestEntry = 0.78f;
        }
        // The end point closes the list, and the spline is calculated after every point is in;
        // Update samples it from then on.
        AddSplinePoint(static_cast<float>(mEndX), static_cast<float>(mEndY));
        mSpline.CalculateSpline(false);
    }
    // Works on a duplicate, because Update changes the trail's transform, colours and emission and
    // other flights share the source effect. The trail keeps emitting past its timeline until
    // Update ends the flight. Without a source effect mTrail stays null and the item flies alone.
    PIEffect* trail = mBaseEffect ? PIEFFECT_QUEST_DIG_COLLECT_BASE : PIEFFECT_QUEST_DIG_COLLECT_GOLD;
    if (trail != nullptr) {
        mTrail.reset(trail->Duplicate());
        mTrail->mEmitAfterTimeline = true;
    }
}

// Spline and count are cleared together, since Update turns the path's progress into a spline
// position through the count.
void GoldCollectEffect::ResetSpline() {
    mSpline = BSpline();
    mSplinePoints = 0;
}

// Points go in through here so that mSplinePoints matches what the spline holds.
void GoldCollectEffect::AddSplinePoint(float x, float y) {
    mSpline.AddPoint(x, y);
    ++mSplinePoints;
}

// Turns the item toward its direction of travel, by at most 0.03 radians a call, so a quarter turn
// takes about 53 calls. The y difference is reversed because screen y grows downward. This is a
// step and not a query: it stores the new angle and position, and Draw calls it only in flight.
double GoldCollectEffect::TurnStep() {
    const double target = std::atan2(static_cast<double>(mPrevY) - mY, mX - static_cast<double>(mPrevX));
    const double diff = target - mAngle;
    mAngle += std::clamp(diff, -0.03, 0.03);
    mPrevX = static_cast<int>(mX);
    mPrevY = static_cast<int>(mY);
    return mAngle;
}

// Runs the item through its stages: an optional showcase, the spline flight, the arrival and the
// wait for the trail to die down. Fades and curves advance first, then the position, then the
// trail that depends on it, and last the scoring and landing.
void GoldCollectEffect::Update() {
    ++mUpdateCount;
    if (mTextCurve.GetOutVal() > 0) {
        // Three steps while the text curve is positive: fade in, hold for mTextHold updates, fade
        // out to 0. The clamps keep the alpha within 0 and 1 for the colour in Draw.
        if (mTextFadingIn) {
            mTextAlpha += 0.02f;
            if (mTextAlpha > 1) {
                mTextAlpha = 1;
                mTextFadingIn = false;
            }
        } else if (mTextHold >= 1) {
            --mTextHold;
        } else {
            mTextAlpha = std::max(mTextAlpha - 0.02f, 0.0f);
        }
    }
    // A direct flight runs these curves at once. A showcase holds them until its delay has passed
    // and the path is within 0.15 of its end, so the text and glow start as the item reaches its
    // display place.
    const bool ready = !mShowcase || (mUpdateCount > mDelayTicks && mPathCurve.mInMax - mPathCurve.mInVal <= 0.15f);
    if (ready) {
        boardapp::AdvanceCurve(mTextCurve);
        boardapp::AdvanceCurve(mGlowCurve);
        boardapp::AdvanceCurve(mArrivalCurve);
    }
    boardapp::AdvanceCurve(mScaleCurve);

    if (mShowcase) {
        const float before = PathOut(mPathCurve);
        // A straight blend from the start to the display place: from x 500 toward 115 on a
        // 768-high screen, an output of 0.5 gives 307.5.
        mX = mStartX + (Px(kItemDestX) - mStartX) * static_cast<double>(before);
        mY = mStartY + (Px(kItemDestY) - mStartY) * static_cast<double>(before);
        boardapp::AdvanceCurve(mPathCurve);
        // Compares the path before and after this step, so the sound plays on the update that
        // crosses 0.95 and not on those after it.
        if (before < 0.95f && PathOut(mPathCurve) >= 0.95f)
            boardapp::PlaySound(SOUND_DIAMOND_MINE_ARTIFACT_SHOWCASE, 0, 1.0, 0.0);
        // Once the glow is 90% through, the showcase turns into a flight: the path curve restarts
        // and a new spline begins at the item's current place, so there is no jump. With mShowcase
        // cleared, the flight code further down already runs in this same update.
        if (mGlowCurve.mCurveType != 0 && Progress(mGlowCurve) > 0.9f) {
            mDelayTicks = 0;
            StartCurve(mPathCurve, kCurvePiecePath);
            mShowcase = false;
            ResetSpline();
            AddSplinePoint(static_cast<float>(mX), static_cast<float>(mY));
            for (const Pt& point : kArtifactPts) AddSplinePoint(static_cast<float>(Px(point.x)), static_cast<float>(Px(point.y)));
            AddSplinePoint(static_cast<float>(mEndX), static_cast<float>(mEndY));
            mSpline.CalculateSpline(false);
            mChestEntry = 0.75f;
            // The low end has to be read before StartCurve replaces the curve. A ratio of 0.5 with
            // a chest scale of 0.8 makes the artifact's new low end 0.4.
            const float outStart = mScaleCurve.mOutMin;
            StartCurve(mScaleCurve, kCurveArtifactScale);
            mScaleCurve.mOutMin = static_cast<float>(mChestScale) * outStart;
        }
    } else if (mSplinePoints > 0) {
        // Maps the path's 0..1 onto the spline's 0..points - 1: with 6 points, an output of 0.5
        // samples at 2.5, between the third and fourth.
        const float u = PathOut(mPathCurve) * static_cast<float>(mSplinePoints - 1);
        mX = mSpline.GetXPoint(u);
        mY = mSpline.GetYPoint(u);
    }
    const float path = PathOut(mPathCurve);
    // Decides in Draw whether the item is clipped to the chest.
    mInFront = mShowcase || path < mChestEntry;

    if (mTrail != nullptr) {
        // The trail starts fading where the item enters the chest. A coin's entry of 1.0 would
        // leave no path to fade over, so 0.75 stands in for it.
        const double d = mChestEntry >= 1.0f ? 0.75 : mChestEntry;
        double f = 1;
        if (!mShowcase && path > d) {
            // Falls from 1 at the entry to 0 at mFadeEnd: with 0.75 and 0.95, a path of 0.85 gives
            // 0.5. An entry at or past mFadeEnd drops straight to 0, which also avoids dividing by
            // zero.
            f = d < mFadeEnd ? 1.0 - (path - d) / (mFadeEnd - d) : 0.0;
            if (f < 0) f = 0;
        }
        if (PILayer* layer = mTrail->GetLayer(0)) layer->mColor = ColorOf(mTrailColor, static_cast<int>(f * 255));
        if (PILayer* layer = mTrail->GetLayer(1)) {
            // The second layer fades through its emitter's particle number instead of its alpha.
            // In flight the emission curve scales it further, and without 3D acceleration it is
            // halved to save drawing.
            float scale = static_cast<float>(f);
            if (!mShowcase) scale *= mEmissionCurve.GetOutVal(path);
            if (gApp != nullptr && !gApp->Is3DAccelerated()) scale /= 2;
            if (PIEmitterInstance* emitter = layer->GetEmitter(0)) emitter->mNumberScale = scale;
            if (!mBaseEffect) layer->mColor = ColorOf(mTrailColor2, 255);
        }
        // The trail grows and shrinks with the item and sits 30 pixels left and 20 above its
        // position. The transform is set before the trail's Update so that this step runs at the
        // new place.
        const float s = mScaleCurve.GetOutVal();
        ViloMatrix3 transform = IdentityMatrix3();
        transform.m[0][0] = s;
        transform.m[1][1] = s;
        transform.m[0][2] = static_cast<float>(mX - 30);
        transform.m[1][2] = static_cast<float>(mY - 20);
        mTrail->mEffectTransform = transform;
        mTrail->Update();
    }
    // A showcased item has not been collected yet, so it neither scores nor lands.
    if (mShowcase) return;

    // mFlightOver is tested first, so the path curve is not advanced again after its end. The
    // trail then stops emitting, and moving it to just before its last frame lets its timeline run
    // out instead of playing on.
    if (!mFlightOver && !boardapp::AdvanceCurve(mPathCurve)) {
        mFlightOver = true;
        if (mTrail != nullptr) {
            mTrail->mEmitAfterTimeline = false;
            mTrail->mFramePos = static_cast<float>(mTrail->mLastFrame - 1);
        }
        StartCurve(mArrivalCurve, kCurveArrival);
    }
    if (!mCounted && (mPathCurve.mCurveType == 0 || mPathCurve.mInVal >= mPathCurve.mInMax ||
                      (mPathCurve.mInMax > 0 && mPathCurve.mInVal / mPathCurve.mInMax > 0.85f))) {
        // Scoring comes before landing, once the path curve's input passes 85% of its range: with
        // a range of 2.0, after 1.7. A finished or unstarted curve scores at once, and mCounted
        // keeps it to one time.
        QuestBoard* board = mGoal->mQuestBoard;
        if (mGoal->IsMainMode()) {
            // The totals stop at the largest int rather than wrap.
            const auto grown = [this](int total) {
                // Adding 0LL makes the sum a long long, so it cannot overflow before std::min cuts
                // it to Board::kMaxInt.
                return static_cast<int>(std::min<long long>(total + 0LL + mValue, Board::kMaxInt));
            };
            board->mLevelPointsTotal = grown(board->mLevelPointsTotal);
            mGoal->mScoreFlashTicks = DigGoal::kHintTicks;
            // A kind outside 0..2 still raises the total above but has no counter of its own.
            if (mKind >= 0 && mKind < 3) mGoal->mCollectedCounts[mKind] = grown(mGoal->mCollectedCounts[mKind]);
        } else {
            // Outside the main mode a piece adds one point whatever its mValue is.
            ++board->mLevelPointsTotal;
            ++board->mPoints;
        }
        mCounted = true;
    }
    if (!mFlightOver) return;
    if (!mLanded) {
        if (boardapp::IsCurveRunning(mArrivalCurve)) boardapp::AdvanceCurve(mArrivalCurve);
        if (!boardapp::IsCurveRunning(mArrivalCurve)) {
            // Set before the handover so the chest receives the item once. The recorded place is
            // the planned end point, not the current mX and mY, together with the angle last
            // reached in flight.
            mLanded = true;
            const double angle = mAngle;
            mGoal->GoldAnimComplete(mEndX, mEndY, angle, GetImageById(mImageId), GetImageById(mFinalImageId), mChestScale);
            mGoal->mChestItems.push_back({mImageId, static_cast<double>(mEndX), static_cast<double>(mEndY), angle});
        }
        // The arrival stage ends the update here; whether the trail has wound down is first asked
        // on the next one.
        return;
    }
    // Done once the trail has wound down (its last spark may linger alone).
    if (mTrail == nullptr || !mTrail->IsActive() || mTrail->mParticleCount == 1 || mUpdateCount >= 1001) mDone = true;
}

// Pass 0 draws the trail alone, and any other pass the streamer, glow, item and text, which lets
// the caller put things between the two. Both ways out pop the state pushed here.
void GoldCollectEffect::Draw(Graphics* g, int pass) {
    g->PushState();
    if (pass == 0) {
        if (mTrail != nullptr) {
            g->SetColor(Color::White);
            mTrail->Draw(g);
        }
        g->PopState();
        return;
    }
    Image* image = GetImageById(mImageId);
    const float scale = mScaleCurve.GetOutVal();
    // Only an item in flight is rotated; in the showcase and after the flight it is drawn at angle
    // 0.
    const bool turning = !mShowcase && !mFlightOver;
    if (mGlowImageId != -1 && mGlowCurve.mCurveType != 0 && mGlowCurve.GetOutVal() > 0) {
        DrawStreamer(g);
        if (Image* glow = GetImageById(mGlowImageId)) {
            g->PushState();
            // The curve's output also serves as the streamer's radius, so it is divided by its
            // peak to get an alpha: 200 of 400 gives 127. A peak of 0 is replaced by 1 to avoid
            // dividing by zero.
            const float end = mGlowCurve.mOutMax != 0 ? mGlowCurve.mOutMax : 1;
            g->SetColor(Color(255, 255, 255, static_cast<int>(mGlowCurve.GetOutVal() / end * 255)));
            g->SetColorizeImages(true);
            Utils::MyDrawImageRotated(g, glow, TRect<int>(0, 0, glow->GetWidth(), glow->GetHeight()),
                                      static_cast<float>(mX), static_cast<float>(mY), turning ? TurnStep() : 0.0,
                                      scale, scale);
            g->PopState();
        }
    }
    // Past the chest entry the item shows only inside the chest's rectangle. The clip is cleared
    // again before the text, which would otherwise be cut as well.
    if (!mInFront) g->SetClipRect(mGoal->mChestRect);
    if (image != nullptr) {
        // The diamond gem keeps its crisp facets: no filtering.
        const bool linear = g->GetLinearBlend();
        if (mImageId == IMAGE_QUEST_DIG_BOARD_ITEM_DMGEM_BIG_ID) g->SetLinearBlend(false);
        Utils::MyDrawImageRotated(g, image, TRect<int>(0, 0, image->GetWidth(), image->GetHeight()),
                                  static_cast<float>(mX), static_cast<float>(mY), turning ? TurnStep() : 0.0, scale,
                                  scale);
        g->SetLinearBlend(linear);
    }
    if (!mInFront) g->ClearClipRect();
    if (mTextCurve.GetOutVal() > 0 && FONT_HUGE != nullptr) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(mTextAlpha * 255)));
        SetScoreFont(g);
        int line = static_cast<int>(mY + Px(kItemDescOffsetY));
        const int half = image != nullptr ? image->GetHeight() / 2 : 0;
        std::vector<std::wstring> words;
        // Splits the name at spaces and writes one word per line, moving down by the scaled font
        // height: 100 pixels at a scale of 0.5 moves 50.
        Utils::SplitAndConvertStr(mDisplayName, words, L' ', false, -1);
        for (const std::wstring& word : words) {
            // Scales about the very point the word is written at, so the scale changes its size
            // and not its place.
            Utils::PushScale(g, DIALOG_HEADER_FONT_SCALE, DIALOG_HEADER_FONT_SCALE, static_cast<float>(mX),
                             static_cast<float>(line + half));
            WriteScaledString(g, word, static_cast<int>(mX), line + half, -1, 0);
            Utils::PopScale(g);
            line = static_cast<int>(static_cast<float>(line) + DIALOG_HEADER_FONT_SCALE * static_cast<float>(FONT_HUGE->GetHeight()));
        }
        // The words added half the image's height for themselves at each line; here it goes into
        // line for good, with a gap of 5 pixels, to put the points below the last word.
        line += half + 5;
        Utils::PushScale(g, DIG_BOARD_FLOATING_SCORE_SCALE, DIG_BOARD_FLOATING_SCORE_SCALE, static_cast<float>(static_cast<int>(mX)),
                         static_cast<float>(line));
        WriteScaledString(g, StrFormat(L"+%ls", CommaSeperate(mTextPoints).c_str()), static_cast<int>(mX), line, -1, 0);
        Utils::PopScale(g);
    }
    g->PopState();
}

void GoldCollectEffect::DrawStreamer(Graphics* g) {
    // The sunburst behind an artifact: ten rays in two passes, each ray two
    // textured triangles from the centre; one turn every 500 updates.
    constexpr double kPi = 3.14159265358979;
    // The glow curve's output is a length in 1200-high units, so the rays grow and shrink with the
    // glow.
    const double radius = static_cast<double>(mGlowCurve.GetOutVal()) * boardapp::ScreenHeight() / 1200.0;
    // The remainder runs from 0 to 500, and 500 is a full turn, which looks the same as 0; a count
    // of 125 stands at a quarter turn.
    const double base = static_cast<double>(mUpdateCount % 501) / 500.0 * 2 * kPi;
    // The graphics' translation is worked into the vertices by hand, so the rays follow any shift
    // that applies to the item.
    const float cx = static_cast<float>(static_cast<int>(mX)) + g->mTransX;
    const float cy = static_cast<float>(static_cast<int>(mY)) + g->mTransY;
    const auto at = [&](double angle, float u, float v) {
        return ViloVertex2D(cx + static_cast<float>(std::cos(angle) * radius),
                            cy + static_cast<float>(std::sin(angle) * radius), u, v);
    };
    Image* streak = IMAGE_QUEST_DIG_STREAK;
    for (int pass = 0; pass < 2; ++pass) {
        const Color color = pass == 0 ? Color(255, 204, 0, 255) : Color(255, 255, 0, 255);
        // The first pass widens each ray by 0.215 radians on both sides, from 0.314 to 0.744. That
        // exceeds the 0.628 between rays, so they merge into one glow, over which the second pass
        // sets ten narrow, separate rays.
        const double spread = pass == 0 ? 0.215 : 0.0;
        ViloVertex2D triangles[20][3];
        for (int k = 0; k < 10; ++k) {
            const double a = base + (2 * k + 1) * kPi / 10;
            const ViloVertex2D centre(cx, cy, 0.5f, 0.0f);
            // The ray's middle line uses u = 0.5 and both its edges u = 0, so the same half of the
            // texture is mirrored about the axis.
            const ViloVertex2D axis = at(a + kPi / 20, 0.5f, 1.0f);
            triangles[2 * k][0] = centre;
            triangles[2 * k][1] = at(a - spread, 0.0f, 1.0f);
            triangles[2 * k][2] = axis;
            triangles[2 * k + 1][0] = centre;
            triangles[2 * k + 1][1] = axis;
            triangles[2 * k + 1][2] = at(a + kPi / 10 + spread, 0.0f, 1.0f);
        }
        g->DrawTrianglesTex(streak, triangles, 20, color, 0, 0, 0, true, &g->mClipRect);
    }
}

// ---------------------------------------------------------------------------
// PointsEffect

PointsEffect::PointsEffect(int points, int pieceId, bool goldText)
    : Effect(TYPE_SELF_DRAWN), mGoldText(goldText), mPoints(points), mPieceId(pieceId) {
    // The three curves drive alpha, rise and scale. Draw falls back to 1, 0 and 1 for one of type
    // 0, so the popup still shows in place.
    boardapp::StartTableCurve(mCurvedValA, kCurvePopupAlpha);
    boardapp::StartTableCurve(mRiseCurve, kCurvePopupRise);
    boardapp::StartTableCurve(mCurvedValB, kCurvePopupScale);
    mDAlpha = 0;
}

void PointsEffect::Draw(Graphics* g) {
    if (FONT_HUGE == nullptr) return;
    const int h = boardapp::ScreenHeight();
    g->PushState();
    const float s = (mCurvedValB.mCurveType != 0 ? mCurvedValB.GetOutVal() : 1.0f) * DIG_BOARD_FLOATING_SCORE_SCALE;
    // mX and mY are in 1200-high units. The pivot leaves out the rise, so the rise applied to the
    // text below is scaled by s as well.
    Utils::PushScale(g, s, s, mX * static_cast<float>(h) / 1200.0f, mY * static_cast<float>(h) / 1200.0f);
    SetScoreFont(g);
    g->SetColorizeImages(true);
    const float alpha = mCurvedValA.mCurveType != 0 ? mCurvedValA.GetOutVal() : 1.0f;
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    const std::wstring text = mGoldText ? StrFormat(L"+%ls GOLD", CommaSeperate(mPoints).c_str())
                                        : StrFormat(L"+%ls", CommaSeperate(mPoints).c_str());
    const int half = FONT_HUGE->StringWidth(text) / 2;
    const int c = static_cast<int>(mX * static_cast<float>(h) / 1200.0f);
    const int width = gApp != nullptr ? gApp->mWidth : 0;
    // Keeps the text on the screen by moving its centre: with a half width of 80, a centre at 50
    // moves to 80, and one at 1000 on a 1024-wide screen moves to 944. The half width is measured
    // before scaling.
    const int textX = half >= c ? half : (c + half < width ? c : width - half);
    const float rise = mRiseCurve.mCurveType != 0 ? mRiseCurve.GetOutVal() : 0.0f;
    WriteScaledString(g, text, textX, static_cast<int>((mY + rise) * static_cast<float>(h) / 1200.0f), -1, 0);
    Utils::PopScale(g);
    g->PopState();
}

// ---------------------------------------------------------------------------
// BlingParticleEffect

BlingParticleEffect::BlingParticleEffect(PIEffect* effect, Board* board, int pieceId)
    : ParticleEffect(effect), mOwnerBoard(board), mPieceId(pieceId) {}

// Follows its piece by looking the id up on every update instead of keeping a pointer, since the
// piece may be gone by then. In that case the effect is stopped at its last position, and the base
// update still runs so it can finish.
void BlingParticleEffect::Update() {
    if (Piece* piece = mOwnerBoard != nullptr ? mOwnerBoard->GetPieceById(mPieceId) : nullptr) {
        mX = piece->CX();
        mY = piece->CY();
    } else {
        Stop();
    }
    ParticleEffect::Update();
}

} // namespace Vilo
