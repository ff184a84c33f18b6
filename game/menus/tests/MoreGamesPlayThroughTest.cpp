// The more-games panel reached from the main menu by touch, on the built
// content, with the studio's catalogue served from loopback: the manifest
// and its tiles are downloaded and fill the panel's carousel.

#include <algorithm>
#include <string>
#include <vector>

#include "framework/online/tests/MoreGamesFixture.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/ui/MoreGamesDialog.h"

namespace {

using namespace Vilo;
using moregamestest::Png;
using moregamestest::Serve;
using playthrough::PlayThroughTest;

class MoreGamesPlayThroughTest : public PlayThroughTest {
protected:
    MoreGamesPlayThroughTest() { hostkit::settings::Override("moregames.baseURL", server.Url("/mg/")); }

    hostkit::testing::LoopbackServer server;
};

TEST_F(MoreGamesPlayThroughTest, TheHeartButtonOpensThePanelWithTheTilesOfTheServedCatalogue) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    MoreGamesManager* games = app->mMoreGamesManager.get();
    ASSERT_NE(games, nullptr);
    ASSERT_TRUE(games->NeedsSync()); // never downloaded: the panel asks the server
    const nlohmann::json manifest = {
        {"manual_version_id", 3},
        {"default_item_gap", 10},
        {"skus",
         {{{"display_name", "Gem Quest"},
           {"url", "https://store.example/gem"},
           {"image", server.Url("/img/gem.png")},
           {"image_y", "center"},
           {"nid", "n1"},
           {"vid", "v1"}},
          {{"display_name", "Tile Town"},
           {"url", "https://store.example/town"},
           {"image", server.Url("/img/town.png")},
           {"bg", server.Url("/img/town-bg.png")}}}}};
    const std::string manifestPath = games->GetManifestURL().substr(server.Url("").size());
    server.Route("GET", manifestPath, Serve(manifest.dump(), "application/json"));
    server.Route("GET", "/img/gem.png", Serve(Png(120, 80, 0xFFC02040), "image/png"));
    server.Route("GET", "/img/town.png", Serve(Png(90, 60, 0xFF20A040), "image/png"));
    server.Route("GET", "/img/town-bg.png", Serve(Png(140, 100, 0xFF101010), "image/png"));

    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    ASSERT_TRUE(RunUntil([&] { return Settled(strip) && OnTop(strip->mMoreGamesButton); }, 5000));
    Tap(strip->mMoreGamesButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 20; }, 3000)) << app->mInterfaceState;
    EXPECT_TRUE(strip->mMoreGamesButton->mHighlighted);

    auto* panel = static_cast<MoreGamesDialog*>(Slot(4));
    ASSERT_EQ(panel, app->mMoreGamesDialog);
    MyMoreGamesWidget* carousel = panel->mGamesWidget.get();
    ASSERT_TRUE(RunUntil([&] { return games->GetItemCount() == 2 && !games->IsBusy(); }, 20000));
    EXPECT_FALSE(games->Failed());
    RunFor(100);

    // One tile a game, each as large as its largest image, in a row from the
    // carousel's centre; the names arrive in the selection label.
    EXPECT_TRUE(carousel->mVisible);
    std::vector<GameInfoWidget*> tiles;
    for (Widget* child : carousel->mTable->mChildren)
        if (auto* tile = dynamic_cast<GameInfoWidget*>(child)) tiles.push_back(tile);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->mInfo->mTitle, L"Gem Quest");
    EXPECT_EQ(std::make_pair(tiles[0]->mWidth, tiles[0]->mHeight), std::make_pair(120, 80));
    EXPECT_EQ(tiles[1]->mInfo->mTitle, L"Tile Town");
    EXPECT_EQ(std::make_pair(tiles[1]->mWidth, tiles[1]->mHeight), std::make_pair(140, 100));
    for (GameInfoWidget* tile : tiles) EXPECT_TRUE(tile->mInfo->IsComplete());
    const int inset = carousel->mWidth / 2;
    EXPECT_EQ(tiles[0]->mX, inset - 60);
    EXPECT_EQ(tiles[1]->mX, inset - 60 + 120 + 10);
    EXPECT_EQ(panel->mSelectionLabel->GetText(), L"Gem Quest");
    EXPECT_EQ(panel->mPendingLoad, -1); // the load has finished

    // Downloaded once: the manifest and the three images.
    std::vector<std::string> asked;
    for (const auto& request : server.Requests()) asked.push_back(request.target);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/img/gem.png", "/img/town-bg.png", "/img/town.png", manifestPath}));
    EXPECT_FALSE(games->NeedsSync());
}

} // namespace
