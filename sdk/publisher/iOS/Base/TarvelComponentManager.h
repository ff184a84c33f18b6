#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The registry of the SDK's components by id. It runs each stage over every
// component: setup, restore and resume in registration order; suspend,
// cleanup and teardown in reverse. A component registered late is brought up
// to the current stage.
class TarvelComponentManager {
public:
    // Stage values.
    enum { NOTHING = 0, SET_UP = 1, RUNNING = 2, SUSPENDED = 3 };

    void registerComponent(TarvelComponentRef component, const std::string& componentId);
    // Creates the component of a class registered by name (registerClass).
    void registerComponentClass(const std::string& className, const std::string& componentId);
    TarvelComponentRef getComponent(const std::string& componentId) const;
    // Empty prefix: every component, in id order; otherwise the components
    // whose ids begin with the prefix, in registration order.
    std::vector<TarvelComponentRef> getComponentList(const std::string& prefix) const;

    void setup();
    void restore();
    void suspend();
    void resume();
    void cleanup();
    void teardown();
    int stage() const { return m_stage; }
    std::string getLogSourceTitle() const { return "Component"; }

    // The classes that registerComponentClass can create, by name.
    static void registerClass(const std::string& className, std::function<TarvelComponentRef()> factory);

private:
    template <class Stage>
    void run(int stage, bool forward, Stage call);
    void log(int64_t level, const char* format, const std::string& argument) const;

    std::map<std::string, TarvelComponentRef> m_components;
    std::vector<std::string> m_order;
    int m_stage = NOTHING;
};
