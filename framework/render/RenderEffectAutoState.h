#pragma once

#include "framework/graphics/Graphics.h"

namespace Vilo {

class RenderEffect;

// Runs a render effect around ordinary drawing:
//   RenderEffectAutoState state(g, effect);
//   for (int pass = 0; pass < state.GetPassCount(); ++pass) { state.BeginPass(pass); draw; state.EndPass(); }
// Whatever is still open when the guard goes (a pass, the effect) is ended
// then, so an early return never leaves the device inside an effect. A null
// effect runs no pass.
class RenderEffectAutoState {
public:
    RenderEffectAutoState(Graphics3D* g3d, RenderEffect* effect);
    ~RenderEffectAutoState();
    RenderEffectAutoState(const RenderEffectAutoState&) = delete;
    RenderEffectAutoState& operator=(const RenderEffectAutoState&) = delete;

    int GetPassCount() const { return mPassCount; }
    // Ends the pass still open, then begins this one.
    void BeginPass(int pass);
    void EndPass();
    // Ends the open pass and the effect; later calls do nothing.
    void End();

private:
    RenderEffect* mEffect;
    void* mContext = nullptr;
    int mPassCount = 0;
    int mOpenPass = -1;
};

} // namespace Vilo
