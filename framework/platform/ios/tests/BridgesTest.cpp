// The platform query bridges against the host's screen, bundle, settings,
// preferences and notification centre.

#include <gtest/gtest.h>

#include <random>
#include <nlohmann/json.hpp>

#include "framework/platform/ios/bridges/ViloBridges.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/usernotif/UserNotif.h"

namespace Vilo {
namespace {

// Feeds the bridges through temporary bundle files, overridden settings, stored preferences and a
// settable clock, then compares their answers. Some bridges keep their first answer for the life
// of the process, so the fixture forgets those caches before and after each test. A test that
// changes the bundle description midway must also make the bundle itself forget what it read. The
// provisioning tests share one well-formed profile, which they wrap in binary bytes, cut short or
// damage at random.
class BridgesTest : public hostkit::testing::HostTest {
protected:
    // Forgotten at both ends: an answer kept by an earlier test would otherwise hide this one's
    // files, and this one's would leak into the next.
    BridgesTest() { bridges::testing::ForgetCaches(); }
    ~BridgesTest() override { bridges::testing::ForgetCaches(); }

    void Info(const std::string& json) {
        roots.WriteContent("Info.json", json);
        roots.WriteContent("Info.plist", "");
    }
    void Provision(const std::string& bytes) { roots.WriteContent("embedded.mobileprovision", bytes); }
};

TEST_F(BridgesTest, ScreenSizesTurnWithALandscapeStatusBar) {
    // The bounds are given upright, so a landscape status bar has to swap them.
    hostkit::settings::Override("screen.points", nlohmann::json::array({768, 1024}));
    hostkit::settings::Override("screen.scale", 2);
    struct Case {
        int statusBar;
        int w, h;
    };
    // Orientations 3 and 4 are the landscape ones. For 4, the points 768 by 1024 become 1024 by
    // 768, and at scale 2 the pixels are 2048 by 1536.
    for (const Case& c : {Case{4, 1024, 768}, Case{3, 1024, 768}, Case{1, 768, 1024}, Case{2, 768, 1024}}) {
        SCOPED_TRACE(c.statusBar);
        hostkit::ui::StatusBar::SetOrientation(c.statusBar);
        int w = 0, h = 0;
        GetScreenSizeInPoints(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        GetScreenSizeInPixels(nullptr, &w, &h);
        EXPECT_EQ(w, 2 * c.w);
        EXPECT_EQ(h, 2 * c.h);
        // Without a GL view the scale factor is 1.
        GetGLViewSize(nullptr, &w, &h);
        EXPECT_EQ(w, c.w);
    }
    // Bounds that are already wide stay as they are.
    hostkit::settings::Override("screen.points", nlohmann::json::array({1024, 768}));
    hostkit::ui::StatusBar::SetOrientation(1);
    float fw = 0, fh = 0;
    GetScreenSizeHelper(1, fw, fh);
    EXPECT_EQ(fw, 1024.0f);
    EXPECT_EQ(fh, 768.0f);
}

TEST_F(BridgesTest, StartupOrientationIsKeptAndSupportedOnesListed) {
    Info(R"({"UIInterfaceOrientation": "UIInterfaceOrientationLandscapeRight",
             "UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft",
                                                  "UIInterfaceOrientationLandscapeRight"]})");
    // The bundle names LandscapeRight while the status bar stands at 4, and the answer is 4. In
    // the table below the same name, with the bar at 3 and no supported list, gives 3.
    hostkit::ui::StatusBar::SetOrientation(4);
    EXPECT_EQ(GetStartupUIOrientation(), 4);
    hostkit::ui::StatusBar::SetOrientation(3);
    EXPECT_EQ(GetStartupUIOrientation(), 4) << "the first answer is kept";
    // Indexed by orientation number: the two listed landscapes are 3 and 4, while 0 and 5 lie just
    // outside the valid range of 1 to 4.
    const bool expected[] = {false, false, false, true, true, false};
    for (int o = 0; o <= 5; ++o) EXPECT_EQ(IsSupportedUIOrientation(o), expected[o]) << o;

    struct Case {
        const char* name;
        int statusBar, expected;
    };
    // Known names win over the status bar: UpsideDown gives 2 although the bar says 1. An empty
    // name follows the bar, and an unknown one such as "Sideways" gives 1 whatever the bar says.
    for (const Case& c : {Case{"UIInterfaceOrientationPortraitUpsideDown", 1, 2}, Case{"", 2, 2},
                          Case{"UIInterfaceOrientationLandscapeLeft", 3, 4}, Case{"Sideways", 3, 1},
                          Case{"UIInterfaceOrientationLandscapeRight", 3, 3}}) {
        SCOPED_TRACE(c.name);
        // Both caches must go, the bridges' kept orientation and the bundle's parsed description,
        // or each case would see the answer of the one before.
        bridges::testing::ForgetCaches();
        hostkit::bundle::testing::Forget();
        Info(std::string(R"({"UIInterfaceOrientation": ")") + c.name + "\"}");
        hostkit::ui::StatusBar::SetOrientation(c.statusBar);
        EXPECT_EQ(GetStartupUIOrientation(), c.expected);
    }
}

TEST_F(BridgesTest, BundleAndSystemFactsWithTheirFallbacks) {
    // A description without any keys brings out the fallbacks, which differ by type: empty text,
    // "---" for the short version and -1 for the number.
    Info("{}");
    EXPECT_EQ(SysGetProductVersion(), "");
    EXPECT_EQ(GetBundleShortVersionString(), L"---");
    EXPECT_EQ(GetBundleVersionInteger(), -1);
    EXPECT_EQ(GetBundleIdentifier(), "");
    EXPECT_EQ(ViloConstants::applicationName(), "");

    bridges::testing::ForgetCaches();
    hostkit::bundle::testing::Forget();
    Info(R"({"CFBundleVersion": "2301", "CFBundleShortVersionString": "2.3.1 \u00e9",
             "CFBundleIdentifier": "com.tandrel.qv3", "CFBundleName": "Quorvin"})");
    EXPECT_EQ(SysGetProductVersion(), "2301");
    EXPECT_EQ(GetBundleShortVersionString(), L"2.3.1 \u00e9");
    EXPECT_EQ(GetBundleVersionInteger(), 2301);
    EXPECT_EQ(GetBundleIdentifier(), "com.tandrel.qv3");
    EXPECT_EQ(ViloConstants::applicationName(), "Quorvin");

    EXPECT_EQ(SysGetHardwareInfoString(), "iPad7,5");
    // An overlong machine name is cut to 255 characters, and an empty one becomes "Unknown".
    hostkit::settings::Override("device.machine", std::string(300, 'x'));
    EXPECT_EQ(SysGetHardwareInfoString().size(), 255u);
    hostkit::settings::Override("device.machine", "");
    EXPECT_EQ(SysGetHardwareInfoString(), "Unknown");
    // The accented letter takes two bytes in UTF-8 and each byte outside ASCII turns into its own
    // question mark, hence two of them.
    hostkit::settings::Override("device.osVersionString", "Version 12.4 \xc3\xa9");
    EXPECT_EQ(SysGetOSVersionString(), "Version 12.4 ??");

    // The major number must be compared as a number: as text, "10.3" would sort before "7". A
    // version without a dot still counts, and an empty one does not.
    for (const auto& [version, seven] : {std::pair{"6.1.3", false}, {"7.0", true}, {"7", true}, {"10.3", true},
                                         {"", false}}) {
        hostkit::settings::Override("device.systemVersion", version);
        EXPECT_EQ(IsIOS7(), seven) << version;
    }
}

TEST_F(BridgesTest, NameFallsBackToTheLocalisedString) {
    // Without CFBundleName the name is looked up in the localised strings; with neither, as in the
    // test above, it is empty.
    Info("{}");
    roots.WriteContent("Localizable.strings.json", R"({"ViloAppFramework": "Framework App"})");
    EXPECT_EQ(ViloConstants::applicationName(), "Framework App");
}

TEST_F(BridgesTest, LocaleFacts) {
    // The first language in the list is the preferred one, and its region is cut off: "pt-BR"
    // gives "pt".
    hostkit::settings::Override("locale.languages", nlohmann::json::array({"pt-BR", "en-US"}));
    hostkit::settings::Override("locale.currency", "BRL");
    hostkit::settings::Override("locale.country", "BR");
    EXPECT_EQ(GetPreferredOSLang(), "pt");
    // The currency code is lowered, while the symbol and the country keep their capitals.
    EXPECT_EQ(GetCurrentCurrencyCode(), "brl");
    EXPECT_EQ(GetCurrentCurrencySymbol(), "BRL");
    EXPECT_EQ(GetCurrentCountryCode(), "BR");
}

TEST_F(BridgesTest, FoldersEndInASeparator) {
    Info("{}");
    // The closing separator lets a file name be appended directly.
    EXPECT_EQ(GetResourceFolder(nullptr), roots.Content() + "/");
    EXPECT_EQ(GetUserDataFolder(nullptr), hostkit::fs::DocumentsDir() + "/");
}

TEST_F(BridgesTest, RangeOfDataSearchesInsideTheRange) {
    const std::string text = "ab<?xml x</plist>";
    const std::vector<uint8_t> data(text.begin(), text.end());
    struct Case {
        const char* pattern;
        size_t start, length;
        std::optional<size_t> expected;
    };
    // The text is 17 bytes long with "</plist>" at 9 to 16. A range of 8 bytes from 9 just holds
    // it, and 7 bytes is one too few. Positions count from the start of the data, not of the
    // range: searching from 2 still answers 9. An empty pattern is never found, and a length
    // reaching past the end is accepted.
    for (const Case& c : {Case{"<?xml", 0, data.size(), 2}, Case{"</plist>", 2, data.size() - 2, 9},
                          Case{"</plist>", 9, 8, 9}, Case{"</plist>", 9, 7, std::nullopt},
                          Case{"", 0, data.size(), std::nullopt}, Case{"ab", 0, 0, std::nullopt},
                          Case{"ab", 1, data.size() - 1, std::nullopt}, Case{"ab", 10, 100, std::nullopt},
                          Case{"zz", 0, data.size(), std::nullopt}}) {
        EXPECT_EQ(RangeOfData(data, c.pattern, c.start, c.length), c.expected) << c.pattern << " " << c.start;
    }
}

// Covers what the parser has to handle: a document type line, a comment, nested and empty
// dictionaries, an array, a boolean, an integer and an escaped ampersand. It ends exactly with
// "</plist>", which the cutting tests rely on.
const char* kProfile = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>ApplicationIdentifierPrefix</key>
  <array><string>TEAM123456</string></array>
  <!-- a comment -->
  <key>Entitlements</key>
  <dict>
    <key>application-identifier</key><string>TEAM123456.com.tandrel.qv3</string>
    <key>aps-environment</key><string>development</string>
    <key>get-task-allow</key><true/>
  </dict>
  <key>Name</key><string>A &amp; B</string>
  <key>TimeToLive</key><integer>365</integer>
  <key>Empty</key><dict/>
</dict>
</plist>)";

TEST_F(BridgesTest, WithoutAProfileIdentifiersUseTheDefaults) {
    Info(R"({"CFBundleIdentifier": "com.tandrel.qv3"})");
    hostkit::settings::Override("app.defaultAppIdPrefix", "ABCDE12345");
    EXPECT_FALSE(GetEmbeddedProvision());
    // A missing profile means "production", whereas a profile that lacks the entry gives "none",
    // as a later test shows.
    EXPECT_EQ(GetAPSEnvironment(), "production");
    EXPECT_EQ(GetApplicationIdentifierPrefix(), "ABCDE12345");
    // The provisioned prefix does not take the default, so an empty answer here tells that no
    // profile supplied one.
    EXPECT_EQ(GetProvisionedAppIdPrefix(), "");
    EXPECT_EQ(GetApplicationIdentifier(), "ABCDE12345.com.tandrel.qv3");
}

TEST_F(BridgesTest, ProfileIsCutFromItsSignatureAndParsed) {
    Info(R"({"CFBundleIdentifier": "com.tandrel.qv3"})");
    // Binary signature bytes before; "</plist>" ends exactly at the end of the file.
    Provision(std::string("\x30\x82\x01\x00junk\0", 10) + kProfile);
    const std::optional<hostkit::Value> profile = GetEmbeddedProvision();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->Find("Name")->AsText(), "A & B");
    EXPECT_EQ(profile->Find("TimeToLive")->AsInt(), 365);
    EXPECT_TRUE(profile->Find("Entitlements")->Find("get-task-allow")->AsBool());
    EXPECT_EQ(GetApplicationIdentifierPrefix(), "TEAM123456");
    EXPECT_EQ(GetProvisionedAppIdPrefix(), "TEAM123456");
    // The entitlement and the prefix joined to the bundle identifier give the same text here, so
    // this does not tell which source was used.
    EXPECT_EQ(GetApplicationIdentifier(), "TEAM123456.com.tandrel.qv3");
    EXPECT_EQ(GetAPSEnvironment(), "development");
}

TEST_F(BridgesTest, ProfileWithoutTheEntriesAnswersNone) {
    Info(R"({"CFBundleIdentifier": "com.tandrel.qv3"})");
    hostkit::settings::Override("app.defaultAppIdPrefix", "ABCDE12345");
    // Parses correctly but has an empty prefix array and no entitlements, so the prefix falls back
    // to the setting.
    Provision(R"(<?xml version="1.0"?><plist><dict><key>ApplicationIdentifierPrefix</key><array/></dict></plist>)");
    EXPECT_EQ(GetAPSEnvironment(), "none");
    EXPECT_EQ(GetApplicationIdentifierPrefix(), "ABCDE12345");
    EXPECT_EQ(GetApplicationIdentifier(), "ABCDE12345.com.tandrel.qv3");
}

TEST_F(BridgesTest, JunkProfilesAreRefusedAndLookedForAgain) {
    Info("{}");
    const std::string good = kProfile;
    // In order: no markers, an end marker cut short, markers the wrong way round, a key without a
    // value, an unknown entity, mismatched tags, an integer without digits, and markers with
    // nothing between them.
    for (const std::string& junk :
         {std::string("no markers at all"), good.substr(0, good.size() - 3), std::string("</plist><?xml"),
          std::string("<?xml?><plist><dict><key>a</key></dict></plist>"),
          std::string("<?xml?><plist><dict><key>a</key><string>x &bogus; y</string></dict></plist>"),
          std::string("<?xml?><plist><array><string>a</array></plist>"),
          std::string("<?xml?><plist><integer>abc</integer></plist>"), std::string("<?xml</plist>")}) {
        SCOPED_TRACE(junk);
        Provision(junk);
        EXPECT_FALSE(GetEmbeddedProvision());
        EXPECT_EQ(GetAPSEnvironment(), "production");
    }
    // No cache is forgotten after the junk, so this succeeds only if each failure led to a fresh
    // look at the file.
    Provision(good);
    EXPECT_TRUE(GetEmbeddedProvision()) << "a failed look-up is not kept";
    Provision("no markers at all");
    EXPECT_TRUE(GetEmbeddedProvision()) << "a found profile is kept";
}

TEST_F(BridgesTest, RandomPropertyListsNeverCrash) {
    // The fixed seed makes every run use the same 2000 texts, so a crash can be repeated.
    std::mt19937 random(7);
    const std::string good = kProfile;
    for (int i = 0; i < 2000; ++i) {
        // Each round starts again from the good text; otherwise the damage would pile up and later
        // rounds would rarely get past the first tags.
        std::string text = good;
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = static_cast<char>(random()); break;
            case 1: text.erase(at, 1 + random() % 20); break;
            default: text.insert(at, text.substr(random() % text.size(), random() % 30)); break;
            }
            // Erasing may remove everything, and the next edit takes a remainder by the size,
            // which must not be zero.
            if (text.empty()) text = "<";
        }
        (void)ParseXmlPropertyList(text);
    }
    // Deep nesting is refused, not recursed into without end.
    std::string deep = "<plist>";
    for (int i = 0; i < 10000; ++i) deep += "<array>";
    EXPECT_FALSE(ParseXmlPropertyList(deep));
}

TEST_F(BridgesTest, StoredValuesRoundTrip) {
    EXPECT_EQ(ReadStringFromDefaults("name"), "");
    SaveStringToDefaults("name", "Ada");
    EXPECT_EQ(ReadStringFromDefaults("name"), "Ada");
    SaveIntToDefaults("count", 42);
    EXPECT_EQ(ReadStringFromDefaults("count"), "") << "a number is not a text";

    // The second argument does not stand in for a missing value: nothing is stored, true is
    // passed, and the answer is still false.
    EXPECT_FALSE(ReadBoolFromICloud("unlocked", true));
    SaveBoolToICloud("unlocked", true);
    EXPECT_TRUE(ReadBoolFromICloud("unlocked", false));
    SaveBoolToICloud("unlocked", false);
    EXPECT_FALSE(ReadBoolFromICloud("unlocked", true));

    hostkit::clock::testing::SetWall(1700000000);
    long first = 0, again = 0;
    // The first call stores the current time. The second, made with the clock 100000000 seconds
    // later, must return the stored one.
    GetAppInstallTimestamp(first);
    EXPECT_EQ(first, 1700000000);
    hostkit::clock::testing::SetWall(1800000000);
    hostkit::prefs::testing::Forget(); // a later launch reads the stored value
    GetAppInstallTimestamp(again);
    EXPECT_EQ(again, first);
}

TEST_F(BridgesTest, DatesUseATwelveHourClockInUtc) {
    // Midnight is written as 12, and there is no morning or afternoon mark: 13:05:09 reads
    // 01:05:09, and 1700000000, which is 22:13:20, reads 10:13:20.
    EXPECT_EQ(GetDateTImeBasedOnTimestamp(0), "1970-01-01 12:00:00");
    EXPECT_EQ(GetDateTImeBasedOnTimestamp(13 * 3600 + 5 * 60 + 9), "1970-01-01 01:05:09");
    EXPECT_EQ(GetDateTImeBasedOnTimestamp(1700000000), "2023-11-14 10:13:20");
}

TEST_F(BridgesTest, LocalNotificationsAreScheduledWithTheirSound) {
    ScheduleLocalNotifications(1700000000, L"Come back \u00e9\U0001F600");
    SaveStringToDefaults("unused", "");
    // The sound preference is read when a notification is scheduled, so the one already pending
    // stays silent and only the next gets the sound.
    hostkit::prefs::Open("standard")->Set("local_notifications_sound", true);
    ScheduleLocalNotifications(1700003600, L"Again");
    const std::vector<hostkit::usernotif::Request> pending = hostkit::usernotif::Pending();
    ASSERT_EQ(pending.size(), 2u);
    // The wide text must arrive as UTF-8: two bytes for the accented letter and four for the
    // emoji, which lies beyond the 16-bit range.
    EXPECT_EQ(pending[0].content.body, "Come back \xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(pending[0].content.sound, "");
    EXPECT_EQ(pending[1].content.sound, "alert.caf");
    EXPECT_EQ(pending[0].trigger, hostkit::usernotif::TriggerAt(1700000000));
}

TEST_F(BridgesTest, UrlsAreOpenedThroughTheHost) {
    EXPECT_TRUE(CanOpenURL("https://example.com"));
    EXPECT_FALSE(CanOpenURL("unknownscheme://x"));
    EXPECT_FALSE(CanOpenURL(nullptr));
    EXPECT_TRUE(iPhoneOSSysOpenURL("https://example.com/a"));
    // The answer of the open call comes from the host, so the same kind of address now reports
    // failure.
    hostkit::settings::Override("url.openResult", false);
    EXPECT_FALSE(iPhoneOSSysOpenURL("https://example.com/b"));
    // A lone 0xE9 byte is not valid UTF-8; it is widened to the character with the same number, as
    // in Latin-1.
    EXPECT_EQ(StringToNSString("a\xe9"), std::u16string(u"a\u00e9"));
}

} // namespace
} // namespace Vilo
