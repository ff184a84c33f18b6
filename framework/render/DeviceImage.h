#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/graphics/MemoryImage.h"
#include "framework/render/DeviceSurface.h"

namespace Vilo {

class IGraphicsDriver;

// The framework's standard image: a memory image that belongs to the
// application's graphics driver. The GPU devices keep its texture; under a
// driver without a 3D device it can live in a platform surface and draw into
// it with its own software routines; it can be stored in, and rebuilt from,
// the framework data cache.
//
// Its pixels may be held at once in the memory image's buffers (the software
// copies), in a 3D device's render data and in the surface. Software drawing
// into the surface makes the surface the only current copy and drops the
// software copies; any change of the bits drops the surface.
class DeviceImage : public MemoryImage {
public:
    IGraphicsDriver* graphicsDriver = nullptr; // not owned; may be null
    // Bound to a surface from outside: buffers are then never dropped.
    bool externalSurface = false;
    // Set by SetSurface(null): the software routines draw nothing and the
    // pixels are not read back from the surface.
    bool surfaceAccessDisabled = false;
    // The image should live in a device surface (resource attribute "ddsurface").
    bool wantDeviceSurface = false;
    int32_t lockCount = 0;
    DeviceSurfaceDesc surfaceDesc; // valid while lockCount is above zero
    std::unique_ptr<DeviceSurface> deviceSurface;

    // Registered with app's graphics driver (the global application's for the
    // default constructor).
    DeviceImage();
    explicit DeviceImage(ViloAppBase* app);
    ~DeviceImage() override;

    DeviceImage* AsDeviceImage() override { return this; }

    // ---- Surface ----
    // Nested locks only count; the surface is made on the first lock.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    // Binds the image to a platform surface handle (null: to none, and turns
    // surface access off).
    virtual void SetSurface(void* handle);
    bool GenerateDeviceSurface();
    // Reads the pixels back into bits when nothing else holds them, then
    // deletes the surface.
    void DeleteDeviceSurface();
    // Frees every software copy, keeping the surface and the render data.
    void DeleteAllNonSurfaceData();

    // ---- Bits ----
    uint32_t* GetBits() override;
    void CommitBits() override;
    void BitsChanged() override;
    void Create(int width, int height) override;
    void PurgeBits() override;
    void ReInit() override;
    void DeleteNativeData() override;
    void DeleteExtraBuffers() override;
    // A device image is never converted to a palette.
    bool Palletize() override { return false; }

    // ---- Data cache ----
    virtual void WriteToCache(const std::string& path, const std::string& name);
    static DeviceImage* ReadFromCache(const std::string& path, const std::string& name);
    // The cache record's size and contents; the reader answers false for a
    // record that is shorter than its contents need or names an invalid size.
    size_t GetCacheRecordSize() const;
    void WriteCacheRecord(uint8_t* record);
    bool ReadCacheRecord(const uint8_t* record, size_t size);
    // The files a cached image of path depends on, one pattern a line.
    static std::string GetCacheFileDeps(const std::string& path);

    // ---- Drawing: the surface routines, or the memory image's ----
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverageX, int coverageY, int coverageStride,
                                   int coverageHeight) override;
    void BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& sourceRect, bool blend) override;
    void BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float offsetX, float offsetY, bool blend, const TRect<int>* clip) override;
    void Blt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) override;
    void BltF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
              const Color& color, int drawMode) override;
    void BltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                   int drawMode) override;
    void BltStretched(Image* source, const TRect<int>& destRect, const TRect<int>& sourceRect,
                      const TRect<int>& clip, const Color& color, int drawMode, bool fastStretch,
                      bool mirror) override;
    void BltRotated(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;

    // The software routines drawing into the locked surface.
    virtual void NormalFillRect(const TRect<int>& rect, const Color& color);
    virtual void AdditiveFillRect(const TRect<int>& rect, const Color& color);
    virtual void NormalBlt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color);
    virtual void AdditiveBlt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color);
    virtual void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    // Anti-aliased additive lines are not drawn.
    virtual void AdditiveDrawLineAA(double, double, double, double, const Color&) {}
    virtual void NormalBltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color);
    virtual void AdditiveBltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color);

private:
    void Init();
    // True when drawing goes to the surface routines: the image is opaque
    // and the driver has no 3D device.
    bool UsesSoftwareDrawing() const;
    // The run-length passes behind NormalBlt, NormalBltMirror, AdditiveBlt and
    // AdditiveBltMirror.
    void NormalRunLengthBlt(MemoryImage* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                            bool mirror);
    void AdditiveRunLengthBlt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                              bool mirror);
};

} // namespace Vilo
