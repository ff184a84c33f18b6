#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppComponent.h"

#include "sdk/publisher/Cpp/TarvelBase2/platform/iOS/TarveliOSComponentWrapper.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

namespace Qo::Tarvel::BaseInternal {
namespace {

// The registry's state: made on first use, never freed.
struct TarvelCppComponentManagerImpl {
    std::map<std::string, std::shared_ptr<TarveliOSComponentWrapper>> components;
};

TarvelCppComponentManagerImpl& Impl() {
    static auto* impl = new TarvelCppComponentManagerImpl;
    return *impl;
}

} // namespace

void TarvelCppComponentManager::registerComponent(const std::string& componentId,
                                                  std::shared_ptr<TarvelCppComponent> component) {
    TarvelCppComponentManagerImpl& impl = Impl();
    auto wrapper = std::make_shared<TarveliOSComponentWrapper>(std::move(component), componentId);
    TarvelBase::registerComponent(wrapper, componentId);
    impl.components[componentId] = wrapper;
}

std::shared_ptr<TarvelCppComponent> TarvelCppComponentManager::getComponent(const std::string& componentId) {
    TarvelCppComponentManagerImpl& impl = Impl();
    auto it = impl.components.find(componentId);
    return it == impl.components.end() ? nullptr : it->second->getComponent();
}

void TarvelCppComponentManager::logCastError(const std::string& componentId) {
    TarvelLog::getComponent().writeTitle(TARVEL_LOG_ERROR, "CppComponentManager",
                                         "getComponent(%s) : Error casting component", componentId.c_str());
}

} // namespace Qo::Tarvel::BaseInternal
