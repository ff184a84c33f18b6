/*
 * Keeps components in a map by id, beside a list of ids in registration order, and moves them
 * together through their lifecycle. Each stage method hands run the stage to record, a direction
 * and the component call to make; registerComponent reads the recorded stage to bring a newcomer
 * level with the rest. The stage methods don't check the stage they start from, so the caller
 * keeps the order: setup, restore, suspend and resume in pairs, cleanup, teardown. A separate
 * class table, shared by the whole process, creates components by name.
 */
#include "sdk/publisher/iOS/Base/TarvelComponentManager.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <algorithm>
#include <mutex>

namespace {

struct ClassRegistry {
    // Guards the class table alone; a manager's own map, order list and stage are outside it.
    std::mutex mutex;
    std::map<std::string, std::function<TarvelComponentRef()>> factories;
};

// Built on the first call, so a registration made during static initialisation finds the table
// ready.
ClassRegistry& Classes() {
    static ClassRegistry registry;
    return registry;
}

} // namespace

void TarvelComponentManager::log(int64_t level, const char* format, const std::string& argument) const {
    TarvelLog::getComponent().writeTitle(level, getLogSourceTitle(), format, argument.c_str());
}

void TarvelComponentManager::registerComponent(TarvelComponentRef component, const std::string& componentId) {
    if (componentId.empty()) {
        log(TARVEL_LOG_FATAL, "%s", "Cannot register component without valid componentId");
        return;
    }
    if (!component) {
        log(TARVEL_LOG_FATAL, "Try to register invalid component with id: %s", componentId);
        return;
    }
    TarvelComponentRef replaced;
    auto it = m_components.find(componentId);
    if (it != m_components.end()) {
        log(TARVEL_LOG_INFO, "Register module(overwrite): %s", componentId);
        replaced = it->second;
    } else {
        log(TARVEL_LOG_INFO, "Register module: %s", componentId);
        // Only a new id joins the list; a replacement keeps its predecessor's place. List and map
        // therefore hold the same ids, which the at() calls below rely on.
        m_order.push_back(componentId);
    }
    m_components[componentId] = component;

    if (m_stage == NOTHING)
        return;
    // The old component is unwound fully before the new one starts. In SUSPENDED the calls run:
    // old resume, cleanup, teardown, then new setup, restore, suspend. In SET_UP they are just old
    // teardown, new setup.
    if (replaced) {
        if (m_stage == SUSPENDED)
            replaced->resume();
        if (m_stage == RUNNING || m_stage == SUSPENDED)
            replaced->cleanup();
        replaced->teardown();
    }
    component->setup();
    if (m_stage == RUNNING || m_stage == SUSPENDED)
        component->restore();
    if (m_stage == SUSPENDED)
        component->suspend();
}

void TarvelComponentManager::registerClass(const std::string& className, std::function<TarvelComponentRef()> factory) {
    ClassRegistry& r = Classes();
    std::lock_guard lock(r.mutex);
    r.factories[className] = std::move(factory);
}

void TarvelComponentManager::registerComponentClass(const std::string& className, const std::string& componentId) {
    if (componentId.empty()) {
        log(TARVEL_LOG_FATAL, "%s", "Cannot register component without valid componentId");
        return;
    }
    std::function<TarvelComponentRef()> factory;
    {
        // The lock ends with this block, before the factory runs, so a factory may itself call
        // registerClass without deadlock.
        ClassRegistry& r = Classes();
        std::lock_guard lock(r.mutex);
        auto it = r.factories.find(className);
        if (it != r.factories.end())
            factory = it->second;
    }
    if (!factory) {
        log(TARVEL_LOG_FATAL, "Cannot find class with name %s", className);
        return;
    }
    registerComponent(factory(), componentId);
}

TarvelComponentRef TarvelComponentManager::getComponent(const std::string& componentId) const {
    auto it = m_components.find(componentId);
    return it == m_components.end() ? nullptr : it->second;
}

std::vector<TarvelComponentRef> TarvelComponentManager::getComponentList(const std::string& prefix) const {
    std::vector<TarvelComponentRef> list;
    if (prefix.empty()) {
        for (const auto& [id, component] : m_components)
            list.push_back(component);
        return list;
    }
    for (const std::string& id : m_order)
        if (id.rfind(prefix, 0) == 0)
            list.push_back(m_components.at(id));
    return list;
}

template <class Stage>
void TarvelComponentManager::run(int stage, bool forward, Stage call) {
    // Recorded before any component is called, so one registered from within a stage is brought to
    // this stage by registerComponent, and the copy below doesn't call it a second time.
    m_stage = stage;
    // A copy: a stage may register components.
    std::vector<TarvelComponentRef> components;
    for (const std::string& id : m_order)
        components.push_back(m_components.at(id));
    if (!forward)
        std::reverse(components.begin(), components.end());
    for (const TarvelComponentRef& c : components)
        call(*c);
}

void TarvelComponentManager::setup() {
    run(SET_UP, true, [](TarvelComponent& c) { c.setup(); });
}

void TarvelComponentManager::restore() {
    run(RUNNING, true, [](TarvelComponent& c) { c.restore(); });
}

void TarvelComponentManager::resume() {
    run(RUNNING, true, [](TarvelComponent& c) { c.resume(); });
}

void TarvelComponentManager::suspend() {
    run(SUSPENDED, false, [](TarvelComponent& c) { c.suspend(); });
}

void TarvelComponentManager::cleanup() {
    run(SET_UP, false, [](TarvelComponent& c) { c.cleanup(); });
}

void TarvelComponentManager::teardown() {
    run(NOTHING, false, [](TarvelComponent& c) { c.teardown(); });
}
