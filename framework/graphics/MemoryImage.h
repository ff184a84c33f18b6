#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/Rect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/VisibleCells.h"

namespace Vilo {

class ViloAppBase;
class ViloMatrix3;

// An image whose 0xAARRGGBB pixels live in main memory, with derived forms
// (palette, premultiplied native form, alpha and additive run tables,
// triangle representations) rebuilt on demand. It is also the software render
// device that draws into its own pixels.
class MemoryImage : public Image, public SingleContextRenderDevice {
public:
    // Triangles covering the visible part of every cel.
    class TriRep {
    public:
        class Tri {
        public:
            struct Vertex {
                float x, y, u, v;
            };
            Vertex mVertices[3];

            // Takes the (u, v) of the three vertices; x and y start equal to them.
            Tri(float u0, float v0, float u1, float v1, float u2, float v2);
        };

        class Level {
        public:
            class Region {
            public:
                TRect<int> mRect; // the cel, relative to the image
                std::vector<Tri> mTris;
            };

            int mGridWidth = 0;
            int mGridHeight = 0;
            int mCelCols = 0;
            int mCelRows = 0;
            std::vector<Region> mRegions; // one per cel, row-major

            // The triangles of the cel that srcRect names exactly, or null.
            Tri* GetRegionTrisPtr(int* count, MemoryImage* image, const TRect<int>& srcRect, bool flag);
        };

        std::vector<Level> mLevels;

        // The level for a cel covering usage (a fraction) of the screen, or null.
        Level* GetLevelForScreenSpaceUsage(float usage, bool flag);
    };

    std::unique_ptr<uint32_t[]> mBits;
    int mBitsChangedCount = 0;
    std::unique_ptr<uint32_t[]> mPalette;
    std::unique_ptr<uint8_t[]> mPaletteIndices;
    bool mModeForced = false;
    bool mAnyTransparent = false;
    bool mAnyTranslucent = false;
    bool mVolatile = false;
    bool mPurgeRequested = false;
    bool mPalettized = false;
    bool mSpareFlag = false;
    std::unique_ptr<uint32_t[]> mNativeAlphaData;
    std::unique_ptr<uint8_t[]> mRLAlphaData;
    std::unique_ptr<uint8_t[]> mRLAdditiveData;
    bool mBitsDirty = false;
    // Where the pixels can show when drawn blended, when known (noted from a
    // texture's pixels as they were uploaded); null: anywhere.
    std::shared_ptr<const VisibleCells> mVisibleCells;
    ViloAppBase* mApp = nullptr; // not owned
    TriRep mNormalTriRep;
    TriRep mAdditiveTriRep;

    // Registered with the global application base, or with app.
    MemoryImage();
    explicit MemoryImage(ViloAppBase* app);
    ~MemoryImage() override;

    MemoryImage* AsMemoryImage() override { return this; }
    // Pixels held as palette indices instead of a store.
    bool IsPaletteForm() const { return mPalette && mPaletteIndices; }

    // Derived forms, built on first use.
    virtual uint32_t* GetNativeAlphaData(NativeDisplay* display);
    virtual uint8_t* GetRLAlphaData();
    virtual uint8_t* GetRLAdditiveData(NativeDisplay* display);

    // Memory management: forms dropped here are rebuilt on demand.
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    virtual void ReInit();

    // Declares changed pixels: drops derived forms, raises the change count.
    virtual void BitsChanged();
    // Settles the transparency flags and rebuilds the triangle representations.
    virtual void CommitBits();
    virtual void DeleteNativeData();

    void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                   const unsigned char* coverage, int coverageX, int coverageY, int coverageStride,
                                   int coverageHeight) override;
    void Clear(Color& color) override;
    virtual void Clear();
    // Copies width x height pixels in; an invalid size leaves an empty image.
    virtual void SetBits(const uint32_t* bits, int width, int height, bool commit = true);
    // Gives the image a size without pixels; an invalid size gives 0 x 0.
    virtual void Create(int width, int height);
    // The pixel store, rebuilt first when it was dropped.
    virtual uint32_t* GetBits();

    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override;
    void ClearRect(const TRect<int>& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) override;
    void BltF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
              const Color& color, int drawMode) override;
    void BltRotated(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void BltStretched(Image* source, const TRect<int>& destRect, const TRect<int>& sourceRect,
                      const TRect<int>& clip, const Color& color, int drawMode, bool fastStretch,
                      bool mirror) override;
    void BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix, const TRect<int>& clip,
                   const Color& color, int drawMode, const TRect<int>& sourceRect, bool blend) override;
    void BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float offsetX, float offsetY, bool blend, const TRect<int>* clip) override;
    // Straight to the rasteriser's quad route (a particle's path).
    void BltQuad(Image* source, const ViloVertex2D (&quad)[4], const Color& color, int drawMode, float offsetX,
                 float offsetY, bool blend, const TRect<int>* clip) override;

    virtual void SetImageMode(bool anyTransparent, bool anyTranslucent);
    virtual void SetVolatile(bool isVolatile) { mVolatile = isVolatile; }
    // Switches to palette form when the image has at most 256 distinct pixels.
    virtual bool Palletize();
    virtual bool BuildTriRep(TriRep* rep, bool additive, bool force);
    virtual bool BuildTriReps(bool force);

    // Blt with the source rectangle flipped left to right.
    void BltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                   int drawMode) override;

    // The software blitters behind Blt, also used by the device image.
    void NormalBlt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color);
    void AdditiveBlt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color);
    void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLineAA(double, double, double, double, const Color&) {}
    void FastStretchBlt(Image* source, const TRect<int>& destRect, const TRect<float>& sourceRect,
                        const Color& color, int drawMode);
    void SlowStretchBlt(Image* source, const TRect<int>& destRect, const TRect<float>& sourceRect,
                        const Color& color, int drawMode);

    // Clipping shared with the device image's software paths.
    static bool BltRotatedClipHelper(float& x, float& y, const TRect<int>& sourceRect, const TRect<int>& clip,
                                     double angle, TRect<float>& destRect, float centerX, float centerY);
    static bool StretchBltClipHelper(const TRect<int>& sourceRect, const TRect<int>& clip,
                                     const TRect<int>& destRect, TRect<float>& sourceOut, TRect<int>& destOut);
    static bool StretchBltMirrorClipHelper(const TRect<int>& sourceRect, const TRect<int>& clip,
                                           const TRect<int>& destRect, TRect<float>& sourceOut,
                                           TRect<int>& destOut);

protected:
    // Hand-over of matrix and triangle blits to the software rasteriser,
    // drawing into target: the first pixel of rows pitch bytes apart in the
    // rasteriser's pixel format (SWHelper::kFormat...), the image's size.
    void BltMatrixHelper(void* target, int pitch, int format, Image* source, float x, float y,
                         const ViloMatrix3& matrix, const TRect<int>& clip, const Color& color, int drawMode,
                         const TRect<int>& sourceRect, bool blend);
    void BltTrianglesTexHelper(void* target, int pitch, int format, Image* source,
                               const ViloVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                               float offsetX, float offsetY, bool blend, const TRect<int>& clip);
};

} // namespace Vilo
