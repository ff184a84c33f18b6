/*
 * Owns the single age-gate controller and decides whether it has to appear. Present creates it,
 * registers it for lifecycle calls and adds its view; Close destroys it, and a non-null holder is
 * what counts as showing.
 */
#include "game/services/AgeGateView.h"

#include <memory>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "game/services/AgeGateViewController.h"
#include "game/services/RootViewController.h"
#include "game/services/WendrelWrapper.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/ui/ResourceBundle.h"

namespace Vilo {

namespace {

// The screen on show; released when it closes.
std::unique_ptr<AgeGateViewController>& Shown() {
    static std::unique_ptr<AgeGateViewController> shown;
    return shown;
}

} // namespace

bool AgeGateView::Present() {
    hostkit::ui::ViewController* root = GetRootViewController();
    if (Shown() != nullptr || root == nullptr) return false;
    // Held before the view loads, so IsShowing is already true while ViewDidLoad runs.
    Shown() = std::make_unique<AgeGateViewController>(hostkit::ui::ResourceBundle::Open("AgeGate.bundle"));
    AgeGateViewController& controller = *Shown();
    controller.LoadViewIfNeeded();
    // The delegate gets a plain pointer; the controller's destructor takes it back.
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->addDelegate(&controller);
    root->view()->AddSubview(controller.view());
    return true;
}

bool AgeGateView::AgeAsked() {
    const Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    // Checked first, so an answer known to the consent flow settles it without opening the
    // preferences.
    if (wrapper != nullptr && (wrapper->mAgeAsked || wrapper->ConsentKeepsABirthMonth())) return true;
    const hostkit::prefs::Domain* defaults = hostkit::prefs::Open("standard");
    return defaults != nullptr && defaults->Get(AgeGateViewController::kAgeKey);
}

bool AgeGateView::PresentWhenAgeUnknown() { return !AgeAsked() && Present(); }

AgeGateViewController* AgeGateView::Controller() { return Shown().get(); }

// Destroys the controller, so pointers from Controller() must not be used afterwards.
void AgeGateView::Close() { Shown().reset(); }

} // namespace Vilo
