/*
 * Hosts an HTML document in a web view and turns navigation and the close button into the host's
 * two functions. The constructor builds the button and the web view, and prepareToShow stores the
 * functions before loading the document, so they are in place when navigation questions arrive at
 * DecidePolicy. Closing looks up the presenting controller and lets the dismissal run the close
 * function; without a presenter it is posted to the main run loop.
 */
#include "game/services/pellin/PellinHtmlAdController.h"

#include <algorithm>
#include <cctype>

#include "hostkit/runloop/RunLoop.h"

namespace Tandrel::ServicePlatform {

namespace {

// The URL of a document loaded without a base URL.
constexpr const char* kOwnDocument = "about:blank";

bool HasScheme(const std::string& url, const std::string& scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The page may go to web addresses and back to its own document (a reload,
// an anchor); other schemes would reach files, scripts or other apps.
bool MayNavigate(const std::string& url) {
    if (HasScheme(url, "http") || HasScheme(url, "https")) return true;
    const std::string own(kOwnDocument);
    // Accepts "about:blank" and "about:blank#top", but not "about:blankpage", where the prefix is
    // followed by something other than "#".
    return url.compare(0, own.size(), own) == 0 && (url.size() == own.size() || url[own.size()] == '#');
}

// Navigation types outside these three, such as the initial load, may proceed but are not counted
// as clicks.
bool IsClick(hostkit::web::NavigationType type) {
    using hostkit::web::NavigationType;
    return type == NavigationType::LinkActivated || type == NavigationType::FormSubmitted ||
           type == NavigationType::FormResubmitted;
}

// The controller that presents this one, searched from the window's root.
hostkit::ui::ViewController* PresentingController(const hostkit::ui::ViewController& presented) {
    // Follows the chain of presented controllers from the root, so it also works when this one
    // sits on top of another modal; null means it is not in the chain.
    for (hostkit::ui::ViewController* c = hostkit::ui::Window::Key().RootViewController(); c != nullptr;
         c = c->Presented())
        if (c->Presented() == &presented) return c;
    return nullptr;
}

} // namespace

PellinHtmlAdController::PellinHtmlAdController() {
    initNavigationBar();
    initWebView();
}

// The web view holds a pointer to this object as its delegate, so it is cleared before the members
// are destroyed.
PellinHtmlAdController::~PellinHtmlAdController() { mWebView->SetDelegate(nullptr); }

void PellinHtmlAdController::initNavigationBar() {
    mRightBarButtonItem = {kStopSystemItem, [this] { onCloseButtonPressed(); }};
}

void PellinHtmlAdController::initWebView() {
    mWebView = std::make_unique<hostkit::web::WebView>();
    mWebView->SetDelegate(this);
    mWebViewArea = std::make_unique<hostkit::ui::Control>(view()->frame);
    mWebViewArea->name = "webView";
    mWebViewArea->backgroundColor = hostkit::ui::Color::Clear();
    view()->AddSubview(mWebViewArea.get());
    // The frame is relative to the area, hence the zero origin.
    mWebView->SetFrame({0, 0, mWebViewArea->frame.w, mWebViewArea->frame.h});
    mWebViewArea->AddSubview(&mWebView->View());
}

void PellinHtmlAdController::prepareToShow(const std::string& html, std::function<void()> onClose,
                                           std::function<void()> onClick) {
    mOnClick = std::move(onClick);
    mOnClose = std::move(onClose);
    setHtmlFromString(html);
}

void PellinHtmlAdController::setHtmlFromString(const std::string& html) { mWebView->LoadHTML(html, ""); }

void PellinHtmlAdController::onCloseButtonPressed() {
    // Captures a copy of the function, so the later call needs neither this controller nor its
    // members.
    auto closed = [onClose = mOnClose] {
        if (onClose) onClose();
    };
    if (hostkit::ui::ViewController* presenter = PresentingController(*this))
        presenter->DismissPresented(false, closed);
    else
        hostkit::runloop::RunLoop::Main().Post(closed); // not presented: nothing to wait for
}

hostkit::web::Policy PellinHtmlAdController::DecidePolicy(hostkit::web::NavigationType type, const std::string& url) {
    // Checked before the click test, so a cancelled navigation never counts as a click.
    if (!MayNavigate(url)) return hostkit::web::Policy::Cancel;
    if (IsClick(type) && mOnClick) mOnClick();
    return hostkit::web::Policy::Allow;
}

void PellinHtmlAdController::WillRotate(int, double) {
    mWebViewArea->frame = {0, 0, view()->frame.w, view()->frame.h};
}

} // namespace Tandrel::ServicePlatform
