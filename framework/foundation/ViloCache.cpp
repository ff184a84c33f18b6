#include "framework/foundation/ViloCache.h"

namespace Vilo {

ViloCache gViloCache;

bool ViloCache::Connected() {
    return false;
}

bool ViloCache::GetData(const std::string&, const std::string&, void**, int*) {
    return false;
}

void ViloCache::FreeGetData(void*) {}

void* ViloCache::AllocSetData(const std::string&, const std::string&, int) {
    return nullptr;
}

bool ViloCache::SetData(void*) {
    return false;
}

void ViloCache::FreeSetData(void*) {}

void ViloCache::SetFileDeps(const std::string&, const std::string&, const std::string&) {}

} // namespace Vilo
