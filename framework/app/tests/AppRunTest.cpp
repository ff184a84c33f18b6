// The application run headless: update steps on the virtual clock, scripted
// touches and keys through the app driver, safe deletion and the settings store.

#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/IAppDriver.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/events/Events.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/testing/Testing.h"

namespace {

using namespace Vilo;

// A widget that records what reaches it.
class Probe : public Widget {
public:
    explicit Probe(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~Probe() override { mLog->push_back(mName + ".deleted"); }
    void Update() override {
        Widget::Update();
        ++updates;
    }
    void Draw(Graphics*) override { ++draws; }
    void MouseDown(int x, int y, int button, int count) override {
        mLog->push_back(mName + ".down " + std::to_string(x) + "," + std::to_string(y) + " b" +
                        std::to_string(button) + " c" + std::to_string(count));
    }
    void MouseUp(int x, int y, int button, int) override {
        mLog->push_back(mName + ".up " + std::to_string(x) + "," + std::to_string(y) + " b" + std::to_string(button));
    }
    void MouseEnter() override { mLog->push_back(mName + ".enter"); }
    void MouseLeave() override { mLog->push_back(mName + ".leave"); }
    void KeyChar(wchar_t c) override { mLog->push_back(mName + ".char " + std::string(1, char(c))); }

    int updates = 0;
    int draws = 0;

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

class AppRunTest : public hostkit::testing::HostTest {
protected:
    AppRunTest() {
        hostkit::events::Clear();
        hostkit::prefs::testing::Forget();
        app = std::make_unique<ViloAppBase>();
        app->mAutoStartLoadingThread = false;
        app->mAppDriver->InitPreAppLaunch();
        screen.Create(app->mWidth, app->mHeight);
        app->mWidgetManager->mScreenImage = &screen;
        app->Start();
    }
    ~AppRunTest() override {
        app.reset();
        hostkit::events::Clear();
        hostkit::prefs::testing::Forget();
    }
    // Runs update steps until the virtual clock has moved on by ms.
    void RunFor(uint64_t ms) {
        const uint64_t end = hostkit::clock::MonotonicMs() + ms;
        while (hostkit::clock::MonotonicMs() < end) app->UpdateAppStep(nullptr);
    }

    std::unique_ptr<ViloAppBase> app;
    MemoryImage screen;
    std::vector<std::string> log;
};

TEST_F(AppRunTest, StepsUpdateAndDrawTheTreeOnTheVirtualClock) {
    Probe* widget = new Probe(&log, "a");
    widget->Resize(10, 10, 100, 50);
    app->mWidgetManager->AddWidget(widget);
    ASSERT_TRUE(app->UpdateApp());
    EXPECT_EQ(app->mUpdateCount, 1);
    RunFor(100);
    EXPECT_GE(app->mUpdateCount, 10);
    EXPECT_LE(app->mUpdateCount, 11);
    EXPECT_EQ(widget->updates, app->mUpdateCount);
    EXPECT_GT(widget->draws, 0);
    app->mWidgetManager->RemoveWidget(widget);
    delete widget;
}

TEST_F(AppRunTest, ScriptedTouchesAndTextReachTheWidgets) {
    Probe* button = new Probe(&log, "b");
    button->Resize(100, 100, 50, 20);
    button->mWantsFocus = true;
    app->mWidgetManager->AddWidget(button);
    ASSERT_TRUE(hostkit::events::Play(nlohmann::json::parse(R"([
        {"t": 0, "touch": {"id": 1, "phase": "began", "x": 110, "y": 105}},
        {"t": 20, "touch": {"id": 1, "phase": "ended", "x": 112, "y": 106}},
        {"t": 30, "text": "ok"}
    ])")));
    RunFor(60);
    const std::vector<std::string> expected = {"b.enter", "b.down 10,5 b0 c1", "b.up 12,6 b0", "b.leave",
                                               "b.char o", "b.char k"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(button->mHasFocus);
    app->mWidgetManager->RemoveWidget(button);
    delete button;
}

TEST_F(AppRunTest, SafeDeletionWaitsForItsDepth) {
    app->SafeDeleteWidget(new Probe(&log, "outer")); // depth 0
    app->mUpdateDepth = 2;
    app->SafeDeleteWidget(new Probe(&log, "nested"));
    app->SafeDeleteWidget(nullptr);
    app->mUpdateDepth = 1;
    app->ProcessSafeDeleteList();
    EXPECT_EQ(log, std::vector<std::string>{"nested.deleted"});
    app->mUpdateDepth = 0;
    app->ProcessSafeDeleteList();
    EXPECT_EQ(log, (std::vector<std::string>{"nested.deleted", "outer.deleted"}));
    EXPECT_TRUE(app->mSafeDeleteList.empty());
}

TEST_F(AppRunTest, WidgetsStillQueuedGoWithTheApplication) {
    app->SafeDeleteWidget(new Probe(&log, "closed"));
    app->mUpdateDepth = 2; // torn down in the middle of an update
    app->SafeDeleteWidget(new Probe(&log, "nested"));
    app.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"closed.deleted", "nested.deleted"}));
}

TEST_F(AppRunTest, SettingsRoundTripThroughTheStore) {
    EXPECT_FALSE(app->RegistryWriteInteger("X", 1)) << "no registry key yet";
    app->ReadFromRegistry();
    EXPECT_FALSE(app->RegistryReadInteger("InProgress", nullptr));

    app->SetString("RegistryKey", L"Studio\\Game");
    app->mMusicVolume = 0.856;
    app->mIsWindowed = false;
    app->Mute(true);
    app->ReadFromRegistry();
    int inProgress = 0;
    ASSERT_TRUE(app->RegistryReadInteger("InProgress", &inProgress));
    EXPECT_EQ(inProgress, 1);
    app->WriteToRegistry();

    ViloAppBase* raw = app.release();
    delete raw;
    hostkit::prefs::testing::Forget();
    app = std::make_unique<ViloAppBase>();
    app->SetString("RegistryKey", L"Studio\\Game");
    app->ReadFromRegistry();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.85);
    EXPECT_FALSE(app->mIsWindowed);
    EXPECT_EQ(app->mMuteCount, 0) << "automatic mutes are not stored";
    EXPECT_TRUE(app->mLastRunEndedCleanly);

    ViloString wide;
    EXPECT_TRUE(app->RegistryWriteString("name", ViloString(L"a\x4E2D" L"b")));
    std::string narrow;
    ASSERT_TRUE(app->RegistryReadString("name", &narrow));
    EXPECT_EQ(narrow, "a\x2D" "b");
    bool flag = false;
    EXPECT_TRUE(app->RegistryWriteBoolean("flag", true));
    EXPECT_FALSE(app->RegistryReadInteger("flag", &inProgress)) << "a truth value is not a number";
    ASSERT_TRUE(app->RegistryReadBoolean("flag", &flag));
    EXPECT_TRUE(flag);
    ASSERT_NE(hostkit::prefs::Open("com.Studio.Game"), nullptr);
}

TEST_F(AppRunTest, MutesKeepAutomaticMutesWithinAllMutes) {
    auto* sounds = static_cast<CoreAudioSoundManager*>(app->mSoundManager);
    app->Mute(true);
    EXPECT_EQ(sounds->VolumeOf(0), 0.0);
    app->SetSfxVolume(0.5);
    EXPECT_EQ(sounds->VolumeOf(0), 0.0);
    app->Unmute(false);
    EXPECT_EQ(app->mMuteCount, 0);
    EXPECT_EQ(app->mAutoMuteCount, 0);
    EXPECT_EQ(sounds->VolumeOf(0), 0.5);
    app->Unmute(false);
    EXPECT_EQ(app->mMuteCount, 0);
}

TEST_F(AppRunTest, TheLoadingThreadCompletesOnceOnTheMainThread) {
    struct LoadingApp : ViloAppBase {
        void LoadingThreadProc() override { mLoadingTasksDone = 3; }
        void LoadingThreadCompleted() override { ++completions; }
        int completions = 0;
    };
    app.reset();
    LoadingApp loading;
    loading.mLoadingTaskCount = 4;
    EXPECT_EQ(loading.GetLoadingThreadProgress(), 0.0);
    loading.Start();
    loading.StartLoadingThread(); // a second start does nothing
    while (!loading.mLoadingThreadCompleted) ViloSleep(0);
    EXPECT_EQ(loading.GetLoadingThreadProgress(), 0.75);
    for (int i = 0; i < 5; ++i) loading.UpdateApp();
    EXPECT_EQ(loading.completions, 1);
    EXPECT_EQ(loading.GetLoadingThreadProgress(), 1.0);
}

} // namespace

namespace {

// Z-order: children 0, 5, 5; a new 5 goes last; BringToBack puts it between
// the first two; a new 1 goes second. A child that removes itself mid-pass
// does not make the pass skip or repeat a sibling.
TEST_F(AppRunTest, ChildrenKeepZOrderAndSurviveSelfRemoval) {
    struct Leaver : Probe {
        using Probe::Probe;
        void Update() override {
            Probe::Update();
            if (mParent) mParent->RemoveWidget(this);
        }
    };
    WidgetManager& manager = *app->mWidgetManager;
    std::vector<std::unique_ptr<Probe>> widgets;
    for (int z : {0, 5, 5}) {
        widgets.push_back(std::make_unique<Probe>(&log, "w"));
        widgets.back()->mZOrder = z;
        manager.AddWidget(widgets.back().get());
    }
    auto added = std::make_unique<Leaver>(&log, "leaver");
    added->mZOrder = 5;
    manager.AddWidget(added.get());
    EXPECT_EQ(manager.mChildren.back(), added.get());
    manager.BringToBack(added.get());
    EXPECT_EQ(*std::next(manager.mChildren.begin()), added.get());
    auto low = std::make_unique<Probe>(&log, "low");
    low->mZOrder = 1;
    manager.AddWidget(low.get());
    EXPECT_EQ(*std::next(manager.mChildren.begin()), low.get());

    manager.UpdateFrame();
    EXPECT_FALSE(manager.HasWidget(added.get()));
    for (auto& w : widgets) EXPECT_EQ(w->updates, 1);
    EXPECT_EQ(low->updates, 1);
    manager.RemoveAllWidgets(false, false);
    EXPECT_TRUE(manager.mChildren.empty());
    log.clear();
}

} // namespace
