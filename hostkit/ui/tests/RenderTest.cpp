// Views that cannot be drawn as they are: each is drawn as far as it can be
// or skipped, with a log line, and the views beside it are still drawn; a
// text is drawn inside its label, however long.

#include "hostkit/ui/Render.h"

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Input.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hostkit::ui {
namespace {

class RenderTest : public hostkit::testing::HostTest {};

TEST_F(RenderTest, BadViewsAreSkippedOrDrawnWithALogLineAndTheRestIsDrawn) {
    ASSERT_TRUE(fs::MakeFolders(fs::TempDir()));
    const std::string broken = fs::TempDir() + "/broken.png";
    const std::vector<uint8_t> notPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0, 0, 0, 9, 0, 0, 0, 9, 8, 6, 0, 0, 0};
    ASSERT_TRUE(fs::WriteFileAtomic(broken, notPng));
    struct Case {
        const char* name;
        std::function<std::unique_ptr<View>()> make;
        const char* logged; // a part of the log line
    };
    const Case cases[] = {
        {"an image that does not decode",
         [&] {
             auto v = std::make_unique<ImageView>(Rect{10, 10, 40, 40});
             v->image = Image::FromFile(broken);
             return v;
         },
         "does not decode"},
        {"a label that is not UTF-8",
         [] {
             auto v = std::make_unique<Label>(Rect{10, 10, 200, 30});
             v->text = "caf\xe9 \xff\xfe";
             return v;
         },
         "not UTF-8"},
        {"a zero frame",
         [] {
             auto v = std::make_unique<Control>(Rect{10, 10, 0, 30});
             v->backgroundColor = Color::Grey(0.0);
             return v;
         },
         "zero or negative size"},
        {"a negative frame",
         [] {
             auto v = std::make_unique<Label>(Rect{10, 10, -50, -20});
             v->text = "x";
             return v;
         },
         "zero or negative size"},
        {"a frame that is not a number",
         [] {
             auto v = std::make_unique<Control>(Rect{NAN, 0, 10, 10});
             v->backgroundColor = Color::Grey(0.0);
             return v;
         },
         "not a number"},
        {"a huge text",
         [] {
             auto v = std::make_unique<Label>(Rect{10, 10, 300, 40});
             v->text = std::string(1 << 20, 'w');
             return v;
         },
         "drawn cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View root(Rect{0, 0, 320, 60});
        std::unique_ptr<View> bad = c.make();
        bad->name = c.name; // each its own line: a view says what is wrong with it once
        root.AddSubview(bad.get());
        // A sibling drawn after it: a white square in the bottom right corner.
        Control after(Rect{300, 40, 20, 20});
        after.backgroundColor = Color::Grey(1.0);
        root.AddSubview(&after);
        std::vector<uint8_t> pixels(320 * 60 * 4, 0);
        log::Capture(true);
        Draw(root, {pixels.data(), 320, 60}, 1.0f);
        const std::string logged = [] {
            std::string all;
            for (const log::Line& line : log::Take()) all += line.text + "\n";
            return all;
        }();
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        const uint8_t* corner = pixels.data() + (50 * 320 + 310) * 4;
        EXPECT_EQ(corner[0], 255);
        EXPECT_EQ(corner[3], 255);
    }
}

// A child that reaches past its parent: a parent that clips shows (and
// touches) it only inside its rounded frame; one that does not shows it whole.
TEST_F(RenderTest, AParentThatClipsShowsItsSubviewsOnlyInsideItsRoundedFrame) {
    for (const bool clips : {true, false}) {
        SCOPED_TRACE(clips);
        View root(Rect{0, 0, 100, 100});
        Control parent(Rect{20, 20, 60, 60});
        parent.cornerRadius = 20;
        parent.clipsToBounds = clips;
        Button child(Rect{-20, 10, 100, 40}); // past the parent on both sides
        child.backgroundColor = Color::Grey(1.0);
        root.AddSubview(&parent);
        parent.AddSubview(&child);
        std::vector<uint8_t> pixels(100 * 100 * 4, 0);
        Draw(root, {pixels.data(), 100, 100}, 1.0f);
        const auto white = [&](int x, int y) { return pixels[size_t(y * 100 + x) * 4] == 255; };
        EXPECT_TRUE(white(50, 50)) << "inside the parent";
        EXPECT_NE(white(10, 50), clips) << "left of the parent";
        EXPECT_NE(white(90, 50), clips) << "right of the parent";
        EXPECT_NE(white(20, 30), clips) << "in the parent's rounded corner";

        Window::Key().AddSubview(&root);
        const bool taken = input::Touch(0, events::Phase::Began, 10, 50);
        input::Touch(0, events::Phase::Cancelled, 10, 50);
        EXPECT_NE(taken, clips) << "a touch beside the parent";
        EXPECT_TRUE(input::Touch(0, events::Phase::Began, 50, 50));
        input::Touch(0, events::Phase::Cancelled, 50, 50);
        root.RemoveFromSuperview();
    }
}

// The pixels the view draws inside and outside the frame (within a pixel),
// drawn alone on a clear 240 x 100 canvas.
std::pair<int, int> InkInsideAndOutside(View& view, Rect frame) {
    View root(Rect{0, 0, 240, 100});
    root.AddSubview(&view);
    std::vector<uint8_t> pixels(240 * 100 * 4, 0);
    Draw(root, {pixels.data(), 240, 100}, 1.0f);
    view.RemoveFromSuperview();
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 240; ++x) {
            if (pixels[size_t(y * 240 + x) * 4 + 3] == 0)
                continue;
            const bool inFrame =
                x >= frame.x - 1 && x < frame.x + frame.w + 1 && y >= frame.y - 1 && y < frame.y + frame.h + 1;
            ++(inFrame ? inside : outside);
        }
    return {inside, outside};
}

// A text far longer than its view's frame, as a page's address in a title:
// in every line break mode a label fits it to the frame (the lines that fit,
// cut with an ellipsis, or a line cut at the frame's edges), and a text view
// shows it inside its frame; neither draws past it.
TEST_F(RenderTest, ALongTextIsDrawnInsideItsLabelsFrameInEveryLineBreakMode) {
    const std::string address =
        "file:///tmp/qv3-tmp-UmFuQ7/" + std::string(60, 'd') + "/qv3-test-ehfYC1/content/news/index.html";
    const Rect frame{20, 40, 200, 24};
    TextView textView(frame);
    textView.attributedText.text = address;
    const auto [shown, past] = InkInsideAndOutside(textView, frame);
    EXPECT_GT(shown, 200) << "the text view's text is drawn";
    EXPECT_EQ(past, 0) << "pixels of the text view drawn past its frame";
    for (const LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap, LineBreakMode::Clip,
                                     LineBreakMode::TruncateHead, LineBreakMode::TruncateTail,
                                     LineBreakMode::TruncateMiddle}) {
        SCOPED_TRACE(int(mode));
        Label label(frame);
        label.text = address;
        label.font = {"DejaVuSans", 14};
        label.alignment = TextAlignment::Center;
        label.lineBreakMode = mode;
        label.textColor = Color::Grey(1.0);
        const auto [inside, outside] = InkInsideAndOutside(label, frame);
        EXPECT_GT(inside, 200) << "the text is drawn";
        EXPECT_EQ(outside, 0) << "pixels drawn past the frame";
        if (mode == LineBreakMode::Clip)
            continue; // its one line is cut by the frame when drawn
        const Rect ink = TextInkRect(label);
        EXPECT_GE(ink.y, -1);
        EXPECT_LE(ink.y + ink.h, frame.h + 1);
        EXPECT_GE(ink.x, -1);
        EXPECT_LE(ink.x + ink.w, frame.w + 1);
    }
}

} // namespace
} // namespace hostkit::ui
