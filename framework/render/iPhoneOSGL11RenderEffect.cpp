#include "framework/render/iPhoneOSGL11RenderEffect.h"

#include "framework/render/iPhoneOSGL11RenderDevice.h"

namespace Vilo {

// The device keeps one (inert) effect per definition for its whole life.
RenderEffect* iPhoneOSRenderDeviceES11::GetEffect(RenderEffectDefinition* definition) {
    return mEffects.Get(this, definition);
}

} // namespace Vilo
