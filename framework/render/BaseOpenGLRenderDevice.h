#pragma once

// The device templates both GL render devices are made of. BaseRenderDevice
// holds what any batching GPU device needs (texture limits, the triangle
// batch, the 2D transform stack, the set of images with render data);
// BaseOpenGLRenderDevice adds the GL state manager, the render contexts and
// the render target. Each template is instantiated twice, for the ES 2.0 and
// the ES 1.1 device; members defined in a source file are instantiated there
// explicitly for both (see the aliases in the device headers).

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/foundation/PooledAllocator.h"
#include "framework/foundation/SimpleMemPool.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/foundation/ViloVector.h"
#include "framework/graphics/RenderStateManager.h"
#include "framework/render/GLCoverage.h"
#include "framework/render/GLTextureData.h"
#include "framework/render/GLVertex.h"
#include "framework/render/GLVertexTList.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

class IGraphicsDriver;
class Image;
class MemoryImage;
class RenderSurface;

// One render context: the device-side state of one drawing surface in use.
// Contexts and the storage of their children lists come from two small pools,
// so a short-lived Graphics allocates nothing; when a pool is used up, blocks
// come from the heap instead.
class GLContext {
public:
    using ChildList = std::vector<GLContext*, PooledAllocator<GLContext*, SimpleMemPool>>;

    // A context for an image: fresh journal, not initialised, no parent.
    explicit GLContext(Image* image);
    // A child of parent: draws into the parent's image, with a journal that is
    // a child of the parent's; initialised already.
    explicit GLContext(GLContext* parent);
    // Unhooks the children and the parent; the state context goes with it.
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    Image* mImage;                                   // not owned
    RenderStateManager::Context mStateContext;       // the journal of this context's state changes
    bool mInitialised;                               // the default state has been applied
    GLContext* mParent;                              // null for none
    ChildList mChildren;

    static SimpleMemPool msPool;         // one item per context, 12 items
    static SimpleMemPool msChildrenPool; // 96 bytes (12 pointers) per children list, 12 items
};

template <class V, class TexHolder, class ExtraInfo, class Device>
class BaseRenderDevice : public RenderDevice3D {
public:
    using Vertex = V;
    using TextureData = GLTextureData<Device>;
    using TextureDataPiece = GLTextureDataPiece;
    using VertexTList = Vilo::VertexTList<Vertex>;

    static constexpr unsigned long kBatchCapacity = 6144;

    explicit BaseRenderDevice(IGraphicsDriver* driver) : mGraphicsDriver(driver) {}
    ~BaseRenderDevice() override = default;

    // Capabilities and the frame's plain answers.
    RenderDevice3D* Get3D() override { return this; }
    bool CanFillPoly() override { return true; }
    bool Present(TRect<int>*, TRect<int>*) override { return false; }
    int GetMaxTextureStages() override { return 1; }
    void GetBackBufferDimensions(unsigned long& width, unsigned long& height) override {
        width = static_cast<unsigned long>(static_cast<long>(mBackBufferWidth));
        height = static_cast<unsigned long>(static_cast<long>(mBackBufferHeight));
    }
    bool SceneBegun() override { return mSceneBegun; }

    // Texture sizing (texture data).
    virtual void GetBestTextureDimensions(int& width, int& height, bool edge, bool powerOfTwo, unsigned imageFlags);
    static bool IsPowerOf2(int n);
    static int GetClosestPowerOf2Above(int n);

    // The batch: all 2D drawing enters through BufferedDrawPrimitive.
    virtual void DrawPrimitiveInternal(unsigned long type, unsigned long primitiveCount, const void* vertices,
                                       unsigned long vertexSize, unsigned long format, bool checkBatch) = 0;
    virtual void CheckBatchAndCommit() = 0;
    virtual GLTexHolder CreateTextureSurface(int width, int height, PixelFormat format, bool renderTarget,
                                             TextureData* data, TextureDataPiece* piece) = 0;
    // False when GL refused the upload.
    virtual bool CopyImageToTexture(GLTexHolder texture, int glFormat, MemoryImage* image, int x, int y, int width,
                                    int height, PixelFormat format);
    // Copies the part of the image at (x, y) of width x height texels into
    // rows pitch bytes apart, repeating the last column and row into padding.
    static void CopyImageToLockedRect(void* destination, int pitch, MemoryImage* image, int x, int y, int width,
                                      int height, PixelFormat format);
    static void CopyImageToTexture8888(void* destination, unsigned pitch, MemoryImage* image, int x, int y,
                                       int width, int height, bool padRight);
    virtual void ReleaseTexture(TextureData* data, GLTexHolder& texture);
    virtual void ReleaseExtraRenderDataInfo(TextureData* data, GLExtraRenderDataInfo& info) = 0;
    virtual Image* SetupAtlasState(int stage, Image* image) = 0;
    virtual void AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format, int vertexSize,
                                     int uvOffset) = 0;
    virtual void FlushBufferedTriangles();
    void FlushBufferedTriangles(bool flush);

    // Texture limits.
    int mMinTextureWidth = 16;
    int mMinTextureHeight = 16;
    int mMaxTextureWidth = 4096;
    int mMaxTextureHeight = 4096;
    int mMaxTextureAspectRatio = 65536;
    // Written by the graphics driver before the first frame.
    uint32_t mRenderModeFlags = 0;
    int mSupportedTextureFormats = 1;
    bool mTexturesMustBePow2 = false;
    bool mFramebuffersMustBePow2 = false;
    // The batch's vertices: their size in bytes and their format flags.
    uint64_t mBatchVertexSize = sizeof(Vertex);
    uint64_t mBatchVertexFormat = Vertex::kFormat;
    // The framebuffer size, written by the graphics driver before the first frame.
    int mBackBufferWidth = 0;
    int mBackBufferHeight = 0;
    // The size of the surface last given to SetOrthoMatrix.
    int mTargetWidth = 0;
    int mTargetHeight = 0;
    // Set by PreDraw, cleared by the end-of-scene flush.
    bool mSceneBegun = false;
    std::vector<ViloMatrix3> mTransformStack;
    std::unique_ptr<Vertex[]> mBatchVertices = std::make_unique<Vertex[]>(kBatchCapacity);
    uint64_t mBatchCount = 0;
    uint64_t mBatchCapacity = kBatchCapacity;
    IGraphicsDriver* mGraphicsDriver; // not owned
    // Images that carry render data of this device; changed under the graphics
    // driver's critical section.
    std::set<MemoryImage*> mImagesWithRenderData;
};

template <class V, class StateManager, class Device>
class BaseOpenGLRenderDevice : public BaseRenderDevice<V, GLTexHolder, GLExtraRenderDataInfo, Device> {
public:
    using Base = BaseRenderDevice<V, GLTexHolder, GLExtraRenderDataInfo, Device>;
    using typename Base::TextureData;
    using typename Base::TextureDataPiece;
    using typename Base::Vertex;

    static constexpr size_t kPrimitiveScratchBytes = 32768;

    explicit BaseOpenGLRenderDevice(IGraphicsDriver* driver);
    ~BaseOpenGLRenderDevice() override;

    // Render contexts.
    HRenderContext CreateContext(Image* image, const HRenderContext& parent) override;
    void DeleteContext(const HRenderContext& context) override;
    void SetCurrentContext(const HRenderContext& context) override;
    HRenderContext GetCurrentContext() const override { return mCurrentContext; }
    void PushState() override { mStateManager->PushState(); }
    void PopState() override { mStateManager->PopState(); }

    // Fills and lines.
    void Clear(Color& color) override;
    void ClearRect(const TRect<int>& rect) override;
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(RenderDevice::Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverageX, int coverageY, int coverageStride,
                                   int coverageHeight) override;
    void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color, int drawMode,
                  int offsetX, int offsetY) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;

    // Image blits.
    void Blt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) override;
    void BltF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
              const Color& color, int drawMode) override;
    void BltRotated(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& sourceRect, bool blend) override;
    void BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float offsetX, float offsetY, bool blend, const TRect<int>* clip) override;
    void BltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                   int drawMode) override;
    void BltStretched(Image* source, const TRect<int>& destRect, const TRect<int>& sourceRect,
                      const TRect<int>& clip, const Color& color, int drawMode, bool fastStretch,
                      bool mirror) override;

    // The frame.
    bool Flush(unsigned long flags) override;
    void FramePresented() override;
    RenderDevice3D::Overdraw GetOverdraw() override;
    void SetOccluded(const TRect<int>& rect) override { mOccluded = rect; }
    // The occluded rectangle while 2D triangles are drawn to the screen
    // under the committed state, else empty.
    TRect<int> OccludedRect();
    // Whether count vertices of the batch's type lie wholly inside it.
    bool Occluded(const Vertex* vertices, unsigned long count);
    // Counts the pixels a draw of count vertices (or indices) in the bound
    // vertex format covers under the committed transform, viewport and scissor.
    void CountCoverage(unsigned mode, const void* vertices, int count, const uint16_t* indices = nullptr);
    unsigned long GetCapsFlags() override = 0;
    std::string GetInfoString(RenderDevice3D::EInfoString which) override;

    // Texture data.
    bool CreateImageRenderData(MemoryImage* image) override;
    void RemoveImageRenderData(MemoryImage* image) override;
    bool RecoverImageBitsFromRenderData(MemoryImage* image) override;
    int GetTextureMemorySize(MemoryImage* image) override;
    int GetTextureFormat(MemoryImage* image) override;

    // Screen images.
    DeviceImage* SwapScreenImage(DeviceImage*& image, RenderSurface*& surface, unsigned flags) override;
    void CopyScreenImage(DeviceImage* image, unsigned flags) override;

    // Primitives.
    void AdjustVertexUVsEx(unsigned long vertexFormat, ViloVertex* vertices, int vertexCount,
                           int vertexSize) override;
    void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type, const ViloVertex* vertices,
                         int primitiveCount, const Color& color, int drawMode, float offsetX, float offsetY,
                         bool blend, unsigned int flags) override;
    void SetBltDepth(float depth) override;
    float GetBltDepth();

    // The 2D transform stack.
    void PushTransform(const ViloMatrix3& matrix, bool concatenate) override;
    void PopTransform() override;
    void PopTransform(ViloMatrix3& matrix) override;

    void ClearColorBuffer(const Color& color) override;
    void ClearDepthBuffer() override;

    // 3D state.
    void SetDepthState(Graphics3D::ECompareFunc compare, bool write) override;
    void SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) override;
    void SetColorWriteState(bool red, bool green, bool blue, bool alpha) override;
    void SetWireframe(bool) override {}
    void SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) override;
    void SetBackfaceCulling(bool cull, bool second) override;
    void SetLightingEnabled(bool) override {}
    void SetLightEnabled(int, bool) override {}
    void SetPointLight(int, const ViloVector3&, const Graphics3D::LightColors&, float, const ViloVector3&) override {}
    void SetDirectionalLight(int, const ViloVector3&, const Graphics3D::LightColors&) override {}
    void SetGlobalAmbient(const Color&) override {}
    void SetMaterialAmbient(const Color&, int) override {}
    void SetMaterialDiffuse(const Color&, int) override {}
    void SetMaterialSpecular(const Color&, int, float) override {}
    void SetMaterialEmissive(const Color&, int) override {}
    void SetWorldTransform(const ViloMatrix4* matrix) override;
    void SetViewTransform(const ViloMatrix4* matrix) override;
    void SetProjectionTransform(const ViloMatrix4* matrix) override;
    void SetTextureTransform(int, const ViloMatrix4*, int) override {}
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ) override;
    bool SetTexture(int stage, Image* image) override;
    void SetTextureWrap(int stage, bool wrapU, bool wrapV) override;
    void SetTextureLinearFilter(int stage, bool linear) override;
    void SetTextureCoordSource(int, int, Graphics3D::ETexCoordGen) override {}
    void SetTextureFactor(int) override {}

    // Meshes: the GL devices override both.
    bool LoadMesh(Mesh* mesh) override;
    void RenderMesh(Mesh* mesh, const ViloMatrix4& world, const Color& color, bool useDefaultState) override;

    // The batch path.
    void DrawPrimitiveInternal(unsigned long type, unsigned long primitiveCount, const void* vertices,
                               unsigned long vertexSize, unsigned long format, bool checkBatch) override;
    void CheckBatchAndCommit() override;
    Image* SetupAtlasState(int stage, Image* image) override;
    void AdjustVertsForAtlas(int stage, void* vertices, int count, unsigned long format, int vertexSize,
                             int uvOffset) override;

    // The default 2D state for a surface: the device's native vertex format
    // (and on ES 2.0 the built-in shader) and the surface's projection.
    virtual void SetDefaultState(Image* target, bool flag);
    virtual int GetTexUVOffsetForFVF(unsigned long format, unsigned long stage);
    virtual void BindVertexStream(void* vertices) = 0;
    virtual void UnbindVertexStream() = 0;
    virtual bool SetRenderTarget(Image* image);
    virtual bool SetRenderTargetFBO(uint32_t framebuffer) = 0;

    // Begins the scene on first use; false when the default state could not
    // be committed (the calling draw then draws nothing).
    bool PreDraw();
    void BufferedDrawPrimitive(int type, unsigned long primitiveCount, const Vertex* vertices, int vertexSize,
                               unsigned long format);
    void SetupDrawMode(int drawMode);
    // The same, handing back the source and destination blend it set.
    void SetupDrawMode(int drawMode, unsigned& sourceBlend, unsigned& destinationBlend);
    void SetTextureDirect(int stage, GLTexHolder texture, ViloVector2 coordinateScale);
    void SetBackbufferImage(Image* image);
    // The blits' shared paths: unclipped quads per piece, and the transformed
    // path with polygon clipping.
    void BltNoClipF(Image* source, float x, float y, const TRect<int>& sourceRect, const Color& color, int drawMode,
                    bool unused);
    void BltClipF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>* clip,
                  const Color& color, int drawMode);
    void BltTransformed(Image* source, const TRect<int>* clip, const Color& color, int drawMode,
                        const TRect<int>& sourceRect, const ViloMatrix3& matrix, bool unused, float x, float y,
                        bool centre);
    // Clips a polygon of native vertices to the rectangle and draws it as a fan.
    void DrawPolyClipped(const TRect<int>* clip, const Vilo::VertexTList<Vertex>& polygon);
    void SetRenderState(unsigned id, unsigned value) { mStateManager->SetRenderState(id, value); }
    void SetTransform(unsigned long number, const ViloMatrix4* matrix) { mStateManager->SetTransform(number, matrix); }
    StateManager* GetStateManager() { return mStateManager.get(); }
    // Viewport and orthographic projection for a surface: the screen's size
    // and matrix when toScreen, else the target's size and a plain projection
    // (x to 2x/w - 1, y to 2y/h - 1, no flip).
    void ApplyOrthoMatrix(Image* target, bool toScreen, const ViloMatrix4* screenMatrix);

    // Where DrawPrimitiveEx copies the caller's vertices.
    alignas(16) unsigned char mPrimitiveScratch[kPrimitiveScratchBytes];
    // The device's GL state cache; created by the concrete device.
    std::unique_ptr<StateManager> mStateManager;
    HRenderContext mCurrentContext;
    Image* mCurrentRenderTarget = nullptr; // not owned
    // The bound GL framebuffer; 0 stands for the GL view's own.
    uint32_t mCurrentFramebuffer = 0;
    RenderSurface* mScreenSurface = nullptr; // one reference held
    Image* mBackBufferImage = nullptr;       // not owned
    // The pixels the frame's draws covered so far, and the frames before.
    PixelCoverage mCoverage;
    // The screen's rectangle that the frame will paint over (SetOccluded).
    TRect<int> mOccluded;
    // Vertex format and data address of the last array binding; -1: nothing bound.
    int mBoundVertexFormat = -1;
    const void* mBoundVertexData = nullptr;

protected:
    // Derived-class access to the concrete device.
    Device& Self() { return static_cast<Device&>(*this); }
};

} // namespace Vilo
