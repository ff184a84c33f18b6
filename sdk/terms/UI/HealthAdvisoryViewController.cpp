/*
 * Binds the title and text labels of the loaded layout by name, then fills both from that layout's
 * bundle once the view has loaded.
 */
#include "UI/HealthAdvisoryViewController.h"

#include "UI/Localized.h"

namespace terms {

void HealthAdvisoryViewController::Outlet(const std::string& name, hostkit::ui::View* view) {
    if (name == "healthAdvisoryTitle")
        healthAdvisoryTitle = dynamic_cast<hostkit::ui::Label*>(view);
    else if (name == "healthAdvisoryText")
        healthAdvisoryText = dynamic_cast<hostkit::ui::Label*>(view);
}

// A label the layout lacks is skipped; without a bundle the labels show kUnknownText.
void HealthAdvisoryViewController::ViewDidLoad() {
    if (healthAdvisoryTitle)
        healthAdvisoryTitle->text = Localized(NibBundle(), "frabbin_healthAdvisoryDialogTitle", kUnknownText);
    if (healthAdvisoryText)
        healthAdvisoryText->text = Localized(NibBundle(), "frabbin_healthAdvisoryDialogText", kUnknownText);
}

} // namespace terms
