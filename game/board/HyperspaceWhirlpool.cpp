/*
 * Runs the 3D level change as a state machine that Update drives. EnterState does the one-off work
 * of a state, and RunState repeats its step until a condition hands over: a slide flag for states
 * 1, 2, 5 and 6, mWarpProgress reaching 1 for state 3, mFinished for state 4. State 7 has no step,
 * so the machine rests there. DoWhirlpool lays out mGrid, UpdateWhirlpool twists it and advances
 * the black hole, and Draw only reads the result. The sine and cosine tables must be filled before
 * the first UpdateWhirlpool, which the constructor sees to.
 */
#include "game/board/HyperspaceWhirlpool.h"

#include <algorithm>
#include <cmath>

#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Background.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/modes/zen/ZenBoard.h"

namespace Vilo {

float SIN_TAB[4096];
float COS_TAB[4096];
bool gTableInitialized = false;

namespace {
// A whole turn, as the angle tables measure it.
constexpr float kTableTurn = 6.28318f;

// The slides of states 1 and 2 (board, then HUD, out) and 5 and 6 (HUD,
// then board, back in): the whirlpool's flag, the board's curve with its
// table entry, and the board's step of the slide.
struct Slide {
    int mState;
    // Raised on entry to the state; its fall ends the state. The way out and the way back share a
    // flag, which works because only one state runs at a time.
    bool HyperspaceWhirlpool::*mFlag;
    CurvedVal Board::*mCurve;
    int mEntry;
    void (*mUpdate)(Board&, bool);
    bool mOut;
};
// Plain functions rather than member function pointers: GCC's
// UndefinedBehaviorSanitizer misreads calls through the latter.
void BoardTransitionStep(Board& board, bool out) { board.UpdateBoardTransition(out); }
void SlidingHUDStep(Board& board, bool out) { board.UpdateSlidingHUD(out); }
const Slide kSlides[] = {
    {1, &HyperspaceWhirlpool::mBoardTransitionRunning, &Board::mBoardOpenCurve, 44, BoardTransitionStep, true},
    {2, &HyperspaceWhirlpool::mHUDSliding, &Board::mSlidingHUDCurve, 41, SlidingHUDStep, true},
    {5, &HyperspaceWhirlpool::mHUDSliding, &Board::mSlidingHUDCurve, 42, SlidingHUDStep, false},
    {6, &HyperspaceWhirlpool::mBoardTransitionRunning, &Board::mBoardOpenCurve, 43, BoardTransitionStep, false},
};

// Null means that the state is not a slide, and EnterState and RunState go on to their own
// switches.
const Slide* SlideOf(int state) {
    for (const Slide& slide : kSlides)
        if (slide.mState == state) return &slide;
    return nullptr;
}
} // namespace

void InitHyperspaceTables() {
    if (gTableInitialized) return;
    for (int i = 0; i < 4096; ++i) {
        // Entry 1024 is a quarter turn: sine 1, cosine 0 within rounding.
        const double angle = 2 * M_PI * i / 4096;
        SIN_TAB[i] = static_cast<float>(std::sin(angle));
        COS_TAB[i] = static_cast<float>(std::cos(angle));
    }
    gTableInitialized = true;
}

HyperspaceWhirlpool::HyperspaceWhirlpool(Board* board) : Hyperspace(board) {
    if (gApp != nullptr) {
        gApp->LoadContent("HyperspaceWhirlpool_Common", true);
        gApp->LoadContent(GroupOfMode(), true);
    }
    InitHyperspaceTables();
    // mState starts at -1, so SetState does not take this for a repeat and the entry actions of
    // state 0 run, DoWhirlpool among them.
    SetState(0);
}

HyperspaceWhirlpool::~HyperspaceWhirlpool() {
    if (gApp == nullptr) return;
    gApp->UnloadContent("HyperspaceWhirlpool_Common", false);
    gApp->UnloadContent(GroupOfMode(), false);
}

// Constructor and destructor each ask for the group afresh, so the mode has to be the same at both
// for the load and the unload to match.
const char* HyperspaceWhirlpool::GroupOfMode() const {
    return boardapp::CurrentMode() == ZenBoard::kGameMode ? "HyperspaceWhirlpool_Zen" : "HyperspaceWhirlpool_Normal";
}

bool HyperspaceWhirlpool::BoardSuspended() const { return mBoard != nullptr && mBoard->mSuspended; }

void HyperspaceWhirlpool::DoWhirlpool() {
    if (gApp != nullptr && gApp->Is3DAccelerated()) {
        const int W = std::max(1, gApp->mWidth), H = std::max(1, gApp->mHeight);
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                GridPoint& p = mGrid[i][j];
                // The last index is 15, so the outer points lie exactly on the screen's edges:
                // with W = 1024, column 1 is at 68 and column 15 at 1024.
                const int x = W * j / 15, y = H * i / 15;
                p = GridPoint();
                p.mX = static_cast<float>(x);
                p.mY = static_cast<float>(y);
                // Texture coordinates stay fixed while UpdateWhirlpool moves the points; that
                // difference is what distorts the picture.
                p.mU = static_cast<float>(x) / W;
                p.mV = static_cast<float>(y) / H;
                // The centre is halved as an integer, as in UpdateWhirlpool, so a point that has
                // not been turned or pulled maps back to its starting place, within the table's
                // precision.
                const float dx = static_cast<float>(x - W / 2), dy = static_cast<float>(y - H / 2);
                // atan2 returns -pi to pi; the added turn makes the angle positive, and
                // UpdateWhirlpool wraps it into one turn.
                p.mAngle = std::atan2(dy, dx) + kTableTurn;
                p.mRadius = std::sqrt(dx * dx + dy * dy);
            }
        mSpin = 0;
        mDelay1 = mDelay2 = WHIRLPOOL_BKG_WARP_DELAY;
    } else {
        // Without 3D acceleration the grid is never drawn; it stays zeroed.
        for (auto& row : mGrid)
            for (GridPoint& p : row) p = GridPoint();
    }
    // Reset with or without 3D, because state 3 waits for this value even when no grid is drawn.
    mWarpProgress = 0;
    mWarpCurve = CurvedVal();
    mWarpCurve.SetInVal(0, false);
    mGridScale = 1;
    mCelPhase = 0;
    mBlackHoleAlpha = mRotation = mRotationSpeed = 0;
}

void HyperspaceWhirlpool::EnterState(int state) {
    mState = state;
    if (const Slide* slide = SlideOf(state); slide != nullptr) {
        // The flag goes up even without a board; RunState then skips the slide instead of waiting
        // for a flag that nobody would clear.
        this->*slide->mFlag = true;
        if (mBoard != nullptr) boardapp::StartTableCurve(mBoard->*slide->mCurve, slide->mEntry);
        return;
    }
    switch (state) {
    case 0:
        if (gApp != nullptr) {
            gApp->DisableOptionsButtons(true);
            if (gApp->mBoard != nullptr) gApp->mBoard->DisableUI(false);
        }
        mCelPhase = 0;
        mBlackHoleAlpha = mRotation = mRotationSpeed = 0;
        if (mBoard != nullptr) mBoard->mFirstDraw = true;
        mSpin = 0;
        DoWhirlpool();
        InitPortal();
        mHUDSliding = mBoardTransitionRunning = false;
        break;
    case 3:
        boardapp::PlaySound(SOUND_HYPERSPACE, 0, 1.0, 0.0);
        break;
    case 4:
        if (mBoard != nullptr) {
            mBoard->RandomizeBoard(false);
            mBoard->MoveRazeOffscreen();
        }
        break;
    case 7:
        if (mBoard != nullptr) {
            if (mParent != nullptr) mParent->SetFocus(mBoard);
            mBoard->HyperspaceEvent(HYPERSPACEEVENT_FINISHED);
        }
        if (gApp != nullptr) {
            gApp->DisableOptionsButtons(false);
            if (gApp->mBoard != nullptr) gApp->mBoard->DisableUI(false);
        }
        break;
    default:
        break;
    }
}

void HyperspaceWhirlpool::SetState(int state) {
    if (state == mState) return;
    EnterState(state);
}

bool HyperspaceWhirlpool::RunState() {
    const int before = mState;
    // The flag is tested before the step, so a slide whose flag falls during its step hands over
    // on the next update.
    if (const Slide* slide = SlideOf(mState); slide != nullptr) {
        // The board clears the flag when the slide's curve has ended.
        if (this->*slide->mFlag && mBoard != nullptr) slide->mUpdate(*mBoard, slide->mOut);
        else EnterState(mState + 1);
        return mState != before;
    }
    switch (mState) {
    case 0:
        EnterState(1);
        break;
    case 3:
        if (mBoard != nullptr) {
            mBoard->mHyperspaceCurve.SetConstant(1);
            // Kept clear throughout state 3, so that the level change in state 4 finds it unset.
            mBoard->mHyperspaceArrival = false;
        }
        UpdateWhirlpool();
        // The exact comparison works because UpdateWhirlpool caps the progress at 1.0.
        if (mWarpProgress == 1) EnterState(4);
        break;
    case 4:
        // The whirlpool keeps turning behind the portal until the portal becomes active.
        if (!mPortalActive) UpdateWhirlpool();
        Update3dPortal();
        // The level is switched between the hide and show events, and mHyperspaceArrival keeps the
        // three from being sent once it is set.
        if (mPortalActive && mBoard != nullptr && !mBoard->mHyperspaceArrival) {
            mBoard->HyperspaceEvent(HYPERSPACEEVENT_HIDE_BOARD);
            mBoard->HyperspaceEvent(HYPERSPACEEVENT_NEXT_LEVEL);
            mBoard->HyperspaceEvent(HYPERSPACEEVENT_SHOW_BOARD);
        }
        if (mFinished) EnterState(5);
        break;
    default:
        break;
    }
    return mState != before;
}

void HyperspaceWhirlpool::Update() {
    Widget::Update();
    // Delays and fades count updates, not time, so a suspended board freezes them and they resume
    // where they stopped.
    if (BoardSuspended()) return;
    // A state reached in this update runs its own step at once; there are
    // eight states and each hands on at most once per update.
    for (int guard = 0; guard < 8 && RunState(); ++guard) {
    }
}

void HyperspaceWhirlpool::UpdateWhirlpool() {
    // The alpha is still 0 on the first update, so cels and rotation start one update after the
    // fade-in.
    if (mBlackHoleAlpha > 0) {
        mCelPhase -= 0.1f;
        // The phase runs backwards through five cels: 0.05 becomes -0.05 and wraps to 4.95.
        if (mCelPhase < 0) mCelPhase += 5;
        mRotationSpeed += 0.0005;
        mRotation -= mRotationSpeed;
        MarkDirty();
    }
    mBlackHoleAlpha = std::min(mBlackHoleAlpha + 0.02, 1.0);
    mGridScale += 0.001f;
    // The update that takes the delay from 1 to 0 leaves mSpin at 0, so the twist starts on the
    // next one and then gains speed with each update.
    if (mDelay1 >= 1) --mDelay1;
    else mSpin += 0.02f;
    if (mDelay2 >= 1) {
        --mDelay2;
    } else {
        mWarpCurve.SetInVal(mWarpCurve.GetInVal() + 0.05f, false);
        mWarpProgress = std::min(1.0, mWarpProgress + mWarpCurve.GetOutVal() * WHIRLPOOL_BKG_WARP_SPEED);
    }
    const int cx = gApp != nullptr ? gApp->mWidth / 2 : 0, cy = gApp != nullptr ? gApp->mHeight / 2 : 0;
    // The outermost points are left out, which pins the picture to the screen's edges while its
    // inside turns.
    for (int row = 1; row < kGrid - 1; ++row)
        for (int col = 1; col < kGrid - 1; ++col) {
            GridPoint& p = mGrid[row][col];
            if (mDelay1 == 0) {
                // Distance in cells to the nearest edge, 1 to 7: row 3, column 9 gives min(3, 12,
                // 9, 6) = 3. Points nearer the middle are pulled in and turned faster.
                const int m = std::min({row, 15 - row, col, 15 - col});
                // Stopping at 0 matters: a negative radius would throw the point out on the
                // opposite side.
                p.mRadius = std::max(p.mRadius - 0.35f * m * mSpin, 0.0f);
                p.mAngle += 0.001f * m * mSpin;
            }
            while (p.mAngle > kTableTurn) p.mAngle -= kTableTurn;
            while (p.mAngle < 0) p.mAngle += kTableTurn;
            // An angle of exactly one turn passes the wrapping above and gives 4096; the mask
            // makes that entry 0 instead of reading past the table.
            const int index = static_cast<int>(std::floor(p.mAngle * 4096 / kTableTurn)) & 4095;
            p.mX = COS_TAB[index] * p.mRadius * mGridScale + static_cast<float>(cx);
            p.mY = SIN_TAB[index] * p.mRadius * mGridScale + static_cast<float>(cy);
        }
    MarkDirty();
}

void HyperspaceWhirlpool::Draw(Graphics* g) {
    if (g->Get3D() == nullptr || gApp == nullptr) return;
    const float baseWidth = static_cast<float>(gApp->mWidth);
    float scale = 1; // the application's width over the same base width
    if (gApp->mGameMode == 0 || gApp->mGameMode == 1 || gApp->mGameMode == 3 || gApp->mGameMode == 4) scale += 0.1f;
    const float cx = baseWidth / 2, cy = static_cast<float>(gApp->mHeight) / 2;
    g->PushState();
    Utils::PushScale(g, scale, scale, cx, cy);
    // The clip grows with the scale: at 1.1, a width of 1000 is clipped at 1100.
    g->SetClipRect(0, 0, static_cast<int>(gApp->mWidth * scale), static_cast<int>(gApp->mHeight * scale));
    if (mState == 3 || (mState == 4 && !mPortalActive)) Draw3DWhirlpoolState(g);
    if (mState == 4) {
        // Depth left by earlier drawing must not hide parts of the portal.
        g->Get3D()->ClearDepthBuffer();
        Draw3dPortal(g);
    }
    Utils::PopScale(g);
    g->PopState();
}

void HyperspaceWhirlpool::Draw3DWhirlpoolState(Graphics* g) {
    Graphics3D* g3 = g->Get3D();
    if (!mPortalActive && mBoard != nullptr && mBoard->mBackground != nullptr) {
        SharedImageRef ref = mBoard->mBackground->GetBackgroundImage(true, true);
        if (Image* image = ref; image != nullptr) {
            static_assert(sizeof(ViloVertex2D[3]) * 450 < 64 * 1024, "the whirlpool's triangles stay on the stack");
            // 15 x 15 cells of two triangles each make 450; a larger kGrid would overrun this
            // array unless its size changes too.
            ViloVertex2D triangles[450][3];
            int n = 0;
            auto vertex = [this](int r, int c) {
                const GridPoint& p = mGrid[r][c];
                return ViloVertex2D(p.mX, p.mY, p.mU, p.mV);
            };
            for (int r = 0; r < kGrid - 1; ++r)
                for (int c = 0; c < kGrid - 1; ++c) {
                    triangles[n][0] = vertex(r, c);
                    triangles[n][1] = vertex(r, c + 1);
                    triangles[n][2] = vertex(r + 1, c);
                    ++n;
                    triangles[n][0] = vertex(r, c + 1);
                    triangles[n][1] = vertex(r + 1, c);
                    triangles[n][2] = vertex(r + 1, c + 1);
                    ++n;
                }
            // The two triangles of a cell wind in opposite directions, so culling would drop half
            // of the picture.
            g3->SetBackfaceCulling(false, false);
            // The backdrop replaces what is below it instead of blending with it.
            g3->SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
            g->DrawTrianglesTex(image, triangles, n, Color::White, DRAW_MODE_NORMAL, 0, 0, false, nullptr);
            g3->SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
        }
    }
    if (mBlackHoleAlpha <= 0) return;
    const float wx = static_cast<float>(mWidth) / 2, wy = static_cast<float>(mHeight) / 2;
    const int alpha = static_cast<int>(mBlackHoleAlpha * 255);
    g->SetColorizeImages(true);
    if (IMAGE_HYPERSPACE_WHIRLPOOL_BLACK_HOLE_COVER != nullptr) {
        g->SetColor(Color(255, 255, 255, alpha));
        Utils::DrawImageCentered(g, IMAGE_HYPERSPACE_WHIRLPOOL_BLACK_HOLE_COVER, wx, wy, WHIRLPOOL_IMG_SCALE,
                                 WHIRLPOOL_IMG_SCALE);
    }
    if (Image* hole = IMAGE_HYPERSPACE_WHIRLPOOL_BLACK_HOLE; hole != nullptr) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        const int cels = std::max(1, hole->GetCelCount());
        const int cel = static_cast<int>(mCelPhase);
        const float frac = mCelPhase - static_cast<float>(cel);
        // Neighbouring cels are cross-faded: phase 2.3 draws cel 2 at 0.7 and cel 3 at 0.3 of the
        // hole's alpha. After cel 4 comes cel 0, and the modulo keeps the index valid for an image
        // with fewer cels.
        const int cels2[2] = {cel % cels, (cel + 1 >= 5 ? 0 : cel + 1) % cels};
        const double alphas[2] = {(1 - frac) * mBlackHoleAlpha * 255, frac * mBlackHoleAlpha * 255};
        for (int k = 0; k < 2; ++k) {
            const int a = static_cast<int>(alphas[k]);
            if (a < 1 || a > 255) continue;
            g->SetColor(Color(255, 255, 255, a));
            const TRect<int> source = hole->GetCelRect(cels2[k]);
            Utils::MyDrawImageRotated(g, hole, source, wx, wy, mRotation, WHIRLPOOL_IMG_SCALE, WHIRLPOOL_IMG_SCALE);
        }
        // Additive mode and colorizing are undone here so that they do not leak into later
        // drawing, such as the portal's.
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
    g->SetColorizeImages(false);
}

} // namespace Vilo
