// A particle effect with 10,000 live particles, updated and drawn into a
// 512 x 512 memory image each iteration, against the same number of plain
// blits of the particle image into the same image in the same run.
//   particles/update        PIEffect::Update alone, each call moving every member
//                           (counter "moved": the share of members the last call moved)
//   particles/draw          Draw alone, through the per-particle route
//   particles/update+draw   a frame: Update, then Draw
//   blit/plain              MemoryImage::Blt of an 8 x 8 image like the particles', 10,000 times
// Items per second are particles (or blits) per second; the draws print
// x_blits, their time over the plain blits', the two timed in turn, and the
// run ends with each draw's ratio to the plain blits.
//
// The first Update of small hostile effect files (a few KB) that pre-roll
// 768 frames, each spawning far more than any pass may:
//   preroll/area            an area of 3 x 6,000,000 emission points
//   preroll/brief           the same with particles of no life, spawned anew every pass
//   preroll/deflected       the area under a deflector of 40 segments
//   preroll/super           a super emitter whose free emitters each emit over an area
// Its counter "members" is the particles and free emitters held after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "framework/anim/PIEffect.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "hostkit/fs/Fs.h"

#include "bench/Ratios.h"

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
        const std::string root = hostkit::fs::testing::MakeScratchFolder("qv3-bench-particles");
        hostkit::fs::MakeFolders(root + "/content/fx");
        hostkit::fs::SetRoots(root + "/content", root + "/data");
        setenv("QV3_HEADLESS", "1", 0);
        SWTri_AddAllDrawTriFuncs();
        ImageLib::Image png(kDot, kDot);
        for (int i = 0; i < kDot * kDot; ++i) png.GetBits()[i] = 0xFFFFFFFFu;
        ImageLib::WritePNGImage(root + "/content/fx/dot.png", &png);
        hostkit::fs::WriteFileAtomic(root + "/content/fx/spray.kpf", WritePIEffect(Spray()));
        for (Hostile kind : {Hostile::Area, Hostile::Brief, Hostile::Deflected, Hostile::Super})
            hostkit::fs::WriteFileAtomic(root + "/content/" + HostileName(kind), WritePIEffect(HostilePreRoll(kind)));
        app = std::make_unique<ViloAppBase>();
        dest.Create(kSide, kSide);
        std::fill(dest.GetBits(), dest.GetBits() + kSide * kSide, 0xFF000000u);
        dot.Create(kDot, kDot);
        std::fill(dot.GetBits(), dot.GetBits() + kDot * kDot, 0xFFFFFFFFu);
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

    // 10,000 blits of an 8 x 8 image like the particles' into the image.
    void PlainBlits() {
        for (int i = 0; i < kParticles; ++i)
            dest.Blt(&dot, (i * 37) % (kSide - kDot), (i * 91) % (kSide - kDot), TRect<int>(0, 0, kDot, kDot),
                     Color(255, 128, 64, 200), DRAW_MODE_NORMAL);
        benchmark::DoNotOptimize(dest.GetBits());
    }

    static std::string HostileName(Hostile kind) { return "fx/hostile" + std::to_string(int(kind)) + ".kpf"; }

    std::unique_ptr<ViloAppBase> app;
    MemoryImage dest;
    MemoryImage dot;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Our time over 10,000 plain blits: the fastest of five rounds of ten runs
// of each, timed in turn, so a busy machine slows both alike.
template <class Run>
double TimesPlainBlits(Fixture& fixture, Run&& run) {
    auto fastest = [](auto&& work) {
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 10; ++i) work();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    return fastest(run) / fastest([&] { fixture.PlainBlits(); });
}

// Update alone: every call moves each member once, integrating the pass the
// call before it left pending (plain groups integrate in the draw when one
// follows). Its counter "moved" is the share of the live members whose
// position the last call changed.
void ParticlesUpdate(benchmark::State& state) {
    Fixture& fixture = Shared();
    std::unique_ptr<PIEffect> effect = fixture.SteadyEffect();
    effect->Update(); // leaves its pass pending, as after a draw
    for (auto _ : state) effect->Update();
    std::map<const PIParticleInstance*, TPoint<float>> before;
    const PIParticleGroup& group = effect->mLayerVector[0].mEmitterInstanceVector[0].mParticleGroup;
    for (const PIParticleInstance* p = group.mHead; p != nullptr; p = p->mNext) before[p] = p->mPos;
    effect->Update();
    int moved = 0;
    for (const PIParticleInstance* p = group.mHead; p != nullptr; p = p->mNext) {
        auto it = before.find(p);
        moved += it != before.end() && (it->second.x != p->mPos.x || it->second.y != p->mPos.y);
    }
    state.counters["live"] = effect->mParticleCount;
    state.counters["moved"] = double(moved) / std::max(1, group.mCount);
    state.SetItemsProcessed(int64_t(state.iterations()) * effect->mParticleCount);
}

// Draw alone (after the first, nothing is left to integrate) and a frame's
// Update then Draw; each prints x_blits, its time over 10,000 plain blits.
void ParticlesDraw(benchmark::State& state, bool update) {
    Fixture& fixture = Shared();
    std::unique_ptr<PIEffect> effect = fixture.SteadyEffect();
    Graphics g(&fixture.dest);
    auto run = [&] {
        if (update) effect->Update();
        effect->Draw(&g);
    };
    for (auto _ : state) run();
    state.counters["live"] = effect->mParticleCount;
    state.counters["x_blits"] = TimesPlainBlits(fixture, run);
    state.SetItemsProcessed(int64_t(state.iterations()) * effect->mParticleCount);
}

void PlainBlits(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) fixture.PlainBlits();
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
BENCHMARK(ParticlesUpdate)->Name("particles/update")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParticlesDraw, draw, false)->Name("particles/draw")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParticlesDraw, update_draw, true)->Name("particles/update+draw")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBlits)->Name("blit/plain")->Unit(benchmark::kMillisecond);

} // namespace

const bool kRatiosShown =
    qv3bench::ShowRatios({{"particles/draw", "blit/plain"}, {"particles/update+draw", "blit/plain"}});
