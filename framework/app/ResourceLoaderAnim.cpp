// Loading and unloading vector animations and particle effects.

#include <cstring>
#include <string>

#include "framework/anim/KelAnim.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/ResourceManager.h"

namespace Vilo {

namespace {

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The draw and image scale of an animation file made for another screen
// size, by its exact path.
float AnimScaleForPath(const char* path)
{
    // Paths are compared byte for byte, so case and backslashes must match the table exactly. The
    // table is searched before the help prefixes, and a path that matches neither keeps scale 1.
    struct Scale {
        const char* mPath;
        float mScale;
    };
    static const Scale kScales[] = {
        {"images\\960\\anims\\spider\\spider.kam", 0.8f},
        {"images\\960\\FlameGemCreation\\FlameGemCreation.kam", 0.625f},
        {"images\\960\\FlameGemExplode\\FlameGemExplode.kam", 0.625f},
        {"images\\960\\anims\\column1\\column1.kam", 0.65f},
        {"images\\960\\anims\\column2\\column2.kam", 0.65f},
        {"images\\1536\\FlameGemCreation\\FlameGemCreation.kam", 1.28f},
        {"images\\1536\\FlameGemExplode\\FlameGemExplode.kam", 1.28f},
    };
    for (const Scale& scale : kScales)
        if (std::strcmp(path, scale.mPath) == 0)
            return scale.mScale;
    if (StartsWith(path, "images\\960\\help"))
        return 0.625f;
    if (StartsWith(path, "images\\1536\\help"))
        return 0.9f;
    return 1.0f;
}

// Keeps an animation or effect that loaded without error in the record and
// its global; otherwise deletes it and fails with its error and file.
template <class Object>
bool Keep(ResourceManager* manager, ResourceManager::BaseRes* res, Object* object, Object** slot, const char* kind)
{
    // Takes over the object in both outcomes. The message is built before the delete because
    // mError belongs to the object, and on failure neither the slot nor the global is written.
    if (!object->mError.empty()) {
        const std::string text = std::string(kind) + " loading error: " + object->mError + " on file " + res->mPath;
        delete object;
        return manager->Fail(text);
    }
    res->WriteGlobal(object);
    *slot = object;
    return true;
}

} // namespace

bool ResourceManager::DoLoadKelAnim(KelAnimRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    auto* anim = new KelAnim(0, nullptr);
    const bool largeHelp = StartsWith(res->mPath, "images\\1536\\help");
    float scale = AnimScaleForPath(res->mPath);
    // The rectangle follows only the help scale and the screen scale, not the per-file table, and
    // it is applied only to the large help animations.
    float rectScale = largeHelp ? 0.9f : 1.0f;
    // A positive mode scale replaces the halving for art resolutions 480 and 768; the two are
    // never combined. For the spider file at 768 without a mode scale, 0.8 becomes 0.4.
    if (const float modeScale = ScreenModeAnimScale(mArtRes); modeScale > 0) {
        scale *= modeScale;
        rectScale *= modeScale;
    } else if (mArtRes == 480 || mArtRes == 768) {
        scale /= 2;
        rectScale /= 2;
    }
    anim->mDrawScale = anim->mImageScale = scale;
    anim->LoadFile(res->mPath, false);
    if (largeHelp) {
        // The rectangle exists only after LoadFile, so it is scaled here. Each value is cut toward
        // zero: with 0.9 halved to 0.45, a width of 101 gives 45.45 and is stored as 45.
        TRect<int>& rect = anim->mAnimRect;
        for (int* value : {&rect.x, &rect.y, &rect.width, &rect.height})
            *value = int(float(*value) * rectScale);
    }
    return Keep(this, res, anim, &res->mAnim, "KelAnim");
}

bool ResourceManager::DoLoadPIEffect(PIEffectRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    auto* effect = new PIEffect();
    effect->LoadEffect(res->mPath);
    return Keep(this, res, effect, &res->mEffect, "PIEffect");
}

void ResourceManager::KelAnimRes::DeleteResource()
{
    DeleteOwned(mAnim);
}

void ResourceManager::PIEffectRes::DeleteResource()
{
    DeleteOwned(mEffect);
}

} // namespace Vilo
