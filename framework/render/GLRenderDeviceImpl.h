#pragma once

// What the source files of the GL device templates share: both device
// classes (each file instantiates its template members for both) and small
// helpers of the drawing paths.

#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/foundation/ViloVector.h"
#include "framework/graphics/Graphics.h"
#include "framework/render/iPhoneOSGL11RenderDevice.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "framework/render/tn_ES_Common.h"
#include "hostkit/gl/Gl.h"

namespace Vilo::gldevice {

inline const hostkit::gl::Functions& GL() { return hostkit::gl::Fn(); }

// A current-framebuffer value that matches no framebuffer: the device's own
// framebuffer was deleted while bound, so the next switch must bind.
inline constexpr uint32_t kUnknownFramebuffer = 0xFFFFFFFFu;

// (x, y) under the top of the device's 2D transform stack, unchanged when it is empty.
inline ViloVector2 TransformPoint(const std::vector<ViloMatrix3>& stack, float x, float y) {
    return stack.empty() ? ViloVector2(x, y) : stack.back() * ViloVector2(x, y);
}

inline uint32_t PackColor(const Color& color) {
    return GLPackColor(color.mRed, color.mGreen, color.mBlue, color.mAlpha);
}

// Draws larger than this many pixels that may replace what they cover are
// drawn with blending off; smaller ones keep the blend, so that the batch
// around them is not broken for the few pixels they save.
inline constexpr int64_t kOpaqueDrawPixels = 40000;

// Opaque parts of a blit smaller than this many pixels are drawn blended with
// the rest of it: switching the blend off and on again breaks the batch, which
// costs more than the blending of so few pixels.
inline constexpr int64_t kOpaquePartPixels = 4096;

// Whether a draw may replace what it covers where its pixels are opaque:
// drawn normally at full alpha under the draw modes' own blend (a blend the
// caller set may do anything with them).
template <class StateManager>
bool MayReplace(const StateManager& state, const Color& color, int drawMode) {
    Graphics3D::EBlendMode source, destination;
    state.GetBlendOverride(source, destination);
    return drawMode == 0 && color.mAlpha >= 255 && source == Graphics3D::BLEND_DEFAULT &&
           destination == Graphics3D::BLEND_DEFAULT;
}

// Primitive types: 1 point list, 2 line list, 3 line strip, 4 triangle list,
// 5 triangle strip, 6 triangle fan.
inline GLenum PrimitiveMode(unsigned long type) {
    static constexpr GLenum kModes[7] = {0,        GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                         GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    return type < 7 ? kModes[type] : 0;
}

// Vertices for n primitives of the type; 0 for an unknown type.
inline unsigned long PrimitiveVertexCount(unsigned long type, unsigned long n) {
    switch (type) {
    case 1: return n;
    case 2: return 2 * n;
    case 3: return n + 1;
    case 4: return 3 * n;
    case 5:
    case 6: return n + 2;
    default: return 0;
    }
}

} // namespace Vilo::gldevice

// Explicit instantiation of a template member for both devices: M is a
// macro taking the alias of one template instance.
#define QV3_GL_OPENGL_BASES(M) M(GL20OpenGLDeviceBase) M(GL11OpenGLDeviceBase)
#define QV3_GL_RENDER_BASES(M) M(GL20RenderDeviceBase) M(GL11RenderDeviceBase)
#define QV3_GL_TEXTURE_DATA(M) M(GLTextureData<iPhoneOSRenderDeviceES20>) M(GLTextureData<iPhoneOSRenderDeviceES11>)
