/*
 * Counts freed butterflies toward a quest target, draws the count and the points, and keeps both
 * the target and the count in the saved game. A tallied butterfly raises a statistic on the quest
 * board; the per-tick update notices the rise and passes it on to a separate displayed count,
 * which pulses in size as it changes. Drawing reads that displayed count, so it can trail the
 * statistic briefly. A perpetual game uses the same counting and pulse but has no target and adds
 * no quest points here.
 */
#include "game/modes/butterflies/ButterflyGoal.h"

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

constexpr int kButterflyStat = 28;
constexpr int kPointsStat = 1;
// Where the count and the points are drawn, in pixels of the 768-high layout.
constexpr int kCountX = 171, kCountY = 325;
constexpr int kPointsX = 169, kPointsY = 103;

// Multiplies before dividing, so the integer division loses only the final fraction: 171 on a
// 1200-high screen gives 205200 / 768 = 267.
int Layout(int pixels768) { return pixels768 * boardapp::ScreenHeight() / 768; }

// A font that is null or not an ImageFont fails the cast and is left alone. Each push needs a
// matching PopLayerColor on the same font and layer.
void SetLayerColor(Font* font, int layer, const Color& color) {
    if (auto* layered = dynamic_cast<ImageFont*>(font)) layered->PushLayerColor(layer, color);
}

void PopLayerColor(Font* font, int layer) {
    if (auto* layered = dynamic_cast<ImageFont*>(font)) layered->PopLayerColor(layer);
}

} // namespace

void ButterflyGoal::NewGame() {
    mTarget = mQuestBoard->GetParamInt("Butterflies");
    // Both counts start from the current statistic, so butterflies already in it set off no pulse.
    mShownCount = mLastCount = mQuestBoard->mGameStats[kButterflyStat];
    mChangePending = false;
    mChangeTick = 0;
    mDisplayScale = kBaseScale;
    mGrowing = mShrinking = false;
}

int ButterflyGoal::GetLevelPoints() { return mQuestBoard->mIsPerpetual ? 0 : mTarget; }

void ButterflyGoal::PieceTallied(Piece* piece) {
    // Once the game over has begun, a quest counts no more butterflies, while a perpetual game
    // goes on counting.
    if (piece->IsFlagSet(Piece::BUTTERFLY) && (mQuestBoard->mGameOverState == 0 || mQuestBoard->mIsPerpetual)) {
        mQuestBoard->AddToStat(kButterflyStat, 1, piece->mMoveCreditId, true);
        // One point per butterfly keeps the level's progress in the same unit as the target from
        // GetLevelPoints.
        if (!mQuestBoard->mIsPerpetual) {
            ++mQuestBoard->mPoints;
            ++mQuestBoard->mLevelPointsTotal;
        }
    }
    QuestGoal::PieceTallied(piece);
}

// Shows a rise one tick late. If the count goes from 4 to 5 at tick 100, mLastCount becomes 5
// while 4 stays on screen; the first update with a later tick shows 5 and starts the pulse. The
// pending check stands before the comparison because it must use up the old mLastCount before a
// new rise overwrites it and restarts the wait.
void ButterflyGoal::Update() {
    const int tick = mQuestBoard->mQuestUpdateCount;
    if (mChangePending && tick > mChangeTick) {
        mChangePending = false;
        mChangeTick = 0;
        mShownCount = mLastCount;
        mGrowing = true;
    }
    const int count = mQuestBoard->mGameStats[kButterflyStat];
    if (count > mLastCount) {
        mChangePending = true;
        mChangeTick = tick;
        mLastCount = count;
    }
    if (mGrowing) {
        mDisplayScale += kScaleInc;
        if (mDisplayScale >= kMaxScale) {
            mGrowing = false;
            mShrinking = true;
        }
    } else if (mShrinking) {
        mDisplayScale -= kScaleInc;
        if (mDisplayScale <= kBaseScale) {
            // Landing exactly on the base keeps float steps from adding up to a drift over many
            // pulses.
            mDisplayScale = kBaseScale;
            mShrinking = false;
        }
    }
}

// The result depends only on the kind of game, not on whether the font was there to draw with.
bool ButterflyGoal::DrawScore(Graphics* g) {
    if (FONT_HUGE != nullptr) {
        g->PushState();
        // Scaled about the middle of its letters, in the font's copy at the
        // scale in software, so that its layers keep their colours.
        const int baseline = ScaleLineAbout(g, FONT_HUGE, mDisplayScale, static_cast<float>(Layout(kCountX)),
                                            static_cast<float>(Layout(kCountY) - boardapp::ScreenHeight() / 120),
                                            Layout(kCountY));
        g->SetColor(Color(255, 255, 255, static_cast<int>(mQuestBoard->GetAlpha() * 255)));
        // The font's own layer colours, set outright: a colour pushed over
        // them would be tinted by whatever another screen left there.
        auto* layered = dynamic_cast<ImageFont*>(g->GetFont());
        // White letters in a purple stroke: the stroke of the small count is
        // thin, and white letters stand out from the panel's edge under it.
        Utils::SetFontLayerColor(layered, 1, Qv3Widget::COLOR_SUBHEADING_4_FILL);
        Utils::SetFontLayerColor(layered, 0, Color(172, 37, 208));
        g->WriteString(CommaSeperate(mShownCount), Layout(kCountX), baseline, 0, 0);
        g->SetColor(Color::White);
        g->PopState();
    }
    return !mQuestBoard->mIsPerpetual;
}

bool ButterflyGoal::DrawScoreWidget(Graphics*) { return !mQuestBoard->mIsPerpetual; }

void ButterflyGoal::DrawOverlay(Graphics* g) {
    if (FONT_SCORE == nullptr) return;
    g->SetFont(FONT_SCORE);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mQuestBoard->GetAlpha() * 255)));
    SetLayerColor(FONT_SCORE, 0, Color(0, 0, 0, 255));
    g->WriteString(CommaSeperate(mQuestBoard->mGameStats[kPointsStat]), Layout(kPointsX), Layout(kPointsY), 0, 0);
    // The font is shared, so the black layer colour must come off again or it would tint later
    // text and pile up with every frame.
    PopLayerColor(FONT_SCORE, 0);
    g->SetColor(Color::White);
}

// The three values are written in the order LoadGameExtra reads them, and the base goal's data
// follows the finished chunk.
bool ButterflyGoal::SaveGameExtra(Serialiser& s, int version) {
    const long start = s.WriteGameChunkHeader(GAMECHUNK_BUTTERFLY_GOAL, -1);
    s.WriteLong(mTarget);
    s.WriteLong(mShownCount);
    s.WriteLong(mLastCount);
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
    return QuestGoal::SaveGameExtra(s, version);
}

void ButterflyGoal::LoadGameExtra(const Serialiser& s, int version) {
    const int at = s.GetCurrReadBytePos();
    GameChunkHeader header;
    unsigned start = 0;
    if (!s.CheckReadGameChunkHeader(GAMECHUNK_BUTTERFLY_GOAL, header, start)) {
        // Goes back to where the header began, so that the next reader finds the chunk whole; the
        // goal keeps its present values.
        s.SeekReadByte(static_cast<unsigned>(at));
        return;
    }
    // Read into locals first: a short read or a negative count, such as -1 shown, leaves the
    // goal's fields untouched.
    int target = 0, shown = 0, last = 0;
    s.ReadLong(target);
    s.ReadLong(shown);
    s.ReadLong(last);
    if (s.ReadFailed()) return;
    if (shown < 0 || last < 0) {
        s.FailRead("butterfly counts out of range");
        return;
    }
    mTarget = target;
    mShownCount = shown;
    mLastCount = last;
    QuestGoal::LoadGameExtra(s, version);
}

} // namespace Vilo
