/*
 * Keeps one highlighted option and a window of mVisible rows starting at mFirst, and rebuilds the
 * row views when either moves. Place has to run before input arrives, since it sets the frame and
 * row count that scrolling and hit testing rely on. Touch, keys and typing change the highlight
 * through the same layout step; a tap or Return hands an index to mPicked, Escape calls mClosed.
 * The list does not remove itself after either call.
 */
#include "hostkit/ui/OptionList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/ui/Panel.h"

namespace hostkit::ui {

namespace {

constexpr float kMinWidth = 120;
constexpr double kTextSize = 15;
constexpr float kInset = 10; // the text's distance from the row's edges
constexpr uint64_t kTypingPauseMs = 1000; // a longer pause starts a new word

// ASCII letters lower-cased, the rest as it is.
std::string Folded(std::string text) {
    // Bytes of multi-byte UTF-8 characters lie outside A to Z, so folding leaves them whole;
    // accented capitals are not folded.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

OptionList::OptionList(std::vector<Option> options, int selected, std::function<void(int)> picked,
                       std::function<void()> closed)
    : mOptions(std::move(options)), mPicked(std::move(picked)), mClosed(std::move(closed)) {
    name = "OptionList";
    backgroundColor = Color::Grey(1.0);
    borderWidth = 1;
    borderColor = look::kRule;
    mHighlighted = selected;
    // A selected index that cannot be picked gives way to the first option that can. With none
    // pickable the loop ends on the last option, so Pickable is still checked before a pick.
    for (int option = 0; !Pickable(mHighlighted) && option < int(mOptions.size()); ++option)
        mHighlighted = option;
}

void OptionList::Place(Rect anchor, Rect bounds) {
    const float needed = kRowHeight * float(mOptions.size()) + 2;
    const float below = bounds.y + bounds.h - (anchor.y + anchor.h), above = anchor.y - bounds.y;
    // Down wins when all rows fit there or it has at least as much room. Ten options need 282
    // points; with 200 below and 100 above the list opens down and shows (200 - 2) / 28, so 7
    // rows.
    const bool down = needed <= below || below >= above;
    const float room = std::max(kRowHeight + 2, down ? below : above);
    mVisible = std::clamp(int((room - 2) / kRowHeight), 1, std::max(1, int(mOptions.size())));
    const float h = kRowHeight * float(mVisible) + 2;
    const float w = std::min(std::max(anchor.w, kMinWidth), bounds.w);
    // w is already capped at bounds.w, which keeps clamp's upper limit from falling under its
    // lower one.
    const float x = std::clamp(anchor.x, bounds.x, bounds.x + bounds.w - w);
    frame = {x, down ? anchor.y + anchor.h : anchor.y - h, w, h};
    // Comes last because the rows are sized from the new frame. It aims the highlight at the
    // middle: option 9 of 10 with 7 rows asks for 6 and is clamped to 3.
    ScrollTo(mHighlighted - mVisible / 2);
}

std::optional<Rect> OptionList::RowFrame(int option) const {
    if (option < mFirst || option >= mFirst + mVisible || option >= int(mOptions.size()))
        return std::nullopt;
    return Rect{1, 1 + kRowHeight * float(option - mFirst), frame.w - 2, kRowHeight};
}

int OptionList::RowAt(Point at) const {
    if (at.x < 0 || at.x >= frame.w || at.y < 1 || at.y >= frame.h - 1)
        return -1;
    // The first point is border: y 30 gives (30 - 1) / 28, so the second row shown.
    const int option = mFirst + int((at.y - 1) / kRowHeight);
    return option < int(mOptions.size()) ? option : -1;
}

bool OptionList::Pickable(int option) const {
    return option >= 0 && option < int(mOptions.size()) && mOptions[size_t(option)].enabled &&
           !mOptions[size_t(option)].groupLabel;
}

void OptionList::Move(int step) {
    // When nothing pickable lies that way, the highlight stays where it is.
    for (int option = mHighlighted + step; option >= 0 && option < int(mOptions.size()); option += step)
        if (Pickable(option)) {
            mHighlighted = option;
            break;
        }
    ScrollToHighlighted();
}

void OptionList::ScrollToHighlighted() {
    // Scrolls no further than needed: with 7 rows from 0, highlight 7 makes option 1 the first. A
    // highlight already in view still needs new rows to move the tint.
    if (mHighlighted < mFirst)
        ScrollTo(mHighlighted);
    else if (mHighlighted >= mFirst + mVisible)
        ScrollTo(mHighlighted - mVisible + 1);
    else
        Layout();
}

void OptionList::ScrollTo(int first) {
    mFirst = std::clamp(first, 0, std::max(0, int(mOptions.size()) - mVisible));
    Layout();
}

void OptionList::Layout() {
    mLabels.clear(); // each leaves its row as it goes
    mRows.clear();
    for (int option = mFirst; option < mFirst + mVisible && option < int(mOptions.size()); ++option) {
        const Option& o = mOptions[size_t(option)];
        const bool lit = option == mHighlighted;
        auto row = std::make_unique<Control>(*RowFrame(option));
        row->name = "OptionRow";
        if (lit)
            row->backgroundColor = look::kTint;
        auto label = std::make_unique<Label>(Rect{kInset * (o.inGroup ? 2 : 1), 0, row->frame.w - 3 * kInset, kRowHeight});
        label->text = o.label;
        label->font = o.groupLabel ? look::Bold(kTextSize) : look::Regular(kTextSize);
        label->textColor = lit ? look::kOnTint : o.enabled && !o.groupLabel ? look::kText : look::kSubtle;
        label->userInteraction = false;
        AddSubview(row.get());
        row->AddSubview(label.get());
        mRows.push_back(std::move(row));
        mLabels.push_back(std::move(label));
    }
}

void OptionList::TouchInPage(events::Phase phase, Point at) {
    const int option = RowAt(at);
    if (phase == events::Phase::Cancelled)
        return;
    if (phase != events::Phase::Ended) {
        if (Pickable(option) && option != mHighlighted) {
            mHighlighted = option;
            Layout();
        }
        return;
    }
    if (Pickable(option))
        mPicked(option); // the list's last act: its owner ends it
}

// Positive lines go towards the first option: from mFirst 5, 2 lines give 3. The highlight stays
// and may leave the view.
void OptionList::WheelInPage(Point, float lines) { ScrollTo(mFirst - int(std::lround(lines))); }

void OptionList::KeyInPage(int code, events::KeyAction action) {
    if (action == events::KeyAction::Up)
        return;
    switch (code) {
    case 38: Move(-1); break;
    case 40: Move(1); break;
    case 13:
        if (Pickable(mHighlighted))
            mPicked(mHighlighted);
        break;
    case 27: mClosed(); break;
    default: break;
    }
}

void OptionList::TextInPage(const std::u32string& text) {
    const uint64_t now = clock::MonotonicMs();
    // Typing b and, within the pause, r searches for "br" from the top. Without a match the
    // highlight stays but the text is kept.
    if (now - mTypedAtMs > kTypingPauseMs)
        mTyped.clear();
    mTypedAtMs = now;
    mTyped += Folded(events::EncodeUtf8(text));
    for (int option = 0; option < int(mOptions.size()); ++option)
        if (Pickable(option) && Folded(mOptions[size_t(option)].label).starts_with(mTyped)) {
            mHighlighted = option;
            ScrollToHighlighted();
            return;
        }
}

} // namespace hostkit::ui
