/*
 * Runs the age question from wheel to main menu. Outlet collects the layout's views by name,
 * ViewDidLoad then builds the picker and shows one language's links, and the picker calls back for
 * row labels and selections. Rows map to ages through row % kAgeEntries, which the labels, the OK
 * button and the stored answer all share. While the screen is registered with the application
 * delegate, a return to the app pauses the game again; okButtonClicked unregisters it before
 * resuming.
 */
#include "game/services/AgeGateViewController.h"

#include <cstdio>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/player/Qv3Metrics.h"
#include "game/services/AgeGateView.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/device/Device.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

constexpr char kHeaderText[] = "Please let us know your age so we can tailor your game experience.";
constexpr char kDefaultLegalBase[] = "https://legal.qo.example";

// The legal documents: the name their buttons and actions start with, and
// the path with "%s" where the language goes.
struct LegalDocument {
    const char* name;
    const char* path;
};
// Each path is used as a printf format with one string argument, so a new entry needs exactly one
// "%s" and no other percent sign.
constexpr LegalDocument kLegalDocuments[] = {
    {"pp", "/legalapp/WEBPRIVACY/US/%s/PC/"},
    {"tos", "/legalapp/WEBTERMS/US/%s/PC/"},
    {"eula", "/legalapp/mobileeula/US/%s/OTHER/"},
};

// "ppBtnEn" for the privacy policy's English button.
std::string LinkButtonName(const LegalDocument& document, const std::string& language) {
    std::string suffix = language;
    // Plain ASCII arithmetic: 'd' - 'a' + 'A' is 'D', so "de" gives "De". The language must be
    // non-empty and start with a lowercase letter, as the entries of kLanguages do.
    suffix[0] = static_cast<char>(suffix[0] - 'a' + 'A');
    return std::string(document.name) + "Btn" + suffix;
}

void ReportAgeGateMetric(const std::string& subtype) {
    if (gApp != nullptr && gApp->mMetrics != nullptr) gApp->mMetrics->ReportUIBehavior("AgeGate", subtype, "");
}

void PauseGameUnderAgeGate() {
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->pauseTheGame();
}

} // namespace

AgeGateViewController::AgeGateViewController(std::shared_ptr<hostkit::ui::ResourceBundle> bundle)
    : NibViewController("AgeGateViewController", std::move(bundle)) {}

AgeGateViewController::~AgeGateViewController() {
    // Needed when the screen is closed without an answer; after OK the controller has already been
    // removed. Without it the delegate would keep a pointer to a destroyed object.
    if (ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate()) delegate->removeDelegate(this);
}

void AgeGateViewController::Outlet(const std::string& name, hostkit::ui::View* view) {
    // The cast gives null when the layout holds another kind of view under this name, which is why
    // later uses test the pointer.
    if (name == "header") header = dynamic_cast<hostkit::ui::Label*>(view);
    else if (name == "okButton") okButton = dynamic_cast<hostkit::ui::Button*>(view);
    else if (name == "mask") mask = view;
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (name == std::string(kLanguages[i]) + "Container") containers[i] = view;
        for (const LegalDocument& document : kLegalDocuments)
            if (name == LinkButtonName(document, kLanguages[i])) mLinkButtons[name] = view;
    }
}

// Link actions are the button's outlet name plus "Clicked": "tosBtnDeClicked" opens the German
// terms. Unknown actions do nothing.
void AgeGateViewController::Action(const std::string& action, hostkit::ui::View*) {
    if (action == "okButtonClicked") {
        okButtonClicked();
        return;
    }
    for (const char* language : kLanguages)
        for (const LegalDocument& document : kLegalDocuments)
            if (action == LinkButtonName(document, language) + "Clicked") {
                openURL(LegalDocumentUrl(document.name, language));
                return;
            }
}

void AgeGateViewController::PlaceLinkButtons() {
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        // A container or button absent from the layout is skipped, so the remaining links still
        // work.
        if (containers[i] == nullptr) continue;
        for (const LegalDocument& document : kLegalDocuments) {
            auto button = mLinkButtons.find(LinkButtonName(document, kLanguages[i]));
            if (button != mLinkButtons.end()) containers[i]->AddSubview(button->second);
        }
    }
}

void AgeGateViewController::ViewDidLoad() {
    // The labels must be complete before the picker reloads, because ViewForRow indexes this list.
    // Entry 7 is "07" and entry 102 is "102"; entry 0 stays empty.
    mAges.assign(1, "");
    for (int age = 1; age < kAgeEntries; ++age) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", age);
        mAges.emplace_back(text);
    }
    mPicker = std::make_unique<hostkit::ui::Picker>(hostkit::ui::Rect{-18, -21, 235, 216});
    mPicker->delegate = this;
    mPicker->dataSource = this;
    if (mask != nullptr) mask->AddSubview(mPicker.get());
    mPicker->ReloadAllComponents();
    // The wheel opens on an age, which its band shows, between its neighbours.
    mPicker->SelectRow(kBandStart + kFirstAge, 0, false);
    // The wheel opens on row 1030 + 10 = 1040, and 1040 % 103 is 10, a real answer, so OK can
    // start enabled.
    if (okButton != nullptr) okButton->enabled = true;

    PlaceLinkButtons();
    const std::string language = getPreferredLang();
    // getPreferredLang returns one of kLanguages, so exactly one language's container is left
    // visible.
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (containers[i] != nullptr) containers[i]->hidden = language != kLanguages[i];

    if (header != nullptr) {
        header->text = hostkit::bundle::LocalizedString(kHeaderText, kHeaderText);
        header->alignment = hostkit::ui::TextAlignment::Center;
        header->textColor = hostkit::ui::Color::Grey(1.0);
        header->font = {"Helvetica-Bold", 18};
    }
}

std::string AgeGateViewController::getPreferredLang() {
    const std::string language = GetPreferredOSLang();
    for (const char* own : kLanguages)
        if (language == own) return language;
    return "en";
}

std::unique_ptr<hostkit::ui::View> AgeGateViewController::ViewForRow(hostkit::ui::Picker& wheel, int row, int,
                                                                     std::unique_ptr<hostkit::ui::View> reusing) {
    if (!mInit) {
        // From system 7 the wheel shows no selection-indicator lines.
        if (hostkit::device::SystemVersionAtLeast(7)) {
            // Only children 1 and 2 are hidden, and the size test covers a wheel with fewer parts.
            const std::vector<hostkit::ui::View*>& parts = wheel.Children();
            for (size_t i = 1; i < 3 && i < parts.size(); ++i) parts[i]->hidden = true;
        }
        mInit = true;
    }
    // Null both when nothing was handed over for reuse and when the view is no label; a new label
    // is made in either case. Moving the owner below leaves this raw pointer valid.
    auto* label = dynamic_cast<hostkit::ui::Label*>(reusing.get());
    std::unique_ptr<hostkit::ui::View> view;
    if (label != nullptr) {
        view = std::move(reusing);
    } else {
        auto made = std::make_unique<hostkit::ui::Label>(hostkit::ui::Rect{0, 0, wheel.frame.w, kRowHeight});
        label = made.get();
        view = std::move(made);
    }
    // A reused label still carries another row's text, so it is set every time. Row 1999 shows
    // entry 1999 % 103 = 42.
    label->text = mAges[static_cast<size_t>(row % kAgeEntries)];
    label->alignment = hostkit::ui::TextAlignment::Center;
    label->font = {"HelveticaNeue-Bold", 42};
    label->backgroundColor = hostkit::ui::Color::Clear();
    return view;
}

// Brings a selection back to the same entry in the band: row 1145 is entry 12 and moves to row
// 1042. The two rows carry the same label, so the shown age does not change. This works because
// kBandStart is a multiple of kAgeEntries, 10 * 103; both must be changed together.
void AgeGateViewController::DidSelectRow(hostkit::ui::Picker& wheel, int row, int component) {
    const int entry = row % kAgeEntries;
    if (row != entry + kBandStart) wheel.SelectRow(entry + kBandStart, component, false);
    if (okButton != nullptr) okButton->enabled = entry != 0;
}

void AgeGateViewController::okButtonClicked() {
    // Reads the picker, so ViewDidLoad must have run before this is called.
    const int age = mPicker->SelectedRow(0) % kAgeEntries;
    if (age == 0) return; // no answer yet (the button is disabled then)
    // One answer: a second tap during the fade-out changes nothing.
    if (okButton != nullptr) okButton->enabled = false;

    hostkit::prefs::Domain* defaults = hostkit::prefs::Open("standard");
    // A failed write is only logged: the player still goes on with the age set for this run, but
    // AgeAsked will not find it under this key.
    if (defaults == nullptr || !defaults->Set(kAgeKey, hostkit::archive::Encode(hostkit::Value(int64_t{age}))))
        hostkit::log::Write(hostkit::log::Stream::System, "AgeGate: the age could not be stored");
    if (gApp != nullptr) gApp->mPlayerAge = age;
    ReportAgeGateMetric("Complete");

    // Only the controller held by AgeGateView is faded and closed. The completion captures
    // nothing, since Close destroys this object.
    if (AgeGateView::Controller() == this)
        hostkit::ui::Animate(
            1.0, [this] { view()->alpha = 0; }, [](bool) { AgeGateView::Close(); });
    ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
    if (delegate != nullptr) {
        // Removed before the game resumes; otherwise a return to the app during the one-second
        // fade would pause it again.
        delegate->removeDelegate(this);
        delegate->resumeTheGame();
    }
    if (gApp != nullptr) gApp->DoMainMenu(false);
}

void AgeGateViewController::openURL(const std::string& url) {
    // LegalDocumentUrl answers an unknown document or a refused base with an empty string, and the
    // tap then does nothing.
    if (!url.empty()) hostkit::url::Open(url);
}

std::string AgeGateViewController::LegalDocumentUrl(const std::string& document, const std::string& language) {
    std::string base = hostkit::settings::Get("legal.base", kDefaultLegalBase);
    // Matches only at position 0 and in lowercase. A refused base does not fall back to the
    // default address.
    if (base.rfind("https://", 0) != 0) {
        hostkit::log::Write(hostkit::log::Stream::System, "AgeGate: the legal-documents base is no https address");
        return "";
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    for (const LegalDocument& known : kLegalDocuments) {
        if (document != known.name) continue;
        char path[64];
        // With a two-letter language the longest path, the eula's, has 33 characters; snprintf
        // would cut anything beyond the buffer.
        std::snprintf(path, sizeof path, known.path, language.c_str());
        return base + path;
    }
    return "";
}

// Arrives only because RespondsTo names this callback; overriding a further one means adding it
// there too.
void AgeGateViewController::applicationWillEnterForeground() {
    PauseGameUnderAgeGate();
    ReportAgeGateMetric("surface");
}

// Pauses again on becoming active, so the game stays still behind the screen until an age is
// given.
void AgeGateViewController::applicationDidBecomeActive() {
    PauseGameUnderAgeGate();
    ReportAgeGateMetric("cancel");
}

} // namespace Vilo
