/*
 * Runs a level change as a timed sequence of board events while a crystal ball is drawn over the
 * old backdrop. The master curve is the clock: Update advances it, the ball curves take it as
 * their driver, and its end triggers the final event. The steps in between depend on mUpdateCount
 * instead.
 */
#include "game/board/HyperspaceFallback.h"

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "game/board/Background.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {
// The squash and size curves of each ball, driven by the master curve.
const char* const kBallCurves[2][2] = {
    {"b+0,1,0.003333,1,~###x~###   ]####     J####", "b+0,1,0,1,~###|~###  @/k=] 3####     R####"},
    {"b+0,1,0.003333,1,####    i####     8~###", "b+0,1,0.003333,1,####   d####      =~###"},
};
} // namespace

// The other curves hold the address of mMasterCurve, so this object must stay at one place in
// memory.
HyperspaceFallback::HyperspaceFallback(Board* board) : Hyperspace(board) {
    boardapp::StartTableCurve(mMasterCurve, 213);
    boardapp::StartTableCurve(mSecondCurve, 214);
    mSecondCurve.mDriver = &mMasterCurve;
    for (int i = 0; i < 2; ++i) {
        mBalls[i] = std::make_unique<CrystalBall>(L"", L"", L"", 0, nullptr, Qv3Widget::COLOR_CRYSTALBALL_FONT, 1.0f,
                                                  1.0f);
        // The qualified call runs Widget's own Resize, even if CrystalBall overrides it.
        mBalls[i]->Widget::Resize(0, 0, 0, 0);
        mBalls[i]->mSquash.SetCurve(kBallCurves[i][0], &mMasterCurve);
        mBalls[i]->mSize.SetCurve(kBallCurves[i][1], &mMasterCurve);
    }
    // Taken now, before the level event in Update can change the board's background.
    if (board != nullptr && board->mBackground != nullptr)
        mBackgroundImage = board->mBackground->GetBackgroundImage(true, false);
}

// Defined here because the header only forward declares CrystalBall, and unique_ptr needs the full
// type to delete it.
HyperspaceFallback::~HyperspaceFallback() = default;

float HyperspaceFallback::GetPieceAlpha() { return mBoard != nullptr ? mBoard->GetPieceAlpha() : 1.0f; }

void HyperspaceFallback::SetBGImage(SharedImageRef image) {
    mBallImage = image;
    mBalls[0]->mPicture = mBallImage;
}

void HyperspaceFallback::Update() {
    Widget::Update();
    // A zero increment counts as ended without advancing the curve.
    const bool ended = mMasterCurve.mInIncrement == 0 || !boardapp::AdvanceCurve(mMasterCurve);
    if (mUpdateCount == 200 && mBoard != nullptr) {
        // The event comes first, so that the backdrop fetched next belongs to the new level.
        mBoard->HyperspaceEvent(HYPERSPACEEVENT_NEXT_LEVEL);
        if (mBoard->mBackground != nullptr) mNextImage = mBoard->mBackground->GetBackgroundImage(true, true);
        mBalls[1]->mPicture = mNextImage;
    }
    if (mUpdateCount == 250 && mBoard != nullptr) mBoard->RandomizeBoard(false);
    for (auto& ball : mBalls) ball->Update();
    // Last: the board may take the transition down when it is over.
    if (ended && !mFinishedSent && mBoard != nullptr) {
        // Set before the call, since no member may be touched once the board has removed this
        // object.
        mFinishedSent = true;
        mBoard->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
    }
}

void HyperspaceFallback::Draw(Graphics* g) {
    if (Image* image = mBackgroundImage; image != nullptr) g->DrawImage(image, 0, 0);
    g->PushState();
    const float cx = static_cast<float>(mWidth) / 2, cy = static_cast<float>(mHeight) / 2;
    // Translate takes whole pixels, so the ball gets the remainder: a width of 801 gives a
    // translation of 400 and mSubPixelX of 0.5.
    const float wholeX = std::floor(cx), wholeY = std::floor(cy);
    g->Translate(static_cast<int>(wholeX), static_cast<int>(wholeY));
    mBalls[1]->mSubPixelX = cx - wholeX;
    mBalls[1]->mSubPixelY = cy - wholeY;
    mBalls[1]->Draw(g);
    g->PopState();
}

} // namespace Vilo
