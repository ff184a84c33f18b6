// What the board's presentation needs of the application.
#include <algorithm>

#include "framework/app/ResourceManager.h"
#include "game/app/Qv3App.h"

namespace Vilo {

bool Qv3App::LoadContentOffMainThread(const std::string& group) {
    return mResourceManager != nullptr && mResourceManager->LoadResources(group);
}

void Qv3App::AdoptContentLoadedOffMainThread(const std::string& group) {
    if (!IsGroupLoaded(group)) {
        mLoadedGroups.push_back(group);
    } else if (mResourceManager != nullptr) {
        mResourceManager->DeleteResources(group);
    }
}

} // namespace Vilo
