// The launch: the application's start values, the start mode from the stored
// and bundle versions, the last-played time, the server environment, and the
// whole sequence from the delegate to a drawing application, headless on EGL.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/ViloTime.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "hostkit/analytics/Analytics.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Ui.h"

namespace Vilo {
namespace {

// Each test builds its own application and delegate, often several in a row, so the fixture only
// resets the state that outlives them: the bridge caches, the registered driver and the server
// address.
class LaunchTest : public hostkit::testing::HostTest {
protected:
    LaunchTest() { bridges::testing::ForgetCaches(); }
    ~LaunchTest() override {
        bridges::testing::ForgetCaches();
        // The test body's application is already gone here, so the registered driver must not be
        // kept for the next test.
        SetAppDriver(nullptr);
        gServerURL.clear();
    }

    // Replaces the bundle's information. The loaded copy is forgotten first, so a test can call
    // this repeatedly, as the case loops do, and have the new values read. It must run before the
    // code that reads them.
    void Info(const std::string& json) {
        hostkit::bundle::testing::Forget();
        roots.WriteContent("Info.json", json);
        roots.WriteContent("Info.plist", "");
    }
    static std::optional<std::string> StoredVersion() {
        const std::optional<hostkit::Value> v = ReadArchivedDefault("appVersion");
        // A stored value that is not text counts as no version, the same as a missing one.
        if (v && v->Text()) return *v->Text();
        return std::nullopt;
    }
};

// An application that records the launch hooks in order.
class HookApp : public ViloAppBase {
public:
    HookApp() {
        mAutoStartLoadingThread = false;
        // These are set in the constructor so that they are in place before a delegate launches
        // the application and reads them.
        SetBoolean("drivers.ios.use_gles20", true);
        SetBoolean("drivers.ios.use_multitouch", false);
        mWidth = 64;
        mHeight = 48;
    }
    void PreDDInterfaceInitHook() override { hooks.push_back("PreDD"); }
    void PostDDInterfaceInitHook() override { hooks.push_back("PostDD"); }
    void InitHook() override { hooks.push_back("InitHook"); }
    void Init() override {
        // Recorded before the base class runs, so anything the base triggers would be listed after
        // it. InitHook is expected ahead of Init, which means it is called before initialization
        // begins and not from inside it.
        hooks.push_back("Init");
        ViloAppBase::Init();
    }
    void Start() override {
        hooks.push_back("Start");
        ViloAppBase::Start();
    }
    iPhoneOSAppDriver* driver() { return static_cast<iPhoneOSAppDriver*>(mAppDriver); }
    std::vector<std::string> hooks;
};

TEST_F(LaunchTest, StartModeFromStoredAndBundleVersions) {
    struct Case {
        const char* stored;  // null: none stored
        const char* bundle;  // null: none in the bundle
        int mode;
        const char* after;   // "appVersion" afterwards
    };
    // Mode 3 means a bundle version with nothing stored, 2 any difference between the two, and 1
    // an equal version or none in the bundle. A lower version counts as a difference too, as in
    // the last row. Without a bundle version the stored one is left as it was.
    const Case cases[] = {
        {"1.2.3", "1.2.4", 2, "1.2.4"},   {"1.2.4", "1.2.4", 1, "1.2.4"},
        {nullptr, "1.2.4", 3, "1.2.4"},   {"1.2.3", nullptr, 1, "1.2.3"},
        {nullptr, nullptr, 1, nullptr},
        // Different versions that the digit-joining comparison took as equal.
        {"1.01", "10.1", 2, "10.1"},      {"99999999999.9", "99999999999.8", 2, "99999999999.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " -> " + (c.bundle ? c.bundle : "-"));
        // Each case leaves its version behind, so it is removed before the next one, or the rows
        // with nothing stored would find it.
        hostkit::prefs::Open("standard")->Remove("appVersion");
        if (c.stored) {
            ASSERT_TRUE(SaveArchivedDefault("appVersion", hostkit::Value(c.stored)));
        }
        // With no bundle version the JSON is an empty object, so the short version is missing as
        // well and both parts of version_field read "(null)". Otherwise 1.2.4 gives "2.0 (1.2.4)".
        Info(c.bundle ? std::string(R"({"CFBundleShortVersionString": "2.0", "CFBundleVersion": ")") + c.bundle +
                            "\"}"
                      : std::string("{}"));
        ViloApplicationDelegate delegate;
        // Besides returning the mode, this call writes both defaults checked below, so it has to
        // come first and run once per case.
        EXPECT_EQ(delegate.getAppStartMode(), c.mode);
        EXPECT_EQ(StoredVersion(), c.after ? std::optional<std::string>(c.after) : std::nullopt);
        EXPECT_EQ(ReadStringFromDefaults("version_field"),
                  c.bundle ? "2.0 (" + std::string(c.bundle) + ")" : std::string("(null) ((null))"));
    }
    // The next launch with the same bundle version is an ordinary one.
    ViloApplicationDelegate delegate;
    // The information changes after the delegate was made, so the version is read at the call and
    // not at construction.
    Info(R"({"CFBundleVersion": "7"})");
    // The last case left 99999999999.8 stored, so 7 is a change. This call stores 7, and the next
    // one finds equal versions.
    EXPECT_EQ(delegate.getAppStartMode(), 2);
    EXPECT_EQ(delegate.getAppStartMode(), 1);
}

TEST_F(LaunchTest, LastPlayedIsThePreviousLaunch) {
    ViloApplicationDelegate delegate;
    hostkit::clock::testing::SetWall(1000);
    delegate.lastPlayedTimestamp();
    // Nothing was stored before, so the first launch reports its own time.
    EXPECT_EQ(gAppLastTimestamp, 1000);
    hostkit::clock::testing::SetWall(5000);
    // Drops the loaded preferences, so the 1000 below has to come from what the first call saved.
    hostkit::prefs::testing::Forget();
    delegate.lastPlayedTimestamp();
    EXPECT_EQ(gAppLastTimestamp, 1000);
    hostkit::clock::testing::SetWall(9000);
    ResetLastPlayedTimestamp(); // the bridge reaches the shared delegate
    // The second call reported 1000 but stored 5000, which is what the third one now finds.
    EXPECT_EQ(gAppLastTimestamp, 5000);
}

TEST_F(LaunchTest, ServerEnvironmentAndMetricsDebug) {
    // The address expected for the "int" environment comes from this setting.
    hostkit::settings::Override("metrics.testServerBase", "http://127.0.0.1:9/stats/");
    struct Case {
        const char* info;
        const char* server;
        bool debug;
    };
    // The lower-case text with "stage" and the JSON boolean with "live" leave debugging off; the
    // upper-case text with "int" turns it on and also sets the address.
    for (const Case& c : {Case{R"({"ServerEnvironment": "stage", "MetricsDebugEnabled": "true"})", "", false},
                          Case{R"({"ServerEnvironment": "live", "MetricsDebugEnabled": true})", "", false},
                          Case{R"({"ServerEnvironment": "int", "MetricsDebugEnabled": "TRUE"})",
                               "http://127.0.0.1:9/stats/", true}}) {
        SCOPED_TRACE(c.info);
        // The address is global and expected to stay empty in two of the cases, so a value from an
        // earlier test or case must not remain.
        gServerURL.clear();
        Info(c.info);
        ViloApplicationDelegate delegate;
        delegate.setServerEnvironment();
        EXPECT_EQ(gServerURL, c.server);
        EXPECT_EQ(gMetricsDebugEnabled, c.debug);
    }
}

TEST_F(LaunchTest, OnlyTheFirstDelegateIsShared) {
    // The test needs the shared place to be free, so no other delegate may be alive at this point.
    ViloApplicationDelegate first;
    EXPECT_EQ(ViloApplicationDelegate::sharedAppDelegate(), &first);
    EXPECT_TRUE(first.running());
    {
        ViloApplicationDelegate second;
        EXPECT_EQ(ViloApplicationDelegate::sharedAppDelegate(), &first);
        EXPECT_FALSE(second.running());
    }
    // The second delegate's destruction leaves the shared pointer alone, since it never held the
    // place.
    EXPECT_EQ(ViloApplicationDelegate::sharedAppDelegate(), &first);
}

TEST_F(LaunchTest, StartValuesOfTheApplication) {
    Info(R"({"CFBundleVersion": "4711"})");
    hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
    hostkit::settings::Override("screen.scale", 2);
    // The region plays no part for the languages that have their own code: "es-MX" gets the same
    // kind of code as the plain "fr". "pt-BR" shares its code with "en-GB", so a language without
    // its own falls back to English.
    for (const auto& [language, code] : {std::pair{"de-DE", 0x44454445}, {"fr", 0x46524652}, {"es-MX", 0x45534553},
                                         {"it", 0x49544954}, {"pt-BR", 0x454E5553}, {"en-GB", 0x454E5553}}) {
        hostkit::settings::Override("locale.languages", nlohmann::json::array({language}));
        // A new application is needed for each language, because the locale is settled during
        // construction.
        ViloAppBase app;
        EXPECT_EQ(app.mResourceManager->mLocale, code) << language;
    }
    ViloAppBase app;
    EXPECT_EQ(app.mProductVersion, "4711");
    EXPECT_EQ(app.mTitle, L"ViloApp");
    EXPECT_EQ(app.GetString("UP_TO_DATE_TITLE"), L"Up to Date");
    EXPECT_EQ(app.GetString("NEW_VERSION_BODY"),
              L"There is an update available for this product.  Would you like to visit the web site to download it?");
    // 1024 by 768 points at scale 2 make 2048 by 1536 pixels, which are then swapped.
    EXPECT_EQ(app.mScreenPixelWidth, 1536);
    EXPECT_EQ(app.mScreenPixelHeight, 2048) << "the larger side is kept as the height";
    // The table caps its index at 255. A sum of two bytes is at most 510, so 200 + 100 = 300 can
    // be looked up directly and gives 255.
    EXPECT_EQ(app.mAddClampTable[0], 0);
    EXPECT_EQ(app.mAddClampTable[255], 255);
    EXPECT_EQ(app.mAddClampTable[256], 255);
    EXPECT_EQ(app.mAddClampTable[511], 255);
    EXPECT_TRUE(app.mWriteFontCacheFiles);
    EXPECT_EQ(app.mMinAspect.mNumerator, 4);
    EXPECT_EQ(app.mWideAspect.mDenominator, 5) << "16:10 is kept as 8:5";
    EXPECT_TRUE(app.mCenterGameArea);
    EXPECT_TRUE(gIs3D);
    EXPECT_EQ(app.mColorDepth, 16);
    // The constructor already sets a start time. The comparison is exact, so it relies on the
    // clock standing still since then.
    EXPECT_EQ(app.mStartTime, static_cast<uint32_t>(ViloTime()));
    // Starting the application records when it started.
    hostkit::clock::testing::Advance(1500);
    app.mAutoStartLoadingThread = false;
    app.Start();
    // The clock has moved on by 1500, so the value from the constructor would no longer match.
    EXPECT_EQ(app.mStartTime, static_cast<uint32_t>(ViloTime()));
}

TEST_F(LaunchTest, DelegateBuildsTheWindowAndStartsTheApplication) {
    Info(R"({"CFBundleVersion": "3", "UIInterfaceOrientation": "UIInterfaceOrientationLandscapeRight"})");
    hostkit::settings::Override("screen.points", nlohmann::json::array({64, 48}));
    hostkit::settings::Override("screen.scale", 1);
    hostkit::settings::Override("attribution.advertiserId", "321");
    hostkit::settings::Override("attribution.conversionKey", "00112233445566778899aabbccddeeff");
    // Stored and bundle versions are equal, which alone would give mode 1; the 5 below therefore
    // comes from the launch options.
    ASSERT_TRUE(SaveArchivedDefault("appVersion", hostkit::Value("3")));
    // Declared outside the block so that the application outlives the delegate and its cleared
    // pointers can be checked afterwards.
    HookApp app;
    SetAppDriver(app.driver());
    {
        ViloApplicationDelegate delegate;
        EXPECT_TRUE(delegate.DidFinishLaunching(hostkit::Value(hostkit::Dict{{"url", hostkit::Value("qv3://x")}})));
        EXPECT_EQ(gAppStartMode, 5) << "launched with options";
        EXPECT_EQ(app.hooks, (std::vector<std::string>{"PreDD", "PostDD", "InitHook", "Init", "Start"}));

        iPhoneOSAppDriver* driver = app.driver();
        ASSERT_NE(delegate.view(), nullptr);
        EXPECT_EQ(driver->mGameView, delegate.view());
        EXPECT_TRUE(IsOpenGLES20(driver));
        ASSERT_NE(driver->mGraphicsDriver, nullptr);
        // The driver owns the graphics driver; the application holds a plain pointer to the same
        // object.
        EXPECT_EQ(app.mGraphicsDriver, driver->mGraphicsDriver.get());
        // The value UIKit uses for the landscape-right orientation named in the bundle
        // information.
        EXPECT_EQ(driver->GetUIOrientation(), 3);
        EXPECT_EQ(driver->mGLViewWidth, 64);
        EXPECT_EQ(driver->mGLViewHeight, 48);
        // The application's setting has to reach both the driver and the view.
        EXPECT_FALSE(driver->mMultiTouch);
        EXPECT_FALSE(delegate.view()->multipleTouch);
        EXPECT_EQ(app.mWidgetManager->mScreenImage, driver->mGraphicsDriver->GetScreenImage());
        EXPECT_EQ(app.mScreenBounds.width, 64);
        EXPECT_EQ(app.mScreenBounds.x, 0);

        hostkit::ui::Window& window = hostkit::ui::Window::Key();
        ASSERT_NE(window.RootViewController(), nullptr);
        const std::vector<hostkit::ui::View*>& inContainer = window.RootViewController()->view()->Children();
        EXPECT_EQ(inContainer, std::vector<hostkit::ui::View*>{delegate.view()});
        EXPECT_TRUE(hostkit::ui::StatusBar::Hidden());
        EXPECT_TRUE(window.HomeIndicatorAutoHidden());
        ASSERT_NE(delegate.viewController(), nullptr);
        EXPECT_TRUE(delegate.viewController()->PrefersHomeIndicatorAutoHidden());

        hostkit::ui::TextField* field = delegate.sharedUITextField();
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->hidden);
        EXPECT_EQ(field->Text(), U"Xx");
        EXPECT_EQ(field->font, (hostkit::ui::Font{"Arial", 24}));
        EXPECT_EQ(field->autocorrection, hostkit::ui::Autocorrection::No);
        // One bullet for each of the two characters in the field.
        EXPECT_EQ(field->DisplayedText(), U"\u2022\u2022") << "secure entry";
        EXPECT_FALSE(hostkit::ui::sim::TapClearButton(*field)) << "no clear button";
        EXPECT_FALSE(IsKeyboardShowing());
        ShowKeyboard();
        EXPECT_TRUE(IsKeyboardShowing());
        SetKeyBoardLayout(false);
        EXPECT_EQ(field->GetKeyboardType(), hostkit::ui::KeyboardType::NumbersAndPunctuation);
        HideKeyboard();
        EXPECT_FALSE(IsKeyboardShowing());

        EXPECT_TRUE(hostkit::analytics::IsConfigured());
        EXPECT_TRUE(hostkit::analytics::HasMessagingDelegate());
        const std::vector<hostkit::record::Call> attribution = hostkit::record::Calls("sim.attribution");
        // Guards the access to the first element below.
        ASSERT_FALSE(attribution.empty());
        EXPECT_EQ(attribution[0].args.Find("advertiserId")->AsText(), "321");
        // The record holds a marker in place of the configured conversion key.
        EXPECT_EQ(attribution[0].args.Find("key")->AsText(), hostkit::record::kRedacted);
    }
    // The delegate took the graphics driver down with its view.
    EXPECT_EQ(app.driver()->mGraphicsDriver, nullptr);
    // The application's pointer does not own anything, so it has to be cleared along with the
    // driver's, or it would point at a destroyed object.
    EXPECT_EQ(app.mGraphicsDriver, nullptr);
}

// The application's images outlive the view at the end of a run: the driver
// they were made on goes with the view, and they forget it.
TEST_F(LaunchTest, ImagesMadeOnTheGraphicsDriverOutliveIt) {
    Info("{}");
    hostkit::settings::Override("screen.points", nlohmann::json::array({32, 16}));
    hostkit::settings::Override("screen.scale", 1);
    HookApp app;
    SetAppDriver(app.driver());
    // Declared outside the delegate's block so that it outlives the graphics driver.
    std::unique_ptr<DeviceImage> image;
    {
        ViloApplicationDelegate delegate;
        ASSERT_TRUE(delegate.initApplicaion());
        ASSERT_NE(app.mGraphicsDriver, nullptr);
        image = std::make_unique<DeviceImage>(&app);
        image->Create(4, 4);
        EXPECT_EQ(image->graphicsDriver, app.mGraphicsDriver);
    }
    // The image's pointer was cleared when the driver went, so destroying the image afterwards has
    // no driver to call.
    EXPECT_EQ(image->graphicsDriver, nullptr);
    image.reset();
}

TEST_F(LaunchTest, WithoutEs20TheLaunchFallsBackToEs11) {
    Info("{}");
    hostkit::settings::Override("screen.points", nlohmann::json::array({32, 16}));
    hostkit::settings::Override("screen.scale", 1);
    HookApp app;
    SetAppDriver(app.driver());
    // Armed without a count, the fault hits the first attempt, the ES 2.0 context this application
    // asks for, and lets the next one through.
    hostkit::fault::Arm("gl.context");
    ViloApplicationDelegate delegate;
    EXPECT_TRUE(delegate.initApplicaion());
    EXPECT_FALSE(IsOpenGLES20(app.driver()));
    EXPECT_NE(app.driver()->mGraphicsDriver, nullptr);
}

TEST_F(LaunchTest, WithoutAnyGlContextTheLaunchStopsWithAMessage) {
    Info("{}");
    HookApp app;
    SetAppDriver(app.driver());
    // Capturing has to begin before the launch for the message to be found.
    hostkit::log::Capture(true);
    // Every attempt fails now, so the fallback that saves the previous test is refused too.
    hostkit::fault::Arm("gl.context", {.times = hostkit::fault::kForever});
    ViloApplicationDelegate delegate;
    EXPECT_FALSE(delegate.initApplicaion());
    EXPECT_EQ(delegate.view(), nullptr);
    EXPECT_EQ(app.driver()->mGraphicsDriver, nullptr);
    // Not even the first hook has run, so the context is settled before the application hears of
    // the launch.
    EXPECT_TRUE(app.hooks.empty()) << "the application is not started";
    // The message may be any of the captured lines and is matched by a part of its text, so other
    // output does not matter.
    bool told = false;
    for (const hostkit::log::Line& line : hostkit::log::Take())
        told = told || line.text.find("no OpenGL ES 2.0 or 1.1 context") != std::string::npos;
    EXPECT_TRUE(told);
}

} // namespace
} // namespace Vilo
