#include "hostkit/ui/Input.h"

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Gesture.h"
#include "hostkit/ui/Picker.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/ScreensOver.h"
#include "hostkit/ui/SystemPanel.h"
#include "hostkit/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace hostkit::ui::input {

namespace {

// A touch that a hostkit view took, from its beginning to its end.
struct Held {
    View* target = nullptr;
    Point start;
    int startRow = 0; // a picker's selected row when the drag began
};

std::map<int, Held>& HeldTouches() {
    static std::map<int, Held> held;
    return held;
}

// The page view touched last: it hears the keys while no field has them.
PageView*& KeyPage() {
    static PageView* page = nullptr;
    return page;
}

bool Shown(const View& v) { return !v.hidden && v.alpha > 0.01f && v.userInteraction; }

// The kinds that answer touches themselves (their subviews are part of
// them), and the views with a tap recogniser.
bool Interactive(const View& v) {
    return dynamic_cast<const Button*>(&v) || dynamic_cast<const Picker*>(&v) || dynamic_cast<const TextField*>(&v) ||
           dynamic_cast<const PageView*>(&v) ||
           dynamic_cast<const Slider*>(&v) || dynamic_cast<const Toolbar*>(&v) || dynamic_cast<const TextView*>(&v) ||
           HasTapRecognizer(v);
}

// A view that draws a ground of its own (a panel, a dimmed screen, a
// banner's picture) keeps the touches over it from what lies below.
bool Opaque(const View& v) {
    if (dynamic_cast<const Label*>(&v))
        return false;
    if (const auto* imageView = dynamic_cast<const ImageView*>(&v); imageView && imageView->image)
        return true;
    const auto* control = dynamic_cast<const Control*>(&v);
    return control && control->backgroundColor && !control->backgroundColor->components.empty() &&
           control->backgroundColor->components.back() > 0.01;
}

Point Offset(const View& v) {
    const auto* control = dynamic_cast<const Control*>(&v);
    return {v.frame.x + (control ? float(control->transform.x) : 0.f),
            v.frame.y + (control ? float(control->transform.y) : 0.f)};
}

// The top-most view under the point (in the superview's points) that takes
// it: later children before earlier ones, subviews before their superview.
// A control's own subviews (a button's title) are part of it.
View* HitTest(View& view, float x, float y) {
    if (!Shown(view))
        return nullptr;
    const Point o = Offset(view);
    const float lx = x - o.x, ly = y - o.y;
    const bool interactive = Interactive(view);
    const bool inside = lx >= 0 && ly >= 0 && lx < view.frame.w && ly < view.frame.h;
    // Subviews that a view clips are not there outside it.
    if (!interactive && (inside || !view.clipsToBounds))
        for (auto it = view.Children().rbegin(); it != view.Children().rend(); ++it)
            if (View* hit = HitTest(**it, lx, ly))
                return hit;
    return inside && (interactive || Opaque(view)) ? &view : nullptr;
}

// Whether the view still hangs under the root, shown: a touch's view may
// leave the screen (or be destroyed) while the finger is down.
bool Reaches(const View& root, const View* target) {
    if (&root == target)
        return Shown(root);
    if (!Shown(root))
        return false;
    return std::any_of(root.Children().begin(), root.Children().end(),
                       [target](const View* c) { return Reaches(*c, target); });
}

bool OnScreen(const View* target) { return Reaches(SystemLayer(), target) || Reaches(Window::Key(), target); }

// The point in the view's own points.
Point Local(const View& view, float x, float y) {
    const Rect at = FrameOnScreen(view);
    return {x - at.x, y - at.y};
}

bool Inside(const View& view, float x, float y) {
    const Point p = Local(view, x, y);
    return p.x >= 0 && p.y >= 0 && p.x < view.frame.w && p.y < view.frame.h;
}

View* TopMost(float x, float y) {
    SystemLayer().frame = InterfaceBounds();
    if (View* hit = HitTest(SystemLayer(), x, y))
        return hit;
    return HitTest(Window::Key(), x, y);
}

float PickerRowHeight(const Picker& picker) {
    const View* selected = picker.ViewForRow(picker.SelectedRow(0), 0);
    return selected && selected->frame.h > 0 ? selected->frame.h : kPickerRowHeight;
}

void Began(Held& held) {
    if (auto* page = dynamic_cast<PageView*>(held.target)) {
        KeyPage() = page;
        page->TouchInPage(events::Phase::Began, Local(*page, held.start.x, held.start.y));
    } else if (auto* button = dynamic_cast<Button*>(held.target))
        button->highlighted = button->enabled;
    else if (auto* picker = dynamic_cast<Picker*>(held.target))
        held.startRow = picker->SelectedRow(0);
}

void Moved(Held& held, float x, float y) {
    if (auto* page = dynamic_cast<PageView*>(held.target)) {
        page->TouchInPage(events::Phase::Moved, Local(*page, x, y));
    } else if (auto* button = dynamic_cast<Button*>(held.target)) {
        button->highlighted = button->enabled && Inside(*button, x, y);
    } else if (auto* picker = dynamic_cast<Picker*>(held.target)) {
        // Dragging up brings the later rows into the band.
        const int rows = static_cast<int>(std::lround((held.start.y - y) / PickerRowHeight(*picker)));
        const int row = std::clamp(held.startRow + rows, 0, std::max(0, picker->NumberOfRows(0) - 1));
        if (row != picker->SelectedRow(0))
            picker->SelectRow(row, 0, false);
    } else if (auto* slider = dynamic_cast<Slider*>(held.target)) {
        const float f = slider->frame.w > 0 ? std::clamp(Local(*slider, x, y).x / slider->frame.w, 0.f, 1.f) : 0.f;
        slider->Drag(slider->minimumValue + f * (slider->maximumValue - slider->minimumValue));
    }
}

// The text view's link under the point, through the same layout it is drawn with.
void TapTextView(TextView& view, Point p) {
    const AttributedString& s = view.attributedText;
    const TextAttributes* first = s.At(0);
    text::Layout layout(s.text, {first && first->font ? *first->font : Font{}, view.alignment, LineBreakMode::WordWrap},
                        view.frame.w, 0);
    int index = 0, trailing = 0;
    if (pango_layout_xy_to_index(layout.Get(), int(p.x * PANGO_SCALE), int(p.y * PANGO_SCALE), &index, &trailing))
        view.TapLink(static_cast<size_t>(index));
}

void Ended(Held& held, float x, float y) {
    View& target = *held.target;
    const bool inside = Inside(target, x, y);
    if (auto* page = dynamic_cast<PageView*>(&target)) {
        page->TouchInPage(events::Phase::Ended, Local(*page, x, y));
    } else if (auto* button = dynamic_cast<Button*>(&target)) {
        const bool tap = button->highlighted && inside;
        button->highlighted = false;
        if (tap)
            button->Tap();
    } else if (auto* picker = dynamic_cast<Picker*>(&target)) {
        Moved(held, x, y);
        // A tap (no drag to speak of) turns the wheel to the row under it.
        if (std::abs(y - held.start.y) < 4 && picker->NumberOfRows(0) > 0) {
            const float offset = Local(*picker, x, y).y - picker->frame.h / 2;
            const int row = held.startRow + static_cast<int>(std::lround(offset / PickerRowHeight(*picker)));
            picker->SelectRow(std::clamp(row, 0, picker->NumberOfRows(0) - 1), 0, true);
        }
        if (picker->SelectedRow(0) != held.startRow)
            sim::TurnPicker(*picker, picker->SelectedRow(0), 0);
    } else if (dynamic_cast<Slider*>(&target)) {
        Moved(held, x, y);
    } else if (auto* field = dynamic_cast<TextField*>(&target)) {
        if (!inside)
            return;
        const Rect clear = ClearButtonFrame(*field);
        const Point p = Local(*field, x, y);
        if (p.x >= clear.x && p.x < clear.x + clear.w && p.y >= clear.y && p.y < clear.y + clear.h)
            sim::TapClearButton(*field);
        field->BecomeFirstResponder();
    } else if (auto* bar = dynamic_cast<Toolbar*>(&target)) {
        // The bar's items sit at its right end.
        if (inside && Local(*bar, x, y).x > bar->frame.w - 80)
            for (const Toolbar::Item& item : bar->items)
                if (item.kind == Toolbar::Item::Kind::Done && item.action) {
                    item.action();
                    break;
                }
    } else if (auto* textView = dynamic_cast<TextView*>(&target)) {
        if (inside)
            TapTextView(*textView, Local(*textView, x, y));
    } else if (inside && HasTapRecognizer(target)) {
        sim::Tap(target);
    }
}

TextField* ShownFirstResponder() {
    TextField* field = TextField::FirstResponder();
    return field && OnScreen(field) ? field : nullptr;
}

} // namespace

bool Touch(int finger, events::Phase phase, float x, float y) {
    auto& held = HeldTouches();
    if (phase == events::Phase::Began) {
        View* target = TopMost(x, y);
        if (!target)
            return false;
        Held& h = held[finger] = Held{target, {x, y}};
        Began(h);
        return true;
    }
    auto it = held.find(finger);
    if (it == held.end())
        return false; // the game's touch
    Held h = it->second;
    const bool ends = phase == events::Phase::Ended || phase == events::Phase::Cancelled;
    if (ends)
        held.erase(it);
    if (!OnScreen(h.target))
        return true; // its view left the screen: the rest of the touch goes nowhere
    if (phase == events::Phase::Moved)
        Moved(h, x, y);
    else if (phase == events::Phase::Ended)
        Ended(h, x, y);
    else if (auto* button = dynamic_cast<Button*>(h.target); button && phase == events::Phase::Cancelled)
        button->highlighted = false;
    else if (auto* page = dynamic_cast<PageView*>(h.target); page && phase == events::Phase::Cancelled)
        page->TouchInPage(phase, Local(*page, x, y));
    return true;
}

bool TakesTouchAt(float x, float y) { return TopMost(x, y) != nullptr; }

bool Wheel(float x, float y, float lines) {
    View* target = TopMost(x, y);
    if (auto* page = dynamic_cast<PageView*>(target))
        page->WheelInPage(Local(*page, x, y), lines);
    else if (auto* picker = dynamic_cast<Picker*>(target); picker && picker->NumberOfRows(0) > 0) {
        const int row = std::clamp(picker->SelectedRow(0) - static_cast<int>(std::lround(lines)), 0,
                                   picker->NumberOfRows(0) - 1);
        if (row != picker->SelectedRow(0))
            sim::TurnPicker(*picker, row, 0);
    }
    return target != nullptr;
}

namespace {
// Whether the view hangs under the screen.
bool Within(const View* view, const View* screen) {
    for (const View* v = view; v; v = v->Superview())
        if (v == screen)
            return true;
    return false;
}

// The field being typed in and the page view touched last, each only while
// it is shown and on the screen on top, if one is up.
TextField* KeyField(const View* screen) {
    TextField* field = ShownFirstResponder();
    return field && (!screen || Within(field, screen)) ? field : nullptr;
}

PageView* KeyPageOn(const View* screen) {
    PageView* page = KeyPage();
    return page && OnScreen(page) && (!screen || Within(page, screen)) ? page : nullptr;
}

// Keys pressed while a screen took them: their repeats while held and their
// release are the screen's too, even once the press has closed it.
std::set<int>& KeysDownOnScreen() {
    static std::set<int> keys;
    return keys;
}

// The first shown view under the view, itself included, that matches.
template <class Match>
View* FirstShown(View& view, const Match& match) {
    if (view.hidden)
        return nullptr;
    if (match(view))
        return &view;
    for (View* child : view.Children())
        if (View* found = FirstShown(*child, match))
            return found;
    return nullptr;
}

// The shown, enabled button under the view that the key presses.
Button* KeyButton(View& view, int code) {
    return static_cast<Button*>(FirstShown(view, [code](View& v) {
        auto* button = dynamic_cast<Button*>(&v);
        return button && button->enabled && button->keyEquivalent == code;
    }));
}

PageView* ShownPage(View& view) {
    return static_cast<PageView*>(FirstShown(view, [](View& v) { return dynamic_cast<PageView*>(&v) != nullptr; }));
}

// A key the screen on top takes for itself: Enter presses its default
// button, Escape its cancel button (a system panel's, else the button whose
// key it is: its Close, Cancel or Done, else the one its page marks); a
// screen without that button, and every other key, does nothing.
void ScreenKey(View& screen, int code) {
    if (code != 13 && code != 27)
        return;
    if (auto* panel = dynamic_cast<SystemPanel*>(&screen)) {
        const int index = code == 13 ? panel->DefaultIndex() : panel->CancelIndex();
        if (index >= 0)
            panel->ButtonAt(static_cast<size_t>(index)).Tap();
    } else if (Button* button = KeyButton(screen, code)) {
        button->Tap();
    } else if (PageView* page = code == 27 ? ShownPage(screen) : nullptr) {
        page->CancelInPage();
    }
}
} // namespace

bool Text(const std::u32string& text) {
    View* screen = TopScreen();
    if (KeyField(screen))
        sim::Type(text);
    else if (PageView* page = KeyPageOn(screen))
        page->TextInPage(text);
    else
        return screen != nullptr;
    return true;
}

bool Key(int code, events::KeyAction action) {
    if (action == events::KeyAction::Up && KeysDownOnScreen().erase(code))
        return true;
    if (action == events::KeyAction::Down && KeysDownOnScreen().count(code))
        return true;
    View* screen = TopScreen();
    if (TextField* field = KeyField(screen)) {
        if (action == events::KeyAction::Up)
            return true;
        if (code == 8)
            field->DeleteBackward();
        else if (code == 13)
            field->Return();
        return true;
    }
    if (PageView* page = KeyPageOn(screen)) {
        page->KeyInPage(code, action);
        return true;
    }
    if (!screen)
        return false;
    if (action == events::KeyAction::Down)
        KeysDownOnScreen().insert(code);
    if (action != events::KeyAction::Up)
        ScreenKey(*screen, code);
    return true;
}

bool Route(const events::Event& e) {
    switch (e.kind) {
    case events::Event::Kind::Touch: return Touch(e.touchId, e.phase, e.x, e.y);
    case events::Event::Kind::Wheel: return Wheel(e.x, e.y, e.wheelLines);
    case events::Event::Kind::Text: return Text(e.text);
    case events::Event::Kind::Key: return Key(e.key, e.keyAction);
    }
    return false;
}

namespace testing {
void Reset() {
    HeldTouches().clear();
    KeyPage() = nullptr;
    KeysDownOnScreen().clear();
}
} // namespace testing

} // namespace hostkit::ui::input

namespace hostkit::ui {

PageView::~PageView() {
    if (input::KeyPage() == this)
        input::KeyPage() = nullptr;
}

} // namespace hostkit::ui
