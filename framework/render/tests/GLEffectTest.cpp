// Render effects on the real GL devices (headless EGL), checked by reading
// back pixels, uniforms and the program in use.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/RenderEffectDefinition.h"
#include "framework/render/KelFXFormat.h"
#include "framework/render/iPhoneOSGL20RenderEffect.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::testing {
namespace {

// Side of the square target in pixels. Fill covers all of it, and Pixel samples the one at (8, 8),
// well away from the edges.
constexpr int kSize = 16;

// A device of one GL version drawing into a 16 x 16 target, with the log captured.
class GLEffectFixture : public hostkit::testing::HostTest {
protected:
    // Capturing starts before the device exists, so messages from its construction count too. A
    // failed ASSERT here leaves mDevice null, but as Start runs inside SetUp, googletest then
    // skips the test body.
    void Start(GLApi api) {
        hostkit::log::Capture(true);
        mGL = std::make_unique<GLDevice>(api, kSize, kSize);
        ASSERT_TRUE(mGL->ok());
        mDevice = &mGL->device();
        // GLDevice's constructor has already made its target's context current, so this is the
        // context that draws into the 16 x 16 target.
        mRenderContext = mDevice->GetCurrentContext();
    }

    // The rectangle may wait in the device's batch, so call Pixel before looking at the result or
    // at GL's state.
    void Fill(const Color& color) { mDevice->FillRect(TRect<int>(0, 0, kSize, kSize), color, 0); }

    // The centre pixel as 0xAARRGGBB once the batch is drawn. The scene stays
    // open, so an effect pass in progress goes on.
    uint32_t Pixel() {
        // GLDevice::Pixels would not do here: it flushes the frame and begins a new one, switching
        // contexts on the way. This draws just the batched triangles and then reads from whichever
        // framebuffer is bound, which has to be the target's still.
        mGL->With([](auto& device) { device.FlushBufferedTriangles(); });
        unsigned char rgba[4] = {};
        hostkit::gl::Fn().glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // GL hands back the bytes as R, G, B, A. Magenta arrives as 255, 0, 255, 255 and is packed
        // to 0xFFFF00FF.
        return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }

    // Each line gets a newline, even an empty one, so an empty result means that nothing was
    // logged.
    std::string Logged() {
        std::string text;
        for (const hostkit::log::Line& line : hostkit::log::Take()) text += line.text + "\n";
        return text;
    }

    // Owns the device; mDevice is a plain pointer into it and is valid just as long.
    std::unique_ptr<GLDevice> mGL;
    RenderDevice3D* mDevice = nullptr;
    HRenderContext mRenderContext;
};

// ---------------------------------------------------------------- effects

const char* const kColorFromParams =
    "precision mediump float;\n"
    "varying vec4 xlat_varying_COLOR0;\n"
    "uniform vec4 Params;\n"
    "void main() { gl_FragColor = Params; }\n";

// Reads a column and an array element other than the first, so uploading only the start of either
// uniform would give the wrong colour.
const char* const kMatrixAndArray =
    "precision mediump float;\n"
    "uniform mat4 M;\n"
    "uniform vec4 V[3];\n"
    "void main() { gl_FragColor = M[1] + V[2]; }\n";

// Uses every uniform the effect feeds from the device.
const char* const kTransformVertex =
    "attribute vec4 position;\n"
    "uniform mat4 world;\n"
    "uniform mat4 view;\n"
    "uniform mat4 projection;\n"
    "uniform mat4 worldViewProj;\n"
    "uniform mat4 screenMatrix;\n"
    "void main() { gl_Position = screenMatrix * world * view * projection * worldViewProj * position; }\n";
// All three samplers add to the colour to keep them active: a linker may drop an unused uniform,
// and its location would then be -1.
const char* const kSamplers =
    "precision mediump float;\n"
    "uniform sampler2D Tex0;\n"
    "uniform sampler2D Tex1;\n"
    "uniform sampler2D Tex2;\n"
    "void main() { gl_FragColor = texture2D(Tex0, vec2(0.0)) + texture2D(Tex1, vec2(0.0)) "
    "+ texture2D(Tex2, vec2(0.0)); }\n";

using Technique = KelFXFormat::KelFXTechnique;

// Returns the definition whether or not the bytes could be read, which the test of damaged files
// relies on. The name is what log messages are searched for.
std::unique_ptr<RenderEffectDefinition> Definition(const std::vector<unsigned char>& bytes,
                                                   const std::string& name = "effects/test.kelfx") {
    auto definition = std::make_unique<RenderEffectDefinition>();
    definition->LoadFromMem(int(bytes.size()), bytes.data(), name, "kelfx");
    return definition;
}

// Goes through the file format and back, so effects built from technique lists also exercise the
// writer and the reader.
std::unique_ptr<RenderEffectDefinition> Definition(const std::vector<Technique>& techniques) {
    return Definition(KelFXFormat::Write(techniques, 8));
}

class GL20EffectTest : public GLEffectFixture {
protected:
    void SetUp() override { Start(GLApi::ES2); }

    // The pass program of each layout of the current technique's pass.
    static std::array<GLuint, 2> Programs(iPhoneOSGL20RenderEffect* effect, size_t technique, size_t pass) {
        // The indices are checked by at(), so a technique or pass that was not built throws
        // instead of reading past the end.
        const ShaderInfo& shader = effect->GetTechniques().at(technique).mPasses.at(pass).mShader;
        return {shader.mLayouts[0].program, shader.mLayouts[1].program};
    }
    // Whether GL draws with one of the device's built-in programs.
    bool DrawsWithBuiltInShader() {
        GLint program = 0;
        hostkit::gl::Fn().glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // The cast holds because SetUp starts this fixture with the ES 2.0 device.
        const ShaderInfo* builtIn =
            static_cast<iPhoneOSRenderDeviceES20*>(mDevice)->mShaderStateManager->GetBuiltInShader();
        // Program 0 means that none is in use. Without this test it would match a built-in layout
        // whose program is still 0.
        return program != 0
               && (GLuint(program) == builtIn->mLayouts[0].program || GLuint(program) == builtIn->mLayouts[1].program);
    }
    // Values start at -1, so a uniform that the program lacks fails the comparison instead of
    // passing as zeros. GL writes the whole uniform, so count must be at least its size: 16 for a
    // mat4, 4 for a vec4.
    static std::vector<float> Uniform(GLuint program, const char* name, int count = 16) {
        std::vector<float> values(size_t(count), -1.0f);
        const GLint location = hostkit::gl::Fn().glGetUniformLocation(program, name);
        if (location != -1) hostkit::gl::Fn().glGetUniformfv(program, location, values.data());
        return values;
    }
};

TEST_F(GL20EffectTest, PassDrawsWithItsProgramAndParametersAndEndPassRestoresTheDeviceShader) {
    // A pass is a vertex shader followed by a fragment shader. With no vertex shader given, the
    // built-in ones are linked with the fragment shader.
    auto definition = Definition({{"Default", 0, {{std::nullopt, kColorFromParams}}}});
    RenderEffect* effect = mDevice->GetEffect(definition.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(mDevice->GetEffect(definition.get()), effect) << "one effect per definition";
    EXPECT_EQ(effect->GetDevice(), mDevice);
    EXPECT_EQ(effect->GetDefinition(), definition.get());
    EXPECT_EQ(effect->GetCurrentTechniqueName(), "Default") << "Default is selected at construction";

    const float magenta[] = {1.0f, 0.0f, 1.0f, 1.0f};
    // Set before Begin, when no pass is active: the effect has to keep the value and hand it to
    // the program when the pass begins.
    effect->SetParameter("Params", magenta, 4);
    void* context = nullptr;
    ASSERT_EQ(effect->Begin(context, mRenderContext), 1);
    EXPECT_EQ(context, mRenderContext.GetPointer());
    effect->BeginPass(context, 0);
    // The fill is white, so magenta can come only from the shader's parameter and not from the
    // colour of the rectangle.
    Fill(Color(255, 255, 255, 255));
    EXPECT_EQ(Pixel(), 0xFFFF00FFu) << "the pass's fragment shader colours the fill";
    EXPECT_FALSE(DrawsWithBuiltInShader());

    // A parameter set while the pass is active reaches the program at once.
    const float green[] = {0.0f, 1.0f, 0.0f, 1.0f};
    effect->SetParameter("Params", green, 4);
    Fill(Color(255, 255, 255, 255));
    EXPECT_EQ(Pixel(), 0xFF00FF00u);
    effect->EndPass(context, 0);
    effect->End(context);

    Fill(Color(0, 0, 255, 255));
    // Called for its flush; the colour is not needed. The fill has to be drawn before asking which
    // program GL uses.
    Pixel();
    EXPECT_TRUE(DrawsWithBuiltInShader()) << "the device's own shader is back after EndPass";
    EXPECT_EQ(Logged(), "");
}

TEST_F(GL20EffectTest, ParametersArePaddedToVectorsAndUploadedAsMatrixOrVectorsToBothPrograms) {
    auto definition = Definition({{"Default", 0, {{std::nullopt, kMatrixAndArray}}}});
    auto* effect = static_cast<iPhoneOSGL20RenderEffect*>(mDevice->GetEffect(definition.get()));
    const float three[] = {1, 2, 3};
    // This shader has no uniform called Params. The value is stored all the same, and three floats
    // are padded with a zero to fill a vector of four.
    effect->SetParameter("Params", three, 3);
    EXPECT_EQ(effect->GetParameters().at("Params").mValues, (std::vector<float>{1, 2, 3, 0}));

    // M[1] is the second group of four floats; V[2] the third vector.
    std::vector<float> matrix(16, 0.0f), vectors(12, 0.0f);
    // M[1] becomes (1, 0, 0, 0) and V[2], floats 8 to 11, becomes (0, 0, 1, 1). Their sum (1, 0,
    // 1, 1) is the magenta expected below.
    matrix[4] = 1.0f;   // red
    vectors[10] = 1.0f; // blue
    vectors[11] = 1.0f; // alpha
    effect->SetMatrix("M", matrix.data());
    effect->SetParameter("V", vectors.data(), 12);
    void* context = nullptr;
    effect->Begin(context, HRenderContext());
    EXPECT_EQ(context, mRenderContext.GetPointer()) << "an invalid handle means the current context";
    effect->BeginPass(context, 0);
    Fill(Color(255, 255, 255, 255));
    EXPECT_EQ(Pixel(), 0xFFFF00FFu);
    // One draw uses one program, so the pixel proves the upload for that layout alone. Reading the
    // uniforms back covers the other.
    for (GLuint program : Programs(effect, 0, 0)) {
        EXPECT_EQ(Uniform(program, "M"), matrix) << "program " << program;
        EXPECT_EQ(Uniform(program, "V[2]", 4), (std::vector<float>{0, 0, 1, 1})) << "program " << program;
    }
    effect->EndPass(context, 0);
    effect->End(context);
}

TEST_F(GL20EffectTest, SamplersAndDeviceTransformsReachEveryProgramOfThePass) {
    auto definition = Definition({{"Default", 0, {{kTransformVertex, kSamplers}}}});
    auto* effect = static_cast<iPhoneOSGL20RenderEffect*>(mDevice->GetEffect(definition.get()));
    ASSERT_EQ(effect->GetCurrentTechniqueName(), "Default") << Logged();
    EXPECT_TRUE(effect->PassUsesVertexShader(0));
    EXPECT_TRUE(effect->PassUsesPixelShader(0));

    // Three matrices that do not commute, so the product's order shows.
    ViloMatrix4 world, view, projection;
    // With world and view as set below, one order of multiplication gives 2 * 3 = 6 at m[0][2] and
    // the other leaves 0 there.
    world.LoadIdentity();
    view.LoadIdentity();
    projection.LoadIdentity();
    world.m[0][1] = 2.0f;
    view.m[1][2] = 3.0f;
    projection.m[3][0] = 5.0f;
    mDevice->SetWorldTransform(&world);
    mDevice->SetViewTransform(&view);
    mDevice->SetProjectionTransform(&projection);
    const ViloMatrix4 expected = (world * view) * projection;

    void* context = nullptr;
    effect->Begin(context, mRenderContext);
    // Nothing is drawn in this test. The uniforms are read straight after BeginPass, so it must
    // have uploaded them to both programs by then.
    effect->BeginPass(context, 0);
    // Takes the 16 floats in memory order, the order in which GL returns a matrix, so equality
    // also means that nothing was transposed on the way.
    auto flat = [](const ViloMatrix4& m) { return std::vector<float>(&m.m[0][0], &m.m[0][0] + 16); };
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    for (GLuint program : Programs(effect, 0, 0)) {
        SCOPED_TRACE(program);
        EXPECT_EQ(Uniform(program, "world"), flat(world));
        EXPECT_EQ(Uniform(program, "view"), flat(view));
        EXPECT_EQ(Uniform(program, "projection"), flat(projection));
        EXPECT_EQ(Uniform(program, "worldViewProj"), flat(expected));
        // Samplers start at unit 0 in GL, so Tex1 and Tex2 are the ones that show the units being
        // assigned.
        for (GLint unit = 0; unit < 3; ++unit) {
            const std::string name = "Tex" + std::to_string(unit);
            GLint value = -1;
            gl.glGetUniformiv(program, gl.glGetUniformLocation(program, name.c_str()), &value);
            EXPECT_EQ(value, unit) << name;
        }
    }
    effect->EndPass(context, 0);
    effect->End(context);
}

TEST_F(GL20EffectTest, TechniquesAreChosenByNameAndOnlyWhenEveryPassBuilt) {
    // One bad pass makes the whole technique invalid, as in Broken, whose first pass is fine. The
    // invalid ones keep their place in the list, so the indices below match this order.
    auto definition = Definition({
        {"Default", 0, {{std::nullopt, kColorFromParams}}},
        {"Broken", 1, {{std::nullopt, kColorFromParams}, {std::nullopt, "this is not GLSL"}}},
        {"NoShaders", 2, {{std::nullopt, std::nullopt}}},
        {"Twice", 3, {{std::nullopt, kColorFromParams}, {std::nullopt, kMatrixAndArray}}},
    });
    auto* effect = static_cast<iPhoneOSGL20RenderEffect*>(mDevice->GetEffect(definition.get()));
    const std::vector<RenderEffectTechnique>& built = effect->GetTechniques();
    ASSERT_EQ(built.size(), 4u);
    EXPECT_TRUE(built[0].mValid);
    EXPECT_FALSE(built[1].mValid) << "the second pass does not compile";
    EXPECT_FALSE(built[2].mValid) << "built-in vertex shaders alone do not link";
    EXPECT_TRUE(built[3].mValid);
    const std::string log = Logged();
    EXPECT_NE(log.find("effects/test.kelfx"), std::string::npos) << log;
    EXPECT_NE(log.find("Broken"), std::string::npos) << log;

    struct Case {
        const char* asked;
        const char* selected;
        int passes;
    };
    // Names match without regard to case, and the effect reports the spelling of the definition.
    // An invalid or unknown name clears the earlier choice: "broken" follows "DEFAULT" and leaves
    // "". Begin then answers 1, not 0, so a caller's loop over the passes still draws once.
    for (const Case& c : {Case{"DEFAULT", "Default", 1}, Case{"broken", "", 1}, Case{"NoShaders", "", 1},
                          Case{"twice", "Twice", 2}, Case{"Missing", "", 1}}) {
        effect->SetCurrentTechnique(c.asked, true);
        EXPECT_EQ(effect->GetCurrentTechniqueName(), c.selected) << c.asked;
        void* context = nullptr;
        EXPECT_EQ(effect->Begin(context, mRenderContext), c.passes) << c.asked;
        effect->End(context);
    }
    // The last case asked for "Missing", so no technique is selected here.
    EXPECT_FALSE(effect->PassUsesPixelShader(0)) << "no current technique";
    EXPECT_FALSE(effect->PassUsesVertexShader(0));
}

TEST_F(GL20EffectTest, DamagedEffectFilesGiveAnInertEffectThatNamesTheFile) {
    const std::vector<unsigned char> good = KelFXFormat::Write({{"Default", 0, {{std::nullopt, kColorFromParams}}}});
    std::vector<unsigned char> badMagic = good;
    badMagic[0] = 'y';
    std::vector<unsigned char> farTable = good;
    farTable[13] = 0x7F; // the technique table offset points far past the end
    // Keeps the first 60 bytes, so the good file has to be at least that long.
    const std::vector<unsigned char> cut(good.begin(), good.begin() + 60);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // The empty file reaches the loader with size 0 and a data pointer that may be null.
    const Case cases[] = {
        {"magic.kelfx", badMagic}, {"table.kelfx", farTable}, {"cut.kelfx", cut}, {"empty.kelfx", {}}};
    std::vector<std::unique_ptr<RenderEffectDefinition>> definitions; // outlive their effects
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        definitions.push_back(Definition(c.bytes, c.name));
        RenderEffect* effect = mDevice->GetEffect(definitions.back().get());
        EXPECT_NE(Logged().find(c.name), std::string::npos);
        EXPECT_EQ(effect->GetCurrentTechniqueName(), "");
        const float magenta[] = {1.0f, 0.0f, 1.0f, 1.0f};
        effect->SetParameter("Params", magenta, 4);
        void* context = nullptr;
        // The answer is 1 even without a technique, so the calls of a normal pass can follow and
        // must leave the drawing unchanged.
        ASSERT_EQ(effect->Begin(context, mRenderContext), 1);
        effect->BeginPass(context, 0);
        Fill(Color(0, 255, 0, 255));
        Pixel();
        EXPECT_TRUE(DrawsWithBuiltInShader()) << "drawing keeps the device's shader";
        effect->EndPass(context, 0);
        effect->End(context);
    }
}

TEST_F(GL20EffectTest, BuiltInVertexShadersAreTheFixedTexts) {
    // Compares lengths, so a deliberate edit that adds or drops characters in either shader needs
    // its number changed here too.
    EXPECT_EQ(std::string(gsDefaultOrthoVertexShaderUnpacked).size(), 566u);
    EXPECT_EQ(std::string(gsDefaultOrthoVertexShaderPacked).size(), 561u);
}

class GL11EffectTest : public GLEffectFixture {
protected:
    void SetUp() override { Start(GLApi::ES1); }
};

TEST_F(GL11EffectTest, EffectsAreInertButRememberTheirTechniqueName) {
    auto definition = Definition({{"Default", 0, {{std::nullopt, kColorFromParams}}}});
    RenderEffect* effect = mDevice->GetEffect(definition.get());
    EXPECT_EQ(mDevice->GetEffect(definition.get()), effect);
    EXPECT_EQ(effect->GetCurrentTechniqueName(), "");
    // A marker that is no real context, so any write by Begin would show. It is compared but not
    // passed on.
    void* context = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(effect->Begin(context, mRenderContext), 1);
    EXPECT_EQ(context, reinterpret_cast<void*>(0x1234)) << "Begin leaves the context argument alone";
    // Nowhere is not in the definition. This device stores the name unchecked, where the ES 2.0
    // effect would report an empty one.
    for (const char* name : {"Default", "Nowhere"}) {
        effect->SetCurrentTechnique(name, true);
        EXPECT_EQ(effect->GetCurrentTechniqueName(), name);
    }
    EXPECT_FALSE(effect->PassUsesPixelShader(0));
}

} // namespace
} // namespace Vilo::testing
