// What the board draws over its pieces in the widget manager's overlay pass:
// effects, the lightning darkening with the charged pieces again, the storms,
// the replay overlay and the pause text; then the tutorial iris, the first
// announcement and the white flash. Also the point-multiplier display that
// mode boards draw from their own overlays.
#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/SharedImage.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/Dialog.h"
#include "framework/app/WidgetManager.h"
#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/BoardProfile.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/LightningStorm.h"
#include "game/board/Messager.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// The fraction is truncated and then clamped, so 0.5 gives 127, and a curve that runs below 0 or
// above 1 cannot wrap the byte.
int AlphaByte(float alpha) { return std::clamp(static_cast<int>(alpha * 255), 0, 255); }

// The multiplier tint by gem colour: the colour the large pop starts from.
constexpr int kMultiplierTint[7][3] = {{255, 128, 128}, {255, 255, 255}, {128, 255, 128}, {255, 255, 128},
                                       {255, 128, 255}, {255, 192, 128}, {128, 255, 255}};

// Only an ImageFont has layers to tint. Another kind of font, or a null one, fails the cast and is
// left alone.
void SetLayerColor(Font* font, int layer, const Color& color) {
    if (auto* layered = dynamic_cast<ImageFont*>(font)) Utils::SetFontLayerColor(layered, layer, color);
}

// Text written centred on x.
void WriteCentred(Graphics* g, const std::wstring& text, int x, int y) {
    // The width is measured in the font currently set on g, so the caller must set the font first.
    g->WriteString(text, x - g->StringWidth(text) / 2, y);
}

// A transition is a running hyperspace or interface state 3 or 4. The post effects and the
// focus-loss pause text stay away during it.
bool InTransition(Board& board) {
    return board.mHyperspace != nullptr ||
           (gApp != nullptr && (gApp->mInterfaceState == 3 || gApp->mInterfaceState == 4));
}

} // namespace

void Board::DrawOverlay(Graphics* g, int priority) {
    {
        ProfileSection section(ProfileSection::kDrawOverlay);
        // The two steps form a pair: the first may push a colour multiplier that the second pops,
        // so neither can be called alone. The enclosing braces end the profiler section before the
        // frame timer is drawn.
        DrawOverlayPreAnnounce(g, priority);
        DrawOverlayPostAnnounce(g, priority);
    }
    if (gApp != nullptr && gApp->mPerfProfiler != nullptr) {
        gApp->mPerfProfiler->StartFrameTimer();
        gApp->mPerfProfiler->DrawFrameTimer(g, 1);
    }
}

void Board::DrawOverlayPreAnnounce(Graphics* g, int) {
    g->SetDrawMode(DRAW_MODE_NORMAL);
    // The panel's curve value becomes the opacity of everything drawn in both steps. It must not
    // change between them, because the pop tests the same curve again.
    const float panel = mCurve.GetOutVal();
    g->SetColor(Color(255, 255, 255, AlphaByte(panel)));
    if (panel != 1) g->PushColorMult(); // popped at the end of the post-announce step
    if (!InTransition(*this) && mShowOverlayEffects && mPostFXManager != nullptr) {
        g->PushState();
        // The effects follow the board's vertical shift. The saved state keeps that shift away
        // from what is drawn next.
        g->Translate(0, boardapp::ToPixels(mBoardShiftY));
        mPostFXManager->Draw(g);
        g->PopState();
    }
    // This branch runs until a finished game has slid out completely. After that only the tutorial
    // iris can still be drawn here.
    if (boardapp::CurveOr(mSlideOutPct, 0) < 1 || mGameOverState == 0) {
        for (auto& effect : mSpeedTextEffects)
            if (effect != nullptr) effect->Draw(g);
        if (mLightningDarken > 0) {
            // The whole screen darkens, wherever the board widget sits, and
            // the charged pieces are drawn again over it.
            g->PushState();
            // Drawing is relative to the widget, so the rectangle starts at minus its position.
            // With the widget at x 100 it begins at -100, which is screen column 0.
            const TRect<int> screen(-mX, -mY, boardapp::ScreenWidth(), boardapp::ScreenHeight());
            g->ClipRect(screen);
            // At full board alpha and full darkening the black is about half opaque, since the
            // product is scaled by 128/255.
            g->SetColor(Color(0, 0, 0, AlphaByte(GetBoardAlpha() * mLightningDarken * 128 / 255)));
            g->FillRect(screen);
            g->SetColor(Color::White);
            DrawPieces(g, true);
            g->PopState();
        }
        if (!PiecesHiddenByFocusLoss())
            for (LightningStorm* storm : mLightningStorms) storm->Draw(g);
        // The deferred widgets are flushed at this point so that the popups, complements and
        // replay overlay that follow lie over them.
        if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(1);
        DrawCountPopups(g);
        DrawComplements(g);
        DrawReplayOverlay(g);
        // A resignation fades the text in by its own amount and takes precedence. Losing focus
        // shows it at full strength at once, except during a transition.
        if (mResignFade > 0) DrawPauseText(g, mResignFade);
        else if (mAppLostFocus && !InTransition(*this)) DrawPauseText(g, 1);
        if (mBombExplodePiece != nullptr) DrawBombExplosion(g);
        g->SetDrawMode(DRAW_MODE_NORMAL);
    } else if (mTutorialIrisCurve.GetOutVal() != 0 && mIrisAfterGameOver) {
        // The hole has a fixed place here: 800 board units across and a twelfth of the screen's
        // height down, which is row 64 on a screen 768 high.
        DrawIris(g, boardapp::ToPixels(800), boardapp::ScreenHeight() / 12);
    }
}

void Board::DrawOverlayPostAnnounce(Graphics* g, int) {
    const int height = boardapp::ScreenHeight();
    const int width = gApp != nullptr ? gApp->mWidth : mWidth;
    // A piece named by the tutorial gets an iris around it. Without one, the dimming below is
    // considered instead.
    Piece* irisPiece = GetTutorialIrisPiece();
    if (irisPiece != nullptr) {
        // Board units are scaled by screen height over 1200, so a centre at 600 lands on pixel 384
        // when the screen is 768 high.
        DrawIris(g, static_cast<int>(irisPiece->CX() * static_cast<float>(height) / 1200.0f),
                 static_cast<int>(irisPiece->CY() * static_cast<float>(height) / 1200.0f));
    } else if (Dialog* dialog = gApp != nullptr ? gApp->GetDialog(18) : nullptr;
               dialog != nullptr && gApp->mFadeLevel == 0 && !mDeferredTutorials.empty() &&
               GetPieceById(mDeferredTutorials.front().mPieceId) == nullptr && g->Is3D() &&
               dialog->mHeader != LocalisedFormat(3230, L"Poker skull")) {
        // A tutorial about no gem in particular dims the whole screen; the
        // Poker skull's tutorial leaves its skull in view.
        g->SetColor(Color(0, 0, 0, AlphaByte(BOARD_IRIS_ALPHA)));
        g->FillRect(0, 0, width, height);
    }
    g->SetDrawMode(DRAW_MODE_NORMAL);
    // Only the front announcement is drawn; the ones behind it wait until they reach the front.
    if (!mAnnouncements.empty()) mAnnouncements.front()->Draw(g);
    if (mBombExplodePiece != nullptr) DrawBombNuke(g);
    // The flash covers the board, the announcement and the bomb, but the wipe and the messages are
    // drawn later and stay above it.
    const float flash = boardapp::CurveOr(mFlashAlpha, 0);
    if (flash != 0) {
        g->SetColor(Color(255, 255, 255, AlphaByte(flash)));
        g->FillRect(0, 0, width, height);
    }
    if (mWipeImage != nullptr) DrawWipe(g, width, height);
    if (mMessager != nullptr) {
        // The messager writes upwards from its y, the last message lowest:
        // this puts the first message one line below the screen's margin.
        const int line = mMessager->mFont != nullptr ? mMessager->mFont->GetHeight() : 0;
        const int count = static_cast<int>(mMessager->mMessages.size());
        // With three messages, a line height of 20 and a screen 1200 high, y is 10 + 20 * 4 = 90.
        mMessager->Draw(g, height / 120, height / 120 + line * (count + 1));
    }
    g->SetColor(Color::White);
    // This has to use the same test as the push in the pre-announce step, or the stack of
    // multipliers goes out of balance.
    if (mCurve.GetOutVal() != 1) g->PopColorMult();
}

void Board::DrawPauseText(Graphics* g, float alpha) {
    if (alpha == 0 || FONT_HUGE == nullptr) return;
    // A resignation fade above 1 is treated as fully opaque; zero has already left without
    // drawing.
    alpha = std::min(alpha, 1.0f);
    g->SetFont(FONT_HUGE);
    g->SetColor(Color(255, 255, 255, AlphaByte(alpha)));
    // Layer colours are stored in the shared font rather than in g, so PushState does not protect
    // them and each user sets the layers it relies on.
    SetLayerColor(FONT_HUGE, 0, Qv3Widget::COLOR_INGAME_ANNOUNCEMENT);
    SetLayerColor(FONT_HUGE, 1, Color::White);
    // The text is centred on the middle of the board, 512 of its 1024 units from the left edge.
    WriteCentred(g, LocalisedFormat(147, L"PAUSED"), boardapp::ToPixels(GetBoardX() + 512), BOARD_PAUSED_TEXT_Y);
    g->SetColor(Color::White);
}

void Board::DrawIris(Graphics* g, int x, int y) {
    // Without a 3D device no iris is drawn at all, not even the darkening around it.
    if (!g->Is3D()) return;
    g->PushState();
    g->SetColorizeImages(true);
    const int screenWidth = gApp != nullptr ? gApp->mWidth : mWidth;
    const int screenHeight = boardapp::ScreenHeight();
    // Without the iris image the hole has no size, and the left and right rectangles then meet at
    // x and darken the whole screen.
    const int holeWidth = IMAGE_BOARD_IRIS != nullptr
                              ? static_cast<int>(static_cast<float>(IMAGE_BOARD_IRIS->GetWidth()) * BOARD_IRIS_SCALE)
                              : 0;
    const int holeHeight = IMAGE_BOARD_IRIS != nullptr
                               ? static_cast<int>(static_cast<float>(IMAGE_BOARD_IRIS->GetHeight()) * BOARD_IRIS_SCALE)
                               : 0;
    // The hole is centred on the given point: x 500 with a width of 200 gives 400 to 600.
    const int left = x - holeWidth / 2, top = y - holeHeight / 2;
    const int right = left + holeWidth, bottom = top + holeHeight;
    g->SetColor(Color(0, 0, 0, AlphaByte(BOARD_IRIS_ALPHA)));
    // The side rectangles take the full height and the other two only the hole's width. They must
    // not overlap, because the black is translucent and would darken twice. The clamps drop a side
    // when the hole reaches past the screen's edge.
    g->FillRect(0, 0, std::max(0, left), screenHeight);
    g->FillRect(right, 0, std::max(0, screenWidth - right), screenHeight);
    g->FillRect(left, 0, holeWidth, std::max(0, top));
    g->FillRect(left, bottom, holeWidth, std::max(0, screenHeight - bottom));
    // While paused the hole is filled as well, which leaves nothing highlighted. Otherwise the
    // iris image closes the gap between the rectangles and the round view.
    if (mPaused) {
        g->FillRect(left, top, holeWidth, holeHeight);
    } else if (IMAGE_BOARD_IRIS != nullptr) {
        // Images are being colorized, so the black set above would tint the iris unless white is
        // restored.
        g->SetColor(Color::White);
        Utils::DrawImageCentered(g, IMAGE_BOARD_IRIS, static_cast<float>(x), static_cast<float>(y), BOARD_IRIS_SCALE,
                                 BOARD_IRIS_SCALE);
    }
    g->PopState();
}

// One call draws either the large pop or the small standing number. The caller picks with the
// flag, and both use the same anchor point.
void Board::DrawPointMultiplier(Graphics* g, bool large) {
    if (!mShowMultiplier) return;
    g->PushState();
    g->SetDrawMode(DRAW_MODE_NORMAL);
    const int mx = SPEEDBOARD_MULTIPLIER_X, my = SPEEDBOARD_MULTIPLIER_Y;
    SetLayerColor(FONT_SUBHEADER, 0, Color(0, 0, 0));
    if (large) {
        // The pop is drawn only while one of its curves runs, and a multiplier of 1 never gets
        // one.
        const bool popping = boardapp::IsCurveRunning(mMultiplierPopCurveA) || boardapp::IsCurveRunning(mMultiplierPopCurveB);
        if (mPointMultiplier >= 2 && popping && FONT_HUGE != nullptr) {
            const float a = boardapp::CurveOr(mMultiplierPopCurveA, 0), b = boardapp::CurveOr(mMultiplierPopCurveB, 0);
            const float k = boardapp::CurveOr(mMultiplierScaleCurve, 1);
            // Each channel moves from the tint towards 255 as b rises: 128 at b = 0.5 becomes 191,
            // and at b = 1 the text is white.
            const auto channel = [b](int c) { return static_cast<int>(static_cast<float>(c) + static_cast<float>(255 - c) * b); };
            // The pop vanishes at b = 0 and at a = 1, and even at its peak it is only half opaque.
            // Sliding out fades it further.
            const float alpha = GetPieceAlpha() * (1 - boardapp::CurveOr(mSlideOutPct, 0)) * b * (1 - a) * 0.5f;
            g->SetColor(Color(channel(mMultiplierColor[0]), channel(mMultiplierColor[1]), channel(mMultiplierColor[2]),
                              AlphaByte(alpha)));
            g->SetFont(FONT_HUGE);
            const std::wstring text = StrFormat(LocalisedFormat(146, L"x%d").c_str(), mPointMultiplier);
            // In the font's copy at the scale in software, which keeps the tint and the fade.
            g->SetScale(k, k, static_cast<float>(mx), static_cast<float>(my + BOARD_MULTIPLIER_LARGE_Y));
            // The vertical offset grows with k along with the glyphs, while the horizontal
            // centring uses the unscaled width because the scale is centred on mx.
            WriteScaledString(g, text, mx - g->StringWidth(text) / 2,
                              my + static_cast<int>(k * static_cast<float>(BOARD_MULTIPLIER_LARGE_Y_OFFSET) *
                                                    BOARD_MULTIPLIER_LARGE_Y_SCALE_OFFSET));
            // The scale is put back before any other text can be written with it.
            g->SetScale(1, 1, 0, 0);
        }
    } else if (FONT_SUBHEADER != nullptr) {
        g->SetFont(FONT_SUBHEADER);
        // The old and the new number cross-fade with alphas that add up to 255: a fade of 0.25
        // draws the old one at 63 and the new one at 192.
        const float fade = boardapp::CurveOr(mMultiplierFadeCurve, 0);
        if (fade != 0) {
            g->SetColor(Color(255, 255, 255, AlphaByte(fade)));
            const std::wstring old = StrFormat(LocalisedFormat(144, L"x%d").c_str(), mPointMultiplier - 1);
            g->WriteString(old, mx - g->StringWidth(old) / 2, my);
        }
        // The current number waits until the show curve has reached 1. A curve that was never set
        // counts as 1, so the number then shows at once.
        if (boardapp::CurveOr(mMultiplierShowCurve, 1) == 1 && mPointMultiplier >= 1) {
            g->SetColor(Color(255, 255, 255, 255 - AlphaByte(fade)));
            const std::wstring now = StrFormat(LocalisedFormat(145, L"x%d").c_str(), mPointMultiplier);
            // Sliding out moves the number left by up to 700 board units, so half way through it
            // stands 350 units to the left.
            const int slide = static_cast<int>(static_cast<float>(boardapp::ToPixels(-700)) * boardapp::CurveOr(mSlideOutPct, 0));
            g->WriteString(now, mx - g->StringWidth(now) / 2 + slide, my);
        }
    }
    g->PopState();
}

void Board::StartMultiplierAnimation(Piece* piece) {
    boardapp::StartTableCurve(mMultiplierShowCurve, 61);
    boardapp::StartTableCurve(mMultiplierDriveCurve, 62);
    // The order of this array fixes the table entries: pop A takes 63, pop B 64, the scale 65 and
    // the fade 66.
    CurvedVal* driven[] = {&mMultiplierPopCurveA, &mMultiplierPopCurveB, &mMultiplierScaleCurve, &mMultiplierFadeCurve};
    for (int i = 0; i < 4; ++i) {
        boardapp::StartTableCurve(*driven[i], 63 + i);
        // A driven curve takes its progress from mMultiplierDriveCurve, which keeps all four in
        // step. One that its table entry left unset gets no driver.
        if (driven[i]->mCurveType != CurvedVal::CurveUnset) driven[i]->mDriver = &mMultiplierDriveCurve;
    }
    const int color = piece != nullptr ? piece->mColor : -1;
    // A missing piece, or a colour outside 0 to 6, gives plain white and never indexes the tint
    // table.
    for (int c = 0; c < 3; ++c) mMultiplierColor[c] = color >= 0 && color <= 6 ? kMultiplierTint[color][c] : 255;
}

void Board::UpdateHUDCurves() {
    // The pop, scale and fade curves are absent from this list on purpose: they follow the drive
    // curve, which is advanced here. Unset curves are skipped.
    for (CurvedVal* curve : {&mMultiplierShowCurve, &mMultiplierDriveCurve, &mBarFlash, &mFlashAlpha})
        if (curve->mCurveType != CurvedVal::CurveUnset) boardapp::AdvanceCurve(*curve);
    // The star over a tool button runs paused or not: a charge bought in the
    // store or earned by a video arrives while the game is paused.
    if (mQuestStarRunning && mQuestStarEffect != nullptr) mQuestStarEffect->Update();
}

// The end-of-game bomb: on a 3D device the crater and the blasted board
// pieces show only where the board was drawn; the bomb itself while the
// board draws normally; the nova always.
void Board::DrawBombExplosion(Graphics* g) {
    // DrawOverlayPreAnnounce calls this only while the piece is set, so it is used unchecked.
    Piece* bomb = mBombExplodePiece;
    const auto S = [](int64_t units) { return boardapp::ToPixels(units); };
    const float cx = static_cast<float>(S(static_cast<int64_t>(bomb->CX())));
    const float cy = static_cast<float>(S(static_cast<int64_t>(bomb->CY())));
    if (Graphics3D* g3d = g->Get3D()) {
        // The mask limits the crater scene to the area marked earlier. It must be switched off
        // again below, or the bomb and the nova would be cut by it too.
        g3d->SetMasking(Graphics3D::MASK_DRAW_INSIDE, 0, 0.25f, 0.5f);
        if (mDrawNormally) {
            DrawFramePiece(g, IMAGE_BOOM_FTOP_WIDGET, IMAGE_BOOM_FTOP_WIDGET_ID, 0, 0);
            DrawFramePiece(g, IMAGE_BOOM_FBOTTOM_WIDGET, IMAGE_BOOM_FBOTTOM_WIDGET_ID, 0, 0);
            const int left = S(GetBoardX()), top = S(GetBoardY() - 20);
            if (IMAGE_BOOM_BOARD != nullptr) g->DrawImage(IMAGE_BOOM_BOARD, left, top);
            if (IMAGE_BOOM_CRATER != nullptr) {
                g->PushState();
                // The crater is clipped to a square of 1024 units, so a bomb near the edge does
                // not spill its crater outside the board image.
                g->ClipRect(left, top, S(1024), S(1024));
                Utils::DrawImageCentered(g, IMAGE_BOOM_CRATER, cx, cy);
                g->PopState();
            }
            if (IMAGE_BOOM_FGRIDBAR_TOP != nullptr)
                g->DrawImage(IMAGE_BOOM_FGRIDBAR_TOP, left + S(-16), S(GetBoardY()) + S(-33));
            if (IMAGE_BOOM_FGRIDBAR_BOT != nullptr)
                g->DrawImage(IMAGE_BOOM_FGRIDBAR_BOT, left + S(-7), S(GetBoardY() + 1024) + S(-7));
        }
        g3d->SetMasking(Graphics3D::MASK_OFF);
    }
    if (mDrawNormally) {
        // Unset curves fall back to values that suit them: scale 1 keeps the bomb at normal size,
        // and 0 keeps the angry face hidden.
        const float scale = boardapp::CurveOr(mBombDrawCurves[3], 1);
        DrawPiece(g, bomb, scale);
        DrawPieceText(g, bomb, scale);
        const float angry = boardapp::CurveOr(mBombDrawCurves[2], 0);
        if (angry > 0 && IMAGE_ANGRYBOMB != nullptr) {
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, AlphaByte(angry)));
            // The angry image is drawn at half the bomb's scale and follows its growth.
            Utils::DrawImageCentered(g, IMAGE_ANGRYBOMB, cx, cy, scale / 2, scale / 2);
        }
    }
    if (IMAGE_BOOM_NOVA != nullptr) {
        // The radius curve is used directly as the image scale, and a separate curve gives the
        // opacity.
        const float nova = boardapp::CurveOr(mBombRadiusCurve, 0);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, AlphaByte(boardapp::CurveOr(mBombDrawCurves[1], 0))));
        Utils::DrawImageCentered(g, IMAGE_BOOM_NOVA, cx, cy, nova, nova);
    }
    g->SetColor(Color::White);
}

void Board::DrawBombNuke(Graphics* g) {
    const float scale = boardapp::CurveOr(mBombCurve, 0);
    // Until the curve rises above zero there is nothing to draw. As above, the caller guarantees
    // the piece.
    if (scale <= 0 || IMAGE_BOOM_NUKE == nullptr) return;
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(boardapp::CurveOr(mBombDrawCurves[0], 0))));
    Utils::DrawImageCentered(g, IMAGE_BOOM_NUKE,
                             static_cast<float>(boardapp::ToPixels(static_cast<int64_t>(mBombExplodePiece->CX()))),
                             static_cast<float>(boardapp::ToPixels(static_cast<int64_t>(mBombExplodePiece->CY()))),
                             scale, scale);
    g->SetColor(Color::White);
}

// The wipe reveals what lies under its image from the top: only the part of
// the image below the wipe's edge is drawn. The image is a shared render
// target; once another user has drawn into it the wipe shows nothing.
void Board::DrawWipe(Graphics* g, int width, int height) {
    SharedRenderTarget target;
    // Locking the target under the same size shows which image it holds now. The comparison below
    // then tells whether that is still the wipe's own.
    Image* locked = target.Lock(width, height, 0, "Wipe");
    // On a screen 768 high a wipe at 0.25 puts the edge at row 192, and rows 192 to 767 are still
    // drawn.
    const int edge = std::clamp(static_cast<int>(static_cast<float>(height) * boardapp::CurveOr(mWipePct, 0)), 0, height);
    if (locked != nullptr && locked == mWipeImage && edge < height) {
        const int screenX = mManager != nullptr ? mManager->mWidgetSpaceRect.x : 0;
        g->SetColor(Color::White);
        // Source and destination use the same rows, so the picture stands still while its upper
        // edge moves down. Only the column is shifted, by the widget space.
        g->DrawImage(mWipeImage, TRect<int>(screenX, edge, width, height - edge), TRect<int>(0, edge, width, height - edge));
    }
    // The lock is released on every path, including when the wipe drew nothing.
    target.Unlock();
}

} // namespace Vilo
