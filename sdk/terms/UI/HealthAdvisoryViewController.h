#pragma once

#include "hostkit/ui/Nib.h"

namespace terms {

// The health advisory: a full-screen title and text from the bundle of its
// layout ("HealthAdvisory"). The facade shows it for a set time.
class HealthAdvisoryViewController : public hostkit::ui::NibViewController {
public:
    using hostkit::ui::NibViewController::NibViewController;

    void ViewDidLoad() override;
    bool PrefersStatusBarHidden() const override { return true; }

    hostkit::ui::Label* healthAdvisoryTitle = nullptr;
    hostkit::ui::Label* healthAdvisoryText = nullptr;

protected:
    void Outlet(const std::string& name, hostkit::ui::View* view) override;
};

} // namespace terms
