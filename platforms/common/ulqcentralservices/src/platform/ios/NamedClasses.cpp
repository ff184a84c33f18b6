/*
 * Keeps a map from class name to a type and a function that yields the shared instance. The typed
 * templates in the header register and look up through the two erased methods, which share one
 * mutex-guarded registry.
 */
#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"

#include <map>
#include <mutex>

#include "platforms/common/ulqcentralservices/src/platform/ios/UCSStringStore.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/eventbus_server_objc.h"

namespace ulqcentralservices {
namespace {

struct Entry {
    std::type_index type;
    std::function<void*()> instance;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

// Filled on first use with the classes this library provides.
Registry& registry() {
    // Built once by the static initialiser and never deleted, so lookups still find it while other
    // statics are being destroyed.
    static Registry* r = [] {
        auto* made = new Registry;
        made->entries.emplace("UCSStringStore",
                              Entry{typeid(UCSStringStore), [] { return static_cast<void*>(&UCSStringStore::Instance()); }});
        made->entries.emplace("UlqEventBusIOS", Entry{typeid(UlqEventBusIOS), [] {
                                  return static_cast<void*>(&UlqEventBusIOS::sharedInstance());
                              }});
        return made;
    }();
    return *r;
}

} // namespace

void NamedClasses::addErased(const std::string& name, std::type_index type, std::function<void*()> instance) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.insert_or_assign(name, Entry{type, std::move(instance)});
}

void* NamedClasses::lookupErased(const std::string& name, std::type_index type) {
    std::function<void*()> instance;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto found = r.entries.find(name);
        // The type must match exactly, since the caller casts the returned void pointer to it.
        if (found == r.entries.end() || found->second.type != type) return nullptr;
        instance = found->second.instance;
    }
    // Called after the lock is released, so the function may itself use NamedClasses without
    // blocking on the mutex.
    return instance();
}

} // namespace ulqcentralservices
