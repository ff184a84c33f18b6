// Saved games of every mode: the first byte picks the mode, the rest is the
// file. A file that loads is played on and drawn.
#include "fuzz/GameKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::TheGameHost();
    auto board = fuzz::kGameModes[data[0] % fuzz::kGameModeCount].Start();
    Vilo::Serialiser file;
    file.SetData(std::vector<unsigned char>(data + 1, data + size));
    if (board->LoadGame(file, true)) fuzz::Exercise(*board);
    return 0;
}
