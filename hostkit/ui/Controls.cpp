/*
 * Implements the state and behaviour of the controls: image headers, button and slider actions,
 * attributed text, alerts and the progress overlay. User input enters through calls such as Tap,
 * Drag, EndEditing and TapLink, which update the control and then run stored actions or ask a
 * delegate. Alerts share one list of those now showing; Show adds to it and builds a panel, and
 * the panel's callback leads back into DismissWithClickedButtonIndex. Subviews are added as raw
 * pointers, so their owners keep them alive.
 */
#include "hostkit/ui/Controls.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/SystemPanel.h"
#include "hostkit/url/Url.h"

#include <algorithm>
#include <cstring>

namespace hostkit::ui {

namespace {

// The bytes are widened before shifting, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int. The bytes 0, 0, 1, 0 give 256.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::vector<AlertView*>& Alerts() {
    static std::vector<AlertView*> alerts;
    return alerts;
}

} // namespace

std::shared_ptr<Image> Image::FromFile(const std::string& path) {
    std::optional<fs::Bytes> bytes = fs::ReadFile(path);
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4). The size is tested first so that the later reads stay inside the buffer.
    if (!bytes || bytes->size() < 24 || std::memcmp(bytes->data(), kSignature, 8) != 0 ||
        std::memcmp(bytes->data() + 12, "IHDR", 4) != 0)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->path = path;
    // Capping at 2^24 before the cast keeps a huge header value from turning into a negative int.
    // Only the header is read, so pixels stays null.
    image->width = static_cast<int>(std::min<uint32_t>(BigEndian32(bytes->data() + 16), 1u << 24));
    image->height = static_cast<int>(std::min<uint32_t>(BigEndian32(bytes->data() + 20), 1u << 24));
    return image;
}

// The copy shares the pixel data with the original, whose own insets stay as they were.
std::shared_ptr<Image> Image::Resizable(const EdgeInsets& caps) const {
    auto copy = std::make_shared<Image>(*this);
    copy->capInsets = caps;
    return copy;
}

Size Label::SizeThatFits(Size size) const {
    // Only CharWrap is kept; other modes, the truncating default included, are measured as
    // word-wrapped text. The given height is ignored.
    const LineBreakMode wrap = lineBreakMode == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
    Size fit = MeasureText(text, font, wrap, size.width);
    return fit;
}

Button::Button(Rect frame) : Control(frame), mTitleLabel(std::make_unique<Label>()) {
    mTitleLabel->alignment = TextAlignment::Center;
    AddSubview(mTitleLabel.get());
}

Button::~Button() = default;

// The label is refreshed right away, whereas SetTitleColor only stores its colour, which shows at
// the next layout.
void Button::SetTitle(const std::string& title, ControlState state) {
    mTitles[state] = title;
    LayoutSubviews();
}

// A state without its own title falls back on Normal's, and Normal without one ends the recursion
// with none. TitleColor and BackgroundImage follow the same rule.
std::optional<std::string> Button::Title(ControlState state) const {
    auto it = mTitles.find(state);
    if (it == mTitles.end())
        return state == ControlState::Normal ? std::nullopt : Title(ControlState::Normal);
    return it->second;
}

std::optional<Color> Button::TitleColor(ControlState state) const {
    auto it = mTitleColors.find(state);
    if (it == mTitleColors.end())
        return state == ControlState::Normal ? std::nullopt : TitleColor(ControlState::Normal);
    return it->second;
}

std::shared_ptr<Image> Button::BackgroundImage(ControlState state) const {
    auto it = mBackgrounds.find(state);
    if (it == mBackgrounds.end())
        return state == ControlState::Normal ? nullptr : BackgroundImage(ControlState::Normal);
    return it->second;
}

void Button::LayoutSubviews() {
    mTitleLabel->text = Title(State()).value_or("");
    // With no colour set for the state or for Normal, the label keeps the colour it has.
    if (std::optional<Color> colour = TitleColor(State()))
        mTitleLabel->textColor = *colour;
    const Size fit = mTitleLabel->SizeThatFits({frame.w, 0});
    // The label is cut to the button's size and centred: a 60 by 20 title in a 100 by 40 button
    // lands at (20, 10), and an oversized one at offset 0.
    const float w = std::min(frame.w, static_cast<float>(fit.width));
    const float h = std::min(frame.h, static_cast<float>(fit.height));
    mTitleLabel->frame = {(frame.w - w) / 2, (frame.h - h) / 2, w, h};
}

// Only the button's own flags are checked here, not those of the views above it.
void Button::Tap() {
    if (!enabled || hidden || !userInteraction)
        return;
    auto actions = mActions; // an action may add more
    for (auto& action : actions)
        action(*this);
}

// The minimum must not exceed the maximum, as std::clamp requires. Changing the range later does
// not adjust a value already stored.
void Slider::SetValue(float value) { mValue = std::clamp(value, minimumValue, maximumValue); }

// Actions read the clamped value: Drag(1.5) on the default range gives them 1. They run even if
// the value did not change.
void Slider::Drag(float value) {
    SetValue(value);
    auto actions = mActions;
    for (auto& action : actions)
        action(*this);
}

void StyledTextField::EndEditing() {
    auto actions = mEndEditing;
    for (auto& action : actions)
        action(*this);
}

AttributedString AttributedString::Make(std::string text, TextAttributes attributes) {
    AttributedString out;
    // The length has to be taken before the next line moves the text away.
    out.runs.push_back({0, text.size(), std::move(attributes)});
    out.text = std::move(text);
    return out;
}

void AttributedString::SetAttributes(size_t location, size_t length, const TextAttributes& attributes) {
    if (location > text.size() || length == 0)
        return;
    // Subtracting instead of adding keeps a very large length from overflowing; it just means "to
    // the end of the text".
    length = std::min(length, text.size() - location);
    const size_t end = location + length;
    std::vector<Run> out;
    // Runs that overlap the range are cut, keeping what sticks out on either side. With one run of
    // 10 bytes, setting 4 bytes at 3 leaves {0, 3} and {7, 3}, and the new {3, 4} is sorted in
    // between them.
    for (const Run& run : runs) {
        const size_t runEnd = run.location + run.length;
        if (runEnd <= location || run.location >= end) {
            out.push_back(run);
            continue;
        }
        if (run.location < location)
            out.push_back({run.location, location - run.location, run.attributes});
        if (runEnd > end)
            out.push_back({end, runEnd - end, run.attributes});
    }
    out.push_back({location, length, attributes});
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.location < b.location; });
    runs = std::move(out);
}

// The pointer leads into runs, so it does not outlive a call to SetAttributes.
const TextAttributes* AttributedString::At(size_t offset) const {
    for (const Run& run : runs)
        if (offset >= run.location && offset < run.location + run.length)
            return &run.attributes;
    return nullptr;
}

bool TextView::TapLink(size_t offset) {
    const TextAttributes* attributes = attributedText.At(offset);
    if (!attributes || !attributes->link)
        return false;
    if (delegate && !delegate->ShouldInteractWithURL(*this, *attributes->link))
        return false;
    url::Open(*attributes->link);
    return true;
}

AlertView::AlertView() = default;

void AlertView::Show() {
    if (mVisible)
        return;
    mVisible = true;
    Alerts().push_back(this);
    // The fourth value is the first button's index, or -1 when there are no buttons.
    SystemPanel::Content content{title, message, buttons, buttons.empty() ? -1 : 0, {}, {}};
    switch (style) {
    case Style::Default: break;
    case Style::PlainTextInput: content.fields = {""}; break;
    case Style::SecureTextInput: content.fields = {""}, content.secureFields = {true}; break;
    case Style::LoginAndPassword: content.fields = {"Login", "Password"}, content.secureFields = {false, true}; break;
    }
    mPanel = std::make_shared<SystemPanel>(SystemPanel::Style::Alert, std::move(content),
                                           [this](int index) { DismissWithClickedButtonIndex(index, true); });
}

// Clearing mVisible first turns a repeated or nested dismissal into a no-op. The delegate is
// called last because no member may be touched once it has destroyed the alert.
void AlertView::DismissWithClickedButtonIndex(int index, bool) {
    if (!mVisible)
        return;
    mVisible = false;
    std::erase(Alerts(), this);
    // The panel may be the caller (a tap on its button), and the delegate may
    // destroy the alert: the panel lives on until a later turn of the loop.
    if (std::shared_ptr<SystemPanel> panel = mPanel) {
        panel->RemoveFromSuperview();
        runloop::RunLoop::Main().Post([panel] {});
    }
    if (delegate)
        delegate->DidDismiss(*this, index);
}

AlertView::~AlertView() { std::erase(Alerts(), this); }

// The panel is kept after dismissal, so a delegate can still read what was typed from within
// DidDismiss.
StyledTextField* AlertView::TextFieldAt(size_t index) const {
    return mPanel && index < mPanel->FieldCount() ? &mPanel->FieldAt(index) : nullptr;
}

std::vector<AlertView*> AlertView::Showing() { return Alerts(); }

std::unique_ptr<ProgressHud> ProgressHud::ShowOn(View& view, bool) {
    auto hud = std::make_unique<ProgressHud>(view.frame);
    // A child's frame is relative to its parent, so a view at (20, 40) gets an overlay of its size
    // at (0, 0). The caller owns the overlay; the view gets only a raw pointer.
    hud->frame.x = hud->frame.y = 0;
    hud->mButton.hidden = true;
    hud->AddSubview(&hud->mButton);
    view.AddSubview(hud.get());
    hud->mShown = true;
    return hud;
}

// The overlay stays a subview, merely hidden, until its owner destroys it.
void ProgressHud::Hide(bool) {
    mShown = false;
    hidden = true;
}

std::optional<Idiom> DeviceIdiom() {
    const std::string idiom = settings::Get("device.idiom", std::string());
    if (idiom == "phone")
        return Idiom::Phone;
    if (idiom == "pad")
        return Idiom::Pad;
    return std::nullopt;
}

} // namespace hostkit::ui
