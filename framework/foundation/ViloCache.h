#pragma once

#include <string>

namespace Vilo {

// The framework's data cache: entries of bytes stored under a name and a
// kind, with the files they depend on. This platform has no cache service,
// so it is never connected, every lookup misses and every store is dropped;
// callers test Connected() first.
class ViloCache {
public:
    static bool Connected();
    static bool GetData(const std::string& name, const std::string& kind, void** data, int* size);
    static void FreeGetData(void* data);
    static void* AllocSetData(const std::string& name, const std::string& kind, int size);
    static bool SetData(void* data);
    static void FreeSetData(void* data);
    static void SetFileDeps(const std::string& name, const std::string& kind, const std::string& file);
};

extern ViloCache gViloCache;

} // namespace Vilo
