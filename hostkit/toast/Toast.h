#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Short messages shown over the application that go away by themselves:
// shown for holdMs, then faded out over fadeMs on the host clock and removed.
// Recorded under "ui" as "Toast" (text and look) and "ToastRemoved".
namespace hostkit::toast {

struct Style {
    float widthFraction = 0.75f;  // of the screen width
    float height = 50;            // points
    float centreY = 0.85f;        // of the screen height
    std::optional<float> top;     // the box's top edge in points, in place of centreY
    float cornerRadius = 20;
    float backgroundWhite = 0.5f; // opaque grey
    uint64_t holdMs = 3000;
    uint64_t fadeMs = 2000;
    // Each line of the text (lines end at '\n') shown whole, never broken
    // inside (an address): the text is made smaller until its longest line
    // fits, and the box grows for the lines.
    bool wholeLines = false;
};

// Shows the text on the main queue; nothing for an empty text.
void Show(const std::string& text, const Style& style = {});
// Toasts on screen now.
int Visible();

namespace testing {
// Takes every toast off the screen at once, for a host reset that drops the
// main queue's timers and with them the toasts' own removals.
void Reset();
} // namespace testing

} // namespace hostkit::toast
