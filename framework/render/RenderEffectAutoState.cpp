/*
 * Keeps effect and pass calls paired: the open pass is remembered by its index, with -1 for none,
 * so that it is ended once and before its effect.
 */
#include "framework/render/RenderEffectAutoState.h"

#include "framework/render/RenderEffect.h"

namespace Vilo {

RenderEffectAutoState::RenderEffectAutoState(Graphics3D* g3d, RenderEffect* effect) : mEffect(effect) {
    if (mEffect == nullptr) return;
    const HRenderContext context = g3d != nullptr ? g3d->GetRenderContext() : HRenderContext();
    mPassCount = mEffect->Begin(mContext, context);
    // With a negative count taken as zero, BeginPass ignores every pass, yet End still reaches the
    // effect.
    if (mPassCount < 0) mPassCount = 0;
}

RenderEffectAutoState::~RenderEffectAutoState() { End(); }

void RenderEffectAutoState::BeginPass(int pass) {
    if (mEffect == nullptr || pass < 0 || pass >= mPassCount) return;
    EndPass();
    mEffect->BeginPass(mContext, pass);
    mOpenPass = pass;
}

void RenderEffectAutoState::EndPass() {
    if (mEffect == nullptr || mOpenPass < 0) return;
    mEffect->EndPass(mContext, mOpenPass);
    mOpenPass = -1;
}

void RenderEffectAutoState::End() {
    if (mEffect == nullptr) return;
    EndPass();
    mEffect->End(mContext);
    // Makes the destructor's call do nothing after an explicit End.
    mEffect = nullptr;
    mPassCount = 0;
}

} // namespace Vilo
