/*
 * Drives one WPE WebKit view off screen: loads, scripts and input go in, and copied frames, load
 * results and option lists come out to a Client. The public Page methods only post work to the
 * engine's thread, each post holding the shared Impl, and the view is made there at first need. A
 * load first puts a file filter for its folder on the view, then applies the network settings,
 * then starts. WebKit's signals and exported frames return through Impl to the weakly held client,
 * so the client is called on the engine's thread.
 */
#include "hostkit/web/Page.h"

#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <cstring>
#include <optional>
#include <nlohmann/json.hpp>

#include "hostkit/net/Net.h"
#include "hostkit/web/Engine.h"

namespace hostkit::web::engine {

namespace {

// Milliseconds of the monotonic clock cut to 32 bits. The value wraps after about 49.7 days, so
// only differences between event times mean anything.
uint32_t NowMs() { return static_cast<uint32_t>(g_get_monotonic_time() / 1000); }

NavigationType TypeOf(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return NavigationType::LinkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return NavigationType::FormResubmitted;
    default: return NavigationType::Other;
    }
}

// The platform's URL-loading code of an engine error; 0 for the errors that
// are no failure of the page (a load the policy or a newer load replaced).
int CodeOf(const GError* error) {
    // GLib error codes are numbered per domain, so the domain must be matched before the code is
    // read; the same number means something else in another domain.
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: return 0;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return 260;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return net::kUnsupportedUrl;
        default: return net::kCannotConnect;
        }
    }
    // A load cut short by a policy decision is what an ignored decision leads to, so it must not
    // reach the client as a failure.
    if (error->domain == WEBKIT_POLICY_ERROR)
        return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE ? 0 : net::kUnsupportedUrl;
    if (error->domain == G_RESOLVER_ERROR)
        return net::kCannotFindHost;
    if (error->domain == G_TLS_ERROR)
        return net::kSecureConnectionFailed;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CANCELLED: return 0;
        case G_IO_ERROR_TIMED_OUT: return net::kTimedOut;
        // A failed proxy counts as no connection, like an unreachable host or network.
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_PROXY_FAILED: return net::kNotConnected;
        case G_IO_ERROR_HOST_NOT_FOUND: return net::kCannotFindHost;
        case G_IO_ERROR_NOT_FOUND: return 260;
        default: return net::kCannotConnect;
        }
    }
    return net::kCannotConnect;
}

// A content filter's rules: every file:// load blocked but those under the
// folder's address.
std::string FolderRules(const std::string& folder) {
    // The order of the rules matters: the block comes first, and the later ignore-previous-rules
    // entry lifts it for addresses that match. With an empty folder the block stands alone and no
    // file loads.
    nlohmann::json rules = nlohmann::json::array(
        {{{"trigger", {{"url-filter", "^file:"}}}, {"action", {{"type", "block"}}}}});
    if (!folder.empty()) {
        gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
        std::string pattern = "^";
        for (const char* c = uri ? uri : ""; *c; ++c) {
            if (std::strchr(".*+?()[]{}|\\^$", *c))
                pattern += '\\';
            pattern += *c;
        }
        g_free(uri);
        rules.push_back({{"trigger", {{"url-filter", pattern}}}, {"action", {{"type", "ignore-previous-rules"}}}});
    }
    return rules.dump();
}

} // namespace

// What the view's exportable calls back: the page while it lives. The engine
// may keep the view, and its exportable, after the page has gone (a load or
// the web process's last frames still hold it); a frame exported then is
// released unseen.
struct Exported {
    // Weak, so that a view the engine still keeps does not keep the page alive.
    std::weak_ptr<Page::Impl> page;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
};

// The state behind a Page, always held by a shared_ptr because asynchronous callbacks take
// weak_from_this. Posted functions hold it too, and Page's destructor hands its own reference to
// the engine's thread, so the WebKit objects are released there and not on the caller's thread.
struct Page::Impl : std::enable_shared_from_this<Impl> {
    Config config;
    // Locked anew for each call by Tell; once the owner drops the client, events are discarded.
    std::weak_ptr<Client> client;
    // Engine thread only from here on.
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    // Null until View() makes it; from then on it is one owned reference, dropped in the
    // destructor.
    WebKitWebView* view = nullptr;
    // The size is kept even before there is a view, so an early Resize takes effect when View()
    // creates the exportable.
    int width = 1, height = 1;
    // The pointer's last place, for the wheel and button events.
    int pointerX = 0, pointerY = 0;
    // The drop-down list open on the page.
    WebKitOptionMenu* menu = nullptr;
    // The page's scripts and filters (the view holds it), and the folder
    // whose filter it has.
    WebKitUserContentManager* content = nullptr;
    // Unset means that no filter is on the view yet. That differs from an empty string, which
    // means the filter for no folder is on and blocks file loads altogether.
    std::optional<std::string> filteredFolder;

    ~Impl() {
        ForgetMenu();
        if (view) {
            // The handlers hold a raw pointer to this object and the view can outlive it, so they
            // go first. This also keeps the termination below from being reported to the client as
            // a lost page.
            g_signal_handlers_disconnect_by_data(view, this);
            // A page that loops in its script would keep its process busy.
            if (!webkit_web_view_get_is_web_process_responsive(view))
                webkit_web_view_terminate_web_process(view);
            g_object_unref(view); // the exportable goes with the view's backend
        }
    }

    template <typename Call>
    void Tell(Call call) {
        // The lock keeps the client alive for the length of the call, even if its owner lets go of
        // it meanwhile.
        if (auto c = client.lock())
            call(*c);
    }

    // The web view, made at first use.
    WebKitWebView* View() {
        if (view)
            return view;
        // Only the shared-memory slot is filled, matching the shared-memory start of the backend
        // in Engine. The table is static so that it outlives the exportables that refer to it.
        static const wpe_view_backend_exportable_fdo_client kExport = {
            nullptr, nullptr,
            [](void* data, wpe_fdo_shm_exported_buffer* buffer) { Export(*static_cast<Exported*>(data), buffer); },
            nullptr, nullptr};
        // The create call takes this struct as its callback data, so the struct exists first and
        // learns its exportable afterwards. It belongs to the view's backend, whose release
        // function deletes it.
        auto* exported = new Exported{weak_from_this()};
        exportable = wpe_view_backend_exportable_fdo_create(&kExport, exported, width, height);
        exported->exportable = exportable;
        wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(exportable);
        // No real window stands behind the view, so its state is declared by hand. WebKit treats a
        // view that is not visible as hidden and holds back its drawing and animation.
        wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_focused |
                                                         wpe_view_activity_state_in_window);
        content = webkit_user_content_manager_new();
        // Injected at document start, these run before the page's own scripts, and only in the top
        // frame. The null lists put no limit on the addresses. The manager keeps its own
        // reference, so ours is dropped after adding.
        for (const std::string& source : config.injectedScripts) {
            WebKitUserScript* script =
                webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        }
        WebKitSettings* settings = webkit_settings_new();
        webkit_settings_set_javascript_can_open_windows_automatically(settings, config.popupsWithoutGesture);
        // Without the page cache, going back loads a page again instead of reviving a suspended
        // one.
        webkit_settings_set_enable_page_cache(settings, FALSE);
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend",
                                            webkit_web_view_backend_new(
                                                backend,
                                                [](gpointer data) {
                                                    // Runs when the view's backend is freed, which may
                                                    // be after Impl is gone, so it touches nothing but
                                                    // the struct. The exportable goes first because its
                                                    // callbacks read the struct.
                                                    auto* exported = static_cast<Exported*>(data);
                                                    wpe_view_backend_exportable_fdo_destroy(exported->exportable);
                                                    delete exported;
                                                },
                                                exported), "web-context",
                                            Context(), "settings", settings, "user-content-manager", content,
                                            nullptr));
        // The view took references of its own to both objects. From here content is a borrowed
        // pointer, valid as long as view is.
        g_object_unref(settings);
        g_object_unref(content);
        if (config.transparent) {
            WebKitColor clear{0, 0, 0, 0};
            webkit_web_view_set_background_color(view, &clear);
        }
        // Each handler gets this as its data, which is what the destructor's disconnect looks for.
        // A handler connected with other data would stay connected after Impl is gone.
        g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecide), this);
        g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnTerminated), this);
        g_signal_connect(view, "show-option-menu", G_CALLBACK(OnShowOptionMenu), this);
        return view;
    }

    // Hands a drop-down list to the client to draw. The menu is referenced because it must last
    // past this handler, until PickOption or the page closes it; a list still held from before is
    // let go first. Returning TRUE tells WebKit that the menu is taken care of.
    static gboolean OnShowOptionMenu(WebKitWebView*, WebKitOptionMenu* menu, WebKitRectangle* box, Impl* self) {
        self->ForgetMenu();
        self->menu = WEBKIT_OPTION_MENU(g_object_ref(menu));
        g_signal_connect(menu, "close", G_CALLBACK(OnMenuClosed), self);
        std::vector<ui::Option> options;
        int selected = -1;
        // Group labels take a place in the list as well, so a position in options equals the
        // engine's item index, which PickOption later receives. If nothing is selected, selected
        // stays -1; otherwise the first selected item counts.
        for (guint i = 0; i < webkit_option_menu_get_n_items(menu); ++i) {
            WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, i);
            const char* label = webkit_option_menu_item_get_label(item);
            options.push_back({label ? label : "", bool(webkit_option_menu_item_is_enabled(item)),
                               bool(webkit_option_menu_item_is_group_label(item)),
                               bool(webkit_option_menu_item_is_group_child(item))});
            if (selected < 0 && webkit_option_menu_item_is_selected(item))
                selected = int(i);
        }
        const ui::Rect at{float(box->x), float(box->y), float(box->width), float(box->height)};
        self->Tell([&](Client& c) { c.OptionsOpened(std::move(options), selected, at); });
        return TRUE;
    }

    // The page closed the list itself.
    static void OnMenuClosed(WebKitOptionMenu*, Impl* self) {
        self->ForgetMenu();
        self->Tell([](Client& c) { c.OptionsClosed(); });
    }

    // Disconnecting comes before the release, so a menu that closes later no longer calls
    // OnMenuClosed. With no menu this does nothing, and clearing the pointer makes repeated calls
    // harmless.
    void ForgetMenu() {
        if (!menu)
            return;
        g_signal_handlers_disconnect_by_data(menu, this);
        g_clear_object(&menu);
    }

    // Runs load once the page's file loads are kept to the folder; a filter
    // that cannot be made fails the load rather than let files through.
    void LoadInFolder(const std::string& folder, std::function<void()> load) {
        // Makes sure that content exists, as UseFilter needs it. Then there are three ways on: the
        // filter is already on this view, it was made earlier in the process, or it must be
        // compiled, in which case load runs later from the save's callback.
        View();
        if (filteredFolder == folder) {
            load();
            return;
        }
        const std::string rules = FolderRules(folder);
        // Looking up unknown rules leaves a null entry in the map; null therefore means not made
        // yet, here and in the callback.
        if (WebKitUserContentFilter* made = Engine::Get().MadeFilters()[rules]) {
            UseFilter(made, folder);
            load();
            return;
        }
        // Carries the request across the asynchronous save. The page pointer is weak, but the load
        // functions built by LoadURL and LoadHTML hold the page themselves, so with them it lives
        // until the save ends.
        struct Job {
            std::weak_ptr<Impl> impl;
            std::string folder, rules;
            std::function<void()> load;
        };
        GBytes* bytes = g_bytes_new(rules.data(), rules.size());
        // The same rules give the same id within a run, so saving them again replaces the stored
        // filter instead of adding another.
        const std::string id = "folder-" + std::to_string(std::hash<std::string>{}(rules));
        webkit_user_content_filter_store_save(
            Engine::Get().Filters(), id.c_str(), bytes, nullptr,
            [](GObject* store, GAsyncResult* result, gpointer data) {
                // Takes back ownership of the job, so it is freed on each way out of the callback.
                std::unique_ptr<Job> job(static_cast<Job*>(data));
                GError* error = nullptr;
                WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(
                    WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
                if (filter) {
                    // The map keeps the reference returned by the finish call. Two pages can be
                    // compiling the same rules at once; the later result then replaces the earlier
                    // one, whose map reference is dropped here while a view using it keeps its
                    // own.
                    WebKitUserContentFilter*& made = Engine::Get().MadeFilters()[job->rules];
                    if (made)
                        webkit_user_content_filter_unref(made);
                    made = filter;
                }
                if (auto impl = job->impl.lock()) {
                    if (filter) {
                        impl->UseFilter(filter, job->folder);
                        job->load();
                    } else {
                        const std::string message = error ? error->message : "The page's file filter was not made.";
                        // No load has begun at this point, so the failure is reported as
                        // provisional, and load is never run.
                        impl->Tell([&](Client& c) { c.Failed(true, net::kCannotConnect, message); });
                    }
                }
                g_clear_error(&error);
            },
            new Job{weak_from_this(), folder, rules, std::move(load)});
        g_bytes_unref(bytes);
    }

    void UseFilter(WebKitUserContentFilter* filter, const std::string& folder) {
        // Filters add up on a view: an old one left in place would go on blocking files outside
        // its own folder, the new folder's among them.
        webkit_user_content_manager_remove_all_filters(content);
        webkit_user_content_manager_add_filter(content, filter);
        filteredFolder = folder;
    }

    void PickOption(int index) {
        if (!menu)
            return;
        // A reference of our own keeps the menu alive through the calls below, since ForgetMenu
        // drops the stored one. Forgetting it first also disconnects the close handler, so the
        // client is not told of a close it asked for itself.
        WebKitOptionMenu* open = WEBKIT_OPTION_MENU(g_object_ref(menu));
        ForgetMenu();
        // An index out of range, such as -1, picks nothing and just closes the list.
        if (index >= 0 && guint(index) < webkit_option_menu_get_n_items(open))
            webkit_option_menu_activate_item(open, guint(index));
        webkit_option_menu_close(open);
        g_object_unref(open);
    }

    // Takes the Exported struct rather than an Impl because frames can still arrive after the page
    // is gone. The page is locked once, so it stays alive from the copy to the Painted call.
    static void Export(Exported& exported, wpe_fdo_shm_exported_buffer* buffer) {
        const std::shared_ptr<Impl> self = exported.page.lock();
        std::shared_ptr<Frame> frame;
        if (self) {
            wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
            frame = std::make_shared<Frame>();
            // The memory is shared with another process. Between begin and end, libwayland handles
            // the fault raised if that process shrinks the pool during the copy.
            wl_shm_buffer_begin_access(shm);
            frame->width = wl_shm_buffer_get_width(shm);
            frame->height = wl_shm_buffer_get_height(shm);
            frame->stride = wl_shm_buffer_get_stride(shm);
            const auto* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm));
            // Whole rows are copied, padding included, so readers must step by stride and not by
            // width. The copy is needed because the buffer goes back to the engine just below.
            frame->data.assign(data, data + size_t(frame->stride) * size_t(frame->height));
            wl_shm_buffer_end_access(shm);
        }
        // Done for each frame, seen or not: the release lets the engine use the buffer again, and
        // the completion lets it go on to the next frame.
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(exported.exportable, buffer);
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(exported.exportable);
        if (self)
            self->Tell([&](Client& c) { c.Painted(std::move(frame)); });
    }

    static gboolean OnDecide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                             Impl* self) {
        // Response decisions are left to WebKit's default. This check must precede the cast below,
        // which fits only the navigation and new-window types.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            self->Tell([&](Client& c) { c.NewWindow(url); });
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        auto client = self->client.lock();
        // With nobody left to decide, the navigation is refused instead of left pending.
        if (!client) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // The client may answer after this handler has returned and from another thread, so the
        // decision is kept alive and the answer is posted back to the engine's thread. Each answer
        // drops this one reference, so the callback must be called exactly once; until then the
        // navigation waits.
        g_object_ref(decision);
        client->Decide(TypeOf(webkit_navigation_action_get_navigation_type(action)), url, [decision](Policy policy) {
            Engine::Get().Post([decision, policy] {
                if (policy == Policy::Allow)
                    webkit_policy_decision_use(decision);
                else
                    webkit_policy_decision_ignore(decision);
                g_object_unref(decision);
            });
        });
        // TRUE claims the decision even while it is still open; FALSE would let WebKit apply its
        // default at once.
        return TRUE;
    }

    // A window the page opens: the owner hears of it and no view is made.
    static WebKitWebView* OnCreate(WebKitWebView*, WebKitNavigationAction* action, Impl* self) {
        const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        self->Tell([&](Client& c) { c.NewWindow(url); });
        return nullptr;
    }

    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, Impl* self) {
        // WebKit sends this event at the end of a failed load too, so a client can hear Finished
        // after Failed.
        if (event != WEBKIT_LOAD_FINISHED)
            return;
        // The view's title is not yet set at the load's end; the document has it.
        self->Run("document.title", [weak = self->weak_from_this()](const std::string& result, const std::string&) {
            auto me = weak.lock();
            if (!me)
                return;
            // If the script fails, the result is empty and so is the title; the client still hears
            // that the load finished.
            const std::string title = TitleFromScriptResult(result);
            me->Tell([&](Client& c) { c.Finished(title); });
        });
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent event, const char*, GError* error, Impl* self) {
        const int code = CodeOf(error);
        if (code != 0) {
            // Started and redirected both come before the commit, when no content of the new page
            // has arrived yet.
            const bool provisional = event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED;
            // These two codes gather many different causes, so the engine's own message is passed
            // on to tell them apart; the other codes use the text of the HTTP layer.
            const std::string description =
                code == net::kCannotConnect || code == net::kUnsupportedUrl ? error->message : net::MakeError(code).description;
            self->Tell([&](Client& c) { c.Failed(provisional, code, description); });
        }
        return TRUE; // no error page of the engine's own
    }

    static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, Impl* self) {
        self->Tell([](Client& c) { c.Failed(false, net::kConnectionLost, "The web page's process ended."); });
    }

    // Runs a script, making the view first if there is none, and passes done two strings: the
    // result as JSON, and an error message. A script giving 1 + 1 yields "2" and no message;
    // undefined yields two empty strings; a failure yields only the message. The job does not hold
    // the page, so a done that needs it must guard against its end, as OnLoadChanged does with a
    // weak pointer.
    void Run(const std::string& script, ScriptDone done) {
        struct Job {
            ScriptDone done;
        };
        webkit_web_view_run_javascript(
            View(), script.c_str(), nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Job> job(static_cast<Job*>(data));
                GError* error = nullptr;
                WebKitJavascriptResult* js =
                    webkit_web_view_run_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
                std::string value, message;
                if (js) {
                    // Borrowed from js, so it must be read before js is released below.
                    JSCValue* v = webkit_javascript_result_get_js_value(js);
                    if (!jsc_value_is_undefined(v))
                        if (char* json = jsc_value_to_json(v, 0)) {
                            value = json;
                            g_free(json);
                        }
                    webkit_javascript_result_unref(js);
                } else {
                    message = error ? error->message : "The script did not run.";
                    g_clear_error(&error);
                }
                if (job->done)
                    job->done(value, message);
            },
            new Job{std::move(done)});
    }
};

// The result is JSON text, so a title arrives quoted and escaped. Parsing with exceptions off
// turns empty or broken input into a discarded value, which, like null or a number, gives an empty
// title.
std::string TitleFromScriptResult(const std::string& json) {
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    return parsed.is_string() ? parsed.get<std::string>() : std::string();
}

// Touches no engine object, so it can run on the caller's thread. The fields are set before
// anything is posted, and the queue's lock then makes them visible to the engine's thread.
Page::Page(const Config& config, std::weak_ptr<Client> client) : mImpl(std::make_shared<Impl>()) {
    mImpl->config = config;
    mImpl->client = std::move(client);
}

// The page's engine objects go on the engine's thread.
Page::~Page() { Engine::Get().Post([impl = std::move(mImpl)]() mutable { impl.reset(); }); }

void Page::LoadURL(const std::string& url, const std::string& folder) {
    Engine::Get().Post([impl = mImpl, url, folder] {
        impl->LoadInFolder(folder, [impl, url] {
            // Applied right before the load and not when it was posted, since compiling the filter
            // may have taken a while and the settings may have changed.
            Engine::Get().ApplyNetworkSettings();
            webkit_web_view_load_uri(impl->View(), url.c_str());
        });
    });
}

void Page::LoadHTML(const std::string& html, const std::string& baseURL, const std::string& folder) {
    Engine::Get().Post([impl = mImpl, html, baseURL, folder] {
        impl->LoadInFolder(folder, [impl, html, baseURL] {
            Engine::Get().ApplyNetworkSettings();
            // WebKit takes a null base address as about:blank.
            webkit_web_view_load_html(impl->View(), html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
        });
    });
}

void Page::Evaluate(const std::string& script, ScriptDone done) {
    Engine::Get().Post([impl = mImpl, script, done = std::move(done)]() mutable { impl->Run(script, std::move(done)); });
}

void Page::Stop() {
    Engine::Get().Post([impl = mImpl] {
        // Does not go through View(), as there is no point in making a view only to stop it.
        if (impl->view)
            webkit_web_view_stop_loading(impl->view);
    });
}

void Page::Resize(int width, int height) {
    // Sizes are raised to at least 1, so Resize(0, -5) gives 1 by 1. Without a view the size is
    // only stored, and View() uses it later.
    Engine::Get().Post([impl = mImpl, width = std::max(1, width), height = std::max(1, height)] {
        impl->width = width;
        impl->height = height;
        if (impl->exportable)
            wpe_view_backend_dispatch_set_size(wpe_view_backend_exportable_fdo_get_view_backend(impl->exportable),
                                               width, height);
    });
}

namespace {

void SendPointer(Page::Impl& impl, wpe_input_pointer_event_type type, int x, int y, bool pressed) {
    // Creates the exportable if needed; the dispatch below uses it without a check.
    impl.View();
    impl.pointerX = x;
    impl.pointerY = y;
    wpe_input_pointer_event event{};
    event.type = type;
    event.time = NowMs();
    event.x = x;
    event.y = y;
    // A motion event names no button; whether one is held during a drag shows in the state and
    // modifiers.
    event.button = type == wpe_input_pointer_event_type_button ? 1 : 0;
    event.state = pressed ? 1 : 0;
    event.modifiers = pressed ? wpe_input_pointer_modifier_button1 : 0;
    wpe_view_backend_dispatch_pointer_event(wpe_view_backend_exportable_fdo_get_view_backend(impl.exportable), &event);
}

} // namespace

void Page::Pointer(int x, int y, bool pressed) {
    Engine::Get().Post([impl = mImpl, x, y, pressed] {
        // The pointer is first moved to the spot with the button as it was before the change: up
        // ahead of a press, down ahead of a release. The page thus sees the pointer arrive before
        // the click.
        SendPointer(*impl, wpe_input_pointer_event_type_motion, x, y, !pressed);
        SendPointer(*impl, wpe_input_pointer_event_type_button, x, y, pressed);
    });
}

void Page::Move(int x, int y, bool pressed) {
    Engine::Get().Post(
        [impl = mImpl, x, y, pressed] { SendPointer(*impl, wpe_input_pointer_event_type_motion, x, y, pressed); });
}

void Page::Wheel(int x, int y, float lines) {
    Engine::Get().Post([impl = mImpl, x, y, lines] {
        impl->View();
        wpe_input_axis_event event{};
        event.type = wpe_input_axis_event_type_motion;
        event.time = NowMs();
        event.x = x;
        event.y = y;
        event.axis = 0; // vertical
        // One line is 40 units and the fraction is cut off: 1.5 lines give 60, and 0.01 gives 0.
        event.value = static_cast<int32_t>(lines * 40);
        wpe_view_backend_dispatch_axis_event(wpe_view_backend_exportable_fdo_get_view_backend(impl->exportable),
                                             &event);
    });
}

void Page::Key(uint32_t keysym, bool pressed) {
    Engine::Get().Post([impl = mImpl, keysym, pressed] {
        impl->View();
        wpe_input_keyboard_event event{};
        event.time = NowMs();
        // The field takes a keysym, as KeysymOfChar and KeysymOfKeyCode return it. Their 0 for no
        // key is not filtered out here.
        event.key_code = keysym;
        event.pressed = pressed;
        wpe_view_backend_dispatch_keyboard_event(wpe_view_backend_exportable_fdo_get_view_backend(impl->exportable),
                                                 &event);
    });
}

void Page::PickOption(int index) {
    Engine::Get().Post([impl = mImpl, index] { impl->PickOption(index); });
}

// Latin-1 characters are their own keysyms, so 'A' stays 0x41. Above that the X11 rule sets a high
// bit on the code point: U+20AC becomes 0x010020AC. Line breaks become Return, and other control
// characters, tab and backspace included, give 0.
uint32_t KeysymOfChar(char32_t c) {
    if (c == U'\n' || c == U'\r')
        return WPE_KEY_Return;
    if (c < 0x20 || c == 0x7f)
        return 0;
    return c < 0x100 ? static_cast<uint32_t>(c) : 0x01000000u | static_cast<uint32_t>(c);
}

// Handles keys that type no character of their own, for instance 37 for Left, along with the tab
// and backspace that KeysymOfChar turns away. Shift and Control map to the left-hand keys. A code
// not listed gives 0.
uint32_t KeysymOfKeyCode(int code) {
    switch (code) {
    case 8: return WPE_KEY_BackSpace;
    case 9: return WPE_KEY_Tab;
    case 13: return WPE_KEY_Return;
    case 16: return WPE_KEY_Shift_L;
    case 17: return WPE_KEY_Control_L;
    case 27: return WPE_KEY_Escape;
    case 35: return WPE_KEY_End;
    case 36: return WPE_KEY_Home;
    case 37: return WPE_KEY_Left;
    case 38: return WPE_KEY_Up;
    case 39: return WPE_KEY_Right;
    case 40: return WPE_KEY_Down;
    case 46: return WPE_KEY_Delete;
    default: return 0;
    }
}

// The first call to Get builds the engine and waits until its thread has made the web context, so
// calling this early moves that wait away from the first page.
void Start() { Engine::Get(); }

} // namespace hostkit::web::engine
