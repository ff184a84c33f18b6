// A particle effect with 10,000 live particles, updated and drawn into a
// 512 x 512 memory image each iteration, against the same number of plain
// blits of the particle image into the same image in the same run.
//   particles/update        PIEffect::Update alone (plain groups integrate in the draw)
//   particles/update+draw   Update, then Draw through the per-particle route
//   blit/plain              MemoryImage::Blt of the 8 x 8 particle image, 10,000 times
// Items per second are particles (or blits) per second.
//
// The first Update of small hostile effect files (a few KB) that pre-roll
// 768 frames, each spawning far more than any pass may:
//   preroll/area            an area of 3 x 6,000,000 emission points
//   preroll/brief           the same with particles of no life, spawned anew every pass
//   preroll/deflected       the area under a deflector of 40 segments
//   preroll/super           a super emitter whose free emitters each emit over an area
// Its counter "members" is the particles and free emitters held after it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "hostkit/fs/Fs.h"

namespace {

using namespace Vilo;

constexpr int kParticles = 10000;
constexpr int kSide = 512;
constexpr int kDot = 8;

PIValue Constant(float v) {
    PIValue value;
    value.mValuePointVector.push_back(PIValuePoint{0, v});
    return value;
}

// One emitter spraying particles of half size 4 over the image: life 1 s at
// 100 updates a second and 100 new particles an update keep 10,000 alive.
PIEffectFile Spray() {
    PIEffectFile file;
    file.mNotes = "Rand: 7";
    file.mLastFrame = 100000;
    file.mTextures.push_back({"dot", 1, 1, false, "dot.png", {}});
    PIParticleDef type;
    type.mValues[0] = Constant(1);
    type.mValues[1] = Constant(20000);
    type.mValues[2] = Constant(4);
    type.mValues[3] = Constant(200);
    type.mValues[27] = Constant(360);
    for (int i : {16, 17, 18, 19, 22, 25}) type.mValues[i] = Constant(1);
    type.mValues[23] = Constant(4);
    type.mColor.mInterpolatorPointVector = {{0xFFFF8040u, 0}, {0xFF4080FFu, 1}};
    type.mAlpha.mInterpolatorPointVector = {{255, 0}, {64, 1}};
    PIEmitter emitter;
    emitter.mParticleDefVector.push_back(type);
    file.mEmitters.push_back(emitter);
    PILayerDef layer;
    PIEmitterInstanceDef placed;
    placed.mPosition.mValuePoint2DVector.push_back(PIValuePoint2D{0, TPoint<float>(kSide / 2, kSide / 2)});
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 17}) placed.mValues[i] = Constant(1);
    layer.mEmitterInstanceDefVector.push_back(placed);
    file.mLayers.push_back(layer);
    return file;
}

// The hostile effects: one layer with one placed emitter over an area of
// 3 x 6,000,000 points, pre-rolled 768 frames.
enum class Hostile { Area, Brief, Deflected, Super };

PIEffectFile HostilePreRoll(Hostile kind) {
    PIEffectFile file;
    file.mNotes = "Rand: 7";
    file.mLastFrame = 1000;
    file.mPreRollFrames = 768;
    file.mTextures.push_back({"dot", 1, 1, false, "dot.png", {}});
    PIParticleDef type;
    type.mValues[0] = Constant(kind == Hostile::Brief ? 0 : 1);
    type.mValues[1] = Constant(200);
    type.mValues[2] = Constant(4);
    for (int i : {16, 17, 18, 19, 22, 25}) type.mValues[i] = Constant(1);
    PIEmitter emitter;
    emitter.mParticleDefVector.push_back(type);
    PILayerDef layer;
    PIEmitterInstanceDef placed;
    placed.mPosition.mValuePoint2DVector.push_back(PIValuePoint2D{0, TPoint<float>(kSide / 2, kSide / 2)});
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 17}) placed.mValues[i] = Constant(1);
    placed.mEmitterGeom = PI_GEOM_AREA;
    placed.mNumberOfPoints = 3;
    placed.mNumberOfRows = 6000000;
    if (kind == Hostile::Super) {
        // Free emitters of life 5 s, 6,000,000 a second, each emitting
        // 200 particles a second.
        placed.mIsSuperEmitter = true;
        placed.mFreeEmitterIndices = {0};
        emitter.mValues[0] = Constant(1);
        emitter.mValues[1] = Constant(200000);
        emitter.mValues[9] = Constant(1);
    }
    if (kind == Hostile::Deflected) {
        PIDeflector deflector;
        deflector.mActive = Constant(1);
        deflector.mPosition.mValuePoint2DVector.push_back(PIValuePoint2D{0, TPoint<float>(0, 0)});
        for (int i = 0; i <= 40; ++i) {
            PIValue2D point;
            point.mValuePoint2DVector.push_back(PIValuePoint2D{0, TPoint<float>(float(i * 12), float(i % 2 * 50))});
            deflector.mPoints.push_back(point);
        }
        layer.mDeflectorVector.push_back(deflector);
    }
    file.mEmitters.push_back(emitter);
    layer.mEmitterInstanceDefVector.push_back(placed);
    file.mLayers.push_back(layer);
    return file;
}

struct Fixture {
    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        const std::string root = std::string(tmp != nullptr ? tmp : "/tmp") + "/qv3-bench-particles";
        hostkit::fs::MakeFolders(root + "/content/fx");
        hostkit::fs::SetRoots(root + "/content", root + "/data");
        setenv("QV3_HEADLESS", "1", 0);
        SWTri_AddAllDrawTriFuncs();
        ImageLib::Image dot(kDot, kDot);
        for (int i = 0; i < kDot * kDot; ++i) dot.GetBits()[i] = 0xFFFFFFFFu;
        ImageLib::WritePNGImage(root + "/content/fx/dot.png", &dot);
        hostkit::fs::WriteFileAtomic(root + "/content/fx/spray.kpf", WritePIEffect(Spray()));
        for (Hostile kind : {Hostile::Area, Hostile::Brief, Hostile::Deflected, Hostile::Super})
            hostkit::fs::WriteFileAtomic(root + "/content/" + HostileName(kind), WritePIEffect(HostilePreRoll(kind)));
        app = std::make_unique<ViloAppBase>();
        dest.Create(kSide, kSide);
        std::fill(dest.GetBits(), dest.GetBits() + kSide * kSide, 0xFF000000u);
    }

    // A fresh effect run until its particle count is steady.
    std::unique_ptr<PIEffect> SteadyEffect() {
        auto effect = std::make_unique<PIEffect>();
        if (!effect->LoadEffect("fx/spray.kpf")) std::abort();
        Graphics g(&dest);
        for (int i = 0; i < 120; ++i) {
            effect->Update();
            effect->Draw(&g);
        }
        return effect;
    }

    static std::string HostileName(Hostile kind) { return "fx/hostile" + std::to_string(int(kind)) + ".kpf"; }

    std::unique_ptr<ViloAppBase> app;
    MemoryImage dest;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void ParticlesUpdate(benchmark::State& state, bool draw) {
    Fixture& fixture = Shared();
    std::unique_ptr<PIEffect> effect = fixture.SteadyEffect();
    Graphics g(&fixture.dest);
    int live = 0;
    for (auto _ : state) {
        effect->Update();
        if (draw) effect->Draw(&g);
        live = effect->mParticleCount;
    }
    state.counters["live"] = live;
    state.SetItemsProcessed(int64_t(state.iterations()) * live);
}

void PlainBlits(benchmark::State& state) {
    Fixture& fixture = Shared();
    MemoryImage dot;
    dot.Create(kDot, kDot);
    std::fill(dot.GetBits(), dot.GetBits() + kDot * kDot, 0xFFFFFFFFu);
    const TRect<int> rect(0, 0, kDot, kDot);
    const Color color(255, 128, 64, 200);
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i)
            fixture.dest.Blt(&dot, (i * 37) % (kSide - kDot), (i * 91) % (kSide - kDot), rect, color, 0);
        benchmark::DoNotOptimize(fixture.dest.GetBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}

void HostilePreRollUpdate(benchmark::State& state, Hostile kind) {
    Shared(); // writes the files
    int members = 0;
    for (auto _ : state) {
        PIEffect effect;
        if (!effect.LoadEffect(Fixture::HostileName(kind))) std::abort();
        effect.Update();
        members = effect.mParticlePool.GetLiveCount() + effect.mFreeEmitterPool.GetLiveCount();
    }
    state.counters["members"] = members;
}

BENCHMARK_CAPTURE(HostilePreRollUpdate, area, Hostile::Area)->Name("preroll/area")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostilePreRollUpdate, brief, Hostile::Brief)->Name("preroll/brief")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostilePreRollUpdate, deflected, Hostile::Deflected)
    ->Name("preroll/deflected")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostilePreRollUpdate, super, Hostile::Super)->Name("preroll/super")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParticlesUpdate, update, false)->Name("particles/update")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParticlesUpdate, draw, true)->Name("particles/update+draw")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBlits)->Name("blit/plain")->Unit(benchmark::kMillisecond);

} // namespace
