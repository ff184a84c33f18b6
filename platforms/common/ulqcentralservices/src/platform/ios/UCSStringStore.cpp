/*
 * Holds string values shared by key between plugins, and clears them when a destroy command leaves
 * no plugin initialised. Reads and writes go through one concurrent queue; the reserved keys
 * "*init" and "*destroy" are commands sent through set, with the plugin name as the value.
 */
#include "platforms/common/ulqcentralservices/src/platform/ios/UCSStringStore.h"

#include "hostkit/log/Log.h"

namespace ulqcentralservices {
namespace {

void logLine(const std::string& text) { hostkit::log::Write(hostkit::log::Stream::System, text); }

} // namespace

UCSStringStore& UCSStringStore::Instance() {
    static UCSStringStore* store = new UCSStringStore;
    return *store;
}

UCSStringStore::UCSStringStore()
    : mPluginNames{"ulqads",  "ulqanalytics",  "ulqapptracking",     "ulqcentralservices",
                   "ulqiap",  "ulqmarketing",  "ulqcustomersupport"},
      mQueue(hostkit::dispatch::Concurrent("csdk.ulqcentralservices.stringstore")) {}

std::optional<std::string> UCSStringStore::get(const std::string& key) {
    std::optional<std::string> value;
    // Sync returns after the block has run, so the block may fill the local by reference.
    mQueue->Sync([&] {
        auto found = mStore.find(key);
        if (found != mStore.end()) value = found->second;
    });
    return value;
}

void UCSStringStore::set(const std::string& key, std::optional<std::string> value) {
    // The barrier keeps this write apart from reads and other writes on the queue. An empty
    // optional removes the key.
    mQueue->BarrierAsync([this, key, value = std::move(value)] {
        if (key == "*init" || key == "*destroy") runCommand(key, value.value_or(""));
        else if (value) mStore[key] = *value;
        else mStore.erase(key);
    });
}

void UCSStringStore::runCommand(const std::string& command, const std::string& plugin) {
    if (!mPluginNames.count(plugin)) {
        logLine("SS: Unsupported plugin: " + plugin);
        return;
    }
    if (command == "*init") {
        if (!mInitializedPlugins.insert(plugin).second) logLine("SS: " + plugin + " is already initialized");
        return;
    }
    if (!mInitializedPlugins.erase(plugin)) logLine("SS: " + plugin + " has not been initialized");
    // Plugins form a set, not a count: two "*init" for "ulqads" are undone by one "*destroy". With
    // "ulqiap" also initialised, the values stay until it is destroyed too.
    if (mInitializedPlugins.empty()) {
        hostkit::log::Write(hostkit::log::Stream::System, "SS: clear", hostkit::log::Level::Info);
        mStore.clear();
    }
}

} // namespace ulqcentralservices
