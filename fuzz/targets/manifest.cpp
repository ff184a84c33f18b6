// Resource manifests (resources.xml), parsed into a resource manager, and
// every group they declare loaded and deleted: aliases and their cycles,
// atlas parents and plain files meet the loaders.
#include <string>
#include <vector>

#include "framework/app/ResourceManager.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    const std::string name = host.Write("properties/resources.xml", data, size);
    Vilo::ResourceManager manager(&host.app);
    manager.ParseResourcesFile(name);
    std::vector<std::string> groups;
    for (const auto& entry : manager.mResGroupMap) groups.push_back(entry.first);
    for (const auto& entry : manager.mCompositeResGroupMap) groups.push_back(entry.first);
    for (const std::string& group : groups) {
        manager.LoadResources(group);
        manager.DeleteResources(group);
    }
    return 0;
}
