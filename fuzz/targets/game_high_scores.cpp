// The high-score file: read; one that reads is written again.
#include "framework/foundation/Buffer.h"
#include "fuzz/GameKit.h"
#include "game/player/HighScoreMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheGameHost();
    Vilo::Buffer file;
    file.SetData(std::vector<unsigned char>(data, data + size));
    Vilo::HighScoreMgr scores;
    if (scores.Load(file)) {
        Vilo::Buffer out;
        scores.Save(out);
    }
    return 0;
}
