// The board's piece pass: Board::DrawPieces over a full board of 64 turning
// gems, each with its shadow (128 cel blits through the graphics recorder),
// against the same 128 blits issued directly with DrawImageCel, in the same
// run, on a 1024 x 768 memory image (software rasteriser) and through the
// OpenGL ES 2.0 device on EGL (Mesa; each iteration ends with a flush and
// glFinish). The recorder is run off (it only draws) and on (it also keeps
// every call; the list is emptied each iteration, as the game drops old
// frames).
//   draw_pieces/<target>/recorder_off, draw_pieces/<target>/recorder_on
//   direct_blits/<target>
// Aim: DrawPieces within 1.3x of the direct blits with the recorder off.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/GameBenchKit.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/GraphicsRecorder.h"
#include "game/board/Piece.h"
#include "game/board/tests/BoardGameKit.h"

namespace {

using namespace Vilo;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCels = 8;

// Hands every drawing context the benchmark's GL device.
class DeviceDriver : public IGraphicsDriver {
public:
    explicit DeviceDriver(RenderDevice3D* device) : mDevice(device) {}
    RenderDevice3D* GetRenderDevice3D() override { return mDevice; }
    RenderDevice* GetRenderDevice() override { return mDevice; }
    unsigned long GetRenderModeFlags() override { return 0; }
    RenderDevice3D* mDevice;
};

struct Scene {
    Scene() {
        app = benchkit::HeadlessApp();
        app->mWidth = kWidth;
        app->mHeight = kHeight;
        screen.Create(kWidth, kHeight);
        const int cell = 128 * kHeight / 1200;
        for (int color = 0; color < 7; ++color) {
            images.push_back(benchkit::Solid(cell * kCels, cell, 0xE0C08040u + static_cast<uint32_t>(color), kCels));
            *gametest::kGemImageGlobals[color] = images.back().get();
            images.push_back(benchkit::Solid(cell * kCels, cell, 0x80000000u, kCels));
            *gametest::kShadowImageGlobals[color] = images.back().get();
        }
        board = std::make_unique<gametest::SeededBoard>(7);
        gametest::LayOut(*board, {gametest::kA, gametest::kB, gametest::kA, gametest::kB, gametest::kA,
                                  gametest::kB, gametest::kA, gametest::kB});
        board->mVisible = true;
        for (auto& row : board->mGrid)
            for (Piece* piece : row) piece->mRotPct = 0.5f; // turning: a shadow and a turn cel each
    }
    ~Scene() {
        board.reset();
        for (int color = 0; color < 7; ++color)
            *gametest::kGemImageGlobals[color] = *gametest::kShadowImageGlobals[color] = nullptr;
    }

    // The blits DrawPieces makes, issued straight to the context: every
    // shadow, then every gem, each with its colour set.
    void DirectBlits(Graphics& g) {
        g.SetColorizeImages(true);
        for (int pass = 0; pass < 2; ++pass)
            for (auto& row : board->mGrid)
                for (Piece* piece : row) {
                    Image* image = pass == 0 ? shadowOf(piece->mColor) : gemOf(piece->mColor);
                    g.SetColor(Color::White);
                    g.DrawImageCel(image, static_cast<int>(piece->GetScreenX()) * kHeight / 1200,
                                   static_cast<int>(piece->GetScreenY()) * kHeight / 1200, kCels / 2, 0);
                }
    }
    static Image* gemOf(int color) { return GetImageById(IMAGE_RAZE_RED_ID + color); }
    static Image* shadowOf(int color) { return GetImageById(IMAGE_GEMSSHADOW_RED_ID + color); }

    std::unique_ptr<Qv3App> app;
    MemoryImage screen;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::unique_ptr<gametest::SeededBoard> board;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Runs the draw on the target each iteration: the memory image, or the GL
// device's render target with a flush and a finish.
template <class DrawFn>
void Run(benchmark::State& state, bool gl, DrawFn draw) {
    Scene& scene = TheScene();
    std::unique_ptr<Vilo::testing::GLDevice> device;
    std::unique_ptr<DeviceDriver> driver;
    IGraphicsDriver* saved = scene.app->mGraphicsDriver;
    if (gl) {
        device = std::make_unique<Vilo::testing::GLDevice>(hostkit::gl::Api::ES2, kWidth, kHeight);
        if (!device->ok()) {
            state.SkipWithError("no OpenGL ES 2.0 context");
            return;
        }
        driver = std::make_unique<DeviceDriver>(&device->device());
        scene.app->mGraphicsDriver = driver.get();
    }
    {
        Graphics g(gl ? static_cast<Image*>(&device->target()) : &scene.screen);
        for (auto _ : state) {
            draw(g);
            if (gl) {
                device->device().Flush(0x2);
                hostkit::gl::Fn().glFinish();
            }
        }
    }
    if (gl)
        for (auto& image : scene.images) device->device().RemoveImageRenderData(image.get());
    scene.app->mGraphicsDriver = saved;
    state.SetItemsProcessed(state.iterations() * 128);
}

void DrawPieces(benchmark::State& state, bool gl, bool recording) {
    Scene& scene = TheScene();
    GraphicsRecorder* recorder = gGR;
    if (recorder == nullptr) {
        state.SkipWithError("no graphics recorder");
        return;
    }
    recorder->mRecording = recording;
    Run(state, gl, [&](Graphics& g) {
        scene.board->DrawPieces(&g, false);
        if (recording) recorder->ClearOperationsFrom(0);
    });
    recorder->mRecording = false;
}

void DirectBlits(benchmark::State& state, bool gl) {
    Run(state, gl, [](Graphics& g) { TheScene().DirectBlits(g); });
}

BENCHMARK_CAPTURE(DrawPieces, software_off, false, false)->Name("draw_pieces/software/recorder_off");
BENCHMARK_CAPTURE(DrawPieces, software_on, false, true)->Name("draw_pieces/software/recorder_on");
BENCHMARK_CAPTURE(DirectBlits, software, false)->Name("direct_blits/software");
BENCHMARK_CAPTURE(DrawPieces, es2_off, true, false)->Name("draw_pieces/es2/recorder_off");
BENCHMARK_CAPTURE(DrawPieces, es2_on, true, true)->Name("draw_pieces/es2/recorder_on");
BENCHMARK_CAPTURE(DirectBlits, es2, true)->Name("direct_blits/es2");

} // namespace
