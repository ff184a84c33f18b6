// rsbpack: packs a content folder and its resource manifest into a
// resource-stream bundle.
//
//   rsbpack <content folder> <manifest, relative to the folder> <output bundle>
//
// Every group of the manifest becomes a bundle group. Its images are decoded
// and stored as textures (32-bit, B, G, R, A) under their path followed by
// ".ptx", where the application looks for them; the files its other resources
// name (the exact path, or the path with any extension, since sounds are
// declared without one) and the alpha and font images are resident files.
// Atlas cuts and program-supplied records name no file. Composite groups and
// the manifest's records go into the bundle as they are declared. A malformed
// manifest, or a resource whose file is missing or does not decode, fails
// with the manifest's error or the id named.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "framework/app/ResStreams.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "tools/rsbpack/RsbWriter.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a declared path stays inside the packed folder: relative, with no
// ".." step.
bool InsideFolder(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] == '/')
        return false;
    for (const auto& part : fs::path(path))
        if (part == "..")
            return false;
    return true;
}

// The files under the folder that the declared path names, as paths relative
// to the folder: the path itself, else every "<path>.<extension>" (in name
// order, so that the bundle does not depend on the directory's order).
std::vector<std::string> FilesOf(const fs::path& root, std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::error_code error;
    if (fs::is_regular_file(root / path, error))
        return {path};
    std::vector<std::string> found;
    const fs::path declared(path);
    const fs::path folder = root / declared.parent_path();
    const std::string stem = declared.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().filename().string().rfind(stem, 0) == 0)
            found.push_back((declared.parent_path() / entry.path().filename()).generic_string());
    std::sort(found.begin(), found.end());
    return found;
}

bool FitsInt16(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

// The record as the bundle's manifest stores it; false with the id named
// when an image value does not fit the record's 16-bit fields.
bool ManifestRecord(const Vilo::ResourceManager::BaseRes& res, rsb::Resource* record, std::string* error)
{
    rsb::Resource& out = *record;
    out.mType = uint16_t(res.mType);
    out.mId = res.mId;
    out.mPath = res.mPath;
    for (const auto& [key, value] : res.mXMLAttributes)
        out.mAttributes.emplace_back(Vilo::WStringToString(key), Vilo::WStringToString(value));
    if (res.mType == Vilo::ResType_Image) {
        const auto& image = static_cast<const Vilo::ResourceManager::ImageRes&>(res);
        out.mImage.mFlags = uint16_t((image.mNoTriRep ? 1 : 0) | (image.mAtlas ? 2 : 0) | (image.mParentId.empty() ? 0 : 4));
        out.mImage.mOffsetX = int16_t(image.mOffset.x);
        out.mImage.mOffsetY = int16_t(image.mOffset.y);
        out.mImage.mAtlasX = int16_t(image.mAtlasX);
        out.mImage.mAtlasY = int16_t(image.mAtlasY);
        out.mImage.mAtlasW = int16_t(image.mAtlasW);
        out.mImage.mAtlasH = int16_t(image.mAtlasH);
        out.mImage.mRows = int16_t(image.mRows);
        out.mImage.mCols = int16_t(image.mCols);
        out.mImage.mParentId = image.mParentId;
        for (int value : {image.mOffset.x, image.mOffset.y, image.mAtlasX, image.mAtlasY, image.mAtlasW, image.mAtlasH,
                          image.mRows, image.mCols})
            if (!FitsInt16(value)) {
                *error = std::string("Image offset, atlas rectangle or cel count outside 16 bits for ") + res.mId;
                return false;
            }
    }
    return true;
}

// The files a record needs besides its own path.
std::vector<std::string> ExtraPaths(const Vilo::ResourceManager::BaseRes& res)
{
    if (res.mType == Vilo::ResType_Image) {
        const auto& image = static_cast<const Vilo::ResourceManager::ImageRes&>(res);
        return {image.mAlphaImage, image.mAlphaGridImage};
    }
    if (res.mType == Vilo::ResType_Font)
        return {static_cast<const Vilo::ResourceManager::FontRes&>(res).mImagePath};
    return {};
}

bool IsAtlasCut(const Vilo::ResourceManager::BaseRes& res)
{
    return res.mType == Vilo::ResType_Image
        && !static_cast<const Vilo::ResourceManager::ImageRes&>(res).mParentId.empty();
}

// The image decoded (with its alpha file, as the application decodes it) as
// a texture of the group; false with the id named when it does not decode.
bool AddTexture(const fs::path& root, const Vilo::ResourceManager::BaseRes& res, rsb::Group* group, std::string* error)
{
    std::string path = res.mPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage((fs::absolute(root) / path).string(), true, -1));
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        *error = std::string("Image not found or not decodable for ") + res.mId + ": " + res.mPath;
        return false;
    }
    rsb::Texture texture{std::string(res.mPath) + ".ptx", uint32_t(image->GetWidth()), uint32_t(image->GetHeight()),
                         Vilo::kResStreamFormatBGRA8888, {}, 0};
    // 0xAARRGGBB words stored little-endian are the bytes B, G, R, A.
    const auto* bytes = reinterpret_cast<const uint8_t*>(image->GetBits());
    texture.mData.assign(bytes, bytes + size_t(texture.mWidth) * texture.mHeight * 4);
    group->mTextures.push_back(std::move(texture));
    return true;
}

// Fills the bundle from the parsed manifest; false with the text on a missing
// file or a path outside the folder. A group that is a composite's child
// declares its records once, as a sub-group of the composite's manifest
// group, so that counting the composite's resources finds them.
bool Collect(Vilo::ResourceManager& manager, const fs::path& root, rsb::Bundle* bundle, std::string* error)
{
    std::map<std::string, rsb::SubGroup*> childSections;
    std::vector<rsb::ManifestGroup> compositeManifests;
    for (const auto& [name, composite] : manager.mCompositeResGroupMap) {
        rsb::ManifestGroup manifest{name, {}};
        for (const auto& child : composite.mSubGroups)
            manifest.mSubGroups.push_back({child.mName, uint32_t(child.mArtRes), uint32_t(child.mLocale), {}});
        compositeManifests.push_back(std::move(manifest));
    }
    for (rsb::ManifestGroup& manifest : compositeManifests)
        for (rsb::SubGroup& sub : manifest.mSubGroups)
            childSections.emplace(sub.mName, &sub);

    for (auto& [name, records] : manager.mResGroupMap) {
        if (name.empty())
            continue;
        rsb::Group group{name, {}, {}, true, 0};
        auto child = childSections.find(name);
        rsb::SubGroup own{name, 0, 0, {}};
        rsb::SubGroup& sub = child != childSections.end() ? *child->second : own;
        std::set<std::string> added;
        for (const Vilo::ResourceManager::BaseRes* res : records) {
            if (&sub == &own) {
                own.mArtRes = uint32_t(res->mArtRes);
                own.mLocale = uint32_t(res->mLocale);
            }
            rsb::Resource record;
            if (!ManifestRecord(*res, &record, error))
                return false;
            sub.mResources.push_back(std::move(record));
            if (res->mPath[0] == '!' || IsAtlasCut(*res))
                continue;
            if (!InsideFolder(res->mPath)) {
                *error = std::string("Resource path outside the packed folder for ") + res->mId + ": " + res->mPath;
                return false;
            }
            std::vector<std::string> files;
            if (res->mType == Vilo::ResType_Image) {
                if (!AddTexture(root, *res, &group, error))
                    return false;
            } else {
                files = FilesOf(root, res->mPath);
                if (files.empty()) {
                    *error = std::string("Resource file not found for ") + res->mId + ": " + res->mPath;
                    return false;
                }
            }
            for (const std::string& extra : ExtraPaths(*res)) {
                if (extra.empty())
                    continue;
                if (!InsideFolder(extra)) {
                    *error = std::string("Resource path outside the packed folder for ") + res->mId + ": " + extra;
                    return false;
                }
                for (const std::string& file : FilesOf(root, extra))
                    files.push_back(file);
            }
            for (const std::string& file : files)
                if (added.insert(file).second)
                    group.mFiles.push_back({file, ReadAll(root / file)});
        }
        bundle->mGroups.push_back(std::move(group));
        if (&sub == &own)
            bundle->mManifest.push_back({name, {std::move(own)}});
    }
    // A composite is a stream composite and a manifest group whose
    // sub-groups are its children with their records.
    for (rsb::ManifestGroup& manifest : compositeManifests) {
        rsb::Composite out{manifest.mName, {}};
        for (const rsb::SubGroup& child : manifest.mSubGroups)
            out.mChildren.push_back({child.mName, child.mArtRes, child.mLocale});
        bundle->mComposites.push_back(std::move(out));
        bundle->mManifest.push_back(std::move(manifest));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <content folder> <manifest> <output bundle>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // The manifest is read through the file layer, which needs its driver.
    Vilo::ViloAppBase::InitFileDriver();
    Vilo::ResourceManager manager(nullptr);
    if (!manager.ParseResourcesFile((fs::absolute(root) / argv[2]).string())) {
        std::fprintf(stderr, "rsbpack: %s: %s\n", argv[2], manager.GetErrorText().c_str());
        return 1;
    }
    rsb::Bundle bundle;
    std::string error;
    if (!Collect(manager, root, &bundle, &error) || !rsb::Check(bundle, &error) || !rsb::WriteFile(bundle, argv[3], &error)) {
        std::fprintf(stderr, "rsbpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
