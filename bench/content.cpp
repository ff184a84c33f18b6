// Making the game's content, stage by stage (images, fonts, sounds, effects
// and animations, packing), and loading the start-up groups "Init" and
// "Loader" from the built main.rsb against plain zlib inflation of the same
// groups' compressed bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "framework/app/ResStreams.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "hostkit/fs/Fs.h"
#include "tools/contentgen/Assets.h"
#include "tools/contentgen/Fonts.h"
#include "tools/contentgen/Images.h"
#include "tools/contentgen/Sounds.h"
#include "tools/contentgen/music/Music.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

namespace fs = std::filesystem;
using namespace contentgen;

// The content makers are timed by walking one resource list, read from the source folder on first
// use and then shared, and picking out the kinds each benchmark covers. These stages run a single
// iteration, and packing runs the external packer on the build's staging folder instead of on
// their output. The loading pair works on the built bundle: one side goes through the resource
// manager, the other inflates byte ranges found by walking the bundle's own tables.
const ResourceList& List()
{
    static const ResourceList list = [] {
        ResourceList out;
        std::string error;
        ReadResourceFolder(BuildPath("QV3_CONTENT_SOURCE_DIR"), &out, &error);
        return out;
    }();
    return list;
}

// One folder for the whole run, made on the first call. The font stage, the packed bundle and the
// data root of the loading benchmarks all live under it.
std::string Scratch()
{
    static const std::string dir = hostkit::fs::testing::MakeScratchFolder("qv3-bench-content");
    return dir;
}

FontFaces Faces() { return {BuildPath("QV3_DEJAVU_SANS"), BuildPath("QV3_DEJAVU_SANS_BOLD")}; }

// Draws each image once for every art resolution its resource lists, so a resource with two
// resolutions counts twice in the time. Images of the three styles named in the test are passed
// over and add nothing to the figure.
void BM_ContentImages(benchmark::State& state)
{
    const FontFaces faces = Faces();
    for (auto _ : state)
        for (const Resource& res : List().mResources) {
            const std::string& style = res.mSource.mStyle;
            if (res.mKind != Kind::Image || style == "cut" || style == "fontsheet" || style == "particletexture")
                continue;
            for (int artRes : res.ArtResolutions()) {
                std::string error;
                benchmark::DoNotOptimize(DrawImage(res, List(), artRes, faces, &error));
            }
        }
}
// The count is fixed at one, so the library does not repeat a pass over the whole list to find a
// stable number of iterations.
BENCHMARK(BM_ContentImages)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ContentFonts(benchmark::State& state)
{
    const std::string stage = Scratch();
    // The folders are made before the loop, so their creation is not timed. Folders already there
    // are no error.
    for (int artRes : kArtSets)
        fs::create_directories(stage + "/fonts/" + std::to_string(artRes));
    for (auto _ : state)
        for (const Resource& res : List().mResources) {
            if (res.mKind != Kind::Font)
                continue;
            for (int artRes : res.ArtResolutions()) {
                std::string error;
                if (!WriteFont(res, artRes, Faces(), stage, &error))
                    state.SkipWithError(error.c_str());
            }
        }
}
BENCHMARK(BM_ContentFonts)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ContentSounds(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Resource& res : List().mResources)
            if (res.mKind == Kind::Sound)
                benchmark::DoNotOptimize(SynthesiseSound(res));
        // Music and ambience are named here and not taken from the resource list, so a new track
        // is timed only once it is added to these arrays.
        for (const char* track : {"MainMenu", "Classic", "Lightning", "Classic_lose"})
            benchmark::DoNotOptimize(ComposeTrack(track));
        for (const char* ambience : {"Ocean Surf", "Rain Leaves"})
            benchmark::DoNotOptimize(ComposeAmbience(ambience));
    }
}
BENCHMARK(BM_ContentSounds)->Unit(benchmark::kSecond)->Iterations(1);

// The resource's kind chooses its generator, and the four kinds add up to one time. Images, fonts
// and sounds match no branch and cost only the comparisons.
void BM_ContentEffectsAndAnimations(benchmark::State& state)
{
    for (auto _ : state)
        for (const Resource& res : List().mResources) {
            if (res.mKind == Kind::Effect)
                benchmark::DoNotOptimize(RenderEffectBytes(res));
            else if (res.mKind == Kind::PIEffect)
                benchmark::DoNotOptimize(ParticleEffectBytes(res));
            else if (res.mKind == Kind::KelAnim)
                benchmark::DoNotOptimize(AnimationBytes(res));
            else if (res.mKind == Kind::ResFile)
                benchmark::DoNotOptimize(BackdropBytes(res));
        }
}
BENCHMARK(BM_ContentEffectsAndAnimations)->Unit(benchmark::kSecond)->Iterations(1);

// Packs the build's staging folder with the packer, as the build does.
void BM_ContentPack(benchmark::State& state)
{
    const std::string out = Scratch() + "/main.rsb";
    // The stage and output paths are in single quotes so that the shell keeps a path with spaces
    // as one argument.
    const std::string command = BuildPath("QV3_RSBPACK") + " '" + BuildPath("QV3_CONTENT_STAGE_DIR") + "' properties/resources.xml '" +
                                out + "'";
    // The time covers starting the shell and the packer process as well as the packing itself.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("rsbpack failed");
    // Read after the loop, when the file exists, in decimal megabytes: 12500000 bytes show as
    // 12.5.
    state.counters["bundle_MB"] = double(fs::file_size(out)) / 1e6;
}
BENCHMARK(BM_ContentPack)->Unit(benchmark::kSecond)->Iterations(1);

// The shipped bundle's bytes and the compressed GPU parts of the groups the
// start-up loads at 768 (render effects are resident only).
struct Shipped {
    Shipped()
    {
        // Content is read from the build, while the data root points into the scratch folder.
        hostkit::fs::SetRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"), Scratch() + "/data");
        setenv("QV3_HEADLESS", "1", 0);
        std::ifstream in(BuildPath("QV3_SHIPPED_CONTENT_DIR") + "/main.rsb", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reads a 32-bit value at a byte offset in the host's byte order; the header constants
        // used with it are such offsets.
        auto word = [&](size_t at) { return *reinterpret_cast<const uint32_t*>(bytes.data() + at); };
        const uint32_t groups = word(Vilo::ResStreamHeader::kGroupTableOffset);
        const uint32_t pools = word(Vilo::ResStreamHeader::kPoolTableOffset);
        for (uint32_t i = 0; i < word(Vilo::ResStreamHeader::kGroupCount); ++i) {
            const auto* g = reinterpret_cast<const Vilo::ResStreamGroupDescriptor*>(
                bytes.data() + groups + i * sizeof(Vilo::ResStreamGroupDescriptor));
            // A group names its pool by index, and the pool's instance size is the length of the
            // resident part that precedes the GPU data. A group at offset 4096 with an instance
            // size of 8192 has its compressed bytes at 12288.
            const auto* pool = reinterpret_cast<const Vilo::ResStreamPoolDescriptor*>(
                bytes.data() + pools + g->mPoolIndex * sizeof(Vilo::ResStreamPoolDescriptor));
            const std::string name = g->mName;
            // Groups without GPU data are left out, as there is nothing in them for zlib to
            // inflate.
            if ((name == "Init" || name == "Loader_768") && g->mGPUDataSize > 0)
                parts.push_back({g->mFileOffset + pool->mInstanceSize, g->mGPUDataSize, g->mGPUUncompressedSize});
        }
    }
    // The offset counts from the start of the bundle; the sizes are before and after inflation.
    struct Part {
        size_t mOffset, mSize, mUncompressed;
    };
    std::vector<uint8_t> bytes;
    std::vector<Part> parts;
};

Shipped& ShippedBundle()
{
    static Shipped shipped;
    return shipped;
}

void BM_LoadInitAndLoader(benchmark::State& state)
{
    // Called for its side effects: it sets the roots and the headless variable, which must be in
    // place before the app is made and main.rsb is opened by its bare name.
    ShippedBundle();
    Vilo::ViloAppBase app;
    app.mResStreamsDriver->InitWithApp(&app);
    if (!app.mResStreamsManager->InitializeWithRSB("main.rsb")) {
        state.SkipWithError("no bundle");
        return;
    }
    Vilo::ResourceManager& manager = *app.mResourceManager;
    // Matches the Loader_768 group that the zlib side inflates; another value here would make the
    // two sides compare different data.
    manager.mArtRes = 768;
    manager.ParseResourcesFile("properties/resources.xml");
    for (auto _ : state) {
        if (!manager.LoadResources("Init") || !manager.LoadResources("Loader")) {
            state.SkipWithError(manager.GetErrorText().c_str());
            return;
        }
        // Only the loading is measured; freeing makes room for the next round.
        state.PauseTiming();
        // Both groups go first and the shared images after them, so that the next round loads
        // again instead of finding images still held.
        manager.DeleteResources("Init");
        manager.DeleteResources("Loader");
        app.CleanSharedImages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadInitAndLoader)->Unit(benchmark::kMillisecond);

// Inflates the selected parts one after another, so one iteration stands against one load of both
// groups. Compare the times, as neither side reports a byte rate.
void BM_LoadInitAndLoaderZlibReference(benchmark::State& state)
{
    Shipped& shipped = ShippedBundle();
    // Kept outside the loop so that its storage is reused: once it has held the largest part,
    // resizing allocates nothing more.
    std::vector<uint8_t> out;
    for (auto _ : state)
        for (const Shipped::Part& part : shipped.parts) {
            out.resize(part.mUncompressed);
            uLongf size = out.size();
            if (uncompress(out.data(), &size, shipped.bytes.data() + part.mOffset, part.mSize) != Z_OK) {
                state.SkipWithError("uncompress failed");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
}
BENCHMARK(BM_LoadInitAndLoaderZlibReference)->Unit(benchmark::kMillisecond);

} // namespace
