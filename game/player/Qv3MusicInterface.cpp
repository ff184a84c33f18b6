#include "game/player/Qv3MusicInterface.h"

namespace Vilo {

void Qv3MusicInterface::PlayMusic(int musicType, bool loop, float, float) {
    if (musicType == mCurrentMusic) return;
    mCurrentMusic = musicType;
    mLooping = loop;
}

} // namespace Vilo
