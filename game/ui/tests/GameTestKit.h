#pragma once

// What the game's widget tests share: the game application run headless on
// the virtual clock through the framework's widget test kit (its fixed-metrics
// font, recording app driver, scripted input and pixel helpers), with sounds
// recorded as the game plays them and small images with cels set into the
// resource globals.

#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/app/tests/WidgetTestKit.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/services/AgeGateView.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UnderDialogWidget.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/SettingsJson.h"

namespace gametest {

using namespace Vilo;
using widgettest::Argb;
using widgettest::TestDriver;
using widgettest::TestFont;

// The test screen: 1024x768 pixels, so that the application lays out for
// 1024x768 (the large layout scales the layout constants for the whole run).
struct TestScreenAtScaleOne {
    TestScreenAtScaleOne() { hostkit::settings::Override("screen.scale", 1); }
};

// The game application, recording each sound it plays (id, pan, volume, pitch).
class TestQv3App : private TestScreenAtScaleOne, public Qv3App {
public:
    // The widget tests lay out on the widget kit's 640x480 screen.
    TestQv3App() {
        mWidth = 640;
        mHeight = 480;
        mUnderDialogWidget->Resize(0, 0, mWidth, mHeight);
        mTooltipManager->Resize(0, 0, mWidth, mHeight);
    }
    using Qv3App::PlaySample;
    void PlaySample(int soundId, int pan, double volume, double pitch) override {
        sounds.emplace_back(soundId, pan, volume, pitch);
        Qv3App::PlaySample(soundId, pan, volume, pitch);
    }
    void SaveHighscores(bool force) override {
        ++highscoreSaves;
        Qv3App::SaveHighscores(force);
    }
    int highscoreSaves = 0;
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

// A player who gave the age gate an age in an earlier run: it asks no more.
inline void AgeAnsweredEarlier() {
    hostkit::prefs::Open("standard")->Set("AGI", hostkit::archive::Encode(hostkit::Value(int64_t{30})));
}

class GameAppTest : public widgettest::BasicWidgetAppTest<TestQv3App> {
protected:
    using Base = widgettest::BasicWidgetAppTest<TestQv3App>;

    GameAppTest() {
        Qv3Widget::mLeaveFrame = Qv3Widget::mLeaveSwipeArrow = false;
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        SOUND_BUTTON_PRESS = 1;
        SOUND_BUTTON_MOUSEOVER = 2;
        SOUND_TICK = 3;
        SOUND_TOOLTIP = 4;
        AgeAnsweredEarlier();
        CrystalBall::RestartPhasesForTesting();
    }
    ~GameAppTest() override {
        AgeGateView::Close(); // a screen left on show by the test
        for (Image** global : boundImages) *global = nullptr;
        for (Font** global : boundFonts) *global = nullptr;
        SOUND_BUTTON_PRESS = SOUND_BUTTON_MOUSEOVER = SOUND_TICK = SOUND_TOOLTIP = -1;
    }

    using Base::Add;
    // Adds a widget at the top level where it stands.
    template <class W>
    W* Add(std::unique_ptr<W> widget) {
        const int x = widget->mX, y = widget->mY, width = widget->mWidth, height = widget->mHeight;
        return Add(std::move(widget), x, y, width, height);
    }

    // Sets a resource global for the life of the test.
    void BindImage(Image*& global, std::unique_ptr<MemoryImage> image) {
        global = image.get();
        boundImages.push_back(&global);
        images.push_back(std::move(image));
    }
    // Keeps an image for the life of the test.
    Image* BindOwned(std::unique_ptr<MemoryImage> image) {
        images.push_back(std::move(image));
        return images.back().get();
    }
    void BindFont(Font*& global) {
        global = &font;
        boundFonts.push_back(&global);
    }

    // Runs update steps of the application's widgets.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) app->UpdateFrames();
    }

    std::vector<std::unique_ptr<MemoryImage>> images;
    std::vector<Image**> boundImages;
    std::vector<Font**> boundFonts;
};

// The lines a frame writes on the screen (not those only measured), each
// without its colour code and trailing spaces, with its rectangle, in the
// order written; while it lives.
struct WrittenLines : TextObserver {
    explicit WrittenLines(const Image* screen) : screen(screen) { Graphics::SetTextObserver(this); }
    ~WrittenLines() { Graphics::SetTextObserver(nullptr); }
    WrittenLines(const WrittenLines&) = delete;
    WrittenLines& operator=(const WrittenLines&) = delete;
    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& rect,
                   const Color&) override {
        if (g.mDestination != screen) return;
        const std::wstring words = text.substr(text.rfind(L'^') + 1);
        texts.push_back(words.substr(0, words.find_last_not_of(L' ') + 1));
        rects.push_back(rect);
    }
    const Image* screen;
    std::vector<std::wstring> texts;
    std::vector<TRect<int>> rects;
};

} // namespace gametest
