#pragma once

#include "framework/app/ButtonListener.h"

namespace Vilo {

// The game's button listener: the framework listener plus a switch that
// turns all of the listener's buttons off at once. Game buttons ask it
// before they report a release.
class Qv3ButtonListener : public virtual ButtonListener {
public:
    virtual bool ButtonsEnabled() { return true; }

protected:
    ~Qv3ButtonListener() = default;
};

} // namespace Vilo
