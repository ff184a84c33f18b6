#pragma once

#include "sdk/publisher/Cpp/TarvelCppBridge/SharedPointer.h"
#include "sdk/publisher/persistence/TarvelPersistence.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The facades through which portable code reaches the platform half. Each
// call fetches the platform component at the moment of the call; a missing
// component or value reads as "", false or an empty handle.
namespace Qo::Tarvel::Base {

class VeltraEnvironment {
public:
    static VeltraEnvironment getComponent() { return {}; }
    bool isDataAvailable();
    std::string getKorrinClientId();
    std::string getServerUrlWithKey(const std::string& key);
};

// printf-style logging through the SDK's log.
class Log {
public:
    static Log& getComponent();
    void write(int level, const std::string& title, const char* message);
    void write2(int level, const std::string& title, const char* format, ...) __attribute__((format(printf, 4, 5)));
    int getThresholdLevel();

    // A mutex and one 16,384-byte buffer that every printf-style line passes
    // through, one at a time.
    struct LogBuffer {
        std::mutex mutex;
        char buffer[16384] = {};
    };

private:
    Log();
    std::shared_ptr<LogBuffer> m_buffer;
};

class Network {
public:
    // "host" or "host:port"; empty without a proxy.
    static std::string getHttpProxy();
};

// Holds the platform store a portable handle reaches.
struct PersistenceBridge {
    TarvelPersistenceRef reference;
};

class Persistence {
public:
    enum Storage { Document = 0, Cache = 1, Temp = 2 };

    explicit Persistence(SharedPointer<PersistenceBridge> bridge) : m_bridge(std::move(bridge)) {}
    void setValue(const std::string& key, const std::string& value);
    std::string getStringValue(const std::string& key);

private:
    SharedPointer<PersistenceBridge> m_bridge;
};

class PersistenceService {
public:
    static PersistenceService getComponent() { return {}; }
    // 0 → document, 2 → temp, any other value → cache.
    Persistence getPersistenceForTarvelComponent(const std::string& componentId, Persistence::Storage storage);
};

class TarvelCppAutoReleasePool {
public:
    // Runs the body inside the platform's autorelease scope (none here).
    static void wrapThread(const std::function<void()>& body) { body(); }
};

} // namespace Qo::Tarvel::Base
