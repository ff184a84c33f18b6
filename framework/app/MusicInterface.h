#pragma once

namespace Vilo {

// Music playback as the application sees it. The base plays nothing: every
// operation does nothing, so an application without a music player runs.
class MusicInterface {
public:
    virtual ~MusicInterface() = default;
    virtual void Update() {}
    virtual void SetVolume(double) {}
    virtual void StopFade() {}
};

} // namespace Vilo
