// The Lightning board's time gems: their drops, their collection into the
// bonus bar, the Time Extender boost, and the mode's special-gem drops.
#include <algorithm>
#include <memory>

#include "framework/anim/KelAnim.h"
#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/lightning/SpeedCollectEffect.h"
#include "game/player/Profile.h"

namespace Vilo {

namespace {

// A draw of the board's generator as a fraction 0 .. 0.99999.
float DrawFraction(MTRand& rand) { return static_cast<float>(rand.Next() % 100000) / 100000.0f; }

} // namespace

// Puts at most one time gem into a batch of new pieces. Nothing drops during the first 100 game
// ticks or once the time has run out.
bool SpeedBoard::PiecesDropped(std::vector<Piece*>& pieces) {
    if (mGameTicks < 101 || mTimeUp || GetTicksLeft() < 1 || pieces.empty()) return true;
    int value = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        mFiveSecChance.Step(1);
        mTenSecChance.Step(1);
        // Ten seconds are tried first, and the five-second draw happens only if that fails. A
        // chance of 0.02 wins on the 2,000 lowest of the 100,000 possible draws. A win restarts
        // that generator's accumulator, and a later win in the same batch replaces the value, so
        // 10 followed by 5 gives a single 5.
        if (mTenSecChance.mChance > DrawFraction(mRand)) {
            value = 10;
            mTenSecChance.mAccumulator = 0;
        } else if (mFiveSecChance.mChance > DrawFraction(mRand)) {
            value = 5;
            mFiveSecChance.mAccumulator = 0;
        }
    }
    if (value == 0) return true;
    // The gem is picked afresh from the whole batch, regardless of which piece's step won the
    // draw.
    Piece* piece = pieces[mRand.Next() % pieces.size()];
    if (piece->mFlags != 0) return true; // already special: the draw is lost
    piece->mFlags = Piece::TIME_GEM;
    piece->mCounter = value;
    if (WantsTutorial(9)) DeferTutorialDialog(9, piece);
    boardapp::PlaySound(value == 5 ? SOUND_TIMEBONUS_APPEARS_5 : SOUND_TIMEBONUS_APPEARS_10, GetPanPosition(piece));
    return true;
}

void SpeedBoard::PieceTallied(Piece* piece) {
    if (piece->IsFlagSet(Piece::TIME_GEM)) {
        const int value = piece->mCounter;
        AddToStat(34, 1, piece->mMoveCreditId);
        // The first gem of a period lights the big gem alone; the interface keeps its state.
        if (mBonusSeconds == 0 && KELANIM_ANIMS_GEM_MEGA != nullptr) KELANIM_ANIMS_GEM_MEGA->BlendTo("powered1", 12, 0);
        // The seconds count from here on, before the flight lands. If gems of 5 and 10 are tallied
        // together, the first landing already moves the bar towards 15 / 60.
        mBonusSeconds += value;
        mTotalBonusSeconds += value;
        const int height = boardapp::ScreenHeight();
        auto* flight = new SpeedCollectEffect(this, static_cast<int>(piece->CX()), static_cast<int>(piece->CY()),
                                              SPEEDBOARD_COLLECT_EFFECT_DEST_X, SPEEDBOARD_COLLECT_EFFECT_DEST_Y, value,
                                              static_cast<float>(height) / 1200);
        mSpeedFXManager->AddEffect(flight);
        // Init looks the marker up through its binding to this piece, so it has to run while the
        // piece still has it.
        flight->Init(piece);
        // A star gem stays visible and loses the time flag, so another tally cannot pay its
        // seconds again. Any other gem is hidden at once.
        if (piece->IsFlagSet(Piece::STAR)) piece->ClearFlag(Piece::TIME_GEM);
        else piece->mAlpha.SetConstant(0);
        boardapp::PlaySound(value == 5 ? SOUND_TIMEBONUS_5 : SOUND_TIMEBONUS_10, GetPanPosition(piece) / 2, 1.0,
                            mBonusSeconds * 0.1);
        // The test uses the sum including this gem, and the points are for its full value: going
        // from 55 to 65 with a 10 pays 500, while reaching exactly 60 pays nothing.
        if (mBonusSeconds > 60)
            Board::AddPoints(static_cast<int>(piece->CX()), static_cast<int>(piece->CY()), value * 50,
                             GemColor(piece->mColor), piece->mMatchId, true, true, piece->mMoveCreditId, false, 1);
        ShowSecondsText(piece, value);
        if (piece->IsFlagSet(Piece::STAR)) piece->mCounter = 0;
    }
    Board::PieceTallied(piece);
}

void SpeedBoard::ShowSecondsText(Piece* piece, int seconds) {
    if (mPointsManager == nullptr) return;
    auto popup = std::make_unique<Points>(gApp, FONT_HUGE, StrFormat(LocalisedFormat(479, L"+%d sec").c_str(), seconds),
                                          static_cast<int>(piece->CX()), static_cast<int>(piece->CY()), 1.0f, 0,
                                          GemColor(piece->mColor), -1);
    popup->mTargetScale = 1.5f;
    popup->mStiffness = 0.2f;
    popup->mDamping = 0.8f;
    popup->mRiseSpeed /= 5;
    mPointsManager->mPoints.push_back(std::move(popup));
}

// The argument only selects the sound. The fill comes from mBonusSeconds, which PieceTallied has
// already raised.
void SpeedBoard::TimeCollected(int seconds) {
    boardapp::PlaySound(seconds < 6 ? SOUND_LIGHTNING_TUBE_FILL_5 : SOUND_LIGHTNING_TUBE_FILL_10);
    // Read before the curve is restarted, so that the bar continues from its present height
    // instead of jumping.
    const float shown = mBarFill.GetOutVal();
    boardapp::StartTableCurve(mBarFill, 354);
    const float full = std::min(1.0f, static_cast<float>(mBonusSeconds) / 60);
    if (mBarFill.mCurveType == 0) {
        mBarFill.SetConstant(full); // no animation curve: the bar shows its fill at once
    } else {
        mBarFill.mOutMin = shown;
        mBarFill.mOutMax = full;
    }
    // One step for each 12 seconds: 0 to 11 give pulse1, 30 gives pulse3, and 48 or more give
    // pulse5.
    const int pulse = mBonusSeconds > 59 ? 5 : mBonusSeconds / 12 + 1;
    UIBlendTo("pulse" + std::to_string(std::clamp(pulse, 1, 5)), 12);
}

// Each use adds 5 seconds to every time gem holding 15 or less, so a 5 becomes 10, then 15, then
// 20. A gem above 15 is instead turned into a flame and star gem, unless it already carries those
// flags.
void SpeedBoard::TimeExtender() {
    boardapp::PlaySound(SOUND_LIGHTNING_ENERGIZE);
    bool changed = false;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr || !piece->IsFlagSet(Piece::TIME_GEM)) continue;
            if (piece->mCounter <= 15) {
                piece->mCounter += 5;
                changed = true;
            } else if (!piece->IsFlagSet(Piece::FLAME | Piece::STAR)) {
                Flamify(piece);
                Laserify(piece);
                // Set again so that the piece still counts as a time gem whatever the two
                // conversions did to its flags.
                piece->SetFlag(Piece::TIME_GEM);
                changed = true;
            }
        }
    if (changed || gApp == nullptr) return;
    gApp->DoDialog(0, true, Localised(2024, L"No Time Raze"),
                   Localised(2025, L"This boost increases the bonus time of any time raze on the board.  Try to use "
                                   L"it when time raze are available."),
                   Localised(93, L"OK"), 3);
    // The boost had no effect, so one charge is credited to the current profile, if there is one.
    if (Profile* profile = boardapp::CurrentProfile()) profile->AddSuperToolCharges(gApp->mGameMode, 1);
}

// Asks for specials until as many have dropped as the speed level: at level 3 the third drop ends
// the requests, and from level 8 on there are none. Without mUsePM, a nonzero mTimeStart rules
// them out altogether.
bool SpeedBoard::WantSpecialPiece(std::vector<Piece*>&) {
    if (!mUsePM && mTimeStart != 0) return false;
    return mSpecialDropped < mSpeedLevel && mSpeedLevel < 8;
}

bool SpeedBoard::DropSpecialPiece(std::vector<Piece*>& pieces) {
    // An empty batch leaves the counter alone, so the special is still due at a later drop.
    if (pieces.empty()) return true;
    Piece* piece = pieces[mRand.Next() % pieces.size()];
    // Looks for a colour that more than three pieces in view share, so the special has partners to
    // match. After seven tries the last colour drawn stays, even if it is rare.
    for (int attempt = 0; attempt < 7; ++attempt) {
        piece->mColor = static_cast<int>(mRand.Next() % 7);
        int same = 0;
        for (auto& row : mGrid)
            for (Piece* other : row)
                if (other != nullptr && other->mColor == piece->mColor && other->GetScreenY() > 0) ++same;
        if (same > 3) break;
    }
    if (mUsePM) {
        piece->SetFlag(Piece::MULTIPLIER);
        if (WantsTutorial(4)) DeferTutorialDialog(4, piece);
    } else {
        Blastify(piece);
    }
    // WantSpecialPiece compares this count with the speed level; without the step it would go on
    // asking.
    ++mSpecialDropped;
    return true;
}

} // namespace Vilo
