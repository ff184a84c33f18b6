#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostkit/ui/Panel.h"

// The web-view simulator: it runs no page and no script. Loads resolve
// against a site map (setting "sim.webview.sites": {url: {"title",
// "failCode", "failText"}}) or read file:// pages; tests script the
// navigations a page would make. Every call is recorded under "sim.webview";
// delegate calls arrive on the main queue (dispatch::Main). Until pages are
// drawn the view shows a panel with the page's address and its title, or
// that it is loading, or why it failed.
namespace hostkit::web {

enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, FormResubmitted, Other };
enum class Policy { Allow, Cancel };

struct Config {
    bool popupsWithoutGesture = false;
    std::vector<std::string> injectedScripts;
};

class Delegate {
public:
    virtual ~Delegate() = default;
    // Asked before every main-frame navigation, the first load included.
    virtual Policy DecidePolicy(NavigationType, const std::string& /*url*/) { return Policy::Allow; }
    virtual void DidFinish(const std::string& /*title*/) {}
    virtual void DidFailProvisional(int /*code*/, const std::string& /*description*/) {}
    virtual void DidFail(int /*code*/, const std::string& /*description*/) {}
    // A request for a new window (no target frame); the answer is not kept.
    virtual void CreateWebView(const Config&, const std::string& /*url*/) {}
};

class WebView {
public:
    explicit WebView(Config config = {});
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // The delegate must outlive the view or be cleared first.
    void SetDelegate(Delegate* delegate);
    void LoadURL(const std::string& url);
    void LoadHTML(const std::string& html, const std::string& baseURL);
    // Recorded, never run.
    void EvaluateScript(const std::string& script);
    void StopLoading();
    const Config& config() const;
    // The view the page shows in, for its owner to place; SetFrame places it
    // and lays its panel out again.
    ui::View& View();
    void SetFrame(ui::Rect frame);

    struct State;

private:
    std::shared_ptr<State> mState;
    friend struct Access;
};

namespace sim {
// A navigation the page makes: a main-frame one asks the delegate's policy
// and loads when allowed; one without a main frame asks for a new window.
void Navigate(WebView& view, const std::string& url, NavigationType type = NavigationType::LinkActivated,
              bool mainFrame = true);
// A failure of the page after it was shown.
void Fail(WebView& view, int code, const std::string& description);
// The HTML last loaded (LoadHTML or a file:// page), and scripts evaluated.
std::string LastHTML(const WebView& view);
std::vector<std::string> Scripts(const WebView& view);
} // namespace sim

} // namespace hostkit::web
