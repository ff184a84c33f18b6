#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/Point.h"
#include "framework/foundation/PooledAllocator.h"
#include "framework/foundation/Rect.h"
#include "framework/foundation/SimpleMemPool.h"

namespace Vilo {

class Image;
class RenderDevice3D;
class ViloMatrix3;
class Transform;
class Mesh;
class SharedImageRef;
class ViloVertex;
class RenderEffect;
class RenderEffectDefinition;
class ImageFont;
class Graphics;
class Graphics3D;

// True when the program draws through a 3D render device; the app driver
// sets it at start.
extern bool gIs3D;

// Draw modes: an argument of most device calls and a state of the drawing context.
enum {
    DRAW_MODE_NORMAL = 0,   // source * source alpha + destination * (1 - source alpha)
    DRAW_MODE_ADDITIVE = 1, // source * source alpha + destination
};

// The opaque handle of a device's drawing context; zero is invalid. The software
// devices hand out the constant 1, the GPU devices the address of a context object.
class HRenderContext {
public:
    HRenderContext() : mHandleWord(0) {}
    HRenderContext(void* pointer) : mHandleWord(reinterpret_cast<std::uintptr_t>(pointer)) {}
    HRenderContext(unsigned long value) : mHandleWord(value) {}

    bool IsValid() const { return mHandleWord != 0; }
    void* GetPointer() const { return reinterpret_cast<void*>(mHandleWord); }
    bool operator==(const HRenderContext& other) const { return mHandleWord == other.mHandleWord; }

private:
    std::uintptr_t mHandleWord;
};

// A textured 2D vertex of triangle blits. A colour of 0 means the vertex has no
// colour of its own (the call's colour is used); a vertex's own colour is not
// multiplied by the call's.
class ViloVertex2D {
public:
    float x;
    float y;
    std::uint32_t color;
    std::uint32_t reserved;
    float u;
    float v;

    ViloVertex2D() : color(0), reserved(0) {}
    ViloVertex2D(float x, float y, float u, float v) : x(x), y(y), color(0), reserved(0), u(u), v(v) {}
    ViloVertex2D(float x, float y, float u, float v, std::uint32_t color)
        : x(x), y(y), color(color), reserved(0), u(u), v(v) {}
};

// The drawing back end under Graphics: every fill, line, blit and triangle a
// drawing context issues ends in one call of this interface. Devices are owned
// and destroyed as their concrete types, never through this interface.
class RenderDevice {
public:
    // One horizontal run of pixels to fill.
    struct Span {
        int y;
        int x;
        int width;
    };

    virtual RenderDevice3D* Get3D() = 0;
    virtual bool CanFillPoly() = 0;
    virtual HRenderContext CreateContext(Image* destination, const HRenderContext& source) = 0;
    virtual void DeleteContext(const HRenderContext& context) = 0;
    virtual void SetCurrentContext(const HRenderContext& context) = 0;
    virtual HRenderContext GetCurrentContext() const = 0;
    virtual void PushState() = 0;
    virtual void PopState() = 0;
    virtual void Clear(Color& color) = 0;
    virtual void ClearRect(const TRect<int>& rect) = 0;
    virtual void FillRect(const TRect<int>& rect, const Color& color, int drawMode) = 0;
    virtual void FillScanLinesWithCoverage(Span* spans, int count, const Color& color, int drawMode,
                                           const unsigned char* coverage, int coverageX, int coverageY,
                                           int coverageStride, int coverageHeight) = 0;
    virtual void FillPoly(const TPoint<int>* points, int count, const TRect<int>* clip, const Color& color,
                          int drawMode, int offsetX, int offsetY) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                          bool antiAlias) = 0;
    virtual void Blt(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                     int drawMode) = 0;
    virtual void BltF(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                      const Color& color, int drawMode) = 0;
    virtual void BltRotated(Image* source, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                            const Color& color, int drawMode, double angle, float centerX, float centerY) = 0;
    virtual void BltMatrix(Image* source, float x, float y, const ViloMatrix3& matrix, const TRect<int>& clip,
                           const Color& color, int drawMode, const TRect<int>& sourceRect, bool blend) = 0;
    virtual void BltTriangles(Image* source, const ViloVertex2D (*triangles)[3], int count, const Color& color,
                              int drawMode, float offsetX, float offsetY, bool blend, const TRect<int>* clip) = 0;
    virtual void BltMirror(Image* source, int x, int y, const TRect<int>& sourceRect, const Color& color,
                           int drawMode) = 0;
    virtual void BltStretched(Image* source, const TRect<int>& destRect, const TRect<int>& sourceRect,
                              const TRect<int>& clip, const Color& color, int drawMode, bool fastStretch,
                              bool mirror) = 0;
    // Outlines rect one pixel wide, (width + 1) x (height + 1) pixels, with four FillRect calls.
    virtual void DrawRect(const TRect<int>& rect, const Color& color, int drawMode);
    // One FillRect per span, in order.
    virtual void FillScanLines(Span* spans, int count, const Color& color, int drawMode);
    // A textured quad, corners in the order of its texture's top left, top
    // right, bottom left and bottom right: BltTriangles of (0, 1, 2) and (1, 2, 3).
    virtual void BltQuad(Image* source, const ViloVertex2D (&quad)[4], const Color& color, int drawMode,
                         float offsetX, float offsetY, bool blend, const TRect<int>* clip);

protected:
    RenderDevice() = default;
    RenderDevice(const RenderDevice&) = default;
    RenderDevice& operator=(const RenderDevice&) = default;
    ~RenderDevice() = default;
};

// A software device with a single, stateless drawing context: no 3D, no
// polygon fills. Shared by the null device and the memory images.
class SingleContextRenderDevice : public RenderDevice {
public:
    RenderDevice3D* Get3D() override { return nullptr; }
    bool CanFillPoly() override { return false; }
    HRenderContext CreateContext(Image*, const HRenderContext&) override { return HRenderContext(1ul); }
    void DeleteContext(const HRenderContext&) override {}
    void SetCurrentContext(const HRenderContext&) override {}
    HRenderContext GetCurrentContext() const override { return HRenderContext(1ul); }
    void PushState() override {}
    void PopState() override {}
    void FillPoly(const TPoint<int>*, int, const TRect<int>*, const Color&, int, int, int) override {}

protected:
    SingleContextRenderDevice() = default;
    SingleContextRenderDevice(const SingleContextRenderDevice&) = default;
    SingleContextRenderDevice& operator=(const SingleContextRenderDevice&) = default;
    ~SingleContextRenderDevice() = default;
};

// Accepts every call and draws nothing: the device of contexts whose destination
// no other device accepts.
class NullRenderDevice : public SingleContextRenderDevice {
public:
    void Clear(Color&) override {}
    void ClearRect(const TRect<int>&) override {}
    void FillRect(const TRect<int>&, const Color&, int) override {}
    void FillScanLinesWithCoverage(Span*, int, const Color&, int, const unsigned char*, int, int, int,
                                   int) override {}
    void DrawLine(double, double, double, double, const Color&, int, bool) override {}
    void Blt(Image*, int, int, const TRect<int>&, const Color&, int) override {}
    void BltF(Image*, float, float, const TRect<int>&, const TRect<int>&, const Color&, int) override {}
    void BltRotated(Image*, float, float, const TRect<int>&, const TRect<int>&, const Color&, int, double, float,
                    float) override {}
    void BltMatrix(Image*, float, float, const ViloMatrix3&, const TRect<int>&, const Color&, int,
                   const TRect<int>&, bool) override {}
    void BltTriangles(Image*, const ViloVertex2D (*)[3], int, const Color&, int, float, float, bool,
                      const TRect<int>*) override {}
    void BltMirror(Image*, int, int, const TRect<int>&, const Color&, int) override {}
    void BltStretched(Image*, const TRect<int>&, const TRect<int>&, const TRect<int>&, const Color&, int, bool,
                      bool) override {}
};

// Callbacks a 3D mesh makes while it is loaded, drawn and deleted.
class MeshListener {
public:
    virtual void MeshPreLoad(Mesh*) {}
    // Every property of every piece: set name, piece name, key, value.
    virtual void MeshHandleProperty(Mesh*, const std::string&, const std::string&, const std::string&,
                                    const std::string&) {}
    // The image for a piece's texture, or an empty reference to let the mesh
    // load the file itself. key names the property ("texture0.fileName" or
    // "bump.fileName") whose value is fileName, as written in the mesh file.
    virtual SharedImageRef MeshLoadTex(Mesh* mesh, const std::string& setName, const std::string& pieceName,
                                       const std::string& key, const std::string& fileName) = 0;
    virtual void MeshPreDraw(Mesh*) {}
    virtual void MeshPostDraw(Mesh*) {}
    virtual void MeshPreDrawSet(Mesh*, const std::string&, const std::string&, bool) {}
    virtual void MeshPostDrawSet(Mesh*, const std::string&, const std::string&) {}
    virtual void MeshPreDeleted(Mesh*) {}

protected:
    ~MeshListener() = default;
};

// The text-drawing interface: metrics, string widths with kerning and drawing
// a string at a position. A previous character of 0 means "none".
class Font {
public:
    int mAscent;
    int mAscentPadding; // empty pixels at the top of the ascent that wrapped text does not reserve
    int mHeight;
    int mLineSpacingOffset;

    Font() : mAscent(0), mAscentPadding(0), mHeight(0), mLineSpacingOffset(0) {}
    Font(const Font& other) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    virtual ImageFont* AsImageFont() { return nullptr; }
    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::wstring& text);
    virtual int CharWidth(wchar_t c);
    virtual int CharWidthKern(wchar_t c, wchar_t previous);
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                            const TRect<int>& clip);
    // A new copy of the font, owned by the caller.
    virtual Font* Duplicate() = 0;
};

// A fixed pool that several threads may share: the main thread and the loading
// thread both create drawing contexts and save their states.
class LockedMemPool {
public:
    LockedMemPool(unsigned itemSize, unsigned count) : mPool(itemSize, count) {}

    void* GetMemory(unsigned size) {
        std::lock_guard<std::mutex> lock(mLock);
        return mPool.GetMemory(size);
    }
    void ReturnMemory(unsigned char* p) {
        std::lock_guard<std::mutex> lock(mLock);
        mPool.ReturnMemory(p);
    }
    unsigned GetItemSize() const { return mPool.GetItemSize(); }

    // operator new and delete of a pooled class: blocks larger than an item
    // (a derived class) come from the heap.
    void* Allocate(std::size_t size) {
        return size <= GetItemSize() ? GetMemory(unsigned(size)) : ::operator new(size);
    }
    void Free(void* p, std::size_t size) {
        if (size <= GetItemSize())
            ReturnMemory(static_cast<unsigned char*>(p));
        else
            ::operator delete(p);
    }

private:
    std::mutex mLock;
    SimpleMemPool mPool;
};

// The copyable state of a drawing context.
class GraphicsState {
public:
    static constexpr int kMaxColorMults = 4;

    Image* mDestination;
    float mTransX;
    float mTransY;
    float mScaleX;
    float mScaleY;
    float mScaleOriginX; // in translated destination pixels
    float mScaleOriginY;
    TRect<int> mClipRect;
    // Strings whose letters reach out of it are not drawn (on the
    // destination); empty: every string is drawn.
    TRect<int> mWholeTextArea;
    int mColorMultIndex; // top of mColorMults; -1 when the stack is empty
    Color mColorMults[kMaxColorMults];
    Color mFinalColor; // mColor times the top multiplier
    Color mColor;
    Font* mFont;
    int mDrawMode;
    bool mColorizeImages;
    bool mFastStretch;
    bool mWriteColoredString; // text honours inline ^RRGGBB^ codes
    bool mLinearBlend;
    bool mIs3D;

    // The destination of contexts made for no image: 0 x 0, so they draw nothing.
    static Image mStaticImage;
    // Serves the nodes of the saved-state lists (24 at a time, then the heap).
    static LockedMemPool msGraphicsStatePoolAllocator;

    explicit GraphicsState(Image* destination);
    GraphicsState(const GraphicsState&) = default;
    GraphicsState& operator=(const GraphicsState&) = delete;

    // Copies every field, but the multipliers only up to other's top.
    void CopyStateFrom(const GraphicsState* other);
};

// Sees each string a drawing context hands to its font, before the font
// draws it: the pen position it is drawn from (its first pen position and its
// baseline, in the context's coordinates), the line's rectangle on the
// destination (the pen's advance from the ascent to the descent, moved by the
// context's translation and scale; a 3D context's transform stack is not
// applied) and the final colour it is written in. Screen layout checks
// observe the texts of a frame with it.
class TextObserver {
public:
    virtual void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>& pen,
                           const TRect<int>& rect, const Color& color) = 0;

protected:
    ~TextObserver() = default;
};

// Sees each image a drawing context draws as one piece: a plain, stretched,
// mirrored or cel blit, or a nine-grid box, with its rectangle on the
// destination before the clip (moved by the context's translation and scale).
// The pieces a box is drawn in and the glyphs of a text are not seen again;
// rotated, matrix and triangle draws are not seen.
class ImageObserver {
public:
    virtual void ImageDrawn(const Graphics& g, Image* image, const TRect<int>& rect) = 0;

protected:
    ~ImageObserver() = default;
};

// The drawing context: bound to one destination image for its whole life, it
// picks the render device for that image once and applies its translation,
// clip and colour to every drawing call.
class Graphics : public GraphicsState {
public:
    explicit Graphics(Image* destination = nullptr);
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // Contexts made with new come from a pool of 12, then from the heap.
    static void* operator new(std::size_t size) { return msPool.Allocate(size); }
    static void operator delete(void* p, std::size_t size) { msPool.Free(p, size); }
    static LockedMemPool msPool;

    Graphics3D* Get3D() { return mExtension3D; }
    bool Is3D() const { return mIs3D; }
    RenderDevice* GetRenderDevice() const { return mDevice; }
    void SetAsCurrentContext();

    void PushState();
    void PopState();

    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    void SetScale(float sx, float sy, float originX, float originY);
    void ClearClipRect();
    void SetClipRect(int x, int y, int w, int h);
    void SetClipRect(const TRect<int>& rect);
    void ClipRect(int x, int y, int w, int h);
    void ClipRect(const TRect<int>& rect);
    // From now on a string whose letters (the pen's advance, from the top of
    // its capitals to its baseline) reach out of the area is not drawn: a
    // view that shows part of its content shows each text whole or not at all.
    void SetWholeTextArea(int x, int y, int w, int h);

    void SetColor(const Color& color);
    const Color& GetColor() const { return mColor; }
    const Color& GetFinalColor() const;
    void PushColorMult();
    void PopColorMult();
    Color GetImageColor() const;
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool fastStretch) { mFastStretch = fastStretch; }
    void SetLinearBlend(bool linearBlend) { mLinearBlend = linearBlend; }
    bool GetLinearBlend() const { return mLinearBlend; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }

    // Fills, lines and polygons, in the final colour.
    void Clear(Color& color);
    void FillRect(int x, int y, int w, int h);
    void FillRect(const TRect<int>& rect);
    void DrawRect(int x, int y, int w, int h);
    void DrawLine(int x1, int y1, int x2, int y2);
    void PolyFill(const TPoint<int>* points, int count, bool convex);

    // Text (all but DrawString need a font).
    void DrawString(const std::wstring& text, int x, int y);
    // The one observer of drawn texts, or null; set while nothing draws.
    static void SetTextObserver(TextObserver* observer) { msTextObserver = observer; }
    // The one observer of drawn images, or null; set while nothing draws.
    static void SetImageObserver(ImageObserver* observer) { msImageObserver = observer; }
    int StringWidth(const std::wstring& text);
    // Writes or measures text[offset, offset + length) with colour codes and
    // returns its width. justification: 0 centred in width, 1 right-aligned,
    // other values from x. oldColor (packed) is what ^oldclr^ restores; -1 means
    // the final colour at the call.
    int WriteString(const std::wstring& text, int x, int y, int width = -1, int justification = -1,
                    bool draw = true, int offset = 0, int length = -1, int oldColor = -1);
    // Writes text word-wrapped inside rect and returns its height from rect's top.
    int WriteWordWrapped(const TRect<int>& rect, const std::wstring& text, int lineSpacing = -1,
                         int justification = -1, int* maxWidth = nullptr, int maxChars = -1,
                         int* lastWidth = nullptr, int* lineCount = nullptr, bool draw = true);
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing = -1, int* maxWidth = nullptr,
                             int* lineCount = nullptr);

    // Images.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const TRect<int>& source);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const TRect<int>& source);
    void DrawImage(Image* image, const TRect<int>& dest, const TRect<int>& source);
    void DrawImage(Image* image, int x, int y, int w, int h);
    void DrawImageMirror(Image* image, int x, int y, bool mirror = true);
    void DrawImageMirror(Image* image, int x, int y, const TRect<int>& source, bool mirror = true);
    void DrawImageMirror(Image* image, const TRect<int>& dest, const TRect<int>& source, bool mirror = true);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const TRect<int>* source = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const TRect<int>* source = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, const TRect<int>* source = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const TRect<int>* source = nullptr);
    void DrawImageMatrix(Image* image, const ViloMatrix3& matrix, const TRect<int>& source, float x, float y);
    void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransform(Image* image, const Transform& transform, const TRect<int>& source, float x, float y);
    void DrawImageTransformF(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform& transform, const TRect<int>& source, float x, float y);
    void DrawImageTransformHelper(Image* image, const Transform& transform, const TRect<int>& source, float x,
                                  float y, bool useFloat);
    void DrawImageCel(Image* image, int x, int y, int cel, int inset = 0);
    void DrawImageCel(Image* image, int x, int y, int col, int row, int inset);
    void DrawImageCel(Image* image, const TRect<int>& dest, int cel, int inset = 0);
    void DrawImageCel(Image* image, const TRect<int>& dest, int col, int row, int inset);
    // Nine-grid boxes: corners at their own size, edges and centre tiled or stretched.
    void DrawImageBox(const TRect<int>& dest, Image* image);
    void DrawImageBox(const TRect<int>& source, const TRect<int>& dest, Image* image);
    // The part of dest that DrawImageBox(dest, image) at full alpha replaces
    // with the image's opaque pixels, as far as the image's visible cells
    // tell: dest inset by as much as the image is opaque inside. Empty when
    // unknown, or when the box is narrower than the image's corners.
    static TRect<int> ImageBoxOpaqueRect(const TRect<int>& dest, Image* image);
    void DrawImageBoxStretch(const TRect<int>& dest, Image* image);
    void DrawImageBoxStretch(const TRect<int>& source, const TRect<int>& dest, Image* image);
    void DrawTriangleTex(Image* image, const ViloVertex2D& first, const ViloVertex2D& second,
                         const ViloVertex2D& third);
    void DrawTrianglesTex(Image* image, const ViloVertex2D (*triangles)[3], int count);
    void DrawTrianglesTex(Image* image, const ViloVertex2D (*triangles)[3], int count, const Color& color,
                          int drawMode, float offsetX, float offsetY, bool blend, const TRect<int>* clip);
    // A quad as the two triangles (0, 1, 2) and (1, 2, 3) (RenderDevice::BltQuad).
    void DrawQuadTex(Image* image, const ViloVertex2D (&quad)[4], const Color& color, int drawMode, float offsetX,
                     float offsetY, bool blend, const TRect<int>* clip);

private:
    // An active edge of the scan-line polygon fill.
    struct PFEdge {
        double x;  // current x
        double dx; // x step per row
        int i;     // index of the point the edge starts from
    };

    RenderDevice* mDevice;
    HRenderContext mContext;
    Graphics3D* mExtension3D;
    // Working storage of PolyFill, meaningful only during one call. The points
    // live in the context rather than in a static so that contexts on different
    // threads can fill polygons at the same time.
    std::vector<PFEdge> mPFEdges;
    int mPFPointCount;
    const TPoint<int>* mPFPoints;
    std::list<GraphicsState, PooledAllocator<GraphicsState, LockedMemPool>> mSavedStates;
    static TextObserver* msTextObserver;
    static ImageObserver* msImageObserver;
    // One drawing call as the image observer sees it: the outermost call of a
    // nested draw reports its rectangle on the destination (a text reports
    // none), the calls it makes report nothing.
    class ObservedDraw {
    public:
        ObservedDraw(const Graphics& g, Image* image, const TRect<int>& rect);
        ObservedDraw(const ObservedDraw&) = delete;
        ObservedDraw& operator=(const ObservedDraw&) = delete;
        ~ObservedDraw() { --tDepth; }

    private:
        static thread_local int tDepth;
    };
    // A rectangle given to a drawing call, where it lands on the destination.
    TRect<int> OnDestination(const TRect<int>& rect) const;

    void ChooseDevice(const HRenderContext& source);
    void RecomputeFinalColor();
    bool IsScaled() const { return mScaleX != 1.0f || mScaleY != 1.0f; }
    TRect<int> ScaledRect(int x, int y, int w, int h) const;
    void PFInsert(int i, int row);
    void PFDelete(int i);
};

// The optional 3D extension of a drawing context whose destination the graphics
// driver's 3D device accepted. Every operation makes the owner's context current
// and forwards to the device.
class Graphics3D {
public:
    enum EPrimitiveType {
        PRIM_POINTS = 1,
        PRIM_LINES = 2,
        PRIM_LINE_STRIP = 3,
        PRIM_TRIANGLES = 4,
        PRIM_TRIANGLE_STRIP = 5,
        PRIM_TRIANGLE_FAN = 6,
    };

    // Blend factors, in the Direct3D numbering.
    enum EBlendMode {
        BLEND_ZERO = 1,
        BLEND_ONE = 2,
        BLEND_SRC_COLOR = 3,
        BLEND_INV_SRC_COLOR = 4,
        BLEND_SRC_ALPHA = 5,
        BLEND_INV_SRC_ALPHA = 6,
        BLEND_DEST_COLOR = 9,
        BLEND_INV_DEST_COLOR = 10,
        BLEND_SRC_ALPHA_SAT = 11,
        BLEND_DEFAULT = 0xFFFF, // no override: each call's draw mode decides
    };

    enum ECompareFunc {
        CMP_NEVER = 1,
        CMP_LESS = 2,
        CMP_EQUAL = 3,
        CMP_LESS_EQUAL = 4,
        CMP_GREATER = 5,
        CMP_NOT_EQUAL = 6,
        CMP_GREATER_EQUAL = 7,
        CMP_ALWAYS = 8,
    };

    // Masking through the depth buffer.
    enum EMaskMode {
        MASK_OFF = 0,
        MASK_WRITE_HIDDEN = 1,  // what is drawn next writes the mask only
        MASK_WRITE_VISIBLE = 2, // what is drawn next writes the mask and is drawn
        MASK_DRAW_INSIDE = 3,   // what is drawn next shows only where the mask was written
        MASK_DRAW_OUTSIDE = 4,  // what is drawn next shows only where it was not
    };

    // The colours of a light as the 3D devices are handed them.
    struct LightColors {
        Color mDiffuse = Color(255, 255, 255, 255);
        Color mSpecular = Color(0, 0, 0, 255);
        Color mAmbient = Color(0, 0, 0, 255);
        float mFactor = 1.0f;
    };

    // How a texture stage gets its coordinates; the GL devices take only the vertices'.
    enum ETexCoordGen { TEXCOORDGEN_NONE = 0 };

    Graphics3D(Graphics* owner, RenderDevice3D* device, const HRenderContext& context);

    // Extensions come from a pool of 12, then from the heap.
    static void* operator new(std::size_t size) { return msPool.Allocate(size); }
    static void operator delete(void* p, std::size_t size) { msPool.Free(p, size); }
    static LockedMemPool msPool;

    void SetAsCurrentContext();
    bool SupportsPixelShaders();
    void DrawPrimitiveEx(unsigned long vertexFormat, EPrimitiveType type, const ViloVertex* vertices,
                         int primitiveCount, const Color& color, int drawMode, float offsetX, float offsetY,
                         bool blend, unsigned int flags);
    void PushTransform(const ViloMatrix3& matrix, bool concatenate = true);
    void PopTransform();
    void PopTransform(ViloMatrix3& matrix);
    void ClearColorBuffer(const Color& color);
    void ClearDepthBuffer();
    void SetBlend(EBlendMode source, EBlendMode destination);
    void SetBackfaceCulling(bool cull, bool second);
    bool SetTexture(int stage, Image* image);
    void SetTextureWrap(int stage, bool wrap);
    RenderEffect* GetEffect(RenderEffectDefinition* definition);
    void SetMasking(EMaskMode mode, int alphaRef = 0, float maskDepth = 0.25f, float testDepth = 0.5f);
    void ClearMask();
    RenderDevice3D* GetRenderDevice() { return mDevice; }
    const HRenderContext& GetRenderContext() const { return mContext; }

private:
    // The drawing context this extension belongs to; the calls reach the
    // device through the context handle, so none reads it back.
    [[maybe_unused]] Graphics* mOwner;
    RenderDevice3D* mDevice;
    HRenderContext mContext; // a copy of the owner's handle; the owner deletes the context
};

} // namespace Vilo
