/*
 * Draws the dressing shared by dialog widgets: box, frame with decals and close button, list
 * inlays, swipe card and arrow, dividers. Drawing goes through the caller's Graphics, with
 * positions built from layout constants and from the offsets between images in the art. The
 * recurring choice is opaque against translucent: at full alpha parts are simply laid over each
 * other, while below it the lower part is drawn in clipped pieces that leave room for the upper
 * one, since overlapping layers would show through. Two guard classes undo their changes to the
 * Graphics in their destructors, so the ends of blocks matter.
 */
#include <algorithm>
#include <cmath>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

// Counts a missing image as zero wide, so the frame's layout arithmetic can run before the decals
// are tested for null.
int CelW(Image* image) { return image != nullptr ? image->GetCelWidth() : 0; }

// While the frame or the swipe arrow is "left" in place between two screens:
// colourising off and the pushed colour multiplier ignored, both restored at the end.
class Leaving {
public:
    // An inactive guard does nothing at either end. Active guards may nest: DrawDialogBox and
    // DrawDialogFrame each create one, the inner saves the values already switched off and puts
    // those back, and the outer brings back the real ones.
    Leaving(Graphics* g, bool active) : mG(g), mActive(active) {
        if (!mActive) return;
        mColorize = g->mColorizeImages;
        mMultIndex = g->mColorMultIndex;
        g->SetColorizeImages(false);
        g->mColorMultIndex = -1;
        g->SetColor(g->GetColor());
    }
    // The colour is not saved: the current one is set again, so a colour changed while the guard
    // lived outlasts it.
    ~Leaving() {
        if (!mActive) return;
        mG->SetColorizeImages(mColorize);
        mG->mColorMultIndex = mMultIndex;
        mG->SetColor(mG->GetColor());
    }
    Leaving(const Leaving&) = delete;
    Leaving& operator=(const Leaving&) = delete;

private:
    Graphics* mG;
    bool mActive;
    bool mColorize = false;
    int mMultIndex = -1;
};

// Restores the caller's clip rectangle when it ends.
class ClipScope {
public:
    explicit ClipScope(Graphics* g) : mG(g), mSaved(g->mClipRect) {}
    ~ClipScope() { mG->mClipRect = mSaved; }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    // Starts from the saved rectangle, so one piece's clip does not carry over into the next.
    void Clip(const TRect<int>& rect) {
        mG->mClipRect = mSaved;
        mG->ClipRect(rect);
    }

private:
    Graphics* mG;
    TRect<int> mSaved;
};

// Tiles needed to cover a length with tiles of a size; none for an empty length or tile.
int TileCount(int length, int tile) { return length > 0 && tile > 0 ? (length + tile - 1) / tile : 0; }

} // namespace

// A pushed multiplier decides alone: with one in force, the alpha of mColor is not looked at.
// Under an active Leaving the index is -1, so the plain colour counts again. An alpha of 254 is
// already translucent.
bool Qv3Widget::IsOpaque(Graphics* g) {
    const int alpha = g->mColorMultIndex < 0 ? g->mColor.mAlpha : g->mColorMults[g->mColorMultIndex].mAlpha;
    return alpha >= 255;
}

// Gives how far image a lies from image b in the art, scaled by ArtRes() / 1200. With ArtRes() at
// 600, a difference of 30 becomes 30 * 600 / 1200 = 15 pixels.
int Qv3Widget::ArtOffsetX(int a, int b) { return static_cast<int>((ImgXOfs(a) - ImgXOfs(b)) * boardapp::ArtRes() / 1200); }
int Qv3Widget::ArtOffsetY(int a, int b) { return static_cast<int>((ImgYOfs(a) - ImgYOfs(b)) * boardapp::ArtRes() / 1200); }

void Qv3Widget::DrawImageBoxTileCenter(Graphics* g, const TRect<int>& r, Image* image, bool small, int extraX,
                                       int extraY) {
    if (image == nullptr) return;
    const int W = image->GetWidth(), H = image->GetHeight();
    if (W <= 0 || H <= 0) return;
    const int o = small ? QV3WIDGET_IMAGEBOX_OFFSET_SMALL : QV3WIDGET_IMAGEBOX_OFFSET;
    // The corners stop o pixels short of the image's middle, and the band left between them is the
    // tile that repeats. For W = 101, o = 10 and no extra, cw = 50 - 10 = 40 and mw = 101 - 80 =
    // 21.
    const int cw = W / 2 - o + extraX, ch = H / 2 - o + extraY;
    const int mw = W - 2 * cw, mh = H - 2 * ch;
    // A corner larger than the image would read beyond it, so the corners are left out then.
    if (cw > 0 && ch > 0 && cw <= W && ch <= H) {
        g->DrawImage(image, r.x, r.y, TRect<int>(0, 0, cw, ch));
        g->DrawImage(image, r.x + r.width - cw, r.y, TRect<int>(cw + mw, 0, cw, ch));
        g->DrawImage(image, r.x, r.y + r.height - ch, TRect<int>(0, ch + mh, cw, ch));
        g->DrawImage(image, r.x + r.width - cw, r.y + r.height - ch, TRect<int>(cw + mw, ch + mh, cw, ch));
    }
    // A box 200 wide with cw = 40 and mw = 21 has 120 pixels to fill, which takes (120 + 20) / 21
    // = 6 tiles, or 126 pixels. The clips below cut the extra 6, which would otherwise run over
    // the right corner. A box no wider than its two corners gets no tiles across.
    const int n = TileCount(r.width - 2 * cw, mw), m = TileCount(r.height - 2 * ch, mh);
    // The clip saved here may itself be one of DrawDialogFrame's pieces; the tile clips narrow it
    // and never replace it.
    ClipScope clip(g);
    if (n > 0 && ch > 0) {
        clip.Clip(TRect<int>(r.x + cw, r.y, r.width - 2 * cw, r.height));
        for (int i = 0; i < n; ++i) {
            const int x = r.x + cw + i * mw;
            g->DrawImage(image, x, r.y, TRect<int>(cw, 0, mw, ch));
            g->DrawImage(image, x, r.y + r.height - ch, TRect<int>(cw, ch + mh, mw, ch));
        }
    }
    if (m > 0 && cw > 0) {
        clip.Clip(TRect<int>(r.x, r.y + ch, r.width, r.height - 2 * ch));
        for (int j = 0; j < m; ++j) {
            const int y = r.y + ch + j * mh;
            g->DrawImage(image, r.x, y, TRect<int>(0, ch, cw, mh));
            g->DrawImage(image, r.x + r.width - cw, y, TRect<int>(cw + mw, ch, cw, mh));
        }
    }
    if (n > 0 && m > 0) {
        clip.Clip(TRect<int>(r.x + cw, r.y + ch, r.width - 2 * cw, r.height - 2 * ch));
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i)
                g->DrawImage(image, r.x + cw + i * mw, r.y + ch + j * mh, TRect<int>(cw, ch, mw, mh));
    }
}

void Qv3Widget::DrawDialogBox(Graphics* g, TRect<int> box, bool withFrame, FRAME_DECAL_TOP_TYPE top,
                              FRAME_DECAL_BOTTOM_TYPE bottom, Qv3Button* closeButton) {
    // While the frame is left in place, a box already drawn this frame is not drawn again. This
    // method sets the flag but does not clear it, and in ordinary drawing the flag stops nothing.
    if (mLeaveFrame && mDialogBoxDrawnThisFrame) return;
    {
        Leaving leaving(g, mLeaveFrame);
        if (RES_PRESENT(IMAGE_DIALOG_DIALOG_BG)) g->DrawImageBox(box, IMAGE_DIALOG_DIALOG_BG);
        if (withFrame) DrawDialogFrame(g, box, top, bottom, closeButton);
    }
    mDialogBoxDrawnThisFrame = 1;
}

void Qv3Widget::DrawDialogFrame(Graphics* g, TRect<int> box, FRAME_DECAL_TOP_TYPE top, FRAME_DECAL_BOTTOM_TYPE bottom,
                                Qv3Button* button) {
    if (!RES_PRESENT(IMAGE_DIALOG_FRAME)) return;
    Image* frame = IMAGE_DIALOG_FRAME;
    Leaving leaving(g, mLeaveFrame);
    const int bgW = IMAGE_DIALOG_DIALOG_BG != nullptr ? IMAGE_DIALOG_DIALOG_BG->GetWidth() : 0;
    const int bgH = IMAGE_DIALOG_DIALOG_BG != nullptr ? IMAGE_DIALOG_DIALOG_BG->GetHeight() : 0;
    const int X = box.x + ArtOffsetX(IMAGE_DIALOG_FRAME_ID, IMAGE_DIALOG_DIALOG_BG_ID);
    const int Y = box.y + ArtOffsetY(IMAGE_DIALOG_FRAME_ID, IMAGE_DIALOG_DIALOG_BG_ID);
    // The frame keeps the margin it has around the background in the art: with a frame image 120
    // wide, a background 100 wide and a box of 400, Wd = 400 + 120 - 100 = 420. A missing
    // background counts as size zero, so the frame image's full size is added.
    const int Wd = box.width + frame->GetWidth() - bgW, Ht = box.height + frame->GetHeight() - bgH;
    const int Hh = Ht / 2;
    Color color = g->GetColor();
    // Doubling makes the frame solid halfway through a fade: 64 becomes 128, and 128 is capped at
    // 255. With no multiplier in force, the test below is therefore true from 128 up, while 127
    // gives 254 and takes the pieced path.
    color.mAlpha = std::min(255, color.mAlpha * 2);
    g->SetColor(color);
    const bool opaque = IsOpaque(g);
    const TRect<int> grown(X, Y, Wd, Ht);
    const int Wt = CelW(IMAGE_DIALOG_FRAME_DECAL_TOP), Wb = CelW(IMAGE_DIALOG_FRAME_DECAL_BOTTOM);
    const int Wa = CelW(IMAGE_DIALOG_FRAME_DECAL_BOTTOM_ALT);
    {
        ClipScope clip(g);
        if (opaque) {
            DrawImageBoxTileCenter(g, grown, frame, false, 0, 0);
        } else {
            // Each piece redraws the whole frame through a different clip, so the tiling lines up
            // from piece to piece. A piece may ask for more width than is left, such as Wd from a
            // point inside the frame, because the drawing itself ends at X + Wd.
            auto piece = [&](int x, int y, int w, int h) {
                clip.Clip(TRect<int>(x, y, w, h));
                DrawImageBoxTileCenter(g, grown, frame, false, 0, 0);
            };
            const int bx = MENU_FRAME_TO_BUTTON_OFFSET_X;
            int t;
            // The upper half ends at Y + Hh. A top decal splits it into a left and a right piece
            // with a gap between them for the decal.
            if (top == 1) {
                piece(X, Y, Wd / 2 + MENU_FRAME_TO_DECAL_OFFSET_1_X - Wt / 2, Hh);
                t = Wd - bx - (button != nullptr ? X : 0);
                const int u = X + Wd / 2 + Wt / 2 - MENU_FRAME_TO_DECAL_OFFSET_2_X;
                piece(u, Y, t + X - u, Hh);
            } else {
                piece(X, Y, Wd - bx - X, Hh);
                t = Wd - bx;
            }
            // With a close button, the right-hand column starts lower down, leaving the button's
            // place empty so that the frame does not show through it.
            if (button != nullptr) {
                const int yb = button->mHeight + Y - MENU_FRAME_TO_BUTTON_OFFSET_Y + MENU_FRAME_TO_BUTTON_OFFSET_YA;
                piece(t + X, yb, Wd, Y + Hh - yb);
            } else {
                piece(t + X, Y, Wd, Hh);
            }
            switch (bottom) {
            case 1:
                piece(X, Y + Hh, Wd / 2 + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_1_X - Wb / 2, Hh);
                piece(X + Wd / 2 + Wb / 2 + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_2A_X - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_2_X,
                      Y + Hh, Wd, Hh);
                break;
            case 2:
                piece(X, Y + Hh, Wd / 2 + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_SINGLE_1_X - Wa / 2, Hh);
                piece(X + Wd / 2 + Wa / 2 - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_SINGLE_2_X, Y + Hh, Wd, Hh);
                break;
            // Three pieces leave two gaps, one for each decal. F is relative to X, while J and A
            // are positions. With X = 0, Wd = 600, Wa = 100, a double offset of 80 and the fine
            // offsets at 0: F = 170, J = 430 and A = 270, so the middle piece is 430 - 100 - 270 =
            // 60 wide and the gaps are 170 to 270 and 330 to 430.
            case 3: {
                const int F = MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_1_X + Wd / 2 - Wa / 2 - QV3WIDGET_BOTTOM_DECAL_DOUBLE_OFFSET;
                const int J = X + Wd / 2 + Wa / 2 + QV3WIDGET_BOTTOM_DECAL_DOUBLE_OFFSET - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_2_X;
                const int A = X + F + Wa - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_3_X;
                piece(X, Y + Hh, F, Hh);
                piece(J + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_2A_X, Y + Hh, Wd, Hh);
                piece(A, Y + Hh, J + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_4_X - Wa - A, Hh);
                break;
            }
            default: piece(X, Y + Hh, Wd, Hh); break;
            }
        }
        if (top == 1 && RES_PRESENT(IMAGE_DIALOG_FRAME_DECAL_TOP)) {
            const int dy = ArtOffsetY(IMAGE_DIALOG_FRAME_DECAL_TOP_ID, IMAGE_DIALOG_FRAME_ID);
            // The clip starts where the left piece ended and, for an even Wt, ends at u where the
            // right piece begins, so decal and frame meet without blending over each other.
            if (!opaque)
                clip.Clip(TRect<int>(X + Wd / 2 + MENU_FRAME_TO_DECAL_OFFSET_1_X - Wt / 2, Y + dy,
                                     Wt - MENU_FRAME_TO_DECAL_OFFSET_1_X - MENU_FRAME_TO_DECAL_OFFSET_2_X, Ht));
            g->DrawImage(IMAGE_DIALOG_FRAME_DECAL_TOP, X + Wd / 2 - Wt / 2, Y + dy);
        }
        // Values 2 and 3 share the alternative decal. It is also picked for a value outside 1 to
        // 3, but the range test below then keeps it from being drawn.
        Image* decal = bottom == 1 ? IMAGE_DIALOG_FRAME_DECAL_BOTTOM : IMAGE_DIALOG_FRAME_DECAL_BOTTOM_ALT;
        const int decalId = bottom == 1 ? IMAGE_DIALOG_FRAME_DECAL_BOTTOM_ID : IMAGE_DIALOG_FRAME_DECAL_BOTTOM_ALT_ID;
        if (bottom >= 1 && bottom <= 3 && decal != nullptr) {
            // The art offset counts from the top of the frame image, so the image's height is
            // taken off to hang the decal from the bottom of the stretched frame. With an image
            // 200 high, Ht = 500 and an offset of 180, y = Y + 480, which is 20 above the bottom
            // as in the art.
            const int y = Y + Ht + ArtOffsetY(decalId, IMAGE_DIALOG_FRAME_ID) - frame->GetHeight();
            auto clipDecal = [&](int x, int width) {
                if (!opaque) clip.Clip(TRect<int>(x, y, width, Ht));
            };
            if (bottom == 1) {
                clipDecal(X + Wd / 2 + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_1_X - Wb / 2,
                          Wb - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_1_X - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_2_X);
                g->DrawImage(decal, X + Wd / 2 - Wb / 2, y);
            } else if (bottom == 2) {
                clipDecal(X + Wd / 2 + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_SINGLE_1_X - Wa / 2,
                          Wa - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_SINGLE_1_X - MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_SINGLE_2A_X);
                g->DrawImage(decal, X + Wd / 2 - Wa / 2, y);
            } else {
                // The two copies stand equally far from the middle, the right one mirrored. Each
                // is drawn before the clip is moved on to the other.
                const int left = X + Wd / 2 - Wa / 2 - QV3WIDGET_BOTTOM_DECAL_DOUBLE_OFFSET;
                const int right = X + Wd / 2 + QV3WIDGET_BOTTOM_DECAL_DOUBLE_OFFSET - Wa / 2;
                clipDecal(left + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_1_X, Wa - 2 * MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_1_X);
                g->DrawImage(decal, left, y);
                clipDecal(right + MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_2_X, Wa - 2 * MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_2_X);
                g->DrawImageMirror(decal, right, y, true);
            }
        }
    }
    // The clips of the frame pieces have ended here, but the doubled alpha still applies to the
    // button.
    if (button == nullptr) return;
    if (opaque) {
        g->PushState();
        g->ClearClipRect();
        button->DrawCrossButton(g);
        g->PopState();
        return;
    }
    // GetAbsPos is absolute while clips are given relative to the translation of g, so the
    // translation comes off: 500 with mTransX at 200 gives 300.
    const TPoint<int> abs = button->GetAbsPos();
    const int bx = abs.x - static_cast<int>(g->mTransX), by = abs.y - static_cast<int>(g->mTransY);
    // The button is drawn once through each clip. The two meet at by +
    // MENU_FRAME_TO_BUTTON_OFFSET_Y2A without overlapping, so no translucent pixel blends twice,
    // and the upper one is shifted sideways from the button's left edge to keep clear of the frame
    // there.
    const TRect<int> pieces[] = {
        TRect<int>(bx + MENU_FRAME_TO_BUTTON_OFFSET_XA, by, Wd, MENU_FRAME_TO_BUTTON_OFFSET_Y2A),
        TRect<int>(bx, by + MENU_FRAME_TO_BUTTON_OFFSET_Y2A, Wd, Ht)};
    for (const TRect<int>& clipRect : pieces) {
        g->PushState();
        g->ClipRect(clipRect);
        button->DrawCrossButton(g);
        g->PopState();
    }
}

// Here x and y are the centre. A zero width or height means the cel's own, each decided
// separately, so giving one does not scale the other in proportion.
void Qv3Widget::DrawImageCentered(Graphics* g, Image* image, int cel, int x, int y, int w, int h) {
    if (image == nullptr) return;
    if (w == 0) w = image->GetCelWidth();
    if (h == 0) h = image->GetCelHeight();
    g->DrawImageCel(image, TRect<int>(x - w / 2, y - h / 2, w, h), cel);
}

// The unnamed int has no effect. The card variant insets the header and footer strips by its own
// margins; the plain one leaves those insets at zero.
void Qv3Widget::DrawInlayBox(Graphics* g, TRect<int> r, int, bool card) {
    int left = 0, top = 0, right = 0;
    if (card) {
        if (RES_PRESENT(IMAGE_DIALOG_SWIPE_CARD))
            g->DrawImageBox(TRect<int>(r.x, r.y + LISTBOX_BG_OFFSET_TOP, r.width,
                                       r.height - LISTBOX_BG_OFFSET_TOP - LISTBOX_BG_OFFSET_BOTTOM),
                            IMAGE_DIALOG_SWIPE_CARD);
        left = LISTBOX_DARK_BG_OFFSET_LEFT;
        top = LISTBOX_DARK_BG_OFFSET_TOP;
        right = LISTBOX_DARK_BG_OFFSET_RIGHT;
    } else {
        // DrawBorderInlay replaces the clip of g and does not put it back, so the header, footer
        // and curls below are drawn under the clip it chose.
        DrawBorderInlay(g, TRect<int>(r.x + LISTBOX_BG_OFFSET_NON_SHADOW_LEFT, r.y + LISTBOX_BG_OFFSET_NON_SHADOW_TOP,
                                      r.width - LISTBOX_BG_OFFSET_NON_SHADOW_LEFT - LISTBOX_BG_OFFSET_NON_SHADOW_RIGHT,
                                      r.height - LISTBOX_BG_OFFSET_NON_SHADOW_TOP - LISTBOX_BG_OFFSET_NON_SHADOW_BOTTOM));
    }
    const int stripX = r.x + left + LISTBOX_HEADING_OFFSET_LEFT;
    const int stripW = r.width - LISTBOX_HEADING_OFFSET_RIGHT - right - left - LISTBOX_HEADING_OFFSET_LEFT;
    if (Image* header = IMAGE_DIALOG_LISTBOX_HEADER)
        g->DrawImageBox(TRect<int>(stripX, r.y + top + LISTBOX_HEADING_OFFSET, stripW, header->GetHeight()), header);
    // Placed upward from the bottom edge, with the top inset serving here as well.
    if (Image* footer = IMAGE_DIALOG_LISTBOX_FOOTER)
        g->DrawImageBox(TRect<int>(stripX, r.y + r.height - top - LISTBOX_FOOTING_OFFSET - footer->GetHeight(), stripW,
                                   footer->GetHeight()),
                        footer);
    Image* gem = IMAGE_DIALOG_DIVIDER_GEM;
    Image* divider = IMAGE_DIALOG_DIVIDER;
    if (gem == nullptr || divider == nullptr) return;
    const float s = HIGHSCORESWIDGET_BOTTOM_CURL_SCALE;
    const int A = static_cast<int>(s * gem->GetWidth()), B = static_cast<int>(s * gem->GetHeight());
    const int gemY = r.y + r.height - HIGHSCORESWIDGET_BOTTOM_CURL_Y - B;
    g->DrawImage(gem, r.x + r.width / 2 - A / 2, gemY, A, B);
    const int dw = static_cast<int>(s * divider->GetCelWidth()), dh = static_cast<int>(s * divider->GetCelHeight());
    const int dy = gemY - ArtOffsetY(IMAGE_DIALOG_DIVIDER_GEM_ID, IMAGE_DIALOG_DIVIDER_ID);
    const TRect<int> cel0 = divider->GetCelRect(0);
    // The curls mirror each other about the gem. With r.x = 0, a width of 400, A = 40, dw = 100
    // and a curl offset of 5, the gem covers 180 to 220, the right curl starts at 215 and the left
    // one runs from 85 to 185, so each laps 5 pixels over the gem.
    g->DrawImageMirror(divider, TRect<int>(r.x + r.width / 2 + A / 2 - HIGHSCORESWIDGET_BOTTOM_CURL_OFFSET, dy, dw, dh),
                       cel0, true);
    g->DrawImageMirror(divider,
                       TRect<int>(r.x + r.width / 2 - A / 2 + HIGHSCORESWIDGET_BOTTOM_CURL_OFFSET - dw, dy, dw, dh),
                       cel0, false);
}

void Qv3Widget::DrawBorderInlay(Graphics* g, TRect<int> r) {
    // The stored rectangle is absolute, hence the subtraction of the translation. This sets the
    // clip outright instead of narrowing the caller's, and does so even when the border image is
    // absent.
    if (mBorderInlayClipRect != nullptr) {
        const TRect<int>& clip = *mBorderInlayClipRect;
        g->SetClipRect(clip.x - static_cast<int>(g->mTransX), clip.y - static_cast<int>(g->mTransY), clip.width,
                       clip.height);
    } else {
        g->ClearClipRect();
    }
    if (!RES_PRESENT(IMAGE_DIALOG_BORDER)) return;
    // Grown by the same offset on both sides, so the border stays centred on r.
    g->DrawImageBox(TRect<int>(r.x - BORDER_INLAY_OFFSET_X, r.y - BORDER_INLAY_OFFSET_Y,
                               r.width + 2 * BORDER_INLAY_OFFSET_X, r.height + 2 * BORDER_INLAY_OFFSET_Y),
                    IMAGE_DIALOG_BORDER);
}

void Qv3Widget::DrawSwipeInlay(Graphics* g, int y, int h, int panelWidth, bool) {
    // The inlay keeps the same margin on both sides of the panel it is drawn on.
    const int x = MENU_INSIDE_CLIPPING_OFFSET_LEFT;
    // With a margin of 20 and a panel of 600, the span runs from 20 for 560 pixels, with the arrow
    // at 300. A panel no wider than its two margins gives w <= 0, and nothing is drawn.
    DrawSwipeInlaySpan(g, x, panelWidth - 2 * x, y, h, panelWidth / 2);
}

void Qv3Widget::DrawSwipeInlaySpan(Graphics* g, int x, int w, int y, int h, int arrowX) {
    Image* area = IMAGE_DIALOG_SWIPE_AREA;
    if (area == nullptr || w <= 0) return;
    const TRect<int> inlay(x, y + MENU_INLAY_OFFSET_TOP, w, h - MENU_INLAY_OFFSET_TOP - MENU_INLAY_OFFSET_BOTTOM);
    if (IsOpaque(g)) {
        g->DrawImageBox(inlay, area);
        return;
    }
    const Color before = g->GetColor();
    Color faint = before;
    // The tenth power keeps the inlay almost invisible until the fade is nearly done: alpha 128
    // gives 0 and 230 gives 90.
    faint.mAlpha = static_cast<int>(255 * std::pow(before.mAlpha / 255.0, 10));
    g->SetColor(faint);
    const int c = arrowX, k = MENU_SWIPE_ARROW_CLIP_OFFSET;
    const int gap = h - MENU_SWIPE_ARROW_CLIP_OFFSET_Y_1 - MENU_INLAY_OFFSET_TOP - MENU_INLAY_OFFSET_BOTTOM;
    // Left, right, above and below the arrow. Together they leave a hole 2 * k wide around arrowX,
    // which begins MENU_SWIPE_ARROW_CLIP_OFFSET_Y_1 above the inlay's bottom edge and is
    // MENU_SWIPE_ARROW_CLIP_OFFSET_Y_2 high.
    const TRect<int> pieces[] = {TRect<int>(x, inlay.y, c - k - x, inlay.height),
                                 TRect<int>(c + k, inlay.y, x + w - c + k, inlay.height),
                                 TRect<int>(c - k, inlay.y, 2 * k, gap),
                                 TRect<int>(c - k, y + gap + MENU_INLAY_OFFSET_TOP + MENU_SWIPE_ARROW_CLIP_OFFSET_Y_2, 2 * k, h)};
    ClipScope clip(g);
    for (const TRect<int>& piece : pieces) {
        clip.Clip(piece);
        g->DrawImageBox(inlay, area);
    }
    g->SetColor(before);
}

// Overwrites the translation, colour and colourising of g and leaves them so; a caller that still
// needs the old values has to save them first.
void Qv3Widget::DrawSwipeArrowOverlay(Graphics* g, Widget& widget, const Color& color) {
    const TPoint<int> at = widget.GetAbsPos();
    // Without a manager the origin is zero and the widget's absolute position is used as it is.
    const TRect<int> origin = widget.mManager != nullptr ? widget.mManager->mWidgetSpaceRect : TRect<int>();
    g->mTransX = static_cast<float>(at.x - origin.x);
    g->mTransY = static_cast<float>(at.y - origin.y);
    g->SetColor(color);
    g->SetColorizeImages(true);
    DrawSwipeArrow(g, widget.mWidth / 2, widget.mHeight, false);
}

void Qv3Widget::DrawSwipeArrow(Graphics* g, int x, int y, bool shadow) {
    Image* arrow = IMAGE_DIALOG_SWIPE_AREA_ARROW;
    if (arrow == nullptr) return;
    g->PushState();
    // The arrow may reach outside the caller's clip; PopState brings that clip back.
    g->ClearClipRect();
    {
        // The shadow keeps the normal colour handling even while the arrow is left in place. The
        // inner block ends this guard before PopState, so the two undo in reverse order.
        Leaving leaving(g, mLeaveSwipeArrow && !shadow);
        // The given x is the arrow's centre line and y the level its bottom edge is measured up
        // from.
        x -= SWIPE_SELECTION_ARROW_OFFSET_X + arrow->GetCelWidth() / 2;
        if (shadow) {
            if (Image* background = IMAGE_DIALOG_SWIPE_AREA_ARROW_BG) {
                Color faint = g->GetColor();
                // The fourth power makes the shadow fade faster than the arrow: alpha 128 gives
                // 16, while 255 stays 255.
                faint.mAlpha = static_cast<int>(255 * std::pow(faint.mAlpha / 255.0, 4));
                g->SetColor(faint);
                g->DrawImageF(background, static_cast<float>(x + ArtOffsetX(IMAGE_DIALOG_SWIPE_AREA_ARROW_BG_ID, IMAGE_DIALOG_SWIPE_AREA_ARROW_ID)),
                              y + ArtOffsetY(IMAGE_DIALOG_SWIPE_AREA_ARROW_BG_ID, IMAGE_DIALOG_SWIPE_AREA_ARROW_ID) -
                                  SWIPE_SELECTION_ARROW_OFFSET_Y - arrow->GetCelHeight() +
                                  SWIPE_SELECTION_ARROW_SHADOW_OFFSET_Y);
            }
        } else {
            g->DrawImage(arrow, x, y - SWIPE_SELECTION_ARROW_OFFSET_Y - arrow->GetCelHeight());
        }
    }
    g->PopState();
}

// r is the card without its shadow. Asking for the shadow grows the rectangle outward, so the
// card's face stays where the caller put it. A missing image is caught by the box drawing.
void Qv3Widget::DrawSwipeCard(Graphics* g, TRect<int> r, bool withShadow) {
    if (withShadow)
        r = TRect<int>(r.x - SWIPE_CARD_SHADOW_SIZE_LEFT, r.y - SWIPE_CARD_SHADOW_SIZE_TOP,
                       r.width + SWIPE_CARD_SHADOW_SIZE_LEFT + SWIPE_CARD_SHADOW_SIZE_RIGHT,
                       r.height + SWIPE_CARD_SHADOW_SIZE_TOP + SWIPE_CARD_SHADOW_SIZE_BOTTOM);
    DrawImageBoxTileCenter(g, r, IMAGE_DIALOG_SWIPE_CARD, true, 0, 0);
}

void Qv3Widget::DrawDividerCentered(Graphics* g, int x, int y, bool) {
    Image* gem = IMAGE_DIALOG_DIVIDER_GEM;
    Image* divider = IMAGE_DIALOG_DIVIDER;
    if (gem == nullptr || divider == nullptr) return;
    const int halfGemW = gem->GetCelWidth() / 2, halfGemH = gem->GetCelHeight() / 2;
    g->DrawImage(gem, x - halfGemW, y - halfGemH);
    const int dy = ArtOffsetY(IMAGE_DIALOG_DIVIDER_GEM_ID, IMAGE_DIALOG_DIVIDER_ID);
    // Taking dy off the gem's top edge keeps the gem and the divider at the heights they have to
    // each other in the art.
    const int dividerY = y - dy - halfGemH;
    // The two halves lie symmetrically about the gem: the left one ends at
    // the gem's left edge (less its offset), the mirrored right one starts
    // at its right edge (plus its offset), whatever the art's own offsets.
    const int halfGemScaled = static_cast<int>(halfGemW * g->mScaleX);
    g->DrawImage(divider, x - halfGemScaled - MENU_DIVIDER_DIAMOND_OFFSET_LEFT - divider->GetCelWidth(), dividerY);
    const TRect<int> cel = divider->GetCelRect(0);
    g->DrawImageMirror(divider,
                       TRect<int>(x + halfGemScaled + MENU_DIVIDER_DIAMOND_OFFSET_RIGHT, dividerY, cel.width, cel.height),
                       cel, true);
}

void Qv3Widget::DrawDividerLine(Graphics* g, int width, int y, bool flipped) {
    Image* header = IMAGE_DIALOG_HEADER;
    // The width test also protects the division in the flipped case.
    if (header == nullptr || header->GetWidth() <= 0) return;
    // The upright line sits at a fixed offset from the top; y counts only when flipped.
    if (!flipped) {
        g->DrawImageBox(TRect<int>(MENU_DIVIDERLINE_OFFSET_X, MENU_DIVIDERLINE_OFFSET_Y,
                                   width - 2 * MENU_DIVIDERLINE_OFFSET_X, header->GetHeight()),
                        header);
        return;
    }
    // Upside down and stretched about its middle to the panel's width: it
    // spans the panel from edge to edge (centred on the panel, not on the
    // art's own middle, which would leave it hanging off the panel's left).
    Transform transform;
    // A panel of 600 and a header of 300 give a horizontal scale of 2; the negative vertical scale
    // turns the art over without changing its height.
    transform.Scale(static_cast<float>(width) / header->GetWidth(), -1.0f);
    g->DrawImageTransformF(header, transform, width / 2.0f,
                           static_cast<float>(y - MENU_DIVIDERLINE_OFFSET_Y + header->GetHeight()));
}

} // namespace Vilo
