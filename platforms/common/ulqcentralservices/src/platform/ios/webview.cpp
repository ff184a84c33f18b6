#include "platforms/common/ulqcentralservices/src/platform/ios/webview.h"

#include <mutex>
#include <set>
#include <utility>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/record/Record.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

// Controllers on screen, kept alive by the screen until dismissed.
struct Presented {
    std::mutex mutex;
    std::set<std::shared_ptr<UCS_WebViewController>> controllers;
};

Presented& presentedControllers() {
    static Presented* presented = new Presented;
    return *presented;
}

void logLine(const std::string& text) { hostkit::log::Write(hostkit::log::Stream::System, text); }

} // namespace

bool isWebURL(const std::string& url) {
    std::string scheme, authority;
    parseURI(url, &scheme, &authority, nullptr, nullptr, nullptr);
    scheme = stringLowerCase(scheme);
    return (scheme == "http" || scheme == "https") && !authority.empty() &&
           url.find_first_of(" \t\r\n") == std::string::npos;
}

void FullScreenPage::show(hostkit::web::WebView& page) {
    const hostkit::ui::Rect screen = hostkit::ui::Screen::Main().Bounds();
    mScreen.view()->frame = screen;
    page.SetFrame({0, 0, screen.w, screen.h});
    mScreen.view()->AddSubview(&page.View());
    hostkit::ui::PresentOverWindow(mScreen);
    mShown = true;
}

void FullScreenPage::hide() {
    if (std::exchange(mShown, false)) hostkit::ui::DismissFromWindow(mScreen);
}

void recordPresent(const std::string& controller, void* over) {
    hostkit::record::Add("ui", "Present",
                         hostkit::Dict{{"controller", controller},
                                       {"over", int64_t(reinterpret_cast<uintptr_t>(over))},
                                       {"style", "overFullScreen"},
                                       {"transition", "crossDissolve"}});
}

void recordDismiss(const std::string& controller) {
    hostkit::record::Add("ui", "Dismiss", hostkit::Dict{{"controller", controller}});
}

UCS_WebViewImpl::UCS_WebViewImpl() = default;

UCS_WebViewImpl::~UCS_WebViewImpl() { mWebView.SetDelegate(nullptr); }

std::optional<std::string> UCS_WebViewImpl::loadURL(const std::string& url) {
    if (!startsWith(url, "file://")) {
        mWebView.LoadURL(url);
        return std::nullopt;
    }
    const std::string path = url.substr(7);
    auto bytes = hostkit::fs::ReadFile(path);
    if (!bytes)
        return "The file \"" + path.substr(path.rfind('/') + 1) + "\" couldn't be opened because there is no such file.";
    mWebView.LoadHTML(std::string(bytes->begin(), bytes->end()), "file://" + hostkit::fs::ContentDir() + "/");
    return std::nullopt;
}

void UCS_WebViewImpl::runScript(const std::string& text) {
    // Called on the main queue, where the page lives.
    if (!text.empty()) mWebView.EvaluateScript("setTimeout(function(){" + text + ";}, 1);");
}

UCS_WebView::UCS_WebView(std::function<void*()> viewControllerGetter, std::function<void(const std::string&)> openURL)
    : mViewControllerGetter(std::move(viewControllerGetter)), mOpenURL(std::move(openURL)) {}

void UCS_WebView::show(const std::string& url, const Json& config, Callback callback) {
    mCallback = std::move(callback);
    hostkit::dispatch::Main().Async([weak = weak_from_this(), url, config] {
        auto self = weak.lock();
        if (!self) return;
        self->mController = UCS_WebViewController::initWithDelegate(self, url, config, self->mOpenURL);
    });
}

void UCS_WebView::onLoaded(const std::optional<std::string>& error) {
    logLine("onLoaded: " + (error ? *error : std::string("(null)")));
    if (error) {
        Callback callback = std::move(mCallback);
        mCallback = nullptr;
        mController.reset();
        if (callback) callback("", *error);
        return;
    }
    if (mController && !mController->presented())
        mController->present(mViewControllerGetter ? mViewControllerGetter() : nullptr);
}

void UCS_WebView::onDismissed(const std::string& url) {
    logLine("onDismissed: " + url);
    Callback callback = std::move(mCallback);
    mCallback = nullptr;
    mController.reset();
    if (callback) callback(url, "");
}

std::shared_ptr<UCS_WebViewController> UCS_WebViewController::initWithDelegate(
    std::weak_ptr<UCS_WebView> delegate, const std::string& url, const Json& config,
    std::function<void(const std::string&)> openURL) {
    auto controller = std::shared_ptr<UCS_WebViewController>(new UCS_WebViewController);
    controller->mDelegate = std::move(delegate);
    controller->mActionScheme = config::getString(config, "scheme", "");
    controller->mInitScript = config::getString(config, "script", "");
    controller->mOpenURL = std::move(openURL);
    controller->mWebView = std::make_unique<UCS_WebViewImpl>();
    controller->mWebView->setDelegate(controller.get());
    if (auto error = controller->mWebView->loadURL(url))
        if (auto view = controller->mDelegate.lock()) view->onLoaded(error);
    return controller;
}

UCS_WebViewController::~UCS_WebViewController() {
    if (mWebView) mWebView->setDelegate(nullptr);
}

void UCS_WebViewController::present(void* over) {
    recordPresent("UCS_WebViewController", over);
    mScreen.show(mWebView->webView());
    mPresented = true;
    std::lock_guard lock(presentedControllers().mutex);
    presentedControllers().controllers.insert(shared_from_this());
}

void UCS_WebViewController::dismiss(std::function<void()> completion) {
    recordDismiss("UCS_WebViewController");
    mScreen.hide();
    mPresented = false;
    std::shared_ptr<UCS_WebViewController> keep = shared_from_this();
    {
        std::lock_guard lock(presentedControllers().mutex);
        presentedControllers().controllers.erase(keep);
    }
    // The animation ends on a later turn of the main queue.
    hostkit::dispatch::Main().Async([keep, completion = std::move(completion)] {
        if (completion) completion();
    });
}

hostkit::web::Policy UCS_WebViewController::DecidePolicy(hostkit::web::NavigationType, const std::string& url) {
    if (mActionScheme.empty() || !startsWith(url, mActionScheme)) return hostkit::web::Policy::Allow;
    hostkit::dispatch::Main().Async([weak = weak_from_this(), url] {
        auto self = weak.lock();
        if (!self) return;
        self->dismiss([delegate = self->mDelegate, url] {
            if (auto view = delegate.lock()) view->onDismissed(url);
        });
    });
    return hostkit::web::Policy::Cancel;
}

void UCS_WebViewController::DidFinish(const std::string&) {
    mWebView->runScript(mInitScript);
    if (auto view = mDelegate.lock()) view->onLoaded(std::nullopt);
}

void UCS_WebViewController::DidFailProvisional(int, const std::string& description) {
    if (auto view = mDelegate.lock()) view->onLoaded(description);
}

void UCS_WebViewController::DidFail(int, const std::string& description) {
    if (auto view = mDelegate.lock()) view->onLoaded(description);
}

void UCS_WebViewController::CreateWebView(const hostkit::web::Config&, const std::string& url) {
    // A page may only send web addresses out of the application.
    if (isWebURL(url) && mOpenURL) mOpenURL(url);
}

} // namespace ulqcentralservices
