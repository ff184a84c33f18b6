#pragma once

// What the control tests share: an application run headless on the virtual
// clock with a screen image, a font of fixed metrics that draws each
// character as a filled cell, and an application and app driver that record
// what the controls ask of them.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/Touch.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/testing/Testing.h"

namespace widgettest {

using namespace Vilo;

// Every character 10 pixels wide, except U+0001 which has no glyph (width
// 0); ascent 10, height 14, ascent padding 2. A character is drawn as a cell
// (x + 1, y - 8, 8, 8) in the Graphics' colour.
class TestFont : public Font {
public:
    TestFont() {
        mAscent = 10;
        mHeight = 14;
        mAscentPadding = 2;
    }
    int StringWidth(const std::wstring& text) override {
        int width = 0;
        for (wchar_t c : text) width += c == 1 ? 0 : 10;
        return width;
    }
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color&, const TRect<int>&) override {
        for (wchar_t c : text) {
            if (c == 1) continue;
            g->FillRect(x + 1, y - 8, 8, 8);
            x += 10;
        }
    }
    Font* Duplicate() override { return new TestFont(*this); }
};

// The app driver with a working clipboard and a record of cursor changes.
class TestDriver : public iPhoneOSAppDriver {
public:
    using iPhoneOSAppDriver::iPhoneOSAppDriver;
    void CopyToClipboard(const std::string& text) override { clipboard = text; }
    std::string GetClipboard() override { return clipboard; }
    void SetCursor(int cursor) override { cursors.push_back(cursor); }

    std::string clipboard;
    std::vector<int> cursors;
};

// An application that records the button events and samples it is given.
class TestApp : public ViloAppBase {
public:
    void ButtonPress(int id) override { log.push_back("press " + std::to_string(id)); }
    void ButtonDepress(int id) override { log.push_back("depress " + std::to_string(id)); }
    void PlaySample(int id) override { samples.push_back(id); }
    void ModalOpen() override { log.push_back("modal open"); }
    void ModalClose() override { log.push_back("modal close"); }

    std::vector<std::string> log;
    std::vector<int> samples;
};

inline uint32_t Argb(int r, int g, int b, int a = 255) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// Colours that differ by at most one step per channel: drawing an image
// through the colour white may take 255 to 254.
inline ::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
        if (a - e > 1 || e - a > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// An image of one colour.
inline std::unique_ptr<MemoryImage> SolidImage(int width, int height, uint32_t argb) {
    auto image = std::make_unique<MemoryImage>();
    image->Create(width, height);
    std::fill(image->GetBits(), image->GetBits() + width * height, argb);
    return image;
}

// A touch in screen coordinates, for driving the manager directly.
inline Touch MakeTouch(int x, int y, double seconds) {
    Touch touch;
    touch.mX = touch.mPrevX = x;
    touch.mY = touch.mPrevY = y;
    touch.mTimestamp = seconds;
    return touch;
}

// A test over a headless application of the given class (TestApp or a
// subclass's own recording application).
template <class App>
class BasicWidgetAppTest : public hostkit::testing::HostTest {
protected:
    BasicWidgetAppTest() {
        hostkit::events::Clear();
        hostkit::prefs::testing::Forget();
        app = std::make_unique<App>();
        delete app->mAppDriver;
        driver = new TestDriver(app.get());
        app->mAppDriver = driver;
        app->mAutoStartLoadingThread = false;
        driver->InitPreAppLaunch();
        screen.Create(app->mWidth, app->mHeight);
        manager()->mScreenImage = &screen;
        app->Start();
    }
    ~BasicWidgetAppTest() override {
        for (Widget* widget : owned)
            if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
        app->ProcessSafeDeleteList();
        owned.clear();
        keep.clear();
        app.reset();
        hostkit::events::Clear();
        hostkit::prefs::testing::Forget();
    }

    WidgetManager* manager() { return app->mWidgetManager; }

    // Adds a widget of the test's to the top level at the given rectangle.
    template <class W>
    W* Add(std::unique_ptr<W> widget, int x, int y, int width, int height) {
        W* raw = widget.get();
        raw->Resize(x, y, width, height);
        manager()->AddWidget(raw);
        owned.push_back(raw);
        keep.push_back(std::move(widget));
        return raw;
    }

    // Queues a script of scripted input (times relative to now).
    void Play(const char* script) { ASSERT_TRUE(hostkit::events::Play(nlohmann::json::parse(script))); }

    // Runs update steps until the virtual clock has moved on by ms.
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }

    uint32_t Pixel(int x, int y) { return screen.GetBits()[y * screen.GetWidth() + x]; }

    // One frame of the widget tree into the image, every widget redrawn.
    void DrawInto(Image* target) {
        Image* saved = manager()->mScreenImage;
        manager()->mScreenImage = target;
        manager()->MarkAllDirty();
        manager()->DrawScreen();
        manager()->mScreenImage = saved;
    }

    // Draws the tree over an opaque black screen.
    void DrawScreen() {
        std::fill(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), Argb(0, 0, 0));
        screen.BitsChanged();
        manager()->DrawScreen();
    }

    std::unique_ptr<App> app;
    TestDriver* driver = nullptr;
    MemoryImage screen;
    std::vector<Widget*> owned;
    std::vector<std::unique_ptr<Widget>> keep;
    TestFont font;
};

using WidgetAppTest = BasicWidgetAppTest<TestApp>;

} // namespace widgettest
