// A publisher SDK persistence store of 20 entries (texts, numbers, dates and
// a 1 KiB block) saved and loaded, plain and encrypted, against writing the
// same file bytes with write, fsync and rename and reading them back, in the
// same folder.
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelPersistenceServiceImpl.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

std::shared_ptr<TarvelPersistenceServiceImpl> Service() {
    static const std::shared_ptr<TarvelPersistenceServiceImpl> service = [] {
        char pattern[] = "/tmp/qv3-bench-store-XXXXXX";
        const std::string base = mkdtemp(pattern);
        hostkit::fs::SetRoots(base + "/content", base + "/data");
        hostkit::fs::MakeFolders(base + "/content");
        const std::string info = R"({"CFBundleIdentifier":"com.tandrel.qv3","TarvelConfiguration":"live"})";
        hostkit::fs::WriteFileAtomic(base + "/content/Info.json",
                                     {reinterpret_cast<const uint8_t*>(info.data()), info.size()});
        hostkit::settings::Override("device.idfv", "0A1B2C3D-0000-4000-8000-00000000ABCD");
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_SILENT);
        return std::dynamic_pointer_cast<TarvelPersistenceServiceImpl>(TarvelPersistenceService::getComponent());
    }();
    return service;
}

// The store "bench-<plain|sealed>" filled with its 20 entries and saved.
std::shared_ptr<TarvelPersistenceImpl> Filled(bool encrypted) {
    const std::string id = encrypted ? "bench-sealed" : "bench-plain";
    auto store = std::dynamic_pointer_cast<TarvelPersistenceImpl>(Service()->getPersistence(id, 0));
    store->setEncryption(encrypted);
    for (int i = 0; i < 6; ++i) {
        store->setValue(hostkit::Value("text value number " + std::to_string(i)), "text" + std::to_string(i));
        store->setValue(hostkit::Value(int64_t{1000 + i}), "int" + std::to_string(i));
        store->setValue(hostkit::Value(0.5 * i), "double" + std::to_string(i));
    }
    store->setValue(hostkit::Value(hostkit::Date{1700000000.0}), "date");
    store->setValue(hostkit::Value(hostkit::Bytes(1024, 0x5A)), "block");
    store->synchronize();
    return store;
}

std::string PathOf(bool encrypted) {
    return *TarvelPersistenceImpl::getPersistencePath(encrypted ? "bench-sealed" : "bench-plain", 0);
}

void BM_StoreSave(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    auto store = Filled(encrypted);
    int64_t n = 0;
    for (auto _ : state) {
        store->setValue(hostkit::Value(++n), "int0"); // one change, then the whole store is written
        store->synchronize();
    }
}

void BM_StoreLoad(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string id = encrypted ? "bench-sealed" : "bench-plain";
    for (auto _ : state) {
        Service()->cleanPersistenceReference(id, 0);
        TarvelPersistenceRef store = Service()->getPersistence(id, 0);
        benchmark::DoNotOptimize(store->hasKey("block"));
    }
}

// The reference: the same bytes through write, fsync and rename; with
// syncFolder set, also the fsync of the folder that makes the rename itself
// durable (the store does that step too).
void RawWriteFsyncRename(benchmark::State& state, bool syncFolder) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string path = PathOf(encrypted);
    const hostkit::fs::Bytes bytes = *hostkit::fs::ReadFile(path);
    const std::string temp = path + ".raw";
    const std::string folder = path.substr(0, path.rfind('/'));
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
        if (syncFolder) {
            int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(dir);
            ::close(dir);
        }
    }
}

void BM_RawWriteFsyncRename(benchmark::State& state) { RawWriteFsyncRename(state, false); }
void BM_RawWriteFsyncRenameSyncFolder(benchmark::State& state) { RawWriteFsyncRename(state, true); }

void BM_RawRead(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string path = PathOf(encrypted);
    std::vector<uint8_t> buffer(1 << 16);
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

BENCHMARK(BM_StoreSave)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_RawWriteFsyncRename)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_RawWriteFsyncRenameSyncFolder)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_StoreLoad)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_RawRead)->Arg(0)->Arg(1)->ArgName("encrypted");

} // namespace
