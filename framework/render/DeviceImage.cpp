// The device image's own state: registration with the graphics driver, the
// platform surface and its lock, and the keeping of its pixel buffers.

#include "framework/render/DeviceImage.h"

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/IGraphicsDriver.h"

namespace Vilo {

// Keeps one image's pixels consistent between its memory buffers and an optional platform surface.
// Construction registers the image with the graphics driver and destruction removes it.
// LockSurface makes the surface on demand through GenerateDeviceSurface, and GetBits reads the
// pixels back from it when no bits are held. A change of the bits drops the surface, while
// PurgeBits decides which copy survives. After SetSurface has bound the image from outside, the
// purge and delete overrides return at once.
DeviceImage::DeviceImage() : DeviceImage(gViloAppBase) {}

DeviceImage::DeviceImage(ViloAppBase* app) : MemoryImage(app), graphicsDriver(app ? app->mGraphicsDriver : nullptr) {
    Init();
}

DeviceImage::~DeviceImage() {
    deviceSurface.reset();
    if (graphicsDriver) graphicsDriver->RemoveDeviceImage(this);
}

void DeviceImage::Init() {
    deviceSurface.reset();
    if (graphicsDriver) graphicsDriver->AddDeviceImage(this);
    externalSurface = false;
    surfaceAccessDisabled = false;
    wantDeviceSurface = false;
    lockCount = 0;
}

bool DeviceImage::UsesSoftwareDrawing() const {
    return !mAnyTransparent && !mAnyTranslucent && graphicsDriver && !graphicsDriver->Is3D();
}

// ---- Surface ----

namespace {

// A render target of a 3D driver is drawn by the GPU, never through a surface.
bool IsGpuTarget(const DeviceImage& image) {
    return image.graphicsDriver && image.graphicsDriver->Is3D() && image.HasImageFlag(IMGFLAG_RENDERTARGET);
}

} // namespace

bool DeviceImage::LockSurface() {
    if (IsGpuTarget(*this)) return false;
    // Only the first lock reaches the platform and fills surfaceDesc. A failure leaves lockCount
    // at zero, so a failed lock needs no matching unlock.
    if (lockCount == 0) {
        if (!deviceSurface) GenerateDeviceSurface();
        if (!deviceSurface || !deviceSurface->Lock(&surfaceDesc)) return false;
    }
    ++lockCount;
    return true;
}

bool DeviceImage::UnlockSurface() {
    if (IsGpuTarget(*this)) return false;
    // An unlock without a lock changes nothing.
    if (lockCount <= 0) return true;
    // After two locks the first unlock takes the count from 2 to 1 and leaves the surface locked;
    // the second reaches 0 and releases it. The pointer is tested because BitsChanged may have
    // dropped the surface in between.
    if (--lockCount == 0 && deviceSurface) deviceSurface->Unlock(nullptr);
    return true;
}

// Answers false also when a surface already exists. A surface that could not be filled is still
// kept, so LockSurface tests the pointer, while PurgeBits goes by the result before it frees the
// buffers.
bool DeviceImage::GenerateDeviceSurface() {
    if (deviceSurface || !graphicsDriver) return false;
    std::unique_ptr<DeviceSurface> surface(graphicsDriver->CreateDeviceSurface());
    if (!surface) return false;
    surface->imageFlags = GetImageFlags();
    bool generated = surface->GenerateFromImage(this);
    deviceSurface = std::move(surface);
    return generated;
}

void DeviceImage::DeleteDeviceSurface() {
    if (!deviceSurface) return;
    // Has to come before the reset, since GetBits reads through the surface.
    if (!IsPaletteForm() && !mBits && !mRenderData) GetBits();
    deviceSurface.reset();
}

void DeviceImage::SetSurface(void* handle) {
    externalSurface = true;
    // A surface made under another driver version is not reused; a handle then gets a new one
    // below.
    if (deviceSurface && graphicsDriver && deviceSurface->GetVersion() != graphicsDriver->GetVersion())
        deviceSurface.reset();
    if (handle) {
        if (!deviceSurface && graphicsDriver) deviceSurface.reset(graphicsDriver->CreateDeviceSurface());
        if (deviceSurface) {
            deviceSurface->SetNativeSurface(handle);
            deviceSurface->GetDimensions(&mWidth, &mHeight);
            // The buffers described the image before it was bound; kept, they
            // would be read and written at the surface's size.
            DeleteAllNonSurfaceData();
        }
        surfaceAccessDisabled = false;
    } else {
        deviceSurface.reset();
        mWidth = 0;
        mHeight = 0;
        surfaceAccessDisabled = true;
    }
}

void DeviceImage::DeleteAllNonSurfaceData() {
    mBits.reset();
    mNativeAlphaData.reset();
    mRLAdditiveData.reset();
    mRLAlphaData.reset();
    mPalette.reset();
    mPaletteIndices.reset();
}

// ---- Bits ----

uint32_t* DeviceImage::GetBits() {
    if (mBits) return mBits.get();
    if (!deviceSurface) return MemoryImage::GetBits();
    if (surfaceAccessDisabled) return nullptr;
    mBits = deviceSurface->GetBits(this);
    return mBits.get();
}

void DeviceImage::CommitBits() {
    if (!deviceSurface) MemoryImage::CommitBits();
}

void DeviceImage::BitsChanged() {
    MemoryImage::BitsChanged();
    // Dropped without the read-back of DeleteDeviceSurface, as its pixels are now out of date.
    deviceSurface.reset();
}

void DeviceImage::Create(int width, int height) {
    if (!IsValidImageSize(width, height)) width = height = 0;
    mBits.reset();
    mWidth = width;
    mHeight = height;
    BitsChanged();
}

void DeviceImage::PurgeBits() {
    if (externalSurface) return;
    mPurgeRequested = true;
    CommitBits();
    if (mApp && mApp->Is3DAccelerated()) {
        if (deviceSurface) {
            // Fetches the bits even when render data exists, a case in which DeleteDeviceSurface
            // alone would not read them back.
            GetBits();
            DeleteDeviceSurface();
        }
    } else if (wantDeviceSurface && GenerateDeviceSurface()) {
        // The surface holds the pixels now.
        mBits.reset();
        mPaletteIndices.reset();
        mPalette.reset();
        return;
    }
    MemoryImage::PurgeBits();
}

void DeviceImage::ReInit() {
    MemoryImage::ReInit();
    if (wantDeviceSurface) GenerateDeviceSurface();
}

void DeviceImage::DeleteNativeData() {
    if (externalSurface) return;
    // The base runs first, so DeleteDeviceSurface decides on a read-back from what is left
    // afterwards.
    MemoryImage::DeleteNativeData();
    DeleteDeviceSurface();
}

void DeviceImage::DeleteExtraBuffers() {
    if (externalSurface) return;
    MemoryImage::DeleteExtraBuffers();
    DeleteDeviceSurface();
}

} // namespace Vilo
