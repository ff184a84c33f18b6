/*
 * Encrypts a byte block for storage and reads it back, choosing the key by the form of the block.
 * encrypt builds header, random vector and ciphertext under the current key; decrypt looks at the
 * first bytes and hands decryptData either the current or the legacy key together with the header
 * length to skip. Both keys come from deriveKey, which keeps recent results in a small list
 * guarded by m_derivedLock. A missing identifier, a failed derivation or a failed cipher call
 * travels up as an empty optional.
 */
#include "sdk/publisher/iOS/Base/TarvelEncryptor.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/crypto/Crypto.h"
#include "hostkit/settings/Settings.h"

#include <algorithm>

namespace {

constexpr char kHeader[] = "TEV2";
// Leaves out the terminating null of kHeader, which as an array is five bytes long.
constexpr size_t kHeaderLength = 4;
constexpr size_t kVectorLength = 16;
constexpr size_t kBlockLength = 16;
constexpr size_t kKeptKeys = 2; // the current and the legacy key

} // namespace

// The round count goes into each derivation, so blocks written under one count can't be read under
// another.
TarvelEncryptor::TarvelEncryptor() : m_rounds(997) {}

// The lock is held through the derivation too, so two callers asking for the same new key at once
// don't both pay for it: the second finds the entry made by the first.
std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::deriveKey(const std::string& password, const Bytes& salt) {
    std::lock_guard lock(m_derivedLock);
    for (const DerivedKey& derived : m_derived)
        if (derived.password == password && derived.salt == salt && derived.rounds == m_rounds)
            return derived.key;
    std::optional<Bytes> key = hostkit::crypto::Pbkdf2HmacSha1(password, salt, m_rounds, 32);
    // A failure is not remembered, so the next call tries again.
    if (!key) {
        TarvelLog::getComponent().write(TARVEL_LOG_FATAL, "Unable to create AES key for password, status %d", -1);
        return key;
    }
    // The oldest entry goes first: with keys A and B held, deriving C drops A and leaves B and C.
    if (m_derived.size() == kKeptKeys)
        m_derived.erase(m_derived.begin());
    m_derived.push_back({password, salt, m_rounds, *key});
    return key;
}

std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::getCurrentKey() {
    auto environment = TarvelApplicationEnvironment::getComponent();
    std::optional<std::string> vendor = environment ? environment->getIdentifierForVendor() : std::nullopt;
    std::optional<std::string> bundle = environment ? environment->getApplicationBundleId() : std::nullopt;
    // Both identifiers are needed, the vendor's as the password and the bundle's for the salt;
    // without either there is no key, and encrypt fails.
    if (!vendor || !bundle)
        return std::nullopt;
    hostkit::crypto::Sha256Digest salt = hostkit::crypto::Sha256(*bundle);
    return deriveKey(*vendor, Bytes(salt.begin(), salt.end()));
}

std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::getLegacyKey() {
    auto environment = TarvelApplicationEnvironment::getComponent();
    std::optional<std::string> bundle = environment ? environment->getApplicationBundleId() : std::nullopt;
    if (!bundle)
        return std::nullopt;
    // The salt is the bytes of the setting's text as written, dashes included; another value gives
    // another key, and existing legacy blocks no longer decrypt.
    const std::string salt = hostkit::settings::Get("sdk.publisher.legacySalt", "31-41-59-26-53-58");
    return deriveKey(*bundle, Bytes(salt.begin(), salt.end()));
}

std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::randomDataOfLength(size_t length) {
    Bytes bytes(length);
    if (!hostkit::crypto::RandomBytes(bytes)) {
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_ERROR, "Encryptor", "%s", "Can't generate random bytes");
        return std::nullopt;
    }
    return bytes;
}

std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::encrypt(const Bytes& plainData) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::optional<Bytes> key = getCurrentKey();
    if (!key) {
        TarvelLog::getComponent().write(TARVEL_LOG_FATAL, "TarvelEncryptor: Can't create encryptor, status %d", -1);
        return std::nullopt;
    }
    // A fresh vector for each call makes equal contents encrypt to different blocks; it is stored
    // in the block because decryptData needs it.
    std::optional<Bytes> vector = randomDataOfLength(kVectorLength);
    if (!vector)
        return std::nullopt;
    std::optional<Bytes> cipher = hostkit::crypto::AesCbcEncrypt(*key, *vector, plainData);
    if (!cipher)
        return std::nullopt;
    // For 20 bytes of content, padding gives 32 bytes of ciphertext, so the block has 4 + 16 + 32
    // = 52 bytes.
    Bytes block(kHeader, kHeader + kHeaderLength);
    block.insert(block.end(), vector->begin(), vector->end());
    block.insert(block.end(), cipher->begin(), cipher->end());
    return block;
}

std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::decrypt(const Bytes& encryptedData) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    // The size is tested first because std::equal reads four bytes of the input unconditionally.
    if (encryptedData.size() >= kHeaderLength && std::equal(kHeader, kHeader + kHeaderLength, encryptedData.begin()))
        return decryptData(encryptedData, kHeaderLength, getCurrentKey());
    return decryptData(encryptedData, 0, getLegacyKey());
}

std::optional<TarvelEncryptor::Bytes> TarvelEncryptor::decryptData(const Bytes& data, size_t headerLength,
                                                                   const std::optional<Bytes>& key) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    if (!key)
        return std::nullopt;
    // The least size is 4 + 16 + 16 = 36 bytes with a header and 32 without. The test also keeps
    // both subspans below inside the data.
    if (data.size() < headerLength + kVectorLength + kBlockLength)
        return std::nullopt;
    std::span<const uint8_t> all(data);
    return hostkit::crypto::AesCbcDecrypt(*key, all.subspan(headerLength, kVectorLength),
                                          all.subspan(headerLength + kVectorLength));
}
