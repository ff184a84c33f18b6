/*
 * Keeps the current core and moves its components through their stages. The first getInstance
 * builds the core and its components; a state then decides which stage calls are allowed.
 * Application launch and setupTarvel can each start the components, in either order, and
 * application quit and teardownTarvel share the ending in a similar way. Once destroy has emptied
 * the global slot, getInstance returns null until revive permits a new core or injectMock supplies
 * one. The TarvelBase functions at the end are the entry points, and component lookups there check
 * the state first.
 */
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationLifeCycleImpl.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/notify/Notify.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace {

// The current core and whether it was destroyed. Worker threads (network
// completions, telemetry) ask for the core too, so both are read and changed
// under CoreLock only. The lock is held while a new core initialises: another
// thread waits for a complete core instead of seeing a half-built one, and the
// creating thread may ask again from the components it creates.
std::shared_ptr<TarvelBaseCore> s_core;
bool s_coreDestroyed = false;

// A function-local static is constructed on first use, so the lock is ready even for a caller that
// runs during static initialisation.
std::recursive_mutex& CoreLock() {
    static std::recursive_mutex lock;
    return lock;
}

// A configuration's number is its position here plus one, so "int" is 1 and "manual" is 5.
// Reordering the names would change the numbers.
constexpr std::array<const char*, 5> kConfigurationNames{"int", "stage", "live", "custom", "manual"};

} // namespace

TarvelBaseCore::TarvelBaseCore() = default;
TarvelBaseCore::~TarvelBaseCore() = default;

// Numbers outside 1 to 5 give "unknown", which configurationFromName turns into 0.
std::string TarvelBaseCore::configurationToName(int configuration) {
    return configuration >= 1 && configuration <= 5 ? kConfigurationNames[configuration - 1] : "unknown";
}

// The match is exact, including case. "live" is found at index 2 and gives 3; a name not in the
// table gives 0.
int TarvelBaseCore::configurationFromName(const std::string& name) {
    for (size_t i = 0; i < kConfigurationNames.size(); ++i)
        if (name == kConfigurationNames[i])
            return static_cast<int>(i) + 1;
    return 0;
}

std::shared_ptr<TarvelBaseCore> TarvelBaseCore::getInstance() {
    std::lock_guard lock(CoreLock());
    // After destruction this returns the empty pointer, so a late caller gets null and does not
    // start a second core by accident.
    if (s_core || s_coreDestroyed)
        return s_core;
    Log().writeTitle(TARVEL_LOG_INFO, "TARVEL", "TARVEL VERSION %s (Build %s)", TARVEL_RELEASE_VERSION,
                     TARVEL_SDK_VERSION);
    Log().writeTitle(TARVEL_LOG_INFO, "TARVEL", "BUILD DATE: %s, %s", __DATE__, __TIME__);
    auto core = std::make_shared<TarvelBaseCore>();
    s_core = core; // components created by initialize may ask for the core
    core->initialize();
    return core;
}

// Builds nothing itself: it lets the next getInstance create a core.
void TarvelBaseCore::revive() {
    std::lock_guard lock(CoreLock());
    s_coreDestroyed = false;
}

void TarvelBaseCore::injectMock(std::shared_ptr<TarvelBaseCore> core) {
    // The replaced core is released after the lock: its components may wait
    // for worker threads that are asking for the core.
    std::shared_ptr<TarvelBaseCore> replaced;
    // Declared after replaced and therefore destroyed before it, which puts the unlock ahead of
    // the old core's release. Swapping the two declarations would undo that.
    std::lock_guard lock(CoreLock());
    replaced = std::exchange(s_core, std::move(core));
    s_coreDestroyed = false;
}

// Accepts 1, 2, 3 and 5 from the bundle. A missing entry, a value that is not text, an unknown
// name or "custom" (4) logs a warning and falls back to 3, "live". For example, "stage" gives 2
// and is kept.
void TarvelBaseCore::loadConfiguration() {
    std::optional<hostkit::Value> value = TarvelMainBundle::info("TarvelConfiguration");
    const int configuration = value && value->Text() ? configurationFromName(*value->Text()) : 0;
    if (configuration == 1 || configuration == 2 || configuration == 3 || configuration == 5) {
        m_configuration = configuration;
        return;
    }
    Log().writeSource(TARVEL_LOG_WARN, *this, "%s", "Cannot find valid TarvelConfiguration from main info plist");
    m_configuration = 3;
}

void TarvelBaseCore::initialize() {
    m_state = Inactive;
    loadConfiguration();
    m_componentManager = std::make_unique<TarvelComponentManager>();
    Log().connectToCore(this);

    const std::vector<ComponentSlot>& slots = platformComponents();
    std::vector<const ComponentSlot*> creation;
    for (const ComponentSlot& slot : slots)
        creation.push_back(&slot);
    // Components are created by createOrder but registered in table order. Sorting pointers leaves
    // the table untouched, and the stable sort keeps table order between equal values.
    std::stable_sort(creation.begin(), creation.end(),
                     [](const ComponentSlot* a, const ComponentSlot* b) { return a->createOrder < b->createOrder; });
    std::map<std::string, TarvelComponentRef> created;
    for (const ComponentSlot* slot : creation)
        if (slot->factory)
            created[slot->id] = slot->factory(*this);

    // A component that was not created, or has another type, leaves its pointer null.
    m_applicationEnvironment = std::dynamic_pointer_cast<TarvelApplicationEnvironment>(
        created["com.qo.tarvel.environment.application"]);
    m_applicationLifecycle = std::dynamic_pointer_cast<TarvelApplicationLifeCycleImpl>(
        created["com.qo.tarvel.applicationlifecycle"]);
    m_persistenceService = std::dynamic_pointer_cast<TarvelPersistenceService>(created["com.qo.tarvel.persistence"]);

    // A slot without a factory, or whose factory returned null, is logged and skipped, so a build
    // may lack some components.
    for (const ComponentSlot& slot : slots) {
        TarvelComponentRef component = created[slot.id];
        if (component)
            m_componentManager->registerComponent(component, slot.id);
        else
            Log().writeSource(TARVEL_LOG_WARN, *this, "Component %s is not part of this build, skipped", slot.id);
    }
    for (const auto& [id, component] : portableComponents())
        m_componentManager->registerComponent(component, id);
}

void TarvelBaseCore::fatal(const char* message) {
    Log().writeSource(TARVEL_LOG_FATAL, *this, "%s", message);
}

// Gate for component access: gives this while components may be used and null otherwise, after
// logging the reason. QuitPending still passes, because the host has yet to call teardownTarvel.
TarvelBaseCore* TarvelBaseCore::activeValidate() {
    switch (m_state) {
    case Inactive:
        fatal("Accessing component before setup, call setupTarvel() explicitly to activate it.");
        return nullptr;
    case TornDown:
        fatal("Accessing comopnent after tear down, call setupTarvel() explicitly again to activate it.");
        return nullptr;
    case Quitting:
        fatal("Accessing component when it is being tore down,uninitialization code need reference other "
              "component should be in cleanup instead of teardown.");
        return nullptr;
    default:
        return this;
    }
}

void TarvelBaseCore::notifyIndependentSetupFinished() {
    hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_COMPONENT_INDEPENDENT_SETUP_FINISHED);
}

// The state changes between the two stages. During setup the core still counts as not started, so
// component lookups through TarvelBase are refused; listeners to the notification and the restore
// stage can already use them.
void TarvelBaseCore::setupAndRestore(State state) {
    m_componentManager->setup();
    m_state = state;
    notifyIndependentSetupFinished();
    m_componentManager->restore();
}

void TarvelBaseCore::onApplicationLaunchWithOptions(const hostkit::Value&) {
    // If setupTarvel came first the components are already running, and a torn-down core waits for
    // an explicit setupTarvel.
    if (m_state == Inactive)
        setupAndRestore(AutoSetUp);
}

void TarvelBaseCore::setup() {
    switch (m_state) {
    case Inactive:
    case TornDown: setupAndRestore(SetUp); break;
    // Launch has already started the components, so just the state changes. From here on a quit
    // waits for teardownTarvel.
    case AutoSetUp: m_state = SetUp; break;
    default: fatal("Multiple setupTarvel() calls without teardownTarvel()."); break;
    }
}

void TarvelBaseCore::teardown() {
    // Holds the core until this method returns, since destroy may drop the last other reference.
    auto keep = shared_from_this();
    switch (m_state) {
    case Inactive:
    case AutoSetUp: fatal("Cannot teardownTarvel() before setupTarvel()."); break;
    case SetUp:
        // Cleanup runs while the state is still SetUp, so components can look each other up. The
        // state changes before their teardown, where such lookups are refused.
        m_componentManager->cleanup();
        m_state = TornDown;
        m_componentManager->teardown();
        break;
    // The application has already quit and was waiting for this call, which now releases the core.
    case QuitPending:
        m_state = Quitting;
        destroy();
        break;
    default: fatal("Multiple teardownTarvel() calls without setupTarvel()."); break;
    }
}

void TarvelBaseCore::onApplicationBackground() {
    if (isActive())
        m_componentManager->suspend();
}

void TarvelBaseCore::onApplicationForeground() {
    if (isActive())
        m_componentManager->resume();
}

void TarvelBaseCore::onApplicationTerminate() {
    auto keep = shared_from_this();
    switch (m_state) {
    case Inactive: fatal("No app start before app quit, something must be wrong."); break;
    // No setupTarvel was made, so no teardownTarvel is expected and the quit runs the whole ending
    // itself.
    case AutoSetUp:
        m_componentManager->cleanup();
        m_state = Quitting;
        m_componentManager->teardown();
        destroy();
        break;
    // The host still has to call teardownTarvel, so the core is kept. A full run goes from
    // Inactive to AutoSetUp at launch, SetUp at setupTarvel, QuitPending here and Quitting at
    // teardownTarvel.
    case SetUp: m_state = QuitPending; break;
    case QuitPending:
    case Quitting: fatal("Double app quit, something must be wrong."); break;
    default: break;
    }
}

// Restarts the components within the same core, leaving the state as it was. Numbers outside 1 to
// 4 return before anything is stopped.
void TarvelBaseCore::restartWithConfiguration(int configuration) {
    switch (m_state) {
    case AutoSetUp:
    case SetUp:
        if (configuration <= 0 || configuration > 4)
            return;
        m_componentManager->cleanup();
        m_componentManager->teardown();
        // Set between teardown and setup, so the old run ends under the old configuration and the
        // new one starts under the new.
        m_configuration = configuration;
        m_componentManager->setup();
        notifyIndependentSetupFinished();
        m_componentManager->restore();
        break;
    case QuitPending: fatal("Cannot restart Tarvel when app is quiting"); break;
    default: fatal("Should not happen, getInstance should ensure active instance"); break;
    }
}

void TarvelBaseCore::destroy() {
    std::shared_ptr<TarvelBaseCore> released; // after the lock, as in injectMock
    std::lock_guard lock(CoreLock());
    // If another core was injected meanwhile, the slot is no longer this core's and is left alone.
    // Otherwise the move empties it.
    if (s_core.get() == this)
        released = std::move(s_core);
    s_coreDestroyed = true;
    Log().disconnectFromCore();
}

void TarvelBase::setupTarvel() {
    Log().writeTitle(TARVEL_LOG_VERBOSE, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    if (auto core = TarvelBaseCore::getInstance())
        core->setup();
}

void TarvelBase::teardownTarvel() {
    Log().writeTitle(TARVEL_LOG_VERBOSE, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    if (auto core = TarvelBaseCore::getInstance())
        core->teardown();
}

// Does not check the state, so a component can be registered before setupTarvel and take part in
// the setup.
void TarvelBase::registerComponent(TarvelComponentRef component, const std::string& name) {
    Log().writeTitle(TARVEL_LOG_VERBOSE, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    if (auto core = TarvelBaseCore::getInstance())
        core->componentManager().registerComponent(std::move(component), name);
}

// Null can mean that there is no core, that the state forbids access, or whatever the manager
// returns for an id it does not find.
TarvelComponentRef TarvelBase::getComponent(const std::string& componentId) {
    Log().writeTitle(TARVEL_LOG_ALL, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    auto core = TarvelBaseCore::getInstance();
    if (!core || !core->activeValidate())
        return nullptr;
    return core->componentManager().getComponent(componentId);
}

std::vector<TarvelComponentRef> TarvelBase::getComponentList(const std::string& prefix) {
    Log().writeTitle(TARVEL_LOG_VERBOSE, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    auto core = TarvelBaseCore::getInstance();
    if (!core || !core->activeValidate())
        return {};
    return core->componentManager().getComponentList(prefix);
}

// Works before setup too, as the configuration is loaded when the core is created. Without a core
// the result is 0, which is no valid configuration.
int TarvelBase::getConfiguration() {
    Log().writeTitle(TARVEL_LOG_VERBOSE, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    auto core = TarvelBaseCore::getInstance();
    return core ? core->configuration() : 0;
}

void TarvelBase::restartWithConfiguration(int configuration) {
    Log().writeTitle(TARVEL_LOG_VERBOSE, "TarvelBase", "%s [Line %d] called...", __func__, __LINE__);
    const std::string rule(70, '>');
    for (const char* line : {rule.c_str(), " ", " ",
                             "restartWithConfiguration should not be used in an integration. This function is for QA "
                             "testing purposes.",
                             " ", " ", rule.c_str()})
        Log().write(TARVEL_LOG_ERROR, "%s", line);
    auto core = TarvelBaseCore::getInstance();
    // A core that is not started or is torn down is refused here. One waiting to quit passes this
    // check and is refused by the core's own method.
    if (core && core->activeValidate())
        core->restartWithConfiguration(configuration);
}
