#include "sdk/publisher/persistence/TarvelWebView.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/record/Record.h"

#include <algorithm>
#include <utility>

const char* const TarvelWebView::kOfflinePage =
    "<html><head><meta name='viewport' content='width=device-width, initial-scale=1'><style>body{font-family: "
    "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Oxygen-Sans, Ubuntu, Cantarell, 'Helvetica Neue', "
    "sans-serif; padding: 20px; } h1{font-size: 1.5em;} p{font-size: 1em; color: #333;}</style></head><body><h1>No "
    "Internet Connection</h1><p>Your device is not connected to the internet. Please check your connection and try "
    "again.</p></body></html>";

// Routes one web view's delegate calls to the page, naming the view.
class TarvelWebView::PageDelegate : public hostkit::web::Delegate {
public:
    PageDelegate(TarvelWebView& page, hostkit::web::WebView& view) : m_page(page), m_view(view) {}
    hostkit::web::Policy DecidePolicy(hostkit::web::NavigationType type, const std::string& url) override {
        return m_page.decidePolicyForNavigationAction(m_view, type, url);
    }
    void DidFinish(const std::string& title) override { m_page.didFinishNavigation(m_view, title); }
    void DidFailProvisional(int code, const std::string&) override { m_page.didFailProvisionalNavigation(m_view, code); }
    void CreateWebView(const hostkit::web::Config& config, const std::string& url) override {
        m_page.createWebViewWithConfiguration(config, url);
    }

private:
    TarvelWebView& m_page;
    hostkit::web::WebView& m_view;
};

TarvelWebView::TarvelWebView() {
    hostkit::web::Config config;
    config.popupsWithoutGesture = true;
    addPage(config);
}

TarvelWebView::~TarvelWebView() {
    for (Page& page : m_pages)
        page.view->SetDelegate(nullptr);
}

void TarvelWebView::addPage(const hostkit::web::Config& config) {
    Page page;
    page.view = std::make_unique<hostkit::web::WebView>(config);
    page.delegate = std::make_unique<PageDelegate>(*this, *page.view);
    page.view->SetDelegate(page.delegate.get());
    m_pages.push_back(std::move(page));
}

void TarvelWebView::showAuthView(const std::string& url, const std::string& redirectUrl, Handler handler) {
    m_callback = std::move(handler);
    m_redirectUrl = redirectUrl;
    mainWebView().LoadURL(url);
    m_presented = true;
    hostkit::record::Add("ui", "Present", hostkit::Value("TarvelWebView"));
}

bool TarvelWebView::matchesRedirect(const std::string& url) const {
    // The URL must begin with the redirect text (scheme, host and path), and
    // the path must end there or continue as a sub-path, query or fragment.
    if (m_redirectUrl.empty() || url.rfind(m_redirectUrl, 0) != 0)
        return false;
    if (url.size() == m_redirectUrl.size() || m_redirectUrl.back() == '/')
        return true;
    const char next = url[m_redirectUrl.size()];
    return next == '/' || next == '?' || next == '#';
}

hostkit::web::Policy TarvelWebView::decidePolicyForNavigationAction(hostkit::web::WebView&,
                                                                    hostkit::web::NavigationType type,
                                                                    const std::string& url) {
    TarvelLog::getComponent().write(TARVEL_LOG_DEBUG, "decidePolicyForNavigationAction: %ld %s",
                                    static_cast<long>(type), url.c_str());
    if (!matchesRedirect(url))
        return hostkit::web::Policy::Allow;
    if (Handler handler = std::exchange(m_callback, nullptr))
        handler(url);
    dismiss();
    return hostkit::web::Policy::Cancel;
}

void TarvelWebView::didFinishNavigation(hostkit::web::WebView& view, const std::string& title) {
    if (&view == &visibleWebView())
        m_pages.back().title = title;
}

void TarvelWebView::createWebViewWithConfiguration(const hostkit::web::Config& config, const std::string& url) {
    addPage(config);
    visibleWebView().LoadURL(url);
}

void TarvelWebView::webViewDidClose(hostkit::web::WebView& view) {
    if (m_pages.size() > 1 && &view == &visibleWebView()) {
        m_pages.back().view->SetDelegate(nullptr);
        m_pages.pop_back();
    }
}

void TarvelWebView::didFailProvisionalNavigation(hostkit::web::WebView& view, int code) {
    TarvelLog::getComponent().write(TARVEL_LOG_DEBUG, "webView::didFailProvisionalNavigation %ld ",
                                    static_cast<long>(code));
    if (code == -1009)
        view.LoadHTML(kOfflinePage, "");
}

void TarvelWebView::onCancel() {
    mainWebView().SetDelegate(nullptr);
    mainWebView().StopLoading();
    if (Handler handler = std::exchange(m_callback, nullptr))
        handler(std::nullopt);
    dismiss();
}

void TarvelWebView::dismiss() {
    if (!m_presented)
        return;
    m_presented = false;
    hostkit::record::Add("ui", "Dismiss", hostkit::Value("TarvelWebView"));
}
