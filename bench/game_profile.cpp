// Player files on the data folder, against the file layer alone in the same run:
//   WriteProfile          serialise a full profile and write it atomically
//   WriteFileAtomic       hostkit::fs::WriteFileAtomic of the same bytes
//   ReadProfileList       read the player list and load each of its 20 profiles
//   ReadRaw/21            hostkit::fs::ReadFile of the same 21 files
// The data folder is a fresh temporary folder (QV3_DATA_DIR), headless.
// Prints each pair's ratio.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/Qv3App.h"
#include "game/player/Profile.h"
#include "hostkit/fs/Fs.h"

#include "bench/Ratios.h"

namespace {

using namespace Vilo;

// The headless game application over a temporary data folder, made once.
Qv3App& App() {
    static std::unique_ptr<Qv3App> app = [] {
        setenv("QV3_HEADLESS", "1", 1);
        auto made = std::make_unique<Qv3App>();
        made->mAutoStartLoadingThread = false;
        static_cast<iPhoneOSAppDriver*>(made->mAppDriver)->InitPreAppLaunch();
        made->mRanks = {L"a", L"b", L"c", L"d"};
        return made;
    }();
    return *app;
}

// A player with every kind of field filled.
void Fill(Profile& p, const std::wstring& name) {
    p.mName = name;
    for (int s = 0; s < Profile::kNumStats; ++s) p.mStats[0][s] = p.mStats[1][s] = 1000 + s;
    p.mStoredMap = {{L"key", L"value"}};
    p.mUnannouncedBadges = {1, 2, 3};
    p.mAmbientSoundFile = "rain.caf";
    p.mRankPoints = 5000000000LL;
}

void WriteProfile(benchmark::State& state) {
    App();
    Profile profile;
    Fill(profile, L"Bench");
    for (auto _ : state) benchmark::DoNotOptimize(profile.WriteProfile());
}

void WriteFileAtomic(benchmark::State& state) {
    App();
    Profile profile;
    Fill(profile, L"Bench");
    Buffer bytes;
    profile.SaveToBuffer(bytes);
    const std::string path = Profile::GetProfilePath(L"Raw");
    hostkit::fs::MakeFolders(path.substr(0, path.rfind('/')));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            hostkit::fs::WriteFileAtomic(path, std::span(bytes.GetDataPtr(), bytes.GetDataLen())).ok());
}

// Twenty players on disk with their list; the 21 paths.
std::vector<std::string> MakePlayers() {
    App();
    Profile writer;
    for (int i = 0; i < 20; ++i) {
        const std::wstring name = L"Player" + std::to_wstring(i);
        Fill(writer, name);
        writer.mProfileNames.push_back(name);
        writer.WriteProfile();
    }
    writer.mName = L"Player0";
    writer.WriteProfileList();
    std::vector<std::string> paths = {Profile::DataPath("users\\users.dat")};
    for (const std::wstring& name : writer.mProfileNames) paths.push_back(Profile::GetProfilePath(name));
    return paths;
}

void ReadProfileList(benchmark::State& state) {
    MakePlayers();
    Profile profile;
    std::wstring current;
    for (auto _ : state) {
        profile.ReadProfileList(current);
        benchmark::DoNotOptimize(profile.mProfileNames.size());
    }
}

void ReadRaw(benchmark::State& state) {
    const std::vector<std::string> paths = MakePlayers();
    for (auto _ : state)
        for (const std::string& path : paths) benchmark::DoNotOptimize(hostkit::fs::ReadFile(path));
}

BENCHMARK(WriteProfile);
BENCHMARK(WriteFileAtomic);
BENCHMARK(ReadProfileList);
BENCHMARK(ReadRaw)->Name("ReadRaw/21");

} // namespace

const bool kRatiosShown =
    qv3bench::ShowRatios({{"WriteProfile", "WriteFileAtomic"}, {"ReadProfileList", "ReadRaw/21"}});
