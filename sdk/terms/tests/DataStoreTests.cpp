#include "Session/AgeCompliance.h"
#include "Session/DataStore.h"
#include "Session/TermsSharedData.h"
#include "Utils/TermsAssert.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <random>

namespace terms {
namespace {

using hostkit::Number;

class DataStoreTest : public hostkit::testing::HostTest {
protected:
    DataStoreTest() { hostkit::log::Capture(true); }

    static std::string StorePath(const char* id) { return hostkit::fs::DocumentsDir() + "/" + id; }
    static void WriteRaw(const char* id, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(hostkit::fs::WriteFileAtomic(StorePath(id), bytes).ok());
    }
    static std::vector<std::string> LogLines() {
        std::vector<std::string> out;
        for (const auto& line : hostkit::log::Take())
            out.push_back(line.text);
        return out;
    }

    static std::shared_ptr<TermsSharedData> FilledRecord() {
        auto record = std::make_shared<TermsSharedData>();
        record->countryCode = "KR";
        record->versionUserAccepted = Number{'q', 3, 0.0};
        record->hasAcceptedOnFirstRun = true;
        record->reacceptIsPending = true;
        record->ageOfUserOnAccept = Number{'q', 19, 0.0};
        record->dateLastCheckedDate = hostkit::Date{1700000000.5};
        record->lastTermsConfig = std::make_shared<TermsServerData>();
        record->lastTermsConfig->countryCode = "KR";
        record->lastTermsConfig->ageRequired = Number{'q', 18, 0.0};
        record->ageGateRequired = false;
        record->termAcceptanceRequired = true;
        record->canPassUnderAge = true;
        record->euDialogText = true;
        record->previousTermsComplianceLevel = Number{'i', 3, 0.0};
        return record;
    }

    static void ExpectSameState(const TermsSharedData& a, const TermsSharedData& b) {
        EXPECT_EQ(a.countryCode, b.countryCode);
        EXPECT_EQ(a.versionUserAccepted, b.versionUserAccepted);
        EXPECT_EQ(a.hasAcceptedOnFirstRun, b.hasAcceptedOnFirstRun);
        EXPECT_EQ(a.reacceptIsPending, b.reacceptIsPending);
        EXPECT_EQ(a.ageOfUserOnAccept, b.ageOfUserOnAccept);
        EXPECT_EQ(a.dateLastCheckedDate, b.dateLastCheckedDate);
        ASSERT_EQ(!a.lastTermsConfig, !b.lastTermsConfig);
        if (a.lastTermsConfig) {
            EXPECT_EQ(*a.lastTermsConfig, *b.lastTermsConfig);
        }
        EXPECT_EQ(a.ageGateRequired, b.ageGateRequired);
        EXPECT_EQ(a.termAcceptanceRequired, b.termAcceptanceRequired);
        EXPECT_EQ(a.canPassUnderAge, b.canPassUnderAge);
        EXPECT_EQ(a.euDialogText, b.euDialogText);
        EXPECT_EQ(a.previousTermsComplianceLevel, b.previousTermsComplianceLevel);
    }
};

TEST_F(DataStoreTest, StoreIdIsChecked) {
    try {
        DataStore store(std::string("a"));
        FAIL() << "a one-character id was accepted";
    } catch (const ContractFailure& e) {
        EXPECT_STREQ(e.what(), "Need to have a valid identifier to use this");
    }
    DataStore two(std::string("ab"));
    EXPECT_EQ(two.saveFilePath(), StorePath("ab"));
}

TEST_F(DataStoreTest, MemoryOnlyStoreWritesNothing) {
    DataStore store(std::nullopt);
    store.setCountryCode("DE");
    EXPECT_TRUE(store.writeToFileAndWait(true));
    EXPECT_TRUE(store.writeToFileAndWait(false));
    DataStore::FlushAll();
    EXPECT_TRUE(hostkit::fs::List(hostkit::fs::DocumentsDir()).empty());
}

TEST_F(DataStoreTest, EveryKeyAndRecordKindSurvivesALaunch) {
    {
        DataStore store(std::string("Terms_DataStore"));
        auto record = FilledRecord();
        record->htmlConversionControllerFormat = "https://terms.example/clean?url=%@";
        record->saveStoredConfig(store);
        auto user = std::make_shared<UserSharedData>();
        user->ageCompliance = AgeCompliance::initWithAgeComplianceType(2);
        store.dictionary()["userData"] = std::static_pointer_cast<StoreRecord>(user);
        store.dictionary()["ClientFactory_UserID"] = std::string("0A1B2C3D-0000-4000-8000-000000000001");
        store.dictionary()["lone"] = std::static_pointer_cast<StoreRecord>(AgeCompliance::initWithAgeComplianceType(1));
        store.dictionary()["count"] = Number{'i', 7, 0.0};
        store.setCountryCode("KR");
        store.setFirstActivationTimestamp(hostkit::Date{1600000000.25});
        // The store holds the live record: a change after the save is written too.
        record->reacceptIsPending = false;
        EXPECT_TRUE(store.writeToFileAndWait(true));
    }
    DataStore store(std::string("Terms_DataStore"));
    EXPECT_EQ(store.countryCode(), "KR");
    EXPECT_EQ(store.firstActivationTimestamp(), (hostkit::Date{1600000000.25}));
    EXPECT_EQ(std::get<std::string>(store.dictionary().at("ClientFactory_UserID")),
              "0A1B2C3D-0000-4000-8000-000000000001");
    EXPECT_EQ(std::get<Number>(store.dictionary().at("count")), (Number{'i', 7, 0.0}));
    EXPECT_EQ(store.RecordFor<UserSharedData>("userData")->ageCompliance->name(), "over");
    EXPECT_EQ(store.RecordFor<AgeCompliance>("lone")->type, 1u);

    TermsSharedData loaded;
    loaded.htmlConversionControllerFormat = "set before loading";
    loaded.loadStoredConfig(store);
    auto expected = FilledRecord();
    expected->reacceptIsPending = false;
    ExpectSameState(loaded, *expected);
    EXPECT_FALSE(loaded.htmlConversionControllerFormat); // never archived
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(DataStoreTest, LoadingWithoutTermsDataChangesNothing) {
    DataStore store(std::nullopt);
    auto record = FilledRecord();
    record->htmlConversionControllerFormat = "kept %@";
    record->loadStoredConfig(store);
    ExpectSameState(*record, *FilledRecord());
    EXPECT_EQ(record->htmlConversionControllerFormat, "kept %@");
}

TEST_F(DataStoreTest, MissingArchiveKeysReadAsNoneOrFalse) {
    auto decoded = TermsSharedData::Decode({});
    EXPECT_FALSE(decoded->versionUserAccepted);
    EXPECT_FALSE(decoded->ageOfUserOnAccept);
    EXPECT_FALSE(decoded->ageGateRequired);
    EXPECT_FALSE(decoded->euDialogText);
    EXPECT_FALSE(decoded->lastTermsConfig);

    TermsSharedData fresh; // optional fields are written only when present
    fresh.versionUserAccepted.reset();
    hostkit::Dict archived = fresh.Encode();
    EXPECT_EQ(archived.count("versionUserAccepted"), 0u);
    EXPECT_EQ(archived.count("countryCode"), 0u);
    EXPECT_TRUE(archived.at("lastTermsConfig").IsNull());
}

TEST_F(DataStoreTest, TwoStoresOfOneIdShareTheFileAndTheLaterWriteWins) {
    DataStore first(std::string("Shared_Id"));
    DataStore second(std::string("Shared_Id"));
    first.setCountryCode("DE");
    second.setCountryCode("FR");
    first.writeToFileAndWait(false);
    second.writeToFileAndWait(false);
    DataStore::FlushAll();
    EXPECT_EQ(DataStore(std::string("Shared_Id")).countryCode(), "FR");

    second.clearData();
    DataStore::FlushAll();
    EXPECT_TRUE(second.dictionary().empty());
    EXPECT_TRUE(DataStore(std::string("Shared_Id")).dictionary().empty());
}

TEST_F(DataStoreTest, DamagedFilesReadAsEmptyWithALogLineAndAreReplacedOnWrite) {
    DataStore good(std::string("Terms_DataStore"));
    FilledRecord()->saveStoredConfig(good);
    DataStore::FlushAll();
    std::vector<uint8_t> valid = *hostkit::fs::ReadFile(StorePath("Terms_DataStore"));

    std::mt19937 random(7);
    std::vector<uint8_t> noise(300);
    for (auto& b : noise)
        b = static_cast<uint8_t>(random());
    auto foreign = [](hostkit::Value inner) {
        hostkit::Dict root;
        root["termsData"] = inner;
        return hostkit::archive::Encode(root);
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() / 2)},
        {"random", noise},
        {"foreign record", foreign(hostkit::Object{"NSEvilPayload", {}})},
        {"foreign nested record",
         foreign(hostkit::Object{"TermsSharedData", {{"lastTermsConfig", hostkit::Object{"Other", {}}}}})},
        {"array value", foreign(hostkit::Array{hostkit::Value(1)})},
        {"root not a dictionary", hostkit::archive::Encode(hostkit::Value("text"))},
    };
    for (const auto& [name, bytes] : cases) {
        WriteRaw("Damaged", bytes);
        DataStore store(std::string("Damaged"));
        EXPECT_TRUE(store.dictionary().empty()) << name;
        std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_EQ(lines[0].rfind("[Quarrow] Exception in data store readFromFile ", 0), 0u) << lines[0];

        store.setCountryCode("JP");
        EXPECT_TRUE(store.writeToFileAndWait(true)) << name;
        EXPECT_EQ(DataStore(std::string("Damaged")).countryCode(), "JP") << name;
    }
}

TEST_F(DataStoreTest, WrongValueKindsInsideARecordReadAsNone) {
    hostkit::Dict fields;
    fields["countryCode"] = hostkit::Value::Int(5);
    fields["ageOfUserOnAccept"] = hostkit::Value("twenty");
    fields["dateLastCheckedDate"] = hostkit::Value("yesterday");
    fields["ageGateRequired"] = hostkit::Value("yes");
    fields["hasAcceptedOnFirstRun"] = hostkit::Value::Int(1, 'B');
    hostkit::Dict root;
    root["termsData"] = hostkit::Object{"TermsSharedData", fields};
    WriteRaw("Terms_DataStore", hostkit::archive::Encode(root));

    DataStore store(std::string("Terms_DataStore"));
    TermsSharedData record;
    record.loadStoredConfig(store);
    EXPECT_FALSE(record.countryCode);
    EXPECT_FALSE(record.ageOfUserOnAccept);
    EXPECT_FALSE(record.dateLastCheckedDate);
    EXPECT_FALSE(record.ageGateRequired);
    EXPECT_TRUE(record.hasAcceptedOnFirstRun);
    EXPECT_FALSE(record.didUserAcceptTermsAboveCriteria());
}

TEST_F(DataStoreTest, FailedWritesAreLoggedAndKeepTheOldFile) {
    DataStore store(std::string("Terms_DataStore"));
    store.setCountryCode("DE");
    ASSERT_TRUE(store.writeToFileAndWait(true));

    store.setCountryCode("FR");
    hostkit::fault::Arm("fs.rename", {.times = 2});
    EXPECT_FALSE(store.writeToFileAndWait(true));
    EXPECT_TRUE(store.writeToFileAndWait(false)); // background: reports nothing to the caller
    DataStore::FlushAll();
    hostkit::fault::DisarmAll();
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("[Quarrow] Exception in data store writeToFile ", 0), 0u) << line;
    EXPECT_EQ(store.countryCode(), "FR"); // memory unchanged
    EXPECT_EQ(DataStore(std::string("Terms_DataStore")).countryCode(), "DE");
}

TEST_F(DataStoreTest, DerivedValues) {
    TermsSharedData fresh;
    EXPECT_EQ(fresh.minimumAgeOfUser(), 13);
    EXPECT_FALSE(fresh.didUserAcceptTermsAboveCriteria()); // age 0 is below 13
    EXPECT_EQ(fresh.millisSinceLastCheckedDate(), 978307200.0);

    struct Case {
        std::optional<int64_t> ageRequired;
        std::optional<int64_t> ageOnAccept;
        int64_t minimum;
        bool above;
    };
    for (const Case& c : {Case{16, 15, 16, false}, Case{16, 16, 16, true}, Case{std::nullopt, 0, 0, true},
                          Case{18, std::nullopt, 18, false}}) {
        TermsSharedData record;
        record.lastTermsConfig = std::make_shared<TermsServerData>();
        record.lastTermsConfig->ageRequired =
            c.ageRequired ? std::optional<Number>(Number{'q', *c.ageRequired, 0.0}) : std::nullopt;
        record.ageOfUserOnAccept =
            c.ageOnAccept ? std::optional<Number>(Number{'q', *c.ageOnAccept, 0.0}) : std::nullopt;
        EXPECT_EQ(record.minimumAgeOfUser(), c.minimum);
        EXPECT_EQ(record.didUserAcceptTermsAboveCriteria(), c.above);
    }

    const double now = hostkit::clock::WallSeconds();
    TermsSharedData checked;
    checked.dateLastCheckedDate = hostkit::Date{now - 100.0};
    EXPECT_DOUBLE_EQ(checked.millisSinceLastCheckedDate(), 100.0);
    checked.dateLastCheckedDate = hostkit::Date{now + 50.0};
    EXPECT_DOUBLE_EQ(checked.millisSinceLastCheckedDate(), -50.0);
}

} // namespace
} // namespace terms
