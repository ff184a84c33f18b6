#pragma once

#include <deque>

#include "framework/foundation/ViloMatrix.h"
#include "framework/foundation/ViloVector.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/RenderStateManager.h"
#include "hostkit/gl/Gl.h"

namespace Vilo {

enum OPENGL_VERSION { OPENGL_VERSION_ES11 = 1, OPENGL_VERSION_ES20 = 2 };

// The GL render-state table of a device: every state the devices set, with
// its default, its context default and the commit function that sends it to
// GL. The devices never set GL render state themselves; they set states here
// and commit before they draw. One template serves both GL versions; the ES
// 1.1 instance also drives the fixed-function alpha test and matrices.
template <OPENGL_VERSION V>
class BaseOpenGLStateManager : public RenderStateManager {
public:
    // State groups; a state's id is mIndex, its texture stage or matrix row mParam1.
    enum Group : unsigned long {
        GROUP_RENDER = 0,
        GROUP_TRANSFORM = 6,
        GROUP_VIEWPORT = 7,
        GROUP_MISC = 8,
        GROUP_SCISSOR = 9,
    };
    // Render-state ids.
    enum : unsigned {
        RS_ZENABLE = 7,
        RS_ZWRITEENABLE = 14,
        RS_ALPHATESTENABLE = 15,
        RS_SRCBLEND = 19,
        RS_DESTBLEND = 20,
        RS_ZFUNC = 23,
        RS_ALPHAREF = 24,
        RS_ALPHAFUNC = 25,
        RS_COLORWRITE = 168,
        kRenderStates = 256,
    };
    // Transform numbers.
    enum : unsigned long {
        TRANSFORM_WORLD = 0,
        TRANSFORM_VIEW = 1,
        TRANSFORM_PROJECTION = 2,
        TRANSFORM_TEXTURE0 = 3,
        TRANSFORM_ORTHOPROJECTION = 11,
        kTransforms = 12,
    };
    // Viewport and scissor state ids.
    enum : unsigned long { VIEWPORT_X, VIEWPORT_Y, VIEWPORT_WIDTH, VIEWPORT_HEIGHT, VIEWPORT_MINZ, VIEWPORT_MAXZ };
    enum : unsigned long { SCISSOR_ENABLED, SCISSOR_X, SCISSOR_Y, SCISSOR_WIDTH, SCISSOR_HEIGHT };
    // Misc slots; slots of one state and slots of one state per texture stage.
    enum : unsigned long {
        MISC_VERTEXFORMAT = 0,
        MISC_VERTEXSIZE = 1,
        MISC_SHADERPROGRAM_ORTHO = 3,
        MISC_SHADERPROGRAM_3D = 4,
        MISC_SRCBLENDOVERRIDE = 8,
        MISC_DESTBLENDOVERRIDE = 9,
        MISC_BLTDEPTH = 10,
        MISC_3DMODE = 11,
        MISC_CULLMODE = 12,
        MISC_USE_TEXSCALE = 13,
        MISC_TEXTURE = 14,
        MISC_TEXTURE_SRC = 15,
        MISC_TEXTURE_WRAP_S = 16,
        MISC_TEXTURE_WRAP_T = 17,
        MISC_TEXTURE_MIN_FILTER = 18,
        MISC_TEXTURE_MAG_FILTER = 19,
        MISC_TEXSCALE = 20,
        MISC_ATLASENABLEDANDBASE = 25,
        MISC_ATLASUV = 26,
        kMiscSlots = 27,
        kStages = 8,
    };
    // A blend override of 0xFFFF means none.
    static constexpr unsigned long kNoBlendOverride = 0xFFFF;

    BaseOpenGLStateManager() = default;

    CommitFunc GetCommitFunc(State* state) override;
    void Init() override { InitStates(); }
    void Reset() override { ResetStates(); }

    // Builds the table and issues the fixed GL set-up (blending on, front faces clockwise).
    virtual void InitStates();
    // Takes GL to hold every default again (the transforms excepted).
    virtual void ResetStates();
    // The viewport and scissor rectangles are sent again at the next commit.
    void ForgetViewportAndScissor();
    virtual void SetTexture(int stage, unsigned texture, unsigned target);
    virtual void GetViewport(unsigned long& x, unsigned long& y, unsigned long& width, unsigned long& height);
    virtual void SetViewport(unsigned long x, unsigned long y, unsigned long width, unsigned long height, float minZ,
                             float maxZ);
    virtual void SetScissorRect(unsigned long x, unsigned long y, unsigned long width, unsigned long height,
                                unsigned long enabled);
    virtual void SetOrthoProjection(const ViloMatrix4* matrix);
    virtual void SetDefaultShader();
    virtual void UseShaderRect(bool) {}

    void SetRenderState(unsigned id, unsigned value) { RenderState(id).SetValue(static_cast<unsigned long>(value)); }
    void SetTransform(unsigned long number, const ViloMatrix4* matrix);
    void GetTransform(unsigned long number, ViloMatrix4* matrix) const;
    void Set3DMode(bool on) { Misc(MISC_3DMODE).SetValue(on ? 1ul : 0ul); }
    bool Is3DMode() const { return Misc(MISC_3DMODE).GetDword() == 1; }
    void SetBltDepth(float depth) { Misc(MISC_BLTDEPTH).SetValue(depth); }
    float GetBltDepth() const { return Misc(MISC_BLTDEPTH).GetFloat(); }
    void SetBlendOverride(Graphics3D::EBlendMode source, Graphics3D::EBlendMode destination);
    void GetBlendOverride(Graphics3D::EBlendMode& source, Graphics3D::EBlendMode& destination) const;
    void SetBackfaceCulling(bool cullBack, bool cullFront);
    void SetTextureUWrap(int stage, bool repeat);
    void SetTextureVWrap(int stage, bool repeat);
    void SetTextureMinFilter(int stage, bool linear);
    void SetTextureMagFilter(int stage, bool linear);
    // Whether the stage samples linearly, both minifying and magnifying.
    bool IsTextureLinear(int stage) const;
    // Sets both of the stage's filters without recording the change in the
    // current context: for a draw that samples by a filter of its own and
    // sets the one it found back before it returns.
    void SetTextureFilterUnrecorded(int stage, bool linear);
    void SetTextureScale(int stage, ViloVector2 scale);
    ViloVector2 GetTextureScale(int stage) const;
    void SetVertexFormat(unsigned format, unsigned size);
    unsigned GetVertexFormat() const { return unsigned(Misc(MISC_VERTEXFORMAT).GetDword()); }
    unsigned GetVertexSize() const { return unsigned(Misc(MISC_VERTEXSIZE).GetDword()); }
    void SetAtlasState(unsigned long stage, bool enabled, const ViloVector2* base, const ViloVector2* axisU,
                       const ViloVector2* axisV);
    bool GetAtlasState(unsigned long stage, ViloVector2& base, ViloVector2& axisU, ViloVector2& axisV) const;
    void SetScissorRectToViewportRect();
    // What a draw now reaches: the transform from its positions to clip space
    // (the orthographic projection in 2D, world x view x projection in 3D),
    // and the scissor box, false when the scissor test is off.
    virtual ViloMatrix4 GetClipTransform() const;
    bool GetScissorRect(unsigned long& x, unsigned long& y, unsigned long& width, unsigned long& height) const;
    // A deleted texture is unbound by GL and its name may come back for a new
    // texture: the stages that last sent it are sent again at the next commit.
    void ForgetTexture(unsigned texture);

    static GLenum GetGLCompareFunc(Graphics3D::ECompareFunc func);
    static void SetGLBlendState(unsigned source, unsigned destination);

    // The states, by group and id (and texture stage or matrix row).
    State& RenderState(unsigned id) { return mRenderStates[id]; }
    State& Transform(unsigned long number, unsigned long row) { return mTransformStates[number * 4 + row]; }
    const State& Transform(unsigned long number, unsigned long row) const { return mTransformStates[number * 4 + row]; }
    State& Viewport(unsigned long id) { return mViewportStates[id]; }
    State& Scissor(unsigned long id) { return mScissorStates[id]; }
    State& Misc(unsigned long slot, unsigned long stage = 0) { return mMiscStates[slot][stage]; }
    const State& Misc(unsigned long slot, unsigned long stage = 0) const { return mMiscStates[slot][stage]; }

    static bool DoCommitRenderState(State* state);
    static bool DoCommitMiscState(State* state);
    static bool DoCommitTransformState(State* state);
    static bool DoCommitViewportState(State* state);
    static bool DoCommitScissorState(State* state);
    static bool DoGLState(State* state);

protected:
    // A state whose value was sent by a sibling's commit: the sent value is
    // its committed one, and it leaves the dirty list.
    static void MarkCommitted(State& state);
    static BaseOpenGLStateManager& ManagerOf(State* state) {
        return *static_cast<BaseOpenGLStateManager*>(state->mManager);
    }
    // Binds a stage's texture with its four sampling parameters, or unbinds
    // the stage: to nothing, or to the given stand-in texture when it is not 0.
    void CommitTexture(State& texture, GLuint standIn);

private:
    // States hold links to each other, so they are made in place and never move.
    std::deque<State> mRenderStates;
    std::deque<State> mTransformStates;
    std::deque<State> mViewportStates;
    std::deque<State> mMiscStates[kMiscSlots];
    std::deque<State> mScissorStates;

    ViloMatrix4 ReadTransform(unsigned long number, bool markCommitted);
    void LoadFixedFunctionMatrix(unsigned long number, const ViloMatrix4& matrix);
};

// out = a x b for row-major matrices; out must be neither a nor b.
void ViloMatrixMultiply_Static(ViloMatrix4* out, const ViloMatrix4* a, const ViloMatrix4* b);

extern template class BaseOpenGLStateManager<OPENGL_VERSION_ES11>;
extern template class BaseOpenGLStateManager<OPENGL_VERSION_ES20>;

} // namespace Vilo
