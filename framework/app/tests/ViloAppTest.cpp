/*
 * Exercises an application object through its build marker, crash texts, command line, signed
 * partner properties and saved update time, plus the answers of the base music interface. The
 * application under test records message boxes and popups instead of showing them, so a test reads
 * afterwards what the user would have seen. Partner files are signed here with a private exponent
 * whose modulus the fixture installs as a settings override. A test sets the members it depends on
 * first, then calls the one method that consumes them.
 */
#include "framework/app/ViloApp.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "framework/app/MusicInterface.h"
#include "framework/foundation/BigInt.h"
#include "framework/foundation/Buffer.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

namespace {

using Vilo::ViloString;

// A test key of the properties signature (96-bit modulus, exponent 0x11);
// the private exponent signs the fixtures.
const char kTestModulus[] = "8F55C553E18F0F3C3D68800F";
// Belongs to the modulus above: a signature made with it verifies only while the fixture's
// override is in force.
const char kTestPrivateExponent[] = "10DCEA09DE4CE3485D7C1091";

// A framework application that keeps its message boxes and popups.
class TestApp : public Vilo::ViloApp {
public:
    using Vilo::ViloApp::MsgBox;
    using Vilo::ViloApp::Popup;
    // The using declarations above keep the base class's other overloads callable, since an
    // override hides every overload of the same name. Returns 0 at once, so no test waits for an
    // answer.
    int MsgBox(const std::string& text, const std::string& title, int) override
    {
        // Stored title first, the reverse of the parameter order, so first is the title and second
        // the text in the checks.
        boxes.emplace_back(title, text);
        return 0;
    }
    void Popup(const ViloString& text) override { popups.push_back(text); }

    std::vector<std::pair<std::string, std::string>> boxes;
    std::vector<ViloString> popups;
};

// Writes the words from the most significant down, each padded to four digits. Without the
// padding, words 0x0001 and 0x002A would run together as 12A instead of 0001002A. A value with no
// words gives "0".
std::string Hex(const Vilo::BigInt& value)
{
    std::string hex;
    for (int i = value.NumWords() - 1; i >= 0; --i)
        hex += Vilo::StrFormat("%04X", value.GetWord(i));
    return hex.empty() ? "0" : hex;
}

// The ".sig" text of the data under the test key: the digest of the
// signature code and the data's non-white-space bytes, raised to the
// private exponent.
std::string Sign(const std::string& data)
{
    // The code goes into the message as four bytes, lowest first, ahead of the data; a different
    // byte order would give a different digest.
    const uint32_t code = Vilo::GetSignatureCode();
    std::vector<unsigned char> message = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                          static_cast<unsigned char>(code >> 16),
                                          static_cast<unsigned char>(code >> 24)};
    // White space is dropped wherever it stands, inside element text as well as between tags.
    for (unsigned char c : data)
        if (std::string(" \t\n\v\f\r").find(char(c)) == std::string::npos)
            message.push_back(c);
    const Vilo::BigInt digest = Vilo::HashData(message.data(), message.size(), 94);
    return Hex(digest.ModPow(Vilo::BigInt(std::string(kTestPrivateExponent)), Vilo::BigInt(std::string(kTestModulus))));
}

// Members are built before the constructor body runs, so app already exists when the modulus is
// overridden. The override only has to be there by the time a test loads properties.
class ViloAppTest : public hostkit::testing::HostTest {
protected:
    ViloAppTest() { hostkit::settings::Override("properties.signature_modulus", kTestModulus); }

    // Takes the file's text and the signed text separately, so a test can store a file that
    // doesn't match its signature. Both files are written on each call, replacing those of an
    // earlier one.
    void WritePartner(const std::string& xml, const std::string& signedXml)
    {
        roots.WriteContent("properties/partner.xml", xml);
        roots.WriteContent("properties/partner.xml.sig", Sign(signedXml));
    }

    TestApp app;
};

TEST_F(ViloAppTest, ReadsTheBuildMarker)
{
    // Constructing the application is enough to make it the global one; no start call is needed.
    EXPECT_EQ(Vilo::gViloApp, &app);
    EXPECT_EQ(app.mProdName, "Tandrel");
    EXPECT_EQ(app.mCompanyName, "Tandrel Games");
    EXPECT_EQ(app.mBuildNumber, 0); // as built: eight zeros
    EXPECT_EQ(app.mBuildDate, "");

    // With the eight digits in front this makes a marker of 80 characters.
    const std::string rest(72, '-');
    int number = 0;
    std::string date;
    Vilo::ViloApp::ReadBuildMarker(("00001234" + rest).c_str(), &number, &date);
    // The leading zeros don't make the number octal, which would read 1234 as 668.
    EXPECT_EQ(number, 1234);
    EXPECT_EQ(date, rest);
    // As the build stamps it: the date ends at a NUL, the marker's text after it.
    const std::string stamped = std::string("000016492026-12-31") + '\0' + rest.substr(11);
    // Eight digits, ten date characters, the NUL and 61 dashes again come to 80 characters.
    Vilo::ViloApp::ReadBuildMarker(stamped.c_str(), &number, &date);
    EXPECT_EQ(number, 1649);
    EXPECT_EQ(date, "2026-12-31");
}

TEST_F(ViloAppTest, CrashTextsAndWebParamsCarryTheBuild)
{
    app.mTimesPlayed = 7;
    app.mBuildNumber = 42;
    app.mBuildDate = "Dec 1 2026";
    std::string info = app.GetGameSEHInfo();
    const std::string tail = "Times Played: 7\r\nBuild Num: 42\r\nBuild Date: Dec 1 2026\r\n";
    // Only the end of the text is compared, as what precedes it is not fixed here. The size check
    // keeps the substr start from wrapping below zero.
    ASSERT_GE(info.size(), tail.size());
    EXPECT_EQ(info.substr(info.size() - tail.size()), tail);

    app.mReferId = "ref9";
    info = app.GetGameSEHInfo();
    // The last 15 characters are exactly this line, its CR and LF included, so the referral line
    // comes after the build lines.
    EXPECT_EQ(info.substr(info.size() - 15), "ReferId: ref9\r\n");

    // mReferId is still "ref9" here, so the entry already in the map must win over the
    // application's own value.
    std::map<std::string, std::string> params = {{"referid", "kept"}};
    app.GetSEHWebParams(&params);
    EXPECT_EQ(params["buildnum"], "42");
    EXPECT_EQ(params["builddate"], "Dec 1 2026");
    EXPECT_EQ(params["referid"], "kept");
}

TEST_F(ViloAppTest, VersionSwitchShowsFourLines)
{
    app.mProductVersion = "1.2";
    app.mBuildNumber = 5;
    app.mBuildDate = "today";
    // A switch that shows nothing comes first, so the single box counted below can only come from
    // -version.
    app.HandleCmdLineParam("-betasite", "");
    EXPECT_TRUE(app.boxes.empty());
    app.HandleCmdLineParam("-version", "");
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].first, "Version Info");
    EXPECT_EQ(app.boxes[0].second, "Product: Tandrel\r\nVersion: 1.2\r\nBuild Num: 5\r\nBuild Date: today");
}

TEST_F(ViloAppTest, SignedPartnerPropertiesSetTitleAndProductName)
{
    const std::string xml = "<Properties>\n<String id=\"Title\">Gems</String>\n"
                            "<String id=\"ProdName\">GemGame</String>\n"
                            "<Boolean id=\"DefaultWindowed\">false</Boolean>\n</Properties>\n";
    // Added blank lines and indentation do not change the signature.
    WritePartner("\n\n" + xml + "   \n", xml);
    // Has to be set before the hook runs, because the version is appended to the title from the
    // file: "Gems" becomes "Gems 1.2".
    app.mProductVersion = "1.2";
    app.InitPropertiesHook();
    EXPECT_TRUE(app.popups.empty());
    EXPECT_EQ(app.mTitle, L"Gems 1.2");
    EXPECT_EQ(app.mProdName, "GemGame");
    EXPECT_FALSE(app.mIsWindowed);
}

TEST_F(ViloAppTest, ChangedOrUnsignedPartnerPropertiesAreRefused)
{
    const std::string xml = "<Properties><String id=\"Title\">Gems</String></Properties>";
    // Taken before any load, so each refused file can be shown to leave the title alone.
    const std::string title = Vilo::ViloStringToString(app.mTitle);
    struct Case {
        const char* name;
        std::string file;
        bool withSignature;
    };
    // In the first case the signature is genuine but was made for the text with "Gems"; in the
    // second the text is right and the signature is absent.
    const Case cases[] = {
        {"one letter changed", "<Properties><String id=\"Title\">Gams</String></Properties>", true},
        {"no signature file", xml, false},
    };
    for (const Case& c : cases) {
        app.popups.clear();
        WritePartner(c.file, xml);
        // Must follow WritePartner, which always writes a signature.
        if (!c.withSignature)
            std::remove((roots.Content() + "/properties/partner.xml.sig").c_str());
        app.InitPropertiesHook();
        ASSERT_EQ(app.popups.size(), 1u) << c.name;
        EXPECT_EQ(app.popups[0], L"Signature check failed on properties\\partner.xml'") << c.name;
        EXPECT_EQ(Vilo::ViloStringToString(app.mTitle), title) << c.name;
    }

    // Without the check the same file loads.
    app.popups.clear();
    // The last case left the unsigned file in place, so this flag is the only thing that changes
    // between refusal and loading.
    app.mPartnerSignatureCheck = false;
    app.InitPropertiesHook();
    EXPECT_TRUE(app.popups.empty());
    EXPECT_NE(Vilo::ViloStringToString(app.mTitle), title);
}

TEST_F(ViloAppTest, AMissingPartnerFileIsNoError)
{
    // Compared after the hook to show that an absent file changes nothing, besides raising no
    // popup.
    const ViloString title = app.mTitle;
    app.InitPropertiesHook();
    EXPECT_TRUE(app.popups.empty());
    EXPECT_EQ(app.mTitle, title);
}

TEST_F(ViloAppTest, UpdateCheckTimeIsStoredWithTheSettings)
{
    // Names the key the settings are stored under, so it is set before the write and the read
    // back.
    app.mRegKey = "Studio\\Game";
    app.UpdateCheckQueried();
    EXPECT_GT(app.mLastVerCheckQueryTime, 0);
    app.WriteToRegistry();
    int stored = 0;
    ASSERT_TRUE(app.RegistryReadInteger("LastVerCheckQueryTime", &stored));
    // The registry holds an int, so the time is narrowed the same way before comparing.
    EXPECT_EQ(stored, static_cast<int>(app.mLastVerCheckQueryTime));
}

TEST(MusicInterfaceTest, TheBasePlaysNothing)
{
    Vilo::MusicInterface music;
    EXPECT_FALSE(music.LoadMusic(1, "song"));
    // Playing is requested first, so the next check shows that the base class keeps no state from
    // it.
    music.PlayMusic(1, 0, true, 0);
    EXPECT_FALSE(music.IsPlaying(1));
    // Negative, zero and positive ids all get -1, whether or not a song was asked for before.
    for (int song : {-1, 0, 7}) {
        EXPECT_EQ(music.GetMusicTempo(song), -1);
        EXPECT_EQ(music.GetMusicOrder(song), -1);
        EXPECT_EQ(music.GetMusicRow(song), -1);
        EXPECT_EQ(music.GetMusicChannelVolume(song, 2), -1);
    }
}

} // namespace
