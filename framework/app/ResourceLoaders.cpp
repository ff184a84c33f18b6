// Loading one record: the dispatch by type, and the loaders and unloaders of
// sounds, fonts, render effects and plain files. Images are in
// ResourceLoaderImage.cpp, vector animations and particle effects in
// ResourceLoaderAnim.cpp.

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/PerfTimer.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/RenderEffectDefinition.h"
#include "framework/graphics/SysFont.h"
#include "framework/platform/ios/IAudioDriver.h"

namespace Vilo {

namespace {

// The tags of a font's tag list, split at commas and white space.
std::vector<std::string> SplitTags(const std::string& tags)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Runs of separators yield no empty tags: "a, b" gives "a" and "b". For the last tag end is
    // npos, so substr takes the rest and the next search, starting at npos, ends the loop.
    while ((start = tags.find_first_not_of(", \r\n\t", start)) != std::string::npos) {
        const size_t end = tags.find_first_of(", \r\n\t", start);
        out.push_back(tags.substr(start, end - start));
        start = end;
    }
    return out;
}

void ApplyTags(ImageFont* font, const std::string& tags)
{
    for (const std::string& tag : SplitTags(tags))
        font->AddTag(tag);
    // Prepare runs once after the whole list has been added, not after each tag.
    font->Prepare();
}

SoundManager* SoundManagerOf(ResourceManager* manager)
{
    // Null both without an application and before the sound manager exists, so callers need a
    // single test.
    return manager->mApp != nullptr ? manager->mApp->mSoundManager : nullptr;
}

// Marks a record as loading for the life of a scope.
class LoadingMark {
public:
    // The destructor clears the mark on every return path of the load, failures included. Copying
    // is disabled because a destroyed copy would clear the mark while the load is still running.
    explicit LoadingMark(ResourceManager::BaseRes* res) : mRes(res) { mRes->mLoading = true; }
    ~LoadingMark() { mRes->mLoading = false; }
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;

private:
    ResourceManager::BaseRes* mRes;
};

} // namespace

bool ResourceManager::RefuseLoadCycle(const BaseRes* res)
{
    // True means refused, with the failure already recorded. If A is an alias of B and B of A,
    // loading A marks A, and the request that comes back to A finds the mark still set.
    if (!res->mLoading)
        return false;
    Fail(StrFormat("Alias cycle: %s refers back to itself", res->mId));
    return true;
}

bool ResourceManager::DoLoadResource(BaseRes* res, bool* skipped)
{
    // Indexed by mType, so the order of these names must follow the ResType values and change with
    // them.
    static const char* const kScopes[ResType_Count] = {
        "ResourceManager::DoLoadResource(ResType_Image)",        "ResourceManager::DoLoadResource(ResType_Sound)",
        "ResourceManager::DoLoadResource(ResType_Font)",         "ResourceManager::DoLoadResource(ResType_KelAnim)",
        "ResourceManager::DoLoadResource(ResType_PIEffect)",     "ResourceManager::DoLoadResource(ResType_RenderEffect)",
        "ResourceManager::DoLoadResource(ResType_GenericResFile)"};
    *skipped = res->mFromProgram;
    // A record supplied by the program counts as a success without any loading; skipped tells the
    // caller that no loader ran.
    if (res->mFromProgram)
        return true;
    // The range test comes first because mType indexes kScopes below. A type out of range returns
    // false without recording a failure here, whereas a cycle records one.
    if (res->mType < 0 || res->mType >= ResType_Count || RefuseLoadCycle(res))
        return false;
    // Set after the cycle test, or each record would be refused because of its own mark. It stays
    // set during the nested loads that aliases and atlas parents ask for.
    LoadingMark loading(res);
    ViloAutoPerf scope(kScopes[res->mType]);
    switch (res->mType) {
    case ResType_Image:
        return DoLoadImage(static_cast<ImageRes*>(res));
    case ResType_Sound:
        return DoLoadSound(static_cast<SoundRes*>(res));
    case ResType_Font:
        return DoLoadFont(static_cast<FontRes*>(res));
    case ResType_KelAnim:
        return DoLoadKelAnim(static_cast<KelAnimRes*>(res));
    case ResType_PIEffect:
        return DoLoadPIEffect(static_cast<PIEffectRes*>(res));
    case ResType_RenderEffect:
        return DoLoadRenderEffect(static_cast<RenderEffectRes*>(res));
    default:
        // The range test above leaves the plain file type for this branch. A new type needs its
        // own case, or its record would be cast to GenericResFileRes.
        return DoLoadGenericResFile(static_cast<GenericResFileRes*>(res));
    }
}

// Sounds

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    if (res->IsAlias()) {
        res->mResourceRef = GetSoundRef(res->AliasTarget());
        const int id = res->mResourceRef;
        // An alias needs both a held reference and a real id, since -1 stands for no sound. It
        // then shares the target's id and skips the global, the settings and the loaded hook.
        if (!res->mResourceRef.HasResource() || id == -1)
            return Fail(std::string("Ref sound not found: ") + res->AliasTarget());
        res->mSoundId = id;
        return true;
    }
    // Before the platform has made the sound manager no sound can load.
    SoundManager* sounds = SoundManagerOf(this);
    if (sounds == nullptr)
        return Fail(StrFormat("Failed to load sound: %s", res->mPath));
    // The id is chosen before loading because LoadSound fills that id; a negative answer means
    // none is left.
    const int id = sounds->GetFreeSoundId();
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSound(id, res->mPath))
        return Fail(StrFormat("Failed to load sound: %s", res->mPath));
    // Must be stored before ApplyConfig, which does nothing while mSoundId is -1.
    res->mSoundId = id;
    res->WriteGlobal<int>(id);
    res->ApplyConfig();
    ResourceLoadedHook(res);
    return true;
}

void ResourceManager::SoundRes::ApplyConfig()
{
    SoundManager* sounds = SoundManagerOf(mResourceManager);
    if (mSoundId == -1 || IsAlias() || sounds == nullptr)
        return;
    // A negative volume means the record sets none, so 0 is still passed on as a real volume. A
    // pan of 0 is not passed on.
    if (mVolume >= 0)
        sounds->SetBaseVolume(mSoundId, mVolume);
    if (mPan != 0)
        sounds->SetBasePan(mSoundId, mPan);
}

void ResourceManager::SoundRes::DeleteResource()
{
    SoundManager* sounds = SoundManagerOf(mResourceManager);
    // An alias borrows its target's id, so it must not release the sound; it drops its reference
    // below instead.
    if (!IsAlias() && mSoundId >= 0 && sounds != nullptr)
        sounds->ReleaseSound(mSoundId);
    mResourceRef.Release();
    mSoundId = -1;
    WriteGlobal<int>(-1);
}

// Fonts

bool ResourceManager::DoLoadFont(FontRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    std::string path = res->mPath;
    // An attribute named after the art resolution replaces the record's path, for example path768
    // when mArtRes is 768. The chosen path serves the system, image and file fonts alike.
    auto perRes = res->mXMLAttributes.find(StringToViloString(StrFormat("path%d", mArtRes)));
    if (perRes != res->mXMLAttributes.end())
        path = ViloStringToString(perRes->second);

    Font* font = nullptr;
    // The order decides when several settings are present: a system font wins over an image path,
    // which wins over an alias, and a plain file comes last.
    if (res->mSysFont) {
        auto* sysFont = new SysFont(path, res->mSize, res->mBold, res->mItalic, res->mUnderline);
        sysFont->mShadow = res->mShadow;
        font = sysFont;
    } else if (!res->mImagePath.empty()) {
        Image* image = mApp != nullptr ? mApp->GetImage(res->mImagePath, true, true, false) : nullptr;
        if (image == nullptr)
            return Fail(StrFormat("Failed to load image: %s", res->mImagePath.c_str()));
        // The record keeps the image beside the font built on it, because both are deleted with
        // the record.
        res->mImage = image;
        font = new ImageFont(image, path);
    } else if (res->IsAlias()) {
        res->mResourceRef = GetFontRef(res->AliasTarget());
        Font* target = res->mResourceRef;
        if (target == nullptr)
            return Fail(std::string("Ref Font not found: ") + res->AliasTarget());
        // The alias gets a duplicate, so its tags can differ from the target's. The reference to
        // the target is kept as well, until DeleteResource.
        font = target->Duplicate();
    } else {
        font = ImageFont::ReadFromCache(GetFullPath(path), kCacheKind);
        if (font == nullptr) {
            auto* loaded = new ImageFont(mApp, path, "");
            loaded->WriteToCache(GetFullPath(path), kCacheKind);
            font = loaded;
        }
    }

    // Fonts that are not image fonts, for which AsImageFont gives null, skip both the data check
    // and the tags.
    if (ImageFont* imageFont = font->AsImageFont()) {
        if (imageFont->mFontData == nullptr || !imageFont->mFontData->mLoaded) {
            delete font;
            // The image is set just for a font built from an image path; otherwise this deletes
            // null, which does nothing. Clearing the pointer keeps DeleteResource from deleting it
            // again.
            delete res->mImage;
            res->mImage = nullptr;
            return Fail(StrFormat("Failed to load font: %s", path.c_str()));
        }
        // A font that is a duplicate may bring tags along, so the list is emptied before this
        // record's tags go in.
        imageFont->mTags.clear();
        imageFont->mActiveLayersValid = false;
        if (!res->mTags.empty())
            ApplyTags(imageFont, res->mTags);
    }
    res->mFont = font;
    res->WriteGlobal<Font*>(font);
    res->ApplyConfig();
    ResourceLoadedHook(res);
    return true;
}

void ResourceManager::FontRes::ApplyConfig()
{
    ImageFont* font = mFont != nullptr ? mFont->AsImageFont() : nullptr;
    // With an empty tag list the font is left as it is, and the tags it already has are not
    // removed.
    if (font != nullptr && !mSysFont && !mTags.empty())
        ApplyTags(font, mTags);
}

// An alias's font is its own duplicate, so it is deleted like any other.
void ResourceManager::FontRes::DeleteResource()
{
    // The font goes before the image it was built from. Pointers and global are then cleared, so a
    // second call deletes nothing.
    delete mFont;
    delete mImage;
    mFont = nullptr;
    mImage = nullptr;
    mResourceRef.Release();
    WriteGlobal<Font*>(nullptr);
}

// Render effects and plain files

bool ResourceManager::DoLoadRenderEffect(RenderEffectRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    auto* definition = new RenderEffectDefinition();
    // The definition reaches the record and its global only after a successful load; on failure it
    // is deleted here and the record stays as it was.
    if (!definition->LoadFromFile(res->mPath, res->mSrcPath)) {
        delete definition;
        return Fail(std::string("RenderEffect loading error on file ") + res->mPath);
    }
    res->mDefinition = definition;
    res->WriteGlobal(definition);
    return true;
}

void ResourceManager::RenderEffectRes::DeleteResource()
{
    DeleteOwned(mDefinition);
}

bool ResourceManager::DoLoadGenericResFile(GenericResFileRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    // The object is made from the record's path alone, and this loader has no failure path, so a
    // bad path is not reported here.
    res->mFile = new GenericResFile{res->mPath};
    res->WriteGlobal(res->mFile);
    return true;
}

void ResourceManager::GenericResFileRes::DeleteResource()
{
    DeleteOwned(mFile);
}

} // namespace Vilo
