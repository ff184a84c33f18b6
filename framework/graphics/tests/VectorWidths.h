#pragma once

#include "framework/graphics/BlitKernels.h"

namespace Vilo::testing {

// Runs check() with the widest pixel kernels the processor has and again with
// the four-pixel kernels, so that both give their pixels on processors with
// eight-pixel forms; the processor's choice is restored afterwards.
template <class Check>
void ForEachVectorWidth(Check&& check) {
    const bool host = PixelOps::gEightPixelForms;
    for (bool eight : {host, false}) {
        PixelOps::gEightPixelForms = eight;
        check();
    }
    PixelOps::gEightPixelForms = host;
}

} // namespace Vilo::testing
