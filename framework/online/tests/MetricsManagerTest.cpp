// The metrics manager without the network: sampling, the shape of a report,
// launch sources, the device id, the shared keychain item and the analytics
// parameters.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "framework/foundation/JsonWriter.h"
#include "framework/online/MetricsAnalytics.h"
#include "framework/online/tests/MetricsTestKit.h"
#include "framework/platform/ios/IServiceDrivers.h"
#include "framework/platform/ios/app/ViloURL.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"

namespace Vilo::metricstest {
namespace {

// A report is admitted when its throttle is strictly greater than the sampling number. The
// throttle is the value of the type's entry in the document, else the default, and forcing puts 1
// in place of the default. An entry outranks forcing: 0.25 against 0.3 sends nothing even when
// forced. Since the comparison is strict, a sampling number of 1 shuts out even a forced report.
TEST_F(MetricsTest, SamplingAdmitsAReportOnlyWhenItsThrottleIsAboveTheSamplingNumber) {
    struct Case {
        const char* what;
        double defaultThrottle;
        const char* throttles; // null: no document
        double sampling;
        bool force;
        bool enabled;
        std::optional<double> admittedWith; // "SamplingProb", or no report
    };
    const char* quarter = R"({"Throttles": {"T": {"value": 0.25, "admin": false}}})";
    const Case cases[] = {
        {"default 0, no document", 0, nullptr, 0.0, false, true, std::nullopt},
        {"forced, no document", 0, nullptr, 0.999, true, true, 1.0},
        {"entry below the number, even forced", 0, quarter, 0.3, true, true, std::nullopt},
        {"entry above the number", 0, quarter, 0.2, false, true, 0.25},
        {"entry equal to the number", 0, quarter, 0.25, false, true, std::nullopt},
        {"entry without a value takes the default", 0.5, R"({"Throttles": {"T": {}}})", 0.4, false, true, 0.5},
        {"type without an entry takes the default", 0.1, R"({"Throttles": {"U": {"value": 1}}})", 0.05, false, true,
         0.1},
        {"document without throttles", 0.6, R"({"other": 1})", 0.5, false, true, 0.6},
        {"sampling number exactly 1 blocks even forced", 0, nullptr, 1.0, true, true, std::nullopt},
        {"disabled", 1, nullptr, 0.0, true, false, std::nullopt},
    };
    MetricsManager metrics;
    for (const Case& c : cases) {
        // The one manager serves all cases, so the queue is emptied to make each count 0 or 1.
        metrics.ClearReports();
        metrics.SetDefaultThrottle(c.defaultThrottle);
        // An empty StructuredData stands for having no throttle document at all.
        metrics.mThrottles = c.throttles != nullptr ? Json(c.throttles) : StructuredData();
        metrics.mSamplingNumber = c.sampling;
        metrics.Enable(c.enabled);
        metrics.BeginReport("T", "1.0", c.force);
        // When BeginReport turned the report down, this call and EndReport have no open report and
        // change nothing.
        metrics.ReportString("Field", "x");
        // Ending with true holds the report in the queue, where it can be looked at.
        metrics.EndReport(true);
        ASSERT_EQ(metrics.mReports.size(), c.admittedWith ? 1u : 0u) << c.what;
        if (c.admittedWith) {
            // SamplingProb records the throttle the report was admitted with, not the sampling
            // number. The fallback of -1 matches no case, so a missing key fails too.
            EXPECT_EQ(metrics.mReports[0]->mData.Root()->NumberForName("SamplingProb", -1), *c.admittedWith) << c.what;
        }
    }
}

TEST_F(MetricsTest, AReportHoldsTheStandardKeysThenTheCallersAndTheTimeOnlyWhenHeldOrOffline) {
    hostkit::clock::testing::SetWall(1766000000.5);
    MetricsManager metrics;
    metrics.SetProductName("Quorvin");
    metrics.SetClientVersion("3.1");
    // A default of 1 is above the sampling number of 0.5, so every unforced report of this test is
    // admitted.
    metrics.SetDefaultThrottle(1);
    metrics.mSamplingNumber = 0.5;
    auto report = [&](bool hold) {
        metrics.BeginReport("Session", "2.0", false);
        metrics.ReportString("S", "text");
        metrics.ReportNumber("N", 0.1);
        metrics.ReportInteger("I", -3);
        metrics.ReportBoolean("B", true);
        metrics.ReportDeviceId("D");
        metrics.EndReport(hold);
        // Reports pile up in the queue, so the newest is at the back. One that is not held is
        // still there right after EndReport.
        return FieldsOf(*metrics.mReports.back());
    };
    // The order counts as well: standard keys first, then the caller's fields in the order they
    // were reported, and the time last.
    const Fields held = {{"MetricsType", "Session"}, {"MetricsVersion", "2.0"}, {"ClientVersion", "3.1"},
                         {"PlatformName", "iOS"},    {"ProductName", "Quorvin"}, {"SamplingProb", "1"},
                         {"S", "text"},             {"N", "0.1"},               {"I", "-3"},
                         {"B", "true"},             {"D", metrics.DeviceId()},  {"UnixTime", "1766000000.5"}};
    EXPECT_EQ(report(true), held);
    // The same list without its last pair, UnixTime: an online report that is not held carries no
    // time.
    const Fields sent(held.begin(), held.end() - 1);
    EXPECT_EQ(report(false), sent);

    hostkit::net::sim::SetReachability(0);
    // The driver learns of the change through the run loop, so the loop has to turn until the
    // driver itself says 0; reporting sooner could still count as online.
    ASSERT_TRUE(hostkit::runloop::testing::RunUntil([&] { return app.mHttpDriver->GetNetworkStatus() == 0; }, 1000));
    hostkit::clock::testing::SetWall(1766000100.0);
    Fields offline = sent;
    // With the network gone, a report that is not held is stamped as well. The clock was moved on,
    // so the time of the earlier held report would not match.
    offline.emplace_back("UnixTime", "1766000100");
    EXPECT_EQ(report(false), offline);
}

TEST_F(MetricsTest, ASecondBeginDiscardsTheOpenReportAndFieldsWithoutOneChangeNothing) {
    MetricsManager metrics;
    metrics.SetDefaultThrottle(1);
    metrics.mSamplingNumber = 0.5;
    // No report is open yet, so both this field and the EndReport after it are ignored and nothing
    // is queued.
    metrics.ReportString("Lost", "x");
    metrics.EndReport(true);
    EXPECT_TRUE(metrics.mReports.empty());
    metrics.BeginReport("First", "1", false);
    // The open report is dropped, not ended, so First never reaches the queue.
    metrics.BeginReport("Second", "1", false);
    metrics.EndReport(true);
    ASSERT_EQ(metrics.mReports.size(), 1u);
    EXPECT_EQ(Field(*metrics.mReports[0], "MetricsType"), "Second");
}

TEST_F(MetricsTest, TheDebugSwitchWritesEachQueuedReportToTheLog) {
    hostkit::clock::testing::SetWall(1766000123);
    MetricsManager metrics;
    metrics.SetDefaultThrottle(1);
    metrics.mSamplingNumber = 0.5;
    metrics.SetProductName("P");
    metrics.SetClientVersion("1");
    // Capture starts before the first report, so a line written while the switch is still off
    // would be caught and make the count two.
    hostkit::log::Capture(true);
    metrics.BeginReport("Quiet", "1", false);
    metrics.EndReport(true);
    metrics.SetDebugEnabled(true);
    metrics.BeginReport("Loud", "1", false);
    metrics.EndReport(true);
    const std::vector<hostkit::log::Line> lines = hostkit::log::Take();
    hostkit::log::Capture(false);
    ASSERT_EQ(lines.size(), 1u);
    // The line holds the report as compact JSON with its keys in report order. Numbers stand
    // without quotes, and a whole one is written without a fraction.
    EXPECT_EQ(lines[0].text, "Metrics report: {\"MetricsType\":\"Loud\",\"MetricsVersion\":\"1\",\"ClientVersion\":\"1\","
                             "\"PlatformName\":\"iOS\",\"ProductName\":\"P\",\"SamplingProb\":1,\"UnixTime\":1766000123}");
}

// Launch sources come from URLs of the application's own scheme and from
// remote notifications, and are forgotten when the application deactivates.
TEST_F(MetricsTest, LaunchSourcesFromOpenURLsAndPushPayloadsUntilDeactivation) {
    MetricsManager metrics;
    EXPECT_FALSE(metrics.HandleOpenURL(ViloURL("?st=x"))) << "without a bundle identifier no scheme is ours";
    EXPECT_EQ(metrics.mLaunchSource[0], "");
    // The identifier has capitals here while the first URL below has none and the second has
    // others, so the scheme is compared without regard to case.
    roots.WriteContent("Info.json", R"({"CFBundleIdentifier": "com.Tandrel.Quorvin"})");
    roots.WriteContent("Info.plist", "");
    using Sources = std::vector<std::string>;
    auto sources = [&] { return Sources(std::begin(metrics.mLaunchSource), std::end(metrics.mLaunchSource)); };
    struct Case {
        const char* url;
        bool claimed;
        Sources after;
    };
    // The cases run in order on one manager, so a row that changes nothing repeats the sources of
    // the row before. A URL of the own scheme replaces all four slots: st, sst1, sst2 and sst3
    // fill slots 0 to 3, percent escapes are decoded, and a parameter that is absent empties its
    // slot. The fb123 authorize URL is claimed but leaves the sources alone, so being claimed and
    // setting sources are separate matters.
    const Case cases[] = {
        {"com.tandrel.quorvin://x?st=push&sst1=a", true, {"push", "a", "", ""}},
        {"COM.Tandrel.Quorvin://open?st=mail&sst1=b&sst2=c%20d&sst3=e", true, {"mail", "b", "c d", "e"}},
        {"fb123://authorize?st=zzz", true, {"mail", "b", "c d", "e"}},
        {"fb123://other?st=zzz", false, {"mail", "b", "c d", "e"}},
        {"https://example.com/?st=web", false, {"mail", "b", "c d", "e"}},
        {"com.tandrel.quorvin://bare", true, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        // Through the app driver's event, as the platform delivers it.
        EXPECT_EQ(driver()->mOpenURLEvent.ExecuteLogicalOr_NoShortCircuit_DefaultFalse(ViloURL(c.url)), c.claimed)
            << c.url;
        EXPECT_EQ(sources(), c.after) << c.url;
    }

    // A notification puts a fixed name in slot 0, and its sst array fills the slots after it; a
    // slot with no element is emptied.
    const StructuredData push = Json(R"({"aps": {"alert": "hi"}, "sst": ["a", "b"]})");
    metrics.DidReceiveRemoteNotification(&push);
    EXPECT_EQ(sources(), (Sources{"RemoteNotification", "a", "b", ""}));
    // An element that is not a string leaves its slot empty but keeps its place, so "x" still
    // lands in slot 2.
    const StructuredData odd = Json(R"({"sst": [1, "x"]})");
    metrics.DidReceiveRemoteNotification(&odd);
    EXPECT_EQ(sources(), (Sources{"RemoteNotification", "", "x", ""}));

    // The queue file holds no report until the deactivation saves this one.
    metrics.BeginReport("Held", "1", true);
    // The report was forced because this test sets no default throttle. It is held so that it
    // stays queued for the save.
    metrics.EndReport(true);
    driver()->mResignActiveFinishedEvent.Execute();
    EXPECT_EQ(sources(), (Sources{"", "", "", ""}));
    // The first manager is still alive, so the save it makes on destruction has not happened yet.
    // What this one restores can only come from the deactivation.
    MetricsManager next;
    EXPECT_EQ(next.mReports.size(), 1u) << "the deactivation saved the queue";
}

// Adds a manager made while it is the shared one; removes it at its end.
class Notifications : public NotificationManager {
public:
    void AddListener(NotificationListener* listener) override { listeners.insert(listener); }
    void RemoveListener(NotificationListener* listener) override { listeners.erase(listener); }
    // The listeners are not owned. A manager that failed to remove itself would leave a dangling
    // pointer here.
    std::set<NotificationListener*> listeners;
};

TEST_F(MetricsTest, TheManagerListensToTheSharedNotificationManagerWhileItLives) {
    {
        MetricsManager without; // no shared manager: nothing to join
    }
    Notifications notifications;
    NotificationManager::SetSharedNotificationManager(&notifications);
    {
        // The inner block destroys the manager while the notification manager is still the shared
        // one, so its removal can be seen below.
        MetricsManager metrics;
        EXPECT_EQ(notifications.listeners, (std::set<NotificationListener*>{&metrics}));
    }
    EXPECT_TRUE(notifications.listeners.empty());
    // The notification manager lives on this test's stack, so the shared pointer has to be cleared
    // before the test returns, or later managers would join a dead object.
    NotificationManager::SetSharedNotificationManager(nullptr);
}

// Works out the expected device id independently of the manager: SHA-256 over the salt, a zero
// byte and the id, then Base64. The 32 bytes of digest become 44 characters.
std::string OpenSslDeviceId(const std::string& salt, const std::string& id) {
    std::string message = salt;
    // Added as a character, because the string literal "\0" would append nothing. The zero byte
    // marks where the salt ends, so salt "ab" with id "c" differs from salt "a" with id "bc".
    message += '\0';
    message += id;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest);
    // EVP_EncodeBlock also writes a closing zero, so it needs 45 bytes here. The length it returns
    // leaves that zero out.
    unsigned char text[64] = {};
    const int length = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

TEST_F(MetricsTest, TheDeviceIdIsTheSaltedDigestOfTheVendorIdAndTheSaltIsASetting) {
    EXPECT_EQ(Hash("ABC"), OpenSslDeviceId("plovendarqus742#5", "ABC"));
    // A fixed result besides the computed one, so a mistake shared by both computations would
    // still show.
    EXPECT_EQ(Hash("ABC"), "MLQwJ+2TsXnaapef3wK1AYYw0/dBZI9YEFvsYI7OLNc=");
    const std::string vendorId = app.mDiagDriver->GetInfoString(INFO_DEVICE_ID);
    // An empty vendor id would let the comparison below pass without proving that the id goes into
    // the digest.
    ASSERT_FALSE(vendorId.empty());
    EXPECT_EQ(MetricsManager().DeviceId(), OpenSslDeviceId("plovendarqus742#5", vendorId));

    // A fresh manager is made after the override, so the new salt is in place before its id is
    // worked out.
    hostkit::settings::Override("metrics.deviceIdSalt", "other salt");
    const std::string salted = MetricsManager().DeviceId();
    EXPECT_EQ(salted, OpenSslDeviceId("other salt", vendorId));
    EXPECT_EQ(salted.size(), 44u);
}

// The studio's apps share one keychain item per device: its attribute
// replaces the upload address (https only), eight data bytes the sampling
// number. Without a provisioned app-id prefix nothing is shared.
TEST_F(MetricsTest, TheSharedKeychainItemReplacesTheUploadURLAndTheSamplingNumber) {
    hostkit::settings::Override("metrics.uploadURL", "https://setting.example/upload");
    // The item's account is the device id as hashed with the default salt, not the vendor id
    // itself.
    const std::string account = Hash(app.mDiagDriver->GetInfoString(INFO_DEVICE_ID));
    auto put = [&](const std::string& attr, hostkit::keychain::Bytes data) {
        // Removing the old item first lets every call store its own attribute and data under the
        // same account. The result is not checked, because the first call has nothing to remove.
        hostkit::keychain::Remove({"Halvor", account, "TEAM123456.TandrelSharing", "", {}});
        // A failed ASSERT returns from this lambda only; the test itself goes on.
        ASSERT_EQ(hostkit::keychain::Add({"Halvor", account, "TEAM123456.TandrelSharing", attr, std::move(data)}),
                  hostkit::keychain::kSuccess);
    };
    // The item holds the double as its eight bytes in memory order, not as text.
    auto bytesOf = [](double value) {
        hostkit::keychain::Bytes bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    put("https://shared.example/upload", bytesOf(0.125));
    {
        // The item is already in the keychain at this point, so only the missing prefix keeps it
        // from being used.
        MetricsManager unshared; // no profile: no prefix
        EXPECT_EQ(unshared.mUploadURL, "https://setting.example/upload");
        EXPECT_NE(unshared.mSamplingNumber, 0.125);
    }
    roots.WriteContent("Info.json", R"({"CFBundleIdentifier": "com.tandrel.quorvin"})");
    roots.WriteContent("Info.plist", "");
    // The prefix read from this profile completes the access group that put wrote to,
    // TEAM123456.TandrelSharing, so managers made from here on find the item.
    roots.WriteContent("embedded.mobileprovision",
                       "<?xml version=\"1.0\"?><plist><dict><key>ApplicationIdentifierPrefix</key><array><string>TEAM123456</string>"
                       "</array></dict></plist>");
    struct Case {
        const char* attr;
        hostkit::keychain::Bytes data;
        const char* url;
        bool samplingTaken;
    };
    // Address and sampling number are judged separately: the plain http item loses its address but
    // its number still counts. The https check ignores case, and the address is kept as it was
    // written. Seven bytes do not make a double, and 1.5 is out of range, so both leave the
    // manager its own number.
    const Case cases[] = {
        {"https://shared.example/upload", bytesOf(0.125), "https://shared.example/upload", true},
        {"HTTPS://Shared.example/u", bytesOf(0.125), "HTTPS://Shared.example/u", true},
        {"http://plain.example/upload", bytesOf(0.125), "https://setting.example/upload", true},
        {"", hostkit::keychain::Bytes(7, 1), "https://setting.example/upload", false},
        {"", bytesOf(1.5), "https://setting.example/upload", false},
    };
    for (const Case& c : cases) {
        put(c.attr, c.data);
        // Each manager saves its number when it is destroyed. Without this, the 0.125 saved by the
        // third case would be restored in the fourth, which expects it not to be taken.
        std::remove((GetAppDataFolder() + "MC").c_str()); // the last manager's sampling number
        MetricsManager metrics;
        EXPECT_EQ(metrics.mUploadURL, c.url) << c.attr;
        EXPECT_EQ(metrics.mSamplingNumber == 0.125, c.samplingTaken) << c.attr;
    }
}

TEST(MetricsAnalyticsTest, AReportsParametersKeepScalarsByTypeAndTheFirstOfARepeatedName) {
    StructuredData report;
    report.BeginObject();
    report.AddString("MetricsType", "Session");
    report.AddBoolean("Yes", true);
    report.AddInteger("Big", 4294967301LL); // kept as its low 32 bits: 5
    report.AddInteger("Negative", -7);
    report.AddNumber("Half", 2.5);
    // A whole value added as a number stays a double; it does not become an integer parameter.
    report.AddNumber("Whole", 3.0);
    report.AddNull("Nothing");
    // The name is already taken by the boolean above, so this string is dropped and leaves the
    // count as it was.
    report.AddString("Yes", "second");
    report.BeginObject("Nested");
    report.AddString("Inner", "x");
    report.EndObject();
    report.EndObject();

    const MetricsEventParameters p = MetricsEventParametersOf(report.Root());
    ASSERT_EQ(p.size(), 6u) << "the null and the nested object are skipped";
    // The types seen in this test are 0 for a double, 1 for an integer, 2 for a boolean and 3 for
    // a string.
    EXPECT_EQ(p.at("MetricsType")->type(), 3);
    EXPECT_EQ(p.at("MetricsType")->stringValue(), "Session");
    EXPECT_EQ(p.at("Yes")->type(), 2) << "the first of a repeated name stays";
    EXPECT_TRUE(p.at("Yes")->boolValue());
    EXPECT_EQ(p.at("Big")->type(), 1);
    EXPECT_EQ(p.at("Big")->intValue(), 5);
    EXPECT_EQ(p.at("Negative")->intValue(), -7);
    EXPECT_EQ(p.at("Half")->type(), 0);
    EXPECT_EQ(p.at("Half")->doubleValue(), 2.5);
    EXPECT_EQ(p.at("Whole")->type(), 0);
    EXPECT_EQ(p.at("Whole")->doubleValue(), 3.0);
    // A null root is allowed and gives no parameters.
    EXPECT_TRUE(MetricsEventParametersOf(nullptr).empty());
}

} // namespace
} // namespace Vilo::metricstest
