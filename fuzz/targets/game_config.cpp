// Mode configuration entries: the first byte picks the mode, the rest are
// keys that go over the mode's own; the board starts, plays and draws.
#include "framework/foundation/Common.h"
#include "fuzz/GameKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::TheGameHost();
    const std::wstring keys = Vilo::UTF8StringToWString(fuzz::Text(data + 1, size - 1));
    auto board = fuzz::kGameModes[data[0] % fuzz::kGameModeCount].Start(keys);
    fuzz::Exercise(*board);
    return 0;
}
