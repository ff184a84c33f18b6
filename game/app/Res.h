#pragma once

#include <string>

namespace Vilo {

class Font;
class GenericResFile;
class Image;
class KelAnim;
class PIEffect;
class RenderEffectDefinition;
class ResourceManager;

// The game's resource globals, one per row of the generated resource table
// (made from content/resources): the resource manager stores each resource
// into its global when the resource's group loads and clears it when the
// group is deleted. Images, fonts, effects and animations are null and
// sounds -1 while not loaded.
#define RES_FONT(name) extern Font* name;
#define RES_IMAGE(name) extern Image* name;
#define RES_PIEFFECT(name) extern PIEffect* name;
#define RES_KELANIM(name) extern KelAnim* name;
#define RES_EFFECT(name) extern RenderEffectDefinition* name;
#define RES_SOUND(name) extern int name;
#define RES_RESFILE(name) extern GenericResFile* name;
#include "game/app/ResourceList.h"
#include "game/app/ResourceListEnd.h"

// The font aliases the loading step points at the fonts of the running art
// resolution; they are no rows of the table.
extern Font* FONT_DIALOG;
extern Font* FONT_HUGE;
extern Font* FONT_SCORE;
extern Font* FONT_SUBHEADER;
extern Font* FONT_FLOATERS;
extern Font* FONT_CRYSTALBALL;
extern Font* FONT_SCROLL_AREA;

// Resource ids: the position of each global in the list.
enum ResourceId {
#define RES_ANY(name) name##_ID,
#define RES_FONT RES_ANY
#define RES_IMAGE RES_ANY
#define RES_PIEFFECT RES_ANY
#define RES_KELANIM RES_ANY
#define RES_EFFECT RES_ANY
#define RES_SOUND RES_ANY
#define RES_RESFILE RES_ANY
#include "game/app/ResourceList.h"
#include "game/app/ResourceListEnd.h"
#undef RES_ANY
    RESOURCE_ID_COUNT
};

// Binds every global to the manager's record of its name (records the
// manifest lacks stay unbound) and reads the image offsets. Runs once unless forced.
void InitResourceManager(ResourceManager* manager, bool force);
// Bind the resources the start-up needs before the loading screen: the
// sixteen render effects of "Init", and the loading screen's images of
// "Loader" for the manager's art resolution (one of the art sets 600, 768,
// 1200 and 1536; any other binds nothing). False, with the globals bound so far kept, when one is missing
// or of the wrong art resolution (the manager's error text says which).
bool ExtractInitResources(ResourceManager* manager);
bool ExtractLoaderResources(ResourceManager* manager);
bool ExtractLoader_600Resources(ResourceManager* manager);
bool ExtractLoader_768Resources(ResourceManager* manager);
bool ExtractLoader_1200Resources(ResourceManager* manager);
bool ExtractLoader_1536Resources(ResourceManager* manager);
// The id a bound image or render effect was bound under, or -1.
int GetIdByResource(const void* resource);
// The id of a name, or -1; the name of an id, or "" outside the table.
int GetIdByStringId(const char* name);
std::string GetStringIdById(int id);
// The current value of the id's global: an image (null for any other kind,
// -1 or an unknown id), or a sound (-1 likewise).
Image* GetImageById(int id);
int GetSoundById(int id);
// Whether a resource global holds its resource. A missing one is logged
// once per run with its name (and id), so the part that needs it can draw
// nothing without hiding why.
bool ResourcePresent(const void* resource, const char* name);
#define RES_PRESENT(name) ::Vilo::ResourcePresent(name, #name)
// Forgets which missing resources were logged (tests).
void ForgetLoggedMissingResources();
// The id's image offset in layout units (the manifest's 1536-pixel offset
// times 1200/1536); 0 without one.
float ImgXOfs(int id);
float ImgYOfs(int id);

} // namespace Vilo
