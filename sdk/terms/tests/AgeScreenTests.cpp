/*
 * Drives the age verification screen through its public members and simulated host events, and
 * checks labels, links, overlays, age rules, lockdown and keyboard shifts. The fixture writes the
 * resource bundles, and Screen() builds a loaded, laid-out screen from the shared record, the
 * delegate and the orientation, so a test changes those first. Results are read from the screen's
 * controls, from the recording delegate and from the host's list of opened addresses. Because
 * screens hold the same shared record as the test, a later change to it can reach a screen that
 * already exists.
 */
#include "Fixtures.h"

#include "UI/AgeVerificationViewController.h"
#include "Utils/TermsAssert.h"

#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace terms {
namespace {

using namespace hostkit::ui;

// Keeps each reported acceptance in order and counts retries, so a test can also check that
// nothing was reported.
struct ScreenDelegate : AgeVerificationViewControllerDelegate {
    std::vector<std::pair<std::optional<hostkit::Number>, hostkit::Number>> accepted;
    int retries = 0;
    void userAcceptedTermsForVersion(std::optional<hostkit::Number> version, hostkit::Number age) override {
        accepted.emplace_back(version, age);
    }
    void userRequestedRetryDownload() override { ++retries; }
};

// Gathers the addresses of all recorded Open calls so far in the test, in order. Comparing the
// whole list therefore also shows that a refused address was not opened.
std::vector<std::string> OpenedUrls() {
    std::vector<std::string> out;
    for (const auto& call : hostkit::record::Calls("url"))
        if (call.name == "Open")
            out.push_back(*call.args.Find("url")->Text());
    return out;
}

class AgeScreenTest : public hostkit::testing::HostTest {
protected:
    AgeScreenTest() {
        fixtures::WriteAgeVerificationBundle(roots);
        shared->htmlConversionControllerFormat = "https://terms.example/clean?url=%@";
    }

    // Builds a new screen on each call but passes the same record and delegate every time, so
    // state set for one case carries over to the next unless the test resets it.
    std::unique_ptr<AgeVerificationViewController> Screen(const std::string& layout = "AgeVerificationViewController",
                                                          bool waiting = false, bool retry = false) {
        auto screen = std::make_unique<AgeVerificationViewController>(
            layout, ResourceBundle::Open("AgeVerification.bundle"), ResourceBundle::Open("AgeVerificationOverride.bundle"),
            waiting, retry);
        screen->delegate = delegate;
        screen->uiConfig = TermsUIConfig::initWithDefaultConfig();
        screen->sharedData = shared;
        screen->orientationSupported = orientation;
        // The delegate, configuration, record and orientation are set first, so that they are in
        // place when the view loads.
        screen->LoadViewIfNeeded();
        screen->LayoutPass();
        return screen;
    }

    std::shared_ptr<TermsSharedData> shared = std::make_shared<TermsSharedData>();
    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
    int64_t orientation = 1;
};

TEST_F(AgeScreenTest, TitlesByTermsAndWording) {
    struct Case {
        const char* layout;
        bool eu;
        const char* button;
        const char* declaration;
    };
    // The layout without terms gives "Continue" even with the EU wording on, while its declaration
    // still ends in "(EU).". The other two layouts show the button with and without the EU
    // wording.
    const Case cases[] = {
        {"AgeVerificationViewController_preCOPPA", true, "Continue", "(EU)."},
        {"AgeVerificationViewController", false, "Accept", "Policy."},
        {"AgeVerificationViewController_TermsOnly", true, "Accept (EU)", "(EU)."},
    };
    for (const Case& c : cases) {
        shared->euDialogText = c.eu;
        auto screen = Screen(c.layout);
        EXPECT_EQ(screen->hasTerms, std::string(c.layout).find("preCOPPA") == std::string::npos);
        EXPECT_EQ(screen->acceptButton->Title(ControlState::Normal), c.button) << c.layout;
        EXPECT_EQ(screen->acceptButton->textOverlay()->text, c.button) << c.layout;
        EXPECT_EQ(screen->ageLabel->text, "Your age");
        const std::string& text = screen->termsTextView->attributedText.text;
        // Compares only the end of the declaration, which is where the wordings differ.
        EXPECT_EQ(text.substr(text.size() - std::string(c.declaration).size()), c.declaration) << c.layout;
    }
    // Without a layout name the screen counts as having terms.
    EXPECT_TRUE(AgeVerificationViewController(std::nullopt, nullptr).hasTerms);
}

TEST_F(AgeScreenTest, DeclarationLinksAndSizes) {
    // The test keeps this pointer to the record it gives the screen, which lets it change the
    // address further down.
    auto record = std::make_shared<TermsServerData>();
    record->privacyPolicy = "https://cached.example/privacy";
    shared->lastTermsConfig = record;
    // The link words occur twice: only the first becomes a link.
    fixtures::WriteAgeVerificationBundle(
        roots, {{"frabbin_iAcceptLabel ROW", "Privacy Policy, User Agreement and Privacy Policy again"},
                {"frabbin_declaration_fontSize", nullptr}});
    // The bundle is rewritten before this call, since Screen() opens the bundles.
    auto screen = Screen();
    const AttributedString& text = screen->termsTextView->attributedText;
    // The text starts with "Privacy Policy", so position 0 lies inside the first link.
    const TextAttributes* first = text.At(0);
    ASSERT_TRUE(first && first->link);
    EXPECT_EQ(*first->link, "https://cached.example/privacy");
    EXPECT_EQ(first->foreground, AgeVerificationViewController::LinkColour());
    EXPECT_FALSE(first->paragraphAlignment); // no base attributes left in the link
    // With no font size in the bundle, the link comes out at 13 points.
    EXPECT_EQ(first->font->pointSize, 13.0);
    const TextAttributes* agreement = text.At(text.text.find("User Agreement"));
    ASSERT_TRUE(agreement && agreement->link);
    // A search from the end that may only match at 0 is a test for the start of the text.
    EXPECT_EQ(agreement->link->rfind("https://", 0), 0u); // the built-in page
    // Searching from the end finds the second "Privacy Policy", which keeps the plain white text
    // with its outline.
    const TextAttributes* again = text.At(text.text.rfind("Privacy Policy"));
    EXPECT_FALSE(again->link);
    EXPECT_EQ(again->foreground, Colour::Rgb(1, 1, 1, 1));
    EXPECT_EQ(again->strokeWidth, -1.0);

    // A tap follows web links only.
    EXPECT_TRUE(screen->termsTextView->TapLink(0));
    EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"https://cached.example/privacy"});
    record->privacyPolicy = "javascript:alert(1)";
    // The layout pass puts the record's new address into the text; without it the tap would meet
    // the old link.
    screen->LayoutPass();
    EXPECT_FALSE(screen->termsTextView->TapLink(0));
    // The count stays at the one address opened before, so the refused tap opened nothing.
    EXPECT_EQ(OpenedUrls().size(), 1u);
}

TEST_F(AgeScreenTest, MarkupFormAndWebViewLinks) {
    auto record = std::make_shared<TermsServerData>();
    // The quotes in the address would end the href attribute if they were not escaped.
    record->privacyPolicy = "https://p.example/?a=\"x\"";
    shared->lastTermsConfig = record;
    auto screen = Screen();
    const std::string markup = screen->declarationTextForEU(false);
    // Matches the opening tag only, at the very start of the markup. The outline of 1px appears as
    // four shadows.
    EXPECT_EQ(markup.rfind("<p style=\"display: table-cell; font-size: 15px; color: rgb(255,255,255); font-family: "
                           "Helvetica, sans-serif; text-align: center; vertical-align: middle; text-shadow: -1px 0 "
                           "rgb(85,85,85), 0 1px rgb(85,85,85), 1px 0 rgb(85,85,85), 0 -1px rgb(85,85,85)\">",
                           0),
              0u)
        << markup;
    // Both quotes have become entities, so the address stays inside its attribute.
    EXPECT_NE(markup.find("<a href=\"https://p.example/?a=&quot;x&quot;\" style=\"color:rgb(0,255,153)\">Privacy "
                          "Policy</a>"),
              std::string::npos)
        << markup;

    hostkit::web::WebView web;
    screen->updateDeclarationTextWithUrlsForWebView(web, false, 300, 200);
    const std::string page = hostkit::web::sim::LastHTML(web);
    // The page is the same markup inside one div, with 300 and 200 as its width and height.
    EXPECT_EQ(page, "<div style=\"display: table; width: 300px; height: 200px; direction: ltr; position: absolute; "
                    "top: 0; bottom: 0; left: 0; right: 0\">" +
                        markup + "</div>");
    using hostkit::web::Policy;
    using hostkit::web::NavigationType;
    // Loading the page itself is allowed. Activated links are cancelled in the web view, and web
    // addresses are opened outside it instead.
    EXPECT_EQ(screen->DecidePolicy(NavigationType::Other, "about:blank"), Policy::Allow);
    EXPECT_EQ(screen->DecidePolicy(NavigationType::LinkActivated, "https://p.example/x"), Policy::Cancel);
    EXPECT_EQ(screen->DecidePolicy(NavigationType::LinkActivated, "javascript:alert(1)"), Policy::Cancel);
    // This starts with "http" but has another scheme, so comparing those four letters alone would
    // let it through.
    EXPECT_EQ(screen->DecidePolicy(NavigationType::LinkActivated, "httpx:evil"), Policy::Cancel);
    EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"https://p.example/x"});
}

TEST_F(AgeScreenTest, MissingBundleAndKeys) {
    // A nullptr takes the key out of the bundle.
    fixtures::WriteAgeVerificationBundle(roots, {{"frabbin_ageLabel", nullptr}, {"frabbin_inlineLink_privacyPolicy", nullptr}});
    auto screen = Screen();
    // A missing label text shows a placeholder instead of an empty label.
    EXPECT_EQ(screen->ageLabel->text, "<UNKNOWN>");
    // Without the words to look for, the policy's name stays plain text.
    EXPECT_FALSE(screen->termsTextView->attributedText.At(0)->link);
    try {
        // A missing bundle is a contract failure, unlike a missing key, which the screen puts up
        // with.
        screen->setLabelTextFromBundle(nullptr, true, false);
        FAIL() << "no contract failure";
    } catch (const ContractFailure& failure) {
        EXPECT_STREQ(failure.what(), "Null bundle in setLabelTextFromBundle:");
    }
}

TEST_F(AgeScreenTest, OverlayStates) {
    struct Case {
        bool waiting, retry;
        bool overlay;
        ProgressHud::Mode mode;
    };
    // Waiting alone decides whether the overlay shows; retry only changes its mode to text. In the
    // third row retry is set without waiting, and no overlay appears.
    const Case cases[] = {{true, false, true, ProgressHud::Mode::Indeterminate},
                          {true, true, true, ProgressHud::Mode::Text},
                          {false, true, false, ProgressHud::Mode::Indeterminate},
                          {false, false, false, ProgressHud::Mode::Indeterminate}};
    for (const Case& c : cases) {
        auto screen = Screen("AgeVerificationViewController", c.waiting, c.retry);
        // There may be no overlay object at all when none is shown, so the pointer is checked
        // first.
        EXPECT_EQ(screen->progressHud && screen->progressHud->Shown(), c.overlay);
        // The background is hidden exactly while the overlay shows.
        EXPECT_EQ(screen->background->hidden, c.overlay);
        if (c.overlay) {
            EXPECT_EQ(screen->progressHud->mode, c.mode);
        }
    }
    auto screen = Screen("AgeVerificationViewController", true, false);
    EXPECT_EQ(screen->progressHud->labelText, "Loading...");
    // A failed download turns the running overlay into a message with a button, without a new
    // screen.
    screen->configFailedToDownload();
    EXPECT_EQ(screen->progressHud->detailsLabelText, "No network");
    EXPECT_EQ(screen->progressHud->GetButton().Title(ControlState::Normal), "Again");
    EXPECT_FALSE(screen->progressHud->GetButton().hidden);
    // The tap reaches the delegate as one retry request. The screen goes back to the spinner only
    // when it is told that the download has restarted.
    screen->progressHud->GetButton().Tap();
    EXPECT_EQ(delegate->retries, 1);
    screen->configDownloadRestarted();
    EXPECT_EQ(screen->progressHud->mode, ProgressHud::Mode::Indeterminate);
    auto fresh = std::make_shared<TermsSharedData>();
    // New terms end the waiting: the overlay goes, the background returns and the screen holds
    // this very record, as the pointer comparison shows.
    screen->applyUIChangesFromTerms(fresh);
    EXPECT_FALSE(screen->progressHud->Shown());
    EXPECT_FALSE(screen->background->hidden);
    EXPECT_EQ(screen->sharedData, fresh);
}

TEST_F(AgeScreenTest, SliderAndTypingFilter) {
    auto screen = Screen();
    // The slider's value is cut, not rounded: 12.9 shows as 12 and 0.5 as 0. The value 30 is shown
    // as "30+".
    const std::pair<float, const char*> values[] = {{12.9f, "12"}, {30, "30+"}, {29, "29"}, {0.5f, "0"}};
    for (const auto& [value, shown] : values) {
        screen->ageSlider->Drag(value);
        // Copying narrows each character to a char, which is enough for digits and a plus sign.
        std::string text(screen->ageTextField->Text().begin(), screen->ageTextField->Text().end());
        EXPECT_EQ(text, shown);
    }
    // The last drag was to 0.5, so the age is 0 and the button is disabled and half transparent.
    EXPECT_EQ(screen->age, 0);
    EXPECT_FALSE(screen->acceptButton->enabled);
    EXPECT_EQ(screen->acceptButton->alpha, 0.5f);
    // The slider is set from code here, and the notification then has the screen take over the age
    // of 14.
    screen->ageSlider->SetValue(14);
    hostkit::notify::Center::Default().Post(kTextFieldTextDidChange); // any field's change
    EXPECT_EQ(screen->age, 14);
    EXPECT_TRUE(screen->acceptButton->enabled);

    TextField& field = *screen->ageTextField;
    // The range covers the last length characters of the text: 0 inserts at the end, and 1
    // replaces the last character.
    auto allows = [&](const std::u32string& text, const std::u32string& replacement, size_t length = 0) {
        field.SetText(text);
        return screen->ShouldChangeCharacters(field, text.size() - length, length, replacement);
    };
    EXPECT_TRUE(allows(U"", U"1"));
    EXPECT_TRUE(allows(U"1", U"2"));
    // The field holds two characters at most, so a third digit is refused.
    EXPECT_FALSE(allows(U"12", U"3"));
    EXPECT_FALSE(allows(U"", U"a"));
    EXPECT_TRUE(allows(U"", U"1a"));
    // Deleting has an empty replacement and must work in a full field.
    EXPECT_TRUE(allows(U"12", U"", 1));
    // The return key passes too, although the field is full.
    EXPECT_TRUE(allows(U"12", U"\n"));

    // Without a slider nothing changes.
    auto termsOnly = Screen("AgeVerificationViewController_TermsOnly");
    // 7 is a value no slider gave; updateAge() must leave it alone, and the button stays enabled.
    termsOnly->age = 7;
    termsOnly->updateAge();
    EXPECT_EQ(termsOnly->age, 7);
    EXPECT_TRUE(termsOnly->acceptButton->enabled);
}

TEST_F(AgeScreenTest, AcceptanceByAgeRule) {
    struct Case {
        std::optional<int64_t> required; // none: no record
        bool gate, underAgePasses;
        int age;
        bool accepted;
    };
    // Without a record, or with -1 in it, the limit is 13: 13 passes and 12 does not. A record
    // with 16 refuses 15 and accepts 16. The last two rows show that age 0 passes when the gate is
    // off, and 12 when the record lets younger users through.
    const Case cases[] = {
        {std::nullopt, true, false, 13, true}, {std::nullopt, true, false, 12, false}, {-1, true, false, 13, true},
        {-1, true, false, 12, false},          {16, true, false, 15, false},           {16, true, false, 16, true},
        {16, false, false, 0, true},           {16, true, true, 12, true},
    };
    for (const Case& c : cases) {
        shared->ageGateRequired = c.gate;
        shared->canPassUnderAge = c.underAgePasses;
        // The record is shared by all rows, so the previous row's terms are removed before this
        // row may add its own.
        shared->lastTermsConfig.reset();
        if (c.required) {
            shared->lastTermsConfig = std::make_shared<TermsServerData>();
            // A 'q' number carries its value in the second field; the 'd' number in the lockdown
            // test uses the third.
            shared->lastTermsConfig->ageRequired = hostkit::Number{'q', *c.required, 0.0};
            shared->lastTermsConfig->version = hostkit::Number{'q', 4, 0.0};
        }
        // The delegate is shared as well, and the count below is for this row alone.
        delegate->accepted.clear();
        auto screen = Screen();
        screen->ageSlider->Drag(static_cast<float>(c.age));
        // The age may have disabled the button; enabling it by hand makes the tap test the age
        // rule and not the button's state.
        screen->acceptButton->enabled = true;
        screen->acceptButton->Tap();
        // This must stop the test on a mismatch, because the checks below read the first entry.
        ASSERT_EQ(delegate->accepted.size(), c.accepted ? 1u : 0u) << c.age;
        EXPECT_EQ(screen->errorDialog != nullptr, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(delegate->accepted[0].second.AsInt(), c.age);
            // The version is passed on only when there is a record to take it from.
            EXPECT_EQ(delegate->accepted[0].first.has_value(), c.required.has_value());
        }
    }
}

TEST_F(AgeScreenTest, LockdownEndsOnlyInTheForegroundAfterItsWait) {
    auto screen = Screen();
    // 10 is under the limit of 13 that applies without a record, so accept() starts the lockdown.
    screen->ageSlider->Drag(10);
    screen->accept();
    ASSERT_TRUE(screen->errorDialog);
    EXPECT_EQ(screen->errorDialog->title, " ");
    EXPECT_EQ(screen->errorDialog->message, "Too young");
    // With no buttons, the user has no way to close the dialog from within it.
    EXPECT_TRUE(screen->errorDialog->buttons.empty());
    EXPECT_EQ(AlertView::Showing().size(), 1u);
    EXPECT_TRUE(screen->areWeUnderLockdown());

    // 599 seconds is one short of the 600 second wait, so coming to the foreground changes
    // nothing.
    hostkit::clock::testing::Advance(599000);
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    EXPECT_TRUE(screen->errorDialog);
    // This makes 601 seconds in all. The lockdown ends with the notification that follows, which
    // also clears the expiry time.
    hostkit::clock::testing::Advance(2000);
    hostkit::notify::Center::Default().Post(hostkit::notify::kWillEnterForeground);
    EXPECT_FALSE(screen->errorDialog);
    EXPECT_FALSE(screen->lockdownExpiryTime);
    EXPECT_TRUE(AlertView::Showing().empty());

    // The record's wait replaces the 600 s.
    shared->lastTermsConfig = std::make_shared<TermsServerData>();
    shared->lastTermsConfig->ageFailureWaitTime = hostkit::Number{'d', 0, 30.5};
    screen->accept();
    // The expiry is a point in wall-clock time, in seconds; taking away the present time leaves
    // the wait.
    EXPECT_DOUBLE_EQ(*screen->lockdownExpiryTime - hostkit::clock::WallSeconds(), 30.5);
    screen.reset(); // the screen takes its dialog with it
    EXPECT_TRUE(AlertView::Showing().empty());
}

TEST_F(AgeScreenTest, KeyboardShiftTable) {
    struct Case {
        const char* idiom;
        bool termsAccept;
        int orientation;
        double shift;
    };
    // Orientations 1 and 2 are portrait, 3 and 4 landscape. A phone shifts by 100 in landscape,
    // and in portrait by 50 unless terms must be accepted. A pad shifts only in landscape with
    // terms to accept. An empty idiom is treated as a phone.
    const Case cases[] = {
        {"phone", false, 1, 50},  {"phone", true, 1, 0},  {"", false, 3, 100}, {"phone", true, 4, 100},
        {"pad", false, 3, 0},     {"pad", false, 1, 0},   {"pad", true, 4, 100}, {"pad", true, 2, 0},
    };
    // The app is made active first; the part after the loop covers the inactive state.
    hostkit::app::sim::Lifecycle("active");
    for (const Case& c : cases) {
        // The idiom must be set before the screen is built, because the Done bar depends on it.
        hostkit::settings::Override("device.idiom", c.idiom);
        shared->lastTermsConfig = std::make_shared<TermsServerData>();
        shared->lastTermsConfig->requiresTermsAccept = c.termsAccept;
        orientation = c.orientation;
        auto screen = Screen();
        EXPECT_EQ(screen->translationYForKeyboard(), c.shift) << c.idiom << c.termsAccept << c.orientation;
        hostkit::notify::Center::Default().Post(kKeyboardWillShow);
        // The view moves up, hence the negative sign; hiding the keyboard brings it back to 0.
        EXPECT_EQ(screen->Root().transform.y, -c.shift);
        hostkit::notify::Center::Default().Post(kKeyboardWillHide);
        EXPECT_EQ(screen->Root().transform.y, 0.0);
        // Only phones (or no idiom) get the Done bar.
        EXPECT_EQ(screen->ageTextField->inputAccessory != nullptr, std::string(c.idiom) != "pad");
    }
    hostkit::app::sim::Lifecycle("resign");
    hostkit::settings::Override("device.idiom", "phone");
    orientation = 1;
    shared->lastTermsConfig.reset();
    auto screen = Screen();
    // The idiom and orientation are those of the first row, but the app is inactive and there is
    // no record, and the view stays where it is.
    hostkit::notify::Center::Default().Post(kKeyboardWillShow);
    EXPECT_EQ(screen->Root().transform.y, 0.0);

    const auto& bar = *screen->ageTextField->inputAccessory;
    EXPECT_EQ(bar.frame, (Rect{0, 0, screen->Root().frame.w, 44}));
    ASSERT_EQ(bar.items.size(), 2u);
    screen->ageSlider->SetValue(21);
    // The second item is the one that acts: it takes the slider's 21 as the age.
    bar.items[1].action();
    EXPECT_EQ(screen->age, 21);
}

TEST_F(AgeScreenTest, OrientationsConfigurationAndDocuments) {
    // One landscape orientation allows both landscape directions, and further down one portrait
    // orientation allows both portrait ones.
    orientation = 4;
    auto landscape = Screen();
    EXPECT_EQ(landscape->SupportedOrientations(), OrientationMask(kLandscapeLeft) | OrientationMask(kLandscapeRight));
    EXPECT_TRUE(landscape->PrefersStatusBarHidden());
    orientation = 1;
    auto screen = Screen();
    EXPECT_EQ(screen->SupportedOrientations(), OrientationMask(kPortrait) | OrientationMask(kPortraitUpsideDown));

    auto config = screen->uiConfig;
    EXPECT_EQ(screen->ageLabel->textColor, *config->labelColor);
    EXPECT_EQ(screen->ageLabel->strokeSize, 1.0);
    EXPECT_EQ(screen->ageLabel->strokeColor, config->textOutlineColor);
    // The outline colour reaches the text drawn over the button as well as the label.
    EXPECT_EQ(screen->acceptButton->textOverlay()->strokeColor, config->textOutlineColor);
    EXPECT_EQ(screen->acceptButton->TitleColor(ControlState::Normal), config->acceptButtonTextColor);
    EXPECT_EQ(screen->acceptButton->BackgroundImage(ControlState::Normal), config->acceptButtonBackgroundImage);
    EXPECT_EQ(screen->ageTextField->textColor, *config->ageEditTextColor);
    EXPECT_EQ(screen->ageTextField->borderStyle, BorderStyle::None);
    EXPECT_EQ(screen->ageTextField->background, config->ageEditTextBackgroundImage);
    EXPECT_EQ(screen->background->image, config->backgroundImage);
    EXPECT_EQ(screen->background->backgroundColor, Colour::Clear());
    EXPECT_EQ(screen->ageSlider->thumbImage, config->seekBarThumbImage);
    EXPECT_EQ(screen->ageSlider->maximumTrackImage, config->seekBarProgressMaximumImage);

    // An empty configuration leaves the layout's look.
    screen->uiConfig = std::make_shared<TermsUIConfig>();
    // Built by hand because Screen() would set the default configuration before loading the view.
    auto plain = std::make_unique<AgeVerificationViewController>("AgeVerificationViewController",
                                                                 ResourceBundle::Open("AgeVerification.bundle"));
    plain->uiConfig = std::make_shared<TermsUIConfig>();
    plain->sharedData = shared;
    plain->LoadViewIfNeeded();
    EXPECT_FALSE(plain->background->image);
    // The rounded border is the layout's own; with the default configuration above it was None.
    EXPECT_EQ(plain->ageTextField->borderStyle, BorderStyle::RoundedRect);

    // The document buttons open web addresses only.
    fixtures::WriteOverrideBundle(roots, {{"frabbin_UserAgreementUrl", "https://override.example/ua"},
                                          {"frabbin_privacyPolicyUrl", "file:///etc/passwd"}});
    // The override bundle is written first so that this screen finds it.
    auto documents = Screen();
    documents->showUserAgreement();
    documents->showPrivacyPolicy();
    // The file address is dropped without an error. The agreement opens exactly as the override
    // gives it, not wrapped in the fixture's clean-up format.
    EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"https://override.example/ua"});
}

} // namespace
} // namespace terms
