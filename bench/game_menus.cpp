// The end-game menu after a Lightning game on a 1024 x 768 memory screen:
// one widget update and one full draw per frame, beside an empty frame (the
// same application with no panel shown) in the same run.
//   menus/endgame_lightning   the menu on its breakdown page: ten sections
//   menus/empty               the reference: update and draw of an empty screen
// The menu's art is stand-ins of one colour; the rank bar's sparkles are the
// shipped effect. Items per second are frames per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/GameBenchKit.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/menus/EndGameMenu.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/player/Profile.h"
#include "game/ui/PageScroller.h"
#include "hostkit/testing/BuildPath.h"

namespace {

using namespace Vilo;

using benchkit::BenchFont;
using benchkit::Solid;
using hostkit::testing::BuildPath;

struct Scene {
    Scene() {
        setenv("QV3_HEADLESS", "1", 1);
        app = std::make_unique<Qv3App>();
        app->mAutoStartLoadingThread = false;
        static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
        screen.Create(app->mWidth, app->mHeight);
        app->mWidgetManager->mScreenImage = &screen;
        app->Start();
        FONT_HUGE = FONT_DIALOG = FONT_SUBHEADER = FONT_SCROLL_AREA = &font;
        for (Image** image : {&IMAGE_DIALOG_DIALOG_BG, &IMAGE_DIALOG_FRAME, &IMAGE_GAMEOVER_MENU_SCOREHOLDER,
                              &IMAGE_GAMEOVER_MENU_BOXCOLOR01, &IMAGE_GAMEOVER_MENU_BOXCOLOR02,
                              &IMAGE_GAMEOVER_MENU_BOXCOLOR03, &IMAGE_GAMEOVER_MENU_BOXSHADOW01,
                              &IMAGE_DIALOG_LISTBOX_SHADOW, &IMAGE_DIALOG_ICON_FLAME_LRG,
                              &IMAGE_DIALOG_FRAME_DECAL_TOP, &IMAGE_DIALOG_FRAME_DECAL_BOTTOM,
                              &IMAGE_DIALOG_SWIPE_CARD, &IMAGE_PPS0, &IMAGE_RANKUP_ENDPIECE}) {
            images.push_back(Solid(48, 48, 0xE0806040));
            *image = images.back().get();
        }
        // The rank bar's sparkles, as the game ships them.
        const std::string effect = BuildPath("QV3_CONTENT_STAGE_DIR") + "/particles/levelbar_pink/levelbar_pink.kpf";
        if (!pink.LoadEffect(effect)) {
            std::fprintf(stderr, "bench_game_menus: cannot load %s\n", effect.c_str());
            std::abort();
        }
        PIEFFECT_LEVELBAR_PINK = &pink;
        app->mProfile = &profile;
        board = new SpeedBoard();
        board->Resize(0, 0, app->mWidth, app->mHeight);
        for (int i = 0; i < 10; ++i) board->mPointBreakdown.push_back({1000 * i, 500, 250 * i, 0, 0});
        app->mBoard = board;
        app->mGameMode = 4;
        menu = std::make_unique<EndGameMenu>();
        app->mWidgetManager->AddWidget(menu.get());
        app->mInterfaceWidgets[6] = menu.get();
        app->mInterfaceStateTable[3].mShownSlots = 1u << 6;
        app->mInterfaceStateTable[1].mShownSlots = 0;
    }
    // The menu leaves the widget tree before it goes: a widget does not
    // detach itself. The members go in reverse order: the menu, then the
    // images (registered with the application), then the application.
    ~Scene() {
        app->mInterfaceWidgets[6] = nullptr;
        app->mWidgetManager->RemoveWidget(menu.get());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app->UpdateFrames();
            app->mWidgetManager->DrawScreen();
        }
    }

    BenchFont font;
    MemoryImage screen;
    Profile profile;
    std::unique_ptr<Qv3App> app;
    std::vector<std::unique_ptr<MemoryImage>> images;
    PIEffect pink;
    SpeedBoard* board = nullptr;
    std::unique_ptr<EndGameMenu> menu;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void EndGameLightning(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.menu->SetMode(4);
    scene.app->GoToInterfaceState(3, false);
    scene.menu->GetStatsFromBoard(scene.board);
    scene.menu->mPageScroller->GoToPage(2, false);
    scene.Frames(300);
    for (auto _ : state) scene.Frames(1);
    state.SetItemsProcessed(state.iterations());
}

void Empty(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.app->GoToInterfaceState(1, false);
    scene.Frames(300);
    for (auto _ : state) scene.Frames(1);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(EndGameLightning)->Name("menus/endgame_lightning");
BENCHMARK(Empty)->Name("menus/empty");

} // namespace
