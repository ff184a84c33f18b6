// Drawing an animation's sprite-instance tree: the plain path through the
// drawing API, the batched path through the draw batcher and the mirrored
// path of animations loaded mirrored.

#include <algorithm>
#include <cmath>

#include "framework/anim/DrawBatcher.h"
#include "framework/anim/KelAnim.h"
#include "framework/graphics/Graphics.h"

namespace Vilo {

namespace {

// Triangles one vertex section of the batcher holds.
constexpr int kTrisPerSection = (DrawBatcher::kMaxVertices - 1) / 3;

// The translation plays no part here; the caller judges it separately to choose between a
// whole-pixel and a sub-pixel blit.
bool NearlyIdentity2x2(const KATransform& d) {
    return std::fabs(d.m00 - 1) <= 0.001f && std::fabs(d.m01) <= 0.001f && std::fabs(d.m10) <= 0.001f &&
           std::fabs(d.m11 - 1) <= 0.001f;
}

// The mirrored path uses this strict test, so a matrix with m00 at 0.9999 counts as identity for
// DrawImageShape but not for DrawImageShapeMirrored.
bool ExactIdentity2x2(const KATransform& d) { return d.m00 == 1 && d.m01 == 0 && d.m10 == 0 && d.m11 == 1; }

// A turn has equal diagonal terms, opposite off-diagonal terms and a squared length near 1. A
// uniform scale of 1.1 passes the first two tests but gives 1.21 - 1 = 0.21 and fails the third; a
// reflection already fails the first, since its diagonal terms differ in sign.
bool PureRotation(const KATransform& d) {
    return d.m00 == d.m11 && d.m01 == -d.m10 && std::fabs(d.m00 * d.m00 + d.m01 * d.m01 - 1) < 0.01f;
}

bool NearWhole(float value) { return std::fabs(value - std::trunc(value)) <= 0.001f; }

// The top-left corner that a rotated blit turning about the image's centre
// needs so that the image lands where d puts it.
void RotatedCorner(const KATransform& d, float w, float h, float* x, float* y, float* theta) {
    *theta = std::atan2(d.m01, d.m00);
    // In these matrices m01 is minus the sine, so theta is the negated angle of the matrix and a
    // turns it back.
    const float a = -*theta;
    // The centre is d applied to (w/2, h/2). For a 40 by 20 image with a at a quarter turn, cx is
    // m02 - 10 and cy is m12 + 20, which puts the unrotated corner at (m02 - 30, m12 + 10).
    const float cx = d.m02 + std::cos(a) * w / 2 - std::sin(a) * h / 2;
    const float cy = d.m12 + std::sin(a) * w / 2 + std::cos(a) * h / 2;
    *x = cx - w / 2;
    *y = cy - h / 2;
}

// Alpha takes the top byte, then red, green and blue; each mask keeps a channel from spilling into
// its neighbour. Alpha 255, red 128, green 0, blue 1 packs to 0xFF800001.
uint32_t PackColor(const Color& c) {
    return (uint32_t(c.mAlpha & 0xFF) << 24) | (uint32_t(c.mRed & 0xFF) << 16) | (uint32_t(c.mGreen & 0xFF) << 8) |
           uint32_t(c.mBlue & 0xFF);
}

} // namespace

// The image and source rectangle a placement shows of an image-table entry;
// false when the placement's cel or rectangle lies outside the images.
bool KelAnim::PickImage(const KAImage& entry, const KAObjectPos* pos, Image** image, TRect<int>* rect) const {
    // With several images, cel n picks image n and shows its first cel; with a single image, cel n
    // is a cell of that image's grid. Cel 2 of a three-image entry is image 2, while cel 4 of a
    // lone 3 by 2 sheet is its fifth cell. MakeChunks numbers its chunks the same way, and the two
    // must stay in step.
    const int cel = pos->mAnimFrameNum;
    if (cel < 0) return false;
    MemoryImage* picked = nullptr;
    if (cel != 0 && entry.mImages.size() > 1) {
        if (size_t(cel) >= entry.mImages.size()) return false;
        picked = entry.mImages[size_t(cel)];
        if (picked != nullptr) *rect = picked->GetCelRect(0);
    } else {
        if (entry.mImages.empty()) return false;
        picked = entry.mImages[0];
        if (picked == nullptr || cel >= picked->GetCelCount()) return false;
        *rect = picked->GetCelRect(cel);
    }
    if (picked == nullptr) return false;
    // A source rectangle from the file replaces the cel's own rectangle, and so has to be in place
    // before the bounds test below, which then covers both kinds.
    if (pos->mData->mHasSrcRect) *rect = pos->mData->mSrcRect;
    *image = picked;
    return RectInsideImage(*rect, picked);
}

void KelAnim::Draw(Graphics* g) {
    if (!mLoaded || !SetupSpriteInst("")) return;
    KASpriteInst* main = mMainSpriteInst.get();
    // The tree walk reads mCurTransform and mCurColor of nested instances, so a pending change has
    // to be worked in before any of the three paths starts.
    if (mTransDirty) {
        UpdateTransforms(main, nullptr, mColor, false);
        mTransDirty = false;
    }
    // Mirroring rules out the batched path. Otherwise batching needs a 3D target, no clipping, and
    // at least one image that lies inside a parent texture, which is when MakeChunks sets
    // mHasTextureChunks.
    if (mMirror) {
        DrawSpriteMirrored(g, main, nullptr, mColor, mAdditive, false);
    } else if (!mClip && mMainAnimDef->mHasTextureChunks && g->Is3D()) {
        gDrawBatcher.Setup(g);
        // Batched vertices carry their final colour, so the root colour is read with GetFinalColor
        // while the multiplier is pushed; the other two paths start from the bare mColor.
        g->SetColor(mColor);
        g->PushColorMult();
        DrawSpriteAccel(g, main, nullptr, g->GetFinalColor(), mAdditive, false);
        g->PopColorMult();
        // Triangles may still be queued when the walk ends; flushing here draws them before
        // anything the caller draws next.
        gDrawBatcher.FlushTriQueue();
    } else {
        DrawSprite(g, main, nullptr, mColor, mAdditive, false);
    }
}

// DrawSpriteTree comes back through this method for nested sprites, and likewise through the other
// two wrappers, so a tree stays on the path it started on.
void KelAnim::DrawSprite(Graphics* g, KASpriteInst* inst, const KATransform* transform, const Color& color,
                         bool additive, bool parentFrozen) {
    DrawSpriteTree(g, inst, transform, color, additive, parentFrozen, DrawPath::Plain);
}

void KelAnim::DrawSpriteAccel(Graphics* g, KASpriteInst* inst, const KATransform* transform, const Color& color,
                              bool additive, bool parentFrozen) {
    DrawSpriteTree(g, inst, transform, color, additive, parentFrozen, DrawPath::Batched);
}

void KelAnim::DrawSpriteMirrored(Graphics* g, KASpriteInst* inst, const KATransform* transform, const Color& color,
                                 bool additive, bool parentFrozen) {
    DrawSpriteTree(g, inst, transform, color, additive, parentFrozen, DrawPath::Mirrored);
}

// Draws one instance: its effects marked behind, the placements of its current frame in list
// order, then its remaining effects. A null transform marks the main instance; for a nested one,
// transform is the matrix f that its parent's walk computed, draw placement included.
void KelAnim::DrawSpriteTree(Graphics* g, KASpriteInst* inst, const KATransform* transform, const Color& color,
                             bool additive, bool parentFrozen, DrawPath path) {
    DrawParticleEffects(g, inst, transform, color, false);
    if (inst->mDef != nullptr) {
        const bool mirrored = path == DrawPath::Mirrored;
        // On the mirrored path the listener hears nothing, neither about objects nor, in
        // DrawImageObject, about images.
        const bool listen = mListener != nullptr && !mirrored;
        const KAFrame& frame = inst->GetCurFrame();
        // Freezing passes down: once an instance is delayed or on a stop frame, the instances
        // nested in it are frozen too.
        const bool frozen = parentFrozen || inst->mDelayFrames >= 1 || frame.mHasStop;
        KATransform scale;
        scale.m00 = scale.m11 = mDrawScale;
        for (size_t i = 0; i < frame.mFrameObjectPosVector.size(); ++i) {
            KAObjectPos* pos = frame.mFrameObjectPosVector[i];
            // Children are indexed by object id, not by position in the frame: a frame listing ids
            // 2 and 7 uses children 2 and 7.
            KAObjectInst& object = inst->mChildren[size_t(pos->mData->mObjectNum)];
            KASpriteInst* child = object.mSpriteInst.get();
            const bool isSprite = pos->mData->mIsSprite && child != nullptr;
            // The answer overwrites the flag, so a listener that returns false is not asked again
            // for this object until something sets the flag anew.
            if (listen && object.mPredrawCallback)
                object.mPredrawCallback = mListener->KelAnimObjectPredraw(mId, g, inst, &object, transform, color);

            KATransform t;
            Color c;
            if (isSprite) {
                t = child->mCurTransform;
                c = child->mCurColor;
            } else {
                CalcObjectPos(inst, int(i), frozen, &t, &c);
            }

            KATransform f;
            if (mirrored) {
                // Images inside a nested sprite are placed by that sprite's transform. The draw
                // scale enters for the placements of the main instance only, since transform is
                // null just there.
                if (transform != nullptr && !isSprite)
                    f = transform->TransformSrc(t);
                else if (transform == nullptr && mDrawScale != 1.0f)
                    f = scale.TransformSrc(t);
                else
                    f = t;
            } else {
                // A nested sprite's mCurTransform is combined with the main draw transform at
                // whatever depth it sits, not with its parent's matrix. Images in it then go
                // through that result, so the draw placement is applied once and not again per
                // level.
                f = transform == nullptr || isSprite ? MainDrawTransform().TransformSrc(t) : transform->TransformSrc(t);
            }

            // Channels multiply in integers; the mirrored path has no owner colour.
            const Color& mult = mirrored ? Color::White : object.mColorMult;
            // The divisor brings the product back to 0..255: two factors need 255, three need 255
            // * 255 = 65025. Mirrored, 200 * 128 / 255 gives 100. The largest triple product, 255
            // cubed, is about 16.6 million and fits an int.
            const int divisor = mirrored ? 255 : 65025;
            auto channel = [&](int a, int b, int m) { return mirrored ? a * b / divisor : a * b * m / divisor; };
            const Color drawColor(channel(c.mRed, color.mRed, mult.mRed), channel(c.mGreen, color.mGreen, mult.mGreen),
                                  channel(c.mBlue, color.mBlue, mult.mBlue),
                                  channel(c.mAlpha, color.mAlpha, mult.mAlpha));
            // An object whose alpha comes to zero is skipped with everything nested in it, and its
            // post-draw callback is skipped as well. Division truncates, so alpha 1 times 128 also
            // ends at zero.
            if (drawColor.mAlpha == 0) continue;

            // Additive drawing is inherited: once a sprite is additive, the images below it are
            // too, whatever their own draw mode.
            const bool objectAdditive = additive || pos->mData->mIsAdditive;
            if (isSprite) {
                switch (path) {
                case DrawPath::Plain:
                    DrawSprite(g, child, &f, drawColor, objectAdditive, frozen);
                    break;
                case DrawPath::Batched:
                    DrawSpriteAccel(g, child, &f, drawColor, objectAdditive, frozen);
                    break;
                case DrawPath::Mirrored:
                    DrawSpriteMirrored(g, child, &f, drawColor, objectAdditive, frozen);
                    break;
                }
            } else if (size_t(pos->mData->mResNum) < mImageVector.size()) {
                const KAImage& entry = mImageVector[size_t(pos->mData->mResNum)];
                const int drawMode = objectAdditive ? 1 : entry.mDrawMode;
                // The image's own transform acts first, inside the placement, so it moves the
                // picture relative to the object's origin.
                const KATransform d = f.TransformSrc(entry.mTransform);
                if (path == DrawPath::Batched) {
                    // DrawImageAccel never consults the listener about images, and the flag is
                    // cleared to match.
                    object.mImagePredrawCallback = false;
                    DrawImageAccel(entry, pos, d, drawColor, drawMode);
                } else {
                    DrawImageObject(g, inst, &object, entry, pos, d, drawColor, drawMode, mirrored);
                }
            }

            if (listen && object.mPostdrawCallback)
                object.mPostdrawCallback = mListener->KelAnimObjectPostdraw(mId, g, inst, &object, transform, color);
        }
    }
    DrawParticleEffects(g, inst, transform, color, true);
    // Colour and draw mode are reset when an instance is done. As this also happens after a nested
    // sprite in the middle of a frame, DrawImageObject sets both for each image instead of relying
    // on earlier state.
    g->SetColorizeImages(false);
    g->SetDrawMode(0);
}

void KelAnim::DrawImageObject(Graphics* g, KASpriteInst* inst, KAObjectInst* object, const KAImage& entry,
                              KAObjectPos* pos, const KATransform& placed, const Color& color, int drawMode,
                              bool mirrored) {
    Image* image = nullptr;
    TRect<int> rect;
    if (!PickImage(entry, pos, &image, &rect)) return;
    g->SetColorizeImages(true);
    g->SetColor(color);
    g->SetDrawMode(drawMode);

    KATransform d = placed;
    // Images are mImageScale times larger than their size in the animation, so the 2x2 part
    // shrinks by that factor while the position stays: at scale 2, a bitmap 100 pixels wide covers
    // 50 units.
    if (mImageScale != 1.0f) {
        const float s = 1.0f / mImageScale;
        d.m00 *= s;
        d.m01 *= s;
        d.m10 *= s;
        d.m11 *= s;
    }
    if (mirrored) {
        // Mirroring reflects about the unscaled width, so scaled content is shifted first. With
        // width 400 and draw scale 0.5, a point at 100 is scaled to 50, shifted to 250 and
        // reflected to 150, which is half of its mirrored place 300.
        if (mDrawScale != 1.0f) d.m02 += float(mAnimRect.width) * (1 - mDrawScale);
        DrawImageShapeMirrored(g, image, rect, d);
        return;
    }
    // The listener steers this loop: 0 draws once and stops further questions, 2 skips the image,
    // 3 draws and asks again with the next drawCount, and other answers draw once. It has to stop
    // answering 3 at some point for the loop to end.
    for (int drawCount = 0;; ++drawCount) {
        bool again = false;
        if (mListener != nullptr && object->mImagePredrawCallback) {
            const int answer = mListener->KelAnimImagePredraw(mId, inst, object, d, image, g, drawCount);
            if (answer == 0) object->mImagePredrawCallback = false;
            if (answer == 2) return;
            again = answer == 3;
        }
        DrawImageShape(g, image, rect, d, color);
        if (!again) return;
    }
}

void KelAnim::DrawImageShape(Graphics* g, Image* image, const TRect<int>& rect, const KATransform& d,
                             const Color& color) {
    const bool white = color == Color::White;
    const float w = float(rect.width), h = float(rect.height);
    // The branches go from the simplest blit to the most general. The debug tints show the one
    // taken: green for whole pixels, blue shades for sub-pixel and rotated, red for a full matrix.
    if (NearlyIdentity2x2(d)) {
        if (NearWhole(d.m02) && NearWhole(d.m12)) {
            if (mDebugDraw) g->SetColor(white ? Color(0, 255, 0) : Color(128, 255, 0));
            g->DrawImage(image, int(d.m02), int(d.m12), rect);
        } else {
            if (mDebugDraw) g->SetColor(white ? Color(0, 0, 255) : Color(128, 0, 255));
            g->DrawImageF(image, d.m02, d.m12, rect);
        }
    } else if (mVersion == 1 || PureRotation(d)) {
        // Version 1 files always come here when the matrix is not close to identity, and only its
        // angle and position reach the blit.
        float x, y, theta;
        RotatedCorner(d, w, h, &x, &y, &theta);
        if (mDebugDraw) g->SetColor(white ? Color(0, 0, 255) : Color(64, 64, 255));
        g->DrawImageRotatedF(image, x, y, theta, &rect);
    } else {
        if (mDebugDraw) g->SetColor(Color(255, 0, 0));
        // The half-size translation acts first, so the matrix passed on carries the position of
        // the image's centre rather than its corner.
        g->DrawImageMatrix(image, d.TransformSrc(KATransform::Translation(w / 2, h / 2)).ToMatrix(), rect, 0, 0);
    }
}

// The bitmaps are already flipped by PrepareImage, so this method mirrors only their placement.
void KelAnim::DrawImageShapeMirrored(Graphics* g, Image* image, const TRect<int>& rect, const KATransform& d) {
    const int width = mAnimRect.width;
    // Reflecting the left edge x of an image of width w gives W - w - x. For W 400, w 100 and x
    // 30, halfGap is 150 and the result 270; the right edge lands at 370, as far from the right
    // side as x was from the left.
    const float halfGap = float(width - rect.width) / 2; // (W - w) / 2
    if (ExactIdentity2x2(d)) {
        g->DrawImageF(image, halfGap - (d.m02 - halfGap), d.m12, rect);
    } else if (mVersion == 1 || PureRotation(d)) {
        float x, y, theta;
        RotatedCorner(d, float(rect.width), float(rect.height), &x, &y, &theta);
        // A reflection reverses the sense of a turn, hence the negated angle; the vertical
        // position is unaffected.
        g->DrawImageRotatedF(image, halfGap - (x - halfGap), y, -theta, &rect);
    } else {
        KATransform m = d.TransformSrc(KATransform::Translation(rect.width / 2.0f, rect.height / 2.0f));
        // The centre is reflected with W - x, without subtracting the image width as for a corner.
        // Flipping the signs of m01 and m10 is the same as a horizontal flip on both sides of the
        // matrix, one of which the flipped bitmap already accounts for.
        m.m02 = float(width) - m.m02;
        m.m01 = -m.m01;
        m.m10 = -m.m10;
        g->DrawImageMatrix(image, m.ToMatrix(), rect, 0, 0);
    }
}

void KelAnim::DrawImageAccel(const KAImage& entry, const KAObjectPos* pos, const KATransform& placed,
                             const Color& color, int drawMode) {
    const int cel = pos->mAnimFrameNum;
    if (cel < 0 || size_t(cel) >= entry.mChunks.size()) return;
    const KelAnimTextureChunk& chunk = entry.mChunks[size_t(cel)];
    // MakeChunks leaves mImage null for a cel it could not use, and such a cel draws nothing on
    // this path.
    if (chunk.mImage == nullptr) return;

    // The unit square onto the cel: (x, y) -> (a x + c y + tx, b x + d y + ty).
    const float sx = chunk.mWidth / mImageScale, sy = chunk.mHeight / mImageScale;
    // Scaling the columns by the cel size lets vertices be stored in units of one cel. For an
    // unrotated 64 by 32 cel at image scale 1, a is 64, d is 32, b and c are 0, and the corner (1,
    // 1) lands at (tx + 64, ty + 32).
    const float a = placed.m00 * sx, b = placed.m10 * sx, c = placed.m01 * sy, d = placed.m11 * sy;
    const float tx = placed.m02, ty = placed.m12;
    const uint32_t packed = PackColor(color);

    if (chunk.mNumTris > 0) {
        // Lists longer than a batch holds go in several sections.
        const MemoryImage::TriRep::Tri* tri = chunk.mTris.data();
        for (int left = chunk.mNumTris; left > 0;) {
            const int n = std::min(left, kTrisPerSection);
            ViloVertex2D* out = gDrawBatcher.StartVertexSection(chunk.mImage, drawMode, 3 * n);
            // When no section is granted, the rest of this image's triangles are dropped; sections
            // already filled stay queued.
            if (out == nullptr) return;
            for (int i = 0; i < n; ++i, ++tri)
                for (const MemoryImage::TriRep::Tri::Vertex& v : tri->mVertices)
                    *out++ = ViloVertex2D(a * v.x + c * v.y + tx, b * v.x + d * v.y + ty, v.u, v.v, packed);
            left -= n;
        }
        return;
    }
    // The corners run top left, top right, bottom left, bottom right, and the texture coordinates
    // follow the same order.
    const ViloVertex2D quad[4] = {
        ViloVertex2D(tx, ty, chunk.mU0, chunk.mV0, packed),
        ViloVertex2D(tx + a, ty + b, chunk.mU1, chunk.mV0, packed),
        ViloVertex2D(tx + c, ty + d, chunk.mU0, chunk.mV1, packed),
        ViloVertex2D(tx + a + c, ty + b + d, chunk.mU1, chunk.mV1, packed),
    };
    gDrawBatcher.QueueQuad(chunk.mImage, drawMode, quad);
}

} // namespace Vilo
