// The GL render-state table: states set, journalled per render context and
// committed to GL with one call per changed group; the ES 2.0 manager's
// built-in programs, their choice by vertex format and the white texture.

#include <gtest/gtest.h>

#include <memory>

#include "framework/render/BaseOpenGLStateManager.h"
#include "framework/render/iPhoneOSGL20StateManager.h"
#include "framework/render/tn_ES_Common.h"
#include "hostkit/gl/Gl.h"

namespace Vilo {
namespace {

using hostkit::gl::Api;
using hostkit::gl::Context;
using hostkit::gl::testing::Recorder;
using GL11Manager = BaseOpenGLStateManager<OPENGL_VERSION_ES11>;
using GL20Manager = iPhoneOSGL20StateManager;

GLint GetInt(GLenum name) {
    GLint value = 0;
    hostkit::gl::Fn().glGetIntegerv(name, &value);
    return value;
}

// A current context of the manager's API and the manager, initialised in it.
template <class Manager>
struct ManagerInContext {
    std::unique_ptr<Context> context;
    std::unique_ptr<Manager> manager;

    explicit ManagerInContext(Api api) : context(Context::Create(api)) {
        if (!context || !context->MakeCurrent()) return;
        manager = std::make_unique<Manager>();
        manager->Init();
        manager->CommitState();
    }
    ~ManagerInContext() {
        manager.reset();
        if (context) context->ClearCurrent();
    }
};

template <class Manager>
class GLManagerTest : public ::testing::Test {
protected:
    static constexpr Api kApi = std::is_same_v<Manager, GL20Manager> ? Api::ES2 : Api::ES1;
    GLManagerTest() : gl(kApi) {}

    Manager& m() { return *gl.manager; }
    ManagerInContext<Manager> gl;
    Recorder recorder;
};

using Managers = ::testing::Types<GL20Manager, GL11Manager>;
TYPED_TEST_SUITE(GLManagerTest, Managers);

TYPED_TEST(GLManagerTest, BlendPairsCommitOnceWithBothFactors) {
    ASSERT_TRUE(this->gl.manager);
    auto& m = this->m();
    struct Case {
        unsigned src, dst;
        GLenum glSrc, glDst;
        bool blending;
    };
    const Case cases[] = {{2, 1, GL_ONE, GL_ZERO, false},
                          {5, 6, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
                          {7, 8, GL_ONE, GL_ONE, true},
                          {0xFFFF, 9, GL_ONE, GL_DST_COLOR, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        m.SetRenderState(GL11Manager::RS_SRCBLEND, c.src);
        m.SetRenderState(GL11Manager::RS_DESTBLEND, c.dst);
        this->recorder.Clear();
        ASSERT_TRUE(m.CommitState());
        ASSERT_EQ(this->recorder.Count("glBlendFunc"), 1u);
        EXPECT_EQ(this->recorder.Calls("glBlendFunc")[0].args, (std::vector<double>{double(c.glSrc), double(c.glDst)}));
        GLboolean blend = GL_FALSE;
        hostkit::gl::Fn().glGetBooleanv(GL_BLEND, &blend);
        EXPECT_EQ(blend == GL_TRUE, c.blending);
    }
    // Changing one factor sends both; setting a state to its committed value sends nothing.
    m.SetRenderState(GL11Manager::RS_DESTBLEND, 6);
    this->recorder.Clear();
    m.CommitState();
    ASSERT_EQ(this->recorder.Count("glBlendFunc"), 1u);
    EXPECT_EQ(this->recorder.Calls("glBlendFunc")[0].args,
              (std::vector<double>{double(GL_ONE), double(GL_ONE_MINUS_SRC_ALPHA)}));
    m.SetRenderState(GL11Manager::RS_DESTBLEND, 1);
    m.SetRenderState(GL11Manager::RS_DESTBLEND, 6);
    m.SetRenderState(5, 77); // a state without a name or commit function
    this->recorder.Clear();
    m.CommitState();
    EXPECT_TRUE(this->recorder.Calls().empty());
}

TYPED_TEST(GLManagerTest, CullingViewportAndScissorCommitAsGroups) {
    ASSERT_TRUE(this->gl.manager);
    auto& m = this->m();
    struct Cull {
        unsigned long mode;
        GLenum face;
    };
    for (const Cull& c : {Cull{1, GL_FRONT}, Cull{2, GL_BACK}, Cull{3, GL_FRONT_AND_BACK}}) {
        m.Misc(GL11Manager::MISC_CULLMODE).SetValue(c.mode);
        m.CommitState();
        EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GLint(c.face));
        GLboolean on = GL_FALSE;
        hostkit::gl::Fn().glGetBooleanv(GL_CULL_FACE, &on);
        EXPECT_TRUE(on);
    }
    m.SetBackfaceCulling(false, false);
    m.CommitState();
    GLboolean on = GL_TRUE;
    hostkit::gl::Fn().glGetBooleanv(GL_CULL_FACE, &on);
    EXPECT_FALSE(on);

    m.SetViewport(10, 20, 300, 400, 0.0f, 1.0f);
    m.SetScissorRectToViewportRect();
    this->recorder.Clear();
    m.CommitState();
    EXPECT_EQ(this->recorder.Count("glViewport"), 1u);
    EXPECT_EQ(this->recorder.Count("glScissor"), 1u);
    GLint box[4] = {};
    hostkit::gl::Fn().glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 20);
    EXPECT_EQ(box[2], 300);
    EXPECT_EQ(box[3], 400);
}

// A context's changes are undone when a sibling becomes current and redone
// when it comes back; the commit sends only what then differs.
TYPED_TEST(GLManagerTest, ContextJournalsRevertAndReplay) {
    ASSERT_TRUE(this->gl.manager);
    auto& m = this->m();
    auto depthTest = [] {
        GLboolean on = GL_FALSE;
        hostkit::gl::Fn().glGetBooleanv(GL_DEPTH_TEST, &on);
        return on == GL_TRUE;
    };
    m.SetRenderState(GL11Manager::RS_ZENABLE, 0);
    m.CommitState();
    // Two sibling contexts under the root.
    RenderStateManager::Context a(*m.GetContext()), b(*m.GetContext());
    m.SetContext(&a);
    m.SetRenderState(GL11Manager::RS_ZENABLE, 1);
    m.CommitState();
    EXPECT_TRUE(depthTest());
    m.SetContext(&b);
    m.CommitState();
    EXPECT_FALSE(depthTest());
    m.SetContext(&a);
    this->recorder.Clear();
    m.CommitState();
    EXPECT_TRUE(depthTest());
    EXPECT_EQ(this->recorder.Count("glEnable"), 1u);

    m.PushState();
    m.SetRenderState(GL11Manager::RS_COLORWRITE, 8);
    m.CommitState();
    GLboolean mask[4] = {};
    hostkit::gl::Fn().glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && !mask[1] && !mask[2] && !mask[3]);
    m.PopState();
    m.CommitState();
    hostkit::gl::Fn().glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    m.SetContext(nullptr);
}

TYPED_TEST(GLManagerTest, TexturesBindWithTheirParameters) {
    ASSERT_TRUE(this->gl.manager);
    auto& m = this->m();
    GLuint texture = 0;
    hostkit::gl::Fn().glGenTextures(1, &texture);
    // The texture commit sends its four parameters; set before it, they are not sent again.
    m.SetTextureUWrap(0, true);
    m.SetTextureMinFilter(0, false);
    m.SetTexture(0, texture, GL_TEXTURE_2D);
    this->recorder.Clear();
    m.CommitState();
    EXPECT_EQ(GLuint(GetInt(GL_TEXTURE_BINDING_2D)), texture);
    EXPECT_EQ(this->recorder.Count("glTexParameteri"), 4u);
    GLint wrap = 0, filter = 0;
    hostkit::gl::Fn().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    hostkit::gl::Fn().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(filter, GL_NEAREST);

    // No texture: ES 1.1 unbinds and turns texturing off; ES 2.0 binds its
    // white texture and leaves GL_TEXTURE_2D alone.
    m.SetTexture(0, 0, GL_TEXTURE_2D);
    this->recorder.Clear();
    m.CommitState();
    if constexpr (std::is_same_v<TypeParam, GL20Manager>) {
        EXPECT_EQ(GLuint(GetInt(GL_TEXTURE_BINDING_2D)), m.GetWhiteTexture());
        EXPECT_NE(m.GetWhiteTexture(), 0u);
        EXPECT_EQ(this->recorder.Count("glDisable"), 0u);
    } else {
        EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
        GLboolean on = GL_TRUE;
        hostkit::gl::Fn().glGetBooleanv(GL_TEXTURE_2D, &on);
        EXPECT_FALSE(on);
    }
}

// A texture deleted while bound leaves GL with nothing bound; a new texture
// that gets the same name is bound again at the next commit.
TYPED_TEST(GLManagerTest, DeletedTextureNameIsBoundAgain) {
    ASSERT_TRUE(this->gl.manager);
    auto& m = this->m();
    GLuint texture = 0;
    hostkit::gl::Fn().glGenTextures(1, &texture);
    m.SetTexture(0, texture, GL_TEXTURE_2D);
    m.CommitState();
    tn_glDeleteTextures(1, &texture);
    m.ForgetTexture(texture);
    EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
    this->recorder.Clear();
    m.SetTexture(0, texture, GL_TEXTURE_2D); // the same name, now another texture
    m.CommitState();
    EXPECT_EQ(this->recorder.Count("glBindTexture"), 1u);
    EXPECT_EQ(GLuint(GetInt(GL_TEXTURE_BINDING_2D)), texture);
}

// ES 1.1 transforms reach the fixed-function matrices only in 3D mode, and
// then world x view as the model-view.
TEST(GL11ManagerTest, TransformsLoadInThreeDModeOnly) {
    ManagerInContext<GL11Manager> gl(Api::ES1);
    ASSERT_TRUE(gl.manager);
    Recorder recorder;
    ViloMatrix4 world = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
    ViloMatrix4 view = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    gl.manager->SetTransform(GL11Manager::TRANSFORM_WORLD, &world);
    gl.manager->SetTransform(GL11Manager::TRANSFORM_VIEW, &view);
    gl.manager->CommitState();
    EXPECT_EQ(recorder.Count("glLoadMatrixf"), 0u);

    gl.manager->Set3DMode(true);
    gl.manager->CommitState();
    GLfloat modelView[16] = {};
    hostkit::gl::Fn().glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[0], 2.0f);
    EXPECT_FLOAT_EQ(modelView[12], 10.0f);
    EXPECT_FLOAT_EQ(modelView[13], 12.0f);
    EXPECT_FLOAT_EQ(modelView[14], 14.0f);
}

TEST(GL20ManagerTest, BuiltInProgramsFollowTheVertexFormat) {
    ManagerInContext<GL20Manager> gl(Api::ES2);
    ASSERT_TRUE(gl.manager);
    GL20Manager& m = *gl.manager;
    ASSERT_TRUE(m.ShadersReady());
    ShaderInfo* builtIn = m.GetBuiltInShader();
    EXPECT_NE(builtIn->mLayouts[0].program, builtIn->mLayouts[1].program);
    EXPECT_GE(builtIn->mLayouts[0].screenMatrixLocation, 0);
    EXPECT_GE(builtIn->mLayouts[1].screenMatrixLocation, 0);

    Recorder recorder;
    m.SetDefaultShader();
    m.SetVertexFormat(0x1140, 20);
    m.CommitState();
    EXPECT_EQ(GLuint(GetInt(GL_CURRENT_PROGRAM)), builtIn->mLayouts[1].program);
    m.SetVertexFormat(0x2141, 12);
    m.CommitState();
    EXPECT_EQ(GLuint(GetInt(GL_CURRENT_PROGRAM)), builtIn->mLayouts[0].program);

    // A format change that keeps the flag still re-issues the program and its matrix.
    m.SetVertexFormat(0x2143, 16);
    recorder.Clear();
    m.CommitState();
    EXPECT_EQ(recorder.Count("glUseProgram"), 1u);
    EXPECT_EQ(recorder.Count("glUniformMatrix4fv"), 1u);
    // The same shader again: nothing to commit.
    m.SetShader(builtIn);
    recorder.Clear();
    m.CommitState();
    EXPECT_TRUE(recorder.Calls().empty());

    // The projection reaches the program in use at once.
    ViloMatrix4 ortho = {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 1, 0}, {-1, -1, 0, 1}}};
    m.SetOrthoProjection(&ortho);
    GLfloat uploaded[16] = {};
    hostkit::gl::Fn().glGetUniformfv(builtIn->mLayouts[0].program, builtIn->mLayouts[0].screenMatrixLocation,
                                     uploaded);
    EXPECT_FLOAT_EQ(uploaded[0], 0.5f);
    EXPECT_FLOAT_EQ(uploaded[5], 0.25f);
    EXPECT_FLOAT_EQ(uploaded[12], -1.0f);
}

TEST(GL20ManagerTest, CompileAndLinkFailuresAreReported) {
    auto context = Context::Create(Api::ES2);
    ASSERT_TRUE(context && context->MakeCurrent());
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    GLuint vertex = 0, broken = 0;
    std::string log;
    EXPECT_FALSE(CompileShader(&broken, GL_FRAGMENT_SHADER, "void main() { gl_FragColor = nonsense; }", &log));
    EXPECT_FALSE(log.empty());
    EXPECT_FALSE(gl.glIsShader(broken));
    ASSERT_TRUE(CompileShader(&vertex, GL_VERTEX_SHADER, "void main() { gl_Position = vec4(0.0); }"));
    // A program with a vertex shader alone does not link.
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    log.clear();
    EXPECT_FALSE(LinkProgram(program, &log));
    gl.glDeleteProgram(program);
    gl.glDeleteShader(vertex);
    context->ClearCurrent();
}

} // namespace
} // namespace Vilo
