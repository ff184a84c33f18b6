#pragma once

#include "hostkit/web/Web.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The full-screen sign-in page: loads an authentication URL and hands back
// the URL at which the sign-in redirects (or nothing on Cancel), once.
// Pages may open windows, which are pushed on the page's navigation stack.
class TarvelWebView {
public:
    using Handler = std::function<void(const std::optional<std::string>& url)>;

    TarvelWebView();
    ~TarvelWebView();
    TarvelWebView(const TarvelWebView&) = delete;
    TarvelWebView& operator=(const TarvelWebView&) = delete;

    void showAuthView(const std::string& url, const std::string& redirectUrl, Handler handler);
    // The Cancel button's action.
    void onCancel();

    // Delegate operations, for the page's web views.
    hostkit::web::Policy decidePolicyForNavigationAction(hostkit::web::WebView& view, hostkit::web::NavigationType type,
                                                         const std::string& url);
    void didFinishNavigation(hostkit::web::WebView& view, const std::string& title);
    void createWebViewWithConfiguration(const hostkit::web::Config& config, const std::string& url);
    void webViewDidClose(hostkit::web::WebView& view);
    void didFailProvisionalNavigation(hostkit::web::WebView& view, int code);

    // The page's state: shown, the navigation stack's web views (the main
    // one first) and the visible page's title.
    bool presented() const { return m_presented; }
    hostkit::web::WebView& mainWebView() { return *m_pages.front().view; }
    hostkit::web::WebView& visibleWebView() { return *m_pages.back().view; }
    size_t pageCount() const { return m_pages.size(); }
    const std::string& title() const { return m_pages.back().title; }

    static const char* const kOfflinePage;

private:
    class PageDelegate;
    struct Page {
        std::unique_ptr<hostkit::web::WebView> view;
        std::unique_ptr<PageDelegate> delegate;
        std::string title;
    };

    void addPage(const hostkit::web::Config& config);
    bool matchesRedirect(const std::string& url) const;
    void dismiss();

    std::string m_redirectUrl;
    Handler m_callback;
    std::vector<Page> m_pages; // the navigation controller's stack
    bool m_presented = false;
};
