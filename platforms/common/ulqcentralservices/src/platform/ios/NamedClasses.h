#pragma once

#include <functional>
#include <string>
#include <typeindex>

// Shared instances that the platform modules reach by class name at run time
// ("UCSStringStore", "UlqEventBusIOS"), as they would look a class up by its
// name in an object runtime.
namespace ulqcentralservices {

class NamedClasses {
public:
    // Registers (or replaces) the shared instance reached under a name.
    template <class T>
    static void add(const std::string& name, std::function<T&()> instance) {
        addErased(name, typeid(T), [instance] { return static_cast<void*>(&instance()); });
    }
    // The instance under the name; null for an unknown name or another type.
    template <class T>
    static T* instance(const std::string& name) {
        return static_cast<T*>(lookupErased(name, typeid(T)));
    }

private:
    static void addErased(const std::string& name, std::type_index type, std::function<void*()> instance);
    static void* lookupErased(const std::string& name, std::type_index type);
};

} // namespace ulqcentralservices
