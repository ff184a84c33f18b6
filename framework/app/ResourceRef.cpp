// Counted handles to resource records, the binding of generated resource-id
// globals and the registry of generated resource tables.

#include <algorithm>
#include <cctype>

#include "framework/app/ResourceManager.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

ResourceManagerInfo* gResourceManagerInfo = nullptr;

AutoInitZuvizoriVad3::AutoInitZuvizoriVad3(const std::string& path, const ResGenInfo& info)
{
    if (gResourceManagerInfo == nullptr)
        gResourceManagerInfo = new ResourceManagerInfo; // lives for the rest of the run
    std::string key = path;
    std::replace(key.begin(), key.end(), '\\', '/');
    gResourceManagerInfo->mResGenInfoMap[key] = info;
}

// ResourceRef

ResourceRef::ResourceRef(ResourceManager::BaseRes* res)
    : mBaseResP(res)
{
}

ResourceRef::ResourceRef(const ResourceRef& other)
    : mBaseResP(other.mBaseResP)
{
    if (mBaseResP != nullptr) {
        AutoResourceLoadCrit lock(mBaseResP->mResourceManager->mLoadCrit);
        ++mBaseResP->mRefCount;
    }
}

ResourceRef& ResourceRef::operator=(const ResourceRef& other)
{
    if (this == &other || mBaseResP == other.mBaseResP)
        return *this;
    Release();
    mBaseResP = other.mBaseResP;
    if (mBaseResP != nullptr) {
        AutoResourceLoadCrit lock(mBaseResP->mResourceManager->mLoadCrit);
        ++mBaseResP->mRefCount;
    }
    return *this;
}

void ResourceRef::Release()
{
    if (mBaseResP == nullptr)
        return;
    ResourceManager::BaseRes* res = mBaseResP;
    mBaseResP = nullptr;
    res->mResourceManager->Deref(res);
}

namespace {

// The record under the key, looked up under the manager's lock; null when none.
template <class Map, class Key>
ResourceManager::BaseRes* FindLocked(ResourceLoadCrit& crit, const Map& map, const Key& key)
{
    AutoResourceLoadCrit lock(crit);
    auto found = map.find(key);
    return found != map.end() ? found->second : nullptr;
}

template <class Res> Res* As(ResourceManager::BaseRes* res, int type)
{
    return res != nullptr && res->mType == type ? static_cast<Res*>(res) : nullptr;
}

} // namespace

ResourceRef::operator SharedImageRef() const
{
    auto* res = As<ResourceManager::ImageRes>(mBaseResP, ResType_Image);
    return res != nullptr ? res->mImage : SharedImageRef();
}

ResourceRef::operator Image*() const
{
    auto* res = As<ResourceManager::ImageRes>(mBaseResP, ResType_Image);
    return res != nullptr ? static_cast<DeviceImage*>(res->mImage) : nullptr;
}

ResourceRef::operator int() const
{
    auto* res = As<ResourceManager::SoundRes>(mBaseResP, ResType_Sound);
    return res != nullptr ? res->mSoundId : 0;
}

ResourceRef::operator Font*() const
{
    auto* res = As<ResourceManager::FontRes>(mBaseResP, ResType_Font);
    return res != nullptr ? res->mFont : nullptr;
}

ResourceRef::operator KelAnim*() const
{
    auto* res = As<ResourceManager::KelAnimRes>(mBaseResP, ResType_KelAnim);
    return res != nullptr ? res->mAnim : nullptr;
}

ResourceRef::operator PIEffect*() const
{
    auto* res = As<ResourceManager::PIEffectRes>(mBaseResP, ResType_PIEffect);
    return res != nullptr ? res->mEffect : nullptr;
}

// The manager's handle operations

ResourceRef ResourceManager::GetResourceRef(BaseRes* res)
{
    if (res == nullptr)
        return {};
    BringInGroup(res->mResGroup);
    AutoResourceLoadCrit lock(mLoadCrit);
    if (res->mRefCount == 0) {
        // A record its own load needs gives no handle, which would keep it
        // referenced by itself.
        if (RefuseLoadCycle(res))
            return {};
        bool skipped = false;
        DoLoadResource(res, &skipped);
    }
    ++res->mRefCount;
    return ResourceRef(res);
}

ResourceRef ResourceManager::GetResourceRef(int type, const std::string& id)
{
    return GetResourceRef(GetBaseRes(type, id));
}

ResourceRef ResourceManager::GetResourceRef(void* globalAddress)
{
    return GetResourceRef(FindLocked(mLoadCrit, mGlobalPtrMap, globalAddress));
}

ResourceRef ResourceManager::GetImageRef(const std::string& id) { return GetResourceRef(ResType_Image, id); }
ResourceRef ResourceManager::GetImageRef(Image*& global) { return GetResourceRef(static_cast<void*>(&global)); }
ResourceRef ResourceManager::GetSoundRef(const std::string& id) { return GetResourceRef(ResType_Sound, id); }
ResourceRef ResourceManager::GetFontRef(const std::string& id) { return GetResourceRef(ResType_Font, id); }

ResourceRef ResourceManager::GetResourceRefFromPath(const std::string& path)
{
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return GetResourceRef(FindLocked(mLoadCrit, mPathMap, key));
}

namespace {

// The type a generated global's name stands for, -1 when its prefix is none of them.
int TypeOfGlobal(const std::string& id)
{
    static const std::pair<const char*, int> kPrefixes[] = {{"IMAGE_", ResType_Image}, {"ATLASIMAGE_", ResType_Image},
        {"SOUND_", ResType_Sound}, {"FONT_", ResType_Font}, {"KELANIM_", ResType_KelAnim},
        {"PIEFFECT_", ResType_PIEffect}, {"EFFECT_", ResType_RenderEffect}};
    for (const auto& [prefix, type] : kPrefixes)
        if (id.rfind(prefix, 0) == 0)
            return type;
    return -1;
}

} // namespace

// A global has the type of its resource, so one address is bound to one
// record only: the type its prefix names, else the first type declaring the id.
void ResourceManager::RegisterGlobalPtr(const std::string& id, void* address)
{
    const int prefixType = TypeOfGlobal(id);
    for (int type = 0; type < ResType_Count; ++type) {
        if (prefixType >= 0 && type != prefixType)
            continue;
        BaseRes* res = GetBaseRes(type, id);
        if (res == nullptr)
            continue;
        AutoResourceLoadCrit lock(mLoadCrit);
        res->mGlobalPtr = address;
        mGlobalPtrMap[address] = res;
        return;
    }
}

void ResourceManager::InitResourceGen(const ResGenInfo& info) { mResGenInfo = info; }

} // namespace Vilo
