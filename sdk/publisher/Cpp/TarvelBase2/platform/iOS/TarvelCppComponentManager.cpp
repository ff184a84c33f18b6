/*
 * Keeps the registry of portable components by id and hands each one to the platform core inside a
 * wrapper. Registration stores the same wrapper in both places, lookup unwraps it again, and
 * portableComponents() lists the wrappers for a core that has to take them over.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppComponent.h"

#include "sdk/publisher/Cpp/TarvelBase2/platform/iOS/TarveliOSComponentWrapper.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <vector>

namespace Qo::Tarvel::BaseInternal {
namespace {

// The registry's state: made on first use, never freed. The ids are kept in
// registration order too, the order in which every new core joins them.
struct TarvelCppComponentManagerImpl {
    std::map<std::string, std::shared_ptr<TarveliOSComponentWrapper>> components;
    std::vector<std::string> order;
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
    // A repeated id replaces the wrapper but keeps its first place: registering A, B, A leaves the
    // order A, B. The test must run before the assignment below, which would make contains() true.
    if (!impl.components.contains(componentId))
        impl.order.push_back(componentId);
    impl.components[componentId] = wrapper;
}

std::shared_ptr<TarvelCppComponent> TarvelCppComponentManager::getComponent(const std::string& componentId) {
    TarvelCppComponentManagerImpl& impl = Impl();
    auto it = impl.components.find(componentId);
    // An unknown id answers a null pointer.
    return it == impl.components.end() ? nullptr : it->second->getComponent();
}

void TarvelCppComponentManager::logCastError(const std::string& componentId) {
    TarvelLog::getComponent().writeTitle(TARVEL_LOG_ERROR, "CppComponentManager",
                                         "getComponent(%s) : Error casting component", componentId.c_str());
}

} // namespace Qo::Tarvel::BaseInternal

std::vector<std::pair<std::string, TarvelComponentRef>> TarvelBaseCore::portableComponents() {
    const Qo::Tarvel::BaseInternal::TarvelCppComponentManagerImpl& impl = Qo::Tarvel::BaseInternal::Impl();
    std::vector<std::pair<std::string, TarvelComponentRef>> components;
    // at() finds each id, because registerComponent() puts an id into both containers and nothing
    // here removes one.
    for (const std::string& id : impl.order)
        components.emplace_back(id, impl.components.at(id));
    return components;
}
