/*
 * Measures text with the kit and edits the label's font in place, measuring again after every
 * step.
 */
#include "UI/Truncation.h"

namespace terms {

bool isTruncated(const LabelLayout& label) {
    if (!label.text || label.text->empty())
        return false;
    return hostkit::ui::MeasureText(*label.text, label.font, label.lineBreakMode, label.width).height > label.height;
}

void autoShrink(LabelLayout& label) {
    if (!isTruncated(label))
        return;
    bool stepped = false;
    while (label.font.pointSize > 4.0) {
        label.font.pointSize -= 1.0;
        stepped = true;
        if (!isTruncated(label))
            break;
    }
    // When 10 points is cut off and 9 fits, the result is 8.
    if (stepped)
        label.font.pointSize -= 1.0;
}

} // namespace terms
