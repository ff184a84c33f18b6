/*
 * Keeps one-off alerts and action sheets alive in two lists until a button answers them. Showing
 * one records it, wires its button callback and lists it; the press takes it off its list first
 * and only then tells the caller's onButton. The two differ in when the object ends: an alert goes
 * as its dismissal returns, a sheet on a later run loop turn.
 */
#include "hostkit/ui/Alert.h"

#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/SystemPanel.h"

#include <algorithm>
#include <memory>

namespace hostkit::ui {

namespace {

// The view and its delegate in one object, so that taking it off the list ends both together.
struct OwnedAlert : AlertViewDelegate {
    AlertView view;
    std::function<void(int)> onButton;
    void DidDismiss(AlertView&, int buttonIndex) override;
};

// Alerts waiting for an answer. Made once and never destroyed, so that no
// alert outlives the list of showing alerts at exit.
std::vector<std::unique_ptr<OwnedAlert>>& Waiting() {
    static auto* waiting = new std::vector<std::unique_ptr<OwnedAlert>>;
    return *waiting;
}

void OwnedAlert::DidDismiss(AlertView&, int buttonIndex) {
    auto& waiting = Waiting();
    // An alert that is no longer listed is ignored, so onButton hears one answer at most.
    auto it = std::find_if(waiting.begin(), waiting.end(), [this](const auto& a) { return a.get() == this; });
    if (it == waiting.end())
        return;
    // This alert ends when the call returns; the view is not touched after.
    std::unique_ptr<OwnedAlert> self = std::move(*it);
    // Off the list before the callback runs, so onButton may show another alert and change the
    // list freely.
    waiting.erase(it);
    if (self->onButton)
        self->onButton(buttonIndex);
}

std::vector<std::shared_ptr<SystemPanel>>& Sheets() {
    static auto* sheets = new std::vector<std::shared_ptr<SystemPanel>>;
    return *sheets;
}

Array Texts(const std::vector<std::string>& texts) {
    Array values;
    for (const std::string& t : texts)
        values.push_back(Value(t));
    return values;
}

} // namespace

SystemPanel& ShowActionSheet(std::string title, std::string message, std::vector<std::string> buttons,
                     std::function<void(int)> onButton) {
    // Recorded before the strings are moved into the sheet, which leaves them unspecified.
    record::Add("ui", "actionSheet",
                Value(Dict{{"title", Value(title)}, {"message", Value(message)}, {"buttons", Value(Texts(buttons))}}));
    auto sheet = std::make_shared<SystemPanel>(
        SystemPanel::Style::Sheet,
        SystemPanel::Content{std::move(title), std::move(message), std::move(buttons), 0, {}, {}}, nullptr);
    SystemPanel* raw = sheet.get();
    // Captures the bare pointer: a shared one would make the sheet own itself through its own
    // callback and never end.
    sheet->SetOnButton([raw, onButton = std::move(onButton)](int index) {
        auto& sheets = Sheets();
        auto it = std::find_if(sheets.begin(), sheets.end(), [raw](const auto& s) { return s.get() == raw; });
        // A second press before the posted turn finds the sheet gone from the list and does
        // nothing.
        if (it == sheets.end())
            return;
        // The sheet's button is the caller: the sheet goes on a later turn.
        runloop::RunLoop::Main().Post([done = std::move(*it)] {});
        // Removes the slot the move left empty. ActionSheets stops listing the sheet at once,
        // while the posted task keeps it, and with it this running callback, alive.
        sheets.erase(it);
        if (onButton)
            onButton(index);
    });
    Sheets().push_back(std::move(sheet));
    // The reference stays good after the move because only the ownership went to the list, not the
    // sheet itself.
    return *raw;
}

std::vector<SystemPanel*> ActionSheets() {
    std::vector<SystemPanel*> showing;
    for (const auto& s : Sheets())
        showing.push_back(s.get());
    return showing;
}

void ShowAlert(std::string title, std::string message, std::vector<std::string> buttons,
               std::function<void(int buttonIndex)> onButton) {
    record::Add("ui", "alert",
                Value(Dict{{"title", Value(title)}, {"message", Value(message)}, {"buttons", Value(Texts(buttons))}}));
    auto alert = std::make_unique<OwnedAlert>();
    alert->view.title = std::move(title);
    alert->view.message = std::move(message);
    alert->view.buttons = std::move(buttons);
    // The alert is on the heap, so this address stays valid when its owner moves into the list or
    // the list grows.
    alert->view.delegate = alert.get();
    alert->onButton = std::move(onButton);
    alert->view.Show();
    Waiting().push_back(std::move(alert));
}

namespace testing {
void ForgetAlerts() {
    // Ends them without calling their onButton.
    Waiting().clear();
    Sheets().clear();
}
} // namespace testing

} // namespace hostkit::ui
