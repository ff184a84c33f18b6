#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "framework/foundation/CritSect.h"
#include "framework/foundation/Ratio.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/IGraphicsDriver.h"

namespace Vilo {

class DeviceImage;
class iPhoneOSAppDriver;
class MemoryImage;
class Mesh;
class MeshListener;
class ViloAppBase;
struct ResStreamFileGPULocationInfo;

// The graphics driver: creates the one render device that matches the GL
// view (OpenGL ES 2.0 or ES 1.1), sizes the device's framebuffer, keeps the
// screen image that stands for the view's framebuffer, rebuilds it when the
// interface rotates, presents each drawn frame and hands image, mesh and
// render-data requests to the device.
class iPhoneOSGraphicsDriver : public IGraphicsDriver {
public:
    // The app driver's GL view must exist and its context be current.
    iPhoneOSGraphicsDriver(iPhoneOSAppDriver* appDriver, ViloAppBase* app);
    ~iPhoneOSGraphicsDriver() override;
    iPhoneOSGraphicsDriver(const iPhoneOSGraphicsDriver&) = delete;
    iPhoneOSGraphicsDriver& operator=(const iPhoneOSGraphicsDriver&) = delete;

    bool Is3D() override { return true; }
    int GetVersion() override { return 0; }
    unsigned long GetRenderModeFlags() override { return mRenderModeFlags; }
    void SetRenderModeFlags(unsigned long flags) { mRenderModeFlags = flags; }
    ERenderMode GetRenderMode() const { return mRenderMode; }
    void SetRenderMode(ERenderMode mode) { mRenderMode = mode; }
    void Remove3DData(MemoryImage* image);
    // ES 1.1: the screen image; ES 2.0: the image the device draws the frame into.
    Image* GetScreenImage();
    // Ends a frame: flushes the device, copies a swap image onto the screen
    // and presents the view. Always true.
    bool Redraw(TRect<int>* rect);
    RenderDevice3D* GetRenderDevice3D() override;
    RenderDevice* GetRenderDevice() override;
    const Ratio& GetAspectRatio() const { return mAspectRatio; }
    int GetDisplayWidth() const { return mDisplayWidth; }
    int GetDisplayHeight() const { return mDisplayHeight; }
    CritSect& GetCritSect() { return mCritSect; }
    // A mesh loaded by the device, or null when it cannot be loaded.
    Mesh* LoadMesh(const std::string& name, MeshListener* listener);

    // Sizes the view and the device's framebuffer, then builds the screen images.
    void Init(int orientation);
    void ReInitForDeviceRotation(int orientation);
    // ES 2.0: binds the back-buffer images again and gives the widget manager
    // the image this frame draws into; ES 1.1: nothing.
    void DetermineScreenImageType();
    DeviceImage* GetImageFromResStream(const std::string& name, void* texture,
                                       ResStreamFileGPULocationInfo* location);
    DeviceImage* GetOptimizedImage(const std::string& path, bool commitBits, bool allowTriReps);

    iPhoneOSAppDriver* GetAppDriver() const { return mAppDriver; }
    bool IsES20() const { return mES20Device != nullptr; }
    int GetGLViewWidth() const { return mGLViewWidth; }
    int GetGLViewHeight() const { return mGLViewHeight; }
    DeviceImage* GetSwapImage() const { return mSwapImage.get(); }
    // The device images made on this driver (any thread): when the driver
    // goes first, as the view does at the end of a run, they forget it.
    void AddDeviceImage(DeviceImage* image) override;
    void RemoveDeviceImage(DeviceImage* image) override;

private:
    void ReleaseScreenImages();
    std::unique_ptr<DeviceImage> NewScreenImage();

    // Exactly one device is set, for the driver's whole life.
    std::unique_ptr<RenderDevice3D> mES11Device;
    std::unique_ptr<RenderDevice3D> mES20Device;
    std::mutex mDeviceImagesLock;
    std::set<DeviceImage*> mDeviceImages; // not owned
    iPhoneOSAppDriver* mAppDriver; // not owned
    ViloAppBase* mApp;             // not owned
    ERenderMode mRenderMode{};
    unsigned long mRenderModeFlags = 0;
    int mGLViewWidth = 0;
    int mGLViewHeight = 0;
    Ratio mAspectRatio;
    Ratio mSecondRatio;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    Ratio mDisplayAspectRatio;
    CritSect mCritSect; // serialises mesh loading
    HRenderContext mRenderContext;
    std::unique_ptr<DeviceImage> mScreenImage;
    std::unique_ptr<DeviceImage> mSwapImage; // ES 2.0 only
};

} // namespace Vilo
