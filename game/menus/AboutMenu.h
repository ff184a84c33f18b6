#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The about screen (interface slot 19) with the privacy choice buttons.
class AboutMenu : public Qv3Widget {
public:
    AboutMenu() : Qv3Widget(19, true, 17) {}
    // Refresh the choice buttons from the profile.
    virtual void UpdatePlayerMarketingButtons() { ++mRefreshes; }
    virtual void UpdateUsageSharingButtons() { ++mRefreshes; }
    virtual void UpdateQoPlayerMarketingButtons() { ++mRefreshes; }
    int mRefreshes = 0;
};

} // namespace Vilo
