/*
 * Shows a three-button alert and turns the button pressed into a metric and, for two of the
 * answers, a stored value. Show returns without the answer; the callback it gives the alert owns a
 * delegate with its own copy of the url, and passes the pressed index on to
 * alertViewClickedButtonAtIndex.
 */
#include "game/services/UpgradeDialogDelegate.h"

#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/player/Qv3Metrics.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

// Both indices follow the order of the title list in Show, so a change to that order must change
// them too.
constexpr int kCancelButtonIndex = 0;
constexpr int kUpgradeButtonIndex = 1;

void ReportAnswer(const char* answer) {
    if (gApp != nullptr && gApp->mMetrics != nullptr) gApp->mMetrics->ReportUIBehavior("HDDialog", answer, "");
}

} // namespace

void UpgradeDialogDelegate::Show(const std::string& title, const std::string& message, const std::string& cancelTitle,
                                 const std::string& upgradeTitle, const std::string& laterTitle,
                                 const std::string& url) {
    // The alert keeps the callback, and with it the delegate, until it is answered.
    hostkit::ui::ShowAlert(title, message, {cancelTitle, upgradeTitle, laterTitle},
                           [delegate = UpgradeDialogDelegate(url)](int buttonIndex) {
                               delegate.alertViewClickedButtonAtIndex(buttonIndex, kCancelButtonIndex);
                           });
}

void UpgradeDialogDelegate::alertViewClickedButtonAtIndex(int buttonIndex, int cancelButtonIndex) const {
    // Cancel is tested first, so it wins if a caller passes a cancelButtonIndex of 1.
    if (buttonIndex == cancelButtonIndex) {
        SaveIntToDefaults(kHDDetectionKey, -2);
        ReportAnswer("Cancel");
    } else if (buttonIndex == kUpgradeButtonIndex) {
        ReportAnswer("Upgrade");
        hostkit::url::Open(url);
        SaveIntToDefaults(kHDDetectionKey, -1);
    } else {
        ReportAnswer("Later");
    }
}

} // namespace Vilo
