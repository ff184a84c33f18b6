#pragma once

#include "Utils/CSS.h"

#include "hostkit/ui/Controls.h"

#include <memory>
#include <optional>

namespace terms {

// The look of the terms screens: colours and images. A field left empty
// leaves its control as the layout made it.
class TermsUIConfig {
public:
    using Image = std::shared_ptr<hostkit::ui::Image>;

    std::optional<Colour> introTitleColor;
    std::optional<Colour> introTextColor;
    std::optional<Colour> labelColor;
    std::optional<Colour> acceptButtonTextColor;
    std::optional<Colour> acceptButtonDisabledTextColor;
    std::optional<Colour> declineButtonTextColor;
    std::optional<Colour> linkButtonTextColor;
    std::optional<Colour> ageEditTextColor;
    std::optional<Colour> textOutlineColor;
    Image acceptButtonBackgroundImage;
    Image acceptButtonDisabledBackgroundImage;
    Image declineButtonBackgroundImage;
    Image linkButtonBackgroundImage;
    Image ageEditTextBackgroundImage;
    Image backgroundImage;
    Image seekBarThumbImage;
    Image seekBarProgressMinimumImage;
    Image seekBarProgressMaximumImage;

    // The library's own look: four colours, and the pictures of the folder
    // "images" of "AgeVerification.bundle" made stretchable (a missing
    // picture leaves its field empty).
    static std::shared_ptr<TermsUIConfig> initWithDefaultConfig();
};

} // namespace terms
