/*
 * Passes image draws on to the graphics context and logs them as operations that can be replayed
 * by time. The public draw calls forward to the context unless mSkipDrawing is set, then give the
 * same arguments to Record, so skipping and recording work independently. Transformed draws are
 * first reduced in TransformHelper to a simpler call, and some of those forms go straight to the
 * context and leave no record. The log relies on timestamps that do not decrease between calls:
 * replay and both trimming methods work inwards from its ends and stop at the first operation that
 * does not match.
 */
#include "game/board/GraphicsRecorder.h"

#include "framework/foundation/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Vilo {

GraphicsRecorder* gGR = nullptr;

namespace {

// Dereferences the image, so callers test for null first.
TRect<int> WholeImage(Image* image) { return TRect<int>(0, 0, image->GetWidth(), image->GetHeight()); }

bool IsNamed(Image* image) { return image != nullptr && !image->mSourcePath.empty(); }

} // namespace

// Positions already include the translation that Record added. Colouring has to be switched on
// beforehand, as ExecuteOperations does, for mColor to tint the image.
void GraphicsOperation::Execute(Graphics* g) const {
    g->SetDrawMode(mDrawMode);
    g->SetColor(mColor);
    const int x = static_cast<int>(mX), y = static_cast<int>(mY);
    switch (mKind) {
    // Integer draws also end up here: Record stored whole coordinates for them, so the float call
    // places them on the same pixel. The other kinds truncate the position.
    case DRAW_AT:
        g->DrawImageF(mImage, mX, mY);
        break;
    case DRAW_STRETCHED:
        g->DrawImage(mImage, x, y, static_cast<int>(mA), static_cast<int>(mB));
        break;
    case DRAW_SOURCE:
        g->DrawImage(mImage, x, y, mSource);
        break;
    case DRAW_DEST_SOURCE:
        g->DrawImage(mImage, TRect<int>(x, y, static_cast<int>(mA), static_cast<int>(mB)), mSource);
        break;
    case DRAW_CEL:
        // The column travels in mSource.x and the row in mValue, the way DrawImageCel packs them.
        g->DrawImageCel(mImage, x, y, mSource.x, static_cast<int>(mValue), 0);
        break;
    case DRAW_CEL_DEST:
        g->DrawImageCel(mImage, TRect<int>(x, y, static_cast<int>(mA), static_cast<int>(mB)), mSource.x,
                        static_cast<int>(mValue), 0);
        break;
    case DRAW_ROTATED:
        g->DrawImageRotated(mImage, x, y, mValue, &mSource);
        break;
    case DRAW_ROTATED_CENTRE:
        g->DrawImageRotated(mImage, x, y, mValue, static_cast<int>(mA), static_cast<int>(mB), &mSource);
        break;
    default:
        break;
    }
}

void GraphicsRecorder::Record(Graphics* g, Image* image, int kind, float x, float y, bool exactTranslation, float a,
                              float b, const TRect<int>& source, float value) {
    if (!mRecording || !IsNamed(image)) return;
    GraphicsOperation op;
    op.mTimestamp = mTimestamp;
    op.mKind = kind;
    // Only the pointer is kept, so the image must outlive its operations in the log.
    op.mImage = image;
    // Replay runs with colouring on for the whole frame, so a draw made with colouring off is
    // stored as white, whatever colour the context held.
    op.mColor = g->GetColorizeImages() ? g->GetColor() : Color::White;
    op.mDrawMode = g->GetDrawMode();
    // The cast drops the fraction towards zero: with x = 5 and a translation of 10.75, an integer
    // draw is stored at 15 and an exact one at 15.75.
    op.mX = x + (exactTranslation ? g->mTransX : static_cast<float>(static_cast<int>(g->mTransX)));
    op.mY = y + (exactTranslation ? g->mTransY : static_cast<float>(static_cast<int>(g->mTransY)));
    op.mA = a;
    op.mB = b;
    op.mSource = source;
    op.mValue = value;
    mOperations.push_back(op);
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, int x, int y) {
    if (!mSkipDrawing) g->DrawImage(image, x, y);
    Record(g, image, GraphicsOperation::DRAW_AT, x, y, false);
}

void GraphicsRecorder::DrawImageF(Graphics* g, Image* image, float x, float y) {
    if (!mSkipDrawing) g->DrawImageF(image, x, y);
    Record(g, image, GraphicsOperation::DRAW_AT, x, y, true);
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, int x, int y, int width, int height) {
    // Unnamed images (rendered overlays) are never recorded, so a replay
    // could not show them: they keep drawing live.
    if (!mSkipDrawing || !IsNamed(image)) g->DrawImage(image, x, y, width, height);
    Record(g, image, GraphicsOperation::DRAW_STRETCHED, x, y, false, width, height);
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, int x, int y, const TRect<int>& source) {
    if (!mSkipDrawing) g->DrawImage(image, x, y, source);
    Record(g, image, GraphicsOperation::DRAW_SOURCE, x, y, false, 0, 0, source);
}

void GraphicsRecorder::DrawImage(Graphics* g, Image* image, const TRect<int>& dest, const TRect<int>& source) {
    if (!mSkipDrawing) g->DrawImage(image, dest, source);
    Record(g, image, GraphicsOperation::DRAW_DEST_SOURCE, dest.x, dest.y, false, dest.width, dest.height, source);
}

void GraphicsRecorder::DrawImageCel(Graphics* g, Image* image, int x, int y, int col, int row) {
    if (!mSkipDrawing) g->DrawImageCel(image, x, y, col, row, 0);
    Record(g, image, GraphicsOperation::DRAW_CEL, x, y, false, 0, 0, TRect<int>(col, 0, 0, 0), row);
}

void GraphicsRecorder::DrawImageCel(Graphics* g, Image* image, const TRect<int>& dest, int col, int row) {
    if (!mSkipDrawing) g->DrawImageCel(image, dest, col, row, 0);
    Record(g, image, GraphicsOperation::DRAW_CEL_DEST, dest.x, dest.y, false, dest.width, dest.height,
           TRect<int>(col, 0, 0, 0), row);
}

void GraphicsRecorder::DrawImageRotated(Graphics* g, Image* image, int x, int y, double angle, int centerX,
                                        int centerY, const TRect<int>* source) {
    // Needed before WholeImage, which reads the image's size.
    if (image == nullptr) return;
    const TRect<int> rect = source != nullptr ? *source : WholeImage(image);
    if (!mSkipDrawing) g->DrawImageRotated(image, x, y, angle, centerX, centerY, &rect);
    // The live draw gets the angle as a double, the record keeps it as a float.
    Record(g, image, GraphicsOperation::DRAW_ROTATED_CENTRE, x, y, false, centerX, centerY, rect,
           static_cast<float>(angle));
}

void GraphicsRecorder::DrawImageTransform(Graphics* g, Image* image, const Transform& transform, float x, float y) {
    if (image != nullptr) TransformHelper(g, image, transform, WholeImage(image), x, y, false);
}

void GraphicsRecorder::DrawImageTransform(Graphics* g, Image* image, const Transform& transform,
                                          const TRect<int>& source, float x, float y) {
    TransformHelper(g, image, transform, source, x, y, false);
}

void GraphicsRecorder::DrawImageTransformF(Graphics* g, Image* image, const Transform& transform, float x, float y) {
    if (image != nullptr) TransformHelper(g, image, transform, WholeImage(image), x, y, true);
}

void GraphicsRecorder::DrawImageTransformF(Graphics* g, Image* image, const Transform& transform,
                                           const TRect<int>& source, float x, float y) {
    TransformHelper(g, image, transform, source, x, y, true);
}

void GraphicsRecorder::TransformHelper(Graphics* g, Image* image, const Transform& transform,
                                       const TRect<int>& source, float x, float y, bool useFloat) {
    if (image == nullptr) return;
    // A matrix draw has no matching operation kind, so it reaches the screen but not the log.
    if (transform.mIsComplex) {
        if (!mSkipDrawing) g->DrawImageMatrix(image, transform.GetMatrix(), source, x, y);
        return;
    }
    const float halfW = source.width / 2.0f, halfH = source.height / 2.0f;
    if (transform.mHasRotation) {
        // (cx, cy) is the pivot inside the source, and the image is placed so that the pivot lands
        // on x plus the post-translation. With a 40 wide source, a pre-translation of 5 and x =
        // 100, cx is 15 and px is 85.5, cut to 85; 85 + 15 is 100 again. The scale factors are not
        // read in this branch.
        const float cx = halfW - transform.mPreTransX, cy = halfH - transform.mPreTransY;
        const float px = x + transform.mPostTransX - cx + 0.5f, py = y + transform.mPostTransY - cy + 0.5f;
        if (useFloat) {
            // The float rotation bypasses DrawImageRotated and so is not recorded; the integer one
            // below both draws and records through it.
            if (!mSkipDrawing) g->DrawImageRotatedF(image, px, py, transform.mAngle, cx, cy, &source);
        } else {
            DrawImageRotated(g, image, static_cast<int>(px), static_cast<int>(py), transform.mAngle,
                             static_cast<int>(cx), static_cast<int>(cy), &source);
        }
        return;
    }
    if (transform.mHasScale) {
        // A pure horizontal flip keeps its size, so it needs only a position. Mirrored draws are
        // not recorded.
        if (transform.mScaleFactorX == -1 && transform.mScaleFactorY == 1) {
            if (!mSkipDrawing)
                g->DrawImageMirror(image,
                                   static_cast<int>(x + transform.mPreTransX + transform.mPostTransX - halfW + 0.5f),
                                   static_cast<int>(y + transform.mPreTransY + transform.mPostTransY - halfH + 0.5f),
                                   source, true);
            return;
        }
        // Scales around the centre: a 40 wide source at factor 1.5 and x = 100 gives sw = 30, so
        // the destination starts at 70 and is 60 wide.
        const float sw = halfW * transform.mScaleFactorX, sh = halfH * transform.mScaleFactorY;
        const TRect<int> dest(static_cast<int>(x + transform.mPostTransX - sw),
                              static_cast<int>(y + transform.mPostTransY - sh), static_cast<int>(2 * sw),
                              static_cast<int>(2 * sh));
        if (transform.mScaleFactorX == -1) {
            if (!mSkipDrawing) g->DrawImageMirror(image, dest, source, true);
        } else {
            // Goes through the recorder's own method, which checks mSkipDrawing and records. Both
            // values of useFloat take this whole-pixel path.
            DrawImage(g, image, dest, source);
        }
        return;
    }
    // x and y name the centre of the image, while the draw calls want its top left corner. The 0.5
    // makes the later cast round positive values: a 41 wide source at x = 100 gives 80, a 40 wide
    // one 80.5, which is also cut to 80.
    const float px = x + transform.mPreTransX + transform.mPostTransX - halfW + 0.5f;
    const float py = y + transform.mPreTransY + transform.mPostTransY - halfH + 0.5f;
    if (useFloat) {
        // DRAW_SOURCE replays at whole pixels, and this fractional form is drawn without being
        // recorded.
        if (!mSkipDrawing) g->DrawImageF(image, px, py, source);
    } else {
        DrawImage(g, image, static_cast<int>(px), static_cast<int>(py), source);
    }
}

void GraphicsRecorder::ExecuteOperations(Graphics* g, int time) {
    // Also guards the lookup below: if the newest operation were older than time, the scan would
    // stop at size() and the index would be past the end.
    if (mOperations.empty() || mOperations.back().mTimestamp < time) return;
    // Scan back from the newest to the last operation older than time: the
    // frame is the earliest timestamp at or after it.
    std::size_t first = mOperations.size();
    while (first > 0 && mOperations[first - 1].mTimestamp >= time) --first;
    // With timestamps 10, 10, 12, 12, 15 and time 11, first is 2 and the frame is 12, so the two
    // operations of 12 are drawn in their recorded order and 15 is left out.
    const int frame = mOperations[first].mTimestamp;
    // Each operation changes the draw mode and colour; the push and pop keep those changes from
    // the caller.
    g->PushState();
    g->SetColorizeImages(true);
    for (std::size_t i = first; i < mOperations.size() && mOperations[i].mTimestamp == frame; ++i)
        mOperations[i].Execute(g);
    g->PopState();
}

// Once the log is cut back, recording can resume from time without breaking the timestamp order.
// With 10, 12, 15 and time 12, only 10 stays.
void GraphicsRecorder::ClearOperationsFrom(int time) {
    while (!mOperations.empty() && mOperations.back().mTimestamp >= time) mOperations.pop_back();
}

// Limits how far back a replay can reach. With 10, 12, 15 and time 12, only 15 stays.
void GraphicsRecorder::ClearOperationsTo(int time) {
    while (!mOperations.empty() && mOperations.front().mTimestamp <= time) mOperations.pop_front();
}

// The front is the oldest operation because Record appends at the back. The result -1 is
// unambiguous only while timestamps are not negative.
int GraphicsRecorder::GetFirstOperationTimestamp() const {
    return mOperations.empty() ? -1 : mOperations.front().mTimestamp;
}

int GraphicsRecorder::GetLastOperationTimestamp() const {
    return mOperations.empty() ? -1 : mOperations.back().mTimestamp;
}

} // namespace Vilo
