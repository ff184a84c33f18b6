#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "hostkit/dispatch/Dispatch.h"

// A process-wide store of texts the SDK's modules share. Reads run in
// parallel; writes and the "*init"/"*destroy" plugin commands run alone, in
// order, after what was submitted before them. The store empties when the
// last registered plugin leaves.
namespace ulqcentralservices {

class UCSStringStore {
public:
    static UCSStringStore& Instance();

    std::optional<std::string> get(const std::string& key);
    // Nothing as the value removes the key.
    void set(const std::string& key, std::optional<std::string> value);

private:
    UCSStringStore();
    void runCommand(const std::string& command, const std::string& plugin);

    std::map<std::string, std::string> mStore;
    std::set<std::string> mInitializedPlugins;
    const std::set<std::string> mPluginNames;
    std::shared_ptr<hostkit::dispatch::Queue> mQueue;
};

} // namespace ulqcentralservices
