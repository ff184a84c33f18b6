#include "hostkit/web/Web.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

#include <algorithm>

namespace hostkit::web {

struct WebView::State {
    Config config;
    std::mutex mutex;
    Delegate* delegate = nullptr;
    std::string html;
    std::vector<std::string> scripts;
    // The page as the view shows it until pages are drawn (main thread).
    std::unique_ptr<ui::Panel> page = std::make_unique<ui::Panel>(ui::Rect{}, ui::Color::Grey(1.0));
    std::string url;
    std::string heading = "Blank page";
    std::string detail;
};

struct Access {
    static std::shared_ptr<WebView::State> Of(const WebView& view) { return view.mState; }
};

namespace {

constexpr const char* kService = "sim.webview";

// Lays the page's heading and detail out on its panel: the heading in the
// middle, the detail under it, the address at the top.
void Layout(WebView::State& s) {
    ui::Panel& page = *s.page;
    page.ClearViews();
    const ui::Rect f = page.Root().frame;
    if (f.w <= 0 || f.h <= 0) return;
    page.AddBox({0, 0, f.w, std::min(f.h, 32.0f)}, ui::look::kBar);
    page.AddLabel({8, 4, f.w - 16, std::min(f.h, 24.0f)}, s.url, ui::look::Regular(ui::look::kSmallSize),
                  ui::TextAlignment::Center, ui::look::kSubtle)
        .name = "WebAddress";
    page.AddLabel({16, f.h / 2 - 30, f.w - 32, 34}, s.heading, ui::look::Bold(ui::look::kTitleSize),
                  ui::TextAlignment::Center)
        .name = "WebHeading";
    page.AddLabel({16, f.h / 2 + 8, f.w - 32, 48}, s.detail, ui::look::Regular(ui::look::kBodySize),
                  ui::TextAlignment::Center, ui::look::kSubtle)
        .name = "WebDetail";
}

void ShowPage(WebView::State& s, std::string heading, std::string detail) {
    s.heading = std::move(heading);
    s.detail = std::move(detail);
    Layout(s);
}

// The text of the page's title element, if it has one.
std::string TitleOf(const std::string& html) {
    const size_t open = html.find("<title>");
    const size_t close = open == std::string::npos ? open : html.find("</title>", open);
    return close == std::string::npos ? std::string() : html.substr(open + 7, close - open - 7);
}

// Calls the delegate on the main queue, unless the view has gone by then.
template <typename Call>
void Deliver(const std::shared_ptr<WebView::State>& state, Call call) {
    dispatch::Main().Async([weak = std::weak_ptr<WebView::State>(state), call] {
        auto s = weak.lock();
        if (!s) return;
        Delegate* delegate;
        {
            std::lock_guard lock(s->mutex);
            delegate = s->delegate;
        }
        if (delegate) call(*s, *delegate);
    });
}

// Resolves a main-frame load that the policy allowed.
void Fail(WebView::State& s, Delegate& delegate, int code, const std::string& description) {
    ShowPage(s, "This page could not be loaded", description + " (" + std::to_string(code) + ")");
    delegate.DidFailProvisional(code, description);
}

void Finish(WebView::State& s, Delegate& delegate, const std::string& title) {
    ShowPage(s, title.empty() ? "Untitled page" : title, "");
    delegate.DidFinish(title);
}

void Load(WebView::State& s, Delegate& delegate, const std::string& url) {
    s.url = url;
    ShowPage(s, "Loading\u2026", "");
    if (url.rfind("file://", 0) == 0) {
        auto bytes = fs::ReadFile(url.substr(7));
        if (!bytes) {
            Fail(s, delegate, 260, "The file couldn't be opened because there is no such file.");
            return;
        }
        std::string html(bytes->begin(), bytes->end());
        {
            std::lock_guard lock(s.mutex);
            s.html = html;
        }
        Finish(s, delegate, TitleOf(html));
        return;
    }
    // Dotted keys cannot hold a URL, so the site map is read whole.
    std::optional<nlohmann::json> entry;
    if (auto sites = settings::Find("sim.webview.sites"); sites && sites->is_object() && sites->contains(url))
        entry = (*sites)[url];
    if (!entry || !entry->is_object()) {
        Fail(s, delegate, -1003, "A server with the specified hostname could not be found.");
        return;
    }
    const int failCode = entry->value("failCode", 0);
    if (failCode != 0) {
        Fail(s, delegate, failCode, entry->value("failText", std::string("The page failed to load.")));
        return;
    }
    Finish(s, delegate, entry->value("title", std::string()));
}

void Start(const std::shared_ptr<WebView::State>& state, const std::string& url, NavigationType type) {
    Deliver(state, [url, type](WebView::State& s, Delegate& delegate) {
        if (delegate.DecidePolicy(type, url) == Policy::Cancel) return;
        Load(s, delegate, url);
    });
}

} // namespace

WebView::WebView(Config config) : mState(std::make_shared<State>()) { mState->config = std::move(config); }

WebView::~WebView() = default;

void WebView::SetDelegate(Delegate* delegate) {
    std::lock_guard lock(mState->mutex);
    mState->delegate = delegate;
}

void WebView::LoadURL(const std::string& url) {
    record::Add(kService, "LoadURL", Dict{{"url", url}});
    Start(mState, url, NavigationType::Other);
}

void WebView::LoadHTML(const std::string& html, const std::string& baseURL) {
    record::Add(kService, "LoadHTML", Dict{{"base", baseURL}, {"bytes", int64_t(html.size())}});
    {
        std::lock_guard lock(mState->mutex);
        mState->html = html;
    }
    Deliver(mState, [](WebView::State& s, Delegate& delegate) {
        s.url = "about:blank";
        Finish(s, delegate, TitleOf(s.html));
    });
}

ui::View& WebView::View() { return mState->page->Root(); }

void WebView::SetFrame(ui::Rect frame) {
    mState->page->Root().frame = frame;
    Layout(*mState);
}

void WebView::EvaluateScript(const std::string& script) {
    record::Add(kService, "EvaluateScript", Dict{{"script", script}});
    std::lock_guard lock(mState->mutex);
    mState->scripts.push_back(script);
}

void WebView::StopLoading() { record::Add(kService, "StopLoading"); }

const Config& WebView::config() const { return mState->config; }

namespace sim {

void Navigate(WebView& view, const std::string& url, NavigationType type, bool mainFrame) {
    auto state = Access::Of(view);
    record::Add(kService, "Navigate", Dict{{"url", url}, {"mainFrame", mainFrame}});
    if (mainFrame) {
        Start(state, url, type);
        return;
    }
    Deliver(state, [url](WebView::State& s, Delegate& delegate) { delegate.CreateWebView(s.config, url); });
}

void Fail(WebView& view, int code, const std::string& description) {
    Deliver(Access::Of(view),
            [code, description](WebView::State& s, Delegate& delegate) {
                ShowPage(s, "This page could not be loaded", description + " (" + std::to_string(code) + ")");
                delegate.DidFail(code, description);
            });
}

std::string LastHTML(const WebView& view) {
    auto state = Access::Of(view);
    std::lock_guard lock(state->mutex);
    return state->html;
}

std::vector<std::string> Scripts(const WebView& view) {
    auto state = Access::Of(view);
    std::lock_guard lock(state->mutex);
    return state->scripts;
}

} // namespace sim

} // namespace hostkit::web
