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
// The eight members of a group: TEX t, TALPHA a and BLEND b, MOD and GLOB
// either way, ADDITIVE or not. VILO_SW_FOR_EACH_GROUP(Y, X, F, P) applies
// Y(X, F, P, t, a, b) to each of the family's eight groups; a group's fillers
// compile in their own unit where they are defined.
#define VILO_SW_FILLERS_G(X, F, P, t, a, b, m) VILO_SW_FILLER_PAIR(X, F, P, t, a, m, 0, b) VILO_SW_FILLER_PAIR(X, F, P, t, a, m, 1, b)
#define VILO_SW_FILLER_GROUP(X, F, P, t, a, b) VILO_SW_FILLERS_G(X, F, P, t, a, b, 0) VILO_SW_FILLERS_G(X, F, P, t, a, b, 1)
#define VILO_SW_FOR_EACH_GROUP(Y, X, F, P)                                                                             \
    Y(X, F, P, 0, 0, 0) Y(X, F, P, 0, 0, 1) Y(X, F, P, 0, 1, 0) Y(X, F, P, 0, 1, 1)                                    \
    Y(X, F, P, 1, 0, 0) Y(X, F, P, 1, 0, 1) Y(X, F, P, 1, 1, 0) Y(X, F, P, 1, 1, 1)
#define VILO_SW_FOR_EACH_FILLER(X, F, P) VILO_SW_FOR_EACH_GROUP(VILO_SW_FILLER_GROUP, X, F, P)

// The function that stores a group's fillers in the table, and its
// declaration (in namespace Vilo).
#define VILO_SW_GROUP_ADDER(F, t, a, b) SWTri_Add##F##Fillers_TEX##t##_TALPHA##a##_BLEND##b
#define VILO_SW_DECLARE_GROUP(X, F, P, t, a, b) void VILO_SW_GROUP_ADDER(F, t, a, b)();
#define VILO_SW_CALL_GROUP(X, F, P, t, a, b) VILO_SW_GROUP_ADDER(F, t, a, b)();

// Declares a filler name (in namespace Vilo).
#define VILO_SW_DECLARE_FILLER(name, P, flags) extern const DrawTriangleFunc name;

// Declares the 64 filler names of family F and its groups' adders.
#define VILO_SW_DECLARE_FAMILY(F)                                                                                      \
    VILO_SW_FOR_EACH_FILLER(VILO_SW_DECLARE_FILLER, F, )                                                               \
    VILO_SW_FOR_EACH_GROUP(VILO_SW_DECLARE_GROUP, , F, )

// Defines SWTri_Add<F>DrawTriFuncs, which runs the adders of family F's groups.
#define VILO_SW_DEFINE_FAMILY(F)                                                                                       \
    void SWTri_Add##F##DrawTriFuncs() { VILO_SW_FOR_EACH_GROUP(VILO_SW_CALL_GROUP, , F, ) }
