#include "Fixtures.h"

#include "Public API/TermsUIConfig.h"
#include "Public Utilities/NinePatch.h"
#include "UI/HealthAdvisoryViewController.h"
#include "UI/TermsUIButton.h"

#include "hostkit/ui/Nib.h"

#include <gtest/gtest.h>

namespace terms {
namespace {

using namespace hostkit::ui;

class ScreenConfigTest : public hostkit::testing::HostTest {};

TEST_F(ScreenConfigTest, NinePatchInsets) {
    auto picture = std::make_shared<Image>();
    EXPECT_EQ(ninepatch::ninePatchImageFromImage(picture, 31.0, 0.0)->capInsets, (EdgeInsets{0, 31, 0, 31}));
    EXPECT_EQ(ninepatch::ninePatchImageFromImage(picture, 8.0)->capInsets, (EdgeInsets{8, 8, 8, 8}));
    EXPECT_EQ(ninepatch::ninePatchImageFromImage(picture, 1, 2, 3, 4)->capInsets, (EdgeInsets{1, 2, 3, 4}));
    EXPECT_FALSE(picture->capInsets); // the picture itself stays as it was
    EXPECT_EQ(ninepatch::ninePatchImageFromImage(nullptr, 8.0), nullptr);
    EXPECT_EQ(ninepatch::ninePatchImageFromImage(nullptr, 1.0, 2.0), nullptr);
}

TEST_F(ScreenConfigTest, DefaultConfigFromTheBundle) {
    fixtures::WriteAgeVerificationBundle(roots);
    auto config = TermsUIConfig::initWithDefaultConfig();
    EXPECT_EQ(config->labelColor, Colour::Rgb(1, 1, 1, 1));
    EXPECT_EQ(config->acceptButtonTextColor, Colour::Rgb(1, 1, 1, 1));
    EXPECT_EQ(cssRGBString(*config->ageEditTextColor), "rgb(17,17,17)");
    EXPECT_EQ(cssRGBString(*config->textOutlineColor), "rgb(85,85,85)");
    EXPECT_FALSE(config->introTitleColor || config->acceptButtonDisabledTextColor || config->linkButtonTextColor);

    ASSERT_TRUE(config->acceptButtonBackgroundImage);
    EXPECT_EQ(config->acceptButtonBackgroundImage->width, 64);
    EXPECT_EQ(config->acceptButtonBackgroundImage->capInsets, (EdgeInsets{0, 31, 0, 31}));
    EXPECT_EQ(config->backgroundImage->capInsets, (EdgeInsets{100, 21, 100, 21}));
    EXPECT_EQ(config->ageEditTextBackgroundImage->capInsets, (EdgeInsets{17, 27, 17, 27}));
    ASSERT_TRUE(config->seekBarThumbImage);
    EXPECT_FALSE(config->seekBarThumbImage->capInsets); // loaded as is
    ASSERT_TRUE(config->seekBarProgressMinimumImage && config->seekBarProgressMaximumImage);
    EXPECT_NE(config->seekBarProgressMinimumImage, config->seekBarProgressMaximumImage);
    EXPECT_EQ(config->seekBarProgressMaximumImage->capInsets, (EdgeInsets{0, 12, 0, 12}));
    EXPECT_FALSE(config->acceptButtonDisabledBackgroundImage || config->declineButtonBackgroundImage);
}

TEST_F(ScreenConfigTest, DefaultConfigWithoutBundleOrWithBadPictures) {
    auto config = TermsUIConfig::initWithDefaultConfig();
    EXPECT_TRUE(config->labelColor && config->acceptButtonTextColor && config->ageEditTextColor &&
                config->textOutlineColor);
    EXPECT_FALSE(config->acceptButtonBackgroundImage || config->backgroundImage || config->ageEditTextBackgroundImage ||
                 config->seekBarThumbImage || config->seekBarProgressMinimumImage || config->seekBarProgressMaximumImage);

    fixtures::WriteAgeVerificationBundle(roots, nlohmann::json::object(), false);
    roots.WriteContent("AgeVerification.bundle/images/background.png", "not a picture");
    roots.WriteContent("AgeVerification.bundle/images/seekthumb.png", fixtures::Png(30, 30).substr(0, 20));
    config = TermsUIConfig::initWithDefaultConfig();
    EXPECT_FALSE(config->backgroundImage || config->seekBarThumbImage);
}

// A controller that shows one TermsUIButton from a layout.
struct ButtonHost : NibViewController {
    using NibViewController::NibViewController;
    TermsUIButton* button = nullptr;
    void Outlet(const std::string& name, View* view) override {
        if (name == "acceptButton")
            button = dynamic_cast<TermsUIButton*>(view);
    }
};

TEST_F(ScreenConfigTest, OutlinedButtonOverlay) {
    TermsUIButton::Register();
    fixtures::WriteAgeVerificationBundle(roots);
    ButtonHost host("AgeVerificationViewController", ResourceBundle::Open("AgeVerification.bundle"));
    host.LoadViewIfNeeded();
    ASSERT_TRUE(host.button && host.button->textOverlay());
    TermsUIButton& button = *host.button;
    OutlinedLabel& overlay = *button.textOverlay();
    // The overlay draws the title in place of the title label.
    EXPECT_EQ(button.TitleLabel().Superview(), nullptr);
    EXPECT_EQ(overlay.Superview(), &button);
    EXPECT_EQ(overlay.font.pointSize, 17.0);
    EXPECT_EQ(overlay.strokeSize, 0.0);
    EXPECT_EQ(overlay.alignment, TextAlignment::Center);

    button.SetTitleColor(Colour::Rgb(1, 0, 0), ControlState::Normal);
    button.SetTitleColor(Colour::Rgb(0, 0, 1), ControlState::Disabled);
    button.SetTitle("Accept all", ControlState::Normal);
    EXPECT_EQ(overlay.text, "Accept all");
    // A title for another state shows at once, enabled or not.
    button.SetTitle("Wait", ControlState::Disabled);
    EXPECT_EQ(overlay.text, "Wait");

    button.enabled = false;
    button.LayoutIfNeeded();
    const Label& title = button.TitleLabel();
    const Size fit = overlay.SizeThatFits({title.frame.w, title.frame.h});
    EXPECT_GT(fit.width, 0.0);
    EXPECT_EQ(overlay.frame, (Rect{title.frame.x, title.frame.y, static_cast<float>(fit.width) + 2,
                                   static_cast<float>(fit.height) + 2}));
    EXPECT_EQ(overlay.textColor, Colour::Rgb(0, 0, 1));
}

TEST_F(ScreenConfigTest, HealthAdvisoryTexts) {
    fixtures::WriteAgeVerificationBundle(roots, {{"frabbin_healthAdvisoryDialogText", nullptr}});
    HealthAdvisoryViewController advisory("HealthAdvisory", ResourceBundle::Open("AgeVerification.bundle"));
    ViewController presenter;
    PresentModally(presenter, advisory, false);
    EXPECT_TRUE(StatusBar::Hidden());
    ASSERT_TRUE(advisory.healthAdvisoryTitle && advisory.healthAdvisoryText);
    EXPECT_EQ(advisory.healthAdvisoryTitle->text, "Advisory");
    EXPECT_EQ(advisory.healthAdvisoryText->text, "<UNKNOWN>");
    DismissPresentedBy(presenter, false);
    EXPECT_FALSE(StatusBar::Hidden());
    EXPECT_EQ(presenter.Presented(), nullptr);
}

} // namespace
} // namespace terms
