#pragma once

// What the game's widget tests share: the game application run headless on
// the virtual clock over the framework's widget test kit (its fixed-metrics
// font, recording app driver and pixel helpers), with sounds recorded as
// the game plays them and small images with cels set into the resource globals.

#include <memory>
#include <tuple>
#include <vector>

#include "framework/app/tests/WidgetTestKit.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"

namespace gametest {

using namespace Vilo;
using widgettest::Argb;
using widgettest::TestDriver;
using widgettest::TestFont;

// The game application, recording each sound it plays (id, pan, volume, pitch).
class TestQv3App : public Qv3App {
public:
    using Qv3App::PlaySample;
    void PlaySample(int soundId, int pan, double volume, double pitch) override {
        sounds.emplace_back(soundId, pan, volume, pitch);
        Qv3App::PlaySample(soundId, pan, volume, pitch);
    }
    int CountSound(int soundId) const {
        int count = 0;
        for (const auto& sound : sounds) count += std::get<0>(sound) == soundId;
        return count;
    }

    std::vector<std::tuple<int, int, double, double>> sounds;
};

// An image of one colour cut into cols x rows cels.
inline std::unique_ptr<MemoryImage> CelImage(int width, int height, int cols, int rows, uint32_t argb) {
    auto image = widgettest::SolidImage(width, height, argb);
    image->mCelCols = cols;
    image->mCelRows = rows;
    return image;
}

class GameAppTest : public hostkit::testing::HostTest {
protected:
    GameAppTest() {
        hostkit::events::Clear();
        hostkit::prefs::testing::Forget();
        app = std::make_unique<TestQv3App>();
        delete app->mAppDriver;
        driver = new TestDriver(app.get());
        app->mAppDriver = driver;
        app->mAutoStartLoadingThread = false;
        driver->InitPreAppLaunch();
        screen.Create(app->mWidth, app->mHeight);
        app->mWidgetManager->mScreenImage = &screen;
        app->Start();
        SOUND_BUTTON_PRESS = 1;
        SOUND_BUTTON_MOUSEOVER = 2;
        SOUND_TICK = 3;
        SOUND_TOOLTIP = 4;
    }
    ~GameAppTest() override {
        for (Widget* widget : owned)
            if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
        app->ProcessSafeDeleteList();
        owned.clear();
        ownedStore.clear();
        app.reset();
        for (Image** global : boundImages) *global = nullptr;
        for (Font** global : boundFonts) *global = nullptr;
        SOUND_BUTTON_PRESS = SOUND_BUTTON_MOUSEOVER = SOUND_TICK = SOUND_TOOLTIP = -1;
        hostkit::events::Clear();
        hostkit::prefs::testing::Forget();
    }

    WidgetManager* manager() { return app->mWidgetManager; }

    // Adds a widget (owned by the test unless the tree deletes it) at the top level.
    template <class W>
    W* Add(std::unique_ptr<W> widget) {
        W* raw = widget.release();
        manager()->AddWidget(raw);
        owned.push_back(raw);
        ownedStore.emplace_back(raw);
        return raw;
    }

    // Sets a resource global for the life of the test.
    void BindImage(Image*& global, std::unique_ptr<MemoryImage> image) {
        global = image.get();
        boundImages.push_back(&global);
        images.push_back(std::move(image));
    }
    void BindFont(Font*& global) {
        global = &font;
        boundFonts.push_back(&global);
    }

    // Runs one update step of the application's widgets.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) app->UpdateFrames();
    }

    void Play(const char* script) { ASSERT_TRUE(hostkit::events::Play(nlohmann::json::parse(script))); }
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }

    std::unique_ptr<TestQv3App> app;
    TestDriver* driver = nullptr;
    MemoryImage screen;
    TestFont font;
    std::vector<Widget*> owned;
    std::vector<std::unique_ptr<Widget>> ownedStore;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::vector<Image**> boundImages;
    std::vector<Font**> boundFonts;
};

} // namespace gametest
