// Writes the seed corpora of the game's fuzz targets: `fuzz_game_seeds
// <corpus folder>` fills <corpus folder>/<target>/ with a saved game of every
// mode after some played moves (the Diamond Mine one also alone, for its end
// facts), every mode's configuration keys, a player file and a high-score
// file, made by the game's own writers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/GameKit.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"

namespace {

// The string is written by its length, so zero bytes inside a saved game go out too, and binary
// mode leaves line-ending bytes as they are. A file already there under that name is replaced.
void WriteSeed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The length is passed explicitly, because buffer data may hold zero bytes that would end a C
// string early.
std::string Bytes(const Vilo::Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), size_t(buffer.GetDataLen()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_game_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    fuzz::GameHost& host = fuzz::TheGameHost();
    for (size_t index = 0; index < fuzz::kGameModeCount; ++index) {
        const fuzz::GameMode& mode = fuzz::kGameModes[index];
        // The byte is the mode's position in kGameModes, 0 for classic up to 7 for butterflies, so
        // reordering that table changes which mode an existing seed picks.
        const std::string selector(1, char(index));
        WriteSeed(root / "game_config", mode.name, selector + Vilo::WStringToString(mode.keys));
        auto board = mode.Start();
        Vilo::Serialiser file;
        bool saved = false;
        // The step test short-circuits, so saving is first tried after 300 played steps and then
        // before each further one, until it succeeds or 2000 have been played. Success ends the
        // loop before another step, so the file matches the board as it stands.
        for (int step = 0; step < 2000 && !(step >= 300 && (saved = board->SaveGame(file))); ++step)
            host.script.Step(*board);
        if (!saved) {
            std::fprintf(stderr, "no saved game of %s\n", mode.name);
            continue;
        }
        WriteSeed(root / "game_save", mode.name, selector + Bytes(file));
        // This copy goes out without the selector byte, as the bare save.
        if (std::string(mode.name) == "diamond_mine") WriteSeed(root / "game_dig_end", mode.name, Bytes(file));
    }

    Vilo::Profile profile;
    profile.mName = L"Seeded";
    // Multiples of 37 give each stat a value of its own; stat 3 holds 111.
    for (int stat = 0; stat < Vilo::Profile::kNumStats; ++stat) profile.GetLiveStats()[stat] = stat * 37;
    Vilo::Buffer player;
    profile.SaveToBuffer(player);
    WriteSeed(root / "game_profile", "player", Bytes(player));

    Vilo::HighScoreMgr scores;
    scores.GenerateDefaults(L"Classic", 50000, 10000, -1, false);
    scores.Submit(L"Classic", L"Seeded", 123456, 3);
    Vilo::Buffer table;
    scores.Save(table);
    WriteSeed(root / "game_high_scores", "tables", Bytes(table));

    WriteSeed(root / "game_pellin_reply", "chain",
              R"({"ads":[{"provider":"pellin","id":"A1","view_track":"https://t.example/v","click_track":)"
              R"("https://t.example/c","payload":{"load":"fail","asset":"https://a.example/a.png"}},)"
              R"({"provider":"pellin","id":"A2","payload":{"load":"ok","flag":true}},{"provider":"nobody"}]})");
    WriteSeed(root / "game_pellin_reply", "persistent",
              R"({"ads":[{"payload":{"asset":"https://a.example/1.png","action":"open"},"id":"P1",)"
              R"("view_track":"https://t.example/v1","click_track":"https://t.example/c1"}]})");
    return 0;
}
