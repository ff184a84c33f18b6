/*
 * Holds an image's pixels as a straight-alpha store, as palette indices, or as premultiplied words
 * in the display's layout, and rebuilds one form from another on demand. GetBits is the way back
 * to the store, taking it from the palette, the native words, the render data or the parent image,
 * in that order. After pixels are written, BitsChanged must run so that cached forms are dropped;
 * CommitBits then settles the transparency flags. The purge and delete methods free memory, and
 * first make sure that a form able to restore the picture remains.
 */
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

namespace {

constexpr uint32_t kGuardWord = 0x4BEEFADE;

// A pixel store of the given size plus the guard word after the last pixel.
std::unique_ptr<uint32_t[]> AllocStore(size_t pixels) {
    // The extra word also means that a 0 x 0 image gets a non-null store, so GetBits does not
    // rebuild it on each call.
    std::unique_ptr<uint32_t[]> store(new uint32_t[pixels + 1]);
    store[pixels] = kGuardWord;
    return store;
}

IGraphicsDriver* GraphicsDriverOf(ViloAppBase* app) { return app ? app->mGraphicsDriver : nullptr; }

// The native pixel layout of the global application's display; all zero
// when there is no display.
const NativeDisplay& GlobalNativeDisplay() {
    static const NativeDisplay none;
    IGraphicsDriver* driver = GraphicsDriverOf(gViloAppBase);
    NativeDisplay* display = driver ? driver->GetNativeDisplayInfo() : nullptr;
    return display ? *display : none;
}

// One colour channel of a native layout: mask, bit count and shift, plus the
// bit position of the channel's top in a 0xAARRGGBB pixel.
struct NativeChannel {
    uint64_t mask;
    int bits;
    uint32_t shift;
    int top; // 24 for red, 16 for green, 8 for blue
};

// The clamps keep later shifts in range: with at most 8 bits, top - bits cannot go below 0 even
// for blue, whose top is 8.
void NativeChannels(const NativeDisplay& d, NativeChannel (&out)[3]) {
    out[0] = {d.mRedMask, std::clamp(d.mRedBits, 0, 8), std::min(d.mRedShift, 31u), 24};
    out[1] = {d.mGreenMask, std::clamp(d.mGreenBits, 0, 8), std::min(d.mGreenShift, 31u), 16};
    out[2] = {d.mBlueMask, std::clamp(d.mBlueBits, 0, 8), std::min(d.mBlueShift, 31u), 8};
}

// The native (premultiplied) word of a store pixel.
uint32_t NativeFromStore(uint32_t pixel, const NativeChannel (&ch)[3]) {
    uint64_t a = pixel >> 24;
    uint64_t word = a << 24;
    for (const NativeChannel& c : ch) {
        uint64_t top = (uint64_t(pixel) >> (c.top - c.bits)) & (c.mask >> c.shift);
        word |= ((((top + 1) * a) >> 8) << c.shift) & c.mask;
    }
    return uint32_t(word);
}

// The native word of a palette entry (its own rounding, not the store's).
uint32_t NativeFromPalette(uint32_t entry, const NativeChannel (&ch)[3]) {
    uint64_t a = entry >> 24;
    uint64_t word = a << 24;
    for (const NativeChannel& c : ch) {
        uint64_t channel = (uint64_t(entry) >> (c.top - 8)) & 255;
        uint64_t premultiplied = (((channel << (c.top - 8)) * (a + 1)) >> 8) >> (c.top - c.bits);
        word |= (premultiplied << c.shift) & c.mask;
    }
    return uint32_t(word);
}

// Back from a native word to a straight-alpha pixel.
uint32_t StoreFromNative(uint32_t v, const NativeChannel (&ch)[3]) {
    uint32_t a = v >> 24;
    if (a == 0) return 0;
    uint32_t pixel = a << 24;
    for (const NativeChannel& c : ch) {
        uint64_t widened = ((uint64_t(v) & c.mask) << 8) >> (c.shift + c.bits);
        pixel |= uint32_t((widened * 255 / a) & 0xFF) << (c.top - 8);
    }
    return pixel;
}

bool HasColourChannels(const NativeDisplay& d) { return d.mRedMask | d.mGreenMask | d.mBlueMask; }

// Run coding of one row of classes: each byte is the number of pixels from it
// to the end of its run, itself included, capped at 255.
template <class ClassOf>
void CodeRuns(uint8_t* out, size_t width, ClassOf classOf) {
    // Going from right to left lets each byte extend the count of its right-hand neighbour:
    // classes 0 0 1 become 2 1 1. The count itself is not capped, only the stored byte, so in a
    // run of 300 the first 46 bytes all hold 255.
    size_t run = 0;
    int next = -1;
    for (size_t x = width; x-- > 0;) {
        int cls = classOf(x);
        run = cls == next ? run + 1 : 1;
        next = cls;
        out[x] = uint8_t(std::min<size_t>(run, 255));
    }
}

// Classes are 0 for transparent, 1 for opaque and 2 for anything between. Native words can be
// classed too, since they keep alpha in the top byte.
int AlphaClass(uint32_t pixel) {
    uint32_t a = pixel >> 24;
    return a == 0 ? 0 : a == 255 ? 1 : 2;
}

} // namespace

MemoryImage::TriRep::Tri::Tri(float u0, float v0, float u1, float v1, float u2, float v2)
    : mVertices{{u0, v0, u0, v0}, {u1, v1, u1, v1}, {u2, v2, u2, v2}} {}

MemoryImage::MemoryImage() : MemoryImage(gViloAppBase) {}

MemoryImage::MemoryImage(ViloAppBase* app) : mApp(app) {
    if (mApp) mApp->AddMemoryImage(this);
}

// The application is reached through a plain pointer here, so it has to outlive the images
// registered with it.
MemoryImage::~MemoryImage() {
    if (mApp) mApp->RemoveMemoryImage(this);
}

// Pixels written through the returned pointer go unnoticed until the caller reports them with
// BitsChanged.
uint32_t* MemoryImage::GetBits() {
    if (mBits) return mBits.get();

    size_t count = PixelCount(mWidth, mHeight);
    // The store is set before any source is tried because the render device receives only this
    // image to recover into. Its contents are undefined until one of the branches below fills it.
    mBits = AllocStore(count);
    uint32_t* bits = mBits.get();

    // Palette form must be tested before the native words, which then number 256, one per entry.
    // That table is dropped with the palette, as later code would otherwise read it as one word
    // per pixel.
    if (IsPaletteForm()) {
        for (size_t i = 0; i < count; ++i) bits[i] = mPalette[mPaletteIndices[i]];
        mPaletteIndices.reset();
        mPalette.reset();
        mNativeAlphaData.reset();
        return bits;
    }
    if (mNativeAlphaData) {
        NativeChannel ch[3];
        NativeChannels(GlobalNativeDisplay(), ch);
        for (size_t i = 0; i < count; ++i) bits[i] = StoreFromNative(mNativeAlphaData[i], ch);
        return bits;
    }
    // A missing device or a failed recovery falls through to the parent image, and finally to
    // transparent pixels.
    if (mRenderData) {
        IGraphicsDriver* driver = GraphicsDriverOf(mApp);
        RenderDevice3D* device = driver ? driver->GetRenderDevice3D() : nullptr;
        if (device && device->RecoverImageBitsFromRenderData(this)) return bits;
    }
    if (mParentImage) {
        if (MemoryImage* parent = mParentImage->AsMemoryImage()) {
            const uint32_t* parentBits = parent->GetBits();
            // Copy only what lies inside the parent; the rest stays transparent.
            std::fill(bits, bits + count, 0u);
            // The overlap is in parent coordinates. With mParentLeft at -2 and a width of 10
            // inside a wide enough parent, it starts at column 0 and is 8 wide, and the copy lands
            // from column 2 of this image.
            TRect<int> inParent = TRect<int>(mParentLeft, mParentTop, mWidth, mHeight)
                                      .Intersection(TRect<int>(0, 0, parent->mWidth, parent->mHeight));
            for (int y = 0; y < inParent.height; ++y) {
                const uint32_t* from = parentBits + PixelCount(parent->mWidth, inParent.y + y) + inParent.x;
                uint32_t* to = bits + PixelCount(mWidth, inParent.y - mParentTop + y) + (inParent.x - mParentLeft);
                std::copy(from, from + inParent.width, to);
            }
            return bits;
        }
    }
    std::fill(bits, bits + count, 0u);
    return bits;
}

void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool commit) {
    // Passing the image's own store is a no-op: neither BitsChanged nor CommitBits runs, so
    // in-place edits have to be declared separately.
    if (bits && bits == mBits.get()) return;
    mPaletteIndices.reset();
    mPalette.reset();
    if (!bits || !IsValidImageSize(width, height)) width = height = 0;
    // A store of the right size is reused, which keeps pointers from GetBits valid; any other size
    // frees it.
    if (width != mWidth || height != mHeight || !mBits) {
        mBits.reset();
        mWidth = width;
        mHeight = height;
        mBits = AllocStore(PixelCount(width, height));
    }
    size_t count = PixelCount(width, height);
    if (count) std::memcpy(mBits.get(), bits, count * sizeof(uint32_t));
    mBits[count] = kGuardWord;
    BitsChanged();
    if (commit) CommitBits();
}

void MemoryImage::Create(int width, int height) {
    if (!IsValidImageSize(width, height)) width = height = 0;
    mBits.reset();
    mPaletteIndices.reset();
    mPalette.reset();
    mWidth = width;
    mHeight = height;
    // Without pixels to inspect, both flags take the cautious value until CommitBits settles them.
    mAnyTransparent = true;
    mAnyTranslucent = true;
    BitsChanged();
}

// Whatever is cached from the pixels has to be reset here, because the getters return an existing
// buffer without checking that it is current. Pointers they handed out earlier become invalid.
void MemoryImage::BitsChanged() {
    mBitsDirty = true;
    ++mBitsChangedCount;
    mNativeAlphaData.reset();
    mRLAlphaData.reset();
    mRLAdditiveData.reset();
    mNormalTriRep.mLevels.clear();
    mAdditiveTriRep.mLevels.clear();
    mVisibleCells.reset();
}

void MemoryImage::CommitBits() {
    if (!mBitsDirty) return;
    // Flags forced through SetImageMode are kept. Otherwise a store is scanned pixel by pixel,
    // while palette form needs only its 256 entries, each of which counts whether or not a pixel
    // uses it. With neither at hand, the image is taken as transparent.
    if (!mModeForced) {
        mAnyTransparent = false;
        mAnyTranslucent = false;
        auto inspect = [this](const uint32_t* pixels, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                uint32_t a = pixels[i] >> 24;
                if (a == 0)
                    mAnyTransparent = true;
                else if (a != 255)
                    mAnyTranslucent = true;
            }
        };
        if (mBits)
            inspect(mBits.get(), PixelCount(mWidth, mHeight));
        else if (mPalette)
            inspect(mPalette.get(), 256);
        else
            mAnyTransparent = true;
    }
    if (!mVolatile) BuildTriReps(true);
    mBitsDirty = false;
}

void MemoryImage::SetImageMode(bool anyTransparent, bool anyTranslucent) {
    mModeForced = true;
    mAnyTransparent = anyTransparent;
    mAnyTranslucent = anyTranslucent;
}

// The display matters only on the call that builds the buffer; later calls return the same words
// whatever display they pass, until DeleteNativeData or BitsChanged drops them. The result has 256
// words in palette form and one per pixel otherwise.
uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display) {
    if (mNativeAlphaData) return mNativeAlphaData.get();
    CommitBits();
    static const NativeDisplay none;
    NativeChannel ch[3];
    NativeChannels(display ? *display : none, ch);
    if (IsPaletteForm()) {
        mNativeAlphaData.reset(new uint32_t[256]);
        for (size_t i = 0; i < 256; ++i) mNativeAlphaData[i] = NativeFromPalette(mPalette[i], ch);
    } else {
        const uint32_t* bits = GetBits();
        size_t count = PixelCount(mWidth, mHeight);
        mNativeAlphaData.reset(new uint32_t[count]);
        for (size_t i = 0; i < count; ++i) mNativeAlphaData[i] = NativeFromStore(bits[i], ch);
    }
    return mNativeAlphaData.get();
}

uint8_t* MemoryImage::GetRLAlphaData() {
    CommitBits();
    if (mRLAlphaData) return mRLAlphaData.get();

    size_t width = size_t(mWidth);
    size_t count = PixelCount(mWidth, mHeight);
    mRLAlphaData.reset(new uint8_t[count]);
    auto codeRows = [&](auto alphaClassAt) {
        for (size_t row = 0; row < size_t(mHeight); ++row) {
            size_t start = row * width;
            CodeRuns(mRLAlphaData.get() + start, width, [&](size_t x) { return alphaClassAt(start + x); });
        }
    };
    if (IsPaletteForm()) {
        codeRows([this](size_t i) { return AlphaClass(mPalette[mPaletteIndices[i]]); });
    } else if (mNativeAlphaData) {
        codeRows([this](size_t i) { return AlphaClass(mNativeAlphaData[i]); });
    } else {
        const uint32_t* bits = GetBits();
        codeRows([bits](size_t i) { return AlphaClass(bits[i]); });
    }
    return mRLAlphaData.get();
}

// Runs are split by whether a word has any colour, since adding black changes nothing.
// Premultiplication makes fully transparent pixels count as black too.
uint8_t* MemoryImage::GetRLAdditiveData(NativeDisplay* display) {
    if (mRLAdditiveData) return mRLAdditiveData.get();

    const uint32_t* native = GetNativeAlphaData(display);
    size_t width = size_t(mWidth);
    mRLAdditiveData.reset(new uint8_t[PixelCount(mWidth, mHeight)]);
    // In palette form the native table has one word per palette entry.
    const uint8_t* indices = IsPaletteForm() ? mPaletteIndices.get() : nullptr;
    for (size_t row = 0; row < size_t(mHeight); ++row) {
        size_t start = row * width;
        CodeRuns(mRLAdditiveData.get() + start, width, [&](size_t x) {
            uint32_t word = indices ? native[indices[start + x]] : native[start + x];
            return (word & 0x00FFFFFF) != 0 ? 1 : 0;
        });
    }
    return mRLAdditiveData.get();
}

// The request is remembered even when nothing can be dropped yet, so that ReInit can repeat it.
// With 3D acceleration the render data must already exist; otherwise the native words are built
// first to replace the store. The global application's display is used because GetBits decodes
// with that same layout.
void MemoryImage::PurgeBits() {
    mPurgeRequested = true;
    if (mApp && mApp->Is3DAccelerated()) {
        if (!mRenderData) return;
    } else {
        if (!mBits && !mPaletteIndices) return;
        // The native form stands in for the store only when the display's
        // layout keeps colour; an all-zero layout keeps alpha alone, and
        // dropping the store would lose the image.
        IGraphicsDriver* driver = GraphicsDriverOf(gViloAppBase);
        NativeDisplay* display = driver ? driver->GetNativeDisplayInfo() : nullptr;
        if (!display || !HasColourChannels(*display)) return;
        GetNativeAlphaData(display);
    }
    mBits.reset();
    // Without render data the palette form stays, because its native table is useless without the
    // indices.
    if (mRenderData) {
        mPaletteIndices.reset();
        mPalette.reset();
    }
}

void MemoryImage::DeleteSWBuffers() {
    if (!mNativeAlphaData && !mRLAlphaData && !mRLAdditiveData) return;
    // After a purge the native words may be the only copy of the picture, so the store is rebuilt
    // before they go.
    if (!mBits && !mPaletteIndices) GetBits();
    mNativeAlphaData.reset();
    mRLAlphaData.reset();
    mRLAdditiveData.reset();
}

// The alpha runs survive because they do not depend on the display's layout, whereas the additive
// runs come from native colour bits.
void MemoryImage::DeleteNativeData() {
    if (!mBits && !mPaletteIndices) GetBits();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
}

void MemoryImage::Delete3DBuffers() {
    if (mApp) mApp->Remove3DData(this);
}

void MemoryImage::DeleteExtraBuffers() {
    DeleteSWBuffers();
    Delete3DBuffers();
}

void MemoryImage::ReInit() {
    // Palletize goes first so that a following purge finds the palette form, if the switch
    // succeeded, and builds 256 native words instead of one per pixel.
    if (mPalettized) Palletize();
    if (mPurgeRequested) PurgeBits();
}

} // namespace Vilo
