#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponentManager.h"

#include "hostkit/value/Value.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TarvelApplicationEnvironment;
class TarvelApplicationLifeCycleImpl;
class TarvelPersistenceService;

// The SDK core: one per process. It owns the component manager and the
// platform components, and runs a six-state machine driven by the
// application's lifecycle and by the integrator's explicit set-up and
// tear-down.
class TarvelBaseCore : public std::enable_shared_from_this<TarvelBaseCore> {
public:
    enum State { Inactive = 0, AutoSetUp = 1, SetUp = 2, TornDown = 3, QuitPending = 4, Quitting = 5 };

    // One row of the platform component table: the id, and the factory that
    // creates the component for a core (none while the component's code is
    // not part of the build: the row is skipped with a log line). Rows are
    // registered in table order and created in createOrder.
    struct ComponentSlot {
        const char* id;
        int createOrder;
        std::function<TarvelComponentRef(TarvelBaseCore& core)> factory;
    };
    // The table of the platform components (TarvelPlatformComponents.cpp).
    static const std::vector<ComponentSlot>& platformComponents();
    // The portable components their static registrars made before main, with
    // their ids, in registration order (TarvelCppComponentManager.cpp). Each
    // core registers them after its platform components, so that a core made
    // again in the same process (after a destroy, or in place of a replaced
    // one) holds them as the first one did.
    static std::vector<std::pair<std::string, TarvelComponentRef>> portableComponents();

    // The current core, created and initialised on first use; null once
    // destroyed, until revive or injectMock.
    static std::shared_ptr<TarvelBaseCore> getInstance();
    static void revive();
    static void injectMock(std::shared_ptr<TarvelBaseCore> core);

    // The core, or null after a fatal log line when its state forbids use.
    TarvelBaseCore* activeValidate();
    bool isActive() const {
        const int state = m_state;
        return state == AutoSetUp || state == SetUp;
    }
    int state() const { return m_state; }

    void setup();
    void teardown();
    void restartWithConfiguration(int configuration);
    void onApplicationLaunchWithOptions(const hostkit::Value& options);
    void onApplicationBackground();
    void onApplicationForeground();
    void onApplicationTerminate();
    void destroy();

    TarvelComponentManager& componentManager() { return *m_componentManager; }
    int configuration() const { return m_configuration; }
    std::shared_ptr<TarvelApplicationEnvironment> applicationEnvironment() const { return m_applicationEnvironment; }
    std::shared_ptr<TarvelApplicationLifeCycleImpl> applicationLifecycle() const { return m_applicationLifecycle; }
    std::shared_ptr<TarvelPersistenceService> persistenceService() const { return m_persistenceService; }

    // 1 "int", 2 "stage", 3 "live", 4 "custom", 5 "manual"; else "unknown" / 0.
    static std::string configurationToName(int configuration);
    static int configurationFromName(const std::string& name);

    TarvelBaseCore();
    virtual ~TarvelBaseCore();

private:
    void initialize();
    void loadConfiguration();
    void setupAndRestore(State state);
    void notifyIndependentSetupFinished();
    void fatal(const char* message);

    // Read by the network threads (isActive) while the main thread moves it.
    std::atomic<int> m_state{Inactive};
    int m_configuration = 3;
    std::unique_ptr<TarvelComponentManager> m_componentManager;
    std::shared_ptr<TarvelApplicationEnvironment> m_applicationEnvironment;
    std::shared_ptr<TarvelApplicationLifeCycleImpl> m_applicationLifecycle;
    std::shared_ptr<TarvelPersistenceService> m_persistenceService;
};

// The static facade that integrators and components call.
class TarvelBase {
public:
    static void setupTarvel();
    static void teardownTarvel();
    static void registerComponent(TarvelComponentRef component, const std::string& name);
    static TarvelComponentRef getComponent(const std::string& componentId);
    static std::vector<TarvelComponentRef> getComponentList(const std::string& prefix);
    static int getConfiguration();
    static void restartWithConfiguration(int configuration);
    static std::string configurationToName(int configuration) { return TarvelBaseCore::configurationToName(configuration); }
    static int configurationFromName(const std::string& name) { return TarvelBaseCore::configurationFromName(name); }
};
