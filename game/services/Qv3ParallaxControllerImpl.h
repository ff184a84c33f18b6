#pragma once

#include "hostkit/ui/Ui.h"

namespace Vilo {

// The parallax anchor: an empty view at the origin of the root view
// controller's view, carrying a horizontal and a vertical motion effect. The
// system moves its centre with the device's tilt; where it shows is the offset.
class Qv3ParallaxControllerImpl {
public:
    Qv3ParallaxControllerImpl(double x, double y);
    double getX() const;
    double getY() const;

private:
    hostkit::ui::View mView;
};

} // namespace Vilo
