/*
 * Builds simple screens under one root view. The Add helpers style a view, then pass it to Add,
 * which links it to its parent and stores it in mViews in order of creation. Parents made by the
 * panel therefore come before their children, and both teardown paths rely on this by removing
 * from the back. Show and Hide only attach or detach the root; the views stay alive.
 */
#include "hostkit/ui/Panel.h"


#include <algorithm>
#include <utility>

namespace hostkit::ui {

namespace look {
Font Regular(double size) { return Font{"DejaVuSans", size}; }
Font Bold(double size) { return Font{"DejaVuSans-Bold", size}; }
} // namespace look

Panel::Panel(Rect frame, Color background) : mRoot(std::make_unique<Control>(frame)) {
    mRoot->backgroundColor = std::move(background);
    mRoot->name = "Panel";
}

Panel::~Panel() {
    Hide();
    // Children go before the views that hold them.
    while (!mViews.empty())
        mViews.pop_back();
}

template <class V>
V& Panel::Add(std::unique_ptr<V> view, View* parent) {
    // The reference is taken before the pointer moves into mViews. It stays valid as the vector
    // grows and ends with ClearViews or the panel.
    V& added = *view;
    (parent ? parent : mRoot.get())->AddSubview(&added);
    mViews.push_back(std::move(view));
    return added;
}

Control& Panel::AddBox(Rect frame, Color colour, View* parent) {
    auto box = std::make_unique<Control>(frame);
    box->backgroundColor = std::move(colour);
    return Add(std::move(box), parent);
}

Label& Panel::AddLabel(Rect frame, std::string text, Font font, TextAlignment alignment, Color colour, View* parent) {
    auto label = std::make_unique<Label>(frame);
    label->text = std::move(text);
    label->font = std::move(font);
    label->alignment = alignment;
    label->textColor = std::move(colour);
    label->lineBreakMode = LineBreakMode::WordWrap;
    label->userInteraction = false;
    return Add(std::move(label), parent);
}

ImageView& Panel::AddImage(Rect frame, std::shared_ptr<Image> image, View* parent) {
    auto view = std::make_unique<ImageView>(frame);
    view->image = std::move(image);
    return Add(std::move(view), parent);
}

Button& Panel::AddButton(Rect frame, const std::string& title, std::function<void()> action, View* parent) {
    auto button = std::make_unique<Button>(frame);
    // The radius is at most half the height: a button 40 high gets 10, one 12 high gets 6.
    button->cornerRadius = std::min(10.0f, frame.h / 2);
    button->backgroundColor = look::kTint;
    button->TitleLabel().font = look::Bold(look::kBodySize);
    button->SetTitleColor(look::kOnTint, ControlState::Normal);
    button->SetTitle(title, ControlState::Normal);
    button->name = title;
    // An empty action is not attached, so the button can be given one later through the returned
    // reference.
    if (action)
        button->AddAction([action = std::move(action)](Button&) { action(); });
    return Add(std::move(button), parent);
}

Label& Panel::AddTitleBar(const std::string& title, const std::string& button, Side side,
                          std::function<void()> action) {
    const float w = mRoot->frame.w;
    Control& bar = AddBox({0, 0, w, kBarHeight}, look::kBar);
    bar.name = "TitleBar";
    AddBox({0, kBarHeight - 1, w, 1}, look::kRule, &bar);
    // The side button takes 16 to 116 from its edge. Keeping 120 free on both sides clears it and
    // leaves the title centred whichever side is used.
    Label& heading = AddLabel({120, 8, w - 240, kBarHeight - 16}, title, look::Bold(look::kTitleSize),
                              TextAlignment::Center, look::kText, &bar);
    AddButton({side == Side::Left ? 16 : w - 116, 12, 100, kBarHeight - 24}, button, std::move(action), &bar)
        .keyEquivalent = 27;
    return heading;
}

void Panel::ClearViews() {
    // References from the Add calls end here, the title bar's heading included.
    while (!mViews.empty())
        mViews.pop_back();
}

void Panel::Show(View& parent) {
    parent.AddSubview(mRoot.get()); // moves to the top when already there
}

void Panel::Hide() { mRoot->RemoveFromSuperview(); }

Button* FindButton(View& root, const std::string& title) {
    // Tests the view itself before its children, depth first, and compares the title of the
    // button's present state. Hidden buttons are found too.
    if (auto* button = dynamic_cast<Button*>(&root); button && button->Title(button->State()) == title)
        return button;
    for (View* child : root.Children())
        if (Button* found = FindButton(*child, title))
            return found;
    return nullptr;
}

} // namespace hostkit::ui
