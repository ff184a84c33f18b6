// Loading one group of a resource-stream bundle (reads, chunked inflation,
// tile cutting) against one-shot zlib inflation of the same compressed bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <zlib.h>

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "hostkit/fs/Fs.h"
#include "tools/rsbpack/RsbWriter.h"

namespace {

// A fixture writes a bundle of generated textures to a scratch folder and keeps a copy of its
// compressed tail. One benchmark loads and deletes the group through the streams manager, the
// other inflates that tail with a single zlib call. Both report throughput in uncompressed bytes,
// so their rates compare directly.
constexpr uint32_t kSide = 512;
constexpr int kTextures = 4;

struct Fixture {
    Fixture()
    {
        const std::string root = hostkit::fs::testing::MakeScratchFolder("qv3-bench-bundle");
        hostkit::fs::MakeFolders(root + "/content");
        hostkit::fs::SetRoots(root + "/content", root + "/data");
        setenv("QV3_HEADLESS", "1", 0);
        rsb::Group group{"Big", {{"a.txt", {'a'}}}, {}, true, 0};
        uint32_t seed = 1;
        for (int t = 0; t < kTextures; ++t) {
            rsb::Texture texture{"t" + std::to_string(t) + ".ptx", kSide, kSide, 0, {}, 0};
            texture.mData.resize(size_t(kSide) * kSide * 4);
            // Smooth gradients with a little noise: compresses like art does.
            for (size_t i = 0; i < texture.mData.size(); ++i) {
                // The seed runs on from one texture to the next, so their noise differs; unsigned
                // overflow is the generator's modulus. The sum can pass 255 and wraps in the cast:
                // column 511 gives 255, and noise of 3 makes 258, stored as 2.
                seed = seed * 1664525u + 1013904223u;
                texture.mData[i] = static_cast<uint8_t>((i / 4 % kSide) / 2 + ((seed >> 28) & 3));
            }
            group.mTextures.push_back(std::move(texture));
        }
        rsb::Bundle bundle;
        bundle.mGroups.push_back(std::move(group));
        rsb::Layout layout;
        std::string error;
        const std::vector<uint8_t> bytes = rsb::Write(bundle, &error, &layout);
        hostkit::fs::WriteFileAtomic(root + "/content/main.rsb", bytes);
        // The compressed GPU part is the tail of the file.
        const size_t residentEnd = bytes.size() - CompressedSize(bytes);
        compressed.assign(bytes.begin() + static_cast<long>(residentEnd), bytes.end());
        // 4 x 512 x 512 x 4 = 4194304 bytes. It is also the zlib output capacity, and uncompress
        // fails if that is too small.
        uncompressedSize = kTextures * size_t(kSide) * kSide * 4;
        app = std::make_unique<Vilo::ViloAppBase>();
        driver.InitWithApp(app.get());
        savedDriver = app->mResStreamsDriver;
        app->mResStreamsDriver = &driver;
    }
    // The app is the last member and so is destroyed first; it must have its own driver back by
    // then.
    ~Fixture() { app->mResStreamsDriver = savedDriver; }

    // Follows the group table offset in the header to the first descriptor, which is enough
    // because this bundle holds a single group.
    static size_t CompressedSize(const std::vector<uint8_t>& bytes)
    {
        const auto* group = reinterpret_cast<const Vilo::ResStreamGroupDescriptor*>(
            bytes.data() + *reinterpret_cast<const uint32_t*>(bytes.data() + Vilo::ResStreamHeader::kGroupTableOffset));
        return group->mGPUDataSize;
    }

    std::vector<uint8_t> compressed;
    size_t uncompressedSize = 0;
    Vilo::iPhoneOSResStreamsDriver driver;
    Vilo::IResStreamsDriver* savedDriver = nullptr;
    std::unique_ptr<Vilo::ViloAppBase> app;
};

// Built on the first call and kept until exit, so both benchmarks work on the same bytes.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_LoadBundleGroup(benchmark::State& state)
{
    Fixture& f = Shared();
    Vilo::ResStreamsManager streams(f.app.get());
    if (!streams.InitializeWithRSB("main.rsb")) {
        state.SkipWithError(streams.GetErrorText().c_str());
        return;
    }
    for (auto _ : state) {
        if (!streams.ForceLoadGroup("Big", "")) {
            state.SkipWithError("load failed");
            return;
        }
        // Deleting inside the timed loop makes the next iteration load the group again; its cost
        // is part of the figure.
        streams.DeleteGroup("Big");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.uncompressedSize));
}
BENCHMARK(BM_LoadBundleGroup)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<uint8_t> out(f.uncompressedSize);
    for (auto _ : state) {
        // uncompress takes the capacity here and overwrites it with the length produced, so it is
        // set afresh each time.
        uLongf size = out.size();
        if (uncompress(out.data(), &size, f.compressed.data(), f.compressed.size()) != Z_OK) {
            state.SkipWithError("uncompress failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.uncompressedSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

} // namespace
