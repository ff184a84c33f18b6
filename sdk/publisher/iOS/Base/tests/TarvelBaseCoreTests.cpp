/*
 * Tests the core itself: its creation before main, the order of component stages, the state
 * changes and their fatal messages, registration, and the choice of configuration. Recording
 * components write each stage into one list, and host notifications or the TarvelBase functions
 * drive the core. Set-up and restore run in registration order, while suspend, cleanup and
 * teardown run in reverse. Tests that need another core drop the current one through injectMock,
 * and after a destroying quit they call revive first.
 */
#include "TarvelTestSupport.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppComponent.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"

#include "hostkit/app/App.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Qo::Tarvel::BaseInternal::TarvelCppComponent;
using Qo::Tarvel::BaseInternal::TarvelCppComponentManager;
using Qo::Tarvel::BaseInternal::TarvelCppComponentRegistrar;

// Two separate types without content, so that a lookup by type can find the right id and still
// fail on the type.
struct FirstPortable : TarvelCppComponent {};
struct SecondPortable : TarvelCppComponent {};

// Registered before main, in this order; the first creates the core.
const TarvelCppComponentRegistrar<FirstPortable> firstRegistrar("com.qo.tarvel.cpptest.first");
// Objects at namespace scope in one source file are initialised in the order they are written,
// which fixes the order of the two registrars.
const TarvelCppComponentRegistrar<SecondPortable> secondRegistrar("com.qo.tarvel.cpptest.second");
// Defined after the registrars, so it catches the core they created. Holding it keeps that core
// reachable after later tests have put others in its place.
const std::shared_ptr<TarvelBaseCore> coreBeforeMain = TarvelBaseCore::getInstance();

TEST(TarvelStartTest, RegistrarsCreateTheCoreBeforeMainAndRegisterInOrder) {
    ASSERT_TRUE(coreBeforeMain);
    std::vector<TarvelComponentRef> portable =
        coreBeforeMain->componentManager().getComponentList("com.qo.tarvel.cpptest.");
    // The size is asserted first because the next two lines index into the list.
    ASSERT_EQ(portable.size(), 2u);
    EXPECT_EQ(portable[0]->getComponentId(), "com.qo.tarvel.cpptest.first");
    EXPECT_EQ(portable[1]->getComponentId(), "com.qo.tarvel.cpptest.second");
    // The platform rows of this build come first, in table order.
    std::vector<std::string> ids;
    for (const auto& c : coreBeforeMain->componentManager().getComponentList("com.qo.tarvel."))
        ids.push_back(c->getComponentId());
    ASSERT_GE(ids.size(), 4u);
    EXPECT_GT(std::find(ids.begin(), ids.end(), "com.qo.tarvel.cpptest.first") - ids.begin(),
              std::find(ids.begin(), ids.end(), "com.qo.tarvel.base.localNotifications") - ids.begin());
    // The log row stands directly before the life cycle row in the platform table, so the distance
    // is exactly -1. Moving either row breaks this check.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "com.qo.tarvel.log") -
                  std::find(ids.begin(), ids.end(), "com.qo.tarvel.applicationlifecycle"),
              -1);
}

class TarvelBaseCoreTest : public SdkTest {
protected:
    // Registers recording components "test.a" and "test.b" and records the
    // set-up notification into the same list.
    void RegisterAB() {
        for (const char* id : {"test.a", "test.b"})
            core->componentManager().registerComponent(std::make_shared<RecordingComponent>(id, calls), id);
        // The notification goes into the same list as the stages, which proves that it is posted
        // after the last set-up and before the first restore.
        hostkit::notify::Center::Default().Observe(TARVEL_NOTIFICATION_COMPONENT_INDEPENDENT_SETUP_FINISHED, nullptr,
                                                   [this](const hostkit::notify::Note&) { calls.push_back("notify"); });
        // Drops whatever registration recorded, so each test compares from an empty list.
        calls.clear();
    }
    static void Post(const char* name) { hostkit::notify::Center::Default().Post(name); }

    std::vector<std::string> calls;
};

// A launch alone sets the core up automatically. A later setupTarvel call turns that into an
// explicit set-up without running the stages again.
TEST_F(TarvelBaseCoreTest, LaunchBackgroundForegroundRunStagesInOrder) {
    RegisterAB();
    Post(hostkit::notify::kDidFinishLaunching);
    EXPECT_EQ(calls, (std::vector<std::string>{"test.a.setup", "test.b.setup", "notify", "test.a.restore",
                                               "test.b.restore"}));
    EXPECT_EQ(core->state(), TarvelBaseCore::AutoSetUp);
    calls.clear();
    TarvelBase::setupTarvel(); // only adopts the automatic set-up
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(core->state(), TarvelBaseCore::SetUp);
    Post(hostkit::notify::kDidEnterBackground);
    Post(hostkit::notify::kWillEnterForeground);
    // Suspend goes from b to a and resume from a to b, so what came up last goes down first.
    EXPECT_EQ(calls, (std::vector<std::string>{"test.b.suspend", "test.a.suspend", "test.a.resume", "test.b.resume"}));
}

// Without an explicit set-up nobody is expected to call teardownTarvel, so terminate brings the
// components down itself. Cleanup finishes for all of them before the first teardown starts.
TEST_F(TarvelBaseCoreTest, TerminateAfterLaunchTearsDownAndDestroysUntilRevive) {
    RegisterAB();
    Post(hostkit::notify::kDidFinishLaunching);
    calls.clear();
    Post(hostkit::notify::kWillTerminate);
    EXPECT_EQ(calls, (std::vector<std::string>{"test.b.cleanup", "test.a.cleanup", "test.b.teardown",
                                               "test.a.teardown"}));
    // After the destruction getInstance returns null instead of making a new core, and stays that
    // way until revive.
    EXPECT_FALSE(TarvelBaseCore::getInstance());
    EXPECT_FALSE(TarvelBase::getComponent("test.a"));
    TarvelBaseCore::revive();
    auto fresh = TarvelBaseCore::getInstance();
    ASSERT_TRUE(fresh);
    // The fixture still holds the old core, so its address cannot be reused and the comparison is
    // meaningful.
    EXPECT_NE(fresh, core);
}

// The application host drives the stages: launch, background, foreground
// and the terminate that ends the run reach the core as notifications.
TEST_F(TarvelBaseCoreTest, ScriptedLaunchThroughTheApplicationHost) {
    RegisterAB();
    struct Game : hostkit::app::Delegate {
        bool DidFinishLaunching(const hostkit::Value&) override { return true; }
    } game;
    // The script is queued before Run, which then plays it and returns the value of the quit
    // entry, here 0.
    ASSERT_TRUE(hostkit::app::Play(nlohmann::json::parse(R"([
        {"t": 100, "lifecycle": "background"},
        {"t": 200, "lifecycle": "foreground"},
        {"t": 300, "quit": 0}
    ])")));
    EXPECT_EQ(hostkit::app::Run(game), 0);
    // One full run, with set-up and restore forwards and the stages that take components down in
    // reverse.
    EXPECT_EQ(calls, (std::vector<std::string>{"test.a.setup", "test.b.setup", "notify", "test.a.restore",
                                               "test.b.restore", "test.b.suspend", "test.a.suspend", "test.a.resume",
                                               "test.b.resume", "test.b.cleanup", "test.a.cleanup", "test.b.teardown",
                                               "test.a.teardown"}));
    EXPECT_FALSE(TarvelBaseCore::getInstance());
}

TEST_F(TarvelBaseCoreTest, StateTableWithItsMessages) {
    struct Case {
        // Each letter is one call on the core, carried out from left to right in the switch below.
        std::string actions; // L launch, S setup, T teardown, Q terminate, R restart(3)
        int state;           // -1: destroyed
        const char* message; // the last fatal line, or "" for none
    };
    // Trace of SQT: S sets up explicitly and gives state 2, Q waits for the teardown in state 4,
    // and T destroys the core. In LT the set-up was automatic, so T is refused and the state stays
    // 1. In STL the launch after an explicit teardown does not set up again, so the state stays 3.
    const Case cases[] = {
        {"T", 0, "Cannot teardownTarvel() before setupTarvel()."},
        {"Q", 0, "No app start before app quit, something must be wrong."},
        {"R", 0, "Should not happen, getInstance should ensure active instance"},
        {"SS", 2, "Multiple setupTarvel() calls without teardownTarvel()."},
        {"LT", 1, "Cannot teardownTarvel() before setupTarvel()."},
        {"LS", 2, ""},
        {"STT", 3, "Multiple teardownTarvel() calls without setupTarvel()."},
        {"STS", 2, ""},
        {"STR", 3, "Should not happen, getInstance should ensure active instance"},
        {"STL", 3, ""},
        {"SQ", 4, ""},
        {"SQS", 4, "Multiple setupTarvel() calls without teardownTarvel()."},
        {"SQQ", 4, "Double app quit, something must be wrong."},
        {"SQR", 4, "Cannot restart Tarvel when app is quiting"},
        {"SQT", -1, ""},
    };
    WriteInfo(R"({"CFBundleIdentifier":"com.tandrel.qv3"})"); // the backend environment reads it
    // The network's reachability check is held unanswered, so every case runs
    // on the status presumed from the route. A check answered "unreachable"
    // before the environment restores would subscribe the environment to status
    // changes, and the next set-up's change of status would reach for the
    // network before the core is active again: a message no case is about.
    hostkit::testing::LoopbackServer server;
    // The server and the held reply live outside the loop, so they cover the cores of all cases.
    hostkit::testing::Reply held;
    held.hold = true;
    server.Route("HEAD", "/check", held);
    hostkit::settings::Override("tarvel.network.primaryCheckUrl", server.Url("/check"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        TarvelBaseCore::injectMock(nullptr);
        // This reference keeps the core object alive even where a case destroys the instance, so
        // its state and component manager can still be read below.
        auto sdk = TarvelBaseCore::getInstance();
        // Messages from creating the core are dropped, so the fatal lines collected later come
        // from the actions.
        Lines();
        for (char a : c.actions) {
            switch (a) {
            case 'L': sdk->onApplicationLaunchWithOptions({}); break;
            case 'S': sdk->setup(); break;
            case 'T': sdk->teardown(); break;
            case 'Q': sdk->onApplicationTerminate(); break;
            case 'R': sdk->restartWithConfiguration(3); break;
            }
        }
        std::vector<std::string> fatal;
        for (const std::string& l : Lines())
            if (l.rfind("TRV_FATAL>", 0) == 0)
                fatal.push_back(l);
        if (c.state < 0) {
            EXPECT_FALSE(TarvelBaseCore::getInstance());
            // Without this the next case would get a null core from getInstance.
            TarvelBaseCore::revive();
        } else {
            EXPECT_EQ(sdk->state(), c.state);
        }
        // An empty message means that no fatal line is allowed. Otherwise the last one has to
        // contain the text, and earlier ones are tolerated.
        if (*c.message) {
            ASSERT_FALSE(fatal.empty());
            EXPECT_NE(fatal.back().find(c.message), std::string::npos) << fatal.back();
        } else {
            // The streamed part is evaluated on failure alone, so front is not called on an empty
            // list.
            EXPECT_TRUE(fatal.empty()) << fatal.front();
        }
        // The next case drops this core. Its components are brought down
        // first, so no network work of theirs is still running and reaching
        // for the next case's core.
        if (sdk->componentManager().stage() != TarvelComponentManager::NOTHING) {
            sdk->componentManager().cleanup();
            sdk->componentManager().teardown();
        }
    }
}

// After an explicit set-up a terminate just marks the quit as pending and leaves the rest to the
// host's teardownTarvel. That call then destroys the core without running a component stage, in
// contrast to a quit after a launch alone.
TEST_F(TarvelBaseCoreTest, QuitPendingTeardownRunsNoStage) {
    RegisterAB();
    TarvelBase::setupTarvel();
    calls.clear();
    Post(hostkit::notify::kWillTerminate);
    EXPECT_EQ(core->state(), TarvelBaseCore::QuitPending);
    TarvelBase::teardownTarvel();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(TarvelBaseCore::getInstance());
}

// Access through TarvelBase needs an active core. Before set-up and after teardown it returns null
// or an empty list and logs a fatal line, and the line after a teardown has its own text.
TEST_F(TarvelBaseCoreTest, AccessBeforeSetupIsRefusedWithTheFatalLine) {
    Lines();
    EXPECT_FALSE(TarvelBase::getComponent("com.qo.tarvel.log"));
    EXPECT_TRUE(TarvelBase::getComponentList("").empty());
    EXPECT_TRUE(Contains(Lines(), "TRV_FATAL>") );
    TarvelBase::setupTarvel();
    EXPECT_TRUE(TarvelBase::getComponent("com.qo.tarvel.log"));
    TarvelBase::teardownTarvel();
    Lines();
    EXPECT_FALSE(TarvelBase::getComponent("com.qo.tarvel.log"));
    EXPECT_TRUE(Contains(Lines(), "Accessing comopnent after tear down, call setupTarvel() explicitly again to activate it."));
}

TEST_F(TarvelBaseCoreTest, ReRegistrationWhileSuspendedBringsBothToTheStage) {
    RegisterAB();
    Post(hostkit::notify::kDidFinishLaunching);
    Post(hostkit::notify::kDidEnterBackground);
    calls.clear();
    // Set after the launch, since setting it earlier would be undone; the message checked at the
    // end needs the low threshold.
    TarvelLog::getComponent().setThresholdLevel(0); // the log's set-up read its level
    std::vector<std::string> newCalls;
    // The old component is resumed before cleanup and teardown, so it leaves from a running stage.
    // The new one catches up through set-up and restore to suspend, the stage of the manager.
    // Nothing is recorded for test.b, which stays as it was.
    core->componentManager().registerComponent(std::make_shared<RecordingComponent>("test.a", newCalls), "test.a");
    EXPECT_EQ(calls, (std::vector<std::string>{"test.a.resume", "test.a.cleanup", "test.a.teardown"}));
    EXPECT_EQ(newCalls, (std::vector<std::string>{"test.a.setup", "test.a.restore", "test.a.suspend"}));
    std::vector<TarvelComponentRef> list = core->componentManager().getComponentList("test.");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->getComponentId(), "test.a"); // kept its place
    EXPECT_TRUE(Contains(Lines(), "Register module(overwrite): test.a"));
}

TEST_F(TarvelBaseCoreTest, RegistrationErrorsAndListOrders) {
    auto& manager = core->componentManager();
    Lines();
    // Three registrations that must fail with a log line each: an empty id, a null component and a
    // class name nobody registered.
    manager.registerComponent(std::make_shared<RecordingComponent>("x", calls), "");
    manager.registerComponent(nullptr, "test.null");
    manager.registerComponentClass("NoSuchClass", "test.class");
    std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Contains(lines, "TRV_FATAL>Component> Cannot register component without valid componentId"));
    EXPECT_TRUE(Contains(lines, "Try to register invalid component with id: test.null"));
    EXPECT_TRUE(Contains(lines, "Cannot find class with name NoSuchClass"));
    EXPECT_FALSE(manager.getComponent("test.null"));

    // Ties a name to a factory, which registerComponentClass below looks up to make the component.
    TarvelComponentManager::registerClass("RecordingClass",
                                          [this] { return std::make_shared<RecordingComponent>("test.c", calls); });
    manager.registerComponentClass("RecordingClass", "test.c");
    manager.registerComponent(std::make_shared<RecordingComponent>("test.b", calls), "test.b");
    std::vector<std::string> prefixed, all;
    // A prefix lists in registration order, so test.c precedes test.b. The empty prefix walks the
    // map instead and gives the ids sorted.
    for (const auto& c : manager.getComponentList("test."))
        prefixed.push_back(c->getComponentId());
    for (const auto& c : manager.getComponentList(""))
        all.push_back(c->getComponentId());
    EXPECT_EQ(prefixed, (std::vector<std::string>{"test.c", "test.b"})); // registration order
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));                  // the map's order
}

TEST_F(TarvelBaseCoreTest, RestartWithConfiguration) {
    RegisterAB();
    TarvelBase::setupTarvel();
    calls.clear();
    // A restart with 5 is refused: no stage runs and the configuration stays 3.
    TarvelBase::restartWithConfiguration(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(TarvelBase::getConfiguration(), 3);
    // An accepted restart takes the components down and up again within the same core, which ends
    // in the set-up state.
    TarvelBase::restartWithConfiguration(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"test.b.cleanup", "test.a.cleanup", "test.b.teardown",
                                               "test.a.teardown", "test.a.setup", "test.b.setup", "notify",
                                               "test.a.restore", "test.b.restore"}));
    EXPECT_EQ(TarvelBase::getConfiguration(), 2);
    EXPECT_EQ(core->state(), TarvelBaseCore::SetUp);
}

TEST_F(TarvelBaseCoreTest, ConfigurationFromTheInfoDictionary) {
    struct Case {
        const char* info;
        int configuration;
        bool warned;
    };
    // The names int, stage and manual are accepted as written. A missing entry, a name in other
    // letter case, a number, and custom, though it is the name of 4, fall back to 3 with a
    // warning.
    for (const Case& c : {Case{"{}", 3, true}, Case{R"({"TarvelConfiguration":"int"})", 1, false},
                          Case{R"({"TarvelConfiguration":"stage"})", 2, false},
                          Case{R"({"TarvelConfiguration":"manual"})", 5, false},
                          Case{R"({"TarvelConfiguration":"custom"})", 3, true},
                          Case{R"({"TarvelConfiguration":"Live"})", 3, true},
                          Case{R"({"TarvelConfiguration":4})", 3, true}}) {
        SCOPED_TRACE(c.info);
        WriteInfo(c.info);
        // Lowered before the new core is made, because the configuration is read and the warning
        // logged while getInstance creates it.
        TarvelLog::getComponent().setThresholdLevel(0);
        TarvelBaseCore::injectMock(nullptr);
        Lines();
        auto sdk = TarvelBaseCore::getInstance();
        EXPECT_EQ(sdk->configuration(), c.configuration);
        // Comparing with the flag also fails when a valid name causes a warning.
        EXPECT_EQ(Contains(Lines(), "Cannot find valid TarvelConfiguration from main info plist"), c.warned);
    }
    EXPECT_EQ(TarvelBase::configurationToName(4), "custom");
    // Valid numbers lie between 1 and 5, so 0 and 6 just outside are unknown. In the other
    // direction 0 stands for a name that was not recognised, and letter case counts.
    EXPECT_EQ(TarvelBase::configurationToName(0), "unknown");
    EXPECT_EQ(TarvelBase::configurationToName(6), "unknown");
    EXPECT_EQ(TarvelBase::configurationFromName("LIVE"), 0);
}

TEST_F(TarvelBaseCoreTest, PortableLookupByTypeLogsAWrongCast) {
    // The portable registry outlives the cores of the tests.
    EXPECT_TRUE(TarvelCppComponentManager::getComponent<FirstPortable>("com.qo.tarvel.cpptest.first"));
    Lines();
    // The id exists but belongs to FirstPortable, so the cast fails, which gives null and an error
    // line. An id that nobody registered gives null without any message, as the last two checks
    // show.
    EXPECT_FALSE(TarvelCppComponentManager::getComponent<SecondPortable>("com.qo.tarvel.cpptest.first"));
    EXPECT_TRUE(Contains(Lines(), "TRV_ERROR>CppComponentManager> getComponent(com.qo.tarvel.cpptest.first) : Error casting component"));
    EXPECT_FALSE(TarvelCppComponentManager::getComponent<SecondPortable>("com.qo.tarvel.cpp.none"));
    EXPECT_TRUE(Lines().empty());
}

} // namespace
