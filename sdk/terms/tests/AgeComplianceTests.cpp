/*
 * Checks that the user's age compliance survives storage and that bad stored values read as
 * unknown. One test writes through a handler, flushes and reads with a new handler; another writes
 * an archive by hand, so that it can hold values the setter is not given here.
 */
#include "Session/FrabbinSharedDataHandler.h"

#include "hostkit/archive/Archive.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace terms {
namespace {

class AgeComplianceTest : public hostkit::testing::HostTest {};

TEST_F(AgeComplianceTest, Names) {
    // 7 stands for a number outside the known range.
    const std::pair<uint64_t, const char*> cases[] = {{0, "unknown"}, {1, "under"}, {2, "over"}, {7, "unknown"}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(AgeCompliance::initWithAgeComplianceType(type)->name(), name) << type;
}

TEST_F(AgeComplianceTest, HandlerReadsBackWhatTheLastOneStored) {
    {
        // The inner block destroys this handler before the next one is made, so the value has to
        // come from storage.
        FrabbinSharedDataHandler fresh;
        EXPECT_EQ(fresh.userAgeCompliance()->type, 0u);
        EXPECT_EQ(fresh.userAgeCompliance()->name(), "unknown");
        fresh.setUserAgeCompliance(AgeCompliance::initWithAgeComplianceType(2));
        // The record in memory and in the store's dictionary are one object.
        EXPECT_EQ(fresh.frabbinSharedDataStore->RecordFor<UserSharedData>("userData"), fresh.userData);
    }
    // The flush must come before the second handler, which reads what was stored.
    DataStore::FlushAll();
    FrabbinSharedDataHandler next;
    EXPECT_EQ(next.userAgeCompliance()->name(), "over");
}

TEST_F(AgeComplianceTest, OutOfRangeOrWrongArchivedValuesReadAsUnknown) {
    const hostkit::Value stored[] = {hostkit::Value::Int(3), hostkit::Value::Int(-1), hostkit::Value("over"),
                                     hostkit::Value()};
    for (const hostkit::Value& value : stored) {
        hostkit::Dict compliance;
        // The null case leaves the key out altogether, which covers an archive without a value.
        if (!value.IsNull())
            compliance["ageCompliance"] = value;
        hostkit::Dict root;
        root["userData"] =
            hostkit::Object{"UserSharedData", {{"userAgeCriteria", hostkit::Object{"AgeCompliance", compliance}}}};
        // The file has to be in place before the handler is made.
        ASSERT_TRUE(hostkit::fs::WriteFileAtomic(hostkit::fs::DocumentsDir() + "/Frabbin_Shared_DataStore",
                                                 hostkit::archive::Encode(root))
                        .ok());
        FrabbinSharedDataHandler handler;
        EXPECT_EQ(handler.userAgeCompliance()->type, 0u) << value.ToJson().dump();
    }
    // Something other than an AgeCompliance under "userAgeCriteria" is ignored.
    auto record = UserSharedData::Decode({{"userAgeCriteria", hostkit::Value::Int(2)}});
    // A 2 that was taken as the type would read as "over"; 0 shows it was not used.
    EXPECT_EQ(record->ageCompliance->type, 0u);
}

} // namespace
} // namespace terms
