#pragma once

#include <string>

namespace Vilo {

// The user-defaults key of the upgrade alert's answer: -1 after "upgrade",
// -2 after "cancel"; "later" stores nothing, so the alert may come again.
inline constexpr char kHDDetectionKey[] = "HDDetection";

// Handles the answers of the alert that offers another edition of the game.
// It is made for one alert and lives exactly as long as that alert.
class UpgradeDialogDelegate {
public:
    explicit UpgradeDialogDelegate(std::string url) : url(std::move(url)) {}

    // Shows the alert with the platform's button order: the cancel button at
    // index 0, the upgrade button at index 1, the "later" button at index 2.
    static void Show(const std::string& title, const std::string& message, const std::string& cancelTitle,
                     const std::string& upgradeTitle, const std::string& laterTitle, const std::string& url);

    // The cancel button stores -2; index 1 opens url and stores -1; any other
    // button stores nothing. Each answer is reported as a "HDDialog" metric.
    void alertViewClickedButtonAtIndex(int buttonIndex, int cancelButtonIndex) const;

    // The address opened on "upgrade".
    std::string url;
};

} // namespace Vilo
