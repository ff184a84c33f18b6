/*
 * Runs the age screen from the loaded layout to the player's answer. The slider holds the value:
 * updateAge copies it into age, the text field and the accept button's state, and accept compares
 * age with the terms record held in sharedData. A pass goes to the owner through the weak
 * delegate; a failure sets a wall-clock expiry and shows a dialog, which a return to the
 * foreground closes once that time is over. Outlets may be null, so their uses are guarded, and
 * notification handlers capture this, so their tokens are kept until the destructor removes them.
 */
#include "UI/AgeVerificationViewController.h"

#include "UI/Localized.h"
#include "Utils/TermsAssert.h"

#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/url/Url.h"

#include <cmath>
#include <cwctype>

namespace terms {

using namespace hostkit::ui;

namespace {

constexpr double kDefaultLockdownSeconds = 600.0;
constexpr int32_t kDefaultMinimumAge = 13;

} // namespace

bool IsWebAddress(const std::string& address) {
    auto starts = [&](const char* scheme) {
        const std::string prefix(scheme);
        if (address.size() <= prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The base class is initialised first and gets copies, so the bundle can be moved into the member
// afterwards and nibName is still whole for the test in the body.
AgeVerificationViewController::AgeVerificationViewController(std::optional<std::string> nibName,
                                                             std::shared_ptr<ResourceBundle> bundle,
                                                             std::shared_ptr<ResourceBundle> overrideBundle,
                                                             bool waitingForData, bool straightToRetry)
    : NibViewController(nibName, bundle), init_waitingForData(waitingForData),
      init_straightToRetry(straightToRetry), bundle(std::move(bundle)), overrideBundle(std::move(overrideBundle)) {
    TermsUIButton::Register();
    // The layout's name decides whether there are terms: one containing "preCOPPA" has none, and
    // no name at all counts as having them.
    hasTerms = !(nibName && nibName->find("preCOPPA") != std::string::npos);
    Observe(kTextFieldTextDidChange, [this] { updateAge(); });
}

// The observers go first, as their handlers would otherwise call into a destroyed object. An open
// alert goes too, because it holds this screen as its delegate.
AgeVerificationViewController::~AgeVerificationViewController() {
    for (hostkit::notify::Token token : mObservations)
        hostkit::notify::Center::Default().Remove(token);
    if (errorDialog)
        dismissErrorDialog();
}

void AgeVerificationViewController::Observe(const char* name, std::function<void()> fn) {
    mObservations.push_back(hostkit::notify::Center::Default().Observe(
        name, nullptr, [fn = std::move(fn)](const hostkit::notify::Note&) { fn(); }));
}

// Reads just the main bundle; overrideBundle serves the address lookups.
std::string AgeVerificationViewController::Text(const std::string& key, const std::string& fallback) const {
    return Localized(bundle, key, fallback);
}

// A view of another type than expected gives null from dynamic_cast, so the screen treats it like
// a control the layout lacks.
void AgeVerificationViewController::Outlet(const std::string& name, View* view) {
    if (name == "acceptButton")
        acceptButton = dynamic_cast<TermsUIButton*>(view);
    else if (name == "ageTextField")
        ageTextField = dynamic_cast<StyledTextField*>(view);
    else if (name == "ageLabel")
        ageLabel = dynamic_cast<OutlinedLabel*>(view);
    else if (name == "termsTextView")
        termsTextView = dynamic_cast<TextView*>(view);
    else if (name == "background")
        background = dynamic_cast<ImageView*>(view);
    else if (name == "ageSlider")
        ageSlider = dynamic_cast<Slider*>(view);
}

void AgeVerificationViewController::Action(const std::string& action, View* sender) {
    if (action == "accept")
        accept();
    else if (action == "updateAge")
        updateAge();
    else if (action == "onTextFieldDoneEditing" && dynamic_cast<TextField*>(sender))
        onTextFieldDoneEditing(*dynamic_cast<TextField*>(sender));
    else if (action == "showPrivacyPolicy")
        showPrivacyPolicy();
    else if (action == "showUserAgreement")
        showUserAgreement();
}

void AgeVerificationViewController::ConnectDelegate(TextField& field) { field.SetDelegate(this); }

void AgeVerificationViewController::ViewDidLoad() {
    updateAge();
    applyUIChangesFromTerms(sharedData);
    applyUIChangesFromConfig(uiConfig);
    setupCustomNumberPad();
    // Comes last because applyUIChangesFromTerms hides the progress display, which would undo the
    // state asked for at construction.
    setProgressVisible(init_waitingForData, init_straightToRetry);
}

void AgeVerificationViewController::ViewDidLayoutSubviews() {
    setLabelTextFromBundle(bundle, hasTerms, sharedData && sharedData->euDialogText);
}

// Does not touch the labels: they pick up the new terms' region on the next ViewDidLayoutSubviews.
void AgeVerificationViewController::applyUIChangesFromTerms(const std::shared_ptr<TermsSharedData>& terms) {
    setProgressVisible(false, false);
    if (terms != sharedData)
        sharedData = terms;
}

// Each showing builds a new display in place of the old one, so going from loading to failure
// needs no hiding call in between. The background stays hidden for as long as progress shows.
void AgeVerificationViewController::setProgressVisible(bool visible, bool isFailure) {
    if (background)
        background->hidden = true;
    if (progressHud)
        progressHud->Hide(false);
    if (!visible) {
        if (background)
            background->hidden = false;
        if (progressHud)
            progressHud->Hide(true);
        return;
    }
    progressHud = ProgressHud::ShowOn(Root(), true);
    progressHud->minSize = {150, 100};
    if (isFailure) {
        progressHud->detailsLabelText =
            Text("frabbin_unableToConnect", "Unable to connect, please check your internet connection.");
        Button& retry = progressHud->GetButton();
        retry.AddAction([this](Button&) { progressRetryButtonClicked(); });
        retry.hidden = false;
        retry.SetTitle(Text("frabbin_retry", "RETRY"), ControlState::Normal);
        progressHud->mode = ProgressHud::Mode::Text;
    } else {
        progressHud->labelText = Text("frabbin_loading", "LOADING");
        progressHud->mode = ProgressHud::Mode::Indeterminate;
    }
}

void AgeVerificationViewController::progressRetryButtonClicked() {
    if (auto target = delegate.lock())
        target->userRequestedRetryDownload();
}

// Age comes from the slider alone; without one nothing changes and age stays at its initial 0.
void AgeVerificationViewController::updateAge() {
    if (!ageSlider)
        return;
    // The fraction is dropped, so 17.9 still counts as 17 and is not rounded up past an age limit.
    age = static_cast<int32_t>(std::trunc(ageSlider->Value()));
    if (ageTextField) {
        // 30 is shown as "30+", while age itself stays 30.
        std::string shown = std::to_string(age) + (age == 30 ? "+" : "");
        ageTextField->SetText(std::u32string(shown.begin(), shown.end()));
    }
    if (acceptButton) {
        acceptButton->enabled = age >= 1;
        acceptButton->alpha = acceptButton->enabled ? 1.0f : 0.5f;
    }
}

void AgeVerificationViewController::onTextFieldDoneEditing(TextField& field) {
    updateAge();
    field.ResignFirstResponder();
}

bool AgeVerificationViewController::ShouldChangeCharacters(TextField& field, size_t, size_t length,
                                                           const std::u32string& replacement) {
    if (replacement == U"\n")
        return true;
    const size_t current = field.Text().size();
    // The length after the edit may be 2 at most: with "17" shown, replacing one digit gives 2 - 1
    // + 1 = 2 and passes, adding a third gives 3 and is refused. The min keeps the unsigned
    // subtraction from wrapping when length exceeds the text.
    if (current - std::min(length, current) + replacement.size() > 2)
        return false;
    if (replacement.empty())
        return true;
    for (char32_t c : replacement)
        if (std::iswdigit(static_cast<wint_t>(c)))
            return true;
    return false;
}

// The keyboard observers are registered before the early return, so the screen can also shift on
// tablets and in layouts without a text field; just the Done bar is left out there.
void AgeVerificationViewController::setupCustomNumberPad() {
    Observe(kKeyboardWillShow, [this] { keyboardWillShow(); });
    Observe(kKeyboardDidShow, [] {});
    Observe(kKeyboardWillHide, [this] { keyboardWillHide(); });
    Observe(kKeyboardDidHide, [] {});
    std::optional<Idiom> idiom = DeviceIdiom();
    if (!ageTextField || (idiom && *idiom != Idiom::Phone))
        return;
    auto bar = std::make_shared<Toolbar>(Rect{0, 0, Root().frame.w, 44});
    bar->items.push_back({Toolbar::Item::Kind::FlexibleSpace, {}});
    bar->items.push_back({Toolbar::Item::Kind::Done, [this] { onDoneButtonPressed(); }});
    ageTextField->inputAccessory = std::move(bar);
}

void AgeVerificationViewController::onDoneButtonPressed() {
    updateAge();
    if (ageTextField)
        ageTextField->ResignFirstResponder();
}

// An unknown idiom counts as a phone. In landscape a phone moves 100, another device only when the
// record requires acceptance of terms; upright a phone moves 50, but 0 when acceptance is
// required.
double AgeVerificationViewController::translationYForKeyboard() const {
    const bool termsAccept = Record() && Record()->requiresTermsAccept;
    std::optional<Idiom> idiom = DeviceIdiom();
    const bool phone = !idiom || *idiom == Idiom::Phone;
    if (isLandscape())
        return phone || termsAccept ? 100.0 : 0.0;
    return phone && !termsAccept ? 50.0 : 0.0;
}

void AgeVerificationViewController::keyboardWillShow() {
    if (hostkit::app::State() != hostkit::app::AppState::Active)
        return;
    const double t = translationYForKeyboard();
    if (t > 0)
        Root().transform.y -= t;
}

void AgeVerificationViewController::keyboardWillHide() {
    if (hostkit::app::State() != hostkit::app::AppState::Active)
        return;
    // The shift is worked out afresh, not remembered, so it must come out the same as when the
    // keyboard appeared for the screen to return to its place.
    const double t = translationYForKeyboard();
    if (t > 0)
        Root().transform.y += t;
}

// canPassUnderAge lets a player below the limit through as well; the owner still gets the age
// entered.
void AgeVerificationViewController::accept() {
    const bool met = userHasMetAgeCriteriaIfNeeded();
    if (met || (sharedData && sharedData->canPassUnderAge)) {
        std::optional<hostkit::Number> version = Record() ? Record()->version : std::nullopt;
        if (auto target = delegate.lock())
            target->userAcceptedTermsForVersion(version, hostkit::Number{'i', age, 0.0});
        return;
    }
    setLockdownExpiryTime();
    showNotMetCriteriaDialog();
}

// Without shared data the gate still applies, with the default limit. A record's value of -1 also
// means that default: age 12 then fails and 13 passes.
bool AgeVerificationViewController::userHasMetAgeCriteriaIfNeeded() const {
    if (sharedData && !sharedData->ageGateRequired)
        return true;
    int64_t required = kDefaultMinimumAge;
    if (Record() && Record()->ageRequired) {
        required = Record()->ageRequired->AsInt();
        if (required == -1)
            required = kDefaultMinimumAge;
    }
    return static_cast<int64_t>(age) >= required;
}

void AgeVerificationViewController::setLockdownExpiryTime() {
    double wait = kDefaultLockdownSeconds;
    if (Record() && Record()->ageFailureWaitTime)
        wait = Record()->ageFailureWaitTime->AsDouble();
    // Wall-clock time, so the wait goes on while the app is in the background: 600 seconds set at
    // 1000 end at 1600.
    lockdownExpiryTime = hostkit::clock::WallSeconds() + wait;
    Observe(hostkit::notify::kWillEnterForeground, [this] { onEnterForeground(); });
}

bool AgeVerificationViewController::areWeUnderLockdown() const {
    // No expiry means no lockdown, and at the exact expiry time it is already over.
    return lockdownExpiryTime && *lockdownExpiryTime > hostkit::clock::WallSeconds();
}

void AgeVerificationViewController::onEnterForeground() {
    if (areWeUnderLockdown())
        return;
    if (errorDialog)
        dismissErrorDialog();
}

void AgeVerificationViewController::dismissErrorDialog() {
    // The alert's did-dismiss clears errorDialog, so keep it alive until then.
    std::unique_ptr<AlertView> dialog = std::move(errorDialog);
    errorDialog.reset();
    if (dialog)
        dialog->DismissWithClickedButtonIndex(0, false);
    lockdownExpiryTime.reset();
}

void AgeVerificationViewController::DidDismiss(AlertView& alert, int) {
    // Compared by identity, so a callback from another alert does not clear the current one.
    if (errorDialog.get() == &alert)
        errorDialog.reset();
}

void AgeVerificationViewController::showNotMetCriteriaDialog() {
    Require(bundle != nullptr, "showNotMetCriteriaDialog", "Failed to find bundle for localisation text");
    auto dialog = std::make_unique<AlertView>();
    dialog->title = std::string(1, ' '); // one space
    dialog->message = Text("frabbin_criteriaNotMetDescription", kUnknownText);
    dialog->delegate = this;
    // An older dialog is dismissed directly, not through dismissErrorDialog, which would also
    // clear the expiry that accept has just set.
    if (errorDialog)
        errorDialog->DismissWithClickedButtonIndex(0, false);
    errorDialog = std::move(dialog);
    errorDialog->Show();
}

// Entries the config lacks leave the layout's look as it is. The config is not stored here; the
// declaration reads its colours from uiConfig.
void AgeVerificationViewController::applyUIChangesFromConfig(const std::shared_ptr<TermsUIConfig>& config) {
    if (!config)
        return;
    if (config->acceptButtonTextColor && acceptButton)
        acceptButton->SetTitleColor(*config->acceptButtonTextColor, ControlState::Normal);
    if (config->acceptButtonDisabledTextColor && acceptButton)
        acceptButton->SetTitleColor(*config->acceptButtonDisabledTextColor, ControlState::Disabled);
    if (config->labelColor && ageLabel)
        ageLabel->textColor = *config->labelColor;
    if (config->textOutlineColor) {
        if (ageLabel) {
            ageLabel->strokeSize = 1;
            ageLabel->strokeColor = config->textOutlineColor;
        }
        // The overlay draws the title, so the outline has to be set there and not on the button's
        // own label.
        if (acceptButton && acceptButton->textOverlay()) {
            acceptButton->textOverlay()->strokeSize = 1;
            acceptButton->textOverlay()->strokeColor = config->textOutlineColor;
        }
    }
    if (config->ageEditTextColor && ageTextField)
        ageTextField->textColor = *config->ageEditTextColor;
    if (config->acceptButtonBackgroundImage && acceptButton)
        acceptButton->SetBackgroundImage(config->acceptButtonBackgroundImage, ControlState::Normal);
    if (config->acceptButtonDisabledBackgroundImage && acceptButton)
        acceptButton->SetBackgroundImage(config->acceptButtonDisabledBackgroundImage, ControlState::Disabled);
    if (config->backgroundImage && background) {
        background->image = config->backgroundImage;
        background->backgroundColor = Colour::Clear();
    }
    if (config->ageEditTextBackgroundImage && ageTextField) {
        ageTextField->borderStyle = BorderStyle::None;
        ageTextField->background = config->ageEditTextBackgroundImage;
    }
    if (ageSlider) {
        if (config->seekBarThumbImage)
            ageSlider->thumbImage = config->seekBarThumbImage;
        if (config->seekBarProgressMinimumImage)
            ageSlider->minimumTrackImage = config->seekBarProgressMinimumImage;
        if (config->seekBarProgressMaximumImage)
            ageSlider->maximumTrackImage = config->seekBarProgressMaximumImage;
    }
}

void AgeVerificationViewController::OpenDocument(const std::optional<std::string>& address) {
    if (address && IsWebAddress(*address))
        hostkit::url::Open(*address);
}

void AgeVerificationViewController::showPrivacyPolicy() {
    if (sharedData)
        OpenDocument(sharedData->urlForPrivacyPolicyFromBundle(LookupOf(bundle), LookupOf(overrideBundle)));
}

void AgeVerificationViewController::showUserAgreement() {
    if (sharedData)
        OpenDocument(sharedData->urlForUserAgreementFromBundle(LookupOf(bundle), LookupOf(overrideBundle)));
}

// Values 3 and 4 each allow both landscape directions; all others, the initial 1 included, allow
// both upright ones.
int AgeVerificationViewController::SupportedOrientations() const {
    if (isLandscape())
        return OrientationMask(kLandscapeLeft) | OrientationMask(kLandscapeRight);
    return OrientationMask(kPortrait) | OrientationMask(kPortraitUpsideDown);
}

} // namespace terms
