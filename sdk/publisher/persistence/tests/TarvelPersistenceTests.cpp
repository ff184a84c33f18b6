#include "../../iOS/Base/tests/TarvelTestSupport.h"

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/persistence/TarvelPersistenceServiceImpl.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/process/Process.h"
#include "hostkit/settings/SettingsJson.h"

#include <gtest/gtest.h>

#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace {

using hostkit::Value;

class TarvelPersistenceTest : public SdkTest {
protected:
    TarvelPersistenceTest() {
        hostkit::settings::Override("device.idfv", "0A1B2C3D-0000-4000-8000-00000000ABCD");
        WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3","TarvelConfiguration":"live"})");
        Start();
    }
    // A new core set up from the stored files, as after a restart.
    void Start() {
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        TarvelBase::setupTarvel();
        TarvelLog::getComponent().setThresholdLevel(0);
        Lines();
        service = std::dynamic_pointer_cast<TarvelPersistenceServiceImpl>(TarvelPersistenceService::getComponent());
        ASSERT_TRUE(service);
    }
    std::shared_ptr<TarvelPersistenceImpl> Store(const std::string& id, int32_t location = TARVEL_PERSISTENCE_DOCUMENT) {
        return std::dynamic_pointer_cast<TarvelPersistenceImpl>(service->getPersistence(id, location));
    }
    std::string PathOf(const std::string& id, int32_t location = TARVEL_PERSISTENCE_DOCUMENT) {
        return *TarvelPersistenceImpl::getPersistencePath(id, location);
    }
    static int Saves(const std::vector<std::string>& lines) {
        int n = 0;
        for (const std::string& l : lines)
            // The SDK's own component stores (identity, environment) are not counted.
            n += l.find("Synchronize persistence for id[") != std::string::npos &&
                 l.find("Synchronize persistence for id[[COMPONENT]") == std::string::npos;
        return n;
    }
    static Value Sample() {
        return Value(hostkit::Dict{{"text", Value("h\xc3\xa9")},
                                   {"int", Value::Int(-3, 'i')},
                                   {"flag", Value::Int(1, 'c')},
                                   {"double", Value(0.25)},
                                   {"date", Value(hostkit::Date{1700000000.5})},
                                   {"bytes", Value(hostkit::Bytes(1024, 0xAB))},
                                   {"list", Value(hostkit::Array{Value("a"), Value(int64_t{7})})}});
    }
    void WriteRaw(const std::string& path, const hostkit::Bytes& bytes) {
        ASSERT_TRUE(hostkit::fs::WriteFileAtomic(path, bytes).ok());
    }

    std::shared_ptr<TarvelPersistenceServiceImpl> service;
};

TEST_F(TarvelPersistenceTest, EveryValueKindSurvivesARestartPlainAndEncrypted) {
    const Value sample = Sample();
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        const std::string id = encrypted ? "sealed" : "plain";
        auto store = Store(id);
        store->setEncryption(encrypted);
        for (const auto& [key, value] : *sample.Map())
            store->setValue(value, key);
        store->synchronize();
        EXPECT_FALSE(store->changed());
        const std::optional<hostkit::archive::Entries> file =
            hostkit::archive::DecodeKeyed(*hostkit::fs::ReadFile(PathOf(id)));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->back().first, encrypted ? "*content" : "content");
        EXPECT_EQ(*hostkit::archive::Find(*file, "ecryption"), Value(encrypted));
    }
    Start();
    for (const char* id : {"plain", "sealed"}) {
        SCOPED_TRACE(id);
        auto store = Store(id);
        EXPECT_EQ(store->encryption(), std::string(id) == "sealed");
        for (const auto& [key, value] : *sample.Map())
            EXPECT_EQ(store->getValue(key), value) << key;
        EXPECT_EQ(store->getStringValue("text"), "h\xc3\xa9");
        EXPECT_TRUE(store->getBoolValue("flag"));
        EXPECT_FALSE(store->getStringValue("int"));
        EXPECT_FALSE(store->getBoolValue("text"));
    }
}

TEST_F(TarvelPersistenceTest, ChangesAreSavedOnceHalfASecondAfterTheLast) {
    auto store = Store("burst");
    for (int i = 0; i < 10; ++i) {
        store->setValue(Value(int64_t{i}), "n");
        hostkit::clock::testing::Advance(40);
    }
    EXPECT_EQ(Saves(Lines()), 0);
    hostkit::clock::testing::Advance(459);
    EXPECT_FALSE(hostkit::fs::Stat(PathOf("burst")).exists);
    hostkit::clock::testing::Advance(1);
    EXPECT_EQ(Saves(Lines()), 1);
    EXPECT_TRUE(hostkit::fs::Stat(PathOf("burst")).exists);

    store->setValue(Value(int64_t{9}), "n"); // equal: nothing scheduled
    store->setValue(std::nullopt, "missing");
    hostkit::clock::testing::Advance(1000);
    EXPECT_EQ(Saves(Lines()), 0);
    EXPECT_FALSE(store->changed());
    store->setValue(std::nullopt, "n"); // a removal is a change
    hostkit::clock::testing::Advance(500);
    EXPECT_EQ(Saves(Lines()), 1);
}

TEST_F(TarvelPersistenceTest, KeychainLocationAndFlagsPerLocation) {
    auto store = Store("secret", TARVEL_PERSISTENCE_KEYCHAIN);
    store->setValue(Value("token"), "t");
    store->synchronize();
    EXPECT_EQ(hostkit::keychain::List({}).size(), 1u);
    store->setEncryption(true);
    EXPECT_FALSE(store->encryption());
    auto cache = Store("c", TARVEL_PERSISTENCE_CACHE);
    cache->setBackUp(true);
    EXPECT_FALSE(cache->backUp());
    std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Contains(lines, "TRV_FATAL>Persistence> Error: Encryption flag not supported for storage: keychain"));
    EXPECT_TRUE(Contains(lines, "TRV_FATAL>Persistence> Error: Backup flag not supported for storage: cache"));
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("token"), std::string::npos); // keychain data never logged
    Start();
    EXPECT_EQ(Store("secret", TARVEL_PERSISTENCE_KEYCHAIN)->getStringValue("t"), "token");
    Store("secret", TARVEL_PERSISTENCE_KEYCHAIN)->clean();
    EXPECT_TRUE(hostkit::keychain::List({}).empty());
}

TEST_F(TarvelPersistenceTest, NewDocumentFilesAreExcludedFromBackup) {
    auto doc = Store("doc");
    doc->setValue(Value(1), "a");
    doc->synchronize();
    EXPECT_TRUE(hostkit::fs::IsExcludedFromBackup(PathOf("doc")));
    doc->setValue(Value(2), "a");
    doc->synchronize(); // the replaced file keeps the exclusion
    EXPECT_TRUE(hostkit::fs::IsExcludedFromBackup(PathOf("doc")));
    doc->setBackUp(true);
    EXPECT_FALSE(hostkit::fs::IsExcludedFromBackup(PathOf("doc")));
    doc->setValue(Value(3), "a");
    doc->synchronize();
    EXPECT_FALSE(hostkit::fs::IsExcludedFromBackup(PathOf("doc")));
    auto cache = Store("cache", TARVEL_PERSISTENCE_CACHE);
    cache->setValue(Value(1), "a");
    cache->synchronize();
    EXPECT_FALSE(hostkit::fs::IsExcludedFromBackup(PathOf("cache", TARVEL_PERSISTENCE_CACHE)));
}

TEST_F(TarvelPersistenceTest, EntriesListsAndMerges) {
    auto store = Store("entries");
    store->addEntries({Value(1), Value("k1"), Value(2), Value("")});
    EXPECT_TRUE(store->hasKey("k1"));
    EXPECT_EQ(store->getValue("k1"), Value(1));
    EXPECT_TRUE(Contains(Lines(), "Invalid key in TarvelPersistenceImpl::addEntries at index 3, not a valid string"));
    store->addEntriesFromDictionary({{"", Value(1)}, {"n", Value()}, {"ok", Value("v")}});
    EXPECT_TRUE(store->hasKey("ok"));
    EXPECT_FALSE(store->hasKey("n"));
    store->setValue(Value(1), "");
    EXPECT_TRUE(Contains(Lines(), "TRV_ERROR>Persistence> Cannot accept an invalid string as key"));

    store->synchronize();
    auto source = Store("source");
    source->addEntriesFromDictionary({{"k1", Value(10)}, {"other", Value(20)}});
    store->merge(*source, 2);
    EXPECT_EQ(store->getValue("k1"), Value(1)); // target wins
    EXPECT_EQ(store->getValue("other"), Value(20));
    EXPECT_TRUE(store->changed());
    service->synchronize(); // the next save writes the merge
    Start();
    EXPECT_EQ(Store("entries")->getValue("other"), Value(20));
}

TEST_F(TarvelPersistenceTest, ServiceCachesMigratesAndCleans) {
    EXPECT_EQ(Store("a"), Store("a"));
    EXPECT_NE(service->getPersistence("a", 0), service->getPersistence("a", 1));
    EXPECT_FALSE(hostkit::fs::Stat(PathOf("a")).exists); // nothing written yet
    EXPECT_FALSE(service->getPersistence("", 0));
    EXPECT_FALSE(TarvelPersistenceService::getPersistenceForTarvelComponent("", 0));
    EXPECT_TRUE(Contains(Lines(), "Invalid componentId"));

    Store("src")->setValue(Value("v"), "k");
    Store("src")->synchronize();
    service->migratePersistenceFrom("src", 0, "dst", 1); // into nothing: a copy written at once
    EXPECT_TRUE(hostkit::fs::Stat(PathOf("dst")).exists);
    EXPECT_TRUE(hostkit::fs::Stat(PathOf("src")).exists);
    service->migratePersistenceFrom("nowhere", 0, "dst", 2);
    EXPECT_TRUE(hostkit::fs::Stat(PathOf("dst")).exists);
    service->migratePersistenceFrom("nowhere", 0, "dst", 0); // no source, policy 0: the target goes
    EXPECT_FALSE(hostkit::fs::Stat(PathOf("dst")).exists);

    service->migratePersistenceFrom("src", 0, "kept", 1);
    Store("kept")->setValue(Value("x"), "k");
    Store("kept")->synchronize();
    service->migratePersistenceFrom("src", 0, "kept", 1); // into an existing store: saved by the service
    service->synchronize();
    service->cleanPersistenceReference("kept", 0);
    EXPECT_EQ(Store("kept")->getStringValue("k"), "v");

    EXPECT_EQ(TarvelPersistenceService::persistenceStorageToName(7), "document");
    EXPECT_FALSE(TarvelPersistenceImpl::getPersistencePath("a/b", 0));
    EXPECT_FALSE(TarvelPersistenceImpl::getPersistencePath("a", 3));
}

TEST_F(TarvelPersistenceTest, HostileFilesOpenEmptyAndStayUntilTheNextSave) {
    auto good = Store("good");
    good->setValue(Value("keep"), "k");
    good->synchronize();
    const hostkit::Bytes valid = *hostkit::fs::ReadFile(PathOf("good"));
    auto keyed = [](hostkit::archive::Entries e) { return hostkit::archive::EncodeKeyed(e); };
    auto base = [](Value content) {
        return hostkit::archive::Entries{{"version", Value::Int(101, 'i')}, {"ecryption", Value(false)},
                                         {"backUp", Value(false)}, {"content", std::move(content)}};
    };
    std::mt19937 rng(29);
    hostkit::Bytes random(200);
    for (uint8_t& b : random)
        b = static_cast<uint8_t>(rng());
    hostkit::Bytes mutated = valid;
    mutated[mutated.size() / 2] ^= 0x55;
    hostkit::archive::Entries badSealed = base(Value());
    badSealed[1].second = Value(true);
    badSealed[3] = {"*content", Value(hostkit::Bytes(64, 1))};
    const std::vector<std::pair<std::string, hostkit::Bytes>> cases{
        {"version 100", keyed({{"version", Value::Int(100, 'i')}, {"content", Value(hostkit::Dict{})}})},
        {"version 102", keyed({{"version", Value::Int(102, 'i')}})},
        {"version text", keyed({{"version", Value("101")}})},
        {"no content", keyed({{"version", Value::Int(101, 'i')}})},
        {"content not a map", keyed(base(Value("x")))},
        {"entry not a block", keyed(base(Value(hostkit::Dict{{"k", Value(1)}})))},
        {"sealed content that does not decrypt", keyed(badSealed)},
        {"truncated", hostkit::Bytes(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2))},
        {"random", random},
        {"mutated", mutated},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteRaw(PathOf("hostile"), bytes);
        service->cleanPersistenceReference("hostile", 0);
        Lines();
        auto store = Store("hostile");
        EXPECT_FALSE(store->hasKey("k"));
        EXPECT_EQ(*hostkit::fs::ReadFile(PathOf("hostile")), bytes); // untouched until a save
        EXPECT_TRUE(Contains(Lines(), "id[hostile]"));
    }
    EXPECT_EQ(Store("good")->getStringValue("k"), "keep"); // other stores untouched
    auto store = Store("hostile");
    store->setValue(Value("new"), "k");
    store->synchronize();
    Start();
    EXPECT_EQ(Store("hostile")->getStringValue("k"), "new");
}

TEST_F(TarvelPersistenceTest, FailedSavesKeepTheOldFileAndTheChange) {
    auto store = Store("atomic");
    store->setValue(Value("old"), "k");
    store->synchronize();
    const hostkit::Bytes before = *hostkit::fs::ReadFile(PathOf("atomic"));
    for (const char* point : {"fs.write", "fs.fsync", "fs.rename", "fs.open"}) {
        SCOPED_TRACE(point);
        store->setValue(Value(std::string("new ") + point), "k");
        hostkit::fault::Spec spec;
        if (std::string(point) == "fs.write")
            spec.partialBytes = 10; // a partial write, then the failure
        hostkit::fault::Arm(point, spec);
        store->synchronize();
        hostkit::fault::DisarmAll();
        EXPECT_TRUE(store->changed());
        EXPECT_EQ(*hostkit::fs::ReadFile(PathOf("atomic")), before);
        EXPECT_TRUE(Contains(Lines(), "Fail to save persistence file for id[atomic] in storage document"));
    }
    store->synchronize();
    EXPECT_FALSE(store->changed());
}

TEST_F(TarvelPersistenceTest, AKilledSaveLeavesTheOldOrTheNewContent) {
    auto store = Store("killed");
    std::mt19937 rng(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int64_t i = 0;; ++i) {
                for (int k = 0; k < 20; ++k)
                    store->setValue(Value(i), "k" + std::to_string(k));
                store->setValue(Value(hostkit::Bytes(4096, static_cast<uint8_t>(i))), "block");
                store->synchronize();
            }
        }
        ::usleep(2000 + rng() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        service->cleanPersistenceReference("killed", 0);
        auto reopened = Store("killed");
        if (!reopened->hasKey("k0"))
            continue; // killed before the first save finished
        const Value first = *reopened->getValue("k0");
        for (int k = 1; k < 20; ++k)
            EXPECT_EQ(reopened->getValue("k" + std::to_string(k)), first);
        EXPECT_EQ(reopened->getValue("block")->Data()->front(), static_cast<uint8_t>(first.AsInt()));
    }
}

TEST_F(TarvelPersistenceTest, WipeEmptiesTheFoldersKeepsTheKeychainAndExits) {
    // The process's end is caught by the process hook, not a forked child: a
    // child forked from this process (the SDK runs threads) can stop for good
    // on a lock another thread held at the fork.
    auto environment = TarvelApplicationEnvironment::getComponent();
    const std::string documents = environment->getDocumentPath(), caches = environment->getCachePath();
    for (int32_t location : {0, 1, 3}) {
        Store("w", location)->setValue(Value(1), "a");
        Store("w", location)->synchronize();
    }
    ASSERT_FALSE(hostkit::fs::List(documents).empty());
    std::vector<std::pair<hostkit::process::Kind, int>> ends;
    hostkit::process::testing::SetHook([&](hostkit::process::Kind kind, int status) { ends.emplace_back(kind, status); });
    TarvelPersistenceService::getComponent()->wipeAllDataAndForceTerminate();
    hostkit::process::testing::SetHook(nullptr);
    EXPECT_EQ(ends, (std::vector{std::pair{hostkit::process::Kind::Terminate, 0}}));
    EXPECT_TRUE(Contains(Lines(), "Wipe complete.  Force terminating the application"));
    EXPECT_TRUE(hostkit::fs::Stat(documents).isDir);
    EXPECT_TRUE(hostkit::fs::List(documents).empty());
    EXPECT_TRUE(hostkit::fs::Stat(caches).isDir);
    EXPECT_TRUE(hostkit::fs::List(caches).empty());
    EXPECT_EQ(hostkit::keychain::List({}).size(), 1u);
}

} // namespace
