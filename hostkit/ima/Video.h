#pragma once

#include "hostkit/ui/Panel.h"

#include <functional>

// The video as the simulated SDK draws it in the ad's container while it
// plays: a black picture covering the container with "Advertisement", the
// time played of the ad's length and a progress bar. A tap on it is the
// player's click on the ad. Main thread only.
namespace hostkit::ima::detail {

class VideoView {
public:
    VideoView(ui::View& container, double duration, std::function<void()> onTap);
    void Update(double mediaTime);
    ui::Label& TimeLabel() { return *mTime; }

private:
    double mDuration;
    ui::Panel mPanel;
    ui::Label* mTime = nullptr;
    ui::Control* mBar = nullptr;
    float mBarWidth = 0;
};

} // namespace hostkit::ima::detail
