// Whole-file reads through the platform's file driver, against the file
// layer alone in the same run, over 21 files of a player file's size
// (1253 bytes) in a fresh temporary data folder:
//   ForceLoad/21    CreateFile, ForceLoad, Close (how the pak-aware file functions open a file)
//   PakOpen/21      p_fopen and p_fclose of the same files (the same, plus the handle)
//   Polled/21       CreateFile, then IsLoaded until the asynchronous read ends
//   ReadRaw/21      hostkit::fs::ReadFile of the same files

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/PakInterface.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/fs/Fs.h"

namespace {

using namespace Vilo;

// The driver over a temporary data folder holding the 21 files, made once.
const std::vector<std::string>& Files() {
    static const std::vector<std::string> paths = [] {
        ViloAppBase::InitFileDriver(); // the driver the pak layer made at start-up, if it did
        gFileDriver->InitFileDriver(nullptr);
        std::vector<std::string> made;
        const std::vector<uint8_t> bytes(1253, 0x5A);
        for (int i = 0; i < 21; ++i) {
            const std::string folderPath = gFileDriver->GetSaveDataPath() + "users/Player" + std::to_string(i);
            hostkit::fs::MakeFolders(folderPath);
            made.push_back(folderPath + "/profile.dat");
            hostkit::fs::WriteFileAtomic(made.back(), bytes);
        }
        return made;
    }();
    return paths;
}

void ForceLoad(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& path : Files()) {
            std::unique_ptr<IFile> file(gFileDriver->CreateFile(path));
            benchmark::DoNotOptimize(file->ForceLoad());
            file->Close();
        }
}

void PakOpen(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& path : Files()) {
            // Const: GCC's read-write form of DoNotOptimize, under the address
            // sanitizer, hands back a different pointer than it was given.
            PFILE* const file = p_fopen(path.c_str(), "rb");
            benchmark::DoNotOptimize(file);
            p_fclose(file);
        }
}

void Polled(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& path : Files()) {
            std::unique_ptr<IFile> file(gFileDriver->CreateFile(path));
            while (!file->IsLoaded() && !file->HasError()) {
            }
            file->Close();
        }
}

void ReadRaw(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& path : Files()) benchmark::DoNotOptimize(hostkit::fs::ReadFile(path));
}

BENCHMARK(ForceLoad)->Name("ForceLoad/21");
BENCHMARK(PakOpen)->Name("PakOpen/21");
BENCHMARK(Polled)->Name("Polled/21");
BENCHMARK(ReadRaw)->Name("ReadRaw/21");

} // namespace
