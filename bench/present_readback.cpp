// A present that reads its frame back, as every windowed present does and
// every headless one where frames are kept: a 1024x768 ES 2.0 renderbuffer
// cleared and presented (the read, the rows turned top-down, no views over
// it), against the reference of the read alone (glReadPixels of the same
// renderbuffer into memory of its own). Headless on EGL (Mesa's llvmpipe);
// time is the wall clock, CPU the process's over all its threads.
//   PresentReadBack    the clear, PresentRenderbuffer with frames kept
//   ReadPixelsAlone    the clear, glReadPixels of the whole renderbuffer

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/Ratios.h"
#include "hostkit/gl/Gl.h"

namespace {

using namespace hostkit::gl;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

const bool kRatiosShown = qv3bench::ShowRatios({{"PresentReadBack/process_time/real_time",
                                            "ReadPixelsAlone/process_time/real_time"}});

// An ES 2.0 context, current, with a framebuffer whose renderbuffer has the
// storage of a 1024x768 view's layer; both stay bound.
struct Presenting {
    std::unique_ptr<Context> context = Context::Create(Api::ES2);
    std::unique_ptr<View> view = View::Create({kWidth, kHeight, 1.0f});
    GLuint framebuffer = 0, renderbuffer = 0;
    bool ready = false;

    Presenting() {
        if (!context || !context->MakeCurrent()) return;
        const Functions& gl = Fn();
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glGenRenderbuffers(1, &renderbuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        ready = context->RenderbufferStorageFromLayer(view->layer());
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    }
    ~Presenting() {
        if (!context) return;
        Fn().glDeleteRenderbuffers(1, &renderbuffer);
        Fn().glDeleteFramebuffers(1, &framebuffer);
        context->ClearCurrent();
    }
};

void PresentReadBack(benchmark::State& state) {
    testing::KeepPresentedFrames(true);
    Presenting p;
    if (!p.ready) return state.SkipWithError("no 1024x768 renderbuffer on a GL context");
    for (auto _ : state) {
        Fn().glClear(GL_COLOR_BUFFER_BIT);
        if (!p.context->PresentRenderbuffer()) return state.SkipWithError("the present failed");
    }
    if (testing::LastPresentedFrame().width != kWidth) state.SkipWithError("no frame was kept");
    testing::KeepPresentedFrames(false);
}
BENCHMARK(PresentReadBack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void ReadPixelsAlone(benchmark::State& state) {
    Presenting p;
    if (!p.ready) return state.SkipWithError("no 1024x768 renderbuffer on a GL context");
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        Fn().glClear(GL_COLOR_BUFFER_BIT);
        Fn().glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(ReadPixelsAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
