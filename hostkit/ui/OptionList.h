#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/ui/Controls.h"

// The options of a page's drop-down list, drawn as a list over the page
// while it is open: one row an option, the chosen one highlighted, as many
// rows as fit under (or over) the list's box on the page and the rest a
// scroll of the wheel or the arrow keys away. A tap on a row picks it; the
// up and down keys move the highlight, and so does typing: to the first
// option that begins with what was typed (a second's pause starts the word
// anew); Return picks it, Escape closes the list without a pick. Main thread
// only.
namespace hostkit::ui {

struct Option {
    std::string label;
    bool enabled = true;
    bool groupLabel = false; // a heading of the options under it, not an option
    bool inGroup = false;    // under such a heading
};

class OptionList : public PageView {
public:
    static constexpr float kRowHeight = 28;

    // picked gets the index of the option chosen; closed runs when the list
    // closes without a pick. Either ends the list: its owner removes it.
    OptionList(std::vector<Option> options, int selected, std::function<void(int)> picked,
               std::function<void()> closed);

    // Lays the list out at the box it opens from, inside bounds (both in the
    // superview's points).
    void Place(Rect anchor, Rect bounds);
    const std::vector<Option>& Options() const { return mOptions; }
    int Highlighted() const { return mHighlighted; }
    int FirstShown() const { return mFirst; }
    // Closes the list without a pick.
    void Close() { mClosed(); }
    // The row of the option in the list's points; nothing while it is
    // scrolled out of view.
    std::optional<Rect> RowFrame(int option) const;

    void TouchInPage(events::Phase phase, Point at) override;
    void WheelInPage(Point at, float lines) override;
    void KeyInPage(int code, events::KeyAction action) override;
    void TextInPage(const std::u32string& text) override;

private:
    int RowAt(Point at) const;
    bool Pickable(int option) const;
    // The highlight moved on by step over what cannot be picked, kept in view.
    void Move(int step);
    void ScrollToHighlighted();
    void ScrollTo(int first);
    void Layout();

    std::vector<Option> mOptions;
    std::function<void(int)> mPicked;
    std::function<void()> mClosed;
    int mHighlighted = -1;
    int mFirst = 0;   // the option in the top row
    int mVisible = 0; // rows shown
    std::string mTyped; // lower-cased, since mTypedAtMs
    uint64_t mTypedAtMs = 0;
    std::vector<std::unique_ptr<Control>> mRows;
    std::vector<std::unique_ptr<Label>> mLabels; // in the rows: they go first
};

} // namespace hostkit::ui
