// Player files: read as a player's profile; one that reads is written again.
#include "framework/foundation/Buffer.h"
#include "fuzz/GameKit.h"
#include "game/player/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::GameHost& host = fuzz::TheGameHost();
    Vilo::Buffer file;
    file.SetData(std::vector<unsigned char>(data, data + size));
    if (!host.app->WriteBufferToFile(Vilo::Profile::GetProfilePath(L"Fuzzed"), &file)) return 0;
    Vilo::Profile profile;
    if (profile.LoadProfileHelper(L"Fuzzed")) {
        Vilo::Buffer out;
        profile.SaveToBuffer(out);
    }
    return 0;
}
