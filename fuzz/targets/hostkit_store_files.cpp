// hostkit's JSON store files, each read where its service reads it: the first
// byte chooses the file, the rest is its content. A store that cannot read
// its file starts empty; a change made after the read is kept and reads back.
//   0 the keychain, 1 a preferences domain, 2 the host settings,
//   3 the Game Center store, 4 the App Store account.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzKit.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gamecenter/Achievements.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Scores.h"
#include "hostkit/gamecenter/Store.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/store/Account.h"
#include "hostkit/ui/Ui.h"

namespace {

namespace gc = hostkit::gamecenter;

// Writes the bytes as the file at the full path, its folders made (a plain
// write: an input needs no durable one).
void WriteFile(const std::string& path, const std::string& bytes) {
    hostkit::fs::MakeFolders(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void Keychain(const std::string& bytes) {
    WriteFile(hostkit::keychain::FilePath(), bytes);
    hostkit::keychain::List({});
    const hostkit::keychain::Item item{"fuzz", "account", "", "", {1, 2, 3}};
    hostkit::keychain::Remove(item);
    if (hostkit::keychain::Add(item) != hostkit::keychain::kSuccess) __builtin_trap();
    hostkit::keychain::Bytes data;
    if (hostkit::keychain::Copy(item, data) != hostkit::keychain::kSuccess || data != item.data) __builtin_trap();
}

void Preferences(const std::string& bytes) {
    hostkit::prefs::testing::Forget();
    WriteFile(hostkit::fs::DataDir() + "/Library/Preferences/fuzz.json", bytes);
    hostkit::prefs::Domain* domain = hostkit::prefs::Open("fuzz");
    for (const char* key : {"n", "s", "o"}) domain->Get(key);
    if (!domain->Set("n", int32_t{7})) __builtin_trap();
    hostkit::prefs::testing::Forget();
    const auto back = hostkit::prefs::Open("fuzz")->Get("n");
    if (!back || *back != hostkit::prefs::Value(int32_t{7})) __builtin_trap();
}

void Settings(const std::string& bytes) {
    WriteFile(fuzz::TheHost().roots.Content() + "/host/settings.json", bytes);
    hostkit::settings::testing::Reload();
    hostkit::settings::Get("clock.epoch", 0L);
    hostkit::settings::Get("net.offline", false);
    hostkit::settings::Get("screen.scale", 1.0);
    hostkit::settings::Get("sim.gamecenter.player.id", "G:1000");
    hostkit::settings::Find("sim.gamecenter.friends");
    hostkit::settings::testing::Clear();
}

void GameCenter(const std::string& bytes) {
    WriteFile(gc::detail::StorePath(), bytes);
    gc::SetAuthenticateHandler([](hostkit::ui::ViewController*, std::optional<gc::Error>) {});
    gc::ReportScore({"fuzz", gc::LocalPlayer::PlayerId(), 5, 0, ""}, nullptr);
    gc::LoadScores({}, [](std::vector<gc::Score>, std::optional<gc::Error>) {});
    gc::ReportAchievement({"fuzz", 50.0}, nullptr);
    gc::LoadAchievements([](std::vector<gc::Achievement>, std::optional<gc::Error>) {});
    hostkit::runloop::testing::RunUntilIdle();
    gc::testing::Reset();
    hostkit::ui::testing::Reset();
}

void StoreAccount(const std::string& bytes) {
    WriteFile(hostkit::fs::DataDir() + "/Library/StoreKit/account.json", bytes);
    hostkit::store::ReadAccount();
    hostkit::store::ChangeAccount([](hostkit::store::Account& account) { account.owned.push_back("fuzz.item"); });
    const hostkit::store::Account back = hostkit::store::ReadAccount();
    if (back.owned.empty() || back.owned.back() != "fuzz.item") __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::TheHost();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: Keychain(bytes); break;
    case 1: Preferences(bytes); break;
    case 2: Settings(bytes); break;
    case 3: GameCenter(bytes); break;
    default: StoreAccount(bytes); break;
    }
    return 0;
}
