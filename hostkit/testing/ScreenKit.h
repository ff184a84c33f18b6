#pragma once

// Shared by the tests of the platform's screens: the game's frame presented
// through GL with the screens over it, pixel counts over rectangles, the
// composite written as PNG and clicks played through the application's event
// script.

#include "hostkit/app/App.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace hostkit::ui::screenkit {

inline constexpr uint32_t kGame = 0xFFFF00FFu; // the game's frame: magenta

// The application under the screens: it only counts what reaches it.
struct GameApp : app::Delegate {
    int touches = 0;
    int texts = 0;
    int keys = 0; // presses and releases
    bool DidFinishLaunching(const Value&) override { return true; }
    void OnTouches(events::Phase, const std::vector<app::Touch*>& t) override { touches += int(t.size()); }
    void OnText(const std::u32string&) override { ++texts; }
    void OnKey(int, bool) override { ++keys; }
};

// A 1024 x 768 game frame presented through GL: the composite is what the
// presented frame holds after.
inline gl::testing::Frame PresentGameFrame() {
    auto context = gl::Context::Create(gl::Api::ES2);
    if (!context || !context->MakeCurrent())
        return {};
    auto view = gl::View::Create({1024, 768, 1.0f});
    const gl::Functions& gl = gl::Fn();
    GLuint framebuffer = 0, renderbuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    if (!context->RenderbufferStorageFromLayer(view->layer()))
        return {};
    gl.glViewport(0, 0, 1024, 768);
    gl.glClearColor(1, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    context->PresentRenderbuffer();
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    gl.glDeleteFramebuffers(1, &framebuffer);
    context->ClearCurrent();
    return gl::testing::LastPresentedFrame();
}

// Pixels of the rectangle (shrunk by 2 on each side) that are not the game's.
inline double Covered(const gl::testing::Frame& frame, Rect r) {
    int covered = 0, all = 0;
    for (int y = int(r.y) + 2; y < int(r.y + r.h) - 2; ++y)
        for (int x = int(r.x) + 2; x < int(r.x + r.w) - 2; ++x, ++all)
            covered += frame.Argb(x, y) != kGame;
    return all ? double(covered) / all : 0.0;
}

// Pixels of the rectangle in the colour (within a tolerance a channel).
inline int PixelsNear(const gl::testing::Frame& frame, Rect r, uint32_t argb, int tolerance = 40) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(frame.height, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(frame.width, int(r.x + r.w)); ++x) {
            const uint32_t p = frame.Argb(x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int(p >> shift & 0xFF) - int(argb >> shift & 0xFF)) <= tolerance;
            n += near;
        }
    return n;
}

inline void WritePng(const gl::testing::Frame& frame, const std::string& name) {
    const Picture picture{frame.width, frame.height, frame.rgba};
    const std::vector<uint8_t> png = EncodePng(picture);
    ASSERT_FALSE(png.empty());
    // QV3_SCREENS_DIR keeps the pictures for a look after the run.
    const char* kept = std::getenv("QV3_SCREENS_DIR");
    const std::string folder = kept ? kept : fs::TempDir();
    ASSERT_TRUE(fs::MakeFolders(folder));
    ASSERT_TRUE(fs::WriteFileAtomic(folder + "/" + name + ".png", png));
}

// The shown labels with text under the view, in the order they are drawn: a
// hidden view hides what it holds, and a button draws its own title.
inline std::vector<const Label*> ShownLabels(const View& view) {
    std::vector<const Label*> labels;
    if (view.hidden)
        return labels;
    if (const auto* label = dynamic_cast<const Label*>(&view); label && !label->text.empty())
        labels.push_back(label);
    if (dynamic_cast<const Button*>(&view))
        return labels;
    for (const View* child : view.Children())
        for (const Label* under : ShownLabels(*child))
            labels.push_back(under);
    return labels;
}

// The label's text is laid out inside the label's frame (within a point).
inline void ExpectTextInside(const Label& label) {
    const Rect ink = TextInkRect(label);
    EXPECT_GT(ink.w, 0) << label.text;
    EXPECT_GE(ink.x, -1) << label.text;
    EXPECT_LE(ink.x + ink.w, label.frame.w + 1) << label.text;
    EXPECT_GE(ink.y, -1) << label.text;
    EXPECT_LE(ink.y + ink.h, label.frame.h + 1) << label.text;
}

// A test with the screen at 1024 x 768 points, one pixel a point.
class ScreenTest : public hostkit::testing::HostTest {
protected:
    ScreenTest();

    // Clicks at the point (and types the text after, when given) through the
    // application's event script.
    GameApp Click(Point at, const std::string& typed = "");
    // Presses and releases the key, as a keyboard sends it, through the
    // application's event script; held for the repeats given, as a key held
    // down a while repeats its press.
    GameApp Press(int key, int repeats = 0);
};

} // namespace hostkit::ui::screenkit
