/*
 * Keeps the GL state of a device as tables of State objects and turns changed ones into GL calls
 * when they are committed. The setters write values into these states and the getters read them
 * back, without asking GL. For a commit, GetCommitFunc picks a static function by the state's
 * group; it finds the manager through the state, often sends several related states in one go, and
 * marks them with MarkCommitted so that they are not sent twice. InitStates has to run first,
 * since it creates the states that the other methods index. One template serves both GL versions:
 * ES 1.1 gets matrices and alpha test, ES 2.0 gets shader programs.
 */
#include "framework/render/BaseOpenGLStateManager.h"

#include <numbers>
#include <string>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/ViloTransform.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/render/tn_ES_Common.h"

namespace Vilo {

namespace {

const hostkit::gl::Functions& GL() { return hostkit::gl::Fn(); }

using StateValue = RenderStateManager::StateValue;

// Indexed by transform number in InitStates, so the order must follow the TRANSFORM_ constants and
// there must be a name for each of the kTransforms.
const char* const kTransformNames[] = {"WORLD",    "VIEW",     "PROJECTION", "TEXTURE0",
                                       "TEXTURE1", "TEXTURE2", "TEXTURE3",   "TEXTURE4",
                                       "TEXTURE5", "TEXTURE6", "TEXTURE7",   "ORTHOPROJECTION"};

// StageName("MISC:TEXTURE", 2) gives "MISC:TEXTURE[2]".
std::string StageName(const char* name, unsigned long stage) {
    return std::string(name) + "[" + std::to_string(stage) + "]";
}

// Translates the blend mode numbers held in RS_SRCBLEND and RS_DESTBLEND. A number without a case
// of its own becomes GL_ONE.
GLenum GLBlendFactor(unsigned mode) {
    switch (mode) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// The rotation the app driver's screen matrix was last built for, in degrees.
float ScreenRotation() {
    // Without an app, or with a driver of another type, the cast gives null and the rotation
    // counts as 0.
    auto* driver = gViloAppBase ? dynamic_cast<iPhoneOSAppDriver*>(gViloAppBase->mAppDriver) : nullptr;
    return driver ? driver->mScreenRotation : 0.0f;
}

} // namespace

// Row-by-column product: with row vectors, a is applied first and b second. out must be a
// different matrix from a and b, because its elements are written while theirs are still being
// read.
void ViloMatrixMultiply_Static(ViloMatrix4* out, const ViloMatrix4* a, const ViloMatrix4* b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->m[r][c] =
                a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] + a->m[r][3] * b->m[3][c];
}

// Both parts are needed: the flag says that nothing is waiting to be sent, and the last committed
// value says what GL now holds. ForgetTexture relies on the latter to find the stages where a
// texture is bound.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::MarkCommitted(State& state) {
    state.mLastCommittedValue = state.mValue;
    state.ClearDirty(false);
}

// The function returned gets one state but may send its whole group; the viewport function, for
// instance, sends all six viewport states. A group without a case gets DoGLState, which sends
// nothing.
template <OPENGL_VERSION V>
typename BaseOpenGLStateManager<V>::CommitFunc BaseOpenGLStateManager<V>::GetCommitFunc(State* state) {
    switch (state->mGroup) {
    case GROUP_RENDER: return &DoCommitRenderState;
    case GROUP_TRANSFORM: return &DoCommitTransformState;
    case GROUP_VIEWPORT: return &DoCommitViewportState;
    case GROUP_MISC:
        // The two atlas slots have no GL call behind them, so they get no function. Their values
        // are read through GetAtlasState.
        return state->mIndex == MISC_ATLASENABLEDANDBASE || state->mIndex == MISC_ATLASUV ? nullptr
                                                                                          : &DoCommitMiscState;
    case GROUP_SCISSOR: return &DoCommitScissorState;
    default: return &DoGLState;
    }
}

// Creates the states in index order, since the accessors find a state by its position, and then
// gives each its start value and a name. A new state must be appended where its position equals
// its constant.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::InitStates() {
    tn_glEnable(GL_BLEND);
    GL().glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The winding is not among the states below, so it is set directly. DoCommitMiscState depends
    // on it: what GL_BACK and GL_FRONT cull follows from clockwise faces being the front.
    GL().glFrontFace(GL_CW);

    for (unsigned id = 0; id < kRenderStates; ++id) mRenderStates.emplace_back(this, GROUP_RENDER, id, 0, 0);
    RenderState(RS_ZENABLE).Init(StateValue(1ul), StateValue(0ul), "ZENABLE", "DWORD");
    RenderState(RS_ZWRITEENABLE).Init(StateValue(1ul), StateValue(0ul), "ZWRITEENABLE", "DWORD");
    RenderState(RS_ALPHATESTENABLE).Init(StateValue(0ul), StateValue(0ul), "ALPHATESTENABLE", "DWORD");
    RenderState(RS_ZFUNC).Init(StateValue(4ul), "ZFUNC", "ECompareFunc");
    RenderState(RS_ALPHAREF).Init(StateValue(0ul), StateValue(0ul), "ALPHAREF", "DWORD");
    RenderState(RS_ALPHAFUNC).Init(StateValue(8ul), StateValue(8ul), "ALPHAFUNC", "ECompareFunc");
    RenderState(RS_SRCBLEND).Init(StateValue(1ul), "SRCBLEND", "EBlendMode");
    RenderState(RS_DESTBLEND).Init(StateValue(1ul), "DESTBLEND", "EBlendMode");
    RenderState(RS_COLORWRITE).Init(StateValue(15ul), "COLORWRITE", "DWORD");

    // A matrix is held as four states, one for each row, as a state holds at most a vector. The
    // transform number is the state's index and the row its first parameter.
    for (unsigned long t = 0; t < kTransforms; ++t)
        for (unsigned long row = 0; row < 4; ++row) mTransformStates.emplace_back(this, GROUP_TRANSFORM, t, row, 0);
    for (unsigned long t = 0; t < kTransforms; ++t)
        for (unsigned long row = 0; row < 4; ++row)
            Transform(t, row).Init(StateValue(0.0f, 0.0f, 0.0f, 0.0f),
                                   std::string("TRANSFORM:") + kTransformNames[t] + "[" + std::to_string(row) + "]",
                                   "VECTOR");

    for (unsigned long id = 0; id < 6; ++id) mViewportStates.emplace_back(this, GROUP_VIEWPORT, id, 0, 0);
    Viewport(VIEWPORT_X).Init(StateValue(0ul), "VIEWPORT:X", "DWORD");
    Viewport(VIEWPORT_Y).Init(StateValue(0ul), "VIEWPORT:Y", "DWORD");
    Viewport(VIEWPORT_WIDTH).Init(StateValue(800ul), "VIEWPORT:WIDTH", "DWORD");
    Viewport(VIEWPORT_HEIGHT).Init(StateValue(600ul), "VIEWPORT:HEIGHT", "DWORD");
    Viewport(VIEWPORT_MINZ).Init(StateValue(0.0f), "VIEWPORT_MINZ", "FLOAT");
    Viewport(VIEWPORT_MAXZ).Init(StateValue(1.0f), "VIEWPORT_MAXZ", "FLOAT");

    for (unsigned long id = 0; id < 5; ++id) mScissorStates.emplace_back(this, GROUP_SCISSOR, id, 0, 0);
    Scissor(SCISSOR_X).Init(StateValue(0ul), "SCISSOR:X", "DWORD");
    Scissor(SCISSOR_Y).Init(StateValue(0ul), "SCISSOR:Y", "DWORD");
    Scissor(SCISSOR_WIDTH).Init(StateValue(800ul), "SCISSOR:WIDTH", "DWORD");
    Scissor(SCISSOR_HEIGHT).Init(StateValue(600ul), "SCISSOR:HEIGHT", "DWORD");
    Scissor(SCISSOR_ENABLED).Init(StateValue(0ul), "SCISSOR:ENABLED", "DWORD");

    // Slots up to MISC_USE_TEXSCALE hold one state each. These are deques, in which appending
    // leaves references to earlier elements valid, so pointers to states stay good while the
    // tables grow.
    for (unsigned long slot = 0; slot <= MISC_USE_TEXSCALE; ++slot)
        mMiscStates[slot].emplace_back(this, GROUP_MISC, slot, 0, 0);
    Misc(MISC_VERTEXFORMAT).Init(StateValue(0ul), "MISC:VERTEXFORMAT", "DWORD");
    Misc(MISC_VERTEXSIZE).Init(StateValue(0ul), "MISC:VERTEXSIZE", "DWORD");
    Misc(MISC_SHADERPROGRAM_ORTHO).Init(StateValue(0ul), "MISC:SHADERPROGRAM_ORTHO", "DWORD");
    Misc(MISC_SHADERPROGRAM_3D).Init(StateValue(0ul), "MISC:SHADERPROGRAM_3D", "DWORD");
    Misc(MISC_BLTDEPTH).Init(StateValue(0.0f), StateValue(0.5f), "MISC:BLTDEPTH", "FLOAT");
    Misc(MISC_3DMODE).Init(StateValue(0ul), "MISC:3DMODE", "DWORD");
    Misc(MISC_CULLMODE).Init(StateValue(0ul), "MISC:CULLMODE", "DWORD");
    Misc(MISC_SRCBLENDOVERRIDE).Init(StateValue(kNoBlendOverride), "MISC:SRCBLENDOVERRIDE", "EBlendMode");
    Misc(MISC_DESTBLENDOVERRIDE).Init(StateValue(kNoBlendOverride), "MISC:DESTBLENDOVERRIDE", "EBlendMode");
    // Stays a context state, now with the context default 0.
    Misc(MISC_BLTDEPTH).Init(StateValue(0.0f), "MISC:BLTDEPTH", "FLOAT");
    Misc(MISC_USE_TEXSCALE).Init(StateValue(0ul), "MISC:USE_TEXSCALE", "DWORD");

    // These slots hold one state per texture stage, with the stage as first parameter.
    // CommitTexture and DoCommitMiscState read it back from mParam1 to choose the texture unit.
    for (unsigned long stage = 0; stage < kStages; ++stage)
        for (unsigned long slot : {MISC_TEXTURE, MISC_TEXTURE_SRC, MISC_TEXTURE_WRAP_S, MISC_TEXTURE_WRAP_T,
                                   MISC_TEXTURE_MAG_FILTER, MISC_TEXTURE_MIN_FILTER, MISC_TEXSCALE})
            mMiscStates[slot].emplace_back(this, GROUP_MISC, slot, stage, 0);
    for (unsigned long s = 0; s < kStages; ++s) {
        Misc(MISC_TEXTURE, s).Init(StateValue(0ul), StageName("MISC:TEXTURE", s), "DWORD");
        Misc(MISC_TEXTURE_SRC, s).Init(StateValue(0ul), StageName("MISC:TEXTURE_SRC", s), "DWORD");
        Misc(MISC_TEXTURE_WRAP_S, s).Init(StateValue(0x812Ful), StageName("MISC:TEXTURE_WRAP_S", s), "DWORD");
        Misc(MISC_TEXTURE_WRAP_T, s).Init(StateValue(0x812Ful), StageName("MISC:TEXTURE_WRAP_T", s), "DWORD");
        Misc(MISC_TEXTURE_MIN_FILTER, s).Init(StateValue(0x2601ul), StageName("MISC:TEXTURE_MIN_FILTER", s), "DWORD");
        Misc(MISC_TEXTURE_MAG_FILTER, s).Init(StateValue(0x2601ul), StageName("MISC:TEXTURE_MAG_FILTER", s), "DWORD");
        Misc(MISC_TEXSCALE, s).Init(StateValue(1.0f, 1.0f, 1.0f, 1.0f), StageName("MISC:TEXSCALE", s), "VECTOR");
    }

    for (unsigned long stage = 0; stage < kStages; ++stage)
        for (unsigned long slot : {MISC_ATLASENABLEDANDBASE, MISC_ATLASUV})
            mMiscStates[slot].emplace_back(this, GROUP_MISC, slot, stage, 0);
    for (unsigned long s = 0; s < kStages; ++s) {
        Misc(MISC_ATLASENABLEDANDBASE, s)
            .Init(StateValue(0.0f, 0.0f, 0.0f, 0.0f), StageName("MISC:ATLASENABLEDANDBASE", s), "VECTOR");
        Misc(MISC_ATLASUV, s).Init(StateValue(0.0f, 0.0f, 1.0f, 1.0f), StageName("MISC:ATLASUV", s), "VECTOR");
    }
    // Comes last because it indexes the viewport and scissor states, and because its marks must
    // not be overwritten by the Init calls.
    ForgetViewportAndScissor();
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::ResetStates() {
    for (State& s : mRenderStates) s.Reset();
    for (State& s : mViewportStates) s.Reset();
    for (State& s : mScissorStates) s.Reset();
    for (std::deque<State>& slot : mMiscStates)
        for (State& s : slot) s.Reset();
    // Has to follow the Reset calls, so that the unknown values it writes are the ones that
    // remain.
    ForgetViewportAndScissor();
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::ForgetViewportAndScissor() {
    // A context's viewport and scissor box start as the size of the first
    // surface it draws to, not as the states' start values (800x600): they
    // are sent at the next commit, whatever is asked for meanwhile, so that
    // an 800x600 screen is not left with the surface's own rectangle.
    const StateValue unknown(0xFFFFFFFFul);
    // The asked-for values stay as they are; only the record of what GL holds is spoiled. The
    // depth range and the scissor switch need no entry here, since the commit functions send them
    // along with the rectangle.
    for (unsigned long id : {VIEWPORT_X, VIEWPORT_Y, VIEWPORT_WIDTH, VIEWPORT_HEIGHT}) {
        Viewport(id).mLastCommittedValue = unknown;
        Viewport(id).SetDirty();
    }
    for (unsigned long id : {SCISSOR_X, SCISSOR_Y, SCISSOR_WIDTH, SCISSOR_HEIGHT}) {
        Scissor(id).mLastCommittedValue = unknown;
        Scissor(id).SetDirty();
    }
}

// The name and its target belong together: CommitTexture reads the target when it binds the name.
// A texture of 0 unbinds the stage.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTexture(int stage, unsigned texture, unsigned target) {
    Misc(MISC_TEXTURE, stage).SetValue(static_cast<unsigned long>(texture));
    Misc(MISC_TEXTURE_SRC, stage).SetValue(static_cast<unsigned long>(target));
}

// Gives the viewport as last set, which GL may not have received yet if no commit has come in
// between.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::GetViewport(unsigned long& x, unsigned long& y, unsigned long& width,
                                            unsigned long& height) {
    x = Viewport(VIEWPORT_X).GetDword();
    y = Viewport(VIEWPORT_Y).GetDword();
    width = Viewport(VIEWPORT_WIDTH).GetDword();
    height = Viewport(VIEWPORT_HEIGHT).GetDword();
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetViewport(unsigned long x, unsigned long y, unsigned long width,
                                            unsigned long height, float minZ, float maxZ) {
    Viewport(VIEWPORT_X).SetValue(x);
    Viewport(VIEWPORT_Y).SetValue(y);
    Viewport(VIEWPORT_WIDTH).SetValue(width);
    Viewport(VIEWPORT_HEIGHT).SetValue(height);
    Viewport(VIEWPORT_MINZ).SetValue(minZ);
    Viewport(VIEWPORT_MAXZ).SetValue(maxZ);
}

// The box is kept and sent even when enabled is 0; it then has no effect until the test is
// switched on.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetScissorRect(unsigned long x, unsigned long y, unsigned long width,
                                               unsigned long height, unsigned long enabled) {
    Scissor(SCISSOR_X).SetValue(x);
    Scissor(SCISSOR_Y).SetValue(y);
    Scissor(SCISSOR_WIDTH).SetValue(width);
    Scissor(SCISSOR_HEIGHT).SetValue(height);
    Scissor(SCISSOR_ENABLED).SetValue(enabled);
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetOrthoProjection(const ViloMatrix4* matrix) {
    SetTransform(TRANSFORM_ORTHOPROJECTION, matrix);
}

// Calls GL at once rather than through a state. ES 1.1 has no programs, so nothing happens there.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetDefaultShader() {
    if constexpr (V == OPENGL_VERSION_ES20) GL().glUseProgram(0);
}

// Copies the matrix row by row, so the caller's may be a local that goes away afterwards, as in
// ApplyOrthoMatrix. It must not be null.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTransform(unsigned long number, const ViloMatrix4* matrix) {
    for (unsigned long row = 0; row < 4; ++row)
        Transform(number, row).SetValue(matrix->m[row][0], matrix->m[row][1], matrix->m[row][2], matrix->m[row][3]);
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::GetTransform(unsigned long number, ViloMatrix4* matrix) const {
    for (unsigned long row = 0; row < 4; ++row)
        Transform(number, row).GetVector(matrix->m[row][0], matrix->m[row][1], matrix->m[row][2], matrix->m[row][3]);
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetBlendOverride(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination) {
    Misc(MISC_SRCBLENDOVERRIDE).SetValue(static_cast<unsigned long>(source));
    Misc(MISC_DESTBLENDOVERRIDE).SetValue(static_cast<unsigned long>(destination));
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::GetBlendOverride(Graphics3D::EBlendMode& source,
                                                 Graphics3D::EBlendMode& destination) const {
    source = Graphics3D::EBlendMode(Misc(MISC_SRCBLENDOVERRIDE).GetDword());
    destination = Graphics3D::EBlendMode(Misc(MISC_DESTBLENDOVERRIDE).GetDword());
}

// The number is read as bits at commit: 2 culls back faces, 1 culls front faces and 0 turns
// culling off. cullBack is looked at first.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetBackfaceCulling(bool cullBack, bool cullFront) {
    Misc(MISC_CULLMODE).SetValue(cullBack ? 2ul : cullFront ? 1ul : 0ul);
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTextureUWrap(int stage, bool repeat) {
    Misc(MISC_TEXTURE_WRAP_S, stage).SetValue(static_cast<unsigned long>(repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE));
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTextureVWrap(int stage, bool repeat) {
    Misc(MISC_TEXTURE_WRAP_T, stage).SetValue(static_cast<unsigned long>(repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE));
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTextureMinFilter(int stage, bool linear) {
    Misc(MISC_TEXTURE_MIN_FILTER, stage).SetValue(static_cast<unsigned long>(linear ? GL_LINEAR : GL_NEAREST));
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTextureMagFilter(int stage, bool linear) {
    Misc(MISC_TEXTURE_MAG_FILTER, stage).SetValue(static_cast<unsigned long>(linear ? GL_LINEAR : GL_NEAREST));
}

// Both filters must be linear: a stage that minifies with GL_LINEAR but magnifies with GL_NEAREST
// gives false. The values are those last set, committed or not.
template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::IsTextureLinear(int stage) const {
    return Misc(MISC_TEXTURE_MIN_FILTER, stage).GetDword() == GL_LINEAR &&
           Misc(MISC_TEXTURE_MAG_FILTER, stage).GetDword() == GL_LINEAR;
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTextureFilterUnrecorded(int stage, bool linear) {
    const StateValue filter(static_cast<unsigned long>(linear ? GL_LINEAR : GL_NEAREST));
    Misc(MISC_TEXTURE_MIN_FILTER, stage).SetValueUnrecorded(filter);
    Misc(MISC_TEXTURE_MAG_FILTER, stage).SetValueUnrecorded(filter);
}

// The scale takes the first two parts of a vector; the other two stay at 1 and GetTextureScale
// drops them.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetTextureScale(int stage, ViloVector2 scale) {
    Misc(MISC_TEXSCALE, stage).SetValue(scale.x, scale.y, 1.0f, 1.0f);
}

template <OPENGL_VERSION V>
ViloVector2 BaseOpenGLStateManager<V>::GetTextureScale(int stage) const {
    float u, v, unused1, unused2;
    Misc(MISC_TEXSCALE, stage).GetVector(u, v, unused1, unused2);
    return ViloVector2(u, v);
}

template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetVertexFormat(unsigned format, unsigned size) {
    Misc(MISC_VERTEXFORMAT).SetValue(static_cast<unsigned long>(format));
    Misc(MISC_VERTEXSIZE).SetValue(static_cast<unsigned long>(size));
}

// Packs the atlas mapping into two vectors: the first holds the on flag, a 0 and the base, the
// second the U axis followed by the V axis. A base of (0.25, 0.5) gives (1, 0, 0.25, 0.5). When
// enabled is false the pointers are not read and may be null, and the old axes stay stored behind
// the cleared flag.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetAtlasState(unsigned long stage, bool enabled, const ViloVector2* base,
                                              const ViloVector2* axisU, const ViloVector2* axisV) {
    if (!enabled) {
        Misc(MISC_ATLASENABLEDANDBASE, stage).SetValue(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    Misc(MISC_ATLASENABLEDANDBASE, stage).SetValue(1.0f, 0.0f, base->x, base->y);
    Misc(MISC_ATLASUV, stage).SetValue(axisU->x, axisU->y, axisV->x, axisV->y);
}

template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::GetAtlasState(unsigned long stage, ViloVector2& base, ViloVector2& axisU,
                                              ViloVector2& axisV) const {
    float enabled, unused;
    Misc(MISC_ATLASENABLEDANDBASE, stage).GetVector(enabled, unused, base.x, base.y);
    // The flag is stored as 0.0 or 1.0, so 0.5 separates the two. On false the axes are left
    // untouched, but base has already been overwritten and must not be used.
    if (enabled < 0.5f) return false;
    Misc(MISC_ATLASUV, stage).GetVector(axisU.x, axisU.y, axisV.x, axisV.y);
    return true;
}

// Copies the viewport as it is now and switches the test on. A later SetViewport does not move the
// scissor box along.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetScissorRectToViewportRect() {
    unsigned long x, y, width, height;
    GetViewport(x, y, width, height);
    SetScissorRect(x, y, width, height, 1);
}

// The matrix that takes a vertex to clip space in the current mode, in row vector order: world,
// then view, then projection. In 2D the ortho projection alone does it. The screen turn and y flip
// that LoadFixedFunctionMatrix adds to the 3D projection are not included.
template <OPENGL_VERSION V>
ViloMatrix4 BaseOpenGLStateManager<V>::GetClipTransform() const {
    ViloMatrix4 world, view, projection;
    if (!Is3DMode()) {
        GetTransform(TRANSFORM_ORTHOPROJECTION, &projection);
        return projection;
    }
    GetTransform(TRANSFORM_WORLD, &world);
    GetTransform(TRANSFORM_VIEW, &view);
    GetTransform(TRANSFORM_PROJECTION, &projection);
    return world * view * projection;
}

// Fills in the box whether or not the test is on; the return value alone tells if it applies.
template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::GetScissorRect(unsigned long& x, unsigned long& y, unsigned long& width,
                                               unsigned long& height) const {
    x = mScissorStates[SCISSOR_X].GetDword();
    y = mScissorStates[SCISSOR_Y].GetDword();
    width = mScissorStates[SCISSOR_WIDTH].GetDword();
    height = mScissorStates[SCISSOR_HEIGHT].GetDword();
    return mScissorStates[SCISSOR_ENABLED].GetDword() != 0;
}

// GL can hand out a deleted texture's name again. A stage that last committed the old texture
// would then seem to hold the new one already and skip the bind. The search therefore goes by the
// committed value, not by the one now set. Name 0 means no texture and needs no forgetting.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::ForgetTexture(unsigned texture) {
    if (texture == 0) return;
    // No texture is ever named 0xFFFFFFFF here: the stage then differs from
    // whatever it is set to and commits again.
    const StateValue unknown(0xFFFFFFFFul);
    for (unsigned long stage = 0; stage < kStages; ++stage) {
        State& state = Misc(MISC_TEXTURE, stage);
        if (!(state.mLastCommittedValue == StateValue(static_cast<unsigned long>(texture)))) continue;
        state.mLastCommittedValue = unknown;
        state.SetDirty();
    }
}

template <OPENGL_VERSION V>
GLenum BaseOpenGLStateManager<V>::GetGLCompareFunc(Graphics3D::ECompareFunc func) {
    switch (func) {
    case Graphics3D::CMP_NEVER: return GL_NEVER;
    case Graphics3D::CMP_LESS: return GL_LESS;
    case Graphics3D::CMP_EQUAL: return GL_EQUAL;
    case Graphics3D::CMP_LESS_EQUAL: return GL_LEQUAL;
    case Graphics3D::CMP_GREATER: return GL_GREATER;
    case Graphics3D::CMP_NOT_EQUAL: return GL_NOTEQUAL;
    case Graphics3D::CMP_GREATER_EQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// A source factor of one and a destination factor of zero just replace the pixel, so blending is
// switched off: modes 2 and 1 do this. Modes 5 and 6, ordinary alpha blending, leave it on.
// CountCoverage reads this switch to tell blended draws from opaque ones.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::SetGLBlendState(unsigned source, unsigned destination) {
    const GLenum s = GLBlendFactor(source), d = GLBlendFactor(destination);
    GL().glBlendFunc(s, d);
    if (s == GL_ONE && d == GL_ZERO)
        tn_glDisable(GL_BLEND);
    else
        tn_glEnable(GL_BLEND);
}

// The function is static so that it can serve as a CommitFunc; the manager comes from the state
// itself. States that GL takes in pairs are read together, whichever of the two was changed.
template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::DoCommitRenderState(State* state) {
    BaseOpenGLStateManager& m = ManagerOf(state);
    const unsigned long v = state->GetDword();
    switch (state->mIndex) {
    case RS_ZENABLE:
        if (v != 0)
            tn_glEnable(GL_DEPTH_TEST);
        else
            tn_glDisable(GL_DEPTH_TEST);
        break;
    case RS_ZWRITEENABLE: GL().glDepthMask(v != 0 ? GL_TRUE : GL_FALSE); break;
    case RS_SRCBLEND:
    case RS_DESTBLEND:
        SetGLBlendState(unsigned(m.RenderState(RS_SRCBLEND).GetDword()),
                        unsigned(m.RenderState(RS_DESTBLEND).GetDword()));
        // One glBlendFunc call has delivered both factors, so both are marked; otherwise the
        // partner would cause the same call again.
        MarkCommitted(m.RenderState(RS_SRCBLEND));
        MarkCommitted(m.RenderState(RS_DESTBLEND));
        break;
    case RS_ZFUNC: GL().glDepthFunc(GetGLCompareFunc(Graphics3D::ECompareFunc(v))); break;
    // The bits run from 8 for red down to 1 for alpha: 15 writes all four channels, 14 leaves
    // alpha alone.
    case RS_COLORWRITE: GL().glColorMask((v & 8) != 0, (v & 4) != 0, (v & 2) != 0, (v & 1) != 0); break;
    // ES 2.0 has no fixed alpha test. There this state, like the two below, is marked as committed
    // without a GL call.
    case RS_ALPHATESTENABLE:
        if constexpr (V == OPENGL_VERSION_ES11) {
            if (v != 0)
                tn_glEnable(GL_ALPHA_TEST);
            else
                tn_glDisable(GL_ALPHA_TEST);
        }
        break;
    case RS_ALPHAREF:
    case RS_ALPHAFUNC:
        if constexpr (V == OPENGL_VERSION_ES11) {
            // The reference is stored as 0 to 255 while GL wants 0 to 1: 128 becomes about 0.502.
            GL().glAlphaFunc(GetGLCompareFunc(Graphics3D::ECompareFunc(m.RenderState(RS_ALPHAFUNC).GetDword())),
                             float(m.RenderState(RS_ALPHAREF).GetDword()) / 255.0f);
            MarkCommitted(m.RenderState(RS_ALPHAFUNC));
            MarkCommitted(m.RenderState(RS_ALPHAREF));
        }
        break;
    default: break;
    }
    MarkCommitted(*state);
    return true;
}

// Binds the stage's texture and brings its parameters up to date. The unit is selected first,
// because the bind and the enable act on the active unit. The texture state itself is left for the
// caller to mark.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::CommitTexture(State& texture, GLuint standIn) {
    const unsigned long stage = texture.mParam1;
    const GLuint name = GLuint(texture.GetDword());
    tn_glActiveTexture(GLenum(GL_TEXTURE0 + stage));
    // No texture is set: standIn is bound instead, and if that is 0 too, texturing is switched off
    // for the unit. The wrap and filter states are not sent, as there is no texture to take them.
    if (name == 0) {
        tn_glBindTexture(GL_TEXTURE_2D, standIn);
        if (standIn == 0) tn_glDisable(GL_TEXTURE_2D);
        return;
    }
    const GLenum target = GLenum(Misc(MISC_TEXTURE_SRC, stage).GetDword());
    tn_glBindTexture(target, name);
    // On ES 2.0 GL_TEXTURE_2D is no capability: it needs no enable.
    if (V == OPENGL_VERSION_ES11 || target != GL_TEXTURE_2D) tn_glEnable(target);
    const struct {
        GLenum pname;
        unsigned long slot;
    } parameters[] = {{GL_TEXTURE_WRAP_S, MISC_TEXTURE_WRAP_S},
                      {GL_TEXTURE_WRAP_T, MISC_TEXTURE_WRAP_T},
                      {GL_TEXTURE_MAG_FILTER, MISC_TEXTURE_MAG_FILTER},
                      {GL_TEXTURE_MIN_FILTER, MISC_TEXTURE_MIN_FILTER}};
    // GL keeps wrap and filter in the texture object, not in the unit, so a newly bound texture
    // may carry other values than the stage asks for. They are sent after the bind, and marking
    // them saves a separate commit for each.
    for (const auto& p : parameters) {
        State& parameter = Misc(p.slot, stage);
        GL().glTexParameteri(target, p.pname, GLint(parameter.GetDword()));
        MarkCommitted(parameter);
    }
    // Makes the first stage multiply the texture with the vertex colour. The setting exists in the
    // fixed pipeline only.
    if constexpr (V == OPENGL_VERSION_ES11)
        if (stage == 0) GL().glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(GL_MODULATE));
}

template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::DoCommitMiscState(State* state) {
    BaseOpenGLStateManager& m = ManagerOf(state);
    const unsigned long v = state->GetDword();
    const unsigned long stage = state->mParam1;
    // The ortho and the 3D program are separate states, but GL can use one program at a time. The
    // program of the mode that is off is just marked as committed; the MISC_3DMODE case makes it
    // dirty again when its mode comes on.
    const bool mode3D = m.Misc(MISC_3DMODE).GetDword() == 1;
    switch (state->mIndex) {
    case MISC_SHADERPROGRAM_ORTHO:
        if constexpr (V == OPENGL_VERSION_ES20) {
            if (!mode3D) {
                if (v != 0)
                    GL().glUseProgram(GLuint(v));
                else
                    m.SetDefaultShader();
            }
        }
        break;
    case MISC_SHADERPROGRAM_3D:
        if constexpr (V == OPENGL_VERSION_ES20)
            if (mode3D) GL().glUseProgram(GLuint(v));
        break;
    case MISC_3DMODE:
        // Entering 3D has to send again what was held back in 2D. World and projection are
        // committed at once. View needs no call of its own on ES 1.1: committing world multiplies
        // it in and marks it. The program is left dirty for its own commit.
        if (v == 1) {
            m.Transform(TRANSFORM_WORLD, 0).SetDirty();
            m.Transform(TRANSFORM_VIEW, 0).SetDirty();
            m.Transform(TRANSFORM_PROJECTION, 0).SetDirty();
            m.Misc(MISC_SHADERPROGRAM_3D).SetDirty();
            DoCommitTransformState(&m.Transform(TRANSFORM_WORLD, 0));
            DoCommitTransformState(&m.Transform(TRANSFORM_PROJECTION, 0));
        } else {
            // Back in 2D the ortho projection must replace the 3D matrices even if it has not
            // changed, so it is committed here directly. The ortho program is left dirty to
            // follow.
            m.Misc(MISC_SHADERPROGRAM_ORTHO).SetDirty();
            m.Transform(TRANSFORM_ORTHOPROJECTION, 0).SetDirty();
            DoCommitTransformState(&m.Transform(TRANSFORM_ORTHOPROJECTION, 0));
        }
        break;
    case MISC_CULLMODE:
        if (v == 0) {
            tn_glDisable(GL_CULL_FACE);
        } else {
            tn_glEnable(GL_CULL_FACE);
            // 2 gives GL_BACK, 1 gives GL_FRONT and 3 gives GL_FRONT_AND_BACK.
            GL().glCullFace((v & 1) == 0 ? GL_BACK : (v & 2) != 0 ? GL_FRONT_AND_BACK : GL_FRONT);
        }
        break;
    case MISC_TEXTURE: m.CommitTexture(*state, 0); break;
    case MISC_TEXTURE_WRAP_S:
    case MISC_TEXTURE_WRAP_T:
    case MISC_TEXTURE_MIN_FILTER:
    case MISC_TEXTURE_MAG_FILTER: {
        // Indexed by the distance from MISC_TEXTURE_WRAP_S, so the four slots must be numbered in
        // a row and in this order.
        static constexpr GLenum kNames[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MIN_FILTER,
                                            GL_TEXTURE_MAG_FILTER};
        tn_glActiveTexture(GLenum(GL_TEXTURE0 + stage));
        GL().glTexParameteri(GLenum(m.Misc(MISC_TEXTURE_SRC, stage).GetDword()),
                             kNames[state->mIndex - MISC_TEXTURE_WRAP_S], GLint(v));
        break;
    }
    default: break;
    }
    MarkCommitted(*state);
    return true;
}

// Collects the four row states into a matrix. Marking all the rows makes one load enough, even
// when each of them was dirty.
template <OPENGL_VERSION V>
ViloMatrix4 BaseOpenGLStateManager<V>::ReadTransform(unsigned long number, bool markCommitted) {
    ViloMatrix4 matrix;
    GetTransform(number, &matrix);
    if (markCommitted)
        for (unsigned long row = 0; row < 4; ++row) MarkCommitted(Transform(number, row));
    return matrix;
}

// Loads one matrix into the fixed pipeline. The rows can be passed as they lie in memory: GL
// expects columns and column vectors, which for this row vector layout are the same sixteen
// numbers in the same order.
template <OPENGL_VERSION V>
void BaseOpenGLStateManager<V>::LoadFixedFunctionMatrix(unsigned long number, const ViloMatrix4& matrix) {
    const hostkit::gl::Functions& gl = GL();
    switch (number) {
    case TRANSFORM_WORLD:
    case TRANSFORM_VIEW: {
        gl.glMatrixMode(GL_MODELVIEW);
        const unsigned long other = number == TRANSFORM_WORLD ? TRANSFORM_VIEW : TRANSFORM_WORLD;
        // GL has a single matrix for world and view together. Whichever of them changed, the other
        // is read as well and the product is world times view in both cases. Marking the other
        // avoids loading the same product twice.
        const ViloMatrix4 otherMatrix = ReadTransform(other, true);
        ViloMatrix4 modelView;
        if (number == TRANSFORM_WORLD)
            ViloMatrixMultiply_Static(&modelView, &matrix, &otherMatrix);
        else
            ViloMatrixMultiply_Static(&modelView, &otherMatrix, &matrix);
        gl.glLoadMatrixf(&modelView.m[0][0]);
        break;
    }
    case TRANSFORM_PROJECTION: {
        gl.glMatrixMode(GL_PROJECTION);
        // The turn and the flip are made on a copy, so the recorded projection stays as the caller
        // set it and the next commit does not add them a second time.
        ViloTransform3D projection;
        projection = matrix;
        projection.RotateRadZ(float(std::numbers::pi / 2 - std::numbers::pi * double(ScreenRotation())));
        projection.m[1][1] = -projection.m[1][1];
        gl.glLoadMatrixf(&projection.m[0][0]);
        break;
    }
    case TRANSFORM_TEXTURE0:
        gl.glMatrixMode(GL_TEXTURE);
        gl.glLoadMatrixf(&matrix.m[0][0]);
        break;
    case TRANSFORM_ORTHOPROJECTION:
        // Ortho vertices must pass through the projection alone, so the world and view left over
        // from 3D drawing are replaced by the identity.
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glLoadMatrixf(&matrix.m[0][0]);
        break;
    default: break;
    }
}

template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::DoCommitTransformState(State* state) {
    BaseOpenGLStateManager& m = ManagerOf(state);
    const unsigned long number = state->mIndex;
    // In 2D the 3D matrices are not sent. Their flag is cleared, but they are not recorded as
    // committed; the switch to 3D makes them dirty again.
    if (m.Misc(MISC_3DMODE).GetDword() == 0 && number != TRANSFORM_ORTHOPROJECTION) {
        state->ClearDirty(false);
        return true;
    }
    // Reading also marks all four rows, on ES 2.0 as well, where no matrix is loaded into GL here.
    const ViloMatrix4 matrix = m.ReadTransform(number, true);
    if constexpr (V == OPENGL_VERSION_ES11) m.LoadFixedFunctionMatrix(number, matrix);
    return true;
}

// Sends the rectangle and depth range as a whole, whichever of the six states caused it. If x and
// width both changed, the first commit makes the one glViewport call and marks the other.
template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::DoCommitViewportState(State* state) {
    BaseOpenGLStateManager& m = ManagerOf(state);
    unsigned long x, y, width, height;
    m.GetViewport(x, y, width, height);
    const float minZ = m.Viewport(VIEWPORT_MINZ).GetFloat(), maxZ = m.Viewport(VIEWPORT_MAXZ).GetFloat();
    for (State& s : m.mViewportStates) MarkCommitted(s);
    GL().glViewport(GLint(x), GLint(y), GLsizei(width), GLsizei(height));
    GL().glDepthRangef(minZ, maxZ);
    return true;
}

// Works like the viewport: any of the five states sends the switch and the box together, and all
// five count as committed.
template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::DoCommitScissorState(State* state) {
    BaseOpenGLStateManager& m = ManagerOf(state);
    const unsigned long x = m.Scissor(SCISSOR_X).GetDword(), y = m.Scissor(SCISSOR_Y).GetDword();
    const unsigned long width = m.Scissor(SCISSOR_WIDTH).GetDword(), height = m.Scissor(SCISSOR_HEIGHT).GetDword();
    const bool enabled = m.Scissor(SCISSOR_ENABLED).GetDword() != 0;
    for (State& s : m.mScissorStates) MarkCommitted(s);
    if (enabled)
        tn_glEnable(GL_SCISSOR_TEST);
    else
        tn_glDisable(GL_SCISSOR_TEST);
    GL().glScissor(GLint(x), GLint(y), GLsizei(width), GLsizei(height));
    return true;
}

// For groups without a commit function of their own: clears the flag so that the state does not
// stay waiting. The last committed value is not changed.
template <OPENGL_VERSION V>
bool BaseOpenGLStateManager<V>::DoGLState(State* state) {
    state->ClearDirty(false);
    return true;
}

// The member bodies are in this .cpp file, so both versions must be instantiated here for other
// files to link to them.
template class BaseOpenGLStateManager<OPENGL_VERSION_ES11>;
template class BaseOpenGLStateManager<OPENGL_VERSION_ES20>;

} // namespace Vilo
