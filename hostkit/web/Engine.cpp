#include "hostkit/web/Engine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::web::engine {

struct Engine::Loop {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    // The posted functions, oldest first. They pass between the threads
    // under a mutex of ours: GLib's own locks are futexes the thread
    // sanitizer does not see, so a function handed over inside a GLib
    // source would read as a race.
    std::mutex lock;
    std::deque<std::function<void()>> posted;
};

namespace {

// What the pages may reach; the proxy settings are set again only when it changes.
enum class Reach { Unset, Loopback, Everywhere, Nowhere };

Reach gReach = Reach::Unset;

// A proxy that refuses every connection: the hosts it is used for answer as
// unreachable.
constexpr const char* kNoWhere = "http://127.0.0.1:9";

// The pages are drawn into the game's own frames, where no accessibility
// tree takes them in, so the engine's processes join no accessibility bus:
// WebKit takes WEBKIT_A11Y_BUS_ADDRESS as that bus, an empty one as none,
// and then neither looks for the bus nor reports that it found none. A value
// the environment brings is kept. Set while the program starts, before any
// thread reads the environment.
const bool kNoAccessibilityBus = setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0) == 0;

} // namespace

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

Engine::Engine() : mLoop(new Loop) {
    // The main queue and the roots outlive the engine, whose thread posts there.
    dispatch::Main();
    const std::string data = fs::DataDir() + "/Library/WebKit";
    const std::string caches = fs::CachesDir() + "/WebKit";
    // The engine's loop is the default GLib context, which nothing else in
    // the process runs.
    mLoop->context = g_main_context_default();
    std::promise<WebKitWebContext*> started;
    mLoop->thread = std::thread([this, data, caches, &started] {
        mFilterFolder = data + "/ContentFilters";
        mFilters = webkit_user_content_filter_store_new(mFilterFolder.c_str());
        mLoop->loop = g_main_loop_new(mLoop->context, FALSE);
        // Debian ships no default backend: the loader is named the fdo one.
        wpe_loader_init("libWPEBackend-fdo-1.0.so.1");
        if (!wpe_fdo_initialize_shm())
            log::Write(log::Stream::Err, "hostkit web: the engine's shared-memory export did not start",
                       log::Level::Error);
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", caches.c_str(), nullptr);
        WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
        g_object_unref(manager);
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        started.set_value(context);
        g_main_loop_run(mLoop->loop);
        // The thread never ends: the engine's thread-local state, torn down
        // at a thread's end, waits for threads of the engine that are gone
        // by the process's end. The process's end stops it.
        std::promise<void> never;
        never.get_future().wait();
    });
    mContext = started.get_future().get();
}

WebKitUserContentFilterStore* Engine::Filters() {
    // The data folder may have been emptied since the engine started.
    g_mkdir_with_parents(mFilterFolder.c_str(), 0700);
    return mFilters;
}

// The loop ends at the process's end, waited for a second at most (an
// engine held up in a page's process is left to end with the process).
Engine::~Engine() {
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    Post([this, ended] {
        g_main_loop_quit(mLoop->loop);
        ended->set_value();
    });
    done.wait_for(std::chrono::seconds(1));
    mLoop->thread.detach();
}

// Always queued on the engine's loop, never run in place: GLib's invoke
// runs a function on the calling thread whenever that thread can take the
// context, which the main thread can before the loop has started.
// Each post attaches one source, which runs the oldest posted function.
void Engine::Post(std::function<void()> fn) {
    {
        std::lock_guard hold(mLoop->lock);
        mLoop->posted.push_back(std::move(fn));
    }
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            Loop& loop = *static_cast<Loop*>(data);
            std::function<void()> next;
            {
                std::lock_guard hold(loop.lock);
                next = std::move(loop.posted.front());
                loop.posted.pop_front();
            }
            next();
            return G_SOURCE_REMOVE;
        },
        mLoop, nullptr);
    g_source_attach(source, mLoop->context);
    g_source_unref(source);
}

void Engine::ApplyNetworkSettings() {
    const Reach reach = settings::Get("net.offline", false)            ? Reach::Nowhere
                        : settings::Get("net.loopbackOnly", true)      ? Reach::Loopback
                                                                        : Reach::Everywhere;
    if (reach == gReach)
        return;
    gReach = reach;
    // The context's own setting: the data manager's aborts while its network
    // process is still starting.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (reach == Reach::Everywhere) {
        webkit_web_context_set_network_proxy_settings(mContext, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
        return;
    }
    const char* loopback[] = {"localhost", "127.0.0.1", "::1", nullptr};
    const char* none[] = {nullptr};
    WebKitNetworkProxySettings* proxy =
        webkit_network_proxy_settings_new(kNoWhere, reach == Reach::Loopback ? loopback : none);
    webkit_web_context_set_network_proxy_settings(mContext, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    G_GNUC_END_IGNORE_DEPRECATIONS
    webkit_network_proxy_settings_free(proxy);
}

} // namespace hostkit::web::engine
