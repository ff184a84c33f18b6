/*
 * Lets tests check drawing code by comparing text instead of pixels. RecordingApp plugs its driver
 * into a ViloAppBase, the driver hands out the one device it owns, and drawing calls that reach
 * the device become lines in mLog. A TargetImage carries the flag that CreateContext demands,
 * while a SourceImage supplies dimensions to blit from. Tests usually act, read Calls() or mLog,
 * and call Clear() before the next step. Fmt and Str fix the exact wording of the lines, so
 * changing either changes what such comparisons see.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo::testing {

// The attribute makes the compiler check the arguments against the format, so a std::string has to
// be passed through c_str(). vsnprintf bounds and terminates the text, so a result longer than 511
// characters is cut there.
__attribute__((format(printf, 1, 2))) inline std::string Fmt(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Prints position and then size, not two corners: a rectangle at 10,20 that is 30 wide and 40 high
// gives "(10,20,30,40)".
inline std::string Str(const TRect<int>& r) {
    return Fmt("(%d,%d,%d,%d)", r.x, r.y, r.width, r.height);
}

// Alpha comes last: red 255 with alpha 128 and the other channels zero gives "(255,0,0,128)".
inline std::string Str(const Color& c) {
    return Fmt("(%d,%d,%d,%d)", c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

// A GPU-like device that accepts only render-target images and writes every
// call it receives, with its arguments, into a log.
class RecordingDevice : public RenderDevice3D {
public:
    std::vector<std::string> mLog;
    // Counts accepted images only; a refused CreateContext leaves it alone. Creation and deletion
    // are counted here and below rather than logged.
    int mContextsCreated = 0;
    int mContextsDeleted = 0;
    HRenderContext mCurrent;
    // Handed back unchanged by GetCapsFlags; a test can assign another value to present different
    // capabilities.
    unsigned long mCaps = 0x10E;

    // The log without the context switches that precede every drawing call.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // It relies on the text that SetCurrentContext logs.
        for (const std::string& line : mLog)
            if (line.rfind("SetCurrentContext", 0) != 0) calls.push_back(line);
        return calls;
    }
    // Empties the log only: the context counters, mCurrent and mCaps keep their values. The
    // overload that takes a Color is the drawing call and adds a line instead.
    void Clear() { mLog.clear(); }

    // Returns the same object, so calls made through the plain and the 3D interface land in one
    // log in the order they were made.
    RenderDevice3D* Get3D() override { return this; }
    bool CanFillPoly() override { return true; }
    HRenderContext CreateContext(Image* destination, const HRenderContext&) override {
        // A null image, or one without the render-target flag, gets a default-constructed handle
        // and is not counted.
        if (destination == nullptr || !destination->HasImageFlag(IMGFLAG_RENDERTARGET)) return HRenderContext();
        ++mContextsCreated;
        // The handle is just the image's address. Nothing is allocated, so two contexts for one
        // image carry the same pointer.
        return HRenderContext(static_cast<void*>(destination));
    }
    // There is nothing to free, since the handle only wraps an image pointer; a handle that is not
    // valid is ignored.
    void DeleteContext(const HRenderContext& context) override {
        if (context.IsValid()) ++mContextsDeleted;
    }
    // The line does not say which context was chosen; GetCurrentContext tells that, for the latest
    // switch only.
    void SetCurrentContext(const HRenderContext& context) override {
        mCurrent = context;
        mLog.push_back("SetCurrentContext");
    }
    HRenderContext GetCurrentContext() const override { return mCurrent; }
    void PushState() override { mLog.push_back("PushState"); }
    void PopState() override { mLog.push_back("PopState"); }
    void Clear(Color& color) override { mLog.push_back("Clear " + Str(color)); }
    void ClearRect(const TRect<int>& rect) override { mLog.push_back("ClearRect " + Str(rect)); }
    void FillRect(const TRect<int>& rect, const Color& color, int drawMode) override {
        // The strings made by Str live until the whole expression ends, so their c_str() pointers
        // stay valid while Fmt runs.
        mLog.push_back(Fmt("FillRect %s %s %d", Str(rect).c_str(), Str(color).c_str(), drawMode));
    }
    // Only the name is logged, so a test can see that the call happened but not its spans or
    // coverage.
    void FillScanLinesWithCoverage(Span*, int, const Color&, int, const unsigned char*, int, int, int,
                                   int) override {
        mLog.push_back("FillScanLinesWithCoverage");
    }
    void FillPoly(const TPoint<int>*, int count, const TRect<int>* clip, const Color& color, int drawMode,
                  int offsetX, int offsetY) override {
        // Logs the number of points, not their coordinates.
        mLog.push_back(Fmt("FillPoly %d %s %s %d %d,%d", count, Str(*clip).c_str(), Str(color).c_str(),
                                 drawMode, offsetX, offsetY));
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override {
        // %g drops trailing zeros and keeps six significant digits: 1.0 is logged as "1" and 0.5
        // as "0.5".
        mLog.push_back(Fmt("DrawLine %g,%g %g,%g %s %d %d", x1, y1, x2, y2, Str(color).c_str(), drawMode,
                                 int(antiAlias)));
    }
    // The image is left out of the line, here and in the other Blt calls, so two sources drawn
    // with equal arguments log the same text.
    void Blt(Image*, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) override {
        mLog.push_back(
            Fmt("Blt %d,%d %s %s %d", x, y, Str(sourceRect).c_str(), Str(color).c_str(), drawMode));
    }
    void BltF(Image*, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip, const Color& color,
              int drawMode) override {
        mLog.push_back(Fmt("BltF %g,%g %s %s %s %d", x, y, Str(sourceRect).c_str(), Str(clip).c_str(),
                                 Str(color).c_str(), drawMode));
    }
    void BltRotated(Image*, float x, float y, const TRect<int>& sourceRect, const TRect<int>& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override {
        mLog.push_back(Fmt("BltRotated %g,%g %s %s %s %d %g %g,%g", x, y, Str(sourceRect).c_str(),
                                 Str(clip).c_str(), Str(color).c_str(), drawMode, angle, centerX, centerY));
    }
    void BltMatrix(Image*, float x, float y, const ViloMatrix3&, const TRect<int>& clip, const Color& color,
                   int drawMode, const TRect<int>& sourceRect, bool blend) override {
        // The matrix is not logged, and the source rectangle comes after the draw mode, following
        // the parameter order.
        mLog.push_back(Fmt("BltMatrix %g,%g %s %s %d %s %d", x, y, Str(clip).c_str(), Str(color).c_str(),
                                 drawMode, Str(sourceRect).c_str(), int(blend)));
    }
    void BltTriangles(Image*, const ViloVertex2D (*triangles)[3], int count, const Color& color, int drawMode,
                      float offsetX, float offsetY, bool blend, const TRect<int>* clip) override {
        // Of the geometry, only the triangle count and the position of the very first vertex are
        // logged. A null clip is written as "null".
        mLog.push_back(Fmt("BltTriangles %d first(%g,%g) %s %d %g,%g %d %s", count, triangles[0][0].x,
                                 triangles[0][0].y, Str(color).c_str(), drawMode, offsetX, offsetY, int(blend),
                                 clip != nullptr ? Str(*clip).c_str() : "null"));
    }
    void BltMirror(Image*, int x, int y, const TRect<int>& sourceRect, const Color& color, int drawMode) override {
        mLog.push_back(
            Fmt("BltMirror %d,%d %s %s %d", x, y, Str(sourceRect).c_str(), Str(color).c_str(), drawMode));
    }
    void BltStretched(Image*, const TRect<int>& destRect, const TRect<int>& sourceRect, const TRect<int>& clip,
                      const Color& color, int drawMode, bool fastStretch, bool mirror) override {
        mLog.push_back(Fmt("BltStretched %s %s %s %s %d %d %d", Str(destRect).c_str(),
                                 Str(sourceRect).c_str(), Str(clip).c_str(), Str(color).c_str(), drawMode,
                                 int(fastStretch), int(mirror)));
    }
    // Logged, then drawn by the base bodies (which log their FillRect calls).
    void DrawRect(const TRect<int>& rect, const Color& color, int drawMode) override {
        mLog.push_back(Fmt("DrawRect %s %s %d", Str(rect).c_str(), Str(color).c_str(), drawMode));
        // The qualified name calls the base body directly; an unqualified call would come back to
        // this override and recurse without end. Logging first puts the DrawRect line ahead of the
        // lines its drawing produces.
        RenderDevice::DrawRect(rect, color, drawMode);
    }
    void FillScanLines(Span* spans, int count, const Color& color, int drawMode) override {
        mLog.push_back(Fmt("FillScanLines %d", count));
        RenderDevice::FillScanLines(spans, count, color, drawMode);
    }

    unsigned long GetCapsFlags() override { return mCaps; }
    // No render data is ever made, so creating it and recovering bits from it both report failure,
    // and removing it does nothing.
    bool CreateImageRenderData(MemoryImage*) override { return false; }
    void RemoveImageRenderData(MemoryImage*) override {}
    bool RecoverImageBitsFromRenderData(MemoryImage*) override { return false; }
    void DrawPrimitiveEx(unsigned long vertexFormat, Graphics3D::EPrimitiveType type, const ViloVertex*,
                         int primitiveCount, const Color& color, int drawMode, float offsetX, float offsetY,
                         bool blend, unsigned int flags) override {
        mLog.push_back(Fmt("DrawPrimitiveEx %lu %d %d %s %d %g,%g %d %u", vertexFormat, int(type),
                                 primitiveCount, Str(color).c_str(), drawMode, offsetX, offsetY, int(blend), flags));
    }
    void SetBltDepth(float depth) override { mLog.push_back(Fmt("SetBltDepth %g", depth)); }
    void PushTransform(const ViloMatrix3&, bool concatenate) override {
        mLog.push_back(Fmt("PushTransform %d", int(concatenate)));
    }
    void PopTransform() override { mLog.push_back("PopTransform"); }
    // The text differs from the other overload's so a log shows which was called; the caller's
    // matrix is not written to.
    void PopTransform(ViloMatrix3&) override { mLog.push_back("PopTransform(matrix)"); }
    void ClearColorBuffer(const Color& color) override { mLog.push_back("ClearColorBuffer " + Str(color)); }
    void ClearDepthBuffer() override { mLog.push_back("ClearDepthBuffer"); }
    void SetDepthState(Graphics3D::ECompareFunc compare, bool write) override {
        // Enum arguments are logged as their numbers, so renumbering the enum changes the expected
        // text.
        mLog.push_back(Fmt("SetDepthState %d %d", int(compare), int(write)));
    }
    void SetAlphaTest(Graphics3D::ECompareFunc compare, int reference) override {
        mLog.push_back(Fmt("SetAlphaTest %d %d", int(compare), reference));
    }
    void SetBlend(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) override {
        mLog.push_back(Fmt("SetBlend %d %d", int(source), int(destination)));
    }
    void SetBackfaceCulling(bool cull, bool second) override {
        mLog.push_back(Fmt("SetBackfaceCulling %d %d", int(cull), int(second)));
    }
    bool SetTexture(int stage, Image* image) override {
        mLog.push_back(Fmt("SetTexture %d %s", stage, image != nullptr ? "image" : "null"));
        // Succeeds only when a stage is being cleared with null; binding a real image is logged
        // but reported as failed.
        return image == nullptr;
    }
    void SetTextureWrap(int stage, bool wrapU, bool wrapV) override {
        mLog.push_back(Fmt("SetTextureWrap %d %d %d", stage, int(wrapU), int(wrapV)));
    }
    RenderEffect* GetEffect(RenderEffectDefinition*) override { return nullptr; }
};

class RecordingDriver : public IGraphicsDriver {
public:
    RecordingDevice mDevice;
    bool mOffer3D = true; // false: only GetRenderDevice answers
    // With mOffer3D false this gives null, yet GetRenderDevice still returns the same device,
    // whose Get3D still answers.
    RenderDevice3D* GetRenderDevice3D() override { return mOffer3D ? &mDevice : nullptr; }
    RenderDevice* GetRenderDevice() override { return &mDevice; }
    unsigned long GetRenderModeFlags() override { return 0; }
};

// An image the recording device accepts, the size of a small screen.
class TargetImage : public Image {
public:
    // Sets the size directly, without loading or allocating pixels here.
    TargetImage(int width, int height) {
        mWidth = width;
        mHeight = height;
        AddImageFlags(IMGFLAG_RENDERTARGET);
    }
};

// A plain image of a given size used as a blit source.
class SourceImage : public Image {
public:
    // By default the image is a grid of one cel by one.
    SourceImage(int width, int height, int celCols = 1, int celRows = 1) {
        mWidth = width;
        mHeight = height;
        mCelCols = celCols;
        mCelRows = celRows;
    }
};

// An application base whose graphics driver is the recording driver.
struct RecordingApp {
    // The driver outlives the application: images the application deletes
    // unregister from the driver they were made with.
    RecordingDriver mDriver;
    // Members are destroyed in reverse order of declaration, so this has to stay below mDriver.
    ViloAppBase mApp;
    RecordingApp() { mApp.mGraphicsDriver = &mDriver; }
    // Runs before the members are destroyed, so the application is torn down with a null driver
    // pointer. The driver is a member here and must not be deleted through that pointer.
    ~RecordingApp() { mApp.mGraphicsDriver = nullptr; }
    RecordingDevice& Device() { return mDriver.mDevice; }
};

} // namespace Vilo::testing
