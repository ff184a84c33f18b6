#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ImageLib {
class Image;
}

namespace Vilo {

class Buffer;

// The more-games catalogue's files: a folder under the platform caches folder
// holding the manifest, the tile images and the "finish.ok" marker, and a
// second folder that keeps the previous catalogue while a new version loads.
// Names given to these functions are full paths.
namespace MoreGames {

// "<caches>/moregames/" and "<caches>/moregames.tmp/".
std::string GetCachesDir();
std::string GetCachesTmpDir();

// The cache file of a URL: without a leading "http:" and leading "/", every
// other "/" turned into "_". A name that is not one plain path component
// ([A-Za-z0-9._-], not "." or "..", not the marker's name) is replaced by
// the hex SHA-256 of the URL, so no URL reaches outside the folder.
std::string TranslateToCacheFileName(const std::string& url);

bool WriteBufferToCacheFile(const std::string& name, const Buffer* buffer);
// False when the file cannot be read.
bool ReadBufferFromCacheFile(const std::string& name, Buffer* buffer);
bool CacheFileExists(const std::string& name);
bool DeleteCacheFile(const std::string& name);
// Deletes the files of the cache folder; sub-folders stay.
void ClearCacheFiles();
// Copies the cache folder's files to the temporary folder; fails when the
// temporary folder already exists.
bool CopyCacheFilesToTmp();
// When both folders exist the temporary one replaces the cache folder.
void ReplaceCacheWithTmp();
void ClearTmp();

// A tile image as stored: i32 width, i32 height, then width x height ARGB
// pixels, row by row (little-endian).
bool WriteImageToCacheFile(const std::string& name, const ImageLib::Image& image);
// Null when the file is missing, its size is beyond the framework's image
// limits, or its length is not 8 + 4 x width x height.
std::unique_ptr<ImageLib::Image> ReadImageFromCacheFile(const std::string& name);

// The "finish.ok" marker: i16 256, then the i64 seconds of the last complete
// download. A marker whose first field is not 256 counts as absent.
bool WriteFinishMarker(int64_t seconds);
std::optional<int64_t> ReadFinishMarker();

} // namespace MoreGames
} // namespace Vilo
