#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/ui/OptionList.h"
#include "hostkit/ui/Panel.h"

// The web view: a page in the browser engine (WPE WebKit, hostkit/web/Page.h),
// drawn at the view's frame by hostkit's view renderer, with the touches, the
// wheel and the keys over it; the page's drop-down lists open as a list of
// their options over the page (hostkit/ui/OptionList.h). Pages reach file://
// content inside the folder they were loaded from and the hosts hostkit's
// HTTP layer allows (loopback only by default, setting "net.loopbackOnly";
// none while "net.offline" is on). Every call is recorded under
// "sim.webview"; delegate calls arrive on the main queue (dispatch::Main).
// Until the page has painted, and when it fails, the view shows a panel with
// the page's address and that it is loading, or why it failed. A page marks
// its cancel button (its Close, Cancel, Done or Back) with the attribute
// data-cancel: Escape over the view presses the one shown, whether the page
// has the keys or not (a page that has them also hears the key). While a load
// the host started is under way an operation is in flight (runloop::InFlight),
// so headless time waits for it; one not finished within the host setting
// "web.loadTimeoutSeconds" (default 60) of the host clock is stopped and
// fails as timed out (DidFail, -1001).
namespace hostkit::web {

enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, FormResubmitted, Other };
enum class Policy { Allow, Cancel };

struct Config {
    // Whether the page's script may open windows without a tap on the page.
    bool popupsWithoutGesture = false;
    // Run at the start of every document of the page, before its own scripts.
    std::vector<std::string> injectedScripts;
    // The view has no ground of its own: what the page leaves clear, or
    // paints translucent, shows what lies under the view. Otherwise the page
    // stands on white, as a browser's does.
    bool transparent = false;
};

class Delegate {
public:
    virtual ~Delegate() = default;
    // Asked before every navigation of the page (the first load included);
    // the page waits for the answer.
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
    // Runs the script in the page; done (when given) gets its value as JSON
    // text (empty for undefined) or its error, on the main queue.
    using ScriptDone = std::function<void(const std::string& result, const std::string& error)>;
    void EvaluateScript(const std::string& script, ScriptDone done = {});
    void StopLoading();
    const Config& config() const;
    // The view the page shows in, for its owner to place; SetFrame places it,
    // lays its panel out again and gives the page that size.
    ui::View& View();
    void SetFrame(ui::Rect frame);
    // Whether the view shows a frame the page painted (else its panel).
    bool ShowsPage() const;
    // The page's drop-down list open over the view; none while closed.
    ui::OptionList* OpenOptions() const;

    struct State;

private:
    std::shared_ptr<State> mState;
    friend struct Access;
};

// Delegate calls without a page, for the tests of code that answers them.
namespace sim {
// A navigation as a page would make it: a main-frame one asks the delegate's
// policy and loads in the engine when allowed; one without a main frame asks
// for a new window.
void Navigate(WebView& view, const std::string& url, NavigationType type = NavigationType::LinkActivated,
              bool mainFrame = true);
// A failure of the page after it was shown.
void Fail(WebView& view, int code, const std::string& description);
// The HTML last given to LoadHTML, and the scripts evaluated.
std::string LastHTML(const WebView& view);
std::vector<std::string> Scripts(const WebView& view);
} // namespace sim

} // namespace hostkit::web
