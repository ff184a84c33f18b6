#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/web/Web.h"

namespace Tandrel::ServicePlatform {

// Shows a marketing ad given as an HTML document: a view controller whose
// view holds one web view with the document and whose navigation item
// carries a close button. The host hands it the document with a close and a
// click function and presents it. The page may follow links and submit
// forms over http and https (each one a click) and reload its own document;
// any other navigation (file, javascript, app schemes) is cancelled. Nothing
// in the game creates one; main thread only.
class PellinHtmlAdController : public hostkit::ui::ViewController, public hostkit::web::Delegate {
public:
    // A button of the navigation bar: the platform's system item and its action.
    struct BarButtonItem {
        int systemItem = 0;
        std::function<void()> action;
    };
    // The platform's "stop" system item.
    static constexpr int kStopSystemItem = 14;

    PellinHtmlAdController();
    ~PellinHtmlAdController() override;

    // Keeps the two functions and loads the UTF-8 document.
    void prepareToShow(const std::string& html, std::function<void()> onClose, std::function<void()> onClick);
    // Loads the document with no base URL.
    void setHtmlFromString(const std::string& html);
    // The close button's action: dismisses the controller, then onClose.
    void onCloseButtonPressed();

    hostkit::web::Policy DecidePolicy(hostkit::web::NavigationType type, const std::string& url) override;
    void WillRotate(int to, double seconds) override;

    const BarButtonItem& rightBarButtonItem() const { return mRightBarButtonItem; }
    hostkit::web::WebView& webView() { return *mWebView; }
    // Where the web view lies in the controller's view.
    hostkit::ui::View& webViewArea() { return *mWebViewArea; }

private:
    void initNavigationBar();
    void initWebView();

    std::unique_ptr<hostkit::web::WebView> mWebView;
    std::unique_ptr<hostkit::ui::Control> mWebViewArea;
    std::function<void()> mOnClose;
    std::function<void()> mOnClick;
    BarButtonItem mRightBarButtonItem;
};

} // namespace Tandrel::ServicePlatform
