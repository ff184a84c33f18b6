/*
 * The iOS platform is run against the host's replacements for preferences, keychain, privacy
 * prompts, application events and web pages. Much of its work is queued, so a test calls a method,
 * lets Drain run the queues, and only then reads the results. Settings that steer an answer, such
 * as the system version or the player's reply to a prompt, are overridden before the call that
 * uses them. Preferences, the captured log and the consent detection outlive a single platform
 * object, which is why the fixture resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>
#include <nlohmann/json.hpp>

#include "hostkit/appevents/AppEvents.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/WebPage.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace ulqcentralservices {
namespace {

using hostkit::dispatch::testing::Drain;

class PlatformIOSTest : public hostkit::testing::HostTest {
protected:
    // The detection is reset through a free function because its result is kept outside the
    // platform object; left over from an earlier test, it would answer at once where a test
    // expects to wait. Capturing must be on before LogLines can return anything.
    PlatformIOSTest() {
        hostkit::prefs::testing::Forget();
        hostkit::log::Capture(true);
        testing::ResetCMPDetection();
    }
    // Clears the preferences again, so that nothing a test stored is left for tests with another
    // fixture.
    ~PlatformIOSTest() override { hostkit::prefs::testing::Forget(); }

    // The default root is just a non-null marker and must not be dereferenced; a null root is what
    // the platform reports as a destroyed view controller. The cast gives the tests the iOS-only
    // calls, such as openWebViews.
    std::shared_ptr<IOSPlatform> Make(void* root = reinterpret_cast<void*>(0x30)) {
        auto platform = std::static_pointer_cast<IOSPlatform>(createPlatformIOS([root] { return root; }));
        EXPECT_TRUE(Drain()); // the consent-management detection
        return platform;
    }
    // Taking the lines also empties the capture, so each call returns only what was logged since
    // the last one.
    std::vector<std::string> LogLines() {
        std::vector<std::string> out;
        for (const auto& line : hostkit::log::Take()) out.push_back(line.text);
        return out;
    }
};

// An install counts as new until a directory named "tags" exists in the private folder. The file
// of that name has to be removed first, or the directory could not be made in its place.
TEST_F(PlatformIOSTest, FilesAndNewInstall) {
    auto platform = Make();
    EXPECT_EQ(platform->platformName(), "ios");
    EXPECT_EQ(platform->privateFilePath("a/b"), hostkit::fs::CachesDir() + "/a/b");
    EXPECT_TRUE(platform->isNewInstall());
    platform->writePrivateData("tags", 1, reinterpret_cast<const uint8_t*>("x")); // a file is not the cache
    EXPECT_TRUE(platform->isNewInstall());
    // Removal takes the full path, whereas writePrivateData takes a name relative to the private
    // folder. The second removal finds nothing and says so with false.
    EXPECT_TRUE(platform->removePrivateData(platform->privateFilePath("tags")));
    EXPECT_FALSE(platform->removePrivateData(platform->privateFilePath("tags")));
    // With true, missing folders are created, parents included, and a second call on the existing
    // folder still succeeds. With false, a missing folder is only reported.
    EXPECT_TRUE(platform->checkPrivateDirectoryExists(platform->privateFilePath("tags/deep"), true));
    EXPECT_FALSE(platform->isNewInstall());
    EXPECT_TRUE(platform->checkPrivateDirectoryExists(platform->privateFilePath("tags/deep"), true));
    EXPECT_FALSE(platform->checkPrivateDirectoryExists(platform->privateFilePath("x/y"), false));
    // An MD5 digest has 16 bytes, and the caller provides the room. md5Bytes gives the digest as
    // 32 lower-case hex digits.
    uint8_t digest[16];
    platform->md5(3, reinterpret_cast<const uint8_t*>("abc"), digest);
    EXPECT_EQ(md5Bytes(*platform, 3, reinterpret_cast<const uint8_t*>("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // A random, version 4 UUID in upper case: the third group starts with 4 and the fourth with 8,
    // 9, A or B.
    EXPECT_TRUE(std::regex_match(platform->generateUUID(),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    EXPECT_NE(platform->generateUUID(), platform->generateUUID());
}

TEST_F(PlatformIOSTest, PropertiesAreTextsAndSecretsStayInTheKeychain) {
    auto platform = Make();
    auto* standard = hostkit::prefs::Open("standard");
    // Placed under the very name that reading "count" of "tagsIDs" looks up, group and name joined
    // by an underscore, but as an integer, to show that values other than text are passed over.
    standard->Set("tagsIDs_count", hostkit::prefs::Value(int32_t(5)));
    standard->Set("IABTCF_VendorConsents", hostkit::prefs::Value(std::string("0101")));
    platform->writeProperties("tagsIDs", {{"userID", "u1"}});
    platform->writeProperties("pincode", {{"identityPin", "4711"}});
    platform->writeProperties("agegate", {{"age", "MjAwMC0x"}, {"apply", "true"}});
    platform->writeProperties("pincode", {{"identityPin", "4712"}}); // replaced, not added
    std::map<std::string, std::string> out;
    platform->readProperties("tagsIDs", {"userID", "count", "absent"}, out);
    // Neither the integer nor the absent name leaves an entry, not even an empty one.
    EXPECT_EQ(out, (std::map<std::string, std::string>{{"userID", "u1"}}));
    out.clear();
    platform->readProperties("pincode", {"identityPin"}, out);
    // Results are added to the map without clearing it, so the two calls together fill out with
    // three entries.
    platform->readProperties("agegate", {"age", "apply"}, out);
    EXPECT_EQ(out, (std::map<std::string, std::string>{{"age", "MjAwMC0x"}, {"apply", "true"}, {"identityPin", "4712"}}));
    // The PIN and the age must not appear in the preferences. The choice is made for each property
    // and not for the group: "apply" belongs to "agegate" as well and is stored there in the open.
    EXPECT_EQ(standard->Get("pincode_identityPin"), std::nullopt);
    EXPECT_EQ(standard->Get("agegate_age"), std::nullopt);
    EXPECT_EQ(std::get<std::string>(*standard->Get("agegate_apply")), "true");
    // One item for the PIN, although it was written twice, and one for the age.
    EXPECT_EQ(hostkit::keychain::List({}).size(), 2u);
    for (const auto& line : LogLines()) EXPECT_EQ(line.find("4712"), std::string::npos) << line;
    // Shared properties are read by their full name, with no group put in front. An integer value
    // or an empty name gives an empty text.
    EXPECT_EQ(platform->readSharedProperty("IABTCF_VendorConsents"), "0101");
    EXPECT_EQ(platform->readSharedProperty("tagsIDs_count"), "");
    EXPECT_EQ(platform->readSharedProperty(""), "");
}

TEST_F(PlatformIOSTest, StringStoreLogAndToasts) {
    auto platform = Make();
    // Drops the lines logged while the platform was made, so that lines[0] is the first one this
    // test causes.
    LogLines();
    // 11 is the first number past the last key, 10, and -1 lies just below the first. Both are
    // logged and otherwise ignored.
    EXPECT_EQ(platform->getFromStringStore(StringStoreKey(11)), "");
    platform->setToStringStore(StringStoreKey(-1), "x");
    // Init and Destroy act as commands rather than as slots for values: after Destroy, the user ID
    // set in between is gone.
    platform->setToStringStore(StringStoreKey::Init, "ulqcentralservices");
    platform->setToStringStore(StringStoreKey::UserID, "u9");
    EXPECT_EQ(platform->getFromStringStore(StringStoreKey::UserID), "u9");
    platform->setToStringStore(StringStoreKey::Destroy, "ulqcentralservices");
    EXPECT_EQ(platform->getFromStringStore(StringStoreKey::UserID), "");
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[20 StringStore] Invalid Key: 11");
    EXPECT_EQ(lines[1], "[20 StringStore] Invalid Key: -1");

    // An empty text shows nothing, so the two calls leave a single record. Toasts are queued and
    // appear only after the Drain.
    platform->presentToast("");
    platform->presentToast("Warning");
    ASSERT_TRUE(Drain());
    auto ui = hostkit::record::Calls("ui");
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_EQ(ui[0].args.Find("text")->AsText(), "Warning");
}

TEST_F(PlatformIOSTest, TrackingPermission) {
    // The answer uses Apple's numbering, 2 for denied and 3 for authorized. Since expected is a
    // list, it also checks that the callback runs exactly once.
    struct Case {
        const char* os;
        int answer;
        std::vector<IDFAPermission> expected;
    };
    // 14.5 is the first version that asks. On 14.4 the prepared answer of 3 is ignored and the
    // result is NotApplicable.
    const Case cases[] = {{"14.4", 3, {IDFAPermission::NotApplicable}},
                          {"14.5", 3, {IDFAPermission::Authorized}},
                          {"16.0", 2, {IDFAPermission::Denied}}};
    for (const Case& c : cases) {
        hostkit::privacy::testing::Uninstall(); // each case a device of its own
        hostkit::settings::Override("device.systemVersion", c.os);
        hostkit::settings::Override("privacy.attAnswer", c.answer);
        auto platform = Make();
        std::vector<IDFAPermission> got;
        // The callback is not bound to the test's thread, so the list is guarded.
        std::mutex mutex;
        platform->requestTrackingPermission([&](IDFAPermission p) {
            std::lock_guard lock(mutex);
            got.push_back(p);
        });
        platform->requestTrackingPermission({}); // empty: nothing
        ASSERT_TRUE(Drain());
        EXPECT_EQ(got, c.expected) << c.os;
        EXPECT_EQ(platform->supportsAppTrackingTransparency(), c.expected[0] != IDFAPermission::NotApplicable);
        // Once the request is settled, the status can be read directly and agrees with what the
        // callback got.
        EXPECT_EQ(platform->requestTrackingStatus(), c.expected[0]);
    }
    // The lines of all three cases are taken together; only the 14.5 case can have logged the
    // authorized status.
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[UlqCentralServices] Privacy Status: ATTrackingManagerAuthorizationStatusAuthorized"),
              lines.end());
    // The identifier comes only with the player's leave to track.
    hostkit::settings::Override("privacy.idfa", "ab");
    hostkit::privacy::testing::Uninstall();
    hostkit::settings::Override("privacy.att", 2);
    // Denied tracking yields the all-zero identifier even though "ab" is set. With leave given,
    // the set identifier comes back in upper case.
    EXPECT_EQ(Make()->getIDFA(), "00000000-0000-0000-0000-000000000000");
    hostkit::settings::Override("privacy.att", 3);
    EXPECT_EQ(Make()->getIDFA(), "AB");
}

TEST_F(PlatformIOSTest, ConsentManagementDetectionAndForm) {
    hostkit::settings::Override("privacy.cmpRegion", true);
    hostkit::settings::Override("privacy.cmpAnswers", {{"IABTCF_PurposeConsents", "111"}, {"IABTCF_AddtlConsent", "1~"}});
    // Made directly and not through Make, whose Drain would finish the detection before the
    // requests below could be seen waiting. The null root is needed for the second form.
    auto platform = std::static_pointer_cast<IOSPlatform>(createPlatformIOS([] { return nullptr; }));
    std::vector<bool> answers;
    platform->requestCMPConsentInfo([&](bool show) { answers.push_back(show); });
    platform->requestCMPConsentInfo([&](bool show) { answers.push_back(show); });
    EXPECT_TRUE(answers.empty()); // detection still running
    ASSERT_TRUE(Drain());
    // Callbacks that come in during the detection are all kept and answered, not just the latest.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    platform->requestCMPConsentInfo([&](bool show) { answers.push_back(show); });
    EXPECT_EQ(answers.size(), 3u); // at once now

    std::vector<std::string> results;
    // Joins the flag, purposes, additional consent and error with bars, so a success reads
    // "required|111|1~|". The two unnamed texts are left out of the comparison.
    const auto record = [&](bool required, const std::string& purposes, const std::string&, const std::string&,
                            const std::string& additional, const std::string& error) {
        results.push_back(std::string(required ? "required" : "-") + "|" + purposes + "|" + additional + "|" + error);
    };
    platform->showCMPConsentForm(record, false, false);
    platform->showCMPConsentForm(record, false, true); // under age, and the view controller has gone
    ASSERT_TRUE(Drain());
    // Both calls have a null root, yet only the one with the last flag set fails for it. A failed
    // form still reports that consent is required, with the consent texts empty and the error
    // filled in.
    EXPECT_EQ(results, (std::vector<std::string>{"required|111|1~|", "required|||uiViewController was destroyed!"}));
    // Set only after the first two forms are done, so that it affects the third alone.
    hostkit::settings::Override("privacy.cmpError", "No form.");
    platform->showCMPConsentForm(record, true, false);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(results.back(), "required|||No form.");
}

TEST_F(PlatformIOSTest, EventsSchedulingAndWebPages) {
    auto platform = Make();
    std::vector<std::string> first, second;
    platform->registerApplicationEvent([&](const std::string& e) { first.push_back(e); });
    hostkit::appevents::Post(hostkit::appevents::Event::Pause);
    // A new registration replaces the old one: the first handler sees "pause" and nothing after
    // it. Events arrive within Post, so no Drain is needed here.
    platform->registerApplicationEvent([&](const std::string& e) { second.push_back(e); });
    hostkit::appevents::Post(hostkit::appevents::Event::Resume);
    EXPECT_EQ(first, std::vector<std::string>{"pause"});
    EXPECT_EQ(second, std::vector<std::string>{"resume"});

    std::atomic<int> ran{0};
    platform->scheduleEvent(250, [&] { ++ran; });
    // Draining before the clock moves shows that the event does not run early. After the 250 ms it
    // is merely due, and a second Drain lets it run.
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ran, 0);
    hostkit::clock::testing::Advance(250);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ran, 1);

    roots.WriteContent("p/index.html", "<html><head><title>P</title></head></html>");
    std::vector<std::string> pages;
    const auto done = [&](const std::string& r, const std::string& e) { pages.push_back(r + "|" + e); };
    // A bad URL opens no view and answers with an empty result and an error. The valid page stays
    // open, so its callback is not called yet.
    platform->showWebView("not a url", "{}", done);
    platform->showWebView("file://" + roots.Content() + "/p/index.html", R"({"scheme": "close://"})", done);
    ASSERT_TRUE(hostkit::testing::WaitFor([&] { return platform->openWebViews() == 1u; }));
    ASSERT_TRUE(Drain());
    EXPECT_EQ(pages, std::vector<std::string>{"|Invalid URL: not a url"});
    // Settings that are not JSON do not stop the page from being tried; the error is that of the
    // load. The failed page is not counted as open, so the count stays at 1.
    platform->showWebView("https://missing.test/", "not json", done); // not loopback: unreachable
    ASSERT_TRUE(hostkit::testing::WaitFor([&] { return pages.size() == 2u; }));
    EXPECT_EQ(pages.back(), "|The Internet connection appears to be offline.");
    EXPECT_EQ(platform->openWebViews(), 1u);

    // Without the bundled form both outputs keep what they held, hence the "kept". Once the files
    // exist, the URL points to the form and meta receives the content of the JSON file.
    std::string url, meta = "kept";
    platform->defaultConsentForm(url, &meta);
    EXPECT_EQ(url, "");
    EXPECT_EQ(meta, "kept");
    roots.WriteContent("UlqCentralServices.bundle/consentform.html", "<html/>");
    roots.WriteContent("UlqCentralServices.bundle/consentformMeta.json", R"({"noticeVersion": 1})");
    platform->defaultConsentForm(url, &meta);
    EXPECT_EQ(url, "file://" + roots.Content() + "/UlqCentralServices.bundle/consentform.html");
    EXPECT_EQ(meta, R"({"noticeVersion": 1})");
}

// A request's callback holds the platform, as the services' callbacks do; it
// ends on the URL-loading thread after the rest of the application let the
// platform go. The page the platform shows still belongs to the main queue.
TEST_F(PlatformIOSTest, APlatformEndedOnTheUrlThreadLetsItsPagesGoOnTheMainQueue) {
    hostkit::testing::LoopbackServer server;
    hostkit::testing::Reply held;
    // Holding the reply keeps the request, and with it the callback, alive until the test decides
    // to let it end.
    held.hold = true;
    server.Route("GET", "/slow", held);
    auto platform = Make();
    roots.WriteContent("p/index.html", "<html><head><title>P</title></head></html>");
    platform->showWebView("file://" + roots.Content() + "/p/index.html", R"({"scheme": "close://"})", nullptr);
    ASSERT_TRUE(hostkit::testing::WaitFor([&] { return platform->openWebViews() == 1u; }));
    // Weak pointers, here and for the platform below, let the test watch both objects without
    // keeping them alive.
    const std::weak_ptr<UCS_WebView> page = platform->webViews().front();
    platform->sendHTTPRequest(server.Url("/slow"), "GET", {}, "", HTTPOptions{},
                              [holder = std::shared_ptr<Platform>(platform)](int, const auto&, const auto&) {});
    // The request must have reached the server before the test lets go, so that the callback's
    // copy is certain to be the one still holding the platform.
    ASSERT_TRUE(hostkit::testing::WaitFor([&] { return server.Held() == 1; }));

    const std::weak_ptr<IOSPlatform> ended = platform;
    platform.reset();
    // Released only after the test's own reference is gone. In the other order the test could hold
    // the last one, and the platform would end on the wrong thread.
    server.Release();
    // The main queue does not run meanwhile.
    for (int waited = 0; !ended.expired() && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ended.expired());
    EXPECT_FALSE(page.expired()) << "the page went with the platform on the URL-loading thread";
    ASSERT_TRUE(Drain());
    // The page outlives its platform until the main queue runs; this Drain carries out its
    // release.
    EXPECT_TRUE(page.expired());
}

} // namespace
} // namespace ulqcentralservices
