#include "hostkit/gl/Gl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>

#include "hostkit/fault/Fault.h"
#include "hostkit/host/Mode.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Render.h"

namespace hostkit::gl {
namespace {

class GlTest : public ::testing::Test {
protected:
    GlTest() { testing::Reset(); }
    ~GlTest() override {
        fault::DisarmAll();
        testing::Reset();
    }
};

// How long a wait for what the test expects may take: far beyond a loaded
// run, so that only a fault makes it run out.
constexpr std::chrono::minutes kPatience{2};

// The threads the process runs now.
std::ptrdiff_t ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

// Whether the process comes down to `count` threads: a joined thread leaves
// the task list a moment after its join returns.
bool ThreadCountFallsTo(std::ptrdiff_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (ThreadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string Version() { return reinterpret_cast<const char*>(Fn().glGetString(GL_VERSION)); }

// A framebuffer with a renderbuffer whose storage comes from the layer, as
// the platform's renderer objects make it; both names stay bound.
struct ViewFramebuffer {
    GLuint framebuffer = 0, renderbuffer = 0;

    ViewFramebuffer(Context& context, const Layer& layer, bool& stored) {
        const Functions& gl = Fn();
        const bool es1 = context.api() == Api::ES1;
        (es1 ? gl.glGenFramebuffersOES : gl.glGenFramebuffers)(1, &framebuffer);
        (es1 ? gl.glGenRenderbuffersOES : gl.glGenRenderbuffers)(1, &renderbuffer);
        (es1 ? gl.glBindFramebufferOES : gl.glBindFramebuffer)(GL_FRAMEBUFFER, framebuffer);
        (es1 ? gl.glBindRenderbufferOES : gl.glBindRenderbuffer)(GL_RENDERBUFFER, renderbuffer);
        (es1 ? gl.glFramebufferRenderbufferOES : gl.glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                                                GL_RENDERBUFFER, renderbuffer);
        stored = context.RenderbufferStorageFromLayer(layer);
    }
};

TEST_F(GlTest, Es1AndEs2ContextsDrawAndPresentInOneProcess) {
    auto view = View::Create({40, 30, 2.0f});
    EXPECT_EQ(view->layer().pixelW, 80);
    EXPECT_EQ(view->layer().pixelH, 60);
    EXPECT_EQ(view->layer().format, Layer::Format::RGB565);

    struct Case {
        Api api;
        const char* version;
        float red;
        uint32_t expected;
    };
    for (const Case& c : {Case{Api::ES1, "OpenGL ES-CM 1.1", 1.0f, 0xFFFF0000u},
                          Case{Api::ES2, "OpenGL ES 3", 0.0f, 0xFF0000FFu}}) {
        SCOPED_TRACE(c.version);
        auto context = Context::Create(c.api);
        ASSERT_TRUE(context);
        ASSERT_TRUE(context->MakeCurrent());
        EXPECT_EQ(Context::Current(), context.get());
        EXPECT_EQ(Version().rfind(c.version, 0), 0u) << Version();

        bool stored = false;
        ViewFramebuffer target(*context, view->layer(), stored);
        ASSERT_TRUE(stored);
        const Functions& gl = Fn();
        gl.glViewport(0, 0, 80, 60);
        gl.glClearColor(c.red, 0, 1 - c.red, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        // The top rows turn green: GL counts rows from the bottom.
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 50, 80, 10);
        gl.glClearColor(0, 1, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);

        const int before = testing::PresentCount();
        ASSERT_TRUE(context->PresentRenderbuffer());
        EXPECT_EQ(testing::PresentCount(), before + 1);
        const testing::Frame frame = testing::LastPresentedFrame();
        ASSERT_EQ(frame.width, 80);
        ASSERT_EQ(frame.height, 60);
        EXPECT_EQ(frame.Argb(5, 5), 0xFF00FF00u);
        EXPECT_EQ(frame.Argb(79, 59), c.expected);

        // Presenting leaves the caller's framebuffer bound.
        GLint bound = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), target.framebuffer);
        const testing::Frame read = testing::ReadPixels(0, 0, 2, 2);
        EXPECT_EQ(read.Argb(1, 1), c.expected);
        context->ClearCurrent();
        EXPECT_EQ(Context::Current(), nullptr);
    }
}

// Run windowed by its own CTest case under a virtual display.
TEST_F(GlTest, WindowedPresentsShowTheFrameInAWindow) {
    if (host::Headless()) GTEST_SKIP() << "headless: no window";
    int w = 0, h = 0;
    EXPECT_FALSE(testing::WindowSize(w, h));
    auto context = Context::Create(Api::ES2);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    auto view = View::Create({48, 32, 1.0f});
    bool stored = false;
    ViewFramebuffer target(*context, view->layer(), stored);
    ASSERT_TRUE(stored);
    Fn().glClearColor(1, 0, 0, 1);
    Fn().glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(context->PresentRenderbuffer());
    ASSERT_TRUE(testing::WindowSize(w, h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(testing::LastPresentedFrame().Argb(10, 10), 0xFFFF0000u) << "the frame is still kept for tests";
    context->ClearCurrent();
}

// Whether two colours are within `tolerance` on each channel.
bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    return true;
}

// The window's pixel at (x, y) once the X server shows `expected` there, or
// what it shows when the patience has run out.
uint32_t WindowPixelBecomes(int x, int y, uint32_t expected) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        const testing::Frame shown = testing::WindowPixels();
        const uint32_t pixel = shown.empty() ? 0 : shown.Argb(x, y);
        if (Near(pixel, expected) || std::chrono::steady_clock::now() > deadline) return pixel;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Run windowed by its own CTest case under a virtual display: the window
// shows the frame GL drew with the platform's views over it, the composite
// the kept frame holds; with the views gone, the frame alone.
TEST_F(GlTest, WindowedPresentsShowThePlatformViewsOverTheFrame) {
    if (host::Headless()) GTEST_SKIP() << "headless: no window";
    const ui::Rect screen = ui::InterfaceBounds();
    auto context = Context::Create(Api::ES2);
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    auto view = View::Create({int(screen.w), int(screen.h), 1.0f});
    const int w = view->layer().pixelW, h = view->layer().pixelH;
    bool stored = false;
    ViewFramebuffer target(*context, view->layer(), stored);
    ASSERT_TRUE(stored);
    Fn().glViewport(0, 0, w, h);
    Fn().glClearColor(1, 0, 0, 1);
    Fn().glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(context->PresentRenderbuffer());
    EXPECT_EQ(WindowPixelBecomes(w / 2, h / 2, 0xFFFF0000u), 0xFFFF0000u);

    // An opaque blue box in the top left quarter, a half-black one in the
    // bottom right quarter.
    ui::Control blue(ui::Rect{0, 0, screen.w / 2, screen.h / 2});
    blue.backgroundColor = ui::Color::Rgb(0, 0, 1);
    ui::Control dim(ui::Rect{screen.w / 2, screen.h / 2, screen.w / 2, screen.h / 2});
    dim.backgroundColor = ui::Color::Grey(0, 0.5);
    ui::SystemLayer().AddSubview(&blue);
    ui::SystemLayer().AddSubview(&dim);
    ASSERT_TRUE(context->PresentRenderbuffer());
    const testing::Frame kept = testing::LastPresentedFrame();
    struct Probe {
        int x, y;
        uint32_t expected;
    };
    for (const Probe& probe : {Probe{w / 4, h / 4, 0xFF0000FFu}, Probe{w * 3 / 4, h * 3 / 4, 0xFF800000u},
                               Probe{w * 3 / 4, h / 4, 0xFFFF0000u}, Probe{w / 4, h * 3 / 4, 0xFFFF0000u}}) {
        SCOPED_TRACE(::testing::Message() << "at " << probe.x << ", " << probe.y);
        const uint32_t shown = WindowPixelBecomes(probe.x, probe.y, probe.expected);
        EXPECT_TRUE(Near(shown, probe.expected)) << std::hex << shown;
        EXPECT_TRUE(Near(shown, kept.Argb(probe.x, probe.y)))
            << std::hex << shown << " kept " << kept.Argb(probe.x, probe.y);
    }

    blue.RemoveFromSuperview();
    dim.RemoveFromSuperview();
    ASSERT_TRUE(context->PresentRenderbuffer());
    EXPECT_EQ(WindowPixelBecomes(w / 4, h / 4, 0xFFFF0000u), 0xFFFF0000u);
    EXPECT_EQ(WindowPixelBecomes(w * 3 / 4, h * 3 / 4, 0xFFFF0000u), 0xFFFF0000u);
    context->ClearCurrent();
}

TEST_F(GlTest, LoadingContextSharesTexturesAcrossThreads) {
    auto main = Context::Create(Api::ES2);
    ASSERT_TRUE(main);
    auto loading = Context::Create(Api::ES2, main.get());
    ASSERT_TRUE(loading);
    EXPECT_FALSE(Context::Create(Api::ES1, main.get())) << "share groups hold one API";

    GLuint texture = 0;
    std::thread loader([&] {
        ASSERT_TRUE(loading->MakeCurrent());
        const Functions& gl = Fn();
        const uint8_t pixel[4] = {10, 200, 30, 255};
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        gl.glFinish();
        loading->ClearCurrent();
    });
    loader.join();

    ASSERT_TRUE(main->MakeCurrent());
    const Functions& gl = Fn();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(testing::ReadPixels(0, 0, 1, 1).Argb(0, 0), 0xFF0AC81Eu);
    main->ClearCurrent();
}

TEST_F(GlTest, AContextIsCurrentOnOneThreadAtATime) {
    auto context = Context::Create(Api::ES2);
    ASSERT_TRUE(context && context->MakeCurrent());
    bool elsewhere = true;
    std::thread([&] { elsewhere = context->MakeCurrent(); }).join();
    EXPECT_FALSE(elsewhere);
    context->ClearCurrent();
    std::thread([&] {
        elsewhere = context->MakeCurrent();
        context->ClearCurrent();
    }).join();
    EXPECT_TRUE(elsewhere);
}

TEST_F(GlTest, FaultsFailTheirOperation) {
    fault::Arm("gl.context");
    EXPECT_FALSE(Context::Create(Api::ES2));
    auto context = Context::Create(Api::ES1);
    ASSERT_TRUE(context);

    fault::Arm("gl.makecurrent");
    EXPECT_FALSE(context->MakeCurrent());
    EXPECT_EQ(Context::Current(), nullptr);
    ASSERT_TRUE(context->MakeCurrent());

    fault::Arm("gl.storage");
    auto view = View::Create({8, 8});
    bool stored = true;
    ViewFramebuffer target(*context, view->layer(), stored);
    EXPECT_FALSE(stored);
    EXPECT_TRUE(context->RenderbufferStorageFromLayer(view->layer()));
    context->ClearCurrent();
    EXPECT_FALSE(context->RenderbufferStorageFromLayer(view->layer())) << "not current";
}

TEST_F(GlTest, LostContextsCannotBeMadeCurrent) {
    auto context = Context::Create(Api::ES2);
    ASSERT_TRUE(context && context->MakeCurrent());
    testing::SimulateContextLoss();
    EXPECT_TRUE(context->IsLost());
    EXPECT_EQ(Context::Current(), nullptr);
    EXPECT_FALSE(context->MakeCurrent());
    EXPECT_FALSE(Context::Create(Api::ES2, context.get()));
    auto fresh = Context::Create(Api::ES2);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->MakeCurrent());
    fresh->ClearCurrent();
}

// The driver runs threads of its own (its rasterizer, its shader cache) while
// a context lives; the last context's end stops them, so that none still runs
// when the process ends, and the next context starts the display again.
TEST_F(GlTest, TheLastContextStopsTheDriversThreads) {
    // ThreadSanitizer's runtime starts a thread of its own with the process's
    // first thread; it is counted in before.
    std::thread([] {}).join();
    const std::ptrdiff_t before = ThreadCount();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto es2 = Context::Create(Api::ES2);
        auto es1 = Context::Create(Api::ES1);
        ASSERT_TRUE(es2 && es1);
        ASSERT_TRUE(es2->MakeCurrent());
        EXPECT_EQ(Version().rfind("OpenGL ES 3", 0), 0u) << Version();
        Fn().glClear(GL_COLOR_BUFFER_BIT);
        Fn().glFinish();
        EXPECT_GT(ThreadCount(), before);
        es1.reset();
        es2.reset();
        EXPECT_TRUE(ThreadCountFallsTo(before)) << ThreadCount() << " threads, " << before << " before";
    }
}

TEST_F(GlTest, RecorderLogsCallsAndPassesThemOn) {
    {
        testing::Recorder recorder(testing::Recorder::Backend::Null);
        const Functions& gl = Fn();
        gl.glEnable(GL_BLEND);
        gl.glClearColor(0.5f, 0, 0, 1);
        GLuint names[2] = {};
        gl.glGenTextures(2, names);
        EXPECT_NE(names[0], names[1]);
        GLint status = 0;
        gl.glGetShaderiv(1, GL_COMPILE_STATUS, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        EXPECT_EQ(recorder.Count("glEnable"), 1u);
        const auto clears = recorder.Calls("glClearColor");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].args, (std::vector<double>{0.5, 0, 0, 1}));
        EXPECT_EQ(recorder.Calls().front().args, std::vector<double>{GL_BLEND});
        recorder.Clear();
        EXPECT_TRUE(recorder.Calls().empty());
    }
    auto context = Context::Create(Api::ES2);
    ASSERT_TRUE(context && context->MakeCurrent());
    testing::Recorder recorder;
    EXPECT_EQ(Version().rfind("OpenGL ES", 0), 0u) << "the real back end answers";
    EXPECT_EQ(recorder.Count("glGetString"), 1u);
    context->ClearCurrent();
}

} // namespace
} // namespace hostkit::gl
