#include "hostkit/web/Web.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"

namespace hostkit::web {

struct WebView::State {
    Config config;
    std::mutex mutex;
    Delegate* delegate = nullptr;
    std::string html;
    std::vector<std::string> scripts;
};

struct Access {
    static std::shared_ptr<WebView::State> Of(const WebView& view) { return view.mState; }
};

namespace {

constexpr const char* kService = "sim.webview";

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
void Load(WebView::State& s, Delegate& delegate, const std::string& url) {
    if (url.rfind("file://", 0) == 0) {
        auto bytes = fs::ReadFile(url.substr(7));
        if (!bytes) {
            delegate.DidFailProvisional(260, "The file couldn't be opened because there is no such file.");
            return;
        }
        {
            std::lock_guard lock(s.mutex);
            s.html.assign(bytes->begin(), bytes->end());
        }
        delegate.DidFinish("");
        return;
    }
    // Dotted keys cannot hold a URL, so the site map is read whole.
    std::optional<nlohmann::json> entry;
    if (auto sites = settings::Find("sim.webview.sites"); sites && sites->is_object() && sites->contains(url))
        entry = (*sites)[url];
    if (!entry || !entry->is_object()) {
        delegate.DidFailProvisional(-1003, "A server with the specified hostname could not be found.");
        return;
    }
    const int failCode = entry->value("failCode", 0);
    if (failCode != 0) {
        delegate.DidFailProvisional(failCode, entry->value("failText", std::string("The page failed to load.")));
        return;
    }
    delegate.DidFinish(entry->value("title", std::string()));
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
    Deliver(mState, [](WebView::State&, Delegate& delegate) { delegate.DidFinish(""); });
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
            [code, description](WebView::State&, Delegate& delegate) { delegate.DidFail(code, description); });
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
