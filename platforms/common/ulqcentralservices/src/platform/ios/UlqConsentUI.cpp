#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"

#include <cctype>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/ui/Render.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/webview.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

constexpr const char* kScheme = "consent://";

// Percent-decoding that refuses a "%" without two hexadecimal digits.
std::optional<std::string> percentDecode(const std::string& text) {
    // Checks each "%" before anything is decoded. "%4" is refused because no second digit follows
    // (0 + 2 >= 2), while "a%41" passes (1 + 2 < 4). The casts keep bytes above 0x7F from reaching
    // isxdigit as negative values, which would be undefined.
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 1))
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
    return urlDecode(text);
}

hostkit::web::Config TransparentPage() {
    hostkit::web::Config config;
    config.transparent = true;
    return config;
}

} // namespace

std::map<std::string, std::string> parseConsentCommand(const std::string& url) {
    std::map<std::string, std::string> params;
    const size_t question = url.find('?');
    if (question == std::string::npos) return params;
    const size_t hash = url.find('#');
    // The URL's query ends at "#"; without a query (a "#" first) the whole
    // text after the "?" is taken.
    const std::string query = hash != std::string::npos && hash > question
                                  ? url.substr(question + 1, hash - question - 1)
                                  : url.substr(question + 1);
    size_t start = 0;
    // "<=" lets an empty last item through: at start == size the substring is empty and has no
    // "=", so it is dropped. The last round sets end to the size and start one past it, which ends
    // the loop.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string item = query.substr(start, end - start);
        const size_t equals = item.find('=');
        // "status=" is kept with an empty value; "flag" and "a=b=c" are dropped, so a value that
        // contains "=" has to arrive as "%3D".
        if (equals != std::string::npos && item.find('=', equals + 1) == std::string::npos) {
            auto key = percentDecode(item.substr(0, equals));
            auto value = percentDecode(item.substr(equals + 1));
            if (key && value) params[*key] = *value;
        }
        start = end + 1;
    }
    return params;
}

std::string consentInjectionScript(const Json& config) {
    // The configuration is dumped twice: "info" holds JSON text, not an object, and the outer dump
    // escapes its quotes. For {"a":1} the call receives {"args":{"info":"{\"a\":1}"}}.
    const Json argument = {{"args", {{"info", dumpJSON(config)}}}};
    return "setTimeout(function(){setUpConsentDialog(" + dumpJSON(argument) + ");}, 1);";
}

void UlqConsentViewController::present(void* over) {
    recordPresent("UlqConsentViewController", over);
    mScreen.show(mView->webView());
    mPresented = true;
}

// The completion that handleCommand passes destroys this controller, so it must not run before
// this method has returned.
void UlqConsentViewController::dismiss(std::function<void()> completion) {
    recordDismiss("UlqConsentViewController");
    mScreen.hide();
    mPresented = false;
    // The dismissal's animation ends on a later turn of the main queue.
    hostkit::dispatch::Main().Async(std::move(completion));
}

std::shared_ptr<UlqConsentView> UlqConsentView::initWithFrame(AppFacts facts) {
    auto view = std::shared_ptr<UlqConsentView>(new UlqConsentView(std::move(facts)));
    // The web view gets a plain pointer back to its owner, which the destructor takes away again.
    // The constructor is private, hence new instead of make_shared, and the shared owner is what
    // weak_from_this and shared_from_this rely on.
    view->mWebView->SetDelegate(view.get());
    return view;
}

// The page is laid out at the screen's size from its start, and the game
// shows through where the form's own style leaves it clear or translucent.
UlqConsentView::UlqConsentView(AppFacts facts)
    : mFacts(std::move(facts)), mWebView(std::make_unique<hostkit::web::WebView>(TransparentPage())) {
    mWebView->SetFrame(hostkit::ui::InterfaceBounds());
}

UlqConsentView::~UlqConsentView() { mWebView->SetDelegate(nullptr); }

void UlqConsentView::loadWithConfig(const Json& config) {
    // A configuration that is no object counts as an empty one, so it ends in the "not set" error
    // below.
    mConfig = config.is_object() ? config : Json::object();
    const std::string url = config::getString(mConfig, "consent_form_url", "");
    if (url.empty()) {
        reportLoaded("consent_form_url is not set");
    } else if (startsWith(url, "file://")) {
        const std::string path = url.substr(7);
        auto bytes = hostkit::fs::ReadFile(path);
        if (!bytes) {
            reportLoaded("The file \"" + path.substr(path.rfind('/') + 1) +
                         "\" couldn't be opened because there is no such file.");
            return;
        }
        mWebView->LoadHTML(std::string(bytes->begin(), bytes->end()), "file://" + hostkit::fs::ContentDir() + "/");
    } else {
        mWebView->LoadURL(url);
    }
}

void UlqConsentView::showWithViewController(void* viewController) {
    // The controller holds the view strongly and the view owns the controller, so each keeps the
    // other alive until the "dismiss" command resets mController.
    mController = std::make_unique<UlqConsentViewController>(shared_from_this());
    mController->present(viewController);
}

// Command URLs are consumed here and never load, so the form stays in place; one with an unknown
// action is cancelled too and has no effect.
hostkit::web::Policy UlqConsentView::DecidePolicy(hostkit::web::NavigationType, const std::string& url) {
    if (!startsWith(url, kScheme)) return hostkit::web::Policy::Allow;
    handleCommand(url);
    return hostkit::web::Policy::Cancel;
}

void UlqConsentView::DidFinish(const std::string&) {
    hostkit::dispatch::Main().Async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // Works on a copy, so mConfig stays as it was given. A non-empty app_name or app_icon of
        // the caller wins over the application's facts, while "plat" is overwritten in every case.
        Json config = self->mConfig;
        if (config::getString(config, "app_name", "").empty())
            config["app_name"] = self->mFacts.displayName ? self->mFacts.displayName() : std::string();
        if (config::getString(config, "app_icon", "").empty())
            config["app_icon"] = self->mFacts.iconDataURL ? self->mFacts.iconDataURL() : std::string();
        config["plat"] = "ios";
        self->mWebView->EvaluateScript(consentInjectionScript(config));
    });
}

void UlqConsentView::DidFailProvisional(int, const std::string& description) { reportLoaded(description); }

void UlqConsentView::DidFail(int, const std::string& description) { reportLoaded(description); }

// Load failures and the page's own "load_complete" meet here; nothing as the error means the form
// is ready to be shown.
void UlqConsentView::reportLoaded(const std::optional<std::string>& error) {
    if (auto delegate = mDelegate.lock()) delegate->onLoaded(error);
}

void UlqConsentView::handleCommand(const std::string& url) {
    auto params = parseConsentCommand(url);
    // operator[] adds a missing key with an empty value, so an absent parameter and an empty one
    // are treated alike below.
    const std::string action = params["action"];
    const std::string status = params["status"];
    if (action == "load_complete") {
        // An empty status is an error; "Error: x" is one too and keeps its own letter case in the
        // report; another text such as "ok" means success.
        if (status.empty()) reportLoaded("No information.");
        else if (startsWith(stringLowerCase(status), "error")) reportLoaded(status);
        else reportLoaded(std::nullopt);
    } else if (action == "event") {
        if (auto delegate = mDelegate.lock()) delegate->onEvent(status);
    } else if (action == "dismiss") {
        // Waits for a later turn because dismissing drops the view and its web view, which is
        // still waiting for DecidePolicy's answer to this very navigation.
        hostkit::dispatch::Main().Async([weak = weak_from_this(), status] {
            auto self = weak.lock();
            if (!self) return;
            const auto finish = [weak, status] {
                // This strong reference keeps the view alive to the end of the step, although the
                // controller and then the delegate let go of theirs.
                auto view = weak.lock();
                if (!view) return;
                // The controller that has disappeared lets go of the view.
                view->mController.reset();
                if (auto delegate = view->mDelegate.lock()) delegate->onDismissed(status);
            };
            // A form that never got presented still answers.
            if (self->mController) self->mController->dismiss(finish);
            else finish();
        });
    } else if (action == "browser") {
        // Only web addresses leave the application; a page cannot make the
        // system open other schemes.
        const std::string target = params["url"];
        if (isWebURL(target) && mFacts.openURL) mFacts.openURL(target);
    }
}

UlqConsentUI::UlqConsentUI(std::function<void*()> viewControllerGetter, UlqConsentView::AppFacts facts)
    : mViewControllerGetter(std::move(viewControllerGetter)), mFacts(std::move(facts)) {}

void UlqConsentUI::showConsent(Handler answer, Handler onEvent, const Json& config) {
    {
        std::lock_guard lock(mMutex);
        if (!mPending) {
            mPending = true;
            mAnswer = std::move(answer);
            mEvent = std::move(onEvent);
            // A moved-from function has no specified state, so it is cleared by hand: a handler
            // still set after the lock marks a refused request.
            answer = nullptr;
        }
    }
    if (answer) {
        answer("Already presented.");
        return;
    }
    hostkit::dispatch::Main().Async([weak = weak_from_this(), config] {
        auto self = weak.lock();
        if (!self) return;
        auto view = UlqConsentView::initWithFrame(self->mFacts);
        view->setDelegate(self);
        {
            // The view is stored before it loads, since loading can report an error at once and
            // onLoaded then looks at mView. The lock ends first because onLoaded takes the same
            // mutex.
            std::lock_guard lock(self->mMutex);
            self->mView = view;
        }
        view->loadWithConfig(config);
    });
}

void UlqConsentUI::onLoaded(const std::optional<std::string>& error) {
    if (!error) {
        auto shown = view();
        if (shown) shown->showWithViewController(mViewControllerGetter ? mViewControllerGetter() : nullptr);
        return;
    }
    Handler answer;
    {
        std::lock_guard lock(mMutex);
        answer = std::move(mAnswer);
        mAnswer = nullptr;
        mPending = false;
        // A view that never reached the screen is dropped with the error. A presented one stays,
        // so that its later "dismiss" can still hide it.
        if (mView && !(mView->controller() && mView->controller()->presented())) mView.reset();
    }
    if (answer) answer(*error);
}

void UlqConsentUI::onEvent(const std::string& status) {
    Handler event;
    {
        std::lock_guard lock(mMutex);
        // Copied, not moved: a form may send many events before it is dismissed.
        event = mEvent;
    }
    if (event) event(status);
}

void UlqConsentUI::onDismissed(const std::string& status) {
    Handler answer;
    {
        std::lock_guard lock(mMutex);
        // Moving the answer out and clearing the request under one lock gives the answer once and
        // makes room for a new request before the handler runs.
        answer = std::move(mAnswer);
        mAnswer = nullptr;
        mEvent = nullptr;
        mPending = false;
        mView.reset();
    }
    if (answer) answer(status);
}

std::shared_ptr<UlqConsentView> UlqConsentUI::view() {
    std::lock_guard lock(mMutex);
    return mView;
}

} // namespace ulqcentralservices
