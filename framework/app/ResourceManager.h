#pragma once

#include <exception>
#include <list>
#include <map>
#include <string>

#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"

namespace Vilo {

class ViloAppBase;

// Owns one record per declared resource and loads and releases resources by
// group, counting their holders.
class ResourceManager {
public:
    explicit ResourceManager(ViloAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    ViloAppBase* mApp;
    int mArtRes = 0;
    int mLocale = 0x454E5553; // ENUS
};

} // namespace Vilo
