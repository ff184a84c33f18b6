/*
 * Filters GL state calls so that the driver sees only those that change something. A wrapper takes
 * the current context's GLStateCache from Cache(), compares the request with it, sends through
 * hostkit::gl::Fn() when they differ and records the new value; the uniform calls skip the cache.
 * Texture deletions also raise gTextureDeletions, which tn_glBindTexture checks against each
 * context's own count. GL changes made by any other route go unnoticed here, so cached state has
 * to be set through these wrappers alone.
 */
#include "framework/render/tn_ES_Common.h"

#include <atomic>
#include <memory>

namespace {

constexpr int kTextureUnits = 32;
constexpr GLuint kUnknown = 0xFFFFFFFF;

// What one context is taken to hold. Every capability is taken as disabled,
// no attribute array as enabled; the selected unit, the bindings and the line
// width as not yet known.
struct GLStateCache {
    cEnableFlags ES1_EN_flags;
    cActiveTextureFlags flags;
    cES2_VertexAttribArrayFlags ES2_VAAFlags;
    // GL accepts only widths above 0, so the first valid width differs from this and is sent.
    GLfloat CurrentWidth = 0.0f;
    GLfloat CurrentRed = 0.01f, CurrentGreen = 0.01f, CurrentBlue = 0.01f, CurrentAlpha = 0.01f;
    GLuint CurrentFramebuffer = 0;
    int activeUnit = 0; // GL's unit until one is selected
    GLenum CurrentTarget[kTextureUnits];
    GLuint CurrentTexture[kTextureUnits];
    uint64_t textureDeletions = 0;

    GLStateCache() { ForgetTextures(); }
    void ForgetTextures() {
        // No GL target has this value, so the next bind on each unit fails the comparison and is
        // sent.
        for (int i = 0; i < kTextureUnits; ++i) CurrentTarget[i] = CurrentTexture[i] = kUnknown;
    }
};

// Texture names are shared by every context of a share group, so a deletion
// in one context makes the bindings remembered in all of them doubtful.
std::atomic<uint64_t> gTextureDeletions{0};

GLStateCache& Cache() {
    hostkit::gl::Context* context = hostkit::gl::Context::Current();
    if (!context) {
        // Calls without a context reach no GL; tests of the wrappers make them.
        thread_local GLStateCache withoutContext;
        return withoutContext;
    }
    std::shared_ptr<void>& slot = context->UserData();
    // Made on the context's first call; the shared_ptr<void> still runs GLStateCache's destructor
    // when the last owner lets go.
    if (!slot) slot = std::make_shared<GLStateCache>();
    return *static_cast<GLStateCache*>(slot.get());
}

struct Capability {
    GLenum cap;
    uint32_t bit;
};

constexpr Capability kCapabilities[] = {
    {GL_FOG, 0x1},
    {GL_LIGHTING, 0x2},
    {GL_TEXTURE_2D, 0x4},
    {GL_CULL_FACE, 0x8},
    {GL_ALPHA_TEST, 0x10},
    {GL_BLEND, 0x20},
    {GL_COLOR_LOGIC_OP, 0x40},
    {GL_DITHER, 0x80},
    {GL_STENCIL_TEST, 0x100},
    {GL_DEPTH_TEST, 0x200},
    {GL_POINT_SMOOTH, 0x400},
    {GL_LINE_SMOOTH, 0x800},
    {GL_SCISSOR_TEST, 0x1000},
    {GL_COLOR_MATERIAL, 0x2000},
    {GL_NORMALIZE, 0x4000},
    {GL_RESCALE_NORMAL, 0x8000},
    {GL_POLYGON_OFFSET_FILL, 0x10000},
    {GL_VERTEX_ARRAY, 0x20000},
    {GL_NORMAL_ARRAY, 0x40000},
    {GL_COLOR_ARRAY, 0x80000},
    {GL_TEXTURE_COORD_ARRAY, 0x100000},
    {GL_MULTISAMPLE, 0x200000},
    {GL_SAMPLE_ALPHA_TO_COVERAGE, 0x400000},
    {GL_SAMPLE_ALPHA_TO_ONE, 0x800000},
    {GL_SAMPLE_COVERAGE, 0x1000000},
};

uint32_t CapabilityBit(GLenum cap) {
    for (const Capability& c : kCapabilities)
        if (c.cap == cap) return c.bit;
    return 0;
}

// Sends the toggle when the remembered bit is not already in the wanted state.
template <class Send>
void Toggle(cFlags& flags, uint32_t bit, bool on, Send send) {
    // On a fresh cache, enabling GL_BLEND finds bit 0x20 clear, sends and sets it; a second enable
    // stops here. Bit 0, from an unlisted capability or an attribute index above 4, also stops
    // here and nothing is sent.
    if (bit == 0 || flags.Test(bit, on)) return;
    send();
    if (on)
        flags.Set(bit);
    else
        flags.Clear(bit);
}

uint32_t AttribBit(GLuint index) { return index <= 4 ? 1u << index : 0; }

} // namespace

void tn_glEnable(GLenum cap) {
    Toggle(Cache().ES1_EN_flags, CapabilityBit(cap), true, [&] { hostkit::gl::Fn().glEnable(cap); });
}

void tn_glDisable(GLenum cap) {
    Toggle(Cache().ES1_EN_flags, CapabilityBit(cap), false, [&] { hostkit::gl::Fn().glDisable(cap); });
}

bool tn_glIsEnabled(GLenum cap) {
    const uint32_t bit = CapabilityBit(cap);
    return bit != 0 && Cache().ES1_EN_flags.Test(bit);
}

void tn_glActiveTexture(GLenum texture) {
    if (texture < GL_TEXTURE0 || texture >= GL_TEXTURE0 + kTextureUnits) return;
    GLStateCache& cache = Cache();
    const int unit = int(texture - GL_TEXTURE0);
    // flags starts empty although activeUnit is 0, so even the first selection of unit 0 is sent.
    // GL_TEXTURE0 + 3 tests bit 0x8.
    if (cache.flags.Test(1u << unit)) return;
    hostkit::gl::Fn().glActiveTexture(texture);
    // At most one bit stays set; otherwise going back to an earlier unit would look like no
    // change.
    cache.flags.Clear(0xFFFFFFFFu);
    cache.flags.Set(1u << unit);
    cache.activeUnit = unit;
}

void tn_glEnableVertexAttribArray(GLuint index) {
    Toggle(Cache().ES2_VAAFlags, AttribBit(index), true, [&] { hostkit::gl::Fn().glEnableVertexAttribArray(index); });
}

void tn_glDisableVertexAttribArray(GLuint index) {
    Toggle(Cache().ES2_VAAFlags, AttribBit(index), false,
           [&] { hostkit::gl::Fn().glDisableVertexAttribArray(index); });
}

void tn_glLineWidth(GLfloat width) {
    GLStateCache& cache = Cache();
    if (width == cache.CurrentWidth) return;
    hostkit::gl::Fn().glLineWidth(width);
    cache.CurrentWidth = width;
}

void tn_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    GLStateCache& c = Cache();
    if (red == c.CurrentRed && green == c.CurrentGreen && blue == c.CurrentBlue && alpha == c.CurrentAlpha) return;
    hostkit::gl::Fn().glClearColor(red, green, blue, alpha);
    c.CurrentRed = red;
    c.CurrentGreen = green;
    c.CurrentBlue = blue;
    c.CurrentAlpha = alpha;
}

void tn_glBindFramebuffer(GLenum target, GLuint framebuffer) {
    GLStateCache& cache = Cache();
    if (framebuffer == cache.CurrentFramebuffer) return;
    hostkit::gl::Fn().glBindFramebuffer(target, framebuffer);
    cache.CurrentFramebuffer = framebuffer;
}

void tn_glUniform1i(GLint location, GLint x) { hostkit::gl::Fn().glUniform1i(location, x); }

void tn_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
    hostkit::gl::Fn().glUniformMatrix4fv(location, count, transpose, value);
}

void tn_glUniform4fv(GLint location, GLsizei count, const GLfloat* value) {
    hostkit::gl::Fn().glUniform4fv(location, count, value);
}

void tn_glBindTexture(GLenum target, GLuint texture) {
    GLStateCache& cache = Cache();
    const uint64_t deletions = gTextureDeletions.load(std::memory_order_acquire);
    if (deletions != cache.textureDeletions) {
        // A name deleted and handed out again would equal the remembered one although GL no longer
        // has it bound: with 7 bound, deleted and reused, the bind of the new 7 has to be sent.
        // Which names went is not recorded, so all units are forgotten.
        cache.ForgetTextures();
        cache.textureDeletions = deletions;
    }
    const int unit = cache.activeUnit;
    if (cache.CurrentTarget[unit] == target && cache.CurrentTexture[unit] == texture) return;
    cache.CurrentTarget[unit] = target;
    cache.CurrentTexture[unit] = texture;
    hostkit::gl::Fn().glBindTexture(target, texture);
}

void tn_glDeleteTextures(GLsizei n, const GLuint* textures) {
    hostkit::gl::Fn().glDeleteTextures(n, textures);
    // Counted after the GL call, so that a context reacting to the new count does not rebind ahead
    // of the delete.
    gTextureDeletions.fetch_add(1, std::memory_order_acq_rel);
}

void tn_glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
    hostkit::gl::Fn().glDeleteFramebuffers(n, framebuffers);
    GLStateCache& cache = Cache();
    // GL falls back to framebuffer 0 when the bound one is deleted. Framebuffer names are not
    // shared between contexts, so only this cache needs correcting.
    for (GLsizei i = 0; i < n; ++i)
        if (framebuffers[i] == cache.CurrentFramebuffer) cache.CurrentFramebuffer = 0;
}
