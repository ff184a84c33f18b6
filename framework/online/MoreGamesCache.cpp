/*
 * Keeps downloaded catalogue files in one flat folder and a backup of them in a second one. A URL
 * is turned into a full path inside the folder; buffers, images and the completion marker are then
 * read or written there through the application object, while searching, deleting and moving go
 * through the file driver. A replacement starts by copying the files to the backup folder, and
 * ends by dropping that backup on success or moving it over the cache on failure. Without the
 * application object or the driver, reads and writes report failure.
 */
#include "framework/online/MoreGamesCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/SHA256.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageLib.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/fs/Fs.h"

namespace Vilo::MoreGames {

namespace {

// Pixels are written and read back as raw bytes with no swapping, so only a little-endian host
// produces the stored format.
static_assert(std::endian::native == std::endian::little, "cached pixels are stored as they lie in memory");

constexpr const char* kMarkerName = "finish.ok";
constexpr short kMarkerVersion = 256;
constexpr size_t kImageHeaderBytes = 8;
// The longest name one path component may have.
constexpr size_t kMaxNameLength = 255;

// Refusing the marker's name keeps a downloaded file from overwriting the marker and making a
// partial catalogue look finished.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == ".." || name == kMarkerName)
        return false;
    // The ranges are spelled out, so the answer does not depend on the locale; a name with %, ?, :
    // or a byte above 127 fails and gets hashed.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

std::string HexSHA256(const std::string& text) {
    SHA256Context context;
    SHA256Init(&context);
    SHA256Update(&context, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
    unsigned char digest[32];
    SHA256Final(&context, digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool FolderExists(const std::string& path) {
    bool isFolder = false;
    return gFileDriver != nullptr && gFileDriver->FileExists(path, &isFolder) && isFolder;
}

// Calls visit with the name of every file (not folder) of the cache folder.
void ForEachCacheFile(const std::function<void(const std::string&)>& visit) {
    if (gFileDriver == nullptr) return;
    FileSearchInfo info;
    IFileSearch* search = gFileDriver->FileSearchStart(GetCachesDir() + "*", &info);
    // FileSearchStart already fills info with the first match, so the body runs before the first
    // FileSearchNext.
    for (bool found = search != nullptr; found; found = gFileDriver->FileSearchNext(search, &info))
        if (!info.mIsFolder) visit(info.mName);
    gFileDriver->FileSearchEnd(search);
}

} // namespace

std::string GetCachesDir() { return hostkit::fs::CachesDir() + "/moregames/"; }

std::string GetCachesTmpDir() { return hostkit::fs::CachesDir() + "/moregames.tmp/"; }

// Once the scheme is cut, //host/a/b.png becomes host_a_b.png. Only http: is cut, so an https URL
// keeps its colon, fails the name check and is hashed whole.
std::string TranslateToCacheFileName(const std::string& url) {
    std::string name = url;
    if (name.starts_with("http:")) name.erase(0, 5);
    // A name made of slashes alone is erased completely and, being empty, falls back to the hash.
    name.erase(0, name.find_first_not_of('/'));
    std::replace(name.begin(), name.end(), '/', '_');
    return GetCachesDir() + (IsPlainFileName(name) ? name : HexSHA256(url));
}

bool WriteBufferToCacheFile(const std::string& name, const Buffer* buffer) {
    return gViloAppBase != nullptr && gViloAppBase->WriteBufferToFile(name, buffer);
}

bool ReadBufferFromCacheFile(const std::string& name, Buffer* buffer) {
    return gViloAppBase != nullptr && gViloAppBase->ReadBufferFromFile(name, buffer);
}

bool CacheFileExists(const std::string& name) { return gFileDriver != nullptr && gFileDriver->FileExists(name); }

bool DeleteCacheFile(const std::string& name) { return gFileDriver != nullptr && gFileDriver->DeleteFile(name); }

void ClearCacheFiles() {
    ForEachCacheFile([](const std::string& name) { DeleteCacheFile(GetCachesDir() + name); });
}

bool CopyCacheFilesToTmp() {
    const std::string tmp = GetCachesTmpDir();
    // An existing backup is left alone, because it may hold the last finished catalogue while the
    // cache already holds part of a newer one.
    if (gFileDriver == nullptr || gFileDriver->FileExists(tmp)) return false;
    gFileDriver->MakeFolders(tmp);
    bool copied = true;
    ForEachCacheFile([&](const std::string& name) {
        Buffer buffer;
        // The earlier result comes last in the chain, so one failed file does not stop the others
        // from being copied. The marker is copied like the rest, which lets a restored catalogue
        // keep its download time.
        copied = ReadBufferFromCacheFile(GetCachesDir() + name, &buffer) &&
                 WriteBufferToCacheFile(tmp + name, &buffer) && copied;
    });
    return copied;
}

void ReplaceCacheWithTmp() {
    if (!FolderExists(GetCachesDir()) || !FolderExists(GetCachesTmpDir())) return;
    gFileDriver->DeleteTree(GetCachesDir());
    gFileDriver->MoveFile(GetCachesTmpDir(), GetCachesDir());
}

void ClearTmp() {
    if (FolderExists(GetCachesTmpDir())) gFileDriver->DeleteTree(GetCachesTmpDir());
}

bool WriteImageToCacheFile(const std::string& name, const ImageLib::Image& image) {
    Buffer buffer;
    buffer.WriteInt32(image.GetWidth());
    buffer.WriteInt32(image.GetHeight());
    const size_t pixels = PixelCount(image.GetWidth(), image.GetHeight());
    if (pixels > 0)
        buffer.WriteBytes(reinterpret_cast<const unsigned char*>(image.GetBits()), static_cast<int>(pixels * 4));
    return WriteBufferToCacheFile(name, &buffer);
}

std::unique_ptr<ImageLib::Image> ReadImageFromCacheFile(const std::string& name) {
    // A file longer than the largest image is not read at all.
    if (gFileDriver == nullptr || !gFileDriver->FileExists(name) ||
        gFileDriver->GetFileSize(name) > kImageHeaderBytes + 4 * kMaxImagePixels)
        return nullptr;
    Buffer buffer;
    if (!ReadBufferFromCacheFile(name, &buffer)) return nullptr;
    const size_t length = static_cast<size_t>(buffer.GetDataLen());
    if (length < kImageHeaderBytes) return nullptr;
    const long width = buffer.ReadInt32();
    const long height = buffer.ReadInt32();
    // For 2 x 3 pixels the file must be 8 + 24 = 32 bytes long. The exact match keeps the copy
    // below within the file's data.
    if (!IsValidImageSize(width, height) || length != kImageHeaderBytes + 4 * PixelCount(width, height))
        return nullptr;
    auto image = std::make_unique<ImageLib::Image>(static_cast<int>(width), static_cast<int>(height));
    if (length > kImageHeaderBytes)
        std::memcpy(image->GetBits(), buffer.GetDataPtr() + kImageHeaderBytes, length - kImageHeaderBytes);
    return image;
}

bool WriteFinishMarker(int64_t seconds) {
    Buffer buffer;
    buffer.WriteInt16(kMarkerVersion);
    buffer.WriteInt64(seconds);
    return WriteBufferToCacheFile(GetCachesDir() + kMarkerName, &buffer);
}

std::optional<int64_t> ReadFinishMarker() {
    Buffer buffer;
    // The reads advance through the buffer, so the version must be taken before the seconds.
    if (!ReadBufferFromCacheFile(GetCachesDir() + kMarkerName, &buffer) || buffer.ReadInt16() != kMarkerVersion)
        return std::nullopt;
    return buffer.ReadInt64();
}

} // namespace Vilo::MoreGames
