/*
 * Adapts a portable component to the platform's component interface by forwarding the lifecycle
 * calls to it and answering the id it was registered under.
 */
#pragma once

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppComponent.h"
#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include <memory>
#include <string>

namespace Qo::Tarvel::BaseInternal {

// Carries a portable component in the platform component manager.
class TarveliOSComponentWrapper : public TarvelComponent {
public:
    TarveliOSComponentWrapper(std::shared_ptr<TarvelCppComponent> component, std::string componentId)
        : m_component(std::move(component)), m_componentId(std::move(componentId)) {}

    std::string getComponentId() override { return m_componentId; }
    std::shared_ptr<TarvelCppComponent> getComponent() const { return m_component; }
    // The forwarding calls use m_component without a check, so the wrapper has to be built with a
    // component that is not null.
    void setup() override { m_component->setup(); }
    void restore() override { m_component->restore(); }
    void suspend() override { m_component->suspend(); }
    void resume() override { m_component->resume(); }
    void cleanup() override { m_component->cleanup(); }
    void teardown() override { m_component->teardown(); }

private:
    // Shared ownership: the component lives at least as long as its wrapper.
    std::shared_ptr<TarvelCppComponent> m_component;
    std::string m_componentId;
};

} // namespace Qo::Tarvel::BaseInternal
