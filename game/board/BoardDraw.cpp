// The drawing of the playing field: the checkerboard, the pieces with their
// shadows and selection frames, the swaps and the key cursor. Images of
// pieces go through the graphics recorder so that a replay can show the
// recent past again.
#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/SharedImage.h"
#include "framework/render/RenderEffectAutoState.h"
#include "framework/app/WidgetManager.h"
#include "game/services/AdMobController.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UnderDialogWidget.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/Background.h"
#include "game/board/BoardApp.h"
#include "game/board/BoardProfile.h"
#include "game/board/Effect.h"
#include "game/board/Hyperspace.h"
#include "game/board/LightningStorm.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"

namespace Vilo {

namespace {

// A still gem: not turning and none of flame, star, multiplier and the buttons.
constexpr int kStillMask = Piece::FLAME | Piece::STAR | Piece::MULTIPLIER | Piece::DETONATOR | Piece::SCRAMBLER;
// Kinds whose look is not the gem image.
constexpr int kNotGemMask = 0x3005e0;
// Kinds that cast no shadow.
constexpr int kNoShadowMask = 0x200000 | Piece::COIN | Piece::BUTTERFLY;

const Color kStarTint[7] = {Color(255, 255, 255), Color(192, 192, 192), Color(32, 192, 32), Color(224, 192, 32),
                            Color(255, 255, 255), Color(255, 160, 32), Color(255, 255, 255)};

// Returned as 64 bits so that the product in S cannot overflow an int before the division.
int64_t Height() { return boardapp::ScreenHeight(); }
// Board units to pixels, truncating.
int S(int64_t units) { return static_cast<int>(units * Height() / 1200); }
// Keeps the fraction that S drops. On a screen 640 pixels high, 128 units are 68.27 here and 68 in
// S.
float SF(float units) { return units * static_cast<float>(Height()) / 1200.0f; }

// The valid gem colours. A piece of another colour has no gem image, and must be kept away from
// the tables indexed by colour.
bool IsColor(int color) { return color >= 0 && color <= 6; }
bool IsStill(const Piece* piece) { return piece->mRotPct == 0 && (piece->mFlags & kStillMask) == 0; }

// Relies on the seven gem images having consecutive ids in colour order, starting with red; the
// shadow images below need the same order.
Image* GemImage(int color) { return IsColor(color) ? GetImageById(IMAGE_RAZE_RED_ID + color) : nullptr; }
Image* ShadowImage(int color) { return IsColor(color) ? GetImageById(IMAGE_GEMSSHADOW_RED_ID + color) : nullptr; }

// The recorder every piece image goes through; a private one when the
// application made none.
GraphicsRecorder& Recorder() {
    // Made on first use and kept from then on, so callers can draw through the result without
    // testing for a recorder.
    static GraphicsRecorder fallback;
    return gGR != nullptr ? *gGR : fallback;
}

// Truncates and clamps, so a curve that overshoots 0 to 1 cannot give an invalid byte: 0.5 becomes
// 127 and 1.2 becomes 255.
int AlphaByte(float alpha) { return std::clamp(static_cast<int>(alpha * 255), 0, 255); }

Color White(float alpha) { return Color(255, 255, 255, AlphaByte(alpha)); }

// Blends all four channels, alpha included, and truncates: from 100 to 200 at 0.25 gives 125. The
// share is not clamped, so callers keep it between 0 and 1.
Color Lerp(const Color& a, const Color& b, float t) {
    auto mix = [t](int x, int y) { return static_cast<int>(static_cast<float>(x) + (static_cast<float>(y - x)) * t); };
    return Color(mix(a.mRed, b.mRed), mix(a.mGreen, b.mGreen), mix(a.mBlue, b.mBlue), mix(a.mAlpha, b.mAlpha));
}

// The gem's image cel for its turn, of a colour's image.
int TurnCel(const Piece* piece, const Image* image) {
    // At least one cel is assumed, which keeps the clamp's upper bound from falling below 0. With
    // 20 cels a turn of 0.5 picks cel 10, and a full turn of 1 would give 20 and is held at 19.
    const int cels = std::max(1, image->GetCelCount());
    return std::clamp(static_cast<int>(piece->mRotPct * static_cast<float>(cels)), 0, cels - 1);
}

// A piece's drawing alpha: its own times the board's piece alpha, or the
// level transition's piece alpha for a coloured piece while one runs.
float PieceAlpha(Board& board, Piece* piece) {
    // The cast gives null when there is no transition or it is of another type, and the board's
    // own alpha applies.
    auto* transition = dynamic_cast<Hyperspace*>(board.mHyperspace);
    const float alpha = transition != nullptr && IsColor(piece->mColor) ? transition->GetPieceAlpha() : board.GetPieceAlpha();
    return piece->mAlpha.GetOutVal() * alpha;
}

// The field's horizontal slide in pixels: the transition's slide while its
// curve is not 0, else the slide off to the right after the game.
int FieldSlideX(Board& board) {
    // The transition takes precedence: the two slides are not added. Its distance is already in
    // pixels, whereas the slide after the game covers 1260 board units.
    const float transition = boardapp::CurveOr(board.mTransitionSlideCurve, 0);
    if (transition != 0) return static_cast<int>(transition * board.mTransitionSlideDistance);
    return static_cast<int>(boardapp::CurveOr(board.mSlideOutPct, 0) * SF(1260));
}

// While a level transition runs the field's rows are clipped between the
// opened frame pieces.
void ClipToFieldRows(Board& board, Graphics* g) {
    // Only the rows come from the rims; the clip spans the board's whole width, so pieces may
    // still slide sideways out of the field.
    const TRect<int> field = board.GetFieldInsideRims();
    g->ClipRect(0, field.y, board.mWidth, field.height);
}

// The graphics state pushed and clipped to a rectangle for its lifetime.
class ClippedState {
public:
    // Push and pop are tied to the object's lifetime, so DrawPieces can return early without
    // leaving its clip on the graphics stack.
    ClippedState(Graphics* g, const TRect<int>& clip) : mGraphics(g) {
        g->PushState();
        g->ClipRect(clip);
    }
    ~ClippedState() { mGraphics->PopState(); }
    // A copy would pop the same state a second time.
    ClippedState(const ClippedState&) = delete;
    ClippedState& operator=(const ClippedState&) = delete;

private:
    Graphics* mGraphics;
};

} // namespace

void Board::DrawAll(ModalFlags* flags, Graphics* g) {
    // Comes before the visibility test, so the banner is hidden for a pause or a dialog even when
    // the board itself is not drawn.
    if (gApp != nullptr && gApp->mAdController != nullptr && (mPaused || gApp->GetDialogCount() > 0))
        gApp->mAdController->HideBanner();
    if (!mVisible) return;
    ProfileSection section(ProfileSection::kDrawAll);
    // While Flatten takes its picture the board is drawn as an ordinary widget, bypassing the
    // flattened image and the transition's path.
    if (mFlattening) {
        Qv3Widget::DrawAll(flags, g);
        return;
    }
    // A picture that has lost its render data on a 3D device is taken again before it is used.
    if (mFlattenedImage != nullptr && g->Is3D() && mFlattenedImage->GetRenderData() == nullptr) Flatten();
    if (GetAlpha() == 0) return;
    if (mFlattenedImage != nullptr) {
        // Flatten shifted the widgets left by the widget space's x, so the picture is put back to
        // the right by the same amount.
        g->DrawImage(mFlattenedImage, mManager != nullptr ? mManager->mWidgetSpaceRect.x : 0, 0);
    } else if (mDrawNormally) {
        Qv3Widget::DrawAll(flags, g);
    } else {
        if (auto* transition = dynamic_cast<Hyperspace*>(mHyperspace)) {
            g->PushState();
            // The graphics stands at the board's origin; the difference of the two positions moves
            // it to the transition's.
            g->Translate(transition->mX - mX, transition->mY - mY);
            transition->DrawBackground(g);
            g->PopState();
        }
        DeferOverlay(1);
    }
    // Outside a finished transition the overlays are drawn now, over the
    // board, not after the widgets above it.
    const bool settled = boardapp::CurveOr(mTransitionCurve, 1) == 1 && boardapp::CurveOr(mQuestPortalCurve, 0) == 0;
    // The flush draws through the manager's current graphics, so this one is put in its place for
    // the call and the former one restored. The translation is zeroed first, or the overlays would
    // inherit the board's offset.
    if (!settled && mManager != nullptr) {
        g->PushState();
        g->mTransX = 0;
        g->mTransY = 0;
        Graphics* current = mManager->mCurrentGraphics;
        mManager->mCurrentGraphics = g;
        mManager->FlushDeferredOverlayWidgets(10);
        mManager->mCurrentGraphics = current;
        g->PopState();
    }
}

// Draws the widgets into an image that DrawAll then shows in place of the live board. The old
// picture is dropped first, so if there is no application or the target cannot be locked, none
// remains and the board is drawn live.
void Board::Flatten() {
    mFlattenedImage = nullptr;
    if (gApp == nullptr || gApp->mWidgetManager == nullptr) return;
    WidgetManager* manager = gApp->mWidgetManager;
    // Must be set before the widgets are drawn, because the board's own DrawAll is called among
    // them and reads it.
    mFlattening = true;
    SharedRenderTarget target;
    Image* image = target.Lock(gApp->mWidth, boardapp::ScreenHeight(), 0, "Flatten");
    if (image != nullptr) {
        // The layers over the game stay out of the picture.
        std::vector<std::pair<Widget*, bool>> hidden;
        // Notes each widget's visibility before hiding it, so one that was hidden beforehand stays
        // hidden afterwards.
        const auto hide = [&hidden](Widget* widget) {
            if (widget == nullptr) return;
            hidden.emplace_back(widget, widget->mVisible);
            widget->mVisible = false;
        };
        hide(gApp->mUnderDialogWidget.get());
        hide(gApp->mTooltipManager.get());
        if (gApp->mQuestMenu != nullptr) {
            hide(gApp->mQuestMenu);
            if (!gApp->mQuestMenu->mChildren.empty()) hide(gApp->mQuestMenu->mChildren.front());
        }
        {
            // The inner block ends this graphics object before visibility is restored and the
            // target is unlocked.
            Graphics g(image);
            g.Translate(-manager->mWidgetSpaceRect.x, 0);
            manager->DrawWidgetsTo(&g);
        }
        // Undone in reverse, so a widget noted twice ends with its first, true state: noted
        // visible and then hidden, it is set hidden and then visible.
        for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->mVisible = it->second;
    }
    target.Unlock();
    mFlattening = false;
    mFlattenedImage = image;
    manager->MarkAllDirty();
}

void Board::RemovedFromManager(WidgetManager* manager) {
    Qv3Widget::RemovedFromManager(manager);
    // The background is taken down only if no other board has become the application's current
    // one, since that board may be using it.
    if (mBackground != nullptr && mBackground->mParent != nullptr && (gApp == nullptr || gApp->mBoard == nullptr || gApp->mBoard == this))
        mBackground->mParent->RemoveWidget(mBackground);
    // The shared backgrounds belong to the application, so the board lets go of its pointer. This
    // follows the removal above, which still needs it.
    if (gApp != nullptr && mBackground != nullptr &&
        (mBackground == gApp->mSharedBackgrounds[0] || mBackground == gApp->mSharedBackgrounds[1]))
        mBackground = nullptr;
    // Only a game that has not ended is saved, so a finished one is not stored for resuming.
    if (mGameOverState == 0) SaveGame(false);
    if (gGR != nullptr) {
        // The recorder is global and outlives this board, so a replay cut short must not leave it
        // recording or with drawing switched off.
        gGR->mSkipDrawing = false;
        gGR->mRecording = false;
    }
}

// Draws the checkerboard and then the interface; the pieces come separately from DrawGameElements.
// The state is popped before DrawUI, so a transition's row clip does not cut the interface.
void Board::Draw(Graphics* g) {
    if (!mVisible) return;
    ProfileSection section(ProfileSection::kDrawBoard);
    g->PushState();
    if (mHyperspace != nullptr) ClipToFieldRows(*this, g);
    if (mFirstDraw) {
        mFirstDraw = false;
        FirstDraw();
    }
    DeferOverlay(1);
    // Once the field has slid out completely after the game, neither checkerboard nor interface is
    // drawn. The pop here matches the push above.
    if (boardapp::CurveOr(mSlideOutPct, 0) >= 1 && mGameOverState != 0) {
        g->PopState();
        return;
    }
    g->SetColorizeImages(true);
    DrawCheckboard(g);
    g->PopState();
    DrawUI(g);
    g->SetColor(Color::White);
}

void Board::DrawCheckboard(Graphics* g) {
    // At this position only the image's first pixel falls within the board's rectangle.
    if (IMAGE_RAZE_RED != nullptr) g->DrawImage(IMAGE_RAZE_RED, mWidth - 1, mHeight - 1);
    g->PushState();
    g->Translate(FieldSlideX(*this), 0);
    const float alpha = GetBoardAlpha();
    // The colour wavers as the blazing speed value changes, and the blend below is complete early:
    // a value of 0.2 already gives 5 * 0.2 = 1.
    const float s = std::sin(60 * mBlazingSpeedPct);
    const float m = std::min(1.0f, 5 * mBlazingSpeedPct);
    Color base1 = mCheckerColor1, base2 = mCheckerColor2;
    base1.mAlpha = static_cast<int>(static_cast<float>(base1.mAlpha) * alpha);
    base2.mAlpha = static_cast<int>(static_cast<float>(base2.mAlpha) * alpha);
    const int blazeAlpha = static_cast<int>(200 * alpha);
    // With the sine between -1 and 1, green runs from 86 to 114 and blue from 40 to 56, while red
    // stays at 180.
    const Color a = Lerp(base1, Color(180, static_cast<int>(100 + 14 * s), static_cast<int>(48 + 8 * s), blazeAlpha), m);
    const Color b = Lerp(base2, Color(160, static_cast<int>(90 + 12 * s), static_cast<int>(40 + 7 * s), blazeAlpha), m);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            // Each edge is converted by itself, so one cell's right edge is the next one's left
            // and truncation leaves no gaps. On a 640 pixel screen, edges at 128, 256, 384 and 512
            // units fall on 68, 136, 204 and 273: the cells differ in width but still meet.
            const int left = S(GetBoardX() + kCell * col), right = S(GetBoardX() + kCell * (col + 1));
            const int top = S(GetBoardY() + kCell * row), bottom = S(GetBoardY() + kCell * (row + 1));
            g->SetColor((row + col) % 2 == 0 ? a : b);
            g->FillRect(left, top, right - left, bottom - top);
        }
    g->PopState();
    g->SetColor(Color::White);
}

void Board::DrawFrame(Graphics* g) {
    g->PushState();
    if (mBoardShiftY != 0) g->Translate(0, S(mBoardShiftY));
    DrawTopFrame(g);
    DrawBottomFrame(g);
    g->PopState();
}

void Board::DrawTopFrame(Graphics* g) {
    if (!WantTopFrame()) return;
    // Either kind of bar calls for the progress frame. The image and its id are chosen by the same
    // flag, because the id supplies the position for that image.
    const bool bar = WantCountdownBar() || WantTopLevelBar();
    g->PushState();
    ClipToFrameHalf(g, true);
    DrawFramePiece(g, bar ? IMAGE_INGAMEUI_PROGRESS_BAR_FRAME : IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME,
                   bar ? IMAGE_INGAMEUI_PROGRESS_BAR_FRAME_ID : IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID, mFrameOffsetX,
                   BOARD_OFFSET_Y - mFrameSplitY);
    g->PopState();
}

void Board::DrawBottomFrame(Graphics* g) {
    if (!WantBottomFrame()) return;
    g->PushState();
    ClipToFrameHalf(g, false);
    // Moves down by the split where the top frame moves up, so a growing split parts the two
    // evenly.
    DrawFramePiece(g, IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME, IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID, mFrameOffsetX,
                   BOARD_OFFSET_Y + mFrameSplitY);
    g->PopState();
}

void Board::ClipToFrameHalf(Graphics* g, bool upper) {
    // Both frames are whole boxes, one over the other at rest; parted, each
    // would show all four of its rims. The one moved up keeps its bottom
    // rim, the one moved down its top rim, and the field's clip runs
    // between those two rims.
    if (mFrameSplitY == 0) return;
    // The middle of the 1024 unit field, in pixels; it divides what each frame may show.
    const int middle = S(GetBoardY() + 512);
    const int far = mHeight + S(1200);
    // The upper frame shows only what lies below the middle, the lower one only what lies above
    // it. The rectangle is taller than the screen and three boards wide, so its other sides cut
    // nothing off.
    if (upper) g->ClipRect(-mWidth, middle, 3 * mWidth, far);
    else g->ClipRect(-mWidth, middle - far, 3 * mWidth, far);
}

// The field in pixels, drawn in by the frame's overlap on all sides and by the split at top and
// bottom. On a 1200 pixel screen with an overlap of 10 and a split of 100, the height is 1024 - 20
// - 200 = 804. A split too large for the field gives height 0, not a negative one.
TRect<int> Board::GetFieldInsideRims() {
    const int left = S(GetBoardX()) + BOARD_FRAME_OVERLAP_Y;
    const int top = S(GetBoardY()) + mFrameSplitY + BOARD_FRAME_OVERLAP_Y;
    const int right = S(GetBoardX() + 1024) - BOARD_FRAME_OVERLAP_Y;
    const int bottom = S(GetBoardY() + 1024) - BOARD_FRAME_OVERLAP_Y - mFrameSplitY;
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void Board::DrawFramePiece(Graphics* g, Image* image, int imageId, int dx, int dy) {
    if (image == nullptr) return;
    // The layout position that goes with the id comes first, then the caller's offset in pixels.
    g->DrawImage(image, boardapp::ImagePixelsX(imageId) + dx, boardapp::ImagePixelsY(imageId) + dy);
}

void Board::DrawGameElements(Graphics* g) {
    if (!mVisible) return;
    ProfileSection section(ProfileSection::kDrawElements);
    // Reset before the pieces are drawn, so lights counted for an earlier frame do not carry over.
    gFrameLightCount = 0;
    g->PushState();
    if (mHyperspace != nullptr) ClipToFieldRows(*this, g);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(true);
    g->SetColor(White(GetAlpha() * boardapp::CurveOr(mElementsAlpha, 1)));
    // The same sideways slide as in DrawCheckboard, so the pieces stay on their cells while the
    // field moves.
    g->Translate(FieldSlideX(*this), mBoardShiftY != 0 ? S(mBoardShiftY) : 0);
    DrawPieces(g, false);
    if (!mAppLostFocus) DrawHintArrows(g);
    g->PopState();
    g->SetColor(Color::White);
}

void Board::DrawHintArrows(Graphics* g) {
    if (IMAGE_HINTARROW == nullptr) return;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            if (piece == nullptr) continue;
            const float arrowAlpha = boardapp::CurveOr(piece->mAnimCurveA, 0);
            // An arrow alpha of 0 marks a piece without a hint, which is the normal case for the
            // grid.
            if (arrowAlpha == 0) continue;
            g->SetColorizeImages(true);
            g->SetColor(White(GetPieceAlpha() * arrowAlpha));
            Transform transform;
            // The offset goes into the transform before the turns below, so each quarter turn
            // swings the offset arrow to the next side of the gem and a single curve moves all
            // four.
            transform.Translate(0, SF(boardapp::CurveOr(piece->mAnimCurveB, 0)));
            // Four arrows round the gem, each turned a quarter further; the
            // first is nudged right by a unit, the last down by one.
            const float cx = SF(piece->CX()), cy = SF(piece->CY());
            for (int quarter = 0; quarter < 4; ++quarter) {
                const float x = quarter == 0 ? SF(piece->CX() + 1) : cx;
                const float y = quarter == 3 ? SF(piece->CY() + 1) : cy;
                g->DrawImageTransformF(IMAGE_HINTARROW, transform, x, y);
                transform.RotateDeg(90);
            }
        }
    g->SetColor(Color::White);
}

// Sorts the grid into lists and draws them in layers: effects, shadows, gems, quest pieces, light,
// swaps and cursor. The overlay pass repeats this for electrocuted pieces alone, without shadows
// or the effects beneath.
void Board::DrawPieces(Graphics* g, bool overlayPass) {
    ProfileSection section(ProfileSection::kDrawPieces);
    // The gems' texture is bound before the first gem.
    if (Graphics3D* g3d = g->Get3D(); g3d != nullptr && IMAGE_RAZE_RED != nullptr) g3d->SetTexture(0, IMAGE_RAZE_RED);
    // Each list has room for the whole grid, so no count needs checking while it is filled.
    Piece* quest[kSize * kSize];
    Piece* standard[kSize * kSize];
    Piece* shadow[kSize * kSize];
    int questCount = 0, standardCount = 0, shadowCount = 0;
    for (auto& row : mGrid)
        for (Piece* piece : row) {
            // The exploding bomb is left out of every list here, and DrawLighting leaves it out as
            // well.
            if (piece == nullptr || piece == mBombExplodePiece) continue;
            if (overlayPass && (piece->mElectrocutePct <= 0 || piece->IsButton())) continue;
            if (piece->IsFlagSet(Piece::DIG_TILE)) {
                quest[questCount++] = piece;
                continue;
            }
            standard[standardCount++] = piece;
            // Still gems and flame gems get no separate shadow; the list is for those that turn or
            // carry another of the special kinds.
            if (!piece->IsFlagSet(Piece::FLAME) && !IsStill(piece)) shadow[shadowCount++] = piece;
        }
    const bool transition = mHyperspace != nullptr || (gApp != nullptr && (gApp->mInterfaceState == 3 || gApp->mInterfaceState == 4));
    if (!overlayPass && !transition && mShowOverlayEffects && mPreFXManager != nullptr) mPreFXManager->Draw(g);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(false);
    // The pieces show only inside the frame's rims, never over the frame:
    // those falling in from above once under the top rim, a gem zooming as
    // it is swapped or removed at the field's edge only up to its rim.
    const ClippedState field(g, GetFieldInsideRims());
    if (!mAppLostFocus) {
        // Shadows come before any gem, so that none falls across a neighbour.
        if (!overlayPass) DrawShadowPieces(g, shadow, shadowCount, 1.0f);
        DrawStandardPieces(g, standard, standardCount, 1.0f);
    } else if (mPiecesShowWhileHidden) {
        DrawStandardPieces(g, standard, standardCount, 1.0f);
    }
    DrawQuestPieces(g, quest, questCount, overlayPass);
    // With the focus lost, lighting, swaps and cursor are skipped; the clip is released on this
    // return as well.
    if (mAppLostFocus) return;
    DrawLighting(g, overlayPass);

    // A swap's pieces are drawn here only, the moving one over its partner.
    constexpr float kPi = 3.1415927f;
    for (SwapData& swap : mSwapData) {
        const float p = swap.mScaleCurve.GetOutVal();
        const float a = swap.mSwapCurve.GetOutVal();
        // When the swap destroys its target, the partner is not drawn at all.
        const bool partner = !swap.mDestroyTarget && swap.mPiece2 != nullptr;
        // The scale curve moves the two apart in size: at 0.2 the first piece is drawn at 1.2 and
        // its partner at 0.8. Up to half a turn the partner is drawn first and lies beneath, after
        // that it is drawn last and lies on top.
        if (partner && a <= kPi) DrawPiece(g, swap.mPiece2, 1 - p);
        if (swap.mPiece1 != nullptr) DrawPiece(g, swap.mPiece1, 1 + p);
        if (partner && a > kPi) DrawPiece(g, swap.mPiece2, 1 - p);
    }
    // The key cursor needs both coordinates, and gives way as soon as a piece is selected, since
    // that piece shows the selector itself.
    if (mCursorCol != -1 && mCursorRow != -1 && GetSelectedPiece() == nullptr && IMAGE_SELECTOR != nullptr) {
        g->SetColorizeImages(true);
        g->SetColor(White(GetPieceAlpha()));
        Recorder().DrawImage(g, IMAGE_SELECTOR, S(GetBoardX() + mCursorCol * kCell),
                             S(GetBoardY() + mCursorRow * kCell));
        g->SetColorizeImages(false);
    }
}

// The lighting passes over the drawn gems: the storms' glow and the sun's
// sweep, additive through the gem-light effect (a single pass when the
// device has no such effect).
void Board::DrawLighting(Graphics* g, bool overlayPass) {
    Graphics3D* g3d = g->Get3D();
    if (g3d == nullptr) return;
    // All bits set lets every colour through. In the overlay pass the mask is rebuilt from the
    // storms of type 7, one bit per colour shifted up by one: colour -1 is bit 0 and colour 6 is
    // bit 7.
    int lightMask = ~0;
    if (overlayPass) {
        lightMask = 0;
        for (LightningStorm* storm : mLightningStorms)
            if (storm->mStormType == 7) lightMask |= 1 << (std::clamp(storm->mColor, -1, 6) + 1);
    }
    const auto lit = [&](Piece* piece) {
        if (piece == nullptr || piece == mBombExplodePiece) return false;
        // Until the exchange, both pieces of a swap are drawn after the lighting, so light added
        // here would fall on empty cells.
        for (const SwapData& swap : mSwapData)
            if (!swap.mExchanged && (swap.mPiece1 == piece || swap.mPiece2 == piece)) return false;
        if (!overlayPass) return true;
        if (piece->IsButton()) return false;
        // In the overlay pass a piece is lit if it is electrocuted itself or if its colour is in
        // the mask.
        return piece->mElectrocutePct > 0 || (lightMask & (1 << (std::clamp(piece->mColor, -1, 6) + 1))) != 0;
    };
    const auto withEffect = [&](auto&& drawPieces) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        RenderEffect* effect = EFFECT_GEM_SUN != nullptr ? g3d->GetEffect(EFFECT_GEM_SUN) : nullptr;
        RenderEffectAutoState state(g3d, effect);
        // Without an effect there are no passes, yet the pieces must still be drawn once; begin
        // and end are called only for real passes.
        const int passes = std::max(1, state.GetPassCount());
        for (int pass = 0; pass < passes; ++pass) {
            if (state.GetPassCount() > 0) state.BeginPass(pass);
            drawPieces(effect);
            if (state.GetPassCount() > 0) state.EndPass();
        }
        g->SetDrawMode(DRAW_MODE_NORMAL);
    };
    // The glow needs pixel shaders and practically opaque pieces, so it is left out while the
    // board fades.
    if (!mLightningStorms.empty() && g3d->SupportsPixelShaders() && GetPieceAlpha() >= 0.99f)
        withEffect([&](RenderEffect*) {
            for (LightningStorm* storm : mLightningStorms) {
                if (storm->mLightingCurve.GetOutVal() == 0) continue;
                for (auto& row : mGrid)
                    for (Piece* piece : row)
                        if (lit(piece)) DrawGemLightningLighting(g, piece, storm);
            }
        });
    // The sweep runs from the moment its curve has been set until the curve has triggered.
    if (mSunPosition.mCurveType != CurvedVal::CurveUnset && !mSunPosition.HasBeenTriggered())
        withEffect([&](RenderEffect* effect) {
            for (auto& row : mGrid)
                for (Piece* piece : row)
                    if (lit(piece)) DrawGemSun(g, piece, effect);
        });
}

// Draws the gems at once and holds back butterflies and hypercubes, which follow in that order, so
// they lie over neighbouring gems. The selector comes last and covers them all.
void Board::DrawStandardPieces(Graphics* g, Piece** pieces, int count, float scale) {
    Piece* hypercubes[kSize * kSize];
    Piece* butterflies[kSize * kSize];
    float butterflyScales[kSize * kSize];
    int hypercubeCount = 0, butterflyCount = 0;
    Piece* selected = nullptr;
    g->SetColorizeImages(true);
    for (int i = 0; i < count; ++i) {
        Piece* piece = pieces[i];
        const float alpha = PieceAlpha(*this, piece);
        if (alpha < 0.01f) continue;
        // Noted before the kinds are separated, so a butterfly or hypercube can carry the selector
        // too. If several pieces have one, the last in the list gets it.
        if (piece->mSelectorAlpha.GetOutVal() != 0) selected = piece;
        if (piece->IsFlagSet(Piece::HYPERCUBE)) {
            hypercubes[hypercubeCount++] = piece;
            continue;
        }
        const float pieceScale = piece->mScale.GetOutVal() * scale;
        if (piece->IsFlagSet(Piece::BUTTERFLY)) {
            // Stored under the same index as the butterfly below, and therefore before the count
            // goes up.
            butterflyScales[butterflyCount] = pieceScale;
            butterflies[butterflyCount++] = piece;
            continue;
        }
        // Gems being swapped are left to the end of DrawPieces, which draws them at their swap
        // scale; drawing them here as well would show them twice.
        if (!IsColor(piece->mColor) || IsPieceSwapping(piece, true, false)) continue;
        const int x = static_cast<int>(piece->GetScreenX() + piece->mShakeX);
        const int y = static_cast<int>(piece->GetScreenY() + piece->mShakeY);
        DrawGem(g, piece, x, y, pieceScale, alpha);
    }
    g->SetColor(Color::White);
    for (int i = 0; i < butterflyCount; ++i) {
        Piece* piece = butterflies[i];
        DrawButterfly(g, static_cast<int>(piece->GetScreenX() + piece->mShakeX),
                      static_cast<int>(piece->GetScreenY() + piece->mShakeY), piece, butterflyScales[i]);
    }
    for (int i = 0; i < hypercubeCount; ++i) DrawHypercube(g, hypercubes[i]);
    if (selected != nullptr && IMAGE_SELECTOR != nullptr) {
        g->SetColor(White(selected->mSelectorAlpha.GetOutVal() * GetPieceAlpha()));
        Recorder().DrawImage(g, IMAGE_SELECTOR, static_cast<int>(SF(selected->GetScreenX())),
                             static_cast<int>(SF(selected->GetScreenY())));
    }
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
}

// Expects a valid colour, which both callers check, as the colour indexes the tint and prescaled
// tables directly. The position is in board units.
void Board::DrawGem(Graphics* g, Piece* piece, int x, int y, float scale, float alpha) {
    const bool scaled = scale != 1;
    // Scales about the cell's centre, 64 units in from its corner, so a growing gem stays in
    // place.
    if (scaled) g->SetScale(scale, scale, SF(static_cast<float>(x) + 64), SF(static_cast<float>(y) + 64));
    g->SetColor(White(alpha));
    const int color = piece->mColor;
    if (IsStill(piece)) {
        // Enlargement counts double in choosing the picture: 1.25 becomes 1.5. The index is then
        // (2 - 1.5) * 8 - 1 = 3, while full size gives 7. Larger gems have lower indices, and the
        // clamp holds the extremes at 0 and 14.
        const float s = scale <= 1 ? scale : (scale - 1) * 2 + 1;
        const int index = std::clamp(static_cast<int>((2 - s) * 16 * 0.5f - 1), 0, 14);
        // Prescaled pictures serve devices without 3D; where one is missing, the general drawing
        // below takes over.
        Image* prescaled = gApp != nullptr && !g->Is3D() ? gApp->mPreScaledGems[color][index] : nullptr;
        if (prescaled != nullptr) {
            // The picture already has its size, so the scale set above must be cancelled or it
            // would apply twice.
            if (scaled) g->SetScale(1, 1, 0, 0);
            // Centred on the cell by half the excess: a 96 pixel picture on a 68 pixel cell starts
            // 14 pixels further left and up.
            Recorder().DrawImage(g, prescaled, S(x) - (prescaled->GetWidth() - S(kCell)) / 2,
                                 S(y) - (prescaled->GetHeight() - S(kCell)) / 2);
            return;
        }
        if (IMAGE_RAZE_SHADOWED != nullptr) Recorder().DrawImageCel(g, IMAGE_RAZE_SHADOWED, S(x), S(y), color, 0);
    } else if (Image* image = GemImage(color)) {
        if (piece->IsFlagSet(Piece::STAR)) {
            Color tint = kStarTint[color];
            // The tint replaces the colour set above, alpha included, so the alpha is worked out
            // again from the piece and the board.
            tint.mAlpha = AlphaByte(piece->mAlpha.GetOutVal() * GetPieceAlpha());
            g->SetColor(tint);
        }
        Recorder().DrawImageCel(g, image, S(x), S(y), TurnCel(piece, image), 0);
    }
    if (scaled) g->SetScale(1, 1, 0, 0);
}

void Board::DrawShadowPieces(Graphics* g, Piece** pieces, int count, float) {
    for (int i = 0; i < count; ++i) DrawPieceShadow(g, pieces[i]);
}

void Board::DrawPieceShadow(Graphics* g, Piece* piece) {
    if (piece->IsFlagSet(kNoShadowMask) || !IsColor(piece->mColor)) return;
    Image* image = ShadowImage(piece->mColor);
    if (image == nullptr || IMAGE_RAZE_RED == nullptr) return;
    const float alpha = PieceAlpha(*this, piece);
    if (alpha < 0.01f) return;
    const float scale = piece->mScale.GetOutVal();
    if (scale != 1) g->SetScale(scale, scale, SF(piece->CX()), SF(piece->CY()));
    // The callers differ in this setting, so it is put back as found; DrawPieces has it switched
    // off at this point.
    const bool colorize = g->mColorizeImages;
    g->SetColorizeImages(true);
    g->SetColor(White(alpha));
    // The cel is worked out from the red gem's image whatever the colour, so the shadow images
    // need the same number of turning cels as that one.
    Recorder().DrawImageCel(g, image, S(static_cast<int64_t>(piece->GetScreenX() + piece->mShakeX)),
                            S(static_cast<int64_t>(piece->GetScreenY() + piece->mShakeY)),
                            TurnCel(piece, IMAGE_RAZE_RED), 0);
    g->SetColorizeImages(colorize);
    if (scale != 1) g->SetScale(1, 1, 0, 0);
}

// Draws one piece with everything that lies on it, at a scale set by the caller. DrawPieces uses
// it for swaps, whose gems DrawStandardPieces passes over.
void Board::DrawPiece(Graphics* g, Piece* piece, float scale) {
    const int x = static_cast<int>(piece->GetScreenX()), y = static_cast<int>(piece->GetScreenY());
    // The shaken position is for the gem, its question mark and its number. The dimming and the
    // selector use the unshaken one and stay fixed to the cell.
    const int xs = static_cast<int>(static_cast<float>(x) + piece->mShakeX);
    const int ys = static_cast<int>(static_cast<float>(y) + piece->mShakeY);
    const float alpha = PieceAlpha(*this, piece);
    if (alpha <= 0) return;
    const float pieceScale = piece->mScale.GetOutVal() * scale;
    if (mShowDebugText && FONT_DIALOG != nullptr) {
        g->SetColor(Color::White);
        g->SetFont(FONT_DIALOG);
        if (piece->mMoveCreditId != -1) g->WriteString(std::to_wstring(piece->mMoveCreditId), S(x + 10), S(y + 20));
        if (piece->mCounter != 0) g->WriteString(std::to_wstring(piece->mCounter), S(x + 80), S(y + 20));
    }
    g->SetColorizeImages(true);
    if (piece->IsFlagSet(Piece::HYPERCUBE)) {
        DrawHypercube(g, piece);
    } else if (IsColor(piece->mColor) && !piece->IsFlagSet(kNotGemMask)) {
        DrawGem(g, piece, xs, ys, pieceScale, alpha);
    }
    if (piece->IsFlagSet(Piece::MYSTERY) && IMAGE_GREENQUESTION != nullptr) {
        const float pulse = boardapp::CurveOr(mQuestionPulse, 0);
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(White((0.75f + 0.25f * pulse) * GetPieceAlpha()));
        // The pulse grows with the screen: at its peak of 1 the mark is drawn at 1.25 on a 1200
        // pixel screen and at 1.125 on a 600 pixel one.
        const float grow = 1 + pulse * (0.25f * static_cast<float>(Height()) / 1200);
        g->SetScale(grow, grow, SF(piece->CX()), SF(piece->CY()));
        g->DrawImage(IMAGE_GREENQUESTION, S(xs) + S(34), S(ys) + S(17));
        g->PopState();
    }
    if (piece->IsFlagSet(Piece::COUNTER_OVERLAY)) DrawCounterOverlay(g, piece, x, y, xs, ys);
    if (piece->mDimPct > 0) {
        // The veil starts at 0.15 as soon as there is any dimming and reaches full grey at 1; half
        // dimming gives 0.575.
        g->SetColor(Color(128, 128, 128, AlphaByte(0.15f + 0.85f * piece->mDimPct)));
        // One pixel is left free on each side, so the veil stays clear of the cell's edges.
        g->FillRect(S(x) + 1, S(y) + 1, S(kCell) - 2, S(kCell) - 2);
    }
    if (piece->mSelectorAlpha.GetOutVal() != 0 && IMAGE_SELECTOR != nullptr) {
        g->SetColor(White(piece->mSelectorAlpha.GetOutVal() * GetPieceAlpha()));
        Recorder().DrawImage(g, IMAGE_SELECTOR, S(x), S(y));
    }
    g->SetColorizeImages(false);
    g->SetColor(Color::White);
}

void Board::DrawHypercube(Graphics* g, Piece* piece) {
    if (IMAGE_HYPERCUBE_FRAME == nullptr) return;
    const int appTicks = gApp != nullptr ? gApp->mUpdateCount : 0;
    // Every tenth application update shows the next frame, so update 25 is on frame 2. The shared
    // counter keeps all the cubes in step, and the minimum of 1 avoids a remainder by zero.
    const int frame = (appTicks / 10) % std::max(1, IMAGE_HYPERCUBE_FRAME->mCelCols);
    // The cube's origin lies 16 units left of and above the cell, to which each image adds its own
    // layout offset.
    const int x0 = static_cast<int>(SF(piece->GetScreenX() - 16));
    const int y0 = static_cast<int>(SF(piece->GetScreenY() - 16));
    g->SetColor(White(GetPieceAlpha()));
    Recorder().DrawImageCel(g, IMAGE_HYPERCUBE_FRAME, static_cast<int>(SF(ImgXOfs(IMAGE_HYPERCUBE_FRAME_ID))) + x0,
                            static_cast<int>(SF(ImgYOfs(IMAGE_HYPERCUBE_FRAME_ID))) + y0, frame, 0);
    if (IMAGE_HYPERCUBE_COLORGLOW != nullptr) {
        // The glow uses the same frame as the cube and is added to it; the mode is then set back
        // for whatever is drawn next.
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        Recorder().DrawImageCel(g, IMAGE_HYPERCUBE_COLORGLOW,
                                static_cast<int>(SF(ImgXOfs(IMAGE_HYPERCUBE_COLORGLOW_ID))) + x0,
                                static_cast<int>(SF(ImgYOfs(IMAGE_HYPERCUBE_COLORGLOW_ID))) + y0, frame, 0);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
    g->SetColor(Color::White);
}

void Board::DrawButterfly(Graphics* g, int x, int y, Piece* piece, float scale) {
    // The colour selects the cel in all three images, so a butterfly without a valid one is not
    // drawn.
    if (!IsColor(piece->mColor)) return;
    const float cx = SF(piece->CX()), cy = SF(piece->CY());
    if (IMAGE_BUTTERFLY_SHADOW != nullptr) {
        g->SetScale(scale, scale, cx, cy);
        Recorder().DrawImageCel(g, IMAGE_BUTTERFLY_SHADOW, S(x), S(y), piece->mColor, 0);
        g->SetScale(1, 1, 0, 0);
    }
    if (Image* wings = IMAGE_BUTTERFLY_WINGS) {
        // The wings flap by narrowing; a frozen butterfly is tinted blue and still.
        Transform transform;
        // Placed before the scaling, so the offset shrinks with the wing and the flap closes
        // towards the body instead of the wing's own centre.
        transform.Translate(static_cast<float>(S(BUTTERFLY_DRAW_OFFSET_1)), 0);
        const float flap = boardapp::CurveOr(piece->mSpecialAnimCurve, 0);
        if (mButterflyFreeze >= 1) {
            // With two or more turns of freeze left the blue is deeper than with one.
            g->SetColor(mButterflyFreeze >= 2 ? Color(125, 125, 200) : Color(175, 175, 250));
            transform.Scale(scale, scale);
        } else {
            g->SetColor(Color::White);
            // The flap narrows the width alone: at 0 the wing is fully open, at 0.75 a quarter of
            // its width remains.
            transform.Scale((1 - flap) * scale, scale);
        }
        const int cols = std::max(1, wings->mCelCols);
        // The colours run row by row through the sheet: with 4 columns, colour 5 is in column 1 of
        // row 1.
        const TRect<int> cel(wings->GetCelWidth() * (piece->mColor % cols), wings->GetCelHeight() * (piece->mColor / cols),
                             wings->GetCelWidth(), wings->GetCelHeight());
        Recorder().DrawImageTransform(g, wings, transform, cel, static_cast<float>(S(BUTTERFLY_DRAW_OFFSET_2 + x)),
                                      static_cast<float>(S(BUTTERFLY_DRAW_OFFSET_3 + y)));
        // Mirrors the transform already built, so the second wing has the same flap and size and
        // cannot fall out of step with the first.
        transform.Scale(-1, 1);
        Recorder().DrawImageTransform(g, wings, transform, cel, static_cast<float>(S(x + BUTTERFLY_DRAW_OFFSET_4)),
                                      static_cast<float>(S(y + BUTTERFLY_DRAW_OFFSET_3)));
    }
    if (IMAGE_BUTTERFLY_BODY != nullptr) {
        g->SetScale(scale, scale, cx, cy);
        Recorder().DrawImageCel(g, IMAGE_BUTTERFLY_BODY, S(x), S(y), piece->mColor, 0);
        g->SetScale(1, 1, 0, 0);
    }
    g->SetColor(Color::White);
}

// A counter gem's number, turning over as it changes: drawn while the turn
// shows a face (phase below 5 or above 15 of 20), with its danger glow.
void Board::DrawCounterOverlay(Graphics* g, Piece* piece, int x, int y, int xs, int ys) {
    Image* overlay = piece->mOverlayImage.get();
    if (overlay == nullptr || IsPieceMatching(piece)) return;
    const float t = piece->mFlipPhase;
    if (t >= 5 && t <= 15) return;
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColorizeImages(true);
    constexpr float kTwoPi = 6.2831853f;
    // Four fifths of the piece's scale, enlarged by the pulse; the number, the danger picture and
    // the glow all take their size from it.
    const float e = piece->mScale.GetOutVal() * 0.8f * (boardapp::CurveOr(piece->mOverlayPulse, 0) + 1);
    // The cosine narrows the number as it turns: full width at phase 0, about 0.71 at 2.5 and
    // nothing at 5. From 15 to 20 it widens again.
    const int w = static_cast<int>(std::cos(kTwoPi * t / 20) * static_cast<float>(static_cast<int>(e * static_cast<float>(overlay->GetWidth()))));
    const int h = static_cast<int>(e * static_cast<float>(overlay->GetHeight()));
    // While it turns, the number also swings sideways by up to 64 pixels: about 45 to the right at
    // phase 2.5 and as far to the left at 17.5. Half the narrowed width is taken off, so it stays
    // centred on its path.
    const int left = static_cast<int>(std::sin(kTwoPi * t / 20) * 64 + static_cast<float>(S(xs + 64) - w / 2));
    // Places 65 percent of the number's height above the gem's centre, so it sits a little high.
    const int top = static_cast<int>(static_cast<float>(S(ys + 64)) - 0.65f * static_cast<float>(h));
    const float a = piece->mAlpha.GetOutVal();
    // Glow and plain number share the opacity: for an opaque piece at a danger of 0.5 the glow is
    // 127.5, so the danger picture gets alpha 127 and the plain number, drawn last, also 127.
    const float glow = boardapp::CurveOr(piece->mDangerGlow, 0) * static_cast<float>(AlphaByte(a));
    const int glowAlpha = std::clamp(static_cast<int>(a * glow), 0, 255);
    if (Image* dangerGlow = IMAGE_BOMBGLOWS_DANGERGLOW; dangerGlow != nullptr && glowAlpha > 0) {
        g->SetColor(Color(255, 255, 255, glowAlpha));
        // The halo is twice the overlay's scale and centred on the unshaken cell, so it stays
        // still while the number shakes.
        const int gw = static_cast<int>(2 * e * static_cast<float>(dangerGlow->GetCelWidth()));
        const int gh = static_cast<int>(2 * e * static_cast<float>(dangerGlow->GetCelHeight()));
        g->DrawImageCel(dangerGlow, TRect<int>(S(x + 64) - gw / 2, S(y + 64) - gh / 2, gw, gh), piece->mColor, 0, 0);
    }
    if (piece->mOverlayDangerImage != nullptr && glowAlpha > 0) {
        g->SetColor(Color(255, 255, 255, glowAlpha));
        // The same rectangle as the plain number below, so one picture fades into the other
        // without moving.
        g->DrawImage(piece->mOverlayDangerImage.get(), left, top, w, h);
    }
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(a * (255 - glow)), 0, 255)));
    g->DrawImage(overlay, left, top, w, h);
}

} // namespace Vilo
