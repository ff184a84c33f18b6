#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/graphics/Graphics.h"

namespace Vilo {

class RenderDevice3D;
class RenderEffectDefinition;

// A GPU program applied to ordinary drawing: named techniques made of passes,
// and named float parameters. Callers run it as
//   n = Begin(context, renderContext);
//   for each pass i below n: BeginPass(context, i), draw, EndPass(context, i);
//   End(context);
// The context value is opaque to the caller.
class RenderEffect {
public:
    virtual ~RenderEffect() = default;

    virtual RenderDevice3D* GetDevice() = 0;
    virtual RenderEffectDefinition* GetDefinition() = 0;
    // Stores count floats under name (padded to whole four-component vectors).
    virtual void SetParameter(const std::string& name, const float* values, unsigned long count) = 0;
    // A 4 x 4 matrix parameter: the 16 floats through SetParameter.
    virtual void SetMatrix(const std::string& name, const float* matrix) { SetParameter(name, matrix, 16); }
    virtual void GetParameterBySemantic(unsigned long semantic, float* values, unsigned long count) = 0;
    virtual void SetCurrentTechnique(const std::string& name, bool flag = true) = 0;
    virtual std::string GetCurrentTechniqueName() = 0;
    // Makes the render context current and answers the number of passes.
    virtual int Begin(void*& context, const HRenderContext& renderContext) = 0;
    virtual void BeginPass(void* const& context, int pass) = 0;
    virtual void EndPass(void* const& context, int pass) = 0;
    virtual void End(void* const& context) = 0;
    virtual bool PassUsesVertexShader(int pass) = 0;
    virtual bool PassUsesPixelShader(int pass) = 0;

protected:
    RenderEffect() = default;
    RenderEffect(const RenderEffect&) = delete;
    RenderEffect& operator=(const RenderEffect&) = delete;
};

// A device's effects, one per definition, made on first request and owned
// until the map is destroyed with its device.
template <class Effect>
class RenderEffectMap {
public:
    template <class Device>
    Effect* Get(Device* device, RenderEffectDefinition* definition) {
        std::unique_ptr<Effect>& effect = mEffects[definition];
        if (!effect) effect = std::make_unique<Effect>(device, definition);
        return effect.get();
    }

private:
    std::map<RenderEffectDefinition*, std::unique_ptr<Effect>> mEffects;
};

} // namespace Vilo
