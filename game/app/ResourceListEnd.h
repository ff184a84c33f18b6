// Ends one use of ResourceList.h: undefines the six RES_ macros.
#undef RES_FONT
#undef RES_IMAGE
#undef RES_PIEFFECT
#undef RES_KELANIM
#undef RES_EFFECT
#undef RES_SOUND
