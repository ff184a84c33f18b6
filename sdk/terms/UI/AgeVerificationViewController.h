#pragma once

#include "Public API/TermsUIConfig.h"
#include "Session/TermsSharedData.h"
#include "UI/TermsUIButton.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/ui/Nib.h"
#include "hostkit/value/Value.h"
#include "hostkit/web/Web.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace terms {

// What the age screen tells its owner.
class AgeVerificationViewControllerDelegate {
public:
    virtual ~AgeVerificationViewControllerDelegate() = default;
    // The player accepted: the terms record's version (none without a
    // record) and the age entered.
    virtual void userAcceptedTermsForVersion(std::optional<hostkit::Number> version, hostkit::Number age) = 0;
    virtual void userRequestedRetryDownload() = 0;
};

// The full-screen screen that asks the player for an age and acceptance of
// the terms. Built from one of the bundle's layouts; everything on the main
// thread.
class AgeVerificationViewController : public hostkit::ui::NibViewController,
                                      public hostkit::ui::TextFieldDelegate,
                                      public hostkit::ui::TextViewDelegate,
                                      public hostkit::ui::AlertViewDelegate,
                                      public hostkit::web::Delegate {
public:
    AgeVerificationViewController(std::optional<std::string> nibName,
                                  std::shared_ptr<hostkit::ui::ResourceBundle> bundle,
                                  std::shared_ptr<hostkit::ui::ResourceBundle> overrideBundle, bool waitingForData,
                                  bool straightToRetry);
    AgeVerificationViewController(std::optional<std::string> nibName,
                                  std::shared_ptr<hostkit::ui::ResourceBundle> bundle)
        : AgeVerificationViewController(std::move(nibName), std::move(bundle), nullptr, false, false) {}
    ~AgeVerificationViewController() override;

    // Calls of the facade while the screen is up.
    void applyUIChangesFromTerms(const std::shared_ptr<TermsSharedData>& terms);
    void configFailedToDownload() { setProgressVisible(true, true); }
    void configDownloadRestarted() { setProgressVisible(true, false); }

    // Actions of the layout's controls.
    void accept();
    void updateAge();
    void onTextFieldDoneEditing(hostkit::ui::TextField& field);
    void showPrivacyPolicy();
    void showUserAgreement();

    void setProgressVisible(bool visible, bool isFailure);
    void progressRetryButtonClicked();
    bool userHasMetAgeCriteriaIfNeeded() const;
    void setLockdownExpiryTime();
    bool areWeUnderLockdown() const;
    void onEnterForeground();
    void dismissErrorDialog();
    void showNotMetCriteriaDialog();
    void applyUIChangesFromConfig(const std::shared_ptr<TermsUIConfig>& config);
    void setupCustomNumberPad();
    void onDoneButtonPressed();
    void keyboardWillShow();
    void keyboardWillHide();
    // Points the screen moves up while the keyboard shows.
    double translationYForKeyboard() const;
    bool isLandscape() const { return orientationSupported == 3 || orientationSupported == 4; }

    // The screen's texts (accept title, age caption, declaration).
    void setLabelTextFromBundle(const std::shared_ptr<hostkit::ui::ResourceBundle>& bundle, bool hasTerms, bool isEU);
    void updateDeclarationTextWithUrlsForTextView(hostkit::ui::TextView& view, bool isEU);
    hostkit::ui::AttributedString declarationAttributedStringForEU(bool isEU) const;
    // The mark-up form, loaded into a web view of that size.
    void updateDeclarationTextWithUrlsForWebView(hostkit::web::WebView& view, bool isEU, uint64_t width,
                                                 uint64_t height);
    std::string declarationTextForEU(bool isEU) const;

    // Platform callbacks.
    bool ShouldChangeCharacters(hostkit::ui::TextField& field, size_t location, size_t length,
                                const std::u32string& replacement) override;
    bool ShouldInteractWithURL(hostkit::ui::TextView& view, const std::string& url) override;
    void DidDismiss(hostkit::ui::AlertView& alert, int buttonIndex) override;
    hostkit::web::Policy DecidePolicy(hostkit::web::NavigationType type, const std::string& url) override;
    void ViewDidLoad() override;
    void ViewDidLayoutSubviews() override;
    int SupportedOrientations() const override;
    bool PrefersStatusBarHidden() const override { return true; }

    bool hasTerms = true;
    bool init_waitingForData = false;
    bool init_straightToRetry = false;
    int32_t age = 0;
    TermsUIButton* acceptButton = nullptr;
    hostkit::ui::StyledTextField* ageTextField = nullptr;
    hostkit::ui::OutlinedLabel* ageLabel = nullptr;
    hostkit::ui::TextView* termsTextView = nullptr;
    hostkit::ui::ImageView* background = nullptr;
    hostkit::ui::Slider* ageSlider = nullptr;
    std::shared_ptr<hostkit::ui::ResourceBundle> bundle;
    std::shared_ptr<hostkit::ui::ResourceBundle> overrideBundle;
    std::shared_ptr<TermsSharedData> sharedData;
    std::weak_ptr<AgeVerificationViewControllerDelegate> delegate;
    int64_t orientationSupported = 1;
    std::shared_ptr<TermsUIConfig> uiConfig;
    std::optional<double> lockdownExpiryTime; // wall-clock seconds
    std::unique_ptr<hostkit::ui::AlertView> errorDialog;
    std::unique_ptr<hostkit::ui::ProgressHud> progressHud;

    // The colour of the declaration's links.
    static Colour LinkColour() { return Colour::Rgb(0, 1, 0.6, 1); }

protected:
    void Outlet(const std::string& name, hostkit::ui::View* view) override;
    void Action(const std::string& action, hostkit::ui::View* sender) override;
    void ConnectDelegate(hostkit::ui::TextField& field) override;

private:
    void Observe(const char* name, std::function<void()> fn);
    const TermsServerData* Record() const { return sharedData ? sharedData->lastTermsConfig.get() : nullptr; }
    std::string Text(const std::string& key, const std::string& fallback) const;
    void OpenDocument(const std::optional<std::string>& address);

    std::vector<hostkit::notify::Token> mObservations;
};

// Whether the address may be handed to the system's browser: http or https.
bool IsWebAddress(const std::string& address);

} // namespace terms
