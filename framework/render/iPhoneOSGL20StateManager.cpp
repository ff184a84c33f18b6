/*
 * Builds two shader programs, one for float vertices and one for packed vertices, and drives them
 * from a table of render states. Init creates the programs and a white texture. After that,
 * setters record values and the commit functions turn them into GL calls. A vertex format commit
 * makes no GL call itself but marks the shader state dirty, and the shader commit then picks the
 * program for that format and loads the screen matrix into it. Shader, layout and matrix are
 * shared between the commits and SetOrthoProjection, which uploads at once only when a layout is
 * current.
 */
#include "framework/render/iPhoneOSGL20StateManager.h"

#include <vector>

#include "framework/render/tn_ES_Common.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// Float positions and texture coordinates.
const char vertShaderUnpackedText[] =
    "attribute vec4 position;\nattribute vec4 color;\nattribute vec2 texcoord0;\nattribute vec2 texcoord1;\n"
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\nvarying mediump vec2 texVarying1;\n"
    "uniform mat4  screenMatrix;\nvoid main()\n{\n"
    "gl_Position = screenMatrix * vec4(position.x,position.y, position.z,1.0);\ncolorVarying = color;\n"
    "texVarying0 = texcoord0;\ntexVarying1 = texcoord1;\n}\n";
// Only the first texture set is sampled; texVarying1 is passed along but not read. The texel is
// multiplied by the vertex colour, so a white texel leaves that colour unchanged. A sampler
// uniform is 0 after linking, which selects texture unit 0.
const char pixShaderUnpackedText[] =
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\nvarying mediump vec2 texVarying1;\n"
    "uniform sampler2D tex;\nvoid main()\n{\n\tlowp vec4 color = texture2D(tex,texVarying0.xy);\n"
    "\t gl_FragColor = color * colorVarying;\n}\n";
// Positions in sixteenths of a pixel, texture coordinates in 1/8192.
const char vertShaderPackedText[] =
    "attribute vec4 position;\nattribute vec4 color;\nattribute vec2 texcoord0;\n"
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\nuniform mat4  screenMatrix;\n"
    "void main()\n{\n"
    "gl_Position = screenMatrix * vec4(position.x * 1.0/16.0,position.y * 1.0/16.0, position.z * 1.0/16.0,1.0);\n"
    "colorVarying = color;\ntexVarying0 = texcoord0 * 1.0/8192.0;\n}\n";
// Takes coordinates the vertex stage has already scaled: a stored position of 160 becomes 10 and a
// texture coordinate of 4096 becomes 0.5. Varyings must keep the same types in both stages, or the
// link fails.
const char pixShaderPackedText[] =
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\nuniform sampler2D tex;\nvoid main()\n{\n"
    "\t lowp vec4 color = texture2D(tex,texVarying0.xy);\n\t gl_FragColor = color * colorVarying;\n}\n";

// sizeof counts the terminating zero, hence the minus one. An edit that changes a shader text's
// length stops the build until its number here is changed too.
static_assert(sizeof(vertShaderUnpackedText) - 1 == 389);
static_assert(sizeof(pixShaderUnpackedText) - 1 == 228);
static_assert(sizeof(vertShaderPackedText) - 1 == 350);
static_assert(sizeof(pixShaderPackedText) - 1 == 195);

template <class GetLength, class GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog) {
    // Stays 0 if the query writes nothing, which gives an empty log.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return std::string();
    // One zeroed byte beyond the reported length keeps the text terminated, and the returned
    // string ends at the first zero.
    std::vector<GLchar> text(size_t(length) + 1, 0);
    getLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

} // namespace

bool CompileShader(GLuint* shader, GLenum type, const char* source, std::string* log) {
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    *shader = gl.glCreateShader(type);
    // With null for the lengths, GL reads the source up to its terminating zero.
    gl.glShaderSource(*shader, 1, &source, nullptr);
    gl.glCompileShader(*shader);
    GLint status = 0;
    gl.glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != 0) return true;
    if (log) *log = InfoLog(*shader, gl.glGetShaderiv, gl.glGetShaderInfoLog);
    gl.glDeleteShader(*shader);
    return false;
}

namespace {

// Runs a step on the program (link, validate) and reads its status.
template <class Step>
bool ProgramStep(GLuint program, Step step, GLenum statusName, std::string* log) {
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    step(program);
    GLint status = 0;
    gl.glGetProgramiv(program, statusName, &status);
    if (status != 0) return true;
    if (log) *log = InfoLog(program, gl.glGetProgramiv, gl.glGetProgramInfoLog);
    return false;
}

} // namespace

bool LinkProgram(GLuint program, std::string* log) {
    return ProgramStep(program, hostkit::gl::Fn().glLinkProgram, GL_LINK_STATUS, log);
}

bool ValidateProgram(GLuint program, std::string* log) {
    return ProgramStep(program, hostkit::gl::Fn().glValidateProgram, GL_VALIDATE_STATUS, log);
}

bool iPhoneOSGL20StateManager::BuildProgram(ShaderInfo::ShaderLayout& layout, const char* vertexText,
                                             const char* fragmentText, bool twoTextureSets) {
    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    std::string log;
    GLuint vertex = 0, fragment = 0;
    // The fragment shader is compiled only if the vertex shader succeeded, so the log describes
    // the first failure.
    bool built = CompileShader(&vertex, GL_VERTEX_SHADER, vertexText, &log) &&
                 CompileShader(&fragment, GL_FRAGMENT_SHADER, fragmentText, &log);
    if (built) {
        gl.glAttachShader(layout.program, vertex);
        gl.glAttachShader(layout.program, fragment);
        // Attribute locations take effect at the next link, so they are bound before LinkProgram.
        // They fix position at 0, colour at 1 and the texture sets at 2 and 3; the packed program
        // has no texcoord1.
        gl.glBindAttribLocation(layout.program, 0, "position");
        gl.glBindAttribLocation(layout.program, 2, "texcoord0");
        if (twoTextureSets) gl.glBindAttribLocation(layout.program, 3, "texcoord1");
        gl.glBindAttribLocation(layout.program, 1, "color");
        built = LinkProgram(layout.program, &log);
    }
    // Linking assigns uniform locations, so the lookup has to follow it.
    layout.screenMatrixLocation = gl.glGetUniformLocation(layout.program, "screenMatrix");
    if (!built) hostkit::log::Write(hostkit::log::Stream::Err, "built-in shader program failed to build: " + log);
    return built;
}

void iPhoneOSGL20StateManager::Init() {
    BaseOpenGLStateManager::Init();
    mCurrentShader = nullptr;
    mCurrentLayout = nullptr;
    mScreenMatrix.LoadIdentity();
    mMatrixVersion = 0;

    const hostkit::gl::Functions& gl = hostkit::gl::Fn();
    // The order must match LayoutFor: a format with bit 0 set takes layout 0, others layout 1. The
    // third layout gets no program here.
    ShaderInfo::ShaderLayout& packed = mBuiltInShader.mLayouts[0];
    ShaderInfo::ShaderLayout& unpacked = mBuiltInShader.mLayouts[1];
    packed.program = gl.glCreateProgram();
    unpacked.program = gl.glCreateProgram();
    // Each result is stored before the two are combined, so a failure in one program still lets
    // the other build and log its own error.
    const bool floatBuilt = BuildProgram(unpacked, vertShaderUnpackedText, pixShaderUnpackedText, true);
    const bool packedBuilt = BuildProgram(packed, vertShaderPackedText, pixShaderPackedText, false);
    mShadersReady = floatBuilt && packedBuilt;

    gl.glGenTextures(1, &mWhiteTexture);
    tn_glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Four bits per channel, all set: 15/15 gives 1.0 for red, green, blue and alpha.
    const uint16_t white = 0xFFFF;
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, &white);
    // Stays bound: the table takes stage 0 to hold no texture, which is drawn with the white texture.
}

void iPhoneOSGL20StateManager::InitStates() {
    BaseOpenGLStateManager::InitStates();
    // GL20State uses the id as a direct index, so entries are created in id order; the named ids
    // are 1 and 2, and slot 0 only fills the gap.
    for (unsigned long id = 0; id < 3; ++id) mGL20States.emplace_back(this, GROUP_GL20, id, 0, 0);
    GL20State(GL20_SHADERPROGRAM_ORTHO).Init(StateValue(static_cast<void*>(nullptr)), "GL20:SHADERPROGRAM_ORTHO",
                                             "ShaderInfo*");
    GL20State(GL20_SHADERPROGRAM_3D).Init(StateValue(static_cast<void*>(nullptr)), "GL20:SHADERPROGRAM_3D",
                                          "ShaderInfo*");
    InvalidateShader();
}

void iPhoneOSGL20StateManager::ResetStates() {
    BaseOpenGLStateManager::ResetStates();
    for (State& s : mGL20States) s.Reset();
}

void iPhoneOSGL20StateManager::InvalidateShader() {
    State& shader = GL20State(GL20_SHADERPROGRAM_ORTHO);
    shader.mLastCommittedValue = shader.mDefaultValue;
    shader.SetDirty();
}

RenderStateManager::CommitFunc iPhoneOSGL20StateManager::GetCommitFunc(State* state) {
    if (state->mGroup == GROUP_GL20) return &DoCommitGL20State;
    // These two are taken from the base class because the texture commit needs the white texture
    // and the format decides which program is used.
    if (state->mGroup == GROUP_MISC && (state->mIndex == MISC_TEXTURE || state->mIndex == MISC_VERTEXFORMAT))
        return &DoCommitTexGL20State;
    return BaseOpenGLStateManager::GetCommitFunc(state);
}

bool iPhoneOSGL20StateManager::DoCommitGL20State(State* state) {
    auto& m = *static_cast<iPhoneOSGL20StateManager*>(state->mManager);
    if (state->mIndex == GL20_SHADERPROGRAM_ORTHO) {
        auto* shader = static_cast<ShaderInfo*>(state->GetPtr());
        m.mCurrentShader = shader;
        // Cleared first, so that a null shader leaves no layout and SetOrthoProjection then only
        // stores its matrix.
        m.mCurrentLayout = nullptr;
        if (shader) {
            ShaderInfo::ShaderLayout& layout = shader->LayoutFor(m.GetVertexFormat());
            // glUniform calls act on the program in use, so this must precede the matrix upload.
            hostkit::gl::Fn().glUseProgram(layout.program);
            tn_glUniformMatrix4fv(layout.screenMatrixLocation, 1, GL_FALSE, &m.mScreenMatrix.m[0][0]);
            layout.matrixVersion = m.mMatrixVersion;
            // Points into the shader's own array, so the shader must outlive its time as the
            // current one.
            m.mCurrentLayout = &layout;
        }
    }
    state->ClearDirty(false);
    return true;
}

bool iPhoneOSGL20StateManager::DoCommitTexGL20State(State* state) {
    auto& m = *static_cast<iPhoneOSGL20StateManager*>(state->mManager);
    if (state->mIndex == MISC_VERTEXFORMAT)
        m.InvalidateShader();
    else
        m.CommitTexture(*state, m.mWhiteTexture);
    MarkCommitted(*state);
    return true;
}

void iPhoneOSGL20StateManager::SetOrthoProjection(const ViloMatrix4* matrix) {
    // Copied, so the caller's matrix need not outlive the call; it must not be null.
    mScreenMatrix = *matrix;
    // A layout's matrixVersion records which matrix it last received: after a second change, a
    // layout still at 1 holds the earlier one. The shader commit uploads without comparing
    // versions.
    ++mMatrixVersion;
    // Only the program GL has in use takes the matrix now; the other gets it
    // when a commit makes it current.
    if (mCurrentShader && mCurrentLayout) {
        // Relies on this layout's program still being the one in use.
        tn_glUniformMatrix4fv(mCurrentLayout->screenMatrixLocation, 1, GL_FALSE, &mScreenMatrix.m[0][0]);
        mCurrentLayout->matrixVersion = mMatrixVersion;
    }
}

ViloMatrix4 iPhoneOSGL20StateManager::GetClipTransform() const {
    return Is3DMode() ? BaseOpenGLStateManager::GetClipTransform() : mScreenMatrix;
}

} // namespace Vilo
