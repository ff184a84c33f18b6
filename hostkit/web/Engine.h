#pragma once

#include <functional>
#include <map>
#include <string>

#include <wpe/webkit.h>

// The browser engine's thread: WPE WebKit with the fdo backend's
// shared-memory export, its GLib main loop run on a thread of its own, and
// the one web context of the process (its storage and caches in the
// application's data folder). Started at first use, ended at the end of the
// process. Inside hostkit/web only.
namespace hostkit::web::engine {

class Engine {
public:
    static Engine& Get();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs fn on the engine's thread. Thread-safe.
    void Post(std::function<void()> fn);
    // Engine thread only.
    WebKitWebContext* Context() const { return mContext; }
    // Where the pages' content filters are compiled and kept. Engine thread only.
    WebKitUserContentFilterStore* Filters();
    // The filters made so far by their rules (the engine holds them), so
    // each is compiled once. Engine thread only.
    std::map<std::string, WebKitUserContentFilter*>& MadeFilters() { return mMadeFilters; }
    // Lets pages reach the hosts the HTTP layer's settings allow: loopback
    // only by default ("net.loopbackOnly"), none while "net.offline" is on.
    // Engine thread only; before each load.
    void ApplyNetworkSettings();

private:
    Engine();
    struct Loop;
    Loop* mLoop;
    WebKitWebContext* mContext = nullptr;
    WebKitUserContentFilterStore* mFilters = nullptr;
    std::string mFilterFolder;
    std::map<std::string, WebKitUserContentFilter*> mMadeFilters;
};

inline WebKitWebContext* Context() { return Engine::Get().Context(); }

} // namespace hostkit::web::engine
