#pragma once

#include <functional>
#include <string>
#include <vector>

// A one-off alert: the host keeps it until a button answers it, then tells
// onButton which one was pressed. It is an AlertView (Controls.h), so
// AlertView::Showing lists it and a test answers it with
// DismissWithClickedButtonIndex. Buttons go in the platform's order: the
// cancel button first, at index 0. Recorded as ("ui", "alert", {title,
// message, buttons}). Main thread only.
namespace hostkit::ui {

void ShowAlert(std::string title, std::string message, std::vector<std::string> buttons,
               std::function<void(int buttonIndex)> onButton = {});

class SystemPanel;

// A one-off action sheet: a title and message over its buttons one under the
// other on the bottom edge, the cancel button (index 0) last and apart.
// onButton hears the pressed button's index. Recorded as ("ui",
// "actionSheet", {title, message, buttons}). Answers the sheet, which lives
// until a button is pressed.
SystemPanel& ShowActionSheet(std::string title, std::string message, std::vector<std::string> buttons,
                     std::function<void(int buttonIndex)> onButton = {});
// The action sheets showing now, oldest first.
std::vector<SystemPanel*> ActionSheets();

namespace testing {
// Forgets the alerts and action sheets nobody answered.
void ForgetAlerts();
} // namespace testing

} // namespace hostkit::ui
