#include "hostkit/web/Web.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/net/Net.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/OptionList.h"
#include "hostkit/web/Sandbox.h"
#include "hostkit/web/Page.h"

namespace hostkit::web {

namespace {

constexpr const char* kService = "sim.webview";

// How long a load the host started may take before it fails as timed out,
// as a device's web view gives up on a server that never answers.
double LoadTimeoutMs() { return settings::GetInRange("web.loadTimeoutSeconds", 60.0, 0.001, 86400.0) * 1000.0; }

// A load the host started, from its start to its end: an operation in
// flight, and the timer of its time-out on the main loop (the host clock),
// which goes with it.
class Load {
public:
    explicit Load(std::function<void()> timedOut)
        : mTimer(runloop::RunLoop::Main().AddTimer(LoadTimeoutMs(), 0, std::move(timedOut), runloop::Mode::Common)) {}
    ~Load() { runloop::RunLoop::Main().Invalidate(mTimer); }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    runloop::InFlight mInFlight;
    runloop::TimerId mTimer;
};

constexpr int kEscape = 27;

// Clicks the page's cancel button: the first element marked data-cancel
// that is laid out (not in a part of the page that is not shown) and not
// disabled.
constexpr const char* kPressCancelButton =
    "(function(){var marked=document.querySelectorAll('[data-cancel]');"
    "for(var i=0;i<marked.length;i++)if(!marked[i].disabled&&marked[i].getClientRects().length>0)"
    "{marked[i].click();return;}})()";

// The page's picture on the view: it hands the input over it to the page.
// While a drop-down list of the page is open, the keys go to the list and a
// touch on the page closes it. Escape also presses the page's cancel
// button, once a press however long it is held.
class Surface : public ui::PageView {
public:
    explicit Surface(engine::Page& page) : mPage(page) {}
    void TouchInPage(events::Phase phase, ui::Point at) override {
        if (list) {
            if (phase == events::Phase::Began)
                list->Close();
            return;
        }
        const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
        if (phase == events::Phase::Began)
            mPage.Pointer(x, y, true);
        else if (phase == events::Phase::Moved)
            mPage.Move(x, y, true);
        else
            mPage.Pointer(x, y, false);
    }
    void WheelInPage(ui::Point at, float lines) override {
        mPage.Wheel(int(std::lround(at.x)), int(std::lround(at.y)), lines);
    }
    void KeyInPage(int code, events::KeyAction action) override {
        if (list) {
            list->KeyInPage(code, action);
            return;
        }
        if (code == kEscape) {
            if (action != events::KeyAction::Up && !mEscapeHeld)
                CancelInPage();
            mEscapeHeld = action == events::KeyAction::Down;
        }
        const uint32_t keysym = engine::KeysymOfKeyCode(code);
        if (keysym == 0)
            return;
        if (action != events::KeyAction::Up)
            mPage.Key(keysym, true);
        if (action != events::KeyAction::Down)
            mPage.Key(keysym, false);
    }
    void TextInPage(const std::u32string& text) override {
        if (list) {
            list->TextInPage(text);
            return;
        }
        for (char32_t c : text)
            if (const uint32_t keysym = engine::KeysymOfChar(c)) {
                mPage.Key(keysym, true);
                mPage.Key(keysym, false);
            }
    }

    void CancelInPage() override {
        if (!list)
            mPage.Evaluate(kPressCancelButton, {});
    }

    // The page's open drop-down list, shown over the page.
    ui::OptionList* list = nullptr;

private:
    engine::Page& mPage;
    bool mEscapeHeld = false;
};

} // namespace

struct WebView::State : engine::Client, std::enable_shared_from_this<State> {
    Config config;
    std::mutex mutex;
    Delegate* delegate = nullptr;
    std::string html;
    std::vector<std::string> scripts;
    // The frame painted last, until the main thread takes it.
    std::shared_ptr<const engine::Frame> painted;
    bool paintPosted = false;
    // A new-window request waits on the main queue: the page's further ones
    // are dropped until it has been delivered (a page opening windows without
    // end does not flood the queue).
    std::atomic<bool> windowAsked{false};
    // Where the page may go (main thread).
    Sandbox sandbox;

    // Main thread only from here on.
    std::unique_ptr<engine::Page> page;
    static inline const ui::Color kPanelGround = ui::Color::Grey(1.0);
    std::unique_ptr<ui::Panel> panel = std::make_unique<ui::Panel>(ui::Rect{}, kPanelGround);
    std::unique_ptr<Surface> surface;
    std::unique_ptr<ui::OptionList> options;
    std::string url;
    std::string heading = "Blank page";
    std::string detail;
    // The load the host started, from its start to its end.
    std::optional<Load> loading;
    // A navigation a test scripted and the policy allowed: not asked again.
    std::string approved;

    Delegate* CurrentDelegate() {
        std::lock_guard lock(mutex);
        return delegate;
    }

    // The state on the main queue while its view lives.
    static std::shared_ptr<State> Alive(const std::weak_ptr<State>& weak) {
        auto s = weak.lock();
        return s && s->page ? s : nullptr;
    }

    // Runs update on the main queue, then the delegate's call when the view
    // has one, unless the view has gone by then. The view's own state (its
    // load in flight, its panel) follows the page with or without a delegate.
    template <typename Update, typename Call>
    void Deliver(Update update, Call call) {
        dispatch::Main().Async([weak = weak_from_this(), update, call] {
            auto s = Alive(weak);
            if (!s)
                return;
            update(*s);
            if (Delegate* d = s->CurrentDelegate())
                call(*s, *d);
        });
    }
    template <typename Call>
    void Deliver(Call call) {
        Deliver([](State&) {}, call);
    }

    void Decide(NavigationType type, const std::string& target, std::function<void(Policy)> answer) override;
    void NewWindow(const std::string& target) override {
        if (windowAsked.exchange(true))
            return;
        Deliver([target](State& s, Delegate& d) {
            s.windowAsked = false;
            d.CreateWebView(s.config, target);
        });
    }
    void Finished(const std::string& title) override {
        Deliver(
            [title](State& s) {
                s.loading.reset();
                s.ShowPage(title.empty() ? "Untitled page" : title, "");
            },
            [title](State&, Delegate& d) { d.DidFinish(title); });
    }
    void Failed(bool provisional, int code, const std::string& description) override {
        Deliver([code, description](State& s) { s.FailPage(code, description); },
                [provisional, code, description](State&, Delegate& d) {
            if (provisional)
                d.DidFailProvisional(code, description);
            else
                d.DidFail(code, description);
        });
    }
    void Painted(std::shared_ptr<const engine::Frame> frame) override {
        std::lock_guard lock(mutex);
        painted = std::move(frame);
        if (std::exchange(paintPosted, true))
            return;
        dispatch::Main().Async([weak = weak_from_this()] {
            if (auto s = Alive(weak))
                s->ShowPainted();
        });
    }

    void OptionsOpened(std::vector<ui::Option> items, int selected, ui::Rect box) override {
        Deliver([items = std::move(items), selected, box](State& s) { s.ShowOptions(items, selected, box); },
                [](State&, Delegate&) {});
    }
    void OptionsClosed() override {
        Deliver([](State& s) { s.EndOptions(); }, [](State&, Delegate&) {});
    }

    // The list over the page, inside the view, at the select's box (the
    // page's pixels are the view's points). A pick or a close goes to the
    // page and ends the list.
    void ShowOptions(std::vector<ui::Option> items, int selected, ui::Rect box) {
        EndOptions();
        const auto answer = [weak = weak_from_this()](int index) {
            if (auto s = Alive(weak)) {
                s->page->PickOption(index);
                s->EndOptions();
            }
        };
        options = std::make_unique<ui::OptionList>(std::move(items), selected, answer, [answer] { answer(-1); });
        const ui::Rect f = panel->Root().frame;
        options->Place(box, {0, 0, f.w, f.h});
        panel->Root().AddSubview(options.get());
        surface->list = options.get();
    }

    // The list leaves the screen now and goes on a later turn of the main
    // queue: it may be the one answering.
    void EndOptions() {
        surface->list = nullptr;
        if (!options)
            return;
        options->RemoveFromSuperview();
        dispatch::Main().Async([retired = std::shared_ptr<ui::OptionList>(std::move(options))] {});
    }

    // Whether the view shows a frame the page painted.
    bool PageShown() const { return surface->image && !surface->hidden; }

    // Lays the panel out: the heading in the middle, the detail under it, the
    // address at the top; the page's picture over them once it has painted.
    // A transparent view showing its page has neither ground nor panel: what
    // the page leaves clear shows what lies under the view.
    void Layout() {
        ui::Panel& p = *panel;
        p.ClearViews();
        const bool pageAlone = config.transparent && PageShown();
        p.Root().backgroundColor = pageAlone ? ui::Color::Clear() : kPanelGround;
        const ui::Rect f = p.Root().frame;
        surface->frame = {0, 0, f.w, f.h};
        if (f.w <= 0 || f.h <= 0)
            return;
        if (!pageAlone) {
            p.AddBox({0, 0, f.w, std::min(f.h, 32.0f)}, ui::look::kBar);
            ui::Label& address = p.AddLabel({8, 4, f.w - 16, std::min(f.h, 24.0f)}, url,
                                            ui::look::Regular(ui::look::kSmallSize), ui::TextAlignment::Center,
                                            ui::look::kSubtle);
            address.name = "WebAddress";
            // One line, cut in the middle: the address keeps its start and its page's name.
            address.lineBreakMode = ui::LineBreakMode::TruncateMiddle;
            p.AddLabel({16, f.h / 2 - 30, f.w - 32, 34}, heading, ui::look::Bold(ui::look::kTitleSize),
                       ui::TextAlignment::Center)
                .name = "WebHeading";
            p.AddLabel({16, f.h / 2 + 8, f.w - 32, 48}, detail, ui::look::Regular(ui::look::kBodySize),
                       ui::TextAlignment::Center, ui::look::kSubtle)
                .name = "WebDetail";
        }
        p.Root().AddSubview(surface.get()); // over the panel's own views
        if (options)
            p.Root().AddSubview(options.get());
    }

    void ShowPage(std::string newHeading, std::string newDetail) {
        heading = std::move(newHeading);
        detail = std::move(newDetail);
        Layout();
    }

    void FailPage(int code, const std::string& description) {
        loading.reset();
        surface->hidden = true;
        ShowPage("This page could not be loaded", description + " (" + std::to_string(code) + ")");
    }

    void ShowPainted() {
        std::shared_ptr<const engine::Frame> frame;
        {
            std::lock_guard lock(mutex);
            frame = std::move(painted);
            paintPosted = false;
        }
        if (!frame)
            return;
        auto image = std::make_shared<ui::Image>();
        image->pixels = frame;
        image->width = frame->width;
        image->height = frame->height;
        const bool shownBefore = PageShown();
        surface->image = std::move(image);
        surface->hidden = false;
        if (config.transparent && !shownBefore)
            Layout(); // the panel gives way to the page
    }

    // A load the host starts: the panel shows it loading until the page
    // paints. Not finished within the time-out, it is stopped and fails.
    void StartLoad(const std::string& address) {
        url = address;
        loading.reset(); // the load it replaces, and its time-out
        loading.emplace([weak = weak_from_this()] {
            if (auto s = Alive(weak))
                s->TimeOut();
        });
        ShowPage("Loading\u2026", "");
    }

    void TimeOut() {
        page->Stop();
        const net::Error error = net::MakeError(net::kTimedOut);
        FailPage(error.code, error.description);
        if (Delegate* d = CurrentDelegate())
            d->DidFail(error.code, error.description);
    }
};

void WebView::State::Decide(NavigationType type, const std::string& target, std::function<void(Policy)> answer) {
    dispatch::Main().Async([weak = weak_from_this(), type, target, answer] {
        auto s = Alive(weak);
        if (!s) {
            answer(Policy::Cancel);
            return;
        }
        if (std::optional<Refusal> refusal = s->sandbox.Check(target)) {
            answer(Policy::Cancel);
            s->FailPage(refusal->code, refusal->description);
            if (Delegate* d = s->CurrentDelegate())
                d->DidFailProvisional(refusal->code, refusal->description);
            return;
        }
        if (target == std::exchange(s->approved, std::string())) {
            answer(Policy::Allow);
            return;
        }
        record::Add(kService, "Decide", Dict{{"url", target}});
        Delegate* d = s->CurrentDelegate();
        const Policy policy = d ? d->DecidePolicy(type, target) : Policy::Allow;
        answer(policy);
        if (policy == Policy::Cancel && target == s->url)
            s->loading.reset(); // the host's own load, not made
    });
}

struct Access {
    static std::shared_ptr<WebView::State> Of(const WebView& view) { return view.mState; }
};

WebView::WebView(Config config) : mState(std::make_shared<State>()) {
    mState->config = std::move(config);
    mState->page = std::make_unique<engine::Page>(mState->config, mState);
    mState->surface = std::make_unique<Surface>(*mState->page);
    mState->surface->name = "WebPage";
    mState->surface->hidden = true;
}

// The view's parts go here, on the main thread; the engine may still hold
// the state for a moment, but nothing reaches it once the page is gone.
WebView::~WebView() {
    mState->options.reset();
    mState->surface.reset();
    mState->page.reset();
    mState->panel.reset();
    mState->loading.reset();
}

void WebView::SetDelegate(Delegate* delegate) {
    std::lock_guard lock(mState->mutex);
    mState->delegate = delegate;
}

void WebView::LoadURL(const std::string& url) {
    record::Add(kService, "LoadURL", Dict{{"url", url}});
    mState->sandbox.AllowFolderOf(url);
    mState->StartLoad(url);
    mState->page->LoadURL(url, mState->sandbox.AddressFolder());
}

void WebView::LoadHTML(const std::string& html, const std::string& baseURL) {
    record::Add(kService, "LoadHTML", Dict{{"base", baseURL}, {"bytes", int64_t(html.size())}});
    {
        std::lock_guard lock(mState->mutex);
        mState->html = html;
    }
    mState->sandbox.AllowFolder(baseURL);
    mState->StartLoad(baseURL.empty() ? "about:blank" : baseURL);
    mState->page->LoadHTML(html, baseURL, mState->sandbox.AddressFolder());
}

ui::View& WebView::View() { return mState->panel->Root(); }

void WebView::SetFrame(ui::Rect frame) {
    mState->panel->Root().frame = frame;
    mState->Layout();
    mState->page->Resize(int(std::lround(frame.w)), int(std::lround(frame.h)));
}

ui::OptionList* WebView::OpenOptions() const { return mState->options.get(); }

bool WebView::ShowsPage() const { return mState->PageShown(); }

void WebView::EvaluateScript(const std::string& script, ScriptDone done) {
    record::Add(kService, "EvaluateScript", Dict{{"script", script}});
    {
        std::lock_guard lock(mState->mutex);
        mState->scripts.push_back(script);
    }
    engine::ScriptDone reply;
    if (done)
        reply = [weak = std::weak_ptr<State>(mState), done](const std::string& result, const std::string& error) {
            dispatch::Main().Async([weak, done, result, error] {
                if (State::Alive(weak))
                    done(result, error);
            });
        };
    mState->page->Evaluate(script, std::move(reply));
}

void WebView::StopLoading() {
    record::Add(kService, "StopLoading");
    mState->loading.reset();
    mState->page->Stop();
}

const Config& WebView::config() const { return mState->config; }

namespace sim {

void Navigate(WebView& view, const std::string& url, NavigationType type, bool mainFrame) {
    auto state = Access::Of(view);
    record::Add(kService, "Navigate", Dict{{"url", url}, {"mainFrame", mainFrame}});
    if (!mainFrame) {
        state->Deliver([url](WebView::State& s, Delegate& d) { d.CreateWebView(s.config, url); });
        return;
    }
    state->Deliver([url, type](WebView::State& s, Delegate& d) {
        if (d.DecidePolicy(type, url) == Policy::Cancel)
            return;
        s.approved = url;
        s.sandbox.AllowFolderOf(url);
        s.StartLoad(url);
        s.page->LoadURL(url, s.sandbox.AddressFolder());
    });
}

void Fail(WebView& view, int code, const std::string& description) {
    Access::Of(view)->Deliver([code, description](WebView::State& s, Delegate& d) {
        s.FailPage(code, description);
        d.DidFail(code, description);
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
