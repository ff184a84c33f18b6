// Reading the resource manifest ("properties/resources.xml") into the
// resource manager's records, groups and composite groups. Nothing is loaded.

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <memory>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/XMLParser.h"
#include "framework/graphics/Image.h"

namespace Vilo {

namespace {

// Turns a stream of XML elements into registered records. ParseResourcesFile chooses between the
// bundle's manifest and the XML file, and DoParseResources walks the sections, leaving each one's
// group, parent, art resolution and locale in the mCur members. ParseResources hands each element
// to the parser for its tag, which goes through ParseRecord and ParseCommonResource to enter the
// record in its map and group list. Those parsers leave the element's end tag for ParseResources
// to read. Failures are collected by Fail, and a false return stops the levels above.
bool Has(const XMLElement* element, const wchar_t* name) { return element->attributes.count(name) != 0; }

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask Has first.
ViloString Attr(const XMLElement* element, const wchar_t* name)
{
    auto found = element->attributes.find(name);
    return found != element->attributes.end() ? found->second : ViloString();
}

std::string NarrowAttr(const XMLElement* element, const wchar_t* name) { return WStringToString(Attr(element, name)); }

int IntAttr(const XMLElement* element, const wchar_t* name, int defaultValue)
{
    // The default stands in only for a missing attribute. One that is present but not a number
    // gives 0, so rows="x" yields 0 and not the default 1, and "12px" yields 12.
    if (!Has(element, name))
        return defaultValue;
    return int(std::wcstol(Attr(element, name).c_str(), nullptr, 10));
}

// First four characters packed, first highest; shorter values mean any locale.
int PackLocale(const ViloString& value)
{
    if (value.size() < 4)
        return 0;
    uint32_t code = 0;
    // "ENUS" becomes 0x454E5553, the same packing as mLocale. Case is kept, so "enUS" gives a
    // different code, and characters after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (uint32_t(value[i]) & 0xFF);
    return int(code);
}

// Integers each followed by a comma: "4,4,10" gives 4, 4, 10; "" gives 0.
std::vector<int> IntList(const ViloString& value)
{
    std::vector<int> list;
    size_t pos = 0;
    for (;;) {
        // The conversion stops at the comma by itself. An empty place counts as 0, so "3,,5" gives
        // 3, 0, 5 and "4," gives 4, 0.
        list.push_back(int(std::wcstol(value.c_str() + pos, nullptr, 10)));
        pos = value.find(L',', pos);
        if (pos == ViloString::npos)
            return list;
        ++pos;
    }
}

std::string WithoutTrailingSlash(std::string value)
{
    // Only one slash is removed, of either kind.
    if (!value.empty() && (value.back() == '/' || value.back() == '\\'))
        value.pop_back();
    return value;
}

// The file name of a path without folders and extension.
std::string FileStem(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is searched for after the folders are cut off, so "v1.2/logo" gives "logo". Only the
    // last extension goes: "ui/logo.big.png" gives "logo.big".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A power of two has a single bit set, which n - 1 clears: 8 & 7 is 0, but 6 & 5 is 4. Zero and
// negative numbers are refused first.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

} // namespace

bool ResourceManager::NextElement(XMLElement* element)
{
    // False means either the end of the input or a reading error; only the error is recorded as a
    // failure.
    if (mXMLParser->NextElement(element))
        return true;
    if (mXMLParser->HasFailed())
        Fail(WStringToString(mXMLParser->GetErrorText()));
    return false;
}

bool ResourceManager::ParseResourcesFile(const std::string& fileName)
{
    if (gResourceManagerInfo != nullptr) {
        // The path must match the registered one exactly, including case and slashes.
        auto found = gResourceManagerInfo->mResGenInfoMap.find(fileName);
        if (found != gResourceManagerInfo->mResGenInfoMap.end())
            InitResourceGen(found->second);
    }
    mResourceFile = fileName;
    // An open bundle carries its own binary manifest.
    ResStreamsManager* streams = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    // With a bundle open, the XML reader is never created and the file name serves only for the
    // lookup above and mResourceFile.
    if (streams != nullptr && streams->IsInitialized())
        return streams->LoadResourcesManifest(this);
    ReleaseXMLParser();
    mXMLParser = new XMLParser;
    if (!mXMLParser->OpenFile(fileName)) {
        Fail("Resource file not found: " + fileName);
        // Failing the reader as well keeps the loop below from running. DoParseResources then
        // reads nothing, releases the reader and returns false, and the first text, about the
        // missing file, is the one that stays.
        mXMLParser->Fail(StringToWString("Resource file not found: " + fileName));
    }
    XMLElement element;
    while (!mXMLParser->HasFailed()) {
        if (!NextElement(&element))
            break;
        // Whatever comes before the first start tag is passed over; that tag must then be the
        // root.
        if (element.type != XMLElement::StartTag)
            continue;
        if (element.value != L"ResourceManifest")
            break;
        // A missing version counts as 1 and fails too. The sections after it are still read, but
        // the recorded failure makes the final result false.
        if (IntAttr(&element, L"version", 1) != 2)
            Fail("Expecting ResourceManifest tag with version 2; please make sure your version of ZuvizoriVad3 is "
                 "current");
        return DoParseResources();
    }
    Fail("Expecting ResourceManifest tag");
    return DoParseResources();
}

bool ResourceManager::DoParseResources()
{
    XMLElement element;
    bool ended = false;
    // End tags, such as the one closing the root, match no branch below and are passed over.
    while (!ended && !mXMLParser->HasFailed() && mXMLParser->NextElement(&element)) {
        if (element.type == XMLElement::StartTag && element.value == L"Resources") {
            mCurResGroup = NarrowAttr(&element, L"id");
            // Naming the entry creates it, so a section without records still leaves a known,
            // empty group.
            mResGroupMap[mCurResGroup];
            if (mCurResGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            // These values apply to the records that follow until the next section replaces them;
            // 0 stands for any art resolution or locale.
            mCurParentGroup = NarrowAttr(&element, L"parent");
            mCurSectionArtRes = IntAttr(&element, L"res", 0);
            mCurSectionLocale = PackLocale(Attr(&element, L"loc"));
            // ParseResources returns true at the section's end tag, which lets the loop go on to
            // the next section.
            ended = !ParseResources();
        } else if (element.type == XMLElement::StartTag && element.value == L"CompositeResources") {
            if (!ParseCompositeResources(&element)) {
                // This early return bypasses the release at the end of the function, so the reader
                // has to be released here.
                ReleaseXMLParser();
                return false;
            }
            ended = HadError();
        } else if (element.type == XMLElement::StartTag) {
            Fail("Invalid Section '" + WStringToString(element.value) + "'");
            ended = true;
        } else if (element.type == XMLElement::Text) {
            Fail("Element Not Expected '" + WStringToString(element.value) + "'");
            ended = true;
        }
    }
    if (mXMLParser->HasFailed())
        Fail(WStringToString(mXMLParser->GetErrorText()));
    ReleaseXMLParser();
    return !HadError();
}

// False ends the whole parse at once (a text element or a failed read);
// other failures are recorded and close the composite group.
bool ResourceManager::ParseCompositeResources(XMLElement* element)
{
    const std::string name = NarrowAttr(element, L"id");
    // The comma records the failure but returns true, so the caller stops through HadError and not
    // through its early return.
    if (name.empty())
        return Fail("No id specified on CompositeGroup."), true;
    // A second section with the same name, in any case, adds to the same list.
    CompositeResGroup& composite = mCompositeResGroupMap[name];
    for (;;) {
        if (!NextElement(element))
            return false;
        if (element->type == XMLElement::EndTag)
            return true;
        if (element->type == XMLElement::Text)
            return Fail("Element Not Expected '" + WStringToString(element->value) + "'");
        if (element->type != XMLElement::StartTag)
            continue;
        if (element->value != L"Group") {
            Fail("Invalid Section '" + WStringToString(element->value) + "' within CompositeGroup");
            return true;
        }
        // The list order is the load order, and mCurCompositeSubGroupIndex counts along it. An
        // entry with res 1200 and no loc is stored with locale 0 and so fits art 1200 in any
        // locale.
        composite.mSubGroups.push_back(
            {NarrowAttr(element, L"id"), IntAttr(element, L"res", 0), PackLocale(Attr(element, L"loc"))});
        if (!ExpectEndTag(element, "Group end expected"))
            return true;
    }
}

bool ResourceManager::ExpectEndTag(XMLElement* element, const char* failText)
{
    // The caller's text is used when the reader failed; input that simply ends gets the general
    // text.
    if (!mXMLParser->NextElement(element))
        return Fail(mXMLParser->HasFailed() ? failText : "Unexpected element found.");
    if (element->type != XMLElement::EndTag)
        return Fail("Unexpected element found.");
    return true;
}

bool ResourceManager::ParseResources()
{
    XMLElement element;
    for (;;) {
        if (!NextElement(&element))
            return false;
        if (element.type == XMLElement::StartTag) {
            bool ok = true;
            // The name refers into element, so it may be used only until the next element is read
            // into it.
            const ViloString& name = element.value;
            if (name == L"Image") ok = ParseImageResource(&element);
            else if (name == L"Sound") ok = ParseSoundResource(&element);
            else if (name == L"Font") ok = ParseFontResource(&element);
            else if (name == L"KelAnim") ok = ParseKelAnimResource(&element);
            else if (name == L"PIEffect") ok = ParsePIEffectResource(&element);
            else if (name == L"RenderEffect") ok = ParseRenderEffectResource(&element);
            else if (name == L"File") ok = ParseGenericResFileResource(&element);
            else if (name == L"SetDefaults") ok = ParseSetDefaults(&element);
            else return Fail("Invalid Section '" + WStringToString(name) + "'");
            if (!ok)
                return false;
            // The end tag must come directly after the start tag, so a resource element can hold
            // neither text nor children.
            if (!NextElement(&element))
                return false;
            if (element.type != XMLElement::EndTag)
                return Fail("Unexpected element found.");
        } else if (element.type == XMLElement::Text) {
            return Fail("Element Not Expected '" + WStringToString(element.value) + "'");
        } else if (element.type == XMLElement::EndTag) {
            // The resources' own end tags were consumed above, so an end tag seen here closes the
            // section.
            return true;
        }
    }
}

// Registers the record only after its own checks have passed. Every failure comes before the map
// holds the pointer, which lets ParseRecord delete the record; a new failing step after the
// emplace would leave a dangling entry.
bool ResourceManager::ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map)
{
    res->mResourceManager = this;
    res->mGlobalPtr = nullptr;
    const std::string path = NarrowAttr(element, L"path");
    if (path.empty())
        return Fail("No path specified.");
    res->mXMLAttributes = element->attributes;
    res->mFromProgram = false;
    // Paths starting with '!' are markers and not files, so the default folder is not put in
    // front: "!program" is supplied by the program, "!ref:" names another record and "!sys:" a
    // system font.
    if (path[0] == '!') {
        res->mPathStr = path;
        res->mFromProgram = path == "!program";
    } else {
        res->mPathStr = mDefaultPath + path;
    }
    // Without an id the file name serves. Prefix "IMG_" and path "ui/logo.png" give "IMG_logo",
    // and a section for art 1200 and locale ENUS makes it "IMG_logo|1200||454e5553", the form
    // GetBaseRes tries first.
    std::string id = mDefaultIdPrefix + (Has(element, L"id") ? NarrowAttr(element, L"id") : FileStem(res->mPathStr));
    if (mCurSectionArtRes != 0)
        id = StrFormat("%s|%d", id.c_str(), mCurSectionArtRes);
    if (mCurSectionLocale != 0)
        id = StrFormat("%s||%8x", id.c_str(), mCurSectionLocale);
    res->mIdStr = id;
    res->mResGroupStr = mCurResGroup;
    res->mParentGroupStr = mCurParentGroup;
    // The C strings point into the record's own strings, so whoever changes one of those later
    // must set its pointer again.
    res->mId = res->mIdStr.c_str();
    res->mResGroup = res->mResGroupStr.c_str();
    res->mParentGroup = res->mParentGroupStr.c_str();
    res->mPath = res->mPathStr.c_str();
    res->mArtRes = mCurSectionArtRes;
    res->mLocale = mCurSectionLocale;
    AutoResourceLoadCrit lock(mLoadCrit);
    // A duplicate id of the same type fails and leaves the earlier record in place.
    if (!map.emplace(id, res).second)
        return Fail("Resource already defined.");
    // Marker paths stay out of the path map. Keys are upper-cased with their slashes unchanged,
    // and a later record with the same path replaces the earlier entry.
    if (res->mPathStr[0] != '!') {
        std::string key = res->mPathStr;
        for (char& c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        mPathMap[key] = res;
    }
    // The order in the manifest becomes the order in which LoadNextResource loads the group.
    mResGroupMap[mCurResGroup].push_back(res);
    return true;
}

template <class Res> Res* ResourceManager::ParseRecord(XMLElement* element, int type)
{
    auto res = std::make_unique<Res>();
    if (!ParseCommonResource(element, res.get(), mResMaps[type]))
        return nullptr;
    // Ownership passes to the map here, and the manager's destructor deletes the record.
    return res.release();
}

bool ResourceManager::ParseImageResource(XMLElement* element)
{
    // An image without an id or path is passed over without a failure and gets no record; its end
    // tag is still read by ParseResources.
    if (Attr(element, L"id").empty() || Attr(element, L"path").empty())
        return true;
    ImageRes* res = ParseRecord<ImageRes>(element, ResType_Image);
    if (res == nullptr)
        return false;
    // A missing flag is false. Palettizing and the search for an alpha image are therefore on
    // unless "nopal" or "noalpha" turns them off.
    auto flag = [element](const wchar_t* name) { return element->GetAttributeBool(name, false); };
    res->mPalletize = !flag(L"nopal");
    res->mA4R4G4B4 = flag(L"a4r4g4b4");
    res->mA8R8G8B8 = flag(L"a8r8g8b8");
    res->mDDSurface = flag(L"ddsurface");
    // Both attributes have the same effect, and only when the app is 3D accelerated at the time of
    // parsing.
    res->mPurgeBits = mApp != nullptr && mApp->Is3DAccelerated() && (flag(L"nobits") || flag(L"nobits3d"));
    res->mDither16 = flag(L"dither16");
    res->mMinimizeSubdivisions = flag(L"minsubdivide");
    res->mAutoFindAlpha = !flag(L"noalpha");
    res->mCubeMap = flag(L"cubemap");
    res->mVolumeMap = flag(L"volumemap");
    res->mNoTriRep = flag(L"notrirep") || flag(L"noquadrep");
    res->m2DBig = flag(L"2dbig");
    res->mAtlas = flag(L"atlas");
    if (Has(element, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + NarrowAttr(element, L"alphaimage");
    if (Has(element, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + NarrowAttr(element, L"alphagrid");
    // The value is hexadecimal. The unsigned conversion keeps eight digits such as FF00FF00, which
    // a signed 32-bit long would clamp.
    if (Has(element, L"alphacolor"))
        res->mAlphaColor = int(std::wcstoul(Attr(element, L"alphacolor").c_str(), nullptr, 16));
    res->mOffset = TPoint<int>(IntAttr(element, L"x", 0), IntAttr(element, L"y", 0));
    res->mVariant = NarrowAttr(element, L"variant");
    res->mRows = IntAttr(element, L"rows", 1);
    res->mCols = IntAttr(element, L"cols", 1);
    res->mParentId = NarrowAttr(element, L"parent");
    res->mAtlasX = IntAttr(element, L"ax", 0);
    res->mAtlasY = IntAttr(element, L"ay", 0);
    res->mAtlasW = IntAttr(element, L"aw", 0);
    res->mAtlasH = IntAttr(element, L"ah", 0);
    // Runs after the attributes are stored and before the checks, so the grid checked below is the
    // one it leaves behind.
    res->ApplyConfig();

    // The record is already registered, so a failure from here on ends the parse but leaves the
    // record in its map and group.
    if (!IsValidCelGrid(res->mRows, res->mCols))
        return Fail(StrFormat("Invalid image grid; rows and cols must be at most %d (check rows & cols values).",
                              kMaxImageSide));
    // The product is formed in 64 bits so that it cannot overflow an int. A cube map passes with 2
    // by 3 or 1 by 6 cells.
    const long long cels = (long long)res->mRows * res->mCols;
    if (res->mCubeMap && cels != 6)
        return Fail("Invalid CubeMap definition; must have 6 cells (check rows & cols values).");
    // The range is checked before the product is narrowed to int. A grid of 4 by 4 has 16 cells
    // and passes, 3 by 4 has 12 and fails; a record that is also a cube map follows only the cube
    // rule.
    if (res->mVolumeMap && !res->mCubeMap && (cels > 0x7FFFFFFF || !IsPowerOfTwo(int(cels))))
        return Fail("Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).");

    static const wchar_t* const kAnimTypes[] = {L"none", L"once", L"pingpong", L"loop"};
    uint32_t animType = AnimInfo::ANIM_NONE;
    if (Has(element, L"anim")) {
        const ViloString anim = Attr(element, L"anim");
        // 4 is one past the last name and means not found. The index of the name becomes the play
        // mode, so the table must keep the order of AnimInfo's values; "Loop" gives 3, as case is
        // ignored.
        animType = 4;
        for (uint32_t i = 0; i < 4; ++i)
            if (wcscasecmp(anim.c_str(), kAnimTypes[i]) == 0)
                animType = i;
        if (animType == 4)
            return Fail("Invalid animation type.");
    }
    if (animType != AnimInfo::ANIM_NONE) {
        res->mAnimInfo.mPlayMode = animType;
        res->mAnimInfo.mDelayPerFrame = IntAttr(element, L"framedelay", 1);
        // Both lists must be in place before Compute, which does not receive them as arguments.
        if (Has(element, L"perframedelay"))
            res->mAnimInfo.mFrameDelays = IntList(Attr(element, L"perframedelay"));
        if (Has(element, L"framemap"))
            res->mAnimInfo.mFrameMap = IntList(Attr(element, L"framemap"));
        // The cel count passed on is the longer side of the grid: 1 row by 8 columns gives 8.
        if (!res->mAnimInfo.Compute(std::max(res->mRows, res->mCols), IntAttr(element, L"begindelay", 0),
                                    IntAttr(element, L"enddelay", 0)))
            return Fail(StrFormat("Invalid animation; must have fewer than %d frames (check framemap values).",
                                  kMaxAnimFrames));
    }
    return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element)
{
    SoundRes* res = ParseRecord<SoundRes>(element, ResType_Sound);
    if (res == nullptr)
        return false;
    // Without the attribute the volume stays at -1, which tells an unset volume from a volume of
    // 0.
    if (Has(element, L"volume"))
        res->mVolume = std::wcstod(Attr(element, L"volume").c_str(), nullptr);
    res->mPan = IntAttr(element, L"pan", 0);
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element)
{
    FontRes* res = ParseRecord<FontRes>(element, ResType_Font);
    if (res == nullptr)
        return false;
    res->mImagePath = NarrowAttr(element, L"image");
    res->mTags = NarrowAttr(element, L"tags");
    // The prefix marks a system font: "!sys:Name" is stored as the path "Name", and mSysFont is
    // then what tells it from a font file.
    if (res->mPathStr.rfind("!sys:", 0) == 0) {
        res->mSysFont = true;
        res->mPathStr = res->mPathStr.substr(5);
        // Assigning the shortened text can move the string's buffer, so the pointer set by
        // ParseCommonResource has to be renewed.
        res->mPath = res->mPathStr.c_str();
        res->mSize = IntAttr(element, L"size", 0);
        res->mBold = element->GetAttributeBool(L"bold", false);
        res->mItalic = element->GetAttributeBool(L"italic", false);
        res->mUnderline = element->GetAttributeBool(L"underline", false);
        res->mShadow = element->GetAttributeBool(L"shadow", false);
        // A missing size reads as 0 and fails here as well.
        if (res->mSize <= 0)
            return Fail("SysFont needs point size");
    }
    return true;
}

bool ResourceManager::ParseKelAnimResource(XMLElement* element)
{
    return ParseRecord<KelAnimRes>(element, ResType_KelAnim) != nullptr;
}

bool ResourceManager::ParsePIEffectResource(XMLElement* element)
{
    return ParseRecord<PIEffectRes>(element, ResType_PIEffect) != nullptr;
}

bool ResourceManager::ParseRenderEffectResource(XMLElement* element)
{
    RenderEffectRes* res = ParseRecord<RenderEffectRes>(element, ResType_RenderEffect);
    if (res == nullptr)
        return false;
    const std::string srcPath = NarrowAttr(element, L"srcpath");
    // The default folder is added only to a source path that was given; otherwise mSrcPath stays
    // empty.
    if (!srcPath.empty())
        res->mSrcPath = mDefaultPath + srcPath;
    return true;
}

bool ResourceManager::ParseGenericResFileResource(XMLElement* element)
{
    return ParseRecord<GenericResFileRes>(element, ResType_GenericResFile) != nullptr;
}

bool ResourceManager::ParseSetDefaults(XMLElement* element)
{
    // The defaults apply to records read afterwards and carry over into later sections until they
    // are set again. Removing one slash and adding one makes "images" and "images/" both give
    // "images/".
    if (Has(element, L"path"))
        mDefaultPath = WithoutTrailingSlash(NarrowAttr(element, L"path")) + "/";
    // The prefix is joined to ids directly, without a separator.
    if (Has(element, L"idprefix"))
        mDefaultIdPrefix = WithoutTrailingSlash(NarrowAttr(element, L"idprefix"));
    return true;
}

} // namespace Vilo
