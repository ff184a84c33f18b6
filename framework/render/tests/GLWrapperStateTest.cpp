// The cached GL state wrappers: redundant calls are dropped, and what a
// wrapper remembers stays true per context, per texture unit and across
// threads.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "framework/render/tn_ES_Common.h"
#include "hostkit/gl/Gl.h"

namespace Vilo {
namespace {

using hostkit::gl::Api;
using hostkit::gl::Context;
using hostkit::gl::testing::Recorder;

// A fresh context (and so fresh wrapper memory) current on this thread,
// with every GL call recorded.
class GLWrapperTest : public ::testing::TestWithParam<Api> {
protected:
    GLWrapperTest() : context(Context::Create(GetParam())) {
        if (context) context->MakeCurrent();
    }
    ~GLWrapperTest() override {
        if (context) context->ClearCurrent();
    }

    std::unique_ptr<Context> context;
    Recorder recorder;
};

struct CallCase {
    const char* name;
    std::function<void()> calls;
    const char* glFunction;
    size_t expected;
};

TEST_P(GLWrapperTest, RedundantCallsAreDropped) {
    ASSERT_TRUE(context);
    const CallCase cases[] = {
        {"first clear colour equal to the start value", [] { tn_glClearColor(0.01f, 0.01f, 0.01f, 0.01f); },
         "glClearColor", 0},
        {"another first clear colour", [] { tn_glClearColor(0.0f, 0.01f, 0.01f, 0.01f); }, "glClearColor", 1},
        {"first line width 0", [] { tn_glLineWidth(0.0f); }, "glLineWidth", 0},
        {"line width twice", [] { tn_glLineWidth(2.0f), tn_glLineWidth(2.0f); }, "glLineWidth", 1},
        {"enable twice", [] { tn_glEnable(GL_BLEND), tn_glEnable(GL_BLEND); }, "glEnable", 1},
        {"enable, disable, disable", [] { tn_glEnable(GL_BLEND), tn_glDisable(GL_BLEND), tn_glDisable(GL_BLEND); },
         "glDisable", 1},
        {"dither taken as disabled", [] { tn_glDisable(GL_DITHER); }, "glDisable", 0},
        {"capability outside the table", [] { tn_glEnable(GL_LIGHT0); }, "glEnable", 0},
        {"units 1, 0, 0, 1", [] {
             tn_glActiveTexture(GL_TEXTURE1), tn_glActiveTexture(GL_TEXTURE0), tn_glActiveTexture(GL_TEXTURE0);
             tn_glActiveTexture(GL_TEXTURE1);
         },
         "glActiveTexture", 3},
        {"unit outside the 32", [] { tn_glActiveTexture(GL_TEXTURE0 + 32); }, "glActiveTexture", 0},
        {"attribute array above 4", [] { tn_glEnableVertexAttribArray(5); }, "glEnableVertexAttribArray", 0},
        {"attribute array twice", [] { tn_glEnableVertexAttribArray(1), tn_glEnableVertexAttribArray(1); },
         "glEnableVertexAttribArray", 1},
        {"first framebuffer 0", [] { tn_glBindFramebuffer(GL_FRAMEBUFFER, 0); }, "glBindFramebuffer", 0},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (GetParam() == Api::ES1 && std::string(c.glFunction).find("VertexAttrib") != std::string::npos) continue;
        auto fresh = Context::Create(GetParam());
        ASSERT_TRUE(fresh && fresh->MakeCurrent());
        recorder.Clear();
        c.calls();
        EXPECT_EQ(recorder.Count(c.glFunction), c.expected);
    }
}

// A texture bound on one unit is not bound on another, and a uniform value
// set for one program is not set for another: neither call is dropped.
TEST_P(GLWrapperTest, BindsAreRememberedPerUnitAndUniformsAlwaysSent) {
    ASSERT_TRUE(context);
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    recorder.Clear();
    tn_glActiveTexture(GL_TEXTURE0);
    tn_glBindTexture(GL_TEXTURE_2D, texture);
    tn_glBindTexture(GL_TEXTURE_2D, texture);
    tn_glActiveTexture(GL_TEXTURE1);
    tn_glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(recorder.Count("glBindTexture"), 2u);
    GLint bound = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture);
    tn_glActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture);

    // A deleted name is unbound by GL and may come back for a new texture.
    tn_glDeleteTextures(1, &texture);
    recorder.Clear();
    tn_glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(recorder.Count("glBindTexture"), 1u);

    if (GetParam() == Api::ES2) {
        recorder.Clear();
        tn_glUniform1i(0, 0);
        tn_glUniform1i(0, 0);
        EXPECT_EQ(recorder.Count("glUniform1i"), 2u);
    }
}

// Each context keeps its own memory: a toggle made in one context is made
// again in another, and switching back finds the first context's memory.
TEST_P(GLWrapperTest, EachContextKeepsItsOwnMemory) {
    ASSERT_TRUE(context);
    auto other = Context::Create(GetParam(), context.get());
    ASSERT_TRUE(other);
    tn_glEnable(GL_BLEND);
    ASSERT_TRUE(other->MakeCurrent());
    recorder.Clear();
    tn_glEnable(GL_BLEND);
    EXPECT_EQ(recorder.Count("glEnable"), 1u);
    GLboolean enabled = GL_FALSE;
    hostkit::gl::Fn().glGetBooleanv(GL_BLEND, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);

    ASSERT_TRUE(context->MakeCurrent());
    recorder.Clear();
    tn_glEnable(GL_BLEND);
    EXPECT_EQ(recorder.Count("glEnable"), 0u);
    other->ClearCurrent();
}

// The loading thread binds in its own shared context: the main thread's
// memory of its binding stays true and its next bind is not dropped wrongly.
TEST_P(GLWrapperTest, LoadingThreadLeavesTheMainContextsMemoryAlone) {
    ASSERT_TRUE(context);
    auto loading = Context::Create(GetParam(), context.get());
    ASSERT_TRUE(loading);
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    GLuint textures[2] = {};
    gl.glGenTextures(2, textures);
    tn_glBindTexture(GL_TEXTURE_2D, textures[0]);

    std::thread worker([&] {
        ASSERT_TRUE(loading->MakeCurrent());
        tn_glBindTexture(GL_TEXTURE_2D, textures[1]);
        GLint bound = 0;
        hostkit::gl::Fn().glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), textures[1]);
        hostkit::gl::Fn().glFinish();
        loading->ClearCurrent();
    });
    worker.join();

    recorder.Clear();
    tn_glBindTexture(GL_TEXTURE_2D, textures[0]);
    EXPECT_EQ(recorder.Count("glBindTexture"), 0u); // still bound in the main context
    tn_glBindTexture(GL_TEXTURE_2D, textures[1]);
    EXPECT_EQ(recorder.Count("glBindTexture"), 1u);
    GLint bound = 0;
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), textures[1]);
}

INSTANTIATE_TEST_SUITE_P(BothApis, GLWrapperTest, ::testing::Values(Api::ES2, Api::ES1),
                         [](const auto& info) { return info.param == Api::ES2 ? "ES20" : "ES11"; });

} // namespace
} // namespace Vilo
