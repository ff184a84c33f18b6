#pragma once

#include <functional>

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
    // Lets pages reach the hosts the HTTP layer's settings allow: loopback
    // only by default ("net.loopbackOnly"), none while "net.offline" is on.
    // Engine thread only; before each load.
    void ApplyNetworkSettings();

private:
    Engine();
    struct Loop;
    Loop* mLoop;
    WebKitWebContext* mContext = nullptr;
};

inline WebKitWebContext* Context() { return Engine::Get().Context(); }

} // namespace hostkit::web::engine
