/*
 * Drives one render device, chosen at construction for ES 2.0 or ES 1.1, and branches on which of
 * the two pointers is set. Init must run before drawing: it scales and measures the GL view,
 * passes the size to the device, then has ReInitForDeviceRotation build and bind the screen
 * images. Redraw closes each frame by flushing, copying a swap image if one was drawn into, and
 * presenting. Device images register themselves under a separate lock so that the destructor can
 * clear their pointers back to the driver.
 */
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"

#include <algorithm>

#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/Mesh.h"
#include "framework/render/iPhoneOSGL11RenderDevice.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "framework/render/tn_ES_Common.h"

namespace Vilo {

// The device is created before mAppDriver and mApp are assigned, so its creation must not read
// either through the driver it is handed.
iPhoneOSGraphicsDriver::iPhoneOSGraphicsDriver(iPhoneOSAppDriver* appDriver, ViloAppBase* app) {
    if (IsOpenGLES20(appDriver))
        mES20Device.reset(CreateGL20RenderDevice(this));
    else
        mES11Device.reset(CreateGL11RenderDevice(this));
    mAppDriver = appDriver;
    mApp = app;
}

iPhoneOSGraphicsDriver::~iPhoneOSGraphicsDriver() {
    // Screen images hold render data of the device: they go first.
    ReleaseScreenImages();
    // The lock is taken only after the screen images are gone. RemoveDeviceImage takes the same
    // non-recursive mutex, so an image unregistering during its destruction would deadlock under
    // it.
    const std::lock_guard<std::mutex> lock(mDeviceImagesLock);
    for (DeviceImage* image : mDeviceImages) image->graphicsDriver = nullptr;
}

void iPhoneOSGraphicsDriver::AddDeviceImage(DeviceImage* image) {
    const std::lock_guard<std::mutex> lock(mDeviceImagesLock);
    mDeviceImages.insert(image);
}

void iPhoneOSGraphicsDriver::RemoveDeviceImage(DeviceImage* image) {
    const std::lock_guard<std::mutex> lock(mDeviceImagesLock);
    mDeviceImages.erase(image);
}

RenderDevice3D* iPhoneOSGraphicsDriver::GetRenderDevice3D() {
    return mES11Device ? mES11Device.get() : mES20Device.get();
}

RenderDevice* iPhoneOSGraphicsDriver::GetRenderDevice() { return GetRenderDevice3D(); }

void iPhoneOSGraphicsDriver::Remove3DData(MemoryImage* image) {
    if (RenderDevice3D* device = GetRenderDevice3D()) device->RemoveImageRenderData(image);
}

// On ES 2.0 the answer can be the swap image, and it may change between frames, so ask again
// instead of keeping the pointer.
Image* iPhoneOSGraphicsDriver::GetScreenImage() {
    if (mES20Device) return GetGL20ScreenImage(mES20Device.get());
    return mScreenImage.get();
}

void iPhoneOSGraphicsDriver::Init(int orientation) {
    const TPoint<int> points = GetScreenSizeInPoints(mAppDriver);
    if (CanSetGLViewScaleFactor(mAppDriver)) {
        float scale = 1.0f;
        // The larger ratio is used so that the view has at least the app's pixels on both axes,
        // and it never drops below 1. An app of 960 by 640 on 480 by 320 points gives 2; on 568 by
        // 320 the ratios are 1.69 and 2, so again 2. A zero size keeps 1 and avoids the division.
        if (points.x != 0 && points.y != 0)
            scale = std::max(std::max(float(mApp->mWidth) / float(points.x), float(mApp->mHeight) / float(points.y)),
                             1.0f);
        SetGLViewScaleFactor(mAppDriver, scale);
    }
    // Measured after the scale factor is set, because that factor decides how many pixels the view
    // has.
    const TPoint<int> pixels = GetGLViewSize(mAppDriver);
    mGLViewWidth = pixels.x;
    mGLViewHeight = pixels.y;
    mAspectRatio.Set(mGLViewWidth, mGLViewHeight);
    mDisplayWidth = mGLViewWidth;
    mDisplayHeight = mGLViewHeight;
    mDisplayAspectRatio = mAspectRatio;

    mRenderModeFlags = 0;
    if (mES20Device) {
        SetGL20RenderModeFlags(mES20Device.get(), uint32_t(mRenderModeFlags));
        SetGL20FramebufferSize(mES20Device.get(), mGLViewWidth, mGLViewHeight);
    } else {
        SetGL11RenderModeFlags(mES11Device.get(), uint32_t(mRenderModeFlags));
        SetGL11FramebufferSize(mES11Device.get(), mGLViewWidth, mGLViewHeight);
    }
    // Comes last because the screen images take their size from the view fields set above.
    ReInitForDeviceRotation(orientation);
}

// Render data is dropped while the image still exists, since the device finds it through the
// image. Both pointers end up null, so a repeated call does nothing.
void iPhoneOSGraphicsDriver::ReleaseScreenImages() {
    for (std::unique_ptr<DeviceImage>* image : {&mScreenImage, &mSwapImage}) {
        if (!*image) continue;
        Remove3DData(image->get());
        image->reset();
    }
}

std::unique_ptr<DeviceImage> iPhoneOSGraphicsDriver::NewScreenImage() {
    auto image = std::make_unique<DeviceImage>(mApp);
    image->AddImageFlags(IMGFLAG_RENDERTARGET);
    image->mWidth = mGLViewWidth;
    image->mHeight = mGLViewHeight;
    image->SetImageMode(false, false);
    return image;
}

void iPhoneOSGraphicsDriver::ReInitForDeviceRotation(int) {
    // The context is made current and the render target cleared first, as the old screen image may
    // be destroyed below while the device would still be pointing at it.
    SetGLViewContext(mAppDriver);
    if (mES20Device)
        SetGL20RenderTargetImage(mES20Device.get(), nullptr);
    else
        SetGL11RenderTargetImage(mES11Device.get(), nullptr);

    // An image of the right size that is opaque and carries no flag besides the render target one
    // is kept. A rotation that leaves the view size alone therefore reuses it.
    const bool fits = mScreenImage && mScreenImage->GetWidth() == mGLViewWidth &&
                      mScreenImage->GetHeight() == mGLViewHeight && !mScreenImage->mAnyTransparent &&
                      !mScreenImage->mAnyTranslucent && (mScreenImage->GetImageFlags() & ~IMGFLAG_RENDERTARGET) == 0;
    if (!fits) {
        ReleaseScreenImages();
        mScreenImage = NewScreenImage();
        // The swap image is made only along with a new screen image, so a later change of
        // mUseSwapScreenImage waits for the next rebuild.
        if (mES20Device && mApp->mUseSwapScreenImage) {
            mSwapImage = NewScreenImage();
            mSwapImage->CreateRenderData();
        }
    }

    if (mES11Device) {
        SetGL11BackbufferImage(mAppDriver, mES11Device.get(), mScreenImage.get());
        SetGL11RenderTargetImage(mES11Device.get(), mScreenImage.get());
    } else {
        DetermineScreenImageType();
    }
}

void iPhoneOSGraphicsDriver::DetermineScreenImageType() {
    if (!mES20Device) return;
    SetGL20BackbufferImages(mAppDriver, mES20Device.get(), mScreenImage.get(), mSwapImage.get());
    // Must follow the binding above: GetScreenImage asks the device, which has just been given the
    // images. The widget manager may not exist yet.
    if (mApp->mWidgetManager) mApp->mWidgetManager->mScreenImage = GetScreenImage();
}

bool iPhoneOSGraphicsDriver::Redraw(TRect<int>*) {
    RenderDevice3D* device = GetRenderDevice3D();
    // Pending drawing has to go out before the target changes, or it would land in the wrong one.
    // The second flush does the same for the swap copy before the view is presented.
    device->Flush(0x2);
    if (mES20Device) {
        SetGL20RenderTargetFBO(device, 0);
        if (mSwapImage && GetGL20ScreenImage(device) == mSwapImage.get())
            GL20BltSwapScreen(device, mSwapImage.get(), 0, 0, mSwapImage->GetWidth(), mSwapImage->GetHeight());
    } else {
        SetGL11RenderTargetFBO(device, 0);
    }
    device->Flush(0x2);
    PresentGLView(mAppDriver);
    device->FramePresented();
    // The next frame starts black while the interface turns or where the
    // game area leaves part of the screen undrawn.
    if (mAppDriver->ShouldPauseUpdates() ||
        (mScreenImage && (mApp->mWidth < mScreenImage->GetWidth() || mApp->mHeight < mScreenImage->GetHeight()))) {
        tn_glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        hostkit::gl::Fn().glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

Mesh* iPhoneOSGraphicsDriver::LoadMesh(const std::string& name, MeshListener* listener) {
    AutoCrit lock(mCritSect);
    auto mesh = std::make_unique<Mesh>();
    // Listener and name are filled in before loading because the mesh is all the device receives.
    mesh->mListener = listener;
    mesh->mFileName = name;
    RenderDevice3D* device = GetRenderDevice3D();
    if (device && !device->LoadMesh(mesh.get())) return nullptr;
    // The caller owns the mesh from here; on the failed path above, the unique_ptr frees it.
    return mesh.release();
}

DeviceImage* iPhoneOSGraphicsDriver::GetImageFromResStream(const std::string& name, void* texture,
                                                           ResStreamFileGPULocationInfo* location) {
    // The fall-through to ES 2.0 needs no null check, as one of the two devices is set.
    if (mES11Device) return GetGL11ImageFromResStream(mES11Device.get(), name, texture, location);
    return GetGL20ImageFromResStream(mES20Device.get(), name, texture, location);
}

DeviceImage* iPhoneOSGraphicsDriver::GetOptimizedImage(const std::string& path, bool commitBits, bool allowTriReps) {
    if (mES20Device) return GetGL20OptimizedImage(mES20Device.get(), path, commitBits, allowTriReps);
    return GetGL11OptimizedImage(mES11Device.get(), path, commitBits, allowTriReps);
}

} // namespace Vilo
