/*
 * Shows alert panels and keeps them in one process-wide list until they are answered. A tap, by
 * the player or by a scripted answer queued on the main queue, runs the panel's button handler,
 * which takes the panel off the list, queues its destruction and then calls done.
 */
#include "hostkit/ui/Prompt.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/ui/SystemPanel.h"

#include <algorithm>
#include <memory>

namespace hostkit::ui {
namespace {

std::vector<std::unique_ptr<SystemPanel>>& Prompts() {
    // Never freed, so no panel is destroyed by static teardown at exit.
    static auto* prompts = new std::vector<std::unique_ptr<SystemPanel>>;
    return *prompts;
}

// Takes the prompt out of the waiting ones; none when it is not there.
std::unique_ptr<SystemPanel> Take(const SystemPanel* prompt) {
    auto& all = Prompts();
    const auto it = std::find_if(all.begin(), all.end(), [prompt](const auto& p) { return p.get() == prompt; });
    if (it == all.end()) return nullptr;
    std::unique_ptr<SystemPanel> taken = std::move(*it);
    all.erase(it);
    return taken;
}

} // namespace

void AskPlayer(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::optional<int> scripted, std::function<void(int index)> done) {
    auto panel = std::make_unique<SystemPanel>(SystemPanel::Style::Alert,
                                               SystemPanel::Content{title, message, buttons, -1, {}, {}}, nullptr);
    SystemPanel* prompt = panel.get();
    prompt->name = "prompt";
    prompt->SetOnButton([prompt, done = std::move(done)](int index) {
        // The panel goes after the answer, outside its own button's tap.
        if (std::unique_ptr<SystemPanel> gone = Take(prompt))
            dispatch::Main().Async([gone = std::shared_ptr<SystemPanel>(std::move(gone))] {});
        // Runs after Take, so done no longer finds this prompt among the shown ones and can ask
        // the next.
        if (done) done(index);
    });
    Prompts().push_back(std::move(panel));
    // An index outside the buttons is ignored, and the prompt waits for the player.
    if (scripted && *scripted >= 0 && *scripted < static_cast<int>(buttons.size()))
        dispatch::Main().Async([prompt, index = *scripted] {
            // The prompt may have been answered or forgotten by this turn, so its pointer is only
            // compared until it is found in the list.
            const auto& all = Prompts();
            if (std::any_of(all.begin(), all.end(), [prompt](const auto& p) { return p.get() == prompt; }))
                prompt->ButtonAt(static_cast<size_t>(index)).Tap();
        });
}

// The pointers are borrowed: the list still owns the panels.
std::vector<SystemPanel*> ShownPrompts() {
    std::vector<SystemPanel*> shown;
    for (const auto& prompt : Prompts()) shown.push_back(prompt.get());
    return shown;
}

int PromptsShown() { return static_cast<int>(Prompts().size()); }

namespace testing {
void ForgetPrompts() { Prompts().clear(); }
} // namespace testing

} // namespace hostkit::ui
