#include "hostkit/ui/Alert.h"

#include "hostkit/record/Record.h"
#include "hostkit/ui/Controls.h"

#include <algorithm>
#include <memory>

namespace hostkit::ui {

namespace {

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
    auto it = std::find_if(waiting.begin(), waiting.end(), [this](const auto& a) { return a.get() == this; });
    if (it == waiting.end())
        return;
    // This alert ends when the call returns; the view is not touched after.
    std::unique_ptr<OwnedAlert> self = std::move(*it);
    waiting.erase(it);
    if (self->onButton)
        self->onButton(buttonIndex);
}

} // namespace

void ShowAlert(std::string title, std::string message, std::vector<std::string> buttons,
               std::function<void(int buttonIndex)> onButton) {
    Array buttonValues;
    for (const std::string& b : buttons)
        buttonValues.push_back(Value(b));
    record::Add("ui", "alert",
                Value(Dict{{"title", Value(title)}, {"message", Value(message)}, {"buttons", Value(buttonValues)}}));
    auto alert = std::make_unique<OwnedAlert>();
    alert->view.title = std::move(title);
    alert->view.message = std::move(message);
    alert->view.buttons = std::move(buttons);
    alert->view.delegate = alert.get();
    alert->onButton = std::move(onButton);
    alert->view.Show();
    Waiting().push_back(std::move(alert));
}

namespace testing {
void ForgetAlerts() { Waiting().clear(); }
} // namespace testing

} // namespace hostkit::ui
