// Resource manifests (resources.xml), parsed into a resource manager.
#include "framework/app/ResourceManager.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    const std::string name = host.Write("properties/resources.xml", data, size);
    Vilo::ResourceManager manager(&host.app);
    manager.ParseResourcesFile(name);
    return 0;
}
