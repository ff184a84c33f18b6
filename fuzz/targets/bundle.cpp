// Resource-stream bundles: opened, every group of the seed loaded, files,
// textures and the manifest looked up, a composite deleted.
#include <memory>

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    static bool attached = false;
    if (!attached) {
        host.app.mResStreamsDriver->InitWithApp(&host.app); // the application's own driver
        attached = true;
    }
    host.Write("main.rsb", data, size);
    Vilo::ResStreamsManager streams(&host.app);
    if (!streams.InitializeWithRSB("main.rsb")) return 0;
    for (const char* group : {"Common", "Extra", "Menu"}) streams.ForceLoadGroup(group, "");
    unsigned char* bytes = nullptr;
    unsigned length = 0;
    streams.GetResidentFileBuffer(Vilo::ResStreamsManager::kNoGroup, "a.txt", &bytes, &length);
    Vilo::Image* image = nullptr;
    if (streams.GetImage(Vilo::ResStreamsManager::kNoGroup, "t.ptx", &image)) delete image;
    Vilo::ResourceManager manager(&host.app);
    streams.LoadResourcesManifest(&manager);
    streams.DeleteGroup("Menu");
    return 0;
}
