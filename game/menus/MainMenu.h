#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The first screen (interface slot 2): the loader while the loading thread
// runs, then the main menu. It waits for the first consent answer, follows
// the loading progress and enters the main-menu state when loading is done,
// then asks for a profile when there is none and starts the services.
class MainMenu : public Qv3Widget {
public:
    MainMenu();

    using Qv3Widget::Resize;
    void Resize(const TRect<int>& rect) { Qv3Widget::Resize(rect.x, rect.y, rect.width, rect.height); }
    void Update() override;
    // Builds the children of the finished main menu.
    virtual void LoadingComplete() {}

    float mSmoothedProgress = 0;
    bool mLoadingComplete = false;
    // The services user id has been set and the services started.
    static inline bool sServicesStarted = false;

private:
    void PostLoadSteps();
    void FollowLoading();
};

} // namespace Vilo
