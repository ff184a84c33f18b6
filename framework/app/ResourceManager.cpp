// The resource manager's records, group loading and unloading, the getters
// and the failure state. Manifest parsing is in ResourceManifest.cpp, handles
// and bound globals in ResourceRef.cpp, the loaders of single records in the
// ResourceLoader*.cpp files.

#include "framework/app/ResourceManager.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/XMLParser.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

namespace {

// Finds records by type and id and keeps their objects loaded while references are counted on
// them. StartLoadResources points a cursor at a group's record list, LoadNextResource moves it to
// the next record that needs loading and then on to the next matching sub group, and LoadResources
// drives the two until they stop. Group loads and direct loads mark a record with mHeld, which
// DeleteResources and DeleteImage clear before giving a reference back through Deref. The Get
// functions load nothing; those ending in Throw record a failure through Fail. Nested calls take
// mLoadCrit again, so it has to stay recursive.
std::string UpperCase(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// True when the record passes the filter: 0 (any) or the run's value.
bool Passes(bool filter, int value, int runValue) { return !filter || value == 0 || value == runValue; }

} // namespace

bool StringLessNoCase::operator()(const std::string& a, const std::string& b) const
{
    // Names that differ only in case are equivalent keys, so "Init" and "INIT" reach the same map
    // entry.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

void ResourceLoadCrit::Lock()
{
    // Without an app or initialised streams there is nothing to keep updating, so even the main
    // thread blocks normally.
    ResStreamsManager* streams = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    if (streams == nullptr || !streams->IsInitialized() || !mApp->IsMainThread()) {
        mMutex.lock();
        return;
    }
    // A recursive mutex lets its owner through at once, so a nested lock on the main thread runs
    // no update. Otherwise stream updates run inside this call, and code that takes the lock on
    // the main thread must tolerate them.
    while (!mMutex.try_lock()) {
        streams->Update();
        std::this_thread::yield();
    }
}

ResourceManager::ResourceManager(ViloAppBase* app)
    : mApp(app)
    , mLoadCrit(app)
{
}

ResourceManager::~ResourceManager()
{
    ReleaseXMLParser();
    // Objects are unloaded whatever their count, while the records all still exist: unloading can
    // release an alias's handle, which reaches into another record.
    for (ResMap& map : mResMaps)
        for (auto& [id, res] : map)
            res->DeleteResource();
    // Aliases hold handles to other records: drop them all before any record goes.
    for (ResMap& map : mResMaps)
        for (auto& [id, res] : map)
            res->mResourceRef.mBaseResP = nullptr;
    // The handles are null by now, so destroying a record no longer touches one that was deleted
    // before it.
    for (ResMap& map : mResMaps) {
        for (auto& [id, res] : map)
            delete res;
        map.clear();
    }
}

// The constant false lets callers write "return Fail(...)". The failure stays set until
// StartLoadResources begins a top-level group or LoadResources clears it.
bool ResourceManager::Fail(const std::string& text)
{
    if (!mHasFailed) {
        mError = text;
        mHasFailed = true;
    }
    return false;
}

ResourceManager::BaseRes* ResourceManager::GetBaseRes(int type, const std::string& id)
{
    if (type < 0 || type >= ResType_Count)
        return nullptr;
    AutoResourceLoadCrit lock(mLoadCrit);
    // The suffixes are built on first use and kept, so a later change of mArtRes or mLocale does
    // not reach lookups while mArtResSuffix is filled.
    if (mArtResSuffix.empty()) {
        mArtResSuffix = StrFormat("|%d", mArtRes);
        mLocaleSuffix = StrFormat("||%8x", mLocale);
        mArtResLocaleSuffix = StrFormat("|%d||%8x", mArtRes, mLocale);
    }
    const ResMap& map = mResMaps[type];
    // The most specific id wins. With art 1200 and locale 0x454E5553, "LOGO" is tried as
    // "LOGO|1200||454e5553", "LOGO|1200", "LOGO||454e5553" and at last "LOGO". ParseCommonResource
    // builds its ids in the same format, and the two must stay in step.
    for (const std::string* suffix : {&mArtResLocaleSuffix, &mArtResSuffix, &mLocaleSuffix}) {
        auto found = map.find(id + *suffix);
        if (found != map.end())
            return found->second;
    }
    auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

void ResourceManager::Deref(BaseRes* res)
{
    // A count of 0 is left alone, so it never goes negative. Going from 2 to 1 keeps the object;
    // going from 1 to 0 unloads it, but the record stays in its map and can be loaded again.
    AutoResourceLoadCrit lock(mLoadCrit);
    if (res->mRefCount > 0 && --res->mRefCount == 0)
        res->DeleteResource();
}

void ResourceManager::BringInGroup(const std::string& group)
{
    ResStreamsManager* streams = mApp ? mApp->mResStreamsManager : nullptr;
    // A name the bundle does not know is passed over without a failure.
    if (streams != nullptr && streams->IsInitialized() && streams->LookupGroup(group) != ResStreamsManager::kNoGroup)
        streams->ForceLoadGroup(group, "");
}

// Group loading

void ResourceManager::PrepareLoadResources(const std::string& group)
{
    ResStreamsManager* streams = mApp ? mApp->mResStreamsManager : nullptr;
    if (streams != nullptr && streams->IsInitialized())
        streams->LoadGroup(group);
}

bool ResourceManager::SubGroupMatches(const SubGroup& sub) const
{
    // An art resolution or locale of 0 fits every run, while a sub group without a name never
    // matches.
    return !sub.mName.empty() && (sub.mArtRes == 0 || sub.mArtRes == mArtRes)
        && (sub.mLocale == 0 || sub.mLocale == mLocale);
}

void ResourceManager::StartLoadResources(const std::string& group, bool isSubGroup)
{
    BringInGroup(group);
    AutoResourceLoadCrit lock(mLoadCrit);
    // A sub group continues a load already under way, so the error, the parent group and the index
    // must survive it. Only a top-level call resets them.
    if (!isSubGroup) {
        mError.clear();
        mHasFailed = false;
        mCurParentGroup.clear();
        mCurCompositeSubGroupIndex = 0;
        auto composite = mCompositeResGroupMap.find(group);
        if (composite != mCompositeResGroupMap.end()) {
            // With the list cleared, a composite without a matching sub group makes
            // LoadNextResource return false at once, and no failure is recorded.
            mCurResGroup.clear();
            mCurResGroupList = nullptr;
            mCurParentGroup = group;
            int index = 0;
            for (const SubGroup& sub : composite->second.mSubGroups) {
                if (SubGroupMatches(sub)) {
                    mCurCompositeSubGroupIndex = index;
                    StartLoadResources(sub.mName, true);
                    return;
                }
                ++index;
            }
            return;
        }
    }
    mCurResGroup = group;
    // An unknown group gets an empty list here, so loading it succeeds with nothing to do. Map
    // entries do not move, so the pointer stays valid when other groups are added.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadNextResource()
{
    AutoResourceLoadCrit lock(mLoadCrit);
    if (HadError() || mCurResGroupList == nullptr)
        return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        BaseRes* res = *mCurResGroupListItr++;
        // A record that already has references is not loaded again, and skipped stays true for it.
        // The loop then goes on, so a call returns only after a record was really processed or the
        // list has run out.
        bool skipped = true;
        const bool ok = res->mRefCount == 0 ? DoLoadResource(res, &skipped) : true;
        // Every group load takes a reference, also when one is already held.
        res->mHeld = true;
        ++res->mRefCount;
        if (!skipped)
            return ok;
    }
    auto composite = mCompositeResGroupMap.find(mCurParentGroup);
    if (!mCurParentGroup.empty() && composite != mCompositeResGroupMap.end()) {
        int index = 0;
        for (const SubGroup& sub : composite->second.mSubGroups) {
            // Only sub groups after the current one count. If sub group 0 fits any art, 1 needs
            // 600 and 2 needs 1200, a run at 1200 loads 0, passes over 1 and continues with 2.
            if (index > mCurCompositeSubGroupIndex && SubGroupMatches(sub)) {
                mCurCompositeSubGroupIndex = index;
                StartLoadResources(sub.mName, true);
                return LoadNextResource();
            }
            ++index;
        }
    }
    return false;
}

bool ResourceManager::LoadResources(const std::string& group)
{
    BringInGroup(group);
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group, false);
    // The loop ends both when the group is finished and when something failed, so the recorded
    // error decides the result.
    while (LoadNextResource()) {
    }
    return !HadError();
}

void ResourceManager::DeleteResources(ResMap& map, const std::string& group)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    std::vector<std::string> names;
    auto composite = mCompositeResGroupMap.find(group);
    // A composite name stands for its sub groups whatever their art resolution or locale, because
    // records carry the name of their own section.
    if (composite != mCompositeResGroupMap.end())
        for (const SubGroup& sub : composite->second.mSubGroups)
            names.push_back(sub.mName);
    else
        names.push_back(group);
    for (auto& [id, res] : map) {
        const bool inGroup = group.empty()
            || std::find(names.begin(), names.end(), std::string(res->mResGroup)) != names.end();
        // An empty group name selects the whole map. The flag is cleared before the reference
        // goes, so a repeated call releases nothing more, and a record that a handle still counts
        // stays loaded.
        if (res->mHeld && inGroup) {
            res->mHeld = false;
            Deref(res);
        }
    }
}

void ResourceManager::DeleteResources(const std::string& group)
{
    // The records go before the bundle's group: a sound plays straight from
    // the group's resident bytes on the audio thread until it is released.
    {
        AutoResourceLoadCrit lock(mLoadCrit);
        for (ResMap& map : mResMaps)
            DeleteResources(map, group);
    }
    ResStreamsManager* streams = mApp ? mApp->mResStreamsManager : nullptr;
    if (streams != nullptr && streams->IsInitialized())
        streams->DeleteGroup(group);
}

void ResourceManager::ResourceLoadedHook(BaseRes*) {}

// Direct loads and getters

SharedImageRef ResourceManager::LoadImage(const std::string& id)
{
    BaseRes* base = GetBaseRes(ResType_Image, id);
    if (base == nullptr)
        return {};
    // The group's data comes in before this function takes the lock; the loader below then reads
    // with the lock held.
    BringInGroup(base->mResGroup);
    AutoResourceLoadCrit lock(mLoadCrit);
    auto* res = static_cast<ImageRes*>(base);
    // Repeated calls add one reference at most, since mHeld records that it was taken.
    if (!res->mHeld) {
        res->mHeld = true;
        ++res->mRefCount;
    }
    if (static_cast<DeviceImage*>(res->mImage) != nullptr)
        return res->mImage;
    // A record supplied by the program comes back as skipped and gives an empty reference, even
    // when DoLoadResource returned true.
    bool skipped = false;
    if (!DoLoadResource(res, &skipped) || skipped)
        return {};
    return res->mImage;
}

void ResourceManager::DeleteImage(const std::string& id)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    BaseRes* res = GetBaseRes(ResType_Image, id);
    // This is the same flag a group load sets, so deleting the image also ends the hold its group
    // has on it.
    if (res != nullptr && res->mHeld) {
        res->mHeld = false;
        Deref(res);
    }
}

int ResourceManager::LoadSound(const std::string& id)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    auto* res = static_cast<SoundRes*>(GetBaseRes(ResType_Sound, id));
    if (res == nullptr)
        return -1;
    if (!res->mHeld) {
        res->mHeld = true;
        ++res->mRefCount;
    }
    // An id of -1 means not loaded. The function also returns -1 for an undeclared id, a
    // program-supplied record or a failed load.
    if (res->mSoundId != -1)
        return res->mSoundId;
    if (res->mFromProgram || !DoLoadSound(res))
        return -1;
    return res->mSoundId;
}

bool ResourceManager::ReplaceSound(const std::string& id, int newId)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    auto* res = static_cast<SoundRes*>(GetBaseRes(ResType_Sound, id));
    if (res == nullptr)
        return false;
    // The old sound is unloaded before the new id is stored. The bound global is written last, so
    // it ends up with the new id; the reference count does not change.
    res->DeleteResource();
    res->mSoundId = newId;
    if (res->mGlobalPtr != nullptr)
        *static_cast<int*>(res->mGlobalPtr) = newId;
    return true;
}

// Storing -1 marks the record as not loaded, so a later LoadSound loads it again.
bool ResourceManager::DeleteSound(const std::string& id) { return ReplaceSound(id, -1); }

SharedImageRef ResourceManager::GetImage(const std::string& id)
{
    auto* res = static_cast<ImageRes*>(GetBaseRes(ResType_Image, id));
    return res != nullptr ? res->mImage : SharedImageRef();
}

int ResourceManager::GetSound(const std::string& id)
{
    auto* res = static_cast<SoundRes*>(GetBaseRes(ResType_Sound, id));
    // An undeclared id gives 0, while a declared sound that is not loaded gives -1.
    return res != nullptr ? res->mSoundId : 0;
}

TPoint<int> ResourceManager::GetImageOffset(const std::string& id)
{
    auto* res = static_cast<ImageRes*>(GetBaseRes(ResType_Image, id));
    // The offset comes from the record and not from the image, so it can be read before the image
    // is loaded.
    return res != nullptr ? res->mOffset : TPoint<int>(0, 0);
}

SharedImageRef ResourceManager::GetImageThrow(const std::string& id, int artRes, bool optional)
{
    // An artRes of 0 accepts any run. Asking for 600 in a run at 1200 fails before the id is even
    // looked up.
    if (artRes != 0 && artRes != mArtRes) {
        Fail(StrFormat("Attempted to load image of incorrect art resolution %d (expected %d): %s", artRes, mArtRes,
                       id.c_str()));
        return {};
    }
    auto* res = static_cast<ImageRes*>(GetBaseRes(ResType_Image, id));
    if (res != nullptr && static_cast<DeviceImage*>(res->mImage) != nullptr)
        return res->mImage;
    // Optional excuses only an undeclared id. A record that exists without a loaded image still
    // fails.
    if (res == nullptr && optional)
        return {};
    Fail(StrFormat("Image resource not found: %s", id.c_str()));
    return {};
}

Font* ResourceManager::GetFontThrow(const std::string& id, int artRes)
{
    if (artRes != 0 && artRes != mArtRes) {
        Fail(StrFormat("Attempted to load font of incorrect art resolution %d (expected %d): %s", artRes, mArtRes,
                       id.c_str()));
        return nullptr;
    }
    auto* res = static_cast<FontRes*>(GetBaseRes(ResType_Font, id));
    if (res != nullptr && res->mFont != nullptr)
        return res->mFont;
    Fail(StrFormat("Font resource not found: %s", id.c_str()));
    return nullptr;
}

int ResourceManager::GetSoundThrow(const std::string& id)
{
    auto* res = static_cast<SoundRes*>(GetBaseRes(ResType_Sound, id));
    if (res != nullptr && res->mSoundId != -1)
        return res->mSoundId;
    Fail(StrFormat("Sound resource not found: %s", id.c_str()));
    return 0;
}

namespace {

// The loaded object of a record of the type, or a failure naming the id.
template <class Res, class Object>
Object* GetObjectThrow(ResourceManager* manager, int type, const std::string& id, Object* Res::*field,
                       const char* typeName)
{
    // The cast is unchecked: type must name the map whose records are of class Res.
    auto* res = static_cast<Res*>(manager->GetBaseRes(type, id));
    if (res != nullptr && res->*field != nullptr)
        return res->*field;
    manager->Fail(StrFormat("%s resource not found: %s", typeName, id.c_str()));
    return nullptr;
}

} // namespace

KelAnim* ResourceManager::GetKelAnimThrow(const std::string& id)
{
    return GetObjectThrow(this, ResType_KelAnim, id, &KelAnimRes::mAnim, "KelAnim");
}

PIEffect* ResourceManager::GetPIEffectThrow(const std::string& id)
{
    return GetObjectThrow(this, ResType_PIEffect, id, &PIEffectRes::mEffect, "PIEffect");
}

RenderEffectDefinition* ResourceManager::GetRenderEffectThrow(const std::string& id)
{
    return GetObjectThrow(this, ResType_RenderEffect, id, &RenderEffectRes::mDefinition, "RenderEffectDefinition");
}

GenericResFile* ResourceManager::GetGenericResFileThrow(const std::string& id)
{
    return GetObjectThrow(this, ResType_GenericResFile, id, &GenericResFileRes::mFile, "GenericResFile");
}

int ResourceManager::GetNumResources(const std::string& group, bool filterArtRes, bool filterLocale)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    int count = 0;
    for (const ResMap& map : mResMaps) {
        // This shortcut counts whole maps, program-supplied records included. As soon as a group
        // or a filter is given, those records are left out.
        if (group.empty() && !filterArtRes && !filterLocale) {
            count += int(map.size());
            continue;
        }
        // A group matches by the record's own section or by its parent. With the art filter on in
        // a run at 1200, records for 0 and 1200 count and those for 600 do not.
        for (const auto& [id, res] : map)
            if (Passes(filterArtRes, res->mArtRes, mArtRes) && Passes(filterLocale, res->mLocale, mLocale)
                && !res->mFromProgram && (group.empty() || group == res->mResGroup || group == res->mParentGroup))
                ++count;
    }
    return count;
}

// Both sides are compared upper-cased and with '/' as a backslash, so that a path
// finds the record declared with the same path in either spelling.
std::string ResourceManager::GetIdByPath(const std::string& path)
{
    auto key = [](const char* text) {
        std::string upper = UpperCase(text);
        std::replace(upper.begin(), upper.end(), '/', '\\');
        return upper;
    };
    const std::string wanted = key(path.c_str());
    AutoResourceLoadCrit lock(mLoadCrit);
    // The scan goes map by map in ResType order and the first match wins. The id returned keeps
    // its suffixes, such as "LOGO|1200", and GetBaseRes still finds it through its last, plain
    // lookup.
    for (const ResMap& map : mResMaps)
        for (const auto& [id, res] : map)
            if (key(res->mPath) == wanted)
                return res->mId;
    return {};
}

std::string ResourceManager::GetLocaleFolder(bool withSlash)
{
    if (mLocale == 0)
        return {};
    // The bytes are read from the highest down: 0x454E5553 gives 'E', 'N', 'U', 'S' and so
    // "locales/EN-US". The unsigned copy keeps the shifts free of sign bits.
    const auto code = static_cast<uint32_t>(mLocale);
    return StrFormat("locales/%c%c-%c%c", char(code >> 24), char(code >> 16), char(code >> 8), char(code))
        + (withSlash ? "/" : "");
}

void ResourceManager::ReleaseXMLParser()
{
    delete mXMLParser;
    // Resetting the pointer allows repeated calls: the parse releases the reader when it ends, and
    // the destructor does so again.
    mXMLParser = nullptr;
}

} // namespace Vilo
