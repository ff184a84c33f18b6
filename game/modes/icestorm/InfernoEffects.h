#pragma once

#include "framework/foundation/ViloMatrix.h"

namespace Vilo {

class PIEffect;

namespace inferno {

// The emission of every emitter of the effect (a factor of its rates);
// nothing for a missing effect.
void SetEmission(PIEffect* effect, float emission);
// Every emitter of every layer of the effect (a copy with a definition of
// its own) emits along the line from (-halfWidth, 0) to (halfWidth, 0);
// nothing for a missing effect.
void SetEmitterLine(PIEffect* effect, float halfWidth);
// One update of the effect, when there is one.
void Advance(PIEffect* effect);
// 1.0 on 3-D hardware, 0.5 on the software renderer: the share of snow
// particles the device can afford.
float SnowShare();
// The output of a curve table entry at an input, evaluated on a copy (the
// table's entries are never evaluated in place).
float TableAt(int entry, float in);
// The identity scaled by the screen height / 1200: effects authored in
// board units drawn in pixels.
ViloMatrix3 ScreenTransform();

} // namespace inferno
} // namespace Vilo
