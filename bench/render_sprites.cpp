// One frame of 10,000 textured sprites through the ES 2.0 render device,
// against a minimal hand-written GL loop that draws the same quads from the
// same texture in one batch; the ratio of the two is the device's overhead
// (state cache, batching, texture records, vertex building). Headless on
// EGL/Mesa; each frame ends with glFinish so the GPU work is counted.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/render/DeviceImage.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "hostkit/gl/Gl.h"

namespace {

using namespace Vilo;

// The hand-written vertex shader has half of this size, 128.0, in its text; the two must change
// together.
constexpr int kTargetSize = 256;
constexpr int kSprite = 8;
constexpr int kSprites = 10000;

// Sprite positions: a fixed scatter over the target.
int SpriteX(int i) { return (i * 37) % (kTargetSize - kSprite); }
// i * 91 / 7 runs left to right and is exactly 13 * i: sprite 20 gives 260 % 248 = 12. The modulus
// keeps results in 0..247, so an 8-pixel sprite stays inside the target.
int SpriteY(int i) { return (i * 91 / 7) % (kTargetSize - kSprite); }

// An ES 2.0 context with an RGBA8 framebuffer to draw into.
struct Scene {
    std::unique_ptr<hostkit::gl::Context> context;
    GLuint framebuffer = 0, renderbuffer = 0;
    std::vector<uint32_t> spritePixels;

    // Gives up early when there is no usable context and leaves framebuffer at 0, which is what
    // ok() tests; callers must check it before drawing.
    Scene() {
        context = hostkit::gl::Context::Create(hostkit::gl::Api::ES2);
        if (!context || !context->MakeCurrent()) return;
        const auto& gl = hostkit::gl::Fn();
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glGenRenderbuffers(1, &renderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kTargetSize, kTargetSize);
        // Both objects have to be bound before the next call, which attaches to the currently
        // bound framebuffer.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        // Each pixel packs alpha, red, green and blue from the top byte down: x = 1, y = 2 gives
        // 144, 30, 60, 200, or 0x901E3CC8. In little-endian memory that reads B, G, R, A, the
        // order the GL_BGRA_EXT upload expects. Alpha runs from 128 to 240, so no pixel is fully
        // opaque.
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                spritePixels.push_back(uint32_t(128 + 16 * x) << 24 | uint32_t(30 * x) << 16 | uint32_t(30 * y) << 8 | 200);
    }
    // The body runs before the members are destroyed, so the context still exists while its
    // objects are deleted.
    ~Scene() {
        if (!context) return;
        const auto& gl = hostkit::gl::Fn();
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteRenderbuffers(1, &renderbuffer);
    }
    bool ok() const { return framebuffer != 0; }
};

void BM_DeviceSprites(benchmark::State& state) {
    Scene scene;
    if (!scene.ok()) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    std::unique_ptr<RenderDevice3D> device(CreateGL20RenderDevice(nullptr));
    // The cast is unchecked and relies on the factory returning this class; PreDraw and
    // TextureData below are reached through it.
    auto& es20 = *static_cast<iPhoneOSRenderDeviceES20*>(device.get());
    SetGL20FramebufferSize(device.get(), kTargetSize, kTargetSize);
    // The target: a render-target image over the scene's framebuffer.
    DeviceImage target(nullptr);
    target.Create(kTargetSize, kTargetSize);
    target.AddImageFlags(IMGFLAG_RENDERTARGET);
    auto* record = new iPhoneOSRenderDeviceES20::TextureData(&es20);
    // The texture holder is empty because the pixels live in the scene's renderbuffer, not in a
    // texture.
    record->SetExternalPiece(target, kTargetSize, kTargetSize, GLTexHolder(), PixelFormat_R5G6B5);
    record->mFramebufferInfo.framebuffer = scene.framebuffer;
    // The scene created the framebuffer and deletes it in its destructor, so the record must not
    // claim it.
    record->mFramebufferInfo.framebufferOwned = false;
    record->mFramebufferInfo.externalTexture = true;
    target.SetRenderData(record);
    const HRenderContext context = device->CreateContext(&target, HRenderContext());
    // Beginning a scene selects the screen's projection: the target's context
    // is made current again inside each scene.
    auto beginFrame = [&] {
        es20.PreDraw();
        device->SetCurrentContext(HRenderContext());
        device->SetCurrentContext(context);
    };

    DeviceImage sprite(nullptr);
    sprite.SetBits(scene.spritePixels.data(), kSprite, kSprite, true);
    const TRect<int> source(0, 0, kSprite, kSprite);
    for (auto _ : state) {
        beginFrame();
        for (int i = 0; i < kSprites; ++i) device->Blt(&sprite, SpriteX(i), SpriteY(i), source, Color::White, 0);
        device->Flush(0x2);
        // glFinish waits only for commands already issued to GL, so the device is flushed first;
        // sprites still held in its batch would otherwise escape this frame's time.
        hostkit::gl::Fn().glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    // Image records and the context are released while the device and the scene's GL context are
    // still alive.
    device->RemoveImageRenderData(&sprite);
    device->DeleteContext(context);
    device->RemoveImageRenderData(&target);
}
BENCHMARK(BM_DeviceSprites)->Unit(benchmark::kMillisecond);

// The reference: one program, one texture, the quads built into one client
// array each frame and drawn with one glDrawArrays.
GLuint Compile(GLenum type, const char* source) {
    const auto& gl = hostkit::gl::Fn();
    GLuint shader = gl.glCreateShader(type);
    // One string with a null length array: GL reads the source up to its terminating zero.
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

void BM_HandWrittenGLSprites(benchmark::State& state) {
    Scene scene;
    if (!scene.ok()) {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    const auto& gl = hostkit::gl::Fn();
    const GLuint program = gl.glCreateProgram();
    // Pixels map to clip space as p / 128 - 1: 0 becomes -1, 64 becomes -0.5 and 256 becomes 1.
    gl.glAttachShader(program, Compile(GL_VERTEX_SHADER,
                                       "attribute vec2 position; attribute vec2 uv; varying mediump vec2 t;\n"
                                       "void main() { t = uv; gl_Position = vec4(position / 128.0 - 1.0, 0.0, 1.0); }\n"));
    gl.glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                       "varying mediump vec2 t; uniform sampler2D tex;\n"
                                       "void main() { gl_FragColor = texture2D(tex, t); }\n"));
    // Attribute locations take effect only at link time, so they are bound before glLinkProgram. 0
    // and 1 are the indices the vertex pointers use below.
    gl.glBindAttribLocation(program, 0, "position");
    gl.glBindAttribLocation(program, 1, "uv");
    gl.glLinkProgram(program);
    gl.glUseProgram(program);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps; with only level 0 uploaded the texture would be
    // incomplete and sample as black.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, kSprite, kSprite, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                    scene.spritePixels.data());
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glViewport(0, 0, kTargetSize, kTargetSize);

    struct Vertex {
        float x, y, u, v;
    };
    std::vector<Vertex> vertices;
    // Room for 60,000 vertices, six per sprite, so the frames never reallocate; clear() keeps the
    // capacity.
    vertices.reserve(size_t(kSprites) * 6);
    for (auto _ : state) {
        vertices.clear();
        for (int i = 0; i < kSprites; ++i) {
            const float x = float(SpriteX(i)), y = float(SpriteY(i)), s = float(kSprite);
            const Vertex q[4] = {{x, y, 0, 0}, {x + s, y, 1, 0}, {x, y + s, 0, 1}, {x + s, y + s, 1, 1}};
            // glDrawArrays has no index list, so the two triangles 0-1-2 and 1-2-3 repeat the
            // corners of their shared diagonal.
            vertices.insert(vertices.end(), {q[0], q[1], q[2], q[1], q[2], q[3]});
        }
        // With no buffer bound, these are addresses in client memory, so they are set after the
        // vector is filled. Vertices are 16 bytes apart, with u starting 8 bytes in.
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &vertices[0].x);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &vertices[0].u);
        gl.glEnableVertexAttribArray(0);
        gl.glEnableVertexAttribArray(1);
        gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteProgram(program);
}
BENCHMARK(BM_HandWrittenGLSprites)->Unit(benchmark::kMillisecond);

} // namespace
