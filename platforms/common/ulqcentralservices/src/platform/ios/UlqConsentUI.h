#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/webview.h"
#include "platforms/common/ulqcentralservices/src/json.h"

// The host of the consent form: the form document loads in a hidden web
// view, receives its configuration once loaded, is presented when it reports
// it is ready and speaks back through navigations to "consent://" URLs.
namespace ulqcentralservices {

// The parameters of a "consent://" command URL: from its query, or from the
// text after the first "?" when it has none; items split on "&" and "=",
// only those with exactly two parts, both percent-decoded (a malformed
// escape drops the item); the last duplicate wins.
std::map<std::string, std::string> parseConsentCommand(const std::string& url);

// The script that hands the configuration to the loaded form.
std::string consentInjectionScript(const Json& config);

class UlqConsentView;

// Receives what the consent view reports; called on the main queue.
class UlqConsentViewDelegate {
public:
    virtual ~UlqConsentViewDelegate() = default;
    virtual void onLoaded(const std::optional<std::string>& error) = 0;
    virtual void onEvent(const std::string& status) = 0;
    virtual void onDismissed(const std::string& status) = 0;
};

// Presents the consent view full screen (recorded under "ui").
class UlqConsentViewController {
public:
    explicit UlqConsentViewController(std::shared_ptr<UlqConsentView> view) : mView(std::move(view)) {}
    void present(void* over);
    // Dismisses, then runs the completion.
    void dismiss(std::function<void()> completion);
    bool presented() const { return mPresented; }

private:
    std::shared_ptr<UlqConsentView> mView;
    FullScreenPage mScreen;
    bool mPresented = false;
};

class UlqConsentView : public hostkit::web::Delegate, public std::enable_shared_from_this<UlqConsentView> {
public:
    // Facts of the application added to the configuration before injection.
    struct AppFacts {
        std::function<std::string()> displayName;  // the bundle's display name
        std::function<std::string()> iconDataURL;  // "data:image/png;base64,..." or ""
        std::function<void(const std::string&)> openURL; // hands a URL to the system
    };

    static std::shared_ptr<UlqConsentView> initWithFrame(AppFacts facts);
    ~UlqConsentView() override;

    void loadWithConfig(const Json& config);
    void showWithViewController(void* viewController);
    void setDelegate(std::weak_ptr<UlqConsentViewDelegate> delegate) { mDelegate = std::move(delegate); }

    // The web view the form lives in (tests script its navigations).
    hostkit::web::WebView& webView() { return *mWebView; }
    UlqConsentViewController* controller() { return mController.get(); }

    hostkit::web::Policy DecidePolicy(hostkit::web::NavigationType, const std::string& url) override;
    void DidFinish(const std::string& title) override;
    void DidFailProvisional(int code, const std::string& description) override;
    void DidFail(int code, const std::string& description) override;

private:
    explicit UlqConsentView(AppFacts facts);
    void handleCommand(const std::string& url);
    void reportLoaded(const std::optional<std::string>& error);

    AppFacts mFacts;
    std::unique_ptr<hostkit::web::WebView> mWebView;
    Json mConfig = Json::object();
    std::unique_ptr<UlqConsentViewController> mController;
    std::weak_ptr<UlqConsentViewDelegate> mDelegate;
};

class UlqConsentUI : public UlqConsentViewDelegate, public std::enable_shared_from_this<UlqConsentUI> {
public:
    using Handler = std::function<void(const std::string&)>;

    UlqConsentUI(std::function<void*()> viewControllerGetter, UlqConsentView::AppFacts facts);

    // Shows the form; answer gets the dismissal status or an error text, once.
    // While one request is pending a second gets "Already presented." through
    // its own answer handler and changes nothing.
    void showConsent(Handler answer, Handler onEvent, const Json& config);

    void onLoaded(const std::optional<std::string>& error) override;
    void onEvent(const std::string& status) override;
    void onDismissed(const std::string& status) override;

    // The view being prepared or shown (tests script its page).
    std::shared_ptr<UlqConsentView> view();

private:
    std::function<void*()> mViewControllerGetter;
    UlqConsentView::AppFacts mFacts;
    std::mutex mMutex;
    std::shared_ptr<UlqConsentView> mView;
    bool mPending = false;
    Handler mAnswer;
    Handler mEvent;
};

} // namespace ulqcentralservices
