#include "hostkit/ui/Panel.h"

#include "hostkit/ui/Overlay.h"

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
    auto button = std::make_unique<RoundButton>(frame);
    button->cornerRadius = std::min(10.0f, frame.h / 2);
    button->backgroundColor = look::kTint;
    button->TitleLabel().font = look::Bold(look::kBodySize);
    button->SetTitleColor(look::kOnTint, ControlState::Normal);
    button->SetTitle(title, ControlState::Normal);
    button->name = title;
    if (action)
        button->AddAction([action = std::move(action)](Button&) { action(); });
    return Add(std::move(button), parent);
}

Control& Panel::AddPrompt(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                          std::function<void(int index)> action) {
    const Rect area = mRoot->frame;
    const float w = std::clamp(area.w * 0.5f, std::min(area.w, 300.0f), 540.0f);
    const float pad = 20, buttonH = 44;
    const Font titleFont = look::Bold(look::kTitleSize);
    const Font bodyFont = look::Regular(look::kBodySize);
    const float titleH = static_cast<float>(MeasureText(title, titleFont, LineBreakMode::WordWrap, w - 2 * pad).height);
    const float bodyH = static_cast<float>(MeasureText(message, bodyFont, LineBreakMode::WordWrap, w - 2 * pad).height);
    const float h = pad + titleH + (bodyH > 0 ? 10 + bodyH : 0) + pad + (buttons.empty() ? 0 : buttonH + pad);
    Control& card = AddBox({(area.w - w) / 2, (area.h - h) / 2, w, h}, look::kCard);
    card.name = "PromptCard";
    AddLabel({pad, pad, w - 2 * pad, titleH}, title, titleFont, TextAlignment::Center, look::kText, &card);
    if (bodyH > 0)
        AddLabel({pad, pad + titleH + 10, w - 2 * pad, bodyH}, message, bodyFont, TextAlignment::Center, look::kText,
                 &card);
    const float gap = 12;
    const float n = static_cast<float>(buttons.size());
    const float bw = buttons.empty() ? 0 : (w - 2 * pad - gap * (n - 1)) / n;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button& b = AddButton({pad + static_cast<float>(i) * (bw + gap), h - pad - buttonH, bw, buttonH}, buttons[i],
                              [action, i] { if (action) action(static_cast<int>(i)); }, &card);
        // All but the last button are the plain choices: tint on a light face.
        if (i + 1 < buttons.size()) {
            b.backgroundColor = look::kRule;
            b.SetTitleColor(look::kTint, ControlState::Normal);
            b.LayoutIfNeeded();
        }
    }
    return card;
}

void Panel::ClearViews() {
    while (!mViews.empty())
        mViews.pop_back();
}

void Panel::Show(View& parent) {
    parent.AddSubview(mRoot.get()); // moves to the top when already there
}

void Panel::Hide() { mRoot->RemoveFromSuperview(); }

std::unique_ptr<Panel> MakePrompt(const std::string& title, const std::string& message,
                                  const std::vector<std::string>& buttons, std::function<void(int index)> action) {
    auto panel = std::make_unique<Panel>(Screen::Main().Bounds(), look::kBackdrop);
    panel->AddPrompt(title, message, buttons, std::move(action));
    return panel;
}

Rect FrameInWindow(const View& view) {
    Rect r = view.frame;
    for (const View* up = view.Superview(); up != nullptr; up = up->Superview()) {
        if (dynamic_cast<const Window*>(up)) break;
        r.x += up->frame.x;
        r.y += up->frame.y;
    }
    return r;
}

Button* FindButton(View& root, const std::string& title) {
    if (auto* button = dynamic_cast<Button*>(&root); button && button->Title(button->State()) == title)
        return button;
    for (View* child : root.Children())
        if (Button* found = FindButton(*child, title))
            return found;
    return nullptr;
}

} // namespace hostkit::ui
