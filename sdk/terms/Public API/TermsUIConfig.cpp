/*
 * Builds the default look of the terms screens from fixed colours and bundled pictures. Each
 * picture is looked up by name, loaded, and in most cases passed through the nine-patch helper,
 * which hands a missing picture on as null. A bundle that cannot be opened therefore still gives a
 * usable config with its colours set.
 */
#include "Public API/TermsUIConfig.h"

#include "Public Utilities/NinePatch.h"

#include "hostkit/ui/ResourceBundle.h"

namespace terms {

std::shared_ptr<TermsUIConfig> TermsUIConfig::initWithDefaultConfig() {
    auto config = std::make_shared<TermsUIConfig>();
    config->acceptButtonTextColor = Colour::Rgb(1, 1, 1, 1);
    config->labelColor = Colour::Rgb(1, 1, 1, 1);
    // Rounded to single precision before it is widened again, so the component is the float
    // nearest to 17/255, about 0.0667.
    const double grey = static_cast<float>(17.0 / 255.0);
    config->ageEditTextColor = Colour::Rgb(grey, grey, grey, 1);
    config->textOutlineColor = Colour::Grey(1.0 / 3.0, 1); // the platform's dark grey

    std::shared_ptr<hostkit::ui::ResourceBundle> bundle = hostkit::ui::ResourceBundle::Open("AgeVerification.bundle");
    auto load = [&](const char* name) -> Image {
        std::optional<std::string> path = bundle ? bundle->PathForResource(name, "png", "images") : std::nullopt;
        return path ? hostkit::ui::Image::FromFile(*path) : nullptr;
    };
    using ninepatch::ninePatchImageFromImage;
    config->acceptButtonBackgroundImage = ninePatchImageFromImage(load("button_bg_accept"), 31.0, 0.0);
    // The numbers are width, then height: 21 at the left and right, 100 at the top and bottom.
    config->backgroundImage = ninePatchImageFromImage(load("background"), 21.0, 100.0);
    config->ageEditTextBackgroundImage = ninePatchImageFromImage(load("input_box"), 27.0, 17.0);
    config->seekBarThumbImage = load("seekthumb");
    config->seekBarProgressMinimumImage = ninePatchImageFromImage(load("white_track"), 12.0, 0.0);
    config->seekBarProgressMaximumImage = ninePatchImageFromImage(load("white_track"), 12.0, 0.0);
    return config;
}

} // namespace terms
