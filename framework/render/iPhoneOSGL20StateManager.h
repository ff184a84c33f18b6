#pragma once

#include <string>

#include "framework/render/BaseOpenGLStateManager.h"

namespace Vilo {

// A shader choice: three program layouts. Layout 0 serves vertex formats with
// 16-bit texture coordinates (FVF_UV_FIXED), layout 1 every other format.
class ShaderInfo {
public:
    struct ShaderLayout {
        GLuint program = 0;
        GLint screenMatrixLocation = 0;
        int matrixVersion = 0;
        uint32_t reserved;
    };

    ShaderLayout mLayouts[3];

    ShaderLayout& LayoutFor(unsigned vertexFormat) { return mLayouts[(vertexFormat & 0x1) ? 0 : 1]; }
};

// Compiles source into a new shader object of the type; on failure the object
// is deleted, the compiler's log goes to *log (when given) and the answer is false.
bool CompileShader(GLuint* shader, GLenum type, const char* source, std::string* log = nullptr);
// Links the program; on failure the linker's log goes to *log (when given).
bool LinkProgram(GLuint program, std::string* log = nullptr);
// Whether the program can run in the current GL state; when not, the
// validator's log goes to *log (when given).
bool ValidateProgram(GLuint program, std::string* log = nullptr);

// The state manager of the ES 2.0 device: the built-in shader programs that
// stand in for the fixed-function pipeline, the choice of program by vertex
// format, the screen matrix every program gets as "screenMatrix", and a 1 x 1
// white texture that untextured drawing samples.
class iPhoneOSGL20StateManager : public BaseOpenGLStateManager<OPENGL_VERSION_ES20> {
public:
    enum : unsigned long { GROUP_GL20 = 100, GL20_SHADERPROGRAM_ORTHO = 1, GL20_SHADERPROGRAM_3D = 2 };

    iPhoneOSGL20StateManager() = default;

    CommitFunc GetCommitFunc(State* state) override;
    // The table, then the built-in programs and the white texture.
    void Init() override;
    void InitStates() override;
    void ResetStates() override;
    void SetOrthoProjection(const ViloMatrix4* matrix) override;
    // In 2D the orthographic projection is the screen matrix the programs take.
    ViloMatrix4 GetClipTransform() const override;
    void SetDefaultShader() override { SetShader(&mBuiltInShader); }
    void UseShaderRect(bool) override {}

    // Chooses the shader for the next commit (no GL call).
    void SetShader(ShaderInfo* shader) { GL20State(GL20_SHADERPROGRAM_ORTHO).SetValue(static_cast<void*>(shader)); }
    // The shader chosen, committed or not.
    ShaderInfo* GetShader() { return static_cast<ShaderInfo*>(GL20State(GL20_SHADERPROGRAM_ORTHO).GetPtr()); }
    // Makes the shader state commit again at the next CommitState.
    void InvalidateShader();
    // False when a built-in program failed to compile or link: nothing can be drawn.
    bool ShadersReady() const { return mShadersReady; }
    ShaderInfo* GetBuiltInShader() { return &mBuiltInShader; }
    ShaderInfo* GetCurrentShader() { return mCurrentShader; }
    const ViloMatrix4& GetScreenMatrix() const { return mScreenMatrix; }
    int GetMatrixVersion() const { return mMatrixVersion; }
    GLuint GetWhiteTexture() const { return mWhiteTexture; }

    State& GL20State(unsigned long id) { return mGL20States[id]; }

    static bool DoCommitGL20State(State* state);
    static bool DoCommitTexGL20State(State* state);

private:
    std::deque<State> mGL20States;
    ShaderInfo mBuiltInShader;
    ShaderInfo* mCurrentShader = nullptr;
    // The layout whose program the last shader commit made current, or null.
    ShaderInfo::ShaderLayout* mCurrentLayout = nullptr;
    ViloMatrix4 mScreenMatrix;
    int mMatrixVersion = 0;
    GLuint mWhiteTexture = 0;
    bool mShadersReady = false;

    bool BuildProgram(ShaderInfo::ShaderLayout& layout, const char* vertexText, const char* fragmentText,
                      bool twoTextureSets);
};

} // namespace Vilo
