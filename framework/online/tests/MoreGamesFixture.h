#pragma once

// What the more-games manager's tests share: an application on the headless
// GL stack (tiles become DeviceImages of its device), a loopback server for
// manifest and images, fixtures made in code (manifests, PNG tiles) and a
// listener that records what it hears.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app/ResourceManager.h"
#include "framework/foundation/Buffer.h"
#include "framework/graphics/ImageLib.h"
#include "framework/online/MoreGamesCache.h"
#include "framework/online/MoreGamesManager.h"
#include "framework/render/tests/GLTestKit.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"

namespace Vilo::moregamestest {

using hostkit::testing::LoopbackServer;
using hostkit::testing::Reply;

// Notes every call, with the entries as they were when added or removed.
struct Recorder : MoreGamesManagerListener {
    void ImageUpdated(Image* image, int index) override { images.push_back({image, index}); }
    void GameInfoAdded(GameInfo* info, int index) override {
        added.push_back(info);
        addedIndexes.push_back(index);
    }
    void GameInfoRemoved(GameInfo* info) override { removed.push_back(info); }

    std::vector<std::pair<Image*, int>> images;
    std::vector<GameInfo*> added;
    std::vector<int> addedIndexes;
    std::vector<GameInfo*> removed;
};

// A PNG of one colour (0xAARRGGBB), as the server sends it.
inline std::string Png(int width, int height, uint32_t argb) {
    ImageLib::Image image(width, height);
    for (int i = 0; i < width * height; ++i) image.GetBits()[i] = argb;
    const std::string path = hostkit::fs::TempDir() + "/tile.png";
    EXPECT_TRUE(ImageLib::WritePNGImage(path, &image));
    const auto bytes = hostkit::fs::ReadFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

inline Reply Serve(const std::string& body, const std::string& contentType, int status = 200) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

inline std::string FileText(const std::string& path) {
    const auto bytes = hostkit::fs::ReadFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

class MoreGamesTest : public hostkit::testing::HostTest {
public:
    static constexpr const char* kManifestPath = "/mg/games/quorvin3/ios/ipad";

protected:
    MoreGamesTest() {
        hostkit::settings::Override("moregames.baseURL", server.Url("/mg/"));
        app().SetString("RegistryKey", L"Studio\\Game");
        app().ReadFromRegistry();
        app().mResourceManager->mArtRes = 768;
    }

    ViloAppBase& app() { return *stack.app; }

    // The manager of a new run of the application, started as at the main
    // menu's end of loading.
    std::unique_ptr<MoreGamesManager> Launch() {
        auto manager = std::make_unique<MoreGamesManager>(&app(), "quorvin3", "en");
        manager->AddListener(&listener);
        manager->Init();
        return manager;
    }

    // Runs the main loop until the manager has nothing pending.
    static bool Settle(MoreGamesManager& manager) {
        return hostkit::runloop::testing::RunUntil([&] { return !manager.IsBusy(); }, 120000);
    }

    std::string Url(const std::string& path) const { return server.Url(path); }

    // The catalogue of a version: a default background, an entry with its
    // own texts and product image (keys in any case, UTF-8 texts), a stray
    // string, and an entry with its own background.
    nlohmann::json Catalogue(int version) const {
        return {{"manual_version_id", version},
                {"default_item_width", 200},
                {"default_item_gap", "12"},
                {"default_item_bg", Url("/img/bg.png")},
                {"skus",
                 {{{"DISPLAY_NAME", "Caf\u00e9 Quest"},
                   {"Text", "\u00dcber \u65e5\u672c"},
                   {"url", "https://store.example/a"},
                   {"image", Url("/img/a.png")},
                   {"image_x", "Center"},
                   {"image_y", "bottom"},
                   {"nid", "n1"},
                   {"vid", "v1"}},
                  "stray",
                  {{"display_name", "Two"}, {"image", Url("/img/b.png")}, {"bg", Url("/img/bg2.png")}, {"width", 5}}}}};
    }

    // Serves the catalogue and its four images.
    void ServeCatalogue(int version) {
        server.Route("GET", kManifestPath, Serve(Catalogue(version).dump(), "application/json"));
        server.Route("GET", "/img/a.png", Serve(Png(4, 3, kRed), "image/png"));
        server.Route("GET", "/img/b.png", Serve(Png(2, 2, kGreen), "image/png"));
        server.Route("GET", "/img/bg.png", Serve(Png(6, 5, kBlue), "image/png"));
        server.Route("GET", "/img/bg2.png", Serve(Png(6, 5, kGrey), "image/png"));
    }

    // The first launch (nothing downloaded), then the second with the
    // catalogue opened: everything is downloaded and cached.
    std::unique_ptr<MoreGamesManager> LoadedCatalogue(int version) {
        ServeCatalogue(version);
        Launch();
        std::unique_ptr<MoreGamesManager> manager = Launch();
        EXPECT_TRUE(Settle(*manager));
        manager->LoadFromCache(L"");
        EXPECT_TRUE(Settle(*manager));
        return manager;
    }

    int RequestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : server.Requests()) count += request.target == path;
        return count;
    }

    std::string CacheFileOf(const std::string& path) const { return MoreGames::TranslateToCacheFileName(Url(path)); }

    int Registry(const std::string& key) {
        int value = -1;
        app().RegistryReadInteger(key, &value);
        return value;
    }

    static constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;

    LoopbackServer server;
    gltest::GLStack stack{hostkit::gl::Api::ES2, 64, 48};
    Recorder listener;
};

} // namespace Vilo::moregamestest
