// Ends one use of ResourceList.h: undefines the seven RES_ macros.
#undef RES_FONT
#undef RES_IMAGE
#undef RES_PIEFFECT
#undef RES_KELANIM
#undef RES_EFFECT
#undef RES_SOUND
#undef RES_RESFILE
