// A publisher SDK persistence store of 20 entries (texts, numbers, dates and
// a 1 KiB block) saved and loaded, plain and encrypted, against writing the
// same file bytes with write, fsync and rename and reading them back, in the
// same folder; a load also against reading the file and parsing (and for the
// encrypted store decrypting) its contents with nlohmann and OpenSSL. Prints
// the ratios.
#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelPersistenceServiceImpl.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

#include "bench/Ratios.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

std::shared_ptr<TarvelPersistenceServiceImpl> Service() {
    static const std::shared_ptr<TarvelPersistenceServiceImpl> service = [] {
        const std::string base = hostkit::fs::testing::MakeScratchFolder("qv3-bench-store");
        hostkit::fs::SetRoots(base + "/content", base + "/data");
        hostkit::fs::MakeFolders(base + "/content");
        const std::string info = R"({"CFBundleIdentifier":"com.tandrel.qv3","TarvelConfiguration":"live"})";
        hostkit::fs::WriteFileAtomic(base + "/content/Info.json",
                                     {reinterpret_cast<const uint8_t*>(info.data()), info.size()});
        hostkit::settings::Override("device.idfv", "0A1B2C3D-0000-4000-8000-00000000ABCD");
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(TARVEL_LOG_SILENT);
        return std::dynamic_pointer_cast<TarvelPersistenceServiceImpl>(TarvelPersistenceService::getComponent());
    }();
    return service;
}

// The store "bench-<plain|sealed>" filled with its 20 entries and saved.
std::shared_ptr<TarvelPersistenceImpl> Filled(bool encrypted) {
    const std::string id = encrypted ? "bench-sealed" : "bench-plain";
    auto store = std::dynamic_pointer_cast<TarvelPersistenceImpl>(Service()->getPersistence(id, 0));
    store->setEncryption(encrypted);
    for (int i = 0; i < 6; ++i) {
        store->setValue(hostkit::Value("text value number " + std::to_string(i)), "text" + std::to_string(i));
        store->setValue(hostkit::Value(int64_t{1000 + i}), "int" + std::to_string(i));
        store->setValue(hostkit::Value(0.5 * i), "double" + std::to_string(i));
    }
    store->setValue(hostkit::Value(hostkit::Date{1700000000.0}), "date");
    store->setValue(hostkit::Value(hostkit::Bytes(1024, 0x5A)), "block");
    store->synchronize();
    return store;
}

std::string PathOf(bool encrypted) {
    return *TarvelPersistenceImpl::getPersistencePath(encrypted ? "bench-sealed" : "bench-plain", 0);
}

void BM_StoreSave(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    auto store = Filled(encrypted);
    int64_t n = 0;
    for (auto _ : state) {
        store->setValue(hostkit::Value(++n), "int0"); // one change, then the whole store is written
        store->synchronize();
    }
}

void BM_StoreLoad(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string id = encrypted ? "bench-sealed" : "bench-plain";
    for (auto _ : state) {
        Service()->cleanPersistenceReference(id, 0);
        TarvelPersistenceRef store = Service()->getPersistence(id, 0);
        benchmark::DoNotOptimize(store->hasKey("block"));
    }
}

// The reference: the same bytes through write, fsync and rename; with
// syncFolder set, also the fsync of the folder that makes the rename itself
// durable (the store does that step too).
void RawWriteFsyncRename(benchmark::State& state, bool syncFolder) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string path = PathOf(encrypted);
    const hostkit::fs::Bytes bytes = *hostkit::fs::ReadFile(path);
    const std::string temp = path + ".raw";
    const std::string folder = path.substr(0, path.rfind('/'));
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
        if (syncFolder) {
            int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(dir);
            ::close(dir);
        }
    }
}

void BM_RawWriteFsyncRename(benchmark::State& state) { RawWriteFsyncRename(state, false); }
void BM_RawWriteFsyncRenameSyncFolder(benchmark::State& state) { RawWriteFsyncRename(state, true); }

// The reference for a load: the file read and its JSON parsed by nlohmann;
// for the sealed store also the content's Base64 decoded, decrypted through
// OpenSSL with the same cipher (AES-256-CBC under the store's key, derived
// once here) and the JSON inside parsed.
class ReferenceLoader {
public:
    // The key from the same inputs as the store's: the application's vendor
    // identifier and bundle identifier.
    ReferenceLoader() {
        auto environment = TarvelApplicationEnvironment::getComponent();
        const std::string bundle = environment->getApplicationBundleId().value_or("");
        const std::string vendor = environment->getIdentifierForVendor().value_or("");
        uint8_t salt[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const uint8_t*>(bundle.data()), bundle.size(), salt);
        PKCS5_PBKDF2_HMAC_SHA1(vendor.data(), int(vendor.size()), salt, sizeof salt, 997, int(sizeof mKey), mKey);
    }
    ~ReferenceLoader() { EVP_CIPHER_CTX_free(mCipher); }

    // The number of top-level entries read, 0 when anything failed.
    size_t Load(const std::string& path, bool encrypted) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t length = ::read(fd, mFile.data(), mFile.size());
        ::close(fd);
        const nlohmann::json outer = ParseAfterMagic(mFile.data(), size_t(std::max<ssize_t>(length, 0)));
        if (!encrypted || !outer.is_array())
            return outer.is_array() ? outer.size() : 0;
        for (const nlohmann::json& entry : outer)
            if (entry[0] == "*content")
                return Decrypt(entry[1]["v"].get_ref<const std::string&>());
        return 0;
    }

private:
    static nlohmann::json ParseAfterMagic(const uint8_t* bytes, size_t length) {
        const char* text = reinterpret_cast<const char*>(bytes);
        const size_t start = length > 6 ? 6 : length; // "HKKA1\n" or "HKAR1\n"
        return nlohmann::json::parse(text + start, text + length, nullptr, false);
    }

    size_t Decrypt(const std::string& base64) {
        std::vector<uint8_t> sealed(base64.size() / 4 * 3);
        int length = EVP_DecodeBlock(sealed.data(), reinterpret_cast<const uint8_t*>(base64.data()), int(base64.size()));
        if (length < 36)
            return 0;
        length -= int(std::count(base64.end() - 2, base64.end(), '='));
        std::vector<uint8_t> plain(static_cast<size_t>(length));
        int written = 0, last = 0;
        // "TEV2", the 16-byte vector, then the cipher text.
        if (!EVP_DecryptInit_ex(mCipher, EVP_aes_256_cbc(), nullptr, mKey, sealed.data() + 4) ||
            !EVP_DecryptUpdate(mCipher, plain.data(), &written, sealed.data() + 20, length - 20) ||
            !EVP_DecryptFinal_ex(mCipher, plain.data() + written, &last))
            return 0;
        const nlohmann::json inner = ParseAfterMagic(plain.data(), size_t(written + last));
        return inner.is_object() ? inner["v"].size() : 0;
    }

    uint8_t mKey[32];
    EVP_CIPHER_CTX* mCipher = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> mFile = std::vector<uint8_t>(1 << 16);
};

void BM_ReadAndParseReference(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string path = PathOf(encrypted);
    ReferenceLoader loader;
    for (auto _ : state)
        if (loader.Load(path, encrypted) == 0)
            state.SkipWithError("the reference could not read the store");
}

void BM_RawRead(benchmark::State& state) {
    const bool encrypted = state.range(0) != 0;
    Filled(encrypted);
    const std::string path = PathOf(encrypted);
    std::vector<uint8_t> buffer(1 << 16);
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

BENCHMARK(BM_StoreSave)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_RawWriteFsyncRename)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_RawWriteFsyncRenameSyncFolder)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_StoreLoad)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_ReadAndParseReference)->Arg(0)->Arg(1)->ArgName("encrypted");
BENCHMARK(BM_RawRead)->Arg(0)->Arg(1)->ArgName("encrypted");

} // namespace

const bool kRatiosShown =
    qv3bench::ShowRatios({{"BM_StoreLoad/encrypted:0", "BM_ReadAndParseReference/encrypted:0"},
                          {"BM_StoreLoad/encrypted:1", "BM_ReadAndParseReference/encrypted:1"},
                          {"BM_StoreLoad/encrypted:0", "BM_RawRead/encrypted:0"},
                          {"BM_StoreLoad/encrypted:1", "BM_RawRead/encrypted:1"},
                          {"BM_StoreSave/encrypted:0", "BM_RawWriteFsyncRenameSyncFolder/encrypted:0"},
                          {"BM_StoreSave/encrypted:1", "BM_RawWriteFsyncRenameSyncFolder/encrypted:1"}});
