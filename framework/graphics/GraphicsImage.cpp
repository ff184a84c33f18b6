// Image drawing of the drawing context: plain, scaled, stretched, mirrored,
// rotated, matrix and transform blits, cels, nine-grid boxes and triangles.
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/foundation/Transform.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/VisibleCells.h"

namespace Vilo {

namespace {

TRect<int> WholeImage(const Image* image) { return TRect<int>(0, 0, image->GetWidth(), image->GetHeight()); }

// True when source lies inside the image; sources that do not are never drawn,
// so no device reads outside an image's pixels.
bool SourceInsideImage(const Image* image, const TRect<int>& source) {
    // The sums are widened to 64 bits, so a huge x plus width cannot wrap around and pass the
    // test.
    return source.x >= 0 && source.y >= 0 && (long long)source.x + source.width <= image->GetWidth() &&
           (long long)source.y + source.height <= image->GetHeight();
}

// How far into a rectangle at position `at` its non-empty clipped part starts,
// at `clippedAt`. That part lies inside the rectangle, so the distance fits an
// int even where subtracting the two positions as ints would overflow.
int ClipOffset(int clippedAt, int at) { return int((long long)clippedAt - at); }

// A position moved by the context's translation, held in the int range (text
// places glyphs of absurd offsets at the ends of that range).
int Translated(int at, float by) {
    // The fraction of the translation is cut off before the addition, so 2.7 moves a position by
    // 2.
    return int(std::clamp<long long>((long long)at + int(by), std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

} // namespace

ImageObserver* Graphics::msImageObserver = nullptr;
// Counts the draws in progress on this thread. A draw that finds it at 0 is the outermost one and
// reports itself; the draws it is made of find a higher value and stay silent.
thread_local int Graphics::ObservedDraw::tDepth = 0;

// The depth is raised first in the condition, so it counts even when there is no image or
// observer. The reported rectangle is the one before clipping.
Graphics::ObservedDraw::ObservedDraw(const Graphics& g, Image* image, const TRect<int>& rect) {
    if (tDepth++ == 0 && image != nullptr && msImageObserver != nullptr) msImageObserver->ImageDrawn(g, image, rect);
}

// Translation comes first and scaling second, because the scale origin is kept in translated
// coordinates.
TRect<int> Graphics::OnDestination(const TRect<int>& rect) const {
    const int x = Translated(rect.x, mTransX), y = Translated(rect.y, mTransY);
    return IsScaled() ? ScaledRect(x, y, rect.width, rect.height) : TRect<int>(x, y, rect.width, rect.height);
}

// Expects a position that is already translated. The corner is rounded down and the size up: with
// origin 0 and scale 1.5, x = 3 and w = 5 become 4 and 8. The size depends on w and h alone, so
// equal pieces stay equal wherever they are placed.
TRect<int> Graphics::ScaledRect(int x, int y, int w, int h) const {
    return TRect<int>(int(mScaleOriginX + std::floor((x - mScaleOriginX) * mScaleX)),
                      int(mScaleOriginY + std::floor((y - mScaleOriginY) * mScaleY)), int(std::ceil(w * mScaleX)),
                      int(std::ceil(h * mScaleY)));
}

// The image must not be null, as its size is read at once for the report.
void Graphics::DrawImage(Image* image, int x, int y) {
    const ObservedDraw observed(*this, image, OnDestination(TRect<int>(x, y, image->GetWidth(), image->GetHeight())));
    // The overload with a source rectangle adds the translation itself, so this hand-over has to
    // come before x and y are translated.
    if (IsScaled()) {
        DrawImage(image, x, y, WholeImage(image));
        return;
    }
    x = Translated(x, mTransX);
    y = Translated(y, mTransY);
    TRect<int> dest = TRect<int>(x, y, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    if (dest.width < 1 || dest.height < 1) return;
    // What the clip removed on the left or top is skipped in the source too. A 64 pixel wide image
    // at x = -10 with a clip starting at 0 leaves a destination 54 wide and a source that starts
    // at column 10. Blt receives no clip rectangle, so this cut is the one that keeps the draw
    // inside the clip.
    TRect<int> source(ClipOffset(dest.x, x), ClipOffset(dest.y, y), dest.width, dest.height);
    SetAsCurrentContext();
    mDevice->Blt(image, dest.x, dest.y, source, GetImageColor(), mDrawMode);
}

// A null image or a source reaching outside the image draws nothing and is not reported to the
// observer.
void Graphics::DrawImage(Image* image, int x, int y, const TRect<int>& source) {
    if (image == nullptr || !SourceInsideImage(image, source)) return;
    const ObservedDraw observed(*this, image, OnDestination(TRect<int>(x, y, source.width, source.height)));
    x = Translated(x, mTransX);
    y = Translated(y, mTransY);
    if (IsScaled()) {
        // A scaled draw goes to the device uncut together with the clip rectangle, since cutting
        // the destination here would need a fractional cut in the source.
        SetAsCurrentContext();
        mDevice->BltStretched(image, ScaledRect(x, y, source.width, source.height), source, mClipRect,
                              GetImageColor(), mDrawMode, mFastStretch, false);
        return;
    }
    TRect<int> dest = TRect<int>(x, y, source.width, source.height).Intersection(mClipRect);
    if (dest.width < 1 || dest.height < 1) return;
    // Same cut as for a whole image, but counted from the corner of the requested source
    // rectangle.
    TRect<int> narrowed(source.x + ClipOffset(dest.x, x), source.y + ClipOffset(dest.y, y), dest.width, dest.height);
    SetAsCurrentContext();
    mDevice->Blt(image, dest.x, dest.y, narrowed, GetImageColor(), mDrawMode);
}

void Graphics::DrawImageF(Image* image, float x, float y) { DrawImageF(image, x, y, WholeImage(image)); }

// Keeps the fraction of position and translation for the device, which also receives the clip
// rectangle. The truncated rectangle is for the observer alone, and the context's scale does not
// enter.
void Graphics::DrawImageF(Image* image, float x, float y, const TRect<int>& source) {
    const ObservedDraw observed(
        *this, image, TRect<int>(int(x + mTransX), int(y + mTransY), source.width, source.height));
    SetAsCurrentContext();
    mDevice->BltF(image, x + mTransX, y + mTransY, source, mClipRect, GetImageColor(), mDrawMode);
}

// Stretches source over dest, with the context's translation and scale applied to dest. The final
// false asks for an unmirrored picture; DrawImageMirror passes true in that place.
void Graphics::DrawImage(Image* image, const TRect<int>& dest, const TRect<int>& source) {
    const ObservedDraw observed(*this, image, OnDestination(dest));
    const int x = Translated(dest.x, mTransX);
    const int y = Translated(dest.y, mTransY);
    TRect<int> target = IsScaled() ? ScaledRect(x, y, dest.width, dest.height)
                                   : TRect<int>(x, y, dest.width, dest.height);
    SetAsCurrentContext();
    mDevice->BltStretched(image, target, source, mClipRect, GetImageColor(), mDrawMode, mFastStretch, false);
}

// Stretches the whole image to w by h. The position is translated, but the context's scale does
// not enter, and the observer is told the same unscaled rectangle.
void Graphics::DrawImage(Image* image, int x, int y, int w, int h) {
    const ObservedDraw observed(*this, image, TRect<int>(Translated(x, mTransX), Translated(y, mTransY), w, h));
    SetAsCurrentContext();
    mDevice->BltStretched(image, TRect<int>(Translated(x, mTransX), Translated(y, mTransY), w, h), WholeImage(image),
                          mClipRect, GetImageColor(), mDrawMode, mFastStretch, false);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror) {
    DrawImageMirror(image, x, y, WholeImage(image), mirror);
}

// Without mirroring this is the plain draw, including its handling of the scale. The mirrored path
// below uses the translation alone.
void Graphics::DrawImageMirror(Image* image, int x, int y, const TRect<int>& source, bool mirror) {
    if (!mirror) {
        DrawImage(image, x, y, source);
        return;
    }
    if (!SourceInsideImage(image, source)) return;
    // Built while x and y are still untranslated; after the next two lines the translation would
    // be added twice.
    const ObservedDraw observed(*this, image, TRect<int>(Translated(x, mTransX), Translated(y, mTransY), source.width, source.height));
    x = Translated(x, mTransX);
    y = Translated(y, mTransY);
    TRect<int> dest = TRect<int>(x, y, source.width, source.height).Intersection(mClipRect);
    // Example for the flipped source: 20 columns drawn at x = -5 against a clip starting at 0
    // leave 15, and its x is source.x + (20 - 15) - 5, so the last five columns are dropped. If
    // five are cut on the right instead, the offset is 0 and the source starts at column 5.
    if (dest.width < 1 || dest.height < 1) return;
    // The picture is flipped: columns cut on the left of the destination come
    // off the right of the source.
    TRect<int> flipped(source.x + (source.width - dest.width) - ClipOffset(dest.x, x), source.y + ClipOffset(dest.y, y),
                       dest.width, dest.height);
    SetAsCurrentContext();
    mDevice->BltMirror(image, dest.x, dest.y, flipped, GetImageColor(), mDrawMode);
}

// Unlike the unmirrored branch, which hands over to DrawImage and its scaling, the mirrored one
// stretches to dest moved by the translation alone.
void Graphics::DrawImageMirror(Image* image, const TRect<int>& dest, const TRect<int>& source, bool mirror) {
    if (!mirror) {
        DrawImage(image, dest, source);
        return;
    }
    const TRect<int> target(Translated(dest.x, mTransX), Translated(dest.y, mTransY), dest.width, dest.height);
    const ObservedDraw observed(*this, image, target);
    SetAsCurrentContext();
    mDevice->BltStretched(image, target, source, mClipRect, GetImageColor(), mDrawMode, mFastStretch, true);
}

// A null source means the whole image. The centre is given relative to the top left corner of the
// drawn area, and the device does the clipping.
void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const TRect<int>* source) {
    SetAsCurrentContext();
    mDevice->BltRotated(image, x + mTransX, y + mTransY, source != nullptr ? *source : WholeImage(image), mClipRect,
                        GetImageColor(), mDrawMode, angle, centerX, centerY);
}

// Turns around the exact middle: an area 25 wide gets centre 12.5.
void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const TRect<int>* source) {
    const TRect<int> area = source != nullptr ? *source : WholeImage(image);
    DrawImageRotatedF(image, x, y, angle, area.width / 2.0f, area.height / 2.0f, source);
}

// Here the middle is a whole pixel: an area 25 wide gets centre 12, half a pixel away from the
// float variant.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const TRect<int>* source) {
    const TRect<int> area = source != nullptr ? *source : WholeImage(image);
    DrawImageRotated(image, x, y, angle, area.width / 2, area.height / 2, source);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const TRect<int>* source) {
    DrawImageRotatedF(image, float(x), float(y), angle, float(centerX), float(centerY), source);
}

void Graphics::DrawImageMatrix(Image* image, const ViloMatrix3& matrix, const TRect<int>& source, float x,
                               float y) {
    SetAsCurrentContext();
    mDevice->BltMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, GetImageColor(), mDrawMode, source,
                       mLinearBlend);
}

// The four public variants differ in the source rectangle and in the last argument, which lets the
// F variants keep fractional positions.
void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y) {
    DrawImageTransformHelper(image, transform, WholeImage(image), x, y, false);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, const TRect<int>& source, float x,
                                  float y) {
    DrawImageTransformHelper(image, transform, source, x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, float x, float y) {
    DrawImageTransformHelper(image, transform, WholeImage(image), x, y, true);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, const TRect<int>& source, float x,
                                   float y) {
    DrawImageTransformHelper(image, transform, source, x, y, true);
}

// x and y say where the middle of the source goes, not its corner. The cases are tried from the
// most general to the simplest, and each returns, so the order matters: a transform with rotation
// does not reach the scale branch.
void Graphics::DrawImageTransformHelper(Image* image, const Transform& transform, const TRect<int>& source,
                                        float x, float y, bool useFloat) {
    // With a 3D extension the float variants take the matrix path for simple transforms too; the
    // integer variants take it for complex ones alone.
    if (transform.mIsComplex || (Get3D() != nullptr && useFloat)) {
        DrawImageMatrix(image, transform.GetMatrix(), source, x, y);
        return;
    }
    const float halfW = source.width / 2.0f;
    const float halfH = source.height / 2.0f;

    if (transform.mHasRotation) {
        // The turning point is the middle of the source moved back by the first translation, and
        // the corner is placed so that this point lands on x plus the second one. For a source 40
        // wide, mPreTransX = 5, mPostTransX = 0 and x = 100, cx is 15 and px is 85.5, which the
        // integer variant cuts to 85.
        const float cx = halfW - transform.mPreTransX;
        const float cy = halfH - transform.mPreTransY;
        const float px = x + transform.mPostTransX - cx + 0.5f;
        const float py = y + transform.mPostTransY - cy + 0.5f;
        if (useFloat)
            DrawImageRotatedF(image, px, py, transform.mAngle, cx, cy, &source);
        else
            DrawImageRotated(image, int(px), int(py), transform.mAngle, int(cx), int(cy), &source);
        return;
    }

    if (transform.mHasScale) {
        // A pure left-right flip keeps its size, so it is drawn pixel for pixel instead of being
        // stretched.
        if (transform.mScaleFactorX == -1 && transform.mScaleFactorY == 1) {
            DrawImageMirror(image, int(x + transform.mPreTransX + transform.mPostTransX - halfW + 0.5f),
                            int(y + transform.mPreTransY + transform.mPostTransY - halfH + 0.5f), source, true);
            return;
        }
        const bool mirror = transform.mScaleFactorX == -1;
        // Half of the scaled size, measured from the middle: a source 40 wide at factor 2 gives sw
        // = 40, hence a left edge at x - 40 and a width of 80 when there is no translation. The
        // rectangle is in whole pixels for the float variants as well.
        const float sw = halfW * transform.mScaleFactorX;
        const float sh = halfH * transform.mScaleFactorY;
        DrawImageMirror(image,
                        TRect<int>(int(x + transform.mPostTransX - sw), int(y + transform.mPostTransY - sh),
                                   int(2 * sw), int(2 * sh)),
                        source, mirror);
        return;
    }

    // Plain translation goes from the middle to the corner; the added half makes the cut to int
    // round to the nearest pixel for positive positions. With x = 100 and a source 25 wide, px is
    // 88.
    const float px = x + transform.mPreTransX + transform.mPostTransX - halfW + 0.5f;
    const float py = y + transform.mPreTransY + transform.mPostTransY - halfH + 0.5f;
    if (useFloat)
        DrawImageF(image, px, py, source);
    else
        DrawImage(image, int(px), int(py), source);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel, int inset) {
    // Guards the division and remainder below against an image without columns.
    if (image->mCelCols <= 0) return;
    // Cels are numbered row by row: with 4 columns, cel 6 is column 2 of row 1. A negative number
    // yields a negative column or row, which CelRect rejects.
    DrawImageCel(image, x, y, cel % image->mCelCols, cel / image->mCelCols, inset);
}

namespace {

// The cel's rectangle shrunk by inset on every side; false when the cel is outside the grid.
bool CelRect(const Image* image, int col, int row, int inset, TRect<int>& rect) {
    if (row < 0 || row >= image->mCelRows || col < 0 || col >= image->mCelCols) return false;
    const int w = image->GetCelWidth();
    const int h = image->GetCelHeight();
    // With cels of 32 by 32, column 2 of row 1 starts at (64, 32); an inset of 1 turns it into
    // (65, 33) with size 30 by 30.
    rect = TRect<int>(col * w, row * h, w, h);
    if (inset > 0) rect.Inflate(-inset, -inset);
    return true;
}

} // namespace

// The inset trims the source without moving the target, so the first remaining pixel lands on x,
// y. A cel outside the grid draws nothing.
void Graphics::DrawImageCel(Image* image, int x, int y, int col, int row, int inset) {
    TRect<int> rect;
    if (CelRect(image, col, row, inset, rect)) DrawImage(image, x, y, rect);
}

void Graphics::DrawImageCel(Image* image, const TRect<int>& dest, int cel, int inset) {
    if (image->mCelCols <= 0) return;
    DrawImageCel(image, dest, cel % image->mCelCols, cel / image->mCelCols, inset);
}

// The trimmed cel is stretched over the full dest, so an inset does not leave a border.
void Graphics::DrawImageCel(Image* image, const TRect<int>& dest, int col, int row, int inset) {
    TRect<int> rect;
    if (CelRect(image, col, row, inset, rect)) DrawImage(image, dest, rect);
}

namespace {

// The nine-grid layout of a box: source corner and middle sizes and the
// destination corner size, which shrinks when the destination is too small.
struct BoxGrid {
    int cw, ch; // source corner size
    int mw, mh; // source middle size
    int dw, dh; // destination corner size
    // Set when either axis is too small, and it switches both axes to stretched drawing.
    bool squeezed;

    // The middle takes what the division by three leaves over: a width of 10 splits into 3, 4 and
    // 3. Any positive source width therefore has a middle of at least one pixel, even when the
    // corners are empty.
    BoxGrid(const TRect<int>& source, const TRect<int>& dest)
        : cw(source.width / 3),
          ch(source.height / 3),
          mw(source.width - 2 * cw),
          mh(source.height - 2 * ch),
          dw(cw),
          dh(ch),
          squeezed(false) {
        if (dest.width < 2 * cw) {
            // Rounded up so that the two corners meet without a gap: a destination 7 wide gets
            // corners of 4, which overlap by one column. The space between them is then -1, which
            // the drawing code must cope with.
            dw = dest.width / 2 + (dest.width % 2 != 0 ? 1 : 0);
            squeezed = true;
        }
        if (dest.height < 2 * ch) {
            dh = dest.height / 2 + (dest.height % 2 != 0 ? 1 : 0);
            squeezed = true;
        }
    }
};

// Tiles of size step needed to cover span; 0 when step is 0.
int TileCount(int span, int step) { return step != 0 ? (span + step - 1) / step : 0; }

} // namespace

void Graphics::DrawImageBox(const TRect<int>& dest, Image* image) { DrawImageBox(WholeImage(image), dest, image); }

// Draws the four corners, then tiles the edges and the middle at source size. The ObservedDraw
// lives for the whole call, so the observer hears of one box and not of its pieces.
void Graphics::DrawImageBox(const TRect<int>& S, const TRect<int>& D, Image* image) {
    if (S.width <= 0 || S.height <= 0) return;
    const ObservedDraw observed(*this, image, OnDestination(D));
    const BoxGrid g(S, D);
    const int dw = g.dw;
    const int dh = g.dh;
    // A squeezed box draws its corners and edge tiles stretched to the squeezed size.
    auto piece = [&](const TRect<int>& source, int x, int y, int w, int h) {
        // When nothing is squeezed, w and h equal the size of the source piece, so the unstretched
        // draw covers the same area.
        if (g.squeezed)
            DrawImage(image, TRect<int>(x, y, w, h), source);
        else
            DrawImage(image, x, y, source);
    };
    // ClipRect can only narrow the clip, so each tiled part has to start again from this copy, and
    // the caller gets its clip back at the end.
    const TRect<int> savedClip = mClipRect;

    piece(TRect<int>(S.x, S.y, g.cw, g.ch), D.x, D.y, dw, dh);
    piece(TRect<int>(S.x + g.cw + g.mw, S.y, g.cw, g.ch), D.x + D.width - dw, D.y, dw, dh);
    piece(TRect<int>(S.x, S.y + g.ch + g.mh, g.cw, g.ch), D.x, D.y + D.height - dh, dw, dh);
    piece(TRect<int>(S.x + g.cw + g.mw, S.y + g.ch + g.mh, g.cw, g.ch), D.x + D.width - dw, D.y + D.height - dh, dw,
          dh);

    // The count is rounded up and the clip cuts the rest: a source 30 wide in a box 95 wide has 75
    // columns between the corners and needs 8 tiles of 10. A space of -1 from squeezed corners
    // yields no tiles.
    const int n = TileCount(D.width - 2 * dw, g.mw);
    const int m = TileCount(D.height - 2 * dh, g.mh);

    // Keeps the last top and bottom tile from running over the right-hand corners.
    ClipRect(D.x + dw, D.y, D.width - 2 * dw, D.height);
    for (int k = 0; k < n; ++k) {
        piece(TRect<int>(S.x + g.cw, S.y, g.mw, g.ch), D.x + dw + k * g.mw, D.y, g.mw, dh);
        piece(TRect<int>(S.x + g.cw, S.y + g.ch + g.mh, g.mw, g.ch), D.x + dw + k * g.mw, D.y + D.height - dh, g.mw,
              dh);
    }
    mClipRect = savedClip;

    // The same for the left and right edges, where the lower corners are protected.
    ClipRect(D.x, D.y + dh, D.width, D.height - 2 * dh);
    for (int k = 0; k < m; ++k) {
        piece(TRect<int>(S.x, S.y + g.ch, g.cw, g.mh), D.x, D.y + dh + k * g.mh, dw, g.mh);
        piece(TRect<int>(S.x + g.cw + g.mw, S.y + g.ch, g.cw, g.mh), D.x + D.width - dw, D.y + dh + k * g.mh, dw,
              g.mh);
    }
    mClipRect = savedClip;

    ClipRect(D.x + dw, D.y + dh, D.width - 2 * dw, D.height - 2 * dh);
    const TRect<int> center(S.x + g.cw, S.y + g.ch, g.mw, g.mh);
    // The middle tiles are drawn at source size even in a squeezed box, and none are drawn if
    // either count is zero.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) DrawImage(image, D.x + dw + i * g.mw, D.y + dh + j * g.mh, center);
    mClipRect = savedClip;
}

// Returns an area of the box known to be opaque, in the same untranslated coordinates as dest. An
// empty result means that nothing could be established, not that the box is transparent.
TRect<int> Graphics::ImageBoxOpaqueRect(const TRect<int>& dest, Image* image) {
    const MemoryImage* pixels = image != nullptr ? image->AsMemoryImage() : nullptr;
    const VisibleCells* cells = pixels != nullptr ? pixels->mVisibleCells.get() : nullptr;
    if (cells == nullptr) return {};
    const TRect<int> source = WholeImage(image);
    const BoxGrid g(source, dest);
    // Stretched corners no longer match the image pixel for pixel, so the reasoning below does not
    // hold for them. Otherwise insets are tried from 0 upwards, and the first that fits gives the
    // largest area: at inset 8 a box of 200 by 100 yields 184 by 84.
    if (g.squeezed) return {};
    // Each pixel of the box is the image's pixel as far in from the nearest
    // edges (the corners in place, the edge and middle slices repeated), so
    // the box inset by as much as the image is opaque inside is opaque.
    for (int inset = 0; inset <= std::min(g.cw, g.ch); inset += VisibleCells::kSide)
        if (cells->AllOpaque(TRect<int>(inset, inset, source.width - 2 * inset, source.height - 2 * inset)))
            return TRect<int>(dest.x + inset, dest.y + inset, dest.width - 2 * inset, dest.height - 2 * inset);
    return {};
}

void Graphics::DrawImageBoxStretch(const TRect<int>& dest, Image* image) {
    DrawImageBoxStretch(WholeImage(image), dest, image);
}

// Same grid as DrawImageBox, but each edge and the middle is one stretched piece, so no clip
// changes are needed.
void Graphics::DrawImageBoxStretch(const TRect<int>& S, const TRect<int>& D, Image* image) {
    if (S.width <= 0 || S.height <= 0) return;
    const ObservedDraw observed(*this, image, OnDestination(D));
    const BoxGrid g(S, D);
    const int dw = g.dw;
    const int dh = g.dh;
    const int innerW = D.width - 2 * dw;
    const int innerH = D.height - 2 * dh;

    DrawImage(image, TRect<int>(D.x, D.y, dw, dh), TRect<int>(S.x, S.y, g.cw, g.ch));
    DrawImage(image, TRect<int>(D.x + D.width - dw, D.y, dw, dh), TRect<int>(S.x + g.cw + g.mw, S.y, g.cw, g.ch));
    DrawImage(image, TRect<int>(D.x, D.y + D.height - dh, dw, dh), TRect<int>(S.x, S.y + g.ch + g.mh, g.cw, g.ch));
    DrawImage(image, TRect<int>(D.x + D.width - dw, D.y + D.height - dh, dw, dh),
              TRect<int>(S.x + g.cw + g.mw, S.y + g.ch + g.mh, g.cw, g.ch));
    // Squeezed corners can leave an inner size of 0 or -1; those pieces are left out.
    if (innerW > 0) {
        DrawImage(image, TRect<int>(D.x + dw, D.y, innerW, dh), TRect<int>(S.x + g.cw, S.y, g.mw, g.ch));
        DrawImage(image, TRect<int>(D.x + dw, D.y + D.height - dh, innerW, dh),
                  TRect<int>(S.x + g.cw, S.y + g.ch + g.mh, g.mw, g.ch));
    }
    if (innerH > 0) {
        DrawImage(image, TRect<int>(D.x, D.y + dh, dw, innerH), TRect<int>(S.x, S.y + g.ch, g.cw, g.mh));
        DrawImage(image, TRect<int>(D.x + D.width - dw, D.y + dh, dw, innerH),
                  TRect<int>(S.x + g.cw + g.mw, S.y + g.ch, g.cw, g.mh));
    }
    if (innerW > 0 && innerH > 0)
        DrawImage(image, TRect<int>(D.x + dw, D.y + dh, innerW, innerH),
                  TRect<int>(S.x + g.cw, S.y + g.ch, g.mw, g.mh));
}

void Graphics::DrawTriangleTex(Image* image, const ViloVertex2D& first, const ViloVertex2D& second,
                               const ViloVertex2D& third) {
    // The triangle call expects an array of triangles, so the three vertices are copied into an
    // array of one that lasts for the call.
    const ViloVertex2D triangle[1][3] = {{first, second, third}};
    DrawTrianglesTex(image, triangle, 1);
}

// Takes colour, draw mode, translation, blending and clip from the context.
void Graphics::DrawTrianglesTex(Image* image, const ViloVertex2D (*triangles)[3], int count) {
    SetAsCurrentContext();
    mDevice->BltTriangles(image, triangles, count, GetImageColor(), mDrawMode, mTransX, mTransY, mLinearBlend,
                          &mClipRect);
}

// Takes these values from the caller instead: the context's own translation, clip and colour are
// not added, so the caller must include them where wanted.
void Graphics::DrawTrianglesTex(Image* image, const ViloVertex2D (*triangles)[3], int count, const Color& color,
                                int drawMode, float offsetX, float offsetY, bool blend, const TRect<int>* clip) {
    SetAsCurrentContext();
    mDevice->BltTriangles(image, triangles, count, color, drawMode, offsetX, offsetY, blend, clip);
}

// Like the explicit triangle overload, this ignores the context's translation, clip and colour.
void Graphics::DrawQuadTex(Image* image, const ViloVertex2D (&quad)[4], const Color& color, int drawMode,
                           float offsetX, float offsetY, bool blend, const TRect<int>* clip) {
    SetAsCurrentContext();
    mDevice->BltQuad(image, quad, color, drawMode, offsetX, offsetY, blend, clip);
}

} // namespace Vilo
