#pragma once

// Internals shared by the image loaders: error reporting, whole-file reads
// through the pak layer and the decoders working on bytes in memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/ImageLib.h"

namespace ImageLib::Detail {

// Records why loading `file` failed (readable through GetLoadError).
void SetLoadError(const std::string& file, const std::string& reason);
void ClearLoadError();

// Reads the whole file through the pak layer with the given search order;
// false when it cannot be opened.
bool ReadWholeFile(const std::string& path, int searchOrder, std::vector<uint8_t>& out);

// A new image of the given size with zeroed pixels, or null (error recorded)
// when the size is beyond the framework's image size limit.
Image* NewImage(int width, int height, const std::string& name);

// Decoders over bytes in memory. `consumed` receives the number of bytes the
// decoder read; name only labels errors.
Image* DecodeGIF(const uint8_t* data, size_t size, size_t& consumed, const std::string& name);
Image* DecodePNG(const uint8_t* data, size_t size, size_t& consumed, const std::string& name);

} // namespace ImageLib::Detail
