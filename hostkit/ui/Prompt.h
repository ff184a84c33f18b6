#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The platform's permission prompts: an alert (SystemPanel.h) with a title,
// a message and its buttons over the dimmed screen, on the system layer, so
// it takes every touch until it is answered. A script may answer in the
// player's place: the prompt shows and the scripted button is tapped on the
// next turn of the main queue. Main thread only.
namespace hostkit::ui {

class SystemPanel;

// done runs once, with the index of the button tapped; the prompt goes.
void AskPlayer(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::optional<int> scripted, std::function<void(int index)> done);
// The prompts waiting for an answer, oldest first.
std::vector<SystemPanel*> ShownPrompts();
int PromptsShown();

namespace testing {
// Takes the prompts away unanswered.
void ForgetPrompts();
} // namespace testing

} // namespace hostkit::ui
