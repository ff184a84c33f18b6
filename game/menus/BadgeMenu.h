#pragma once

#include <memory>
#include <vector>

#include "game/player/Badge.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

// What the badge screen shows: 0 the gallery opened from a game, 1 the
// badges a finished game earned, 2 the gallery opened from the profile.
using BADGEMENU_STATE = int;

// The badge screen (interface slot 10); it owns a badge manager of its own.
class BadgeMenu : public Qv3Widget {
public:
    explicit BadgeMenu(bool) : Qv3Widget(10, true, 17), mBadgeManager(std::make_unique<BadgeManager>(nullptr)) {}
    virtual void SetMode(BADGEMENU_STATE state, std::vector<int>* newBadges) {
        mState = state;
        mNewBadges = newBadges != nullptr ? *newBadges : std::vector<int>();
    }
    int GetState() const { return mState; }
    void ShowBackButton(bool show) override { mBackButtonShown = show; }

    std::unique_ptr<BadgeManager> mBadgeManager;
    BADGEMENU_STATE mState = 0;
    std::vector<int> mNewBadges;
    bool mBackButtonShown = true;
};

} // namespace Vilo
