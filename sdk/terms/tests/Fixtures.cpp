#include "Fixtures.h"

namespace terms::fixtures {

std::string Png(int width, int height) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xff);
    };
    be32(13);
    bytes += "IHDR";
    be32(static_cast<uint32_t>(width));
    be32(static_cast<uint32_t>(height));
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0); // checksum, not read
    return bytes;
}

nlohmann::json Strings() {
    return {
        {"frabbin_privacyPolicyButton", "Privacy"},
        {"frabbin_userAgreementButton", "Agreement"},
        {"frabbin_realNameSensitive_dialogText", "Real names please"},
        {"frabbin_language", "fr"},
        {"frabbin_unableToConnect", "No network"},
        {"frabbin_retry", "Again"},
        {"frabbin_loading", "Loading..."},
        {"frabbin_criteriaNotMetDescription", "Too young"},
        {"frabbin_healthAdvisoryDialogTitle", "Advisory"},
        {"frabbin_healthAdvisoryDialogText", "Play in moderation"},
        {"frabbin_acceptButtonNoTerms", "Continue"},
        {"frabbin_acceptButton EU", "Accept (EU)"},
        {"frabbin_acceptButton ROW", "Accept"},
        {"frabbin_ageLabel", "Your age"},
        {"frabbin_iAcceptLabel EU", "I accept the Privacy Policy and the User Agreement (EU)."},
        {"frabbin_iAcceptLabel ROW", "I accept the User Agreement and the Privacy Policy."},
        {"frabbin_inlineLink_privacyPolicy", "Privacy Policy"},
        {"frabbin_inlineLink_userAgreement", "User Agreement"},
        {"frabbin_declaration_fontSize", "15"},
        {"frabbin_textDirection", "ltr"},
    };
}

nlohmann::json ScreenLayout(bool withSlider) {
    nlohmann::json views = nlohmann::json::array({
        {{"name", "background"}, {"class", "ImageView"}, {"frame", {0, 0, 1024, 768}}},
        {{"name", "ageLabel"}, {"class", "OutlinedLabel"}, {"frame", {100, 100, 300, 30}}, {"font", {"DejaVuSans", 20}}},
        {{"name", "ageTextField"}, {"class", "TextField"}, {"frame", {100, 150, 80, 30}}},
        {{"name", "termsTextView"}, {"class", "TextView"}, {"frame", {100, 200, 600, 100}}},
        {{"name", "acceptButton"}, {"class", "TermsUIButton"}, {"frame", {100, 400, 200, 44}},
         {"font", {"DejaVuSans", 17}}, {"title", "OK"}},
        {{"name", "privacyButton"}, {"class", "Button"}, {"frame", {100, 500, 200, 30}}},
        {{"name", "agreementButton"}, {"class", "Button"}, {"frame", {400, 500, 200, 30}}},
    });
    nlohmann::json actions = nlohmann::json::array({
        {{"control", "acceptButton"}, {"event", "touchUpInside"}, {"action", "accept"}},
        {{"control", "ageTextField"}, {"event", "editingDidEnd"}, {"action", "onTextFieldDoneEditing"}},
        {{"control", "privacyButton"}, {"event", "touchUpInside"}, {"action", "showPrivacyPolicy"}},
        {{"control", "agreementButton"}, {"event", "touchUpInside"}, {"action", "showUserAgreement"}},
    });
    if (withSlider) {
        views.push_back({{"name", "ageSlider"}, {"class", "Slider"}, {"frame", {100, 300, 400, 30}}, {"min", 0}, {"max", 30}});
        actions.push_back({{"control", "ageSlider"}, {"event", "valueChanged"}, {"action", "updateAge"}});
    }
    return {{"views", views}, {"actions", actions}, {"delegates", {"ageTextField"}}};
}

void WriteAgeVerificationBundle(const hostkit::testing::TempRoots& roots, const nlohmann::json& strings, bool images) {
    const std::string dir = "AgeVerification.bundle/";
    roots.WriteContent(dir + "AgeVerificationViewController.layout.json", ScreenLayout().dump());
    roots.WriteContent(dir + "AgeVerificationViewController_TermsOnly.layout.json", ScreenLayout(false).dump());
    roots.WriteContent(dir + "AgeVerificationViewController_preCOPPA.layout.json", ScreenLayout().dump());
    nlohmann::json advisory = {{"views",
                                {{{"name", "healthAdvisoryTitle"}, {"class", "Label"}, {"frame", {0, 0, 300, 40}}},
                                 {{"name", "healthAdvisoryText"}, {"class", "Label"}, {"frame", {0, 50, 300, 200}}}}}};
    roots.WriteContent(dir + "HealthAdvisory.layout.json", advisory.dump());
    if (images) {
        roots.WriteContent(dir + "images/button_bg_accept.png", Png(64, 44));
        roots.WriteContent(dir + "images/background.png", Png(64, 256));
        roots.WriteContent(dir + "images/input_box.png", Png(60, 40));
        roots.WriteContent(dir + "images/seekthumb.png", Png(30, 30));
        roots.WriteContent(dir + "images/white_track.png", Png(30, 8));
    }
    nlohmann::json table = Strings();
    for (const auto& [key, value] : strings.items()) {
        if (value.is_null())
            table.erase(key);
        else
            table[key] = value;
    }
    roots.WriteContent(dir + "en.lproj/Localizable.strings.json", table.dump());
}

void WriteOverrideBundle(const hostkit::testing::TempRoots& roots, const nlohmann::json& strings) {
    roots.WriteContent("AgeVerificationOverride.bundle/en.lproj/Localizable.strings.json", strings.dump());
}

} // namespace terms::fixtures
