// The age screen's texts: accept title, age caption and the declaration
// with its two links, as attributed text and as mark-up.
#include "UI/AgeVerificationViewController.h"

#include "UI/Localized.h"
#include "UI/Truncation.h"
#include "Utils/HTML.h"
#include "Utils/TermsAssert.h"

#include "hostkit/url/Url.h"

#include <cstdlib>

namespace terms {

using namespace hostkit::ui;

namespace {

constexpr double kDefaultDeclarationSize = 13.0;

// Both the attributed text and the mark-up take their key from here, so the two forms start from
// the same wording for a region.
const char* DeclarationKey(bool isEU) { return isEU ? "frabbin_iAcceptLabel EU" : "frabbin_iAcceptLabel ROW"; }

// The size entry as a number; the default when it is missing or no
// positive number.
double DeclarationSize(const std::string& text) {
    char* end = nullptr;
    // strtod stops at the first character that cannot belong to a number: "15pt" gives 15, while
    // "abc" leaves end at the start and "-4" is not positive, so both of these give 13.
    const double size = std::strtod(text.c_str(), &end);
    return end != text.c_str() && size > 0 ? size : kDefaultDeclarationSize;
}

} // namespace

// Runs from ViewDidLayoutSubviews, so again on each layout pass. Title and caption are read from
// the bundle passed in, while the declaration goes through Text and so reads the member bundle. A
// control the layout lacks is a null pointer and is skipped.
void AgeVerificationViewController::setLabelTextFromBundle(const std::shared_ptr<ResourceBundle>& from, bool terms,
                                                           bool isEU) {
    Require(from != nullptr, "setLabelTextFromBundle:", "Null bundle in setLabelTextFromBundle:");
    // Without terms the region plays no part: terms false gives the NoTerms key even when isEU is
    // true.
    const char* key = !terms ? "frabbin_acceptButtonNoTerms"
                             : (isEU ? "frabbin_acceptButton EU" : "frabbin_acceptButton ROW");
    if (acceptButton) {
        acceptButton->SetTitle(Localized(from, key, kUnknownText), ControlState::Normal);
        acceptButton->TitleLabel().alignment = TextAlignment::Center;
    }
    if (ageLabel)
        ageLabel->text = Localized(from, "frabbin_ageLabel", kUnknownText);
    if (termsTextView) {
        termsTextView->backgroundColor = Colour::Clear();
        termsTextView->scrollEnabled = true;
        termsTextView->alignment = TextAlignment::Center;
        // Questions about the declaration's links come back through ShouldInteractWithURL.
        termsTextView->delegate = this;
        updateDeclarationTextWithUrlsForTextView(*termsTextView, isEU);
    }
    if (ageLabel) {
        // The shrinking works on a copy of the label's text, font and size, so it must follow the
        // new caption set above; just the font is carried back to the label.
        LabelLayout layout{ageLabel->text, ageLabel->font, ageLabel->lineBreakMode, ageLabel->frame.w,
                           ageLabel->frame.h};
        autoShrink(layout);
        ageLabel->font = layout.font;
    }
}

// The links are found by searching the declaration for their phrases, so a translation must repeat
// each phrase exactly as it stands in the declaration.
AttributedString AgeVerificationViewController::declarationAttributedStringForEU(bool isEU) const {
    const std::string text = Text(DeclarationKey(isEU), kUnknownText);
    const Font font{"DejaVuSans-Bold", DeclarationSize(Text("frabbin_declaration_fontSize", "13"))};
    TextAttributes base;
    base.foreground = uiConfig ? uiConfig->labelColor : std::nullopt;
    base.font = font;
    base.strokeWidth = -1;
    base.paragraphAlignment = TextAlignment::Center;
    base.strokeColor = Colour::Grey(0.0);
    AttributedString out = AttributedString::Make(text, base);

    auto markLink = [&](const char* wordsKey, const std::optional<std::string>& address) {
        TextAttributes link;
        link.foreground = LinkColour();
        link.font = font;
        link.strokeWidth = -1;
        link.strokeColor = Colour::Grey(0.0);
        // With no address the words still get the link colour, but carry no link.
        link.link = address;
        const std::string words = Text(wordsKey, "");
        // find would report an empty phrase at 0, so that case is ruled out first. In "See our
        // Policy" the phrase "Policy" gives at 8 and a length of 6, both in bytes; a later repeat
        // of the phrase stays unstyled.
        const size_t at = words.empty() ? std::string::npos : text.find(words);
        if (at != std::string::npos)
            out.SetAttributes(at, words.size(), link);
    };
    const LocalizedLookup main = LookupOf(bundle), extra = LookupOf(overrideBundle);
    markLink("frabbin_inlineLink_privacyPolicy",
             sharedData ? sharedData->urlForPrivacyPolicyFromBundle(main, extra) : std::nullopt);
    markLink("frabbin_inlineLink_userAgreement",
             sharedData ? sharedData->urlForUserAgreementFromBundle(main, extra) : std::nullopt);
    return out;
}

void AgeVerificationViewController::updateDeclarationTextWithUrlsForTextView(TextView& view, bool isEU) {
    AttributedString attributed = declarationAttributedStringForEU(isEU);
    view.linkTextAttributes = TextAttributes{};
    view.linkTextAttributes.foreground = LinkColour();
    view.linkTextAttributes.strokeWidth = -1;
    view.linkTextAttributes.strokeColor = Colour::Grey(0.0);
    view.alignment = TextAlignment::Center;
    view.attributedText = std::move(attributed);
}

// Uses the same texts and addresses as declarationAttributedStringForEU, but as a chain in which
// each step takes the string the one before returned: privacy link, agreement link, then the
// style.
std::string AgeVerificationViewController::declarationTextForEU(bool isEU) const {
    std::string text = Text(DeclarationKey(isEU), kUnknownText);
    const LocalizedLookup main = LookupOf(bundle), extra = LookupOf(overrideBundle);
    std::optional<std::string> privacy = sharedData ? sharedData->urlForPrivacyPolicyFromBundle(main, extra) : std::nullopt;
    std::optional<std::string> agreement =
        sharedData ? sharedData->urlForUserAgreementFromBundle(main, extra) : std::nullopt;
    text = html::stringByMarkingUpAnchorText(text, Text("frabbin_inlineLink_privacyPolicy", ""), privacy, LinkColour());
    text = html::stringByMarkingUpAnchorText(text, Text("frabbin_inlineLink_userAgreement", ""), agreement,
                                             LinkColour());
    // The size is passed on as a whole number, so the fraction is cut: 13.5 becomes 13.
    const auto size = static_cast<uint64_t>(DeclarationSize(Text("frabbin_declaration_fontSize", "13")));
    return html::stringByApplyingStyleToText(text, text, "table-cell", std::string("Helvetica, sans-serif"),
                                             uiConfig ? uiConfig->labelColor : std::nullopt, size,
                                             std::string("center"), std::string("middle"), 1,
                                             uiConfig ? uiConfig->textOutlineColor : std::nullopt, std::nullopt);
}

void AgeVerificationViewController::updateDeclarationTextWithUrlsForWebView(hostkit::web::WebView& view, bool isEU,
                                                                            uint64_t width, uint64_t height) {
    const std::string markup = declarationTextForEU(isEU);
    // The direction is itself a bundle entry, so a translation can switch it; "ltr" is the
    // fallback.
    const std::string direction = Text("frabbin_textDirection", "ltr");
    const std::string page = html::stringByWrappingTextInDivElement(markup, markup, "table", width, height, direction);
    view.SetDelegate(this);
    view.LoadHTML(page, "");
}

bool AgeVerificationViewController::ShouldInteractWithURL(TextView&, const std::string& url) {
    return IsWebAddress(url);
}

hostkit::web::Policy AgeVerificationViewController::DecidePolicy(hostkit::web::NavigationType,
                                                                 const std::string& url) {
    // This test is wider than IsWebAddress: a bare "http:" is cancelled here yet not opened, since
    // opening needs the full scheme and something after it.
    if (url.rfind("http", 0) == 0) {
        // Web addresses go to the system's browser, never into the view.
        if (IsWebAddress(url))
            hostkit::url::Open(url);
        return hostkit::web::Policy::Cancel;
    }
    // Only the view's own mark-up loads in it.
    return url.empty() || url == "about:blank" ? hostkit::web::Policy::Allow : hostkit::web::Policy::Cancel;
}

} // namespace terms
