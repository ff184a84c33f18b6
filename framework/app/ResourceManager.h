#pragma once

#include <cstring>
#include <exception>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/foundation/Point.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/SharedImage.h"

namespace Vilo {

class DeviceImage;
class Font;
class KelAnim;
class PIEffect;
class RenderEffectDefinition;
class ViloAppBase;
class XMLElement;
class XMLParser;

enum ResType {
    ResType_Image = 0,
    ResType_Sound = 1,
    ResType_Font = 2,
    ResType_KelAnim = 3,
    ResType_PIEffect = 4,
    ResType_RenderEffect = 5,
    ResType_GenericResFile = 6,
    ResType_Count = 7
};

// Orders group names without regard to case.
struct StringLessNoCase {
    bool operator()(const std::string& a, const std::string& b) const;
};

// The resource manager's recursive lock. A thread that holds it may be
// waiting for a bundle group, which only the main thread's stream updates
// load; so the main thread never blocks on it: while another thread holds
// it, the main thread keeps the resource streams updating.
class ResourceLoadCrit {
public:
    explicit ResourceLoadCrit(ViloAppBase* app) : mApp(app) {}
    void Lock();
    void Unlock() { mMutex.unlock(); }

private:
    ViloAppBase* mApp;
    std::recursive_mutex mMutex;
};

// Holds a resource lock for the lifetime of a scope.
class AutoResourceLoadCrit {
public:
    explicit AutoResourceLoadCrit(ResourceLoadCrit& crit) : mCrit(crit) { mCrit.Lock(); }
    ~AutoResourceLoadCrit() { mCrit.Unlock(); }
    AutoResourceLoadCrit(const AutoResourceLoadCrit&) = delete;
    AutoResourceLoadCrit& operator=(const AutoResourceLoadCrit&) = delete;

private:
    ResourceLoadCrit& mCrit;
};

// A plain file declared by the manifest; it only records its path.
class GenericResFile {
public:
    std::string mPath;
};

// The description of the tool run that generated the game's resource tables.
struct ResGenInfo {
    std::string mToolPath;
    int mVersionMajor = 3;
    int mVersionMinor = 0;
    std::string mPropertiesPath;
    std::string mRelativeRoot;
    std::string mPlatform = "windows";
    std::vector<unsigned> mLocales;
    std::string mRelativeRoot2;
};

// Generated resource tables by manifest path (exact).
struct ResourceManagerInfo {
    std::map<std::string, ResGenInfo> mResGenInfoMap;
};
extern ResourceManagerInfo* gResourceManagerInfo;

// Registers a generated resource table under its manifest path at static
// initialisation (backslashes become slashes).
class AutoInitZuvizoriVad3 {
public:
    AutoInitZuvizoriVad3(const std::string& path, const ResGenInfo& info);
};

// For callers that guard resource lookups; the manager itself never throws.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::string what) : mWhat(std::move(what)) {}
    const char* what() const noexcept override { return mWhat.c_str(); }

private:
    std::string mWhat;
};

class ResourceRef;

// Owns one record per declared resource and loads and releases resources by
// group, counting their holders: a record's object is loaded while its count
// is above 0. Failures are recorded (the first text wins) and reported by
// return value.
// Animations are made for the large art: the art sets of the 800x600 and
// 1600x1200 screens (600 and 1200) draw them at their share of the 1536 art.
// 0 for every other art resolution.
inline float ScreenModeAnimScale(int artRes) { return artRes == 600 || artRes == 1200 ? artRes / 1536.0f : 0.0f; }

class ResourceManager {
public:
    class BaseRes;
    class ImageRes;
    class SoundRes;
    class FontRes;
    class KelAnimRes;
    class PIEffectRes;
    class RenderEffectRes;
    class GenericResFileRes;

    // The kind the manager's images and fonts are kept under in the image cache.
    static constexpr const char* kCacheKind = "ResMan";

    struct SubGroup {
        std::string mName;
        int mArtRes = 0;
        int mLocale = 0;
    };
    struct CompositeResGroup {
        std::list<SubGroup> mSubGroups;
    };

    using ResMap = std::map<std::string, BaseRes*>;
    using ResList = std::list<BaseRes*>;

    explicit ResourceManager(ViloAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Manifest parsing ("properties/resources.xml").
    bool ParseResourcesFile(const std::string& fileName);
    virtual bool ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XMLElement* element);
    virtual bool ParseImageResource(XMLElement* element);
    virtual bool ParseFontResource(XMLElement* element);
    virtual bool ParseKelAnimResource(XMLElement* element);
    virtual bool ParsePIEffectResource(XMLElement* element);
    virtual bool ParseRenderEffectResource(XMLElement* element);
    virtual bool ParseGenericResFileResource(XMLElement* element);
    virtual bool ParseSetDefaults(XMLElement* element);
    virtual bool ParseResources();
    bool DoParseResources();

    // Loading and releasing.
    virtual void DeleteResources(ResMap& map, const std::string& group);
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual bool DoLoadKelAnim(KelAnimRes* res);
    virtual bool DoLoadPIEffect(PIEffectRes* res);
    virtual bool DoLoadRenderEffect(RenderEffectRes* res);
    virtual bool DoLoadGenericResFile(GenericResFileRes* res);
    // Loads the record's object; skipped comes back true for a program-supplied record.
    virtual bool DoLoadResource(BaseRes* res, bool* skipped);
    // Loads the next resource of the current group; true while there is more to do.
    virtual bool LoadNextResource();
    virtual void ResourceLoadedHook(BaseRes* res);
    virtual void PrepareLoadResources(const std::string& group);
    virtual void StartLoadResources(const std::string& group, bool isSubGroup);
    virtual bool LoadResources(const std::string& group);
    virtual SharedImageRef GetImageThrow(const std::string& id, int artRes, bool optional);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id, int artRes);
    virtual KelAnim* GetKelAnimThrow(const std::string& id);
    virtual PIEffect* GetPIEffectThrow(const std::string& id);
    virtual RenderEffectDefinition* GetRenderEffectThrow(const std::string& id);
    virtual GenericResFile* GetGenericResFileThrow(const std::string& id);
    virtual void DeleteResources(const std::string& group);

    // The record of the type under the run's qualified ids first, then the plain id.
    BaseRes* GetBaseRes(int type, const std::string& id);
    SharedImageRef LoadImage(const std::string& id);
    int LoadSound(const std::string& id);
    void DeleteImage(const std::string& id);
    bool DeleteSound(const std::string& id);
    bool ReplaceSound(const std::string& id, int newId);
    SharedImageRef GetImage(const std::string& id);
    int GetSound(const std::string& id);
    TPoint<int> GetImageOffset(const std::string& id);
    int GetNumResources(const std::string& group, bool filterArtRes, bool filterLocale);
    std::string GetIdByPath(const std::string& path);
    std::string GetLocaleFolder(bool withSlash);

    bool Fail(const std::string& text);
    bool HadError() const { return mHasFailed; }
    // Refuses a record whose own load is still running further up the
    // stack (a cycle of aliases): fails naming its id and returns true.
    bool RefuseLoadCycle(const BaseRes* res);
    // Replace the image's alpha by the blue channel of the record's alpha
    // image, or of its one-cel alpha grid repeated over every cel.
    bool LoadAlphaImage(ImageRes* res, DeviceImage* image);
    bool LoadAlphaGridImage(ImageRes* res, DeviceImage* image);
    std::string GetErrorText() const { return mError; }
    // Drops one reference; the last one unloads the record's object.
    void Deref(BaseRes* res);

    // Handles and bound globals.
    ResourceRef GetResourceRef(BaseRes* res);
    ResourceRef GetResourceRef(int type, const std::string& id);
    ResourceRef GetResourceRef(void* globalAddress);
    ResourceRef GetImageRef(const std::string& id);
    ResourceRef GetImageRef(Image*& global);
    ResourceRef GetSoundRef(const std::string& id);
    ResourceRef GetFontRef(const std::string& id);
    ResourceRef GetResourceRefFromPath(const std::string& path);
    void RegisterGlobalPtr(const std::string& id, void* address);
    void InitResourceGen(const ResGenInfo& info);

    ResMap mResMaps[ResType_Count];
    std::map<std::string, BaseRes*> mPathMap;
    std::map<void*, BaseRes*> mGlobalPtrMap;
    std::string mResourceFile;
    ResGenInfo mResGenInfo;
    XMLParser* mXMLParser = nullptr;
    std::string mError;
    bool mHasFailed = false;
    ViloAppBase* mApp;
    std::string mCurParentGroup;
    std::string mCurResGroup;
    int mCurSectionArtRes = 0;
    int mCurSectionLocale = 0;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    std::map<std::string, ResList, StringLessNoCase> mResGroupMap;
    ResList* mCurResGroupList = nullptr;
    ResList::iterator mCurResGroupListItr;
    std::map<std::string, CompositeResGroup, StringLessNoCase> mCompositeResGroupMap;
    int mCurCompositeSubGroupIndex = 0;
    int mArtRes = 0;
    int mLocale = 0x454E5553; // ENUS
    ResourceLoadCrit mLoadCrit;
    std::string mArtResSuffix;
    std::string mLocaleSuffix;
    std::string mArtResLocaleSuffix;

private:
    // Reads the next XML item, failing with the reader's text when it fails.
    bool NextElement(XMLElement* element);
    // Reads the end tag that must follow a resource or "Group" element.
    bool ExpectEndTag(XMLElement* element, const char* failText);
    bool ParseCompositeResources(XMLElement* element);
    // Adds the record or discards it when the common part fails.
    template <class Res> Res* ParseRecord(XMLElement* element, int type);
    bool SubGroupMatches(const SubGroup& sub) const;
    // Brings the group's bundle data in before any lock is taken, so that a
    // loader reading its files never waits for the main thread under the lock.
    void BringInGroup(const std::string& group);
    void ReleaseXMLParser();
};

// A counted handle to one resource record: while it exists the record's
// object stays loaded.
class ResourceRef {
public:
    ResourceRef() = default;
    explicit ResourceRef(ResourceManager::BaseRes* res); // takes over one reference already counted
    ResourceRef(const ResourceRef& other);
    ~ResourceRef() { Release(); }
    ResourceRef& operator=(const ResourceRef& other);

    void Release();
    bool HasResource() const { return mBaseResP != nullptr; }

    operator SharedImageRef() const;
    operator Image*() const;
    operator int() const;
    operator Font*() const;
    operator KelAnim*() const;
    operator PIEffect*() const;

    ResourceManager::BaseRes* mBaseResP = nullptr;
};

// A declared resource. The C strings are what lookups read; records of the
// XML manifest point them at their own copies.
class ResourceManager::BaseRes {
public:
    explicit BaseRes(int type) : mType(type) {}
    virtual ~BaseRes() = default;
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
    virtual void DeleteResource() {}
    virtual void ApplyConfig() {}

    // A "!ref:" record stands for the record its path names after the prefix.
    bool IsAlias() const { return std::strncmp(mPath, "!ref:", 5) == 0; }
    const char* AliasTarget() const { return mPath + 5; }
    // Writes the object into the bound global, if any.
    template <class T> void WriteGlobal(T value)
    {
        if (mGlobalPtr != nullptr)
            *static_cast<T*>(mGlobalPtr) = value;
    }
    // Unloads the record's object. Animations, particle effects, render
    // effects and plain files are made anew for every record, an alias's
    // too, so the record always owns its object.
    template <class T> void DeleteOwned(T*& object)
    {
        delete object;
        object = nullptr;
        mResourceRef.Release();
        WriteGlobal<T*>(nullptr);
    }

    ResourceManager* mResourceManager = nullptr;
    void* mGlobalPtr = nullptr;
    ResourceRef mResourceRef;
    int mRefCount = 0;
    bool mHeld = false;
    // Set while the record's loader runs: a load that needs the record again
    // meanwhile has come back to it through a cycle of aliases.
    bool mLoading = false;
    int mType;
    const char* mId = "";
    const char* mResGroup = "";
    const char* mParentGroup = "";
    const char* mPath = "";
    std::string mIdStr, mResGroupStr, mParentGroupStr, mPathStr;
    int mArtRes = 0;
    int mLocale = 0;
    std::map<ViloString, ViloString> mXMLAttributes;
    bool mFromProgram = false;
};

class ResourceManager::ImageRes : public BaseRes {
public:
    ImageRes() : BaseRes(ResType_Image) {}
    void DeleteResource() override;
    void ApplyConfig() override;

    SharedImageRef mImage;
    std::string mAlphaImage, mAlphaGridImage, mVariant;
    TPoint<int> mOffset{0, 0};
    bool mAutoFindAlpha = false, mPalletize = false, mA4R4G4B4 = false, mA8R8G8B8 = false, mDither16 = false,
         mDDSurface = false, mPurgeBits = false, mMinimizeSubdivisions = false, mCubeMap = false,
         mVolumeMap = false, mNoTriRep = false, m2DBig = false, mAtlas = false;
    int mRows = 1, mCols = 1;
    int mAlphaColor = 0xFFFFFF;
    AnimInfo mAnimInfo;
    std::string mParentId;
    int mAtlasX = 0, mAtlasY = 0, mAtlasW = 0, mAtlasH = 0;
};

class ResourceManager::SoundRes : public BaseRes {
public:
    SoundRes() : BaseRes(ResType_Sound) {}
    void DeleteResource() override;
    void ApplyConfig() override;
    int mSoundId = -1;
    double mVolume = -1;
    int mPan = 0;
};

class ResourceManager::FontRes : public BaseRes {
public:
    FontRes() : BaseRes(ResType_Font) {}
    void DeleteResource() override;
    void ApplyConfig() override;
    Font* mFont = nullptr;
    Image* mImage = nullptr;
    std::string mImagePath, mTags;
    bool mSysFont = false, mBold = false, mItalic = false, mUnderline = false, mShadow = false;
    int mSize = 0;
};

class ResourceManager::KelAnimRes : public BaseRes {
public:
    KelAnimRes() : BaseRes(ResType_KelAnim) {}
    void DeleteResource() override;
    KelAnim* mAnim = nullptr;
};

class ResourceManager::PIEffectRes : public BaseRes {
public:
    PIEffectRes() : BaseRes(ResType_PIEffect) {}
    void DeleteResource() override;
    PIEffect* mEffect = nullptr;
};

class ResourceManager::RenderEffectRes : public BaseRes {
public:
    RenderEffectRes() : BaseRes(ResType_RenderEffect) {}
    void DeleteResource() override;
    RenderEffectDefinition* mDefinition = nullptr;
    std::string mSrcPath;
};

class ResourceManager::GenericResFileRes : public BaseRes {
public:
    GenericResFileRes() : BaseRes(ResType_GenericResFile) {}
    void DeleteResource() override;
    GenericResFile* mFile = nullptr;
};

} // namespace Vilo
