/*
 * Builds an alert or action sheet from its content, shows it on the system layer and reports the
 * pressed button once. The constructor creates the views, Layout measures and places them, and
 * only then does the panel join the layer. The views are owned by the panel's members while the
 * view tree refers to them by pointer, so the destructor detaches them. Press takes the panel off
 * the layer before it runs the callback.
 */
#include "hostkit/ui/SystemPanel.h"

#include "hostkit/ui/Render.h"
#include "hostkit/ui/TextLayout.h"

#include <algorithm>

namespace hostkit::ui {

namespace {

constexpr float kAlertWidth = 300;
constexpr float kSheetWidth = 420;
constexpr float kPad = 20;
constexpr float kFieldHeight = 30;
constexpr float kAlertButtonHeight = 44;
constexpr float kSheetButtonHeight = 56;
const Color kPanelColour = Color::Grey(0.97);
const Color kLineColour = Color::Grey(0.78);
const Color kTintColour = Color::Rgb(0.0, 0.48, 1.0);

float TextHeight(const Label& label, float width) {
    // Zero height for empty text lets Layout drop the gap under a missing title.
    if (label.text.empty())
        return 0;
    return text::Layout(label.text, {label.font, label.alignment, LineBreakMode::WordWrap}, width, 0).Logical().h;
}

} // namespace

SystemPanel::SystemPanel(Style style, Content content, std::function<void(int)> onButton)
    : mContent(std::move(content)), mOnButton(std::move(onButton)) {
    name = style == Style::Alert ? "alert" : "sheet";
    backgroundColor = Color::Grey(0.0, 0.4);
    mPanel.name = "panel";
    mPanel.backgroundColor = kPanelColour;
    mPanel.cornerRadius = 13;
    AddSubview(&mPanel);
    for (Label* label : {&mTitle, &mMessage}) {
        label->alignment = TextAlignment::Center;
        label->lineBreakMode = LineBreakMode::WordWrap;
        label->textColor = Color::Grey(0.0);
        mPanel.AddSubview(label);
    }
    mTitle.name = "title";
    mTitle.text = mContent.title;
    mTitle.font = {"DejaVuSans-Bold", style == Style::Alert ? 17.0 : 13.0};
    mMessage.name = "message";
    mMessage.text = mContent.message;
    mMessage.font = {"DejaVuSans", style == Style::Alert ? 14.0 : 16.0};
    if (style == Style::Sheet)
        mTitle.textColor = Color::Grey(0.45);
    for (size_t i = 0; i < mContent.fields.size(); ++i) {
        auto field = std::make_unique<StyledTextField>();
        field->name = "field" + std::to_string(i);
        field->font = {"DejaVuSans", 14};
        // secureFields may be shorter than fields; fields without an entry show their text.
        field->secureTextEntry = i < mContent.secureFields.size() && mContent.secureFields[i];
        mPanel.AddSubview(field.get());
        mFields.push_back(std::move(field));
    }
    for (size_t i = 0; i < mContent.buttons.size(); ++i) {
        auto button = std::make_unique<Button>();
        button->name = "button" + std::to_string(i);
        button->SetTitle(mContent.buttons[i], ControlState::Normal);
        button->SetTitleColor(kTintColour, ControlState::Normal);
        const bool cancel = static_cast<int>(i) == mContent.cancelIndex;
        button->TitleLabel().font = {cancel ? "DejaVuSans-Bold" : "DejaVuSans", style == Style::Alert ? 17.0 : 20.0};
        // The index captured is the button's place in the content, so the callback gets the same
        // number wherever Layout puts the button.
        button->AddAction([this, i](Button&) { Press(static_cast<int>(i)); });
        mButtons.push_back(std::move(button));
    }
    // Has to follow the creation of labels, fields and buttons: it measures the text in the fonts
    // set above and is what attaches the buttons to their panels.
    Layout(style);
    SystemLayer().AddSubview(this);
    if (!mFields.empty())
        mFields.front()->BecomeFirstResponder();
}

SystemPanel::~SystemPanel() {
    for (auto& field : mFields)
        field->ResignFirstResponder();
    // Buttons go before the separators because a sheet's cancel button sits in a panel that
    // mSeparators owns.
    for (auto& button : mButtons)
        button->RemoveFromSuperview();
    for (auto& line : mSeparators)
        line->RemoveFromSuperview();
    for (auto& field : mFields)
        field->RemoveFromSuperview();
    mTitle.RemoveFromSuperview();
    mMessage.RemoveFromSuperview();
    mPanel.RemoveFromSuperview();
}

// Meant for one run per panel: separators and the cancel panel are created here and appended, so a
// second run would add another set over the first.
void SystemPanel::Layout(Style style) {
    const Rect screen = InterfaceBounds();
    frame = {0, 0, screen.w, screen.h};
    const bool alert = style == Style::Alert;
    // Keeps at least 10 points free on either side: on a screen 320 wide a sheet shrinks from 420
    // to 300.
    const float width = std::min(alert ? kAlertWidth : kSheetWidth, screen.w - 20);
    const float textWidth = width - 2 * kPad;
    const auto line = [this](Control& into, Rect at) {
        auto separator = std::make_unique<Control>(at);
        separator->backgroundColor = kLineColour;
        into.AddSubview(separator.get());
        mSeparators.push_back(std::move(separator));
    };

    float y = mContent.title.empty() && mContent.message.empty() ? 0 : kPad;
    const float titleH = TextHeight(mTitle, textWidth);
    mTitle.frame = {kPad, y, textWidth, titleH};
    y += titleH + (titleH > 0 ? 4 : 0);
    const float messageH = TextHeight(mMessage, textWidth);
    mMessage.frame = {kPad, y, textWidth, messageH};
    // Example: a title 20 high starts at 20, so the message starts at 44; if that is 30 high, the
    // content below starts at 44 + 30 + 16 = 90. Without a message it starts at 60, which is 20
    // under the title.
    y += messageH + (y > 0 ? kPad - 4 : 0);
    for (auto& field : mFields) {
        field->frame = {kPad, y, textWidth, kFieldHeight};
        y += kFieldHeight + 8;
    }

    const float rowH = alert ? kAlertButtonHeight : kSheetButtonHeight;
    const int count = static_cast<int>(mButtons.size());
    const bool sideBySide = alert && count == 2;
    const int apart = alert ? -1 : mContent.cancelIndex; // a sheet's cancel button stands alone
    for (int i = 0, row = 0; i < count; ++i) {
        Button& b = *mButtons[static_cast<size_t>(i)];
        if (i == apart)
            continue;
        if (sideBySide) {
            // Both buttons share one row, so y stays put in this branch and is moved once after
            // the loop.
            b.frame = {i * width / 2, y + 1, width / 2, rowH};
            if (i == 0)
                line(mPanel, {0, y, width, 1});
            else
                line(mPanel, {width / 2, y + 1, 1, rowH});
        } else {
            // The first stacked button gets no line when nothing stands above it.
            if (y > 0 || row > 0)
                line(mPanel, {0, y, width, 1});
            b.frame = {0, y + 1, width, rowH};
            // Each row takes its button plus one point for the line: three alert buttons starting
            // at y = 90 end at 90 + 3 * 45 = 225.
            y += rowH + 1;
            ++row;
        }
        mPanel.AddSubview(&b);
    }
    if (sideBySide)
        y += rowH + 1;
    // Keeps the panel one row high even when it has no content.
    const float height = std::max(y, rowH);
    if (alert) {
        mPanel.frame = {(screen.w - width) / 2, (screen.h - height) / 2, width, height};
        return;
    }
    // The sheet's cancel button on a panel of its own under the others.
    float bottom = screen.h - 10;
    // A cancel index outside the buttons gives no separate panel, and the loop above has then
    // skipped no button. On a screen 768 high the cancel panel spans 702 to 758 and the main panel
    // ends at 694, 8 points above it.
    if (apart >= 0 && apart < count) {
        auto cancelPanel = std::make_unique<Control>(Rect{(screen.w - width) / 2, bottom - rowH, width, rowH});
        cancelPanel->name = "cancelPanel";
        cancelPanel->backgroundColor = Color::Grey(1.0);
        cancelPanel->cornerRadius = 13;
        Button& cancel = *mButtons[static_cast<size_t>(apart)];
        cancel.frame = {0, 0, width, rowH};
        cancelPanel->AddSubview(&cancel);
        AddSubview(cancelPanel.get());
        // mSeparators also keeps the cancel panel alive, as the view tree was given only a
        // pointer.
        mSeparators.push_back(std::move(cancelPanel));
        bottom -= rowH + 8;
    }
    mPanel.frame = {(screen.w - width) / 2, bottom - height, width, height};
}

int SystemPanel::CancelIndex() const {
    const int count = static_cast<int>(mButtons.size());
    // An index outside the buttons becomes -1, so callers need no range check of their own.
    return mContent.cancelIndex >= 0 && mContent.cancelIndex < count ? mContent.cancelIndex : -1;
}

int SystemPanel::DefaultIndex() const {
    // A lone button is the default even when it is the cancel button.
    if (mButtons.size() == 1)
        return 0;
    const int cancel = CancelIndex();
    if (cancel < 0)
        return -1;
    // The first button that is not cancel. There are at least two buttons here, so index 1 exists.
    return cancel == 0 ? 1 : 0;
}

SystemPanel* SystemPanel::TopShown() {
    const std::vector<View*>& layer = SystemLayer().Children();
    // Walks from the last child back, since later siblings are drawn on top; hidden panels and
    // other kinds of view are passed over.
    for (auto it = layer.rbegin(); it != layer.rend(); ++it)
        if (auto* panel = dynamic_cast<SystemPanel*>(*it); panel && !panel->hidden)
            return panel;
    return nullptr;
}

void SystemPanel::Press(int index) {
    // A panel no longer on the layer ignores presses, so a second press cannot answer again.
    if (index < 0 || index >= static_cast<int>(mButtons.size()) || !Superview())
        return;
    // Done before the callback, so that a TopShown call made from it no longer finds this panel.
    RemoveFromSuperview();
    // The callback is moved into a local so that it outlives the panel if running it destroys the
    // panel; no member may be touched after the call.
    if (std::function<void(int)> onButton = std::move(mOnButton))
        onButton(index); // may destroy the panel
}

} // namespace hostkit::ui
