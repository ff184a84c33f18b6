#include "framework/app/ResourceManager.h"

namespace Vilo {

ResourceManager::ResourceManager(ViloAppBase* app)
    : mApp(app)
{
}

ResourceManager::~ResourceManager() = default;

} // namespace Vilo
