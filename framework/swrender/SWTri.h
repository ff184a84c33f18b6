#pragma once

#include "framework/swrender/SWHelper.h"

namespace Vilo {

// A triangle filler: three vertices (left unchanged), the destination's first
// pixel, its pitch in bytes, the texture and the global colour.
using DrawTriangleFunc = void (*)(SWHelper::SWVertex* vertices, void* destBits, unsigned destPitch,
                                  const SWHelper::SWTextureInfo* texture, SWHelper::SWDiffuse& diffuse);

// The fillers by index ADDITIVE*128 + format*32 + TEX*16 + TALPHA*8 + MOD*4 +
// GLOB*2 + BLEND; empty until SWTri_AddAllDrawTriFuncs runs.
extern DrawTriangleFunc gDrawTriFunc[256];

// The pair fillers by the same index: given six vertices, they draw the
// triangles 0-2 and 3-5 exactly as the filler drawing them in turn, walking
// their rows together. Empty where that saves nothing (the filler does not
// composite spans); SWDrawTriangles then calls the filler twice.
extern DrawTriangleFunc gDrawTrianglePairFunc[256];

// The rectangle fillers by the same index: given the four corners of an
// upright rectangle (top left, top right, bottom left, bottom right; the top
// ones on one row, the left ones on one column, left before right and top
// above bottom), they draw the triangles (0, 1, 2) and (1, 2, 3) exactly as
// the pair filler does, without forming the pair. Empty where the pair filler is.
extern DrawTriangleFunc gDrawRectangleFunc[256];

// Fills every entry of gDrawTriFunc, gDrawTrianglePairFunc and
// gDrawRectangleFunc. Runs once at start-up; running it again stores the
// same values.
void SWTri_AddAllDrawTriFuncs();

// The table slot (0..3) of a pixel-format code.
int SWTri_FormatSlot(int format);

// Each pixel-format family stores its own 64 entries.
void SWTri_Add8888DrawTriFuncs();
void SWTri_Add0888DrawTriFuncs();
void SWTri_Add0565DrawTriFuncs();
void SWTri_Add0555DrawTriFuncs();

} // namespace Vilo
