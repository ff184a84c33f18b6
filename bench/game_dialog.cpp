// A game dialog over a menu panel on a 1024 x 768 memory screen: the panel's
// frame, labels and buttons, the veil and the dialog's frame, labels and two
// buttons, one widget update and one full draw per frame.
//   dialog/fading   the dialog held halfway through its fade and zoom in, so
//                   every frame draws it translucent and scaled (in pieces)
//   dialog/open     the same screen with the dialog fully open (reference)
// Items per second are frames per second.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/GameBenchKit.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3Widget.h"

namespace {

using namespace Vilo;

using benchkit::BenchFont;
using benchkit::Solid;

// The menu panel: a framed screen with a heading, a text block and three buttons.
class MenuPanel : public Qv3Widget {
public:
    MenuPanel() : Qv3Widget(6, true, 20) {
        Resize(40, 40, 944, 688);
        auto* heading = new Label(FONT_HUGE, L"OPTIONS", 0, 0);
        heading->Resize(472, 60, 0, 0);
        AddWidget(heading);
        auto* text = new Label(FONT_DIALOG, L"Music, sounds and the rest of the settings live here.", 0, 0);
        text->SetTextBlock(TRect<int>(60, 120, 820, 120), false);
        text->SetTextBlockEnabled(true);
        AddWidget(text);
        for (int i = 0; i < 3; ++i) {
            auto* button = new Qv3Button(i, this, 3, false);
            button->SetLabel(L"BUTTON");
            button->Resize(100 + 260 * i, 400, 220, 60);
            AddWidget(button);
        }
    }
    void Draw(Graphics* g) override { DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), true, 1, 1, mTopButton); }
};

// The headless game with its screen, resources and the panel shown, made once.
struct Scene {
    Scene() {
        setenv("QV3_HEADLESS", "1", 1);
        app = std::make_unique<Qv3App>();
        app->mAutoStartLoadingThread = false;
        static_cast<iPhoneOSAppDriver*>(app->mAppDriver)->InitPreAppLaunch();
        screen.Create(app->mWidth, app->mHeight);
        app->mWidgetManager->mScreenImage = &screen;
        app->Start();
        FONT_HUGE = FONT_DIALOG = FONT_SUBHEADER = &font;
        IMAGE_DIALOG_DIALOG_BG = (background = Solid(96, 96, 0xF0402060)).get();
        IMAGE_DIALOG_FRAME = (frame = Solid(120, 120, 0xC0E0C080)).get();
        IMAGE_DIALOG_BUTTON_LARGE = (button = Solid(60, 180, 0xFF2040C0, 1, 3)).get();
        // The frame's decals, which the panel's frame draws at its top and bottom.
        IMAGE_DIALOG_FRAME_DECAL_TOP = (decalTop = Solid(160, 48, 0xFFE0A040)).get();
        IMAGE_DIALOG_FRAME_DECAL_BOTTOM = (decalBottom = Solid(160, 32, 0xFFE0A040)).get();
        panel = std::make_unique<MenuPanel>();
        app->mWidgetManager->AddWidget(panel.get());
        app->mInterfaceWidgets[6] = panel.get();
        app->mInterfaceStateTable[1].mShownSlots = 1u << 6;
        app->GoToInterfaceState(1, false);
        Frames(200);
    }
    // The panel leaves the widget tree before it goes: a widget does not
    // detach itself. The members go in reverse order: the panel, then the
    // images (registered with the application), then the application.
    ~Scene() {
        app->mInterfaceWidgets[6] = nullptr;
        app->mWidgetManager->RemoveWidget(panel.get());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app->UpdateFrames();
            app->mWidgetManager->DrawScreen();
        }
    }
    Qv3Dialog* OpenDialog() {
        app->KillDialog(10);
        return app->DoDialog(10, true, L"LEAVE GAME?", L"Your game is saved and waits for you on the main menu.",
                             L"", 2, 3, 3);
    }

    BenchFont font;
    MemoryImage screen;
    std::unique_ptr<Qv3App> app;
    std::unique_ptr<MemoryImage> background, frame, button, decalTop, decalBottom;
    std::unique_ptr<MenuPanel> panel;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void DialogFading(benchmark::State& state) {
    Scene& scene = TheScene();
    Qv3Dialog* dialog = scene.OpenDialog();
    scene.Frames(12); // halfway into the fade and zoom
    const CurvedVal alpha = dialog->mAlphaCurve, scale = dialog->mScaleCurve;
    for (auto _ : state) {
        dialog->mAlphaCurve = alpha;
        dialog->mScaleCurve = scale;
        scene.Frames(1);
    }
    state.SetItemsProcessed(state.iterations());
}

void DialogOpen(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.OpenDialog();
    scene.Frames(300);
    for (auto _ : state) scene.Frames(1);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(DialogFading)->Name("dialog/fading");
BENCHMARK(DialogOpen)->Name("dialog/open");

} // namespace
