/*
 * Keeps one shared store object per identifier and location in m_persistences, loading it from
 * storage on first request or creating it empty. setup prepares the encryptor and keychain group
 * that create passes to new stores; suspend and teardown write unsaved changes. m_lock guards the
 * map and must allow re-entry, since getPersistence and migratePersistenceFrom hold it while
 * calling loadPersistenceById. Store locks are taken inside it, so code holding a store's lock
 * must not call back into the service.
 */
#include "sdk/publisher/persistence/TarvelPersistenceServiceImpl.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/process/Process.h"

namespace {

// Writes to the system log directly and not through the SDK's logger, which suits the wipe: it
// runs on after the core was told to terminate.
void Console(const std::string& line) {
    hostkit::log::Write(hostkit::log::Stream::System, line);
}

// Deletes everything inside a folder, keeping the folder.
void EmptyFolder(const std::string& folder) {
    if (!hostkit::fs::Stat(folder).isDir)
        return;
    for (const std::string& entry : hostkit::fs::List(folder))
        if (!hostkit::fs::RemoveTree(folder + "/" + entry).ok())
            Console("Failed to delete file " + entry);
}

} // namespace

// The location is part of the key, so "a" in the document folder ("a-0") and "a" in the keychain
// ("a-3") are separate stores.
std::string TarvelPersistenceServiceImpl::cacheKey(const std::string& identifier, int32_t location) {
    return identifier + "-" + std::to_string(location);
}

void TarvelPersistenceServiceImpl::setup() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(m_lock);
    m_persistences.clear();
    m_encryptor = std::make_shared<TarvelEncryptor>();
    std::optional<hostkit::Value> group = TarvelMainBundle::info("TarvelKeychainAccessGroup");
    // Read before stores are created, because each store keeps its own copy of the group. A value
    // that is not text is treated like an absent one.
    m_keychainAccessGroup = group && group->Text() ? *group->Text() : "";
    if (m_keychainAccessGroup.empty())
        Log().writeSource(TARVEL_LOG_WARN, *this, "%s",
                          "Warning: No entry for \"TarvelKeychainAccessGroup\" in main bundle. Keychain persistence "
                          "won't be shared across apps.");
}

void TarvelPersistenceServiceImpl::suspend() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    synchronize();
}

// Saving has to come before the clear, as the loop in synchronize only reaches stores still in the
// map. A store referenced elsewhere lives on after it.
void TarvelPersistenceServiceImpl::teardown() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    synchronize();
    std::lock_guard lock(m_lock);
    m_persistences.clear();
}

void TarvelPersistenceServiceImpl::synchronize() {
    std::lock_guard lock(m_lock);
    for (auto& [key, store] : m_persistences)
        store->synchronize();
}

std::shared_ptr<TarvelPersistenceImpl> TarvelPersistenceServiceImpl::create(const std::string& identifier,
                                                                            int32_t location) {
    // Covers a store requested before setup has run.
    if (!m_encryptor)
        m_encryptor = std::make_shared<TarvelEncryptor>();
    return std::make_shared<TarvelPersistenceImpl>(identifier, location, m_encryptor, m_keychainAccessGroup);
}

// Gives null when the store is neither in the map nor in storage, which lets
// migratePersistenceFrom tell an absent store from an empty one. The map is searched first, so
// unsaved changes are not hidden by a second object read from the old file.
std::shared_ptr<TarvelPersistenceImpl> TarvelPersistenceServiceImpl::loadPersistenceById(const std::string& identifier,
                                                                                         int32_t location) {
    std::lock_guard lock(m_lock);
    auto it = m_persistences.find(cacheKey(identifier, location));
    if (it != m_persistences.end())
        return it->second;
    if (!TarvelPersistenceImpl::existsWithIdentifier(identifier, location, m_keychainAccessGroup))
        return nullptr;
    auto store = create(identifier, location);
    store->restore();
    m_persistences[cacheKey(identifier, location)] = store;
    return store;
}

TarvelPersistenceRef TarvelPersistenceServiceImpl::getPersistence(const std::string& identifier, int32_t location) {
    if (identifier.empty()) {
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Invalid identifier %s for persistence", "(null)");
        return nullptr;
    }
    std::lock_guard lock(m_lock);
    if (auto store = loadPersistenceById(identifier, location))
        return store;
    auto store = create(identifier, location);
    m_persistences[cacheKey(identifier, location)] = store;
    return store;
}

// Drops only the map entry; stored data stays and holders of the store keep it. The next request
// loads from storage again.
void TarvelPersistenceServiceImpl::cleanPersistenceReference(const std::string& identifier, int32_t location) {
    if (identifier.empty()) {
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Invalid identifier %s for persistence", "(null)");
        return;
    }
    std::lock_guard lock(m_lock);
    m_persistences.erase(cacheKey(identifier, location));
}

// The source is kept in all cases. If source and target are the same, both lookups give the same
// object and merge returns at once.
void TarvelPersistenceServiceImpl::migratePersistenceFrom(const std::string& source, int32_t location,
                                                          const std::string& target, int mergePolicy) {
    if (source.empty() || target.empty()) {
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Invalid identifiers %s or %s for persistence", source.c_str(),
                          target.c_str());
        return;
    }
    std::lock_guard lock(m_lock);
    std::shared_ptr<TarvelPersistenceImpl> from = loadPersistenceById(source, location);
    if (from) {
        if (std::shared_ptr<TarvelPersistenceImpl> to = loadPersistenceById(target, location)) {
            // merge starts no timer, so the result is written by the target's next synchronize.
            // The copy made below is saved immediately, and the policy plays no part there.
            to->merge(*from, mergePolicy);
            return;
        }
        auto copy = TarvelPersistenceImpl::initWithPersistence(*from, target);
        m_persistences[cacheKey(target, location)] = copy;
        copy->synchronize();
        return;
    }
    // Without a source, policy 0 still means replace, so the target ends up empty. Policies that
    // keep target values have nothing to do.
    if (mergePolicy != 0)
        return;
    auto it = m_persistences.find(cacheKey(target, location));
    // The pointer is taken before the erase, which makes the iterator invalid. A target not in the
    // map gets a fresh store just to delete its stored data, without loading it.
    std::shared_ptr<TarvelPersistenceImpl> to = it != m_persistences.end() ? it->second : create(target, location);
    if (it != m_persistences.end())
        m_persistences.erase(it);
    to->clean();
}

// The paths are fetched first, so they do not depend on the environment component once the core is
// told to terminate. Deletion follows that call and covers everything in the three folders, not
// just the persistence subfolder. The process ends here, so callers should not expect a return.
void TarvelPersistenceServiceImpl::wipeAllDataAndForceTerminate() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    std::string documents, caches, temp;
    if (auto environment = TarvelApplicationEnvironment::getComponent()) {
        documents = environment->getDocumentPath();
        caches = environment->getCachePath();
        temp = environment->getTempPath();
    }
    if (auto core = TarvelBaseCore::getInstance())
        core->onApplicationTerminate();
    Console("!!! Wipe begin !!!");
    Console("Clearing DOC folder");
    EmptyFolder(documents);
    Console("Clearing TEMP folder");
    EmptyFolder(temp);
    Console("Clearing CACHE folder");
    EmptyFolder(caches);
    Console("!!! Wipe complete.  Force terminating the application !!!");
    hostkit::process::Terminate(0);
}
