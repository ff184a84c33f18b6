#pragma once

#include <map>
#include <memory>
#include <string>

namespace Qo::Tarvel::BaseInternal {

// A portable SDK component: the six lifecycle stages, each doing nothing
// unless overridden. It may be a secondary base beside a service interface.
class TarvelCppComponent {
public:
    virtual ~TarvelCppComponent() = default;
    virtual void setup() {}
    virtual void restore() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void cleanup() {}
    virtual void teardown() {}
};

// The portable registry by id. Registering also registers the component with
// the SDK core (which this creates on first use), so one ordered list drives
// both halves.
class TarvelCppComponentManager {
public:
    static void registerComponent(const std::string& componentId, std::shared_ptr<TarvelCppComponent> component);
    // The component, or empty when the id is not registered.
    static std::shared_ptr<TarvelCppComponent> getComponent(const std::string& componentId);
    // The component as a T; empty (with a log line) when it is of another type.
    template <class T>
    static std::shared_ptr<T> getComponent(const std::string& componentId);

private:
    static void logCastError(const std::string& componentId);
};

template <class T>
std::shared_ptr<T> TarvelCppComponentManager::getComponent(const std::string& componentId) {
    std::shared_ptr<TarvelCppComponent> component = getComponent(componentId);
    if (!component)
        return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(component);
    if (!typed)
        logCastError(componentId);
    return typed;
}

// One static instance per portable component creates and registers it
// before main. Registration order is the order in which these instances are
// constructed, which C++ fixes only within one file: the SDK's registrars are
// therefore all defined in one file, in the SDK's order (the network client
// manager, the network service, then the age-compliance service).
template <class T>
class TarvelCppComponentRegistrar {
public:
    explicit TarvelCppComponentRegistrar(const std::string& componentId) {
        TarvelCppComponentManager::registerComponent(componentId, std::make_shared<T>());
    }
};

} // namespace Qo::Tarvel::BaseInternal
