// Purchases across kills: launches of the game as child processes on one
// data folder, each killed at a point of a grant, then launched again.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/services/tests/StoreTestKit.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"

extern char** environ;

namespace gametest {
namespace {

constexpr char kFromVar[] = "QV3_STORE_KILL_FROM";
constexpr char kPointVar[] = "QV3_STORE_KILL_POINT";
constexpr char kSkipVar[] = "QV3_STORE_KILL_SKIP";
constexpr char kBuyVar[] = "QV3_STORE_KILL_BUY";

// What one launch buys, in order: a permanent product, a pack, extra time
// outside a game (a stored credit).
constexpr StoreProductIndex kBought[] = {kProductNoAds, kProductPackClassic, kProductDMExtraTime};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Makes `to` a copy of the data folder `from`.
void CopyData(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// One launch of the game on the data the launch before left (its own data
// folder starts as a copy of it, and is left behind for the next launch).
class AppStoreKillChild : public StoreTest {
protected:
    AppStoreKillChild() {
        CopyData(Env(kFromVar), roots.Data());
        hostkit::prefs::testing::Forget();
        hostkit::store::testing::Relaunch();
        profile.LoadProfileHelper(L"Ada");
    }
};

TEST_F(AppStoreKillChild, DISABLED_Launch) {
    const std::string point = Env(kPointVar);
    const int skip = std::atoi(Env(kSkipVar).c_str());
    // "payment": paid on the purchase sheet, nothing delivered yet.
    if (!point.empty()) hostkit::fault::Arm(point == "payment" ? "store.paid" : point, {.skip = skip, .kill = true});
    StartStore(); // the transactions an earlier launch left unfinished arrive
    for (int i = 0; !Env(kBuyVar).empty() && i < static_cast<int>(std::size(kBought)); ++i) {
        AppStoreManager::Purchase(Wide(kBought[i]), L"Disabled", L"Off", L"Error", L"Again", L"Thanks", L"Enjoy",
                                  L"Cancel", L"OK", nullptr);
        Settle();
    }
    // The launch ends as the system ends an app, leaving its data folder for the next.
    std::_Exit(HasFailure() ? 1 : 0);
}

class AppStoreKillTest : public StoreTest {
protected:
    // Runs a launch on the data the last one left; answers whether it was killed.
    bool Launch(const std::string& point, int skip, bool buy) {
        const std::string temp = roots.Content() + "/../launch" + std::to_string(++mLaunches);
        std::filesystem::create_directories(temp);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
        env.push_back("TMPDIR=" + temp);
        env.push_back(std::string(kFromVar) + "=" + mLast);
        env.push_back(std::string(kPointVar) + "=" + point);
        env.push_back(std::string(kSkipVar) + "=" + std::to_string(skip));
        env.push_back(std::string(kBuyVar) + "=" + (buy ? "1" : ""));
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe", filter = "--gtest_filter=AppStoreKillChild.DISABLED_Launch",
                    disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        // The launch's temporary roots, in the temporary folder its process made.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp))
            if (entry.is_directory() && entry.path().filename().string().rfind("qv3-test-", 0) == 0)
                mLast = entry.path().string() + "/data";
        if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "launch " << point << " failed";
        return false;
    }

    // What the data folder holds after the launches.
    struct Held {
        bool noAds;
        int purchaseCount;
        int64_t classicSuper, classicTool;
        int64_t credit;
        size_t unfinished;
        bool operator==(const Held&) const = default;
    };
    int mLaunches = 0;
    std::string mLast; // the data folder the last launch left
    Held Stored() {
        CopyData(mLast, roots.Data());
        hostkit::prefs::testing::Forget();
        gAppNoAdPurchased = false;
        Profile stored;
        EXPECT_TRUE(stored.LoadProfileHelper(L"Ada"));
        hostkit::store::testing::Relaunch();
        return Held{gAppNoAdPurchased,
                stored.mPurchaseCount,
                *stored.SuperToolCounter(0),
                *stored.ToolCounter(0),
                ReadExtraTimeCredit(),
                hostkit::store::PaymentQueue::Default().Transactions().size()};
    }
};

TEST_F(AppStoreKillTest, EveryPurchaseIsGrantedExactlyOnceWhereverALaunchIsKilled) {
    const int64_t super = *profile.SuperToolCounter(0), tool = *profile.ToolCounter(0);
    ASSERT_TRUE(profile.WriteProfile());
    mLast = roots.Content() + "/../first";
    CopyData(roots.Data(), mLast);
    struct Case {
        const char* point;
        int skip; // the grants (or payments) let through before the kill
    };
    const Case cases[] = {{"payment", 1},
                          {"payment", 2},
                          {"appstore.grant.recorded", 1},
                          {"appstore.grant.recorded", 2},
                          {"appstore.grant.written", 1},
                          {"appstore.grant.written", 2},
                          {"appstore.grant.finished", 1},
                          {"appstore.grant.finished", 2}};
    Held expected{};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " after " + std::to_string(c.skip));
        const Held before = Stored();
        EXPECT_TRUE(Launch(c.point, c.skip, true)) << "the launch is killed";
        EXPECT_FALSE(Launch("", 0, false));
        // The killed purchase and those before it, each once; the extra time only when it was reached. Every
        // launch buys no-ads again, which counts as a purchase.
        const bool extraTime = c.skip == 2;
        expected = {true,
                    before.purchaseCount + 1 + (extraTime ? 1 : 0),
                    before.classicSuper + 20,
                    before.classicTool + 40,
                    before.credit + (extraTime ? 1 : 0),
                    0};
        EXPECT_EQ(Stored(), expected);
        EXPECT_FALSE(Launch("", 0, false));
        EXPECT_EQ(Stored(), expected) << "a further launch grants nothing again";
    }
    EXPECT_EQ(expected.classicSuper, super + 20 * static_cast<int64_t>(std::size(cases)));
    EXPECT_EQ(expected.classicTool, tool + 40 * static_cast<int64_t>(std::size(cases)));
}

} // namespace
} // namespace gametest
