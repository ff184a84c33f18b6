#pragma once

#include "framework/swrender/SWTri.h"

// The 64 fillers of a pixel-format family are named
// DrawTriangle_<F>_TEX<t>_TALPHA<a>_MOD<m>_GLOB<g>_BLEND<b>[_ADDITIVE].
// VILO_SW_FOR_EACH_FILLER(X, F, P) applies X(name, P, flags) to each of them,
// flags being BLEND | GLOB << 1 | MOD << 2 | TALPHA << 3 | TEX << 4 |
// ADDITIVE << 5 and P the family's pixel format.
#define VILO_SW_FILLER_PAIR(X, F, P, t, a, m, g, b)                                                                    \
    X(DrawTriangle_##F##_TEX##t##_TALPHA##a##_MOD##m##_GLOB##g##_BLEND##b, P, (t * 16 + a * 8 + m * 4 + g * 2 + b))    \
    X(DrawTriangle_##F##_TEX##t##_TALPHA##a##_MOD##m##_GLOB##g##_BLEND##b##_ADDITIVE, P,                               \
      (32 + t * 16 + a * 8 + m * 4 + g * 2 + b))
#define VILO_SW_FILLERS_B(X, F, P, t, a, m, g)                                                                         \
    VILO_SW_FILLER_PAIR(X, F, P, t, a, m, g, 0) VILO_SW_FILLER_PAIR(X, F, P, t, a, m, g, 1)
#define VILO_SW_FILLERS_G(X, F, P, t, a, m)                                                                            \
    VILO_SW_FILLERS_B(X, F, P, t, a, m, 0) VILO_SW_FILLERS_B(X, F, P, t, a, m, 1)
#define VILO_SW_FILLERS_M(X, F, P, t, a) VILO_SW_FILLERS_G(X, F, P, t, a, 0) VILO_SW_FILLERS_G(X, F, P, t, a, 1)
#define VILO_SW_FILLERS_A(X, F, P, t) VILO_SW_FILLERS_M(X, F, P, t, 0) VILO_SW_FILLERS_M(X, F, P, t, 1)
#define VILO_SW_FOR_EACH_FILLER(X, F, P) VILO_SW_FILLERS_A(X, F, P, 0) VILO_SW_FILLERS_A(X, F, P, 1)

// Declares a filler name (in namespace Vilo).
#define VILO_SW_DECLARE_FILLER(name, P, flags) extern const DrawTriangleFunc name;
