#pragma once

#include "framework/render/RenderEffect.h"

namespace Vilo {

// The effect of the OpenGL ES 1.1 device, which has no shaders: it reads
// nothing of the effect file, remembers only the technique name asked for and
// runs every effect as one pass of plain drawing.
class iPhoneOSGL11RenderEffect : public RenderEffect {
public:
    iPhoneOSGL11RenderEffect(RenderDevice3D* device, RenderEffectDefinition* definition)
        : mDevice(device), mDefinition(definition) {}

    RenderDevice3D* GetDevice() override { return mDevice; }
    RenderEffectDefinition* GetDefinition() override { return mDefinition; }
    void SetParameter(const std::string&, const float*, unsigned long) override {}
    void GetParameterBySemantic(unsigned long, float*, unsigned long) override {}
    void SetCurrentTechnique(const std::string& name, bool) override { mTechniqueName = name; }
    std::string GetCurrentTechniqueName() override { return mTechniqueName; }
    int Begin(void*&, const HRenderContext&) override { return 1; }
    void BeginPass(void* const&, int) override {}
    void EndPass(void* const&, int) override {}
    void End(void* const&) override {}
    bool PassUsesVertexShader(int) override { return false; }
    bool PassUsesPixelShader(int) override { return false; }

private:
    RenderDevice3D* mDevice;
    RenderEffectDefinition* mDefinition; // not owned; outlives the effect
    std::string mTechniqueName;
};

} // namespace Vilo
