/*
 * Keeps keyed values in memory as encoded blocks and writes them together as one archive, to a
 * file or to a keychain item. A change goes through putValue or an erase to flagChange, which sets
 * m_changed and starts a timer on the main run loop; the timer calls synchronize, which calls
 * savePersistenceData. Reading back runs from restore to loadPersistenceData, which rebuilds the
 * map and both flags. m_lock guards the map, the flags and the timer id, and has to be recursive
 * because public methods hold it while calling helpers that take it again.
 */
#include "sdk/publisher/persistence/TarvelPersistenceImpl.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelKeychainWrapper.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/runloop/RunLoop.h"

#include <cstring>

namespace {

hostkit::Bytes ArchiveOf(const hostkit::Value& value) {
    return hostkit::archive::Encode(value);
}

} // namespace

TarvelPersistenceImpl::TarvelPersistenceImpl(std::string identifier, int32_t location,
                                             std::shared_ptr<TarvelEncryptor> encryptor, std::string accessGroup)
    : m_identifier(std::move(identifier)),
      m_storage(location),
      m_encryptor(std::move(encryptor)),
      m_keychainAccessGroup(std::move(accessGroup)) {}

TarvelPersistenceImpl::~TarvelPersistenceImpl() = default;

// The copy has to be owned by a shared_ptr before flagChange runs, since that calls
// shared_from_this, which throws while an object is still being constructed. A constructor could
// not do this work.
std::shared_ptr<TarvelPersistenceImpl> TarvelPersistenceImpl::initWithPersistence(const TarvelPersistenceImpl& source,
                                                                                  std::string identifier) {
    auto copy = std::make_shared<TarvelPersistenceImpl>(std::move(identifier), source.m_storage, source.m_encryptor,
                                                        std::string());
    {
        // The mutex is not mutable, so the cast is needed to lock a const source; its data is only
        // read. m_storage and m_encryptor are read above without the lock because they are set at
        // construction and not reassigned.
        auto& from = const_cast<TarvelPersistenceImpl&>(source);
        std::lock_guard lock(from.m_lock);
        copy->m_content = from.m_content;
        copy->m_remote = from.m_remote;
        copy->m_encryption = from.m_encryption;
        copy->m_backUp = from.m_backUp;
    }
    copy->flagChange();
    return copy;
}

std::string TarvelPersistenceImpl::storageName() const {
    return TarvelPersistenceService::persistenceStorageToName(m_storage);
}

// For the identifier "prefs" in the document location the result is the document path plus
// "/persistence/prefs.dat". The folder is created as a side effect, even when the caller only asks
// whether a store exists. Saving asks for the path again, so a folder deleted while the app runs
// is made anew before the write.
std::optional<std::string> TarvelPersistenceImpl::getPersistencePath(const std::string& identifier, int32_t location) {
    // An identifier names one file in the folder, never a path.
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..")
        return std::nullopt;
    auto environment = TarvelApplicationEnvironment::getComponent();
    std::string folder;
    if (environment && location == TARVEL_PERSISTENCE_DOCUMENT)
        folder = environment->getDocumentPath();
    else if (environment && location == TARVEL_PERSISTENCE_CACHE)
        folder = environment->getCachePath();
    else if (environment && location == TARVEL_PERSISTENCE_TEMP)
        folder = environment->getTempPath();
    // Reached for the keychain, for a location outside the enum and when there is no environment
    // component, as well as when the environment gives an empty path.
    if (folder.empty()) {
        Log().writeTitle(TARVEL_LOG_FATAL, "Persistence", "Error: Can't get persistence path for storage: %s",
                         TarvelPersistenceService::persistenceStorageToName(location).c_str());
        return std::nullopt;
    }
    folder += "/persistence";
    // Keeps its default state when the folder is already there, and the check below takes that as
    // success.
    hostkit::fs::Status made;
    if (!hostkit::fs::Stat(folder).isDir)
        made = hostkit::fs::MakeFolders(folder);
    if (!made.ok()) {
        Log().writeTitle(TARVEL_LOG_ERROR, "Persistence",
                         "Cannot create persistence folder for id[%s] in storage %s on path %s for error %s",
                         identifier.c_str(), TarvelPersistenceService::persistenceStorageToName(location).c_str(),
                         folder.c_str(), std::strerror(made.error));
        return std::nullopt;
    }
    return folder + "/" + identifier + ".dat";
}

bool TarvelPersistenceImpl::existsWithIdentifier(const std::string& identifier, int32_t location,
                                                 const std::string& accessGroup) {
    if (location == TARVEL_PERSISTENCE_KEYCHAIN)
        return TarvelKeychainWrapper::existsWithIdentifier(identifier, accessGroup);
    // A path that cannot be formed counts as a store that does not exist.
    std::optional<std::string> path = getPersistencePath(identifier, location);
    return path && hostkit::fs::Stat(*path).exists;
}

// Takes the lock for loadPersistenceData, which does not lock by itself. m_changed is not touched,
// so loading alone does not lead to a write.
void TarvelPersistenceImpl::restore() {
    std::lock_guard lock(m_lock);
    loadPersistenceData();
}

void TarvelPersistenceImpl::loadPersistenceData() {
    const std::string name = storageName();
    std::optional<std::vector<uint8_t>> bytes;
    if (m_storage == TARVEL_PERSISTENCE_KEYCHAIN) {
        bytes = TarvelKeychainWrapper::readDataWithIdentifier(m_identifier, m_keychainAccessGroup);
    } else if (std::optional<std::string> path = getPersistencePath(m_identifier, m_storage)) {
        bytes = hostkit::fs::ReadFile(*path);
    }
    // Emptied before the first check, so that each early return below leaves a store without
    // entries instead of one holding values from before the load.
    m_content.clear();
    if (!bytes) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "No persistence file for id[%s] to restore from storage %s",
                          m_identifier.c_str(), name.c_str());
        return;
    }
    std::optional<hostkit::archive::Entries> archive = hostkit::archive::DecodeKeyed(*bytes);
    const hostkit::Value* version = archive ? hostkit::archive::Find(*archive, "version") : nullptr;
    // An archive whose version entry is absent or not a number is refused like one with another
    // number; when absent, it is logged as 0. Bytes that are no archive at all pass this test and
    // are reported as a read error below. The return comes before the flags are read, so a new
    // store keeps both at false.
    if (archive && !(version && version->Num() && version->Num()->AsInt() == kVersion)) {
        Log().writeSource(TARVEL_LOG_INFO, *this,
                          "Incompatible persistence data with version %d found for id[%s] from storage %s, expect "
                          "version %d, skip it",
                          version ? static_cast<int>(version->AsInt()) : 0, m_identifier.c_str(), name.c_str(),
                          kVersion);
        return;
    }
    const hostkit::Value* entries = nullptr;
    // Declared out here because entries may point into it until the final copy loop; inside the
    // branch it would be destroyed too early.
    std::optional<hostkit::Value> decrypted;
    if (!archive) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "Cannot read persistence data for error %s",
                          "the stored bytes are not a keyed archive");
    } else {
        // The key must stay spelled exactly as in savePersistenceData. If the two differed, the
        // flag would read as false, the load would look for "content" in an archive that holds
        // "*content", and an encrypted store would open empty.
        const hostkit::Value* encryption = hostkit::archive::Find(*archive, "ecryption");
        const hostkit::Value* backUp = hostkit::archive::Find(*archive, "backUp");
        m_encryption = encryption && encryption->AsBool();
        m_backUp = backUp && backUp->AsBool();
        if (m_encryption) {
            // If the entry, its data or the encryptor is absent, or decryption gives nothing,
            // entries stays null and the load ends as invalid content. m_encryption is already set
            // by then, so a later save is still encrypted.
            const hostkit::Value* sealed = hostkit::archive::Find(*archive, "*content");
            std::optional<std::vector<uint8_t>> plain =
                sealed && sealed->Data() && m_encryptor ? m_encryptor->decrypt(*sealed->Data()) : std::nullopt;
            if (plain)
                decrypted = hostkit::archive::Decode(*plain);
            entries = decrypted ? &*decrypted : nullptr;
        } else {
            entries = hostkit::archive::Find(*archive, "content");
        }
    }
    // The whole map is checked before anything is copied, so one entry that is not a data block
    // rejects the load and no half-filled store results. An empty map is valid.
    bool valid = entries && entries->Map();
    if (valid)
        for (const auto& [key, block] : *entries->Map())
            valid = valid && block.Data();
    if (!valid) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "Fail to load persistence file for id[%s] in storage %s, invalid content",
                          m_identifier.c_str(), name.c_str());
        return;
    }
    for (const auto& [key, block] : *entries->Map())
        m_content[key] = *block.Data();
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "Persistence file for id[%s] restored from storage %s",
                      m_identifier.c_str(), name.c_str());
}

// Expects the caller to hold m_lock. The version and both flags stay outside the encrypted part,
// because loading must know them before it can decide whether to decrypt.
bool TarvelPersistenceImpl::savePersistenceData() {
    const std::string name = storageName();
    hostkit::Dict blocks;
    // A block is already an encoded value and goes in as raw data, which is the form the load
    // checks for.
    for (const auto& [key, block] : m_content)
        blocks[key] = hostkit::Value(block);
    hostkit::archive::Entries archive{{"version", hostkit::Value::Int(kVersion, 'i')},
                                      {"ecryption", hostkit::Value(m_encryption)},
                                      {"backUp", hostkit::Value(m_backUp)}};
    if (m_encryption) {
        std::optional<std::vector<uint8_t>> sealed =
            m_encryptor ? m_encryptor->encrypt(hostkit::archive::Encode(hostkit::Value(std::move(blocks))))
                        : std::nullopt;
        // Gives up instead of falling back to plain content, so values of an encrypted store do
        // not reach the disk readable. The previously stored file stays as it was.
        if (!sealed) {
            Log().writeSource(TARVEL_LOG_ERROR, *this, "Cannot save persistence data for error %s",
                              "the content could not be encrypted");
            return false;
        }
        archive.emplace_back("*content", hostkit::Value(std::move(*sealed)));
    } else {
        archive.emplace_back("content", hostkit::Value(std::move(blocks)));
    }
    const std::vector<uint8_t> bytes = hostkit::archive::EncodeKeyed(archive);

    bool saved = false;
    if (m_storage == TARVEL_PERSISTENCE_KEYCHAIN) {
        saved = TarvelKeychainWrapper::writeData(bytes, m_identifier, m_keychainAccessGroup);
    } else if (std::optional<std::string> path = getPersistencePath(m_identifier, m_storage)) {
        saved = hostkit::fs::WriteFileAtomic(*path, bytes).ok();
    }
    if (!saved) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "Fail to save persistence file for id[%s] in storage %s",
                          m_identifier.c_str(), name.c_str());
        return false;
    }
    // Reset only after the bytes were written. After a failure the flag stays set, so the next
    // synchronize call tries again.
    m_changed = false;
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "Synchronize persistence for id[%s] in storage %s",
                      m_identifier.c_str(), name.c_str());
    return true;
}

// Writes at once if there is an unsaved change and otherwise does nothing. Besides the timer, the
// persistence service calls it on suspend, on teardown and after copying a store to a new
// identifier.
void TarvelPersistenceImpl::synchronize() {
    std::lock_guard lock(m_lock);
    if (!m_changed)
        return;
    if (m_storage == TARVEL_PERSISTENCE_KEYCHAIN) {
        savePersistenceData();
        return;
    }
    std::optional<std::string> path = getPersistencePath(m_identifier, m_storage);
    if (!path) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Resource not found, Persistence path is empty");
        return;
    }
    // A new document file is excluded from the backup unless the store was
    // switched to backup; the atomic save replaces the file, so an exclusion
    // the old file carried is set again on the new one.
    const bool exclude = m_storage == TARVEL_PERSISTENCE_DOCUMENT && !m_backUp &&
                         (!hostkit::fs::Stat(*path).exists || hostkit::fs::IsExcludedFromBackup(*path));
    // A direct call does the work of the pending timer, so that timer is cancelled. The id goes
    // back to 0 so that the next flagChange does not try to cancel a timer that is gone.
    if (m_synchronizeTimer)
        hostkit::runloop::RunLoop::Main().Invalidate(m_synchronizeTimer);
    m_synchronizeTimer = 0;
    if (!savePersistenceData() || !exclude)
        return;
    if (hostkit::fs::Status status = hostkit::fs::SetExcludedFromBackup(*path, true); !status.ok())
        Log().writeSource(TARVEL_LOG_ERROR, *this, "Couldn't set exclude from backup flag on persistence id[%s]. Error: %s",
                          m_identifier.c_str(), std::strerror(status.error));
}

// Each change replaces the pending timer, so a burst is saved once: changes at 0, 200 and 400 ms
// lead to one save at about 900 ms. The lock is taken again here although most callers hold it,
// because initWithPersistence calls without it.
void TarvelPersistenceImpl::flagChange() {
    std::lock_guard lock(m_lock);
    m_changed = true;
    hostkit::runloop::RunLoop& main = hostkit::runloop::RunLoop::Main();
    if (m_synchronizeTimer)
        main.Invalidate(m_synchronizeTimer);
    // The timer keeps the store alive until it fires.
    m_synchronizeTimer = main.AddTimer(500, 0, [self = shared_from_this()] { self->synchronize(); });
}

bool TarvelPersistenceImpl::changed() {
    std::lock_guard lock(m_lock);
    return m_changed;
}

// Expects m_lock to be held and the key to be checked by the caller. Values are compared in
// encoded form, so setting an equal value again neither marks the store changed nor restarts the
// timer.
void TarvelPersistenceImpl::putValue(const hostkit::Value& value, const std::string& key) {
    std::vector<uint8_t> block = ArchiveOf(value);
    auto it = m_content.find(key);
    if (it != m_content.end() && it->second == block)
        return;
    m_content[key] = std::move(block);
    flagChange();
}

bool TarvelPersistenceImpl::hasKey(const std::string& key) {
    std::lock_guard lock(m_lock);
    return m_content.count(key) != 0;
}

void TarvelPersistenceImpl::setValue(const std::optional<hostkit::Value>& value, const std::string& key) {
    if (key.empty()) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Key %s is invalid", "(empty)");
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Cannot accept an invalid string as key");
        return;
    }
    std::lock_guard lock(m_lock);
    if (value) {
        // Removing a key that is not there erases nothing and therefore schedules no save.
        putValue(*value, key);
    } else if (m_content.erase(key)) {
        flagChange();
    }
}

// Decodes the block anew on each call, so changing the returned value does not change the store;
// it has to go back through setValue.
std::optional<hostkit::Value> TarvelPersistenceImpl::getValue(const std::string& key) {
    std::lock_guard lock(m_lock);
    auto it = m_content.find(key);
    if (it == m_content.end())
        return std::nullopt;
    return hostkit::archive::Decode(it->second);
}

// Needs no lock of its own: getValue locks and hands back a separate value. An absent key is
// silent, while a value of another kind is logged as fatal and gives the same empty result.
std::optional<std::string> TarvelPersistenceImpl::getStringValue(const std::string& key) {
    std::optional<hostkit::Value> value = getValue(key);
    if (!value)
        return std::nullopt;
    if (value->Text())
        return *value->Text();
    // The kind only: a store's values may be secrets.
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "Value is %s", "not a text");
    Log().writeSource(TARVEL_LOG_FATAL, *this, "%s", "Invalid value type for getStringValue call");
    return std::nullopt;
}

// False can mean a stored false, an absent key or a value of the wrong kind; hasKey tells an
// absent key from the others. Numbers are accepted as well as booleans.
bool TarvelPersistenceImpl::getBoolValue(const std::string& key) {
    std::optional<hostkit::Value> value = getValue(key);
    if (!value)
        return false;
    if (value->Num() || value->Bool())
        return value->AsBool();
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "Value is %s", "not a number");
    Log().writeSource(TARVEL_LOG_FATAL, *this, "%s", "Invalid value type for getBoolValue call");
    return false;
}

// Holding the lock for the whole list keeps a timer save from writing half of it.
void TarvelPersistenceImpl::addEntries(const std::vector<hostkit::Value>& list) {
    std::lock_guard lock(m_lock);
    // The value comes before its key: for [1, "a", 2, "b"] the first pass stores 1 under "a", the
    // second 2 under "b". Writing the test as i + 1 < size keeps an empty list from underflowing
    // and ignores an unpaired last element.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        const hostkit::Value& key = list[i + 1];
        if (!key.Text() || key.Text()->empty()) {
            Log().writeSource(TARVEL_LOG_FATAL, *this,
                              "Invalid key in TarvelPersistenceImpl::addEntries at index %d, not a valid string",
                              static_cast<int>(i + 1));
            // Stops the whole call, but pairs already stored stay in. addEntriesFromDictionary
            // differs: it skips the bad entry and goes on.
            return;
        }
        putValue(list[i], *key.Text());
    }
}

// A null value is skipped here and does not remove the entry already stored under that key;
// removal goes through setValue without a value.
void TarvelPersistenceImpl::addEntriesFromDictionary(const hostkit::Dict& entries) {
    std::lock_guard lock(m_lock);
    for (const auto& [key, value] : entries) {
        if (key.empty()) {
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "Key %s is invalid", "(empty)");
            Log().writeSource(TARVEL_LOG_ERROR, *this, "%s",
                              "Invalid key in TarvelPersistenceImpl::addEntriesInDictionary, not a string, skip it");
            continue;
        }
        if (value.IsNull()) {
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "Value %s is invalid for key %s", "(null)", key.c_str());
            Log().writeSource(TARVEL_LOG_ERROR, *this, "%s",
                              "Invalid value for key in TarvelPersistenceImpl::addEntriesInDictionary, expect "
                              "conforming NSCoding protocol, skip it");
            continue;
        }
        putValue(value, key);
    }
}

void TarvelPersistenceImpl::clean() {
    std::lock_guard lock(m_lock);
    m_content.clear();
    if (m_storage == TARVEL_PERSISTENCE_KEYCHAIN) {
        TarvelKeychainWrapper::cleanWithIdentifier(m_identifier, m_keychainAccessGroup);
        return;
    }
    // A store that was never saved has no file, so existence is checked first to keep that normal
    // case out of the error log.
    std::optional<std::string> path = getPersistencePath(m_identifier, m_storage);
    if (path && hostkit::fs::Stat(*path).exists && !hostkit::fs::Remove(*path).ok())
        Log().writeSource(TARVEL_LOG_ERROR, *this, "Fail to clean persistence file for id[%s] in storage %s",
                          m_identifier.c_str(), storageName().c_str());
}

bool TarvelPersistenceImpl::encryption() {
    std::lock_guard lock(m_lock);
    return m_encryption;
}

// Entries in memory are not encrypted whatever the flag says, so a switch only changes how the
// next save writes them. Marking the store changed makes that save happen; setting the same value
// again costs no write.
void TarvelPersistenceImpl::setEncryption(bool encryption) {
    if (m_storage == TARVEL_PERSISTENCE_KEYCHAIN) {
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Error: Encryption flag not supported for storage: %s",
                          storageName().c_str());
        return;
    }
    std::lock_guard lock(m_lock);
    if (m_encryption == encryption)
        return;
    m_encryption = encryption;
    flagChange();
}

bool TarvelPersistenceImpl::backUp() {
    std::lock_guard lock(m_lock);
    return m_backUp;
}

void TarvelPersistenceImpl::setBackUp(bool backUp) {
    if (m_storage != TARVEL_PERSISTENCE_DOCUMENT) {
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Error: Backup flag not supported for storage: %s",
                          storageName().c_str());
        return;
    }
    std::lock_guard lock(m_lock);
    // The attribute on disk is the inverse of the flag: backup on means not excluded. An existing
    // file is updated right here; without one, synchronize reads m_backUp when it first creates
    // the file.
    m_backUp = backUp;
    std::optional<std::string> path = getPersistencePath(m_identifier, m_storage);
    if (!path || !hostkit::fs::Stat(*path).exists)
        return;
    if (hostkit::fs::Status status = hostkit::fs::SetExcludedFromBackup(*path, !backUp); !status.ok())
        Log().writeSource(TARVEL_LOG_ERROR, *this, "Couldn't set exclude from backup flag on persistence id[%s]. Error: %s",
                          m_identifier.c_str(), std::strerror(status.error));
}

// The source is copied under its own lock, which is released before the target's is taken. This
// method thus never holds both, and two merges in opposite directions cannot block each other
// here. The encryption and backup flags of the target are kept.
void TarvelPersistenceImpl::merge(TarvelPersistenceImpl& source, int policy) {
    if (&source == this)
        return;
    std::map<std::string, std::vector<uint8_t>> entries;
    {
        std::lock_guard lock(source.m_lock);
        entries = source.m_content;
    }
    std::lock_guard lock(m_lock);
    // With source {a:1, b:2} and target {b:3, c:4}, policy 0 gives {a:1, b:2}, policy 1 gives
    // {a:1, b:2, c:4} and policy 2 gives {a:1, b:3, c:4}, since map::insert leaves existing keys
    // alone.
    switch (policy) {
    case 0: m_content = std::move(entries); break;
    case 1:
        for (auto& [key, block] : entries)
            m_content[key] = std::move(block);
        break;
    case 2: m_content.insert(entries.begin(), entries.end()); break;
    // An unknown policy leaves the target as it was and not marked changed.
    default: return;
    }
    m_changed = true; // written by the next save, with no timer of its own
}
