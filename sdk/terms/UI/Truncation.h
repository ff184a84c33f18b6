#pragma once

#include "hostkit/ui/Measure.h"

#include <optional>
#include <string>

namespace terms {

// What the truncation helpers read of a label: its text, font, line-break
// mode and the size of its bounds.
struct LabelLayout {
    std::optional<std::string> text;
    hostkit::ui::Font font;
    hostkit::ui::LineBreakMode lineBreakMode = hostkit::ui::LineBreakMode::TruncateTail;
    double width = 0.0;
    double height = 0.0;
};

// Whether the text, wrapped to the label's width, needs more height than the
// label has (its line limit takes no part). False without text.
bool isTruncated(const LabelLayout& label);

// Shrinks the label's font a point at a time while the text is cut off, down
// to 4 points, then one point more; a label that fits, or starts at 4 points
// or less, is left alone.
void autoShrink(LabelLayout& label);

} // namespace terms
