/*
 * Defines the game's resource globals and the table that ties each one to its name, its address
 * and its kind. One list is expanded several times with different macros, so a resource's id is
 * both its enum value and its index into the table and the offset array. InitResourceManager hands
 * the globals' addresses to the manager; the Extract functions do that first, then fetch images
 * and render effects into the globals and note them for lookup by pointer. The getters at the end
 * read the globals at the moment of the call, so they see whatever is loaded then.
 */
#include "game/app/Res.h"

#include <map>
#include <mutex>
#include <set>

#include "framework/app/ResourceManager.h"
#include "hostkit/log/Log.h"

namespace Vilo {

// These expansions define the variables that the header declares extern. The starting values are
// the "not loaded" values that the getters and ResourcePresent test for: null for pointers, -1 for
// sounds.
#define RES_FONT(name) Font* name = nullptr;
#define RES_IMAGE(name) Image* name = nullptr;
#define RES_PIEFFECT(name) PIEffect* name = nullptr;
#define RES_KELANIM(name) KelAnim* name = nullptr;
#define RES_EFFECT(name) RenderEffectDefinition* name = nullptr;
#define RES_SOUND(name) int name = -1;
#define RES_RESFILE(name) GenericResFile* name = nullptr;
#include "game/app/ResourceList.h"
#include "game/app/ResourceListEnd.h"

Font* FONT_DIALOG = nullptr;
Font* FONT_HUGE = nullptr;
Font* FONT_SCORE = nullptr;
Font* FONT_SUBHEADER = nullptr;
Font* FONT_FLOATERS = nullptr;
Font* FONT_CRYSTALBALL = nullptr;
Font* FONT_SCROLL_AREA = nullptr;

namespace {

// The table's manifest, its target and its locales, registered for the
// resource manager when it parses the manifest.
ResGenInfo TableInfo() {
    ResGenInfo info;
    info.mToolPath = "tools/contentgen/resgen";
    info.mPropertiesPath = "properties\\resources.xml";
    info.mPlatform = "ipad";
    // Each locale becomes one number with its first letter in the highest byte: "ENUS" gives
    // 0x454E5553.
    for (const char* locale : {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"})
        info.mLocales.push_back(unsigned(locale[0]) << 24 | unsigned(locale[1]) << 16 | unsigned(locale[2]) << 8 |
                                unsigned(locale[3]));
    return info;
}

const AutoInitZuvizoriVad3 gTableRegistration("properties\\resources.xml", TableInfo());

enum class Kind { Font, Image, PIEffect, KelAnim, Effect, Sound, ResFile };

struct Entry {
    const char* name;
    // Address of the global itself, not of the resource: an Image** for an image, an int* for a
    // sound. The kind decides which cast is valid, so check it before casting.
    void* global;
    Kind kind;
};

// Rows follow the same list as the ResourceId enum, which is what lets an id index this array
// directly.
const Entry kEntries[] = {
#define RES_FONT(name) {#name, &name, Kind::Font},
#define RES_IMAGE(name) {#name, &name, Kind::Image},
#define RES_PIEFFECT(name) {#name, &name, Kind::PIEffect},
#define RES_KELANIM(name) {#name, &name, Kind::KelAnim},
#define RES_EFFECT(name) {#name, &name, Kind::Effect},
#define RES_SOUND(name) {#name, &name, Kind::Sound},
#define RES_RESFILE(name) {#name, &name, Kind::ResFile},
#include "game/app/ResourceList.h"
#include "game/app/ResourceListEnd.h"
};

// Compares only the counts; the matching order comes from both sides including the same list.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == RESOURCE_ID_COUNT);

// Guards gRegistered and gOffsets. It is not recursive, and InitResourceManager holds it while
// calling the manager.
std::mutex gOffsetMutex;
bool gRegistered = false;
TPoint<int> gOffsets[RESOURCE_ID_COUNT];

// Keeps -1, the "no id" answer of the lookups, and RESOURCE_ID_COUNT itself from indexing the
// arrays.
bool ValidId(int id) { return id >= 0 && id < RESOURCE_ID_COUNT; }

} // namespace

void InitResourceManager(ResourceManager* manager, bool force) {
    std::lock_guard lock(gOffsetMutex);
    // A null manager returns before the flag is set, so a later call with a real manager still
    // registers.
    if ((gRegistered && !force) || manager == nullptr) return;
    gRegistered = true;
    for (int id = 0; id < RESOURCE_ID_COUNT; ++id) {
        manager->RegisterGlobalPtr(kEntries[id].name, kEntries[id].global);
        gOffsets[id] = kEntries[id].kind == Kind::Image ? manager->GetImageOffset(kEntries[id].name) : TPoint<int>(0, 0);
    }
}

namespace {

// The resources bound by the Extract functions, with their ids.
std::recursive_mutex gReverseMutex;
// Keyed by the resource's address; binding the same address again replaces the id.
std::map<const void*, int> gReverseMap;

// Binds one image or render effect of the table; false when the manager throws.
bool Bind(ResourceManager* manager, int id, int artRes) {
    try {
        void* resource = nullptr;
        if (kEntries[id].kind == Kind::Image) {
            Image* image = manager->GetImageThrow(kEntries[id].name, artRes, false);
            *static_cast<Image**>(kEntries[id].global) = image;
            resource = image;
        } else {
            // Reached for each kind other than Image, so callers may pass only image and render
            // effect ids.
            RenderEffectDefinition* effect = manager->GetRenderEffectThrow(kEntries[id].name);
            *static_cast<RenderEffectDefinition**>(kEntries[id].global) = effect;
            resource = effect;
        }
        if (resource == nullptr) {
            // A manager that answers none instead of throwing: the same failure.
            manager->Fail(std::string(kEntries[id].kind == Kind::Image ? "Image" : "RenderEffectDefinition") +
                          " resource not found: " + kEntries[id].name);
            return false;
        }
        std::lock_guard lock(gReverseMutex);
        gReverseMap[resource] = id;
        return true;
    } catch (const ResourceManagerException& error) {
        // An error text the manager has already set is kept; the exception's text only fills an
        // empty one.
        if (manager->GetErrorText().empty()) manager->Fail(error.what());
        return false;
    }
}

bool BindAll(ResourceManager* manager, std::initializer_list<int> ids, int artRes) {
    InitResourceManager(manager, false);
    // Stops at the first failure, so ids later in the list are not tried.
    for (int id : ids)
        if (!Bind(manager, id, artRes)) return false;
    return true;
}

// The loader's images, cut from the art set's atlas page.
bool BindLoader(ResourceManager* manager, int atlasPageId, int artRes) {
    return BindAll(manager,
                   {atlasPageId, IMAGE_LOADER_WHITEDOT_ID, IMAGE_LOADER_TANDREL_BLACK_TM_ID,
                    IMAGE_LOADER_TANDREL_LOADER_TANDREL_ID, IMAGE_LOADER_TANDREL_WHITE_GERMAN_REGISTERED_ID},
                   artRes);
}

} // namespace

// The art resolution is 0 because Bind uses it only for images, and these ids are render effects.
bool ExtractInitResources(ResourceManager* manager) {
    return BindAll(manager,
                   {EFFECT_BADGE_GRAYSCALE_ID, EFFECT_BOARD_3D_ID, EFFECT_FRAME_INTERP_ID, EFFECT_GEM_3D_ID,
                    EFFECT_GEM_LIGHT_ID, EFFECT_GEM_SUN_ID, EFFECT_GRAYSCALE_ID, EFFECT_GRAYSCALE_COLORIZE_ID,
                    EFFECT_MASK_ID, EFFECT_MERGE_COLOR_ALPHA_ID, EFFECT_REWIND_ID, EFFECT_SCREEN_DISTORT_ID,
                    EFFECT_TUBE_3D_ID, EFFECT_TUBECAP_3D_ID, EFFECT_UNDER_DIALOG_ID, EFFECT_WAVE_ID},
                   0);
}

bool ExtractLoader_600Resources(ResourceManager* manager) {
    return BindLoader(manager, ATLASIMAGE_ATLAS_LOADER_600_00_ID, 600);
}

bool ExtractLoader_768Resources(ResourceManager* manager) {
    return BindLoader(manager, ATLASIMAGE_ATLAS_LOADER_768_00_ID, 768);
}

bool ExtractLoader_1200Resources(ResourceManager* manager) {
    return BindLoader(manager, ATLASIMAGE_ATLAS_LOADER_1200_00_ID, 1200);
}

bool ExtractLoader_1536Resources(ResourceManager* manager) {
    return BindLoader(manager, ATLASIMAGE_ATLAS_LOADER_1536_00_ID, 1536);
}

// An art resolution without a loader set counts as success, and on that path InitResourceManager
// is not called from here either.
bool ExtractLoaderResources(ResourceManager* manager) {
    switch (manager->mArtRes) {
    case 600: return ExtractLoader_600Resources(manager);
    case 768: return ExtractLoader_768Resources(manager);
    case 1200: return ExtractLoader_1200Resources(manager);
    case 1536: return ExtractLoader_1536Resources(manager);
    default: return true;
    }
}

// Null yields -1, since Bind returns before storing a null resource.
int GetIdByResource(const void* resource) {
    std::lock_guard lock(gReverseMutex);
    auto it = gReverseMap.find(resource);
    return it != gReverseMap.end() ? it->second : -1;
}

int GetIdByStringId(const char* name) {
    // Built on the first call and then only read, so later lookups need no lock; initialisation of
    // a local static is thread-safe.
    static const std::map<std::string, int> byName = [] {
        std::map<std::string, int> map;
        for (int id = 0; id < RESOURCE_ID_COUNT; ++id) map.emplace(kEntries[id].name, id);
        return map;
    }();
    // Must come before find, which would build a std::string from the null pointer.
    if (name == nullptr) return -1;
    auto it = byName.find(name);
    return it != byName.end() ? it->second : -1;
}

std::string GetStringIdById(int id) { return ValidId(id) ? kEntries[id].name : ""; }

namespace {

std::mutex gMissingMutex;
std::set<std::string> gLoggedMissing;

} // namespace

bool ResourcePresent(const void* resource, const char* name) {
    if (resource != nullptr) return true;
    std::lock_guard lock(gMissingMutex);
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name. The name must not be null here.
    if (gLoggedMissing.insert(name).second) {
        // The font aliases are no rows of the table and have no id.
        const int id = GetIdByStringId(name);
        hostkit::log::Write(hostkit::log::Stream::Err, "Missing resource " + std::string(name) +
                                                           (id >= 0 ? " (id " + std::to_string(id) + ")" : std::string()));
    }
    return false;
}

void ForgetLoggedMissingResources() {
    std::lock_guard lock(gMissingMutex);
    gLoggedMissing.clear();
}

Image* GetImageById(int id) {
    // A wrong id or kind returns null without logging; only a valid image that is not loaded
    // reaches the log.
    if (!ValidId(id) || kEntries[id].kind != Kind::Image) return nullptr;
    Image* image = *static_cast<Image**>(kEntries[id].global);
    return ResourcePresent(image, kEntries[id].name) ? image : nullptr;
}

int GetSoundById(int id) {
    return ValidId(id) && kEntries[id].kind == Kind::Sound ? *static_cast<int*>(kEntries[id].global) : -1;
}

// Offsets stay 0 until InitResourceManager has run. A stored x of 128 gives 128 * 0.78125 = 100.
float ImgXOfs(int id) {
    if (!ValidId(id)) return 0;
    std::lock_guard lock(gOffsetMutex);
    return static_cast<float>(gOffsets[id].x) * 0.78125f;
}

float ImgYOfs(int id) {
    if (!ValidId(id)) return 0;
    std::lock_guard lock(gOffsetMutex);
    return static_cast<float>(gOffsets[id].y) * 0.78125f;
}

} // namespace Vilo
