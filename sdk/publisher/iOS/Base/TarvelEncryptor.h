#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Encrypts and decrypts the persistence stores' content. A block is "TEV2",
// a random 16-byte vector, then AES-256-CBC with PKCS#7 padding under a key
// derived (PBKDF2-HMAC-SHA1, 997 rounds) from the vendor identifier and the
// SHA-256 of the bundle identifier. Blocks without the header are legacy
// blocks: vector then ciphertext under a key from the bundle identifier and
// the legacy salt (the setting "sdk.publisher.legacySalt"). The keys come from
// identifiers, not secrets: this keeps the stores from being read elsewhere,
// it does not protect them from someone who knows the identifiers.
class TarvelEncryptor {
public:
    using Bytes = std::vector<uint8_t>;

    TarvelEncryptor();

    std::optional<Bytes> encrypt(const Bytes& plainData);
    std::optional<Bytes> decrypt(const Bytes& encryptedData);
    std::optional<Bytes> getCurrentKey();
    std::optional<Bytes> getLegacyKey();
    // Nothing for input too short to hold the header, the vector and one block.
    std::optional<Bytes> decryptData(const Bytes& data, size_t headerLength, const std::optional<Bytes>& key);
    static std::optional<Bytes> randomDataOfLength(size_t length);

private:
    // A derived key with what it was derived from.
    struct DerivedKey {
        std::string password;
        Bytes salt;
        unsigned rounds;
        Bytes key;
    };

    std::optional<Bytes> deriveKey(const std::string& password, const Bytes& salt);

    unsigned m_rounds;
    // The keys derived last (the current and the legacy one): 997 rounds of
    // PBKDF2 cost far more than the cipher on a store's content, and the
    // identifiers they come from rarely change. Looked up by all the inputs,
    // so a changed identifier derives afresh.
    std::mutex m_derivedLock;
    std::vector<DerivedKey> m_derived;
};
