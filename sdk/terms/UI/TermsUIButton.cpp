/*
 * Draws a button's title through an outlined label that the button owns. Loading from a layout
 * creates the overlay and takes the original title label out of the view tree. That label still
 * gets its frame and colour from the button, and each layout pass copies them to the overlay,
 * while SetTitle hands the text to both.
 */
#include "UI/TermsUIButton.h"

#include "hostkit/ui/Nib.h"

namespace terms {

using namespace hostkit::ui;

void TermsUIButton::Register() {
    RegisterViewClass("TermsUIButton", [] { return std::make_unique<TermsUIButton>(); });
}

void TermsUIButton::AwakeFromNib() {
    setTextOverlay(createTextOverlayWithFrame(TitleLabel().frame, TitleLabel().font));
    // Without this the title would be drawn twice, once by each label.
    TitleLabel().RemoveFromSuperview();
}

std::unique_ptr<OutlinedLabel> TermsUIButton::createTextOverlayWithFrame(const Rect& frame, const Font& font) {
    auto overlay = std::make_unique<OutlinedLabel>(frame);
    overlay->strokeColor.reset();
    overlay->strokeSize = 0.0;
    overlay->alignment = TextAlignment::Center;
    overlay->font = font;
    return overlay;
}

void TermsUIButton::setTextOverlay(std::unique_ptr<OutlinedLabel> overlay) {
    mTextOverlay = std::move(overlay);
    if (mTextOverlay)
        AddSubview(mTextOverlay.get());
}

void TermsUIButton::SetTitle(const std::string& title, ControlState state) {
    // The overlay takes the text before the layout the title brings, so it
    // is sized for the new title.
    if (mTextOverlay)
        mTextOverlay->text = title;
    Button::SetTitle(title, state);
    SetNeedsDisplay();
}

void TermsUIButton::LayoutSubviews() {
    Button::LayoutSubviews();
    updateOverlayFromTitle();
}

void TermsUIButton::updateOverlayFromTitle() {
    if (!mTextOverlay)
        return;
    const Label& title = TitleLabel();
    const Size fit = mTextOverlay->SizeThatFits({title.frame.w, title.frame.h});
    // The margin of 2 is added to the fitted size: 40 by 18 becomes 42 by 20.
    const float w = static_cast<float>(fit.width) + 2;
    const float h = static_cast<float>(fit.height) + 2;
    mTextOverlay->frame = {title.frame.x, title.frame.y, w, h};
    mTextOverlay->textColor = title.textColor;
    mTextOverlay->SetNeedsDisplay();
}

} // namespace terms
