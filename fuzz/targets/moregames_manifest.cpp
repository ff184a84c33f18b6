// More-games manifests, read from the cache as a fresh catalogue and
// processed into entries; image URLs may name any cache file. Requests for
// what is not cached fail offline and are cancelled with the manager.
#include "framework/foundation/Buffer.h"
#include "framework/online/MoreGamesCache.h"
#include "framework/online/MoreGamesManager.h"
#include "fuzz/FuzzKit.h"
#include "hostkit/settings/SettingsJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    hostkit::settings::Override("net.offline", true);
    Vilo::MoreGamesManager manager(&host.app, "quorvin3", "en");
    Vilo::Buffer manifest;
    if (size > 0) manifest.WriteBytes(data, int(size));
    Vilo::MoreGames::WriteBufferToCacheFile(Vilo::MoreGames::TranslateToCacheFileName(manager.GetManifestURL()),
                                            &manifest);
    Vilo::MoreGames::WriteFinishMarker(Vilo::MoreGamesManager::GetTime());
    manager.LoadFromCache(L"");
    for (int i = 0; i < manager.GetItemCount(); ++i)
        if (manager.GetGameInfoByIndex(i) == nullptr) __builtin_trap();
    manager.Reset(true);
    return 0;
}
