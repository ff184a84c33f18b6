/*
 * Runs the techniques of an effect file as shader programs on the ES 2.0 device. Construction
 * parses the definition's bytes and links up to two programs per pass, one for packed and one for
 * float vertices. SetCurrentTechnique picks a technique by name, and drawing then goes through
 * Begin, BeginPass, EndPass and End. BeginPass saves the device state and puts the pass's shader
 * in place, and EndPass restores the state. Parameters are stored by name and reach the programs
 * through UpdateParams, at BeginPass and whenever one is set during an active pass.
 */
#include "framework/render/iPhoneOSGL20RenderEffect.h"

#include <strings.h>

#include "framework/graphics/RenderEffectDefinition.h"
#include "framework/render/iPhoneOSGL20RenderDevice.h"
#include "framework/render/tn_ES_Common.h"
#include "hostkit/log/Log.h"

namespace Vilo {

// Float positions are used unscaled, with w forced to 1. Each of the two texture coordinate sets
// feeds its own varying.
const char* const gsDefaultOrthoVertexShaderUnpacked =
    "precision mediump float;\n"
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec2 texcoord0;\n"
    "attribute vec2 texcoord1;\n"
    "varying vec4 xlat_varying_POSITION;\n"
    "varying vec4 xlat_varying_COLOR0;\n"
    "varying vec4 xlat_varying_TEXCOORD0;\n"
    "varying vec4 xlat_varying_TEXCOORD1;\n"
    "uniform mat4  screenMatrix;\n"
    "void main()\n"
    "{\n"
    "gl_Position = xlat_varying_POSITION = screenMatrix * vec4(position.x,position.y,position.z,1.0);\n"
    "xlat_varying_COLOR0 = color;\n"
    "xlat_varying_TEXCOORD0 = vec4(texcoord0.x,texcoord0.y,0.0,0.0);\n"
    "xlat_varying_TEXCOORD1 = vec4(texcoord1.x,texcoord1.y,0.0,0.0);\n"
    "}\n";

// Packed vertices hold fixed-point numbers: positions in sixteenths, texture coordinates in
// 8192ths. A position x of 160 becomes 10.0 and a texture x of 4096 becomes 0.5. The single
// coordinate set feeds both texture varyings, so a fragment shader can read either.
const char* const gsDefaultOrthoVertexShaderPacked =
    "precision mediump float;\n"
    "attribute vec4 position;\n"
    "attribute vec4 color;\n"
    "attribute vec2 texcoord0;\n"
    "varying vec4 xlat_varying_POSITION;\n"
    "varying vec4 xlat_varying_COLOR0;\n"
    "varying vec4 xlat_varying_TEXCOORD0;\n"
    "varying vec4 xlat_varying_TEXCOORD1;\n"
    "uniform mat4  screenMatrix;\n"
    "void main()\n"
    "{\n"
    "gl_Position = xlat_varying_POSITION = screenMatrix * vec4(position.x * 1.0/16.0,position.y * 1.0/16.0, "
    "position.z * 1.0/16.0,1.0);\n"
    "xlat_varying_COLOR0 = color;\n"
    "xlat_varying_TEXCOORD0 = xlat_varying_TEXCOORD1 = vec4(texcoord0.x * 1.0/8192.0,texcoord0.y * "
    "1.0/8192.0,0.0,0.0);\n"
    "}\n";

namespace {

// Bits tested against the device's GetCapsFlags. The ES 2.0 device returns 0x10E, which contains
// both 0x2 and 0x4.
constexpr unsigned long kCapsPixelShaders = 0x2;
constexpr unsigned long kCapsVertexShaders = 0x4;

const hostkit::gl::Functions& GL() {
    return hostkit::gl::Fn();
}

struct AttributeBinding {
    GLuint location;
    const char* name;
};

// Links a program of the shaders that are not 0, with the attribute locations
// the device's vertex streams use; the program (0 when it failed) goes to layout.
bool BuildLayout(ShaderInfo::ShaderLayout* layout, GLuint vertex, GLuint fragment,
                 std::initializer_list<AttributeBinding> attributes, std::string* log) {
    const hostkit::gl::Functions& gl = GL();
    const GLuint program = gl.glCreateProgram();
    if (vertex != 0) gl.glAttachShader(program, vertex);
    if (fragment != 0) gl.glAttachShader(program, fragment);
    // Attribute locations take effect at link time, so they must be bound before LinkProgram.
    // Bound later, they would not apply to this program and the vertex streams would feed the
    // wrong attributes.
    for (const AttributeBinding& binding : attributes) gl.glBindAttribLocation(program, binding.location, binding.name);
    if (!LinkProgram(program, log)) {
        gl.glDeleteProgram(program);
        return false;
    }
    layout->program = program;
    layout->screenMatrixLocation = gl.glGetUniformLocation(program, "screenMatrix");
    layout->matrixVersion = 0;
    return true;
}

void DeleteShader(GLuint shader) {
    if (shader != 0) GL().glDeleteShader(shader);
}

} // namespace

// Init must run first, since SetCurrentTechnique needs mValid and the built techniques. A file
// with no technique named "Default", in any letter case, starts with none selected.
iPhoneOSGL20RenderEffect::iPhoneOSGL20RenderEffect(iPhoneOSRenderDeviceES20* device,
                                                   RenderEffectDefinition* definition)
    : mDevice(device), mDefinition(definition) {
    Init();
    SetCurrentTechnique("Default", true);
}

iPhoneOSGL20RenderEffect::~iPhoneOSGL20RenderEffect() {
    // The programs belong to the device's GL context, which is current
    // whenever the device and its effects are destroyed.
    if (hostkit::gl::Context::Current() == nullptr) return;
    // Failed techniques are visited too: passes built before the failing one still own programs,
    // and so does a pass whose layout 0 linked but whose layout 1 did not.
    for (RenderEffectTechnique& technique : mTechniques) {
        for (RenderEffectPass& pass : technique.mPasses) {
            for (ShaderInfo::ShaderLayout& layout : pass.mShader.mLayouts)
                if (layout.program != 0) GL().glDeleteProgram(layout.program);
        }
    }
}

RenderDevice3D* iPhoneOSGL20RenderEffect::GetDevice() {
    return mDevice;
}

void iPhoneOSGL20RenderEffect::Init() {
    const std::vector<unsigned char>& data = mDefinition->mData;
    mValid = mFile.Read(data.data(), data.size());
    if (!mValid) {
        hostkit::log::Write(hostkit::log::Stream::System,
                            "Render effect " + mDefinition->mSrcFilePath + ": not a readable effect file");
        return;
    }
    for (const KelFXFormat::KelFXTechnique& record : mFile.mTechniques) {
        // The entry is added before it is built, so a technique that fails still takes its place
        // and the later ones keep the positions that techniqueIndex refers to.
        RenderEffectTechnique& technique = mTechniques.emplace_back();
        technique.mValid = BuildTechnique(record, &technique);
    }
}

// Stops at the first pass that fails, which stays in mPasses. If the second of three passes fails,
// mPasses ends with two entries and the third is never tried.
bool iPhoneOSGL20RenderEffect::BuildTechnique(const KelFXFormat::KelFXTechnique& record,
                                              RenderEffectTechnique* technique) {
    for (size_t i = 0; i < record.passes.size(); ++i) {
        if (!BuildPass(record.passes[i], &technique->mPasses.emplace_back())) {
            hostkit::log::Write(hostkit::log::Stream::System, "Render effect " + mDefinition->mSrcFilePath
                                                                  + ": technique " + record.name + " pass "
                                                                  + std::to_string(i) + " cannot be built");
            return false;
        }
    }
    return true;
}

bool iPhoneOSGL20RenderEffect::BuildPass(const KelFXFormat::KelFXPass& record, RenderEffectPass* pass) {
    const unsigned long caps = mDevice->GetCapsFlags();
    std::string log;
    GLuint vertexFloat = 0, vertexPacked = 0, fragment = 0;
    // The lambda lets each early return still reach the shader clean-up and the log output below
    // it.
    bool built = [&] {
        if (record.vertexShader) {
            if (!(caps & kCapsVertexShaders)
                || !CompileShader(&vertexFloat, GL_VERTEX_SHADER, record.vertexShader->c_str(), &log)) {
                vertexFloat = 0; // a failed compile has deleted the shader
                return false;
            }
            // A vertex shader from the file serves both layouts, so it has to cope with packed and
            // float vertices alike; no scaling is added for it.
            vertexPacked = vertexFloat;
        } else if (caps & kCapsVertexShaders) {
            // Passes without a vertex shader run behind the built-in ones,
            // which a working device always compiles.
            if (!CompileShader(&vertexFloat, GL_VERTEX_SHADER, gsDefaultOrthoVertexShaderUnpacked)) vertexFloat = 0;
            if (!CompileShader(&vertexPacked, GL_VERTEX_SHADER, gsDefaultOrthoVertexShaderPacked)) vertexPacked = 0;
        }
        if (record.fragmentShader) {
            if (!(caps & kCapsPixelShaders)
                || !CompileShader(&fragment, GL_FRAGMENT_SHADER, record.fragmentShader->c_str(), &log)) {
                fragment = 0;
                return false;
            }
        }
        // With both handles 0 the pass counts as built but has no programs, and BeginPass then
        // leaves the device's shader in place.
        if (vertexFloat == 0 && fragment == 0) return true;
        if (!(caps & kCapsPixelShaders) || !(caps & kCapsVertexShaders)) return false;
        ShaderInfo& shader = pass->mShader;
        // Layout 0 binds no texcoord1 because packed vertices carry one coordinate set. Layout 1
        // is linked only after layout 0 succeeded, so a program in layout 1 means that both exist.
        return BuildLayout(&shader.mLayouts[0], vertexPacked, fragment,
                           {{0, "position"}, {2, "texcoord0"}, {1, "color"}}, &log)
               && BuildLayout(&shader.mLayouts[1], vertexFloat, fragment,
                              {{0, "position"}, {2, "texcoord0"}, {3, "texcoord1"}, {1, "color"}}, &log);
    }();
    // Linked programs keep their shaders; the shader objects are not needed apart.
    DeleteShader(vertexFloat);
    // With a vertex shader from the file both variables hold the same handle, which must be
    // deleted once.
    if (vertexPacked != vertexFloat) DeleteShader(vertexPacked);
    DeleteShader(fragment);
    if (!log.empty())
        hostkit::log::Write(hostkit::log::Stream::System, "Render effect " + mDefinition->mSrcFilePath + ": " + log);
    return built;
}

// The selection is cleared first, so an unknown name or a technique that failed to build leaves
// none selected. The search ends at the first name that matches without regard to case, even if
// that technique is not valid.
void iPhoneOSGL20RenderEffect::SetCurrentTechnique(const std::string& name, bool) {
    mCurrentTechnique = nullptr;
    if (!mValid) return;
    for (const KelFXFormat::KelFXTechnique& record : mFile.mTechniques) {
        if (strcasecmp(record.name.c_str(), name.c_str()) == 0) {
            if (mTechniques[record.techniqueIndex].mValid) mCurrentTechnique = &record;
            return;
        }
    }
}

std::string iPhoneOSGL20RenderEffect::GetCurrentTechniqueName() {
    return mCurrentTechnique != nullptr ? mCurrentTechnique->name : std::string();
}

void iPhoneOSGL20RenderEffect::SetParameter(const std::string& name, const float* values, unsigned long count) {
    std::vector<float>& stored = mParameters[name].mValues;
    stored.assign(values, values + count);
    // Pads with zeros to whole four-component vectors: 5 values give (5 + 3) / 4 * 4 = 8, while 4
    // stay 4.
    stored.resize((count + 3) / 4 * 4, 0.0f);
    // Outside a pass the value is just stored; the next BeginPass that uses the effect's own
    // programs uploads it.
    if (mActivePasses != 0 && mCurrentTechnique != nullptr) UpdateParams();
}

// A valid render context becomes the device's current one; otherwise the current one is used. Its
// pointer goes back to the caller, who hands it to BeginPass, EndPass and End. With no technique
// selected the result is 1, so a caller looping over the passes still draws once.
int iPhoneOSGL20RenderEffect::Begin(void*& context, const HRenderContext& renderContext) {
    HRenderContext use = renderContext;
    if (renderContext.IsValid())
        mDevice->SetCurrentContext(renderContext);
    else
        use = mDevice->GetCurrentContext();
    context = use.GetPointer();
    mCurrentPass = 0;
    return mCurrentTechnique != nullptr ? static_cast<int>(mCurrentTechnique->passes.size()) : 1;
}

void iPhoneOSGL20RenderEffect::BeginPass(void* const& context, int pass) {
    mDevice->SetCurrentContext(HRenderContext(context));
    // The count and the pushed state come before the early return below, so EndPass can undo both
    // whether or not the pass has programs.
    ++mActivePasses;
    mCurrentPass = pass;
    mDevice->PushState();
    RenderEffectPass* built = CurrentPass(pass);
    // A pass without programs of its own draws with the device's shader.
    if (built == nullptr || built->mShader.mLayouts[1].program == 0) return;
    // SetShader flushes only when the shader changes. Flushing here also covers a shader that is
    // already selected, whose queued triangles could otherwise be drawn with the uniforms uploaded
    // below.
    mDevice->FlushBufferedTriangles();
    mDevice->SetShader(&built->mShader);
    // The commit makes the selected program current, so that UpdateParams finds it in use and puts
    // it back after its uploads.
    mDevice->GetStateManager()->CommitState();
    UpdateParams();
}

void iPhoneOSGL20RenderEffect::EndPass(void* const& context, int) {
    mDevice->SetCurrentContext(HRenderContext(context));
    mDevice->PopState();
    // The guard keeps an unmatched EndPass from making the count negative, which SetParameter
    // would take for an active pass.
    if (mActivePasses > 0) --mActivePasses;
}

void iPhoneOSGL20RenderEffect::End(void* const& context) {
    mDevice->SetCurrentContext(HRenderContext(context));
}

const KelFXFormat::KelFXPass* iPhoneOSGL20RenderEffect::CurrentPassRecord(int pass) const {
    if (mCurrentTechnique == nullptr || pass < 0 || size_t(pass) >= mCurrentTechnique->passes.size()) return nullptr;
    return &mCurrentTechnique->passes[size_t(pass)];
}

RenderEffectPass* iPhoneOSGL20RenderEffect::CurrentPass(int pass) {
    if (CurrentPassRecord(pass) == nullptr) return nullptr;
    // The record names the built technique by its stored index, which may be
    // another record's, with fewer passes.
    std::vector<RenderEffectPass>& passes = mTechniques[mCurrentTechnique->techniqueIndex].mPasses;
    return size_t(pass) < passes.size() ? &passes[size_t(pass)] : nullptr;
}

// Answers from the file's record, not from the linked programs: a pass that brings just a fragment
// shader gives false here although a built-in vertex shader runs in front of it.
bool iPhoneOSGL20RenderEffect::PassUsesVertexShader(int pass) {
    const KelFXFormat::KelFXPass* record = CurrentPassRecord(pass);
    return record != nullptr && record->vertexShader.has_value();
}

bool iPhoneOSGL20RenderEffect::PassUsesPixelShader(int pass) {
    const KelFXFormat::KelFXPass* record = CurrentPassRecord(pass);
    return record != nullptr && record->fragmentShader.has_value();
}

void iPhoneOSGL20RenderEffect::UpdateParams() {
    RenderEffectPass* pass = CurrentPass(mCurrentPass);
    if (pass == nullptr) return;
    const hostkit::gl::Functions& gl = GL();
    iPhoneOSGL20StateManager* state = mDevice->GetStateManager();
    ViloMatrix4 transforms[3];
    for (unsigned long i = 0; i < 3; ++i) state->GetTransform(i, &transforms[i]);
    ViloMatrix4 worldView, worldViewProj;
    // Multiplies world by view and then by projection. The argument order matters, since matrix
    // products do not commute.
    ViloMatrixMultiply_Static(&worldView, &transforms[0], &transforms[1]);
    ViloMatrixMultiply_Static(&worldViewProj, &worldView, &transforms[2]);

    // Uniforms belong to a program, and which of the pass's two programs
    // draws depends on the vertex format; each gets the values at its own
    // locations. The program in use is put back afterwards.
    GLint inUse = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    const ShaderInfo::ShaderLayout* layouts = pass->mShader.mLayouts;
    for (int l = 0; l < 2; ++l) {
        const GLuint program = layouts[l].program;
        // Skips a layout that has no program, and avoids a second upload if both layouts share
        // one.
        if (program == 0 || (l == 1 && program == layouts[0].program)) continue;
        gl.glUseProgram(program);
        for (const auto& [name, param] : mParameters) {
            const GLint location = gl.glGetUniformLocation(program, name.c_str());
            // GL gives -1 for a name the program does not use, so a parameter may exist for just
            // one of the programs or for neither.
            if (location == -1) continue;
            const GLsizei vectors = static_cast<GLsizei>(param.mValues.size() / 4);
            // Exactly four vectors, which come from 13 to 16 values, are sent as one matrix. Other
            // counts go out as a vec4 array, so 5 values make 2 vectors, and an empty parameter is
            // not sent.
            if (vectors == 4)
                tn_glUniformMatrix4fv(location, 1, GL_FALSE, param.mValues.data());
            else if (vectors > 0)
                tn_glUniform4fv(location, vectors, param.mValues.data());
        }
        const char* const samplers[] = {"Tex0", "Tex1", "Tex2"};
        // Each sampler reads the texture unit of its own number, so "Tex1" reads unit 1.
        for (GLint unit = 0; unit < 3; ++unit) {
            const GLint location = gl.glGetUniformLocation(program, samplers[unit]);
            if (location != -1) tn_glUniform1i(location, unit);
        }
        // These are written after the parameters, so the device's transforms replace a parameter
        // of the same name, such as "world".
        const char* const matrices[] = {"world", "view", "projection", "worldViewProj"};
        const ViloMatrix4* values[] = {&transforms[0], &transforms[1], &transforms[2], &worldViewProj};
        for (int i = 0; i < 4; ++i) {
            const GLint location = gl.glGetUniformLocation(program, matrices[i]);
            if (location != -1) tn_glUniformMatrix4fv(location, 1, GL_FALSE, &values[i]->m[0][0]);
        }
    }
    gl.glUseProgram(static_cast<GLuint>(inUse));
}

// The device keeps one effect per definition for its whole life.
RenderEffect* iPhoneOSRenderDeviceES20::GetEffect(RenderEffectDefinition* definition) {
    return mEffects.Get(this, definition);
}

} // namespace Vilo
