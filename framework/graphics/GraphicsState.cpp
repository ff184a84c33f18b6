// State of the drawing context: construction and device choice, the saved-state
// stack, translation, scale, clipping and colour arithmetic.
#include <algorithm>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

bool gIs3D = false;

// Takes the place of a null destination, so that mDestination can be used without a null test.
Image GraphicsState::mStaticImage;

namespace {

constexpr unsigned kSavedStatePoolSize = 24;
constexpr unsigned kContextPoolSize = 12;
// A saved-state list node: the state and the two links of the list.
constexpr unsigned kSavedStateNodeSize = sizeof(GraphicsState) + 2 * sizeof(void*);

} // namespace

// Shared by all contexts: both Graphics constructors hand it to their list of saved states, so its
// block size must fit a whole list node and not just the state.
LockedMemPool GraphicsState::msGraphicsStatePoolAllocator(kSavedStateNodeSize, kSavedStatePoolSize);
LockedMemPool Graphics::msPool(sizeof(Graphics), kContextPoolSize);
LockedMemPool Graphics3D::msPool(sizeof(Graphics3D), kContextPoolSize);

// The clip starts as the whole destination. Its size is read through mDestination, which must
// therefore be declared before mClipRect, as members are initialised in declaration order. A
// mColorMultIndex of -1 means no multiplier.
GraphicsState::GraphicsState(Image* destination)
    : mDestination(destination != nullptr ? destination : &mStaticImage),
      mTransX(0),
      mTransY(0),
      mScaleX(1),
      mScaleY(1),
      mScaleOriginX(0),
      mScaleOriginY(0),
      mClipRect(0, 0, mDestination->GetWidth(), mDestination->GetHeight()),
      mWholeTextArea(0, 0, 0, 0),
      mColorMultIndex(-1),
      mColorMults{Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(0, 0, 0, 255)},
      mFinalColor(0, 0, 0, 255),
      mColor(0, 0, 0, 255),
      mFont(nullptr),
      mDrawMode(DRAW_MODE_NORMAL),
      mColorizeImages(false),
      mFastStretch(false),
      mWriteColoredString(true),
      mLinearBlend(false),
      mIs3D(false) {}

void GraphicsState::CopyStateFrom(const GraphicsState* other) {
    mDestination = other->mDestination;
    mTransX = other->mTransX;
    mTransY = other->mTransY;
    mScaleX = other->mScaleX;
    mScaleY = other->mScaleY;
    mScaleOriginX = other->mScaleOriginX;
    mScaleOriginY = other->mScaleOriginY;
    mClipRect = other->mClipRect;
    mWholeTextArea = other->mWholeTextArea;
    mColorMultIndex = other->mColorMultIndex;
    // Entries above the index are left stale, which does no harm because PushColorMult writes an
    // entry before it is read. At index -1 nothing is copied.
    for (int i = 0; i <= other->mColorMultIndex; ++i) mColorMults[i] = other->mColorMults[i];
    mFinalColor = other->mFinalColor;
    mColor = other->mColor;
    mFont = other->mFont;
    mDrawMode = other->mDrawMode;
    mColorizeImages = other->mColorizeImages;
    mFastStretch = other->mFastStretch;
    mWriteColoredString = other->mWriteColoredString;
    mLinearBlend = other->mLinearBlend;
    mIs3D = other->mIs3D;
}

namespace {

// The device of every context whose destination no other device accepts.
NullRenderDevice& TheNullDevice() {
    // Built on first use and shared, so contexts point to it without owning it.
    static NullRenderDevice device;
    return device;
}

} // namespace

Graphics::Graphics(Image* destination)
    : GraphicsState(destination),
      mDevice(nullptr),
      mExtension3D(nullptr),
      mPFPointCount(0),
      mPFPoints(nullptr),
      mSavedStates(PooledAllocator<GraphicsState, LockedMemPool>(&msGraphicsStatePoolAllocator)) {
    ChooseDevice(HRenderContext());
}

// The copy gets a render context of its own, created with the other's as source, and an empty
// stack of saved states. ChooseDevice must run after CopyStateFrom, because it sets mIs3D for the
// device actually chosen.
Graphics::Graphics(const Graphics& other)
    : GraphicsState(other.mDestination),
      mDevice(nullptr),
      mExtension3D(nullptr),
      mPFPointCount(0),
      mPFPoints(nullptr),
      mSavedStates(PooledAllocator<GraphicsState, LockedMemPool>(&msGraphicsStatePoolAllocator)) {
    CopyStateFrom(&other);
    ChooseDevice(other.mContext);
}

// The device itself is not owned; just the extension and the context are released here.
Graphics::~Graphics() {
    delete mExtension3D;
    mDevice->DeleteContext(mContext);
}

// Picks the device once: the graphics driver's 3D device, then its 2D device,
// when either accepts the destination; else the destination's own software
// device when it is a memory image; else the null device.
void Graphics::ChooseDevice(const HRenderContext& source) {
    mExtension3D = nullptr;
    mIs3D = false;
    IGraphicsDriver* driver = gViloAppBase != nullptr ? gViloAppBase->mGraphicsDriver : nullptr;
    if (driver != nullptr) {
        if (RenderDevice3D* device3D = driver->GetRenderDevice3D()) {
            HRenderContext context = device3D->CreateContext(mDestination, source);
            // A device declines a destination by returning an invalid context, and then the next
            // choice is tried.
            if (context.IsValid()) {
                mDevice = device3D;
                mContext = context;
                mExtension3D = new Graphics3D(this, device3D, context);
                mIs3D = true;
            }
        }
        if (!mContext.IsValid()) {
            if (RenderDevice* device = driver->GetRenderDevice()) {
                HRenderContext context = device->CreateContext(mDestination, source);
                if (context.IsValid()) {
                    mDevice = device;
                    mContext = context;
                    // mIs3D is set for this device too while mExtension3D stays null, so the flag
                    // alone does not promise an extension.
                    mIs3D = true;
                }
            }
        }
    }
    if (!mContext.IsValid()) {
        MemoryImage* memoryImage = mDestination->AsMemoryImage();
        mDevice = memoryImage != nullptr ? static_cast<RenderDevice*>(memoryImage) : &TheNullDevice();
        mContext = mDevice->CreateContext(mDestination, HRenderContext());
        delete mExtension3D;
        mExtension3D = nullptr;
        mIs3D = false;
    }
}

// Several contexts can share one device, so the drawing methods call this before they hand it
// work.
void Graphics::SetAsCurrentContext() { mDevice->SetCurrentContext(mContext); }

// Saves the GraphicsState part alone; device and context stay the same. The device keeps a
// matching stack, so each push needs its PopState.
void Graphics::PushState() {
    mSavedStates.emplace_back(*this);
    SetAsCurrentContext();
    mDevice->PushState();
}

void Graphics::PopState() {
    if (!mSavedStates.empty()) {
        // The copy must be finished before pop_back destroys the entry it reads from.
        CopyStateFrom(&mSavedStates.back());
        mSavedStates.pop_back();
    }
    SetAsCurrentContext();
    mDevice->PopState();
}

void Graphics::Translate(int dx, int dy) {
    mTransX += dx;
    mTransY += dy;
}

// Fractions add up across calls, so two moves of 0.5 make one pixel. Float draws use them, while
// integer draws cut them off.
void Graphics::TranslateF(float dx, float dy) {
    mTransX += dx;
    mTransY += dy;
}

// Replaces the previous scale. The origin is fixed with the translation in force now, so a later
// Translate moves the drawing but not the origin.
void Graphics::SetScale(float sx, float sy, float originX, float originY) {
    mScaleX = sx;
    mScaleY = sy;
    mScaleOriginX = originX + mTransX;
    mScaleOriginY = originY + mTransY;
}

void Graphics::ClearClipRect() { mClipRect = TRect<int>(0, 0, mDestination->GetWidth(), mDestination->GetHeight()); }

// The reset comes first because ClipRect can only shrink the clip; the result stays within the
// destination.
void Graphics::SetClipRect(int x, int y, int w, int h) {
    ClearClipRect();
    ClipRect(x, y, w, h);
}

void Graphics::SetClipRect(const TRect<int>& rect) { SetClipRect(rect.x, rect.y, rect.width, rect.height); }

// Truncates the translation just as FillRect does, so that a clip and a fill of the same rectangle
// share their edges.
void Graphics::ClipRect(int x, int y, int w, int h) {
    mClipRect = mClipRect.Intersection(TRect<int>(x + int(mTransX), y + int(mTransY), w, h));
}

void Graphics::ClipRect(const TRect<int>& rect) { ClipRect(rect.x, rect.y, rect.width, rect.height); }

// Stored in destination coordinates, so later changes of translation or scale do not affect it.
void Graphics::SetWholeTextArea(int x, int y, int w, int h) { mWholeTextArea = OnDestination(TRect<int>(x, y, w, h)); }

void Graphics::RecomputeFinalColor() {
    if (mColorMultIndex < 0) {
        mFinalColor = mColor;
        return;
    }
    const Color& m = mColorMults[mColorMultIndex];
    // 255 leaves a channel unchanged, and results are rounded down: 128 * 128 / 255 gives 64.
    auto channel = [](int mult, int value) { return std::min(255, mult * value / 255); };
    mFinalColor = Color(channel(m.mRed, mColor.mRed), channel(m.mGreen, mColor.mGreen),
                        channel(m.mBlue, mColor.mBlue), channel(m.mAlpha, mColor.mAlpha));
}

void Graphics::SetColor(const Color& color) {
    mColor = color;
    RecomputeFinalColor();
}

const Color& Graphics::GetFinalColor() const { return mColorMultIndex < 0 ? mColor : mFinalColor; }

void Graphics::PushColorMult() {
    if (mColorMultIndex + 1 >= kMaxColorMults) return;
    // The final colour already contains the multipliers below, so the top entry alone is enough
    // later. After alpha 128 is pushed, SetColor with alpha 255 ends up at 128. A push onto a full
    // stack changes nothing.
    mColorMults[++mColorMultIndex] = mFinalColor;
    RecomputeFinalColor();
}

void Graphics::PopColorMult() {
    if (mColorMultIndex < 0) return;
    --mColorMultIndex;
    RecomputeFinalColor();
}

// Images ignore mColor unless colorizing is on: they are then drawn in white, or in the top
// multiplier when there is one. With colorizing they use the same colour as fills.
Color Graphics::GetImageColor() const {
    if (mColorMultIndex < 0) return mColorizeImages ? mColor : Color::White;
    return mColorizeImages ? mFinalColor : mColorMults[mColorMultIndex];
}

} // namespace Vilo
