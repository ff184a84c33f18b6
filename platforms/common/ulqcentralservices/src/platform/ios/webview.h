#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hostkit/ui/Ui.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/json.h"

// A full-screen web page over the application that closes itself when the
// page navigates to a URL beginning with an agreed scheme, and reports that
// URL. Page work runs on the main queue.
namespace ulqcentralservices {

class UCS_WebViewController;

// A page shown full screen over the application: its web view fills a
// controller presented over the window's top controller, so it is drawn and
// takes the touches over it. Main queue only.
class FullScreenPage {
public:
    ~FullScreenPage() { hide(); }
    void show(hostkit::web::WebView& page);
    void hide();

private:
    hostkit::ui::ViewController mScreen;
    bool mShown = false;
};

// The page's web view: file pages are read and loaded as HTML, other URLs as
// requests.
class UCS_WebViewImpl {
public:
    UCS_WebViewImpl();
    ~UCS_WebViewImpl();
    // The read error of a file page, else nothing.
    std::optional<std::string> loadURL(const std::string& url);
    void setDelegate(hostkit::web::Delegate* delegate) { mWebView.SetDelegate(delegate); }
    // Runs the text in the page a moment later; nothing for an empty text.
    // Main queue only.
    void runScript(const std::string& text);
    hostkit::web::WebView& webView() { return mWebView; }

private:
    hostkit::web::WebView mWebView;
};

// One shown page; the callback fires once, at close or at failure.
class UCS_WebView : public std::enable_shared_from_this<UCS_WebView> {
public:
    using Callback = std::function<void(const std::string& result, const std::string& error)>;

    // viewControllerGetter gives what to present over; openURL hands new-window
    // requests to the system.
    UCS_WebView(std::function<void*()> viewControllerGetter, std::function<void(const std::string&)> openURL);

    void show(const std::string& url, const Json& config, Callback callback);
    void onLoaded(const std::optional<std::string>& error);
    void onDismissed(const std::string& url);

    std::shared_ptr<UCS_WebViewController> controller() const { return mController; }

private:
    std::function<void*()> mViewControllerGetter;
    std::function<void(const std::string&)> mOpenURL;
    std::shared_ptr<UCS_WebViewController> mController;
    Callback mCallback;
};

class UCS_WebViewController : public hostkit::web::Delegate,
                              public std::enable_shared_from_this<UCS_WebViewController> {
public:
    static std::shared_ptr<UCS_WebViewController> initWithDelegate(std::weak_ptr<UCS_WebView> delegate,
                                                                   const std::string& url, const Json& config,
                                                                   std::function<void(const std::string&)> openURL);
    ~UCS_WebViewController() override;

    // Presentation is recorded under "ui"; a presented controller stays alive
    // until it is dismissed, as a shown screen does.
    void present(void* over);
    void dismiss(std::function<void()> completion);
    bool presented() const { return mPresented; }
    UCS_WebViewImpl& webView() { return *mWebView; }

    hostkit::web::Policy DecidePolicy(hostkit::web::NavigationType, const std::string& url) override;
    void DidFinish(const std::string& title) override;
    void DidFailProvisional(int code, const std::string& description) override;
    void DidFail(int code, const std::string& description) override;
    void CreateWebView(const hostkit::web::Config&, const std::string& url) override;

private:
    UCS_WebViewController() = default;

    std::weak_ptr<UCS_WebView> mDelegate;
    std::string mActionScheme;
    std::string mInitScript;
    std::function<void(const std::string&)> mOpenURL;
    std::unique_ptr<UCS_WebViewImpl> mWebView;
    FullScreenPage mScreen;
    bool mPresented = false;
};

// Records a full-screen presentation (cross-dissolve, over the full screen)
// and its dismissal under "ui".
void recordPresent(const std::string& controller, void* over);
void recordDismiss(const std::string& controller);

// True for an http or https URL with a host: the only addresses a page may
// hand to the system.
bool isWebURL(const std::string& url);

} // namespace ulqcentralservices
