#pragma once

#include "hostkit/ui/Controls.h"

#include <memory>
#include <string>

namespace terms {

// A button whose title is drawn by an outlined label laid over it, so the
// title can carry an outline. The overlay takes its place and colour from
// the button's title label on every layout pass.
class TermsUIButton : public hostkit::ui::Button {
public:
    using hostkit::ui::Button::Button;

    // Lets layouts name the class "TermsUIButton".
    static void Register();

    // Made from a layout: the overlay replaces the title label in the view
    // tree.
    void AwakeFromNib() override;
    static std::unique_ptr<hostkit::ui::OutlinedLabel> createTextOverlayWithFrame(const hostkit::ui::Rect& frame,
                                                                                  const hostkit::ui::Font& font);
    // The title of that state; the overlay shows it whichever state it is.
    void SetTitle(const std::string& title, hostkit::ui::ControlState state) override;
    void LayoutSubviews() override;
    void updateOverlayFromTitle();

    hostkit::ui::OutlinedLabel* textOverlay() const { return mTextOverlay.get(); }
    void setTextOverlay(std::unique_ptr<hostkit::ui::OutlinedLabel> overlay);

private:
    std::unique_ptr<hostkit::ui::OutlinedLabel> mTextOverlay;
};

} // namespace terms
