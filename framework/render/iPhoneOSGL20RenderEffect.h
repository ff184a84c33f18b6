#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/render/KelFXFormat.h"
#include "framework/render/RenderEffect.h"
#include "framework/render/iPhoneOSGL20StateManager.h"

namespace Vilo {

class iPhoneOSRenderDeviceES20;

// The vertex shaders of passes that bring only a fragment shader: the float
// vertex formats' and the packed (fixed-point) formats'. They hand the
// fragment shader the varyings "xlat_varying_COLOR0", "xlat_varying_TEXCOORD0"
// and "xlat_varying_TEXCOORD1".
extern const char* const gsDefaultOrthoVertexShaderUnpacked;
extern const char* const gsDefaultOrthoVertexShaderPacked;

// One pass of a built technique: its programs, layout 0 for packed vertex
// formats and layout 1 for float ones (layout 2 stays unused).
class RenderEffectPass {
public:
    ShaderInfo mShader{};
};

// A technique as built: its passes and whether every one of them built.
class RenderEffectTechnique {
public:
    std::vector<RenderEffectPass> mPasses;
    bool mValid = false;
};

// The effect of the OpenGL ES 2.0 device: reads the ".kelfx" file of its
// definition, compiles and links each pass's programs once, and while a pass
// is active draws with the pass's programs in place of the device's built-in
// 2D shader, feeding them the effect's parameters and the device's
// transforms as uniforms.
class iPhoneOSGL20RenderEffect : public RenderEffect {
public:
    // Named float parameters, in name order; each holds whole four-component vectors.
    struct ParamData {
        std::vector<float> mValues;
    };
    using ParamCollection = std::map<std::string, ParamData>;

    // The GL context of the device must be current: the programs are built here.
    iPhoneOSGL20RenderEffect(iPhoneOSRenderDeviceES20* device, RenderEffectDefinition* definition);
    ~iPhoneOSGL20RenderEffect() override;

    RenderDevice3D* GetDevice() override;
    RenderEffectDefinition* GetDefinition() override { return mDefinition; }
    void SetParameter(const std::string& name, const float* values, unsigned long count) override;
    void GetParameterBySemantic(unsigned long, float*, unsigned long) override {}
    void SetCurrentTechnique(const std::string& name, bool flag = true) override;
    std::string GetCurrentTechniqueName() override;
    int Begin(void*& context, const HRenderContext& renderContext) override;
    void BeginPass(void* const& context, int pass) override;
    void EndPass(void* const& context, int pass) override;
    void End(void* const& context) override;
    bool PassUsesVertexShader(int pass) override;
    bool PassUsesPixelShader(int pass) override;

    bool IsValid() const { return mValid; }
    const ParamCollection& GetParameters() const { return mParameters; }
    const std::vector<RenderEffectTechnique>& GetTechniques() const { return mTechniques; }

private:
    iPhoneOSRenderDeviceES20* mDevice;         // not owned
    RenderEffectDefinition* mDefinition;       // not owned; outlives the effect
    const KelFXFormat::KelFXTechnique* mCurrentTechnique = nullptr; // a record of mFile, or null
    KelFXFormat mFile;
    bool mValid = false;
    std::vector<RenderEffectTechnique> mTechniques; // one per technique record, in file order
    int mActivePasses = 0;
    ParamCollection mParameters;
    int mCurrentPass = 0;

    void Init();
    bool BuildTechnique(const KelFXFormat::KelFXTechnique& record, RenderEffectTechnique* technique);
    bool BuildPass(const KelFXFormat::KelFXPass& record, RenderEffectPass* pass);
    // The pass record of the current technique, or null.
    const KelFXFormat::KelFXPass* CurrentPassRecord(int pass) const;
    // The built pass of the current technique, or null.
    RenderEffectPass* CurrentPass(int pass);
    void UpdateParams();
};

} // namespace Vilo
