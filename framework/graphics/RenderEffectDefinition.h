#pragma once

#include <string>
#include <vector>

namespace Vilo {

// The device-independent form of a render effect: the raw bytes of its effect
// file, the path of its source and the format of the bytes (the file's
// extension). The bytes are never interpreted here; the GPU devices compile them.
class RenderEffectDefinition {
public:
    std::vector<unsigned char> mData;
    std::string mSrcFilePath;
    std::string mDataFormat;

    // Copies size bytes from data; always true.
    bool LoadFromMem(int size, const void* data, const std::string& srcPath, const std::string& dataFormat);
    // Reads "<dir>/<name>.kelfx", whatever extension path has; false when the
    // file cannot be read, and the definition is then unchanged.
    bool LoadFromFile(const std::string& path, const std::string& srcPath);
};

} // namespace Vilo
