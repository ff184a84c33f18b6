#pragma once

namespace Vilo {

// The game's music: which track plays, with fades between tracks.
class Qv3MusicInterface {
public:
    virtual ~Qv3MusicInterface() = default;

    // Starts the track of that music type, fading from the current one;
    // negative speeds take the defaults. A request for the playing track is ignored.
    virtual void PlayMusic(int musicType, bool loop, float fadeOutSpeed, float fadeInSpeed);

    int mCurrentMusic = -1;
    bool mLooping = false;
};

} // namespace Vilo
