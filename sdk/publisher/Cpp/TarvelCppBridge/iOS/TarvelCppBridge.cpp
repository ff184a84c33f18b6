/*
 * Implements the portable facades by forwarding to the platform components and flattening missing
 * values to an empty string or false. Environment, log and proxy calls look up their source each
 * time, whereas a Persistence keeps the store it was created with and shares it with its copies.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"

#include <cstdarg>
#include <cstdio>

namespace Qo::Tarvel::Base {

bool VeltraEnvironment::isDataAvailable() {
    auto environment = TarvelVeltraEnvironment::getComponent();
    return environment && environment->isDataAvailable();
}

std::string VeltraEnvironment::getKorrinClientId() {
    auto environment = TarvelVeltraEnvironment::getComponent();
    // Callers cannot tell a missing environment, a missing id and an empty id apart.
    return environment ? environment->getKorrinClientId().value_or("") : "";
}

std::string VeltraEnvironment::getServerUrlWithKey(const std::string& key) {
    auto environment = TarvelVeltraEnvironment::getComponent();
    return environment ? environment->getServerUrlWithKey(key).value_or("") : "";
}

Log::Log() : m_buffer(std::make_shared<LogBuffer>()) {}

Log& Log::getComponent() {
    static Log log; // thread-safe creation
    return log;
}

void Log::write(int level, const std::string& title, const char* message) {
    TarvelLog::getComponent().writeContent(level, title, message ? message : "");
}

void Log::write2(int level, const std::string& title, const char* format, ...) {
    Log& log = getComponent();
    // Lines below the threshold leave before the lock and the formatting, so they cost little.
    if (level < log.getThresholdLevel())
        return;
    // Held until write returns, because write still reads the shared buffer. std::mutex is not
    // recursive, so nothing that write reaches may call write2 on the same thread.
    std::lock_guard lock(log.m_buffer->mutex);
    va_list args;
    va_start(args, format);
    // Longer text is cut to 16,383 characters plus the terminator.
    std::vsnprintf(log.m_buffer->buffer, sizeof log.m_buffer->buffer, format, args);
    va_end(args);
    write(level, title, log.m_buffer->buffer);
}

int Log::getThresholdLevel() {
    return static_cast<int>(TarvelLog::getComponent().thresholdLevel());
}

std::string Network::getHttpProxy() {
    // The system's setting, read without the network component (which a
    // core that is not running would answer with a fatal line).
    return TarvelNetwork::systemHttpProxy().value_or("");
}

void Persistence::setValue(const std::string& key, const std::string& value) {
    // Without a store the value is dropped silently, and a later getStringValue returns an empty
    // string.
    if (m_bridge && m_bridge->reference)
        m_bridge->reference->setValue(hostkit::Value(value), key);
}

std::string Persistence::getStringValue(const std::string& key) {
    if (!m_bridge || !m_bridge->reference)
        return {};
    return m_bridge->reference->getStringValue(key).value_or("");
}

Persistence PersistenceService::getPersistenceForTarvelComponent(const std::string& componentId,
                                                                Persistence::Storage storage) {
    const int32_t location = storage == Persistence::Document ? TARVEL_PERSISTENCE_DOCUMENT
                             : storage == Persistence::Temp   ? TARVEL_PERSISTENCE_TEMP
                                                              : TARVEL_PERSISTENCE_CACHE;
    // The bridge is created even when no store was found, so the handle itself is not empty; a
    // missing store shows in reference, which is why the Persistence methods test both. The last
    // copy of the handle deletes the bridge.
    auto* bridge = new PersistenceBridge{TarvelPersistenceService::getPersistenceForTarvelComponent(componentId, location)};
    return Persistence(SharedPointer<PersistenceBridge>(bridge, &defaultDeleter<PersistenceBridge>));
}

} // namespace Qo::Tarvel::Base
