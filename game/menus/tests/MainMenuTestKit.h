#pragma once

// The main menu as the shell sets it up, over the shell's test kit: a named
// player, the services wrapper with its consent answered, loading finished.

#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenu.h"
#include "game/services/PNSService.h"

namespace gametest {

class MainMenuTest : public ShellTest {
protected:
    MainMenuTest() {
        MainMenu::sServicesStarted = false;
        MainMenu::mScrollwidgetPage = 0;
        PNSService::Cleanup();
        wrapper()->mConsentFlowDone = true;
        app->mLoaded = true; // the loading thread has finished
        SOUND_VOICE_WELCOMEBACK = 77;
    }
    ~MainMenuTest() override {
        DropMenu();
        MainMenu::sServicesStarted = false;
        PNSService::Cleanup();
        SOUND_VOICE_WELCOMEBACK = -1;
    }
    static Ostrel::WendrelWrapper* wrapper() { return Ostrel::WendrelWrapper::GetInstance(); }

    // The main menu as the shell sets it up: sized, in the tree, focused, in the loading state.
    MainMenu* MakeMenu() {
        DropMenu();
        menu = new MainMenu();
        menu->Resize(0, 0, app->mWidth, app->mHeight);
        manager()->AddWidget(menu);
        app->mMainMenu = menu;
        app->GoToInterfaceState(0, false);
        return menu;
    }
    void DropMenu() {
        if (menu == nullptr) return;
        app->mMainMenu = nullptr;
        app->mInterfaceWidgets[2] = nullptr;
        manager()->RemoveWidget(menu);
        delete menu;
        menu = nullptr;
    }
    // Updates until loading completes; the number of updates it took.
    int UpdateUntilComplete() {
        int updates = 0;
        // The application's update count drives the loader's fade, which
        // ends before the menu counts as loaded.
        while (!menu->mLoadingComplete && updates < 5000) {
            menu->Update();
            ++app->mUpdateCount;
            ++updates;
        }
        return updates;
    }

    MainMenu* menu = nullptr;
};

} // namespace gametest
