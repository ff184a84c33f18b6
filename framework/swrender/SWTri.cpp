#include "framework/swrender/SWTri.h"

#include "framework/swrender/SWFormat0555.h"
#include "framework/swrender/SWFormat0565.h"
#include "framework/swrender/SWFormat0888.h"
#include "framework/swrender/SWFormat8888.h"

namespace Vilo {

DrawTriangleFunc gDrawTriFunc[256] = {};
DrawTriangleFunc gDrawTrianglePairFunc[256] = {};
DrawTriangleFunc gDrawRectangleFunc[256] = {};

int SWTri_FormatSlot(int format) {
    switch (format) {
    case SWHelper::kFormatRGB555:
        return 3;
    case SWHelper::kFormatRGB565:
        return 2;
    case SWHelper::kFormatRGB888:
        return 1;
    default:
        return 0;
    }
}

// Each family's groups of fillers compile in units of their own
// (framework/CMakeLists.txt).
VILO_SW_DEFINE_FAMILY(8888)
VILO_SW_DEFINE_FAMILY(0888)
VILO_SW_DEFINE_FAMILY(0565)
VILO_SW_DEFINE_FAMILY(0555)

void SWTri_AddAllDrawTriFuncs() {
    SWTri_Add8888DrawTriFuncs();
    SWTri_Add0888DrawTriFuncs();
    SWTri_Add0565DrawTriFuncs();
    SWTri_Add0555DrawTriFuncs();
}

namespace SWHelper {

namespace {

int FillerIndex(bool tex, bool texAlpha, bool mod, bool glob, int format, bool blend, bool additive) {
    return (additive ? 128 : 0) + SWTri_FormatSlot(format) * 32 + (tex ? 16 : 0) + (texAlpha ? 8 : 0) +
           (mod ? 4 : 0) + (glob ? 2 : 0) + (blend ? 1 : 0);
}

} // namespace

void SWDrawTriangle(bool tex, bool texAlpha, bool mod, bool glob, SWVertex* vertices, unsigned* destBits,
                    unsigned destPitch, const SWTextureInfo* texture, SWDiffuse& diffuse, int format, bool blend,
                    bool additive) {
    const int index = FillerIndex(tex, texAlpha, mod, glob, format, blend, additive);
    if (DrawTriangleFunc filler = gDrawTriFunc[index]) filler(vertices, destBits, destPitch, texture, diffuse);
}

void SWDrawTrianglePair(bool tex, bool texAlpha, bool mod, bool glob, SWVertex* vertices, unsigned* destBits,
                        unsigned destPitch, const SWTextureInfo* texture, SWDiffuse& diffuse, int format, bool blend,
                        bool additive) {
    const int index = FillerIndex(tex, texAlpha, mod, glob, format, blend, additive);
    if (DrawTriangleFunc pair = gDrawTrianglePairFunc[index]) {
        pair(vertices, destBits, destPitch, texture, diffuse);
    } else if (DrawTriangleFunc filler = gDrawTriFunc[index]) {
        filler(vertices, destBits, destPitch, texture, diffuse);
        filler(vertices + 3, destBits, destPitch, texture, diffuse);
    }
}

void SWDrawRectangle(bool tex, bool texAlpha, bool mod, bool glob, SWVertex* corners, unsigned* destBits,
                     unsigned destPitch, const SWTextureInfo* texture, SWDiffuse& diffuse, int format, bool blend,
                     bool additive) {
    const int index = FillerIndex(tex, texAlpha, mod, glob, format, blend, additive);
    if (DrawTriangleFunc rectangle = gDrawRectangleFunc[index]) {
        rectangle(corners, destBits, destPitch, texture, diffuse);
        return;
    }
    SWVertex pair[6] = {corners[0], corners[1], corners[2], corners[1], corners[2], corners[3]};
    SWDrawTrianglePair(tex, texAlpha, mod, glob, pair, destBits, destPitch, texture, diffuse, format, blend, additive);
}

} // namespace SWHelper

} // namespace Vilo
