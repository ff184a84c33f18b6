// The game's stored settings, its command-line switches and the
// software-rendering fallback that picks the art resolution.

#include <algorithm>
#include <cstdlib>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"

namespace Vilo {

namespace {

// The stored volumes, hundredths in the store; a value read back is clamped to 0..1.
struct StoredVolume {
    const char* key;
    // A pointer to member lets one loop load or save each volume through this->*member, with no
    // code per field.
    double Qv3App::*member;
};
// WriteToRegistry and ReadFromRegistry both walk this table, so a new volume needs only a row
// here. A changed key leaves the value stored under the old key unread.
constexpr StoredVolume kVolumes[] = {{"VoiceVolume", &Qv3App::mVoiceVolume},
                                     {"ZenAmbientVolume", &Qv3App::mZenAmbientVolume},
                                     {"ZenAmbientMusicVolume", &Qv3App::mZenAmbientMusicVolume},
                                     {"ZenBinauralVolume", &Qv3App::mZenBinauralVolume},
                                     {"ZenBreathVolume", &Qv3App::mZenBreathVolume}};

// ReadFromRegistry ignores a stored number outside these four heights. For each of them its 4/3
// width is a whole number: 600 gives 800 and 1536 gives 2048.
bool AcceptedArtRes(int artRes) { return artRes == 600 || artRes == 768 || artRes == 1200 || artRes == 1536; }

} // namespace

// The fields carry no names in the buffer, so their order and widths are the format. It needs a
// non-null mProfile, which WriteToRegistry checks before it calls.
void Qv3App::MakeGameData(Buffer& out) const {
    int64_t id = 0;
    const std::string tag = ToString(mProfile->mNumericTag);
    char* end = nullptr;
    const long long parsed = std::strtoll(tag.c_str(), &end, 10);
    // The tag counts only if the whole text is a number. "12ab" stops the parse at the "a" and
    // leaves the id 0, as does an empty tag.
    if (!tag.empty() && end != nullptr && *end == '\0') id = parsed;
    // The 64-bit id goes out as two halves, the low one first: 4294967298 is written as 2, then 1.
    out.WriteInt32(static_cast<long>(static_cast<uint32_t>(id & 0xFFFFFFFF)));
    out.WriteInt32(static_cast<long>(static_cast<uint32_t>(static_cast<uint64_t>(id) >> 32)));
    out.WriteByte(static_cast<unsigned char>(mProfile->mProfileNames.size() % 256));
    const int seconds = mProfile->GetLiveStats()[0];
    // Play time is stored as whole minutes in 16 bits. 3932160 seconds is 65536 minutes, the first
    // value that does not fit, so from there on 65535 is written; a negative time counts as 0.
    out.WriteInt16(static_cast<short>(seconds >= 3932160 ? 65535 : std::max(seconds, 0) / 60));
    out.WriteInt16(static_cast<short>(std::clamp(mProfile->mGameData1, 0, 65535)));
    out.WriteInt16(static_cast<short>(std::clamp(mProfile->mGameData2, 0, 65535)));
    out.WriteInt32(static_cast<long>(mProfile->mRankPoints / 1000));
}

void Qv3App::WriteToRegistry() {
    ViloApp::WriteToRegistry();
    // Without a profile the stored GameData and LastUser stay as they were, while the settings
    // below are still written.
    if (mProfile != nullptr) {
        Buffer gameData;
        MakeGameData(gameData);
        RegistryWriteData("GameData", gameData.GetDataPtr(), static_cast<unsigned long>(gameData.GetDataLen()));
        RegistryWriteString("LastUser", mProfile->mName);
    }
    // Set3DAcclerated raises this flag when it falls back to 768. While it is down, the stored
    // resolution is left alone.
    if (mWantArtResWritten) RegistryWriteInteger("ArtRes", mArtRes);
    for (const StoredVolume& volume : kVolumes) RegistryWriteInteger(volume.key, static_cast<int>(this->*volume.member * 100));
    RegistryWriteBoolean("AnimateBackground", mAnimateBackground);
    RegistryWriteString("ClientId", mClientId);
    RegistryWriteInteger("TipIdx", mTipIndex);
}

void Qv3App::ReadFromRegistry() {
    ViloApp::ReadFromRegistry();
    int artRes = 0;
    // A stored resolution counts only when it is one the game lays out.
    if (!mArtResFixed && RegistryReadInteger("ArtRes", &artRes) && AcceptedArtRes(artRes)) {
        mArtRes = artRes;
        mHeight = mArtRes;
        mWidth = mArtRes * 4 / 3;
    }
    for (const StoredVolume& volume : kVolumes) {
        int stored = 0;
        // A key that cannot be read leaves the member at its present value. A stored 75 becomes
        // 0.75 and a stored 150 is held at 1.0.
        if (RegistryReadInteger(volume.key, &stored)) this->*volume.member = std::clamp(stored / 100.0, 0.0, 1.0);
    }
    RegistryReadBoolean("AnimateBackground", &mAnimateBackground);
    RegistryReadString("ClientId", &mClientId);
    RegistryReadInteger("TipIdx", &mTipIndex);
}

void Qv3App::HandleCmdLineParam(const std::string& key, const std::string& value) {
    // A screen mode chosen on the command line lays every screen out at its
    // own size, as the 1024x768 screen is laid out, before any is built.
    const auto layout = [this](int artRes, int width, int height) {
        mArtRes = artRes;
        mWidth = width;
        mHeight = height;
        // This makes a later ReadFromRegistry pass over the stored resolution, so the switch wins.
        mArtResFixed = true;
        mRetina = false;
        scaleConstantsToArtRes(artRes);
    };
    if (key == "-600") {
        layout(600, 800, 600);
    } else if (key == "-768") {
        layout(768, 1024, 768);
    } else if (key == "-1200") {
        layout(1200, 1600, 1200);
    } else if (key == "-wide") {
        // Equal lower and upper limits pin the aspect ratio at 1920 to 1200.
        mMinAspect.Set(1920, 1200);
        mMaxAspect.Set(1920, 1200);
    } else if (key == "-webroot") {
        mWebRoot = value;
        mWebRootOverridden = true;
    } else if (key == "-testbkg") {
        mTestBackground = value;
    } else if (key != "-zen" && key != "-classic" && key != "-speed" && key != "-quest") {
        // The four mode switches named in the test above are swallowed with no effect here; any
        // other unknown switch goes to the base class.
        ViloApp::HandleCmdLineParam(key, value);
    }
}

void Qv3App::PreDDInterfaceInitHook() {
    if (gIs3D) mWanted3D = true;
    // The highest resolution seen is kept apart from mArtRes, because Set3DAcclerated lowers
    // mArtRes to 600 before it asks whether the game had been running at 1200.
    mMaxArtRes = std::max(mMaxArtRes, mArtRes);
}

void Qv3App::Set3DAcclerated(bool accelerated, bool reinit) {
    if (!accelerated) {
        mArtRes = 600;
        mWidth = 800;
        mHeight = 600;
        if (mWanted3D) {
            // A game that reached 1200 drops to 768 and has that stored; from any other resolution
            // Is3D is stored as false instead.
            if (mMaxArtRes == 1200) {
                mWantArtResWritten = true;
                mArtRes = 768;
            } else {
                RegistryWriteBoolean("Is3D", false);
            }
            mReInit = true;
            // The game shuts down with mReInit set, and the return skips the base class call for
            // this change.
            Shutdown();
            return;
        }
    }
    ViloApp::Set3DAcclerated(accelerated, reinit);
}

void Qv3App::Done3dTesting() {
    if (Is3DAccelerated()) return;
    mArtRes = 600;
    mWidth = 800;
    mHeight = 600;
}

} // namespace Vilo
