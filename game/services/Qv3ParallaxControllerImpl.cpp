/*
 * Turns device tilt into an offset by attaching motion effects to an empty view and reading back
 * where that view is shown.
 */
#include "game/services/Qv3ParallaxControllerImpl.h"

#include "game/services/RootViewController.h"
#include "hostkit/ui/MotionEffect.h"

namespace Vilo {

Qv3ParallaxControllerImpl::Qv3ParallaxControllerImpl(double x, double y) {
    using hostkit::ui::MotionEffect;
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Horizontal first, then vertical: the vertical range runs from +y to -y.
    mView.motionEffects.push_back(MotionEffect{"center.x", MotionEffect::Axis::Horizontal, -fx, fx});
    mView.motionEffects.push_back(MotionEffect{"center.y", MotionEffect::Axis::Vertical, fy, -fy});
    // Without a root view controller the view stays unattached, though its effects are set. The
    // hierarchy gets the address of a member, so this object must not move.
    if (hostkit::ui::ViewController* root = GetRootViewController()) root->view()->AddSubview(&mView);
}

double Qv3ParallaxControllerImpl::getX() const { return hostkit::ui::PresentationCenter(mView).x; }

double Qv3ParallaxControllerImpl::getY() const { return hostkit::ui::PresentationCenter(mView).y; }

} // namespace Vilo
