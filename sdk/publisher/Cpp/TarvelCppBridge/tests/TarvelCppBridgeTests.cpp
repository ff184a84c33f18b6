/*
 * Tests the C++ facade over the SDK: the error value, the shared pointer with its custom deleter,
 * logging, the environment and network getters, and persistence. The first two need no SDK state
 * and run as plain tests. The others use a fixture that sets up the SDK for each test, and they
 * often act through the facade and check through the platform class behind it, or the reverse, to
 * show that both see the same state.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppError.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Qo::Tarvel::Base {
namespace {

TEST(TarvelCppErrorTest, NullAndReasons) {
    TarvelCppError none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(none.getReason(), "");

    TarvelCppError copy;
    {
        TarvelCppError error(1006, "Empty response %d from server");
        EXPECT_FALSE(error.isNull());
        EXPECT_EQ(error.getReason(), "Empty response %d from server"); // not a format
        // The copy is read after the original has gone out of scope, so it has to keep the error's
        // data alive by itself.
        copy = error;
    }
    EXPECT_EQ(copy.getReason(), "Empty response %d from server");
    EXPECT_EQ(copy.getCode(), 1006);
    std::ostringstream text;
    text << copy << none;
    EXPECT_EQ(text.str(), "TarvelError(1006): Empty response %d from server Cause: null");
}

struct Holder {
    std::shared_ptr<int> reference;
};
// The deleter is a plain function without state of its own, so its count is kept at namespace
// scope.
int deletions = 0;
void CountingDeleter(Holder* h) {
    ++deletions;
    defaultDeleter(h);
}

TEST(SharedPointerTest, TheLastCopyCallsTheDeleterOnce) {
    // This pointer's use count shows from outside whether the Holder, which keeps a second
    // reference, still exists.
    auto platform = std::make_shared<int>(5);
    {
        SharedPointer<Holder> first(new Holder{platform}, &CountingDeleter);
        EXPECT_EQ(first.useCount(), 1);
        {
            SharedPointer<Holder> second = first;
            SharedPointer<Holder> third;
            third = second;
            EXPECT_EQ(first.useCount(), 3);
        }
        // Two of the three copies are gone, yet the deleter must wait for the last one. The count
        // of 2 on the next line also shows that copying the pointer does not copy the Holder.
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(platform.use_count(), 2);
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(platform.use_count(), 1); // the holder dropped its reference
}

class FacadeTest : public hostkit::testing::HostTest {
protected:
    FacadeTest() {
        hostkit::log::Capture(true);
        TarvelBaseCore::injectMock(nullptr);
        TarvelBase::setupTarvel();
        // Drops the lines written during setup, so that a test starts with an empty capture.
        hostkit::log::Take();
    }
    ~FacadeTest() override { TarvelBaseCore::injectMock(nullptr); }

    // The SDK's own threads may log while a test runs: keep only the lines of
    // the tag the test writes.
    static std::vector<hostkit::log::Line> TakeTagged(const std::string& tag) {
        std::vector<hostkit::log::Line> lines;
        // Taking empties the whole capture, so lines with other tags are lost to later calls. Tag
        // "T" matches a line such as "TRV_ERROR>T> text".
        for (hostkit::log::Line& line : hostkit::log::Take())
            if (line.text.find(">" + tag + "> ") != std::string::npos)
                lines.push_back(std::move(line));
        return lines;
    }
};

TEST_F(FacadeTest, Write2FiltersBeforeFormattingAndCutsAtTheBuffer) {
    // Level 200 lies below the threshold of 300, so the call must leave no line.
    TarvelLog::getComponent().setThresholdLevel(300);
    Log::getComponent().write2(200, "T", "%s", "below the threshold");
    EXPECT_TRUE(TakeTagged("T").empty());
    TarvelLog::getComponent().setThresholdLevel(0);
    Log::getComponent().write2(500, "T", "%s", std::string(20000, 'x').c_str());
    std::vector<hostkit::log::Line> lines = TakeTagged("T");
    ASSERT_EQ(lines.size(), 1u);
    // 20000 characters are cut to 16383, which is a 16384-byte buffer less its terminator. The
    // level and tag prefix is not counted in that limit.
    EXPECT_EQ(lines[0].text, "TRV_ERROR>T> " + std::string(16383, 'x'));
    EXPECT_EQ(Log::getComponent().getThresholdLevel(), 0);
}

TEST_F(FacadeTest, MissingComponentsReadAsEmpty) {
    VeltraEnvironment environment = VeltraEnvironment::getComponent();
    EXPECT_FALSE(environment.isDataAvailable());
    EXPECT_EQ(environment.getKorrinClientId(), "");
    EXPECT_EQ(environment.getServerUrlWithKey("veltra.user"), "");
    EXPECT_EQ(Network::getHttpProxy(), "");
    int ran = 0;
    TarvelCppAutoReleasePool::wrapThread([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace Qo::Tarvel::Base

namespace Qo::Tarvel::Base {
namespace {

TEST_F(FacadeTest, PersistenceStorageMapping) {
    PersistenceService service = PersistenceService::getComponent();
    struct Case {
        int storage;
        int32_t location;
    };
    // Storage values 0, 1 and 2 map to the same location number; the unknown values 3 and 9 fall
    // back to location 1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{9, 1}}) {
        SCOPED_TRACE(c.storage);
        Persistence handle =
            service.getPersistenceForTarvelComponent("test.facade", static_cast<Persistence::Storage>(c.storage));
        handle.setValue("k", "v" + std::to_string(c.storage));
        TarvelPersistenceRef store =
            TarvelPersistenceService::getPersistenceForTarvelComponent("test.facade", c.location);
        // Cases 1, 3 and 9 share one store, so the written text carries the storage number; a
        // value left by an earlier case cannot pass.
        EXPECT_EQ(store->getStringValue("k"), "v" + std::to_string(c.storage));
        EXPECT_EQ(handle.getStringValue("k"), "v" + std::to_string(c.storage));
    }
    // An empty component name yields a handle that can still be used: writes vanish and reads
    // return an empty string.
    Persistence none = service.getPersistenceForTarvelComponent("", Persistence::Document);
    none.setValue("k", "v");
    EXPECT_EQ(none.getStringValue("k"), "");
}

} // namespace
} // namespace Qo::Tarvel::Base
