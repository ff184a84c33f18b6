/*
 * Checks the application base's services other than images: its global pointers, whole-file reads,
 * typed properties, and the loading of property files and the resource manifest. Tests write their
 * input files under the content root first, then load them by relative path. Failed loads report
 * through Popup, which TestApp records, so a test can compare both the result and the exact
 * message shown.
 */
#include "framework/app/ViloAppBase.h"

#include <string>
#include <vector>

#include "framework/app/ResourceManager.h"
#include "framework/foundation/Buffer.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/testing/Testing.h"

namespace {

using Vilo::ViloString;

// An application base that keeps its popups and can refuse signatures.
class TestApp : public Vilo::ViloAppBase {
public:
    void Popup(const ViloString& text) override { popups.push_back(text); }
    // Narrow text is widened into the same list, so messages from both overloads stay in the order
    // they were shown.
    void Popup(const std::string& text) override { popups.push_back(Vilo::StringToViloString(text)); }
    // Answers from the flag without looking at the data, so the tests need no signed files.
    bool CheckSignature(const Vilo::Buffer&, const std::string&) override { return signatureOk; }

    std::vector<ViloString> popups;
    bool signatureOk = true;
};

class ViloAppBaseTest : public hostkit::testing::HostTest {
protected:
    TestApp app;
};

TEST_F(ViloAppBaseTest, IsTheGlobalApplicationWhileItLives)
{
    EXPECT_EQ(Vilo::gViloAppBase, &app);
    EXPECT_NE(Vilo::gFileDriver, nullptr);
    EXPECT_EQ(app.mFileDriver, Vilo::gFileDriver);
    EXPECT_NE(app.mAppDriver, nullptr);
    EXPECT_NE(app.mWidgetManager, nullptr);
    EXPECT_NE(app.mResStreamsManager, nullptr);
    EXPECT_TRUE(app.IsMainThread());
}

TEST_F(ViloAppBaseTest, ReadsWholeFiles)
{
    // The length is given because a string built from the literal alone would stop at the zero
    // byte; the read must not stop there either.
    roots.WriteContent("data/blob.bin", std::string("a\0b", 3));
    roots.WriteContent("data/empty.bin", "");

    Vilo::Buffer buffer;
    ASSERT_TRUE(app.ReadBufferFromFile("data/blob.bin", &buffer));
    ASSERT_EQ(buffer.GetDataLen(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), 3), std::string("a\0b", 3));

    // The buffer still holds the three bytes of the first file, so length 0 shows that reading an
    // empty file succeeds and replaces them.
    ASSERT_TRUE(app.ReadBufferFromFile("data/empty.bin", &buffer));
    EXPECT_EQ(buffer.GetDataLen(), 0);

    buffer.SetData(std::vector<unsigned char> { 9 });
    EXPECT_FALSE(app.ReadBufferFromFile("data/missing.bin", &buffer));
    ASSERT_EQ(buffer.GetDataLen(), 1) << "the buffer is untouched";
    EXPECT_EQ(buffer.GetDataPtr()[0], 9);
}

TEST_F(ViloAppBaseTest, NumericStringIdsFillTheLocalisedTable)
{
    // A string whose id is a whole number also goes into the localised table, where the first
    // value stays, while the property itself takes the latest. "3018a" is not numeric to its end,
    // so no entry 3018 appears.
    app.SetString("3017", L"first");
    app.SetString("3017", L"second");
    app.SetString("3018a", L"not a number");
    EXPECT_EQ(app.GetString("3017"), L"second");
    EXPECT_EQ(app.mLocalisedStrings.GetString(3017, L""), L"first");
    EXPECT_EQ(app.mLocalisedStrings.GetString(3018, L"none"), L"none");
    EXPECT_EQ(app.GetString("absent"), L"");
    EXPECT_EQ(app.GetString("absent", L"dflt"), L"dflt");

    app.SetBoolean("b", true);
    app.SetBoolean("b", false);
    app.SetInteger("i", 3);
    app.SetDouble("d", 0.25);
    // The default is the opposite of the stored value, so false can only come from the property.
    EXPECT_FALSE(app.GetBoolean("b", true));
    EXPECT_EQ(app.GetInteger("i", 0), 3);
    EXPECT_EQ(app.GetInteger("j", -1), -1);
    EXPECT_EQ(app.mDoubleProperties["d"], 0.25);
}

// The three flags after the path say, in order, whether the file must exist, whether its signature
// is checked, and whether the locale folder is tried when the path has no file.
TEST_F(ViloAppBaseTest, LoadsPropertyFiles)
{
    roots.WriteContent("properties/ok.xml", "<Properties><Integer id=\"n\">7</Integer></Properties>");
    EXPECT_TRUE(app.LoadProperties("properties/ok.xml", true, true, true));
    EXPECT_EQ(app.GetInteger("n", 0), 7);
    EXPECT_TRUE(app.popups.empty());

    // A missing optional file counts as success and shows nothing.
    EXPECT_TRUE(app.LoadProperties("properties/optional.xml", false, false, false));
    EXPECT_TRUE(app.popups.empty());

    EXPECT_FALSE(app.LoadProperties("properties/required.xml", true, false, false));
    // Once this string is set, it replaces the built-in start of the message; the path is still
    // appended.
    app.SetString("UNABLE_OPEN_PROPERTIES", L"Missing: ");
    EXPECT_FALSE(app.LoadProperties("properties/required.xml", true, false, false));

    app.signatureOk = false;
    // The same file loaded before, so only the refused signature can make this fail.
    EXPECT_FALSE(app.LoadProperties("properties/ok.xml", true, true, false));
    EXPECT_TRUE(app.LoadProperties("properties/ok.xml", true, false, false)) << "signatures are tested only when asked";

    roots.WriteContent("properties/bad.xml", "<Properties><Integer id=\"m\">x</Integer></Properties>");
    EXPECT_FALSE(app.LoadProperties("properties/bad.xml", true, false, false));

    // One message for each of the four failed loads, in call order; the loads that succeeded added
    // none.
    EXPECT_EQ(app.popups, (std::vector<ViloString> {
                              L"Unable to open properties file properties/required.xml",
                              L"Missing: properties/required.xml",
                              L"Signature check failed on properties/ok.xml'",
                              L"Invalid Integer Value: 'x'",
                          }));
}

TEST_F(ViloAppBaseTest, APropertiesFileMissingAtItsPathIsTakenFromTheLocaleFolder)
{
    ASSERT_NE(app.mResourceManager, nullptr);
    const std::string folder = app.mResourceManager->GetLocaleFolder(true);
    // With an empty folder the file below would land at the plain path, and the load without the
    // fallback would succeed.
    ASSERT_FALSE(folder.empty());
    // The folder is joined without a slash, so GetLocaleFolder has to return it with its
    // separator.
    roots.WriteContent(folder + "properties/loc.xml", "<Properties><Integer id=\"loc\">5</Integer></Properties>");
    EXPECT_FALSE(app.LoadProperties("properties/loc.xml", true, false, false));
    EXPECT_TRUE(app.LoadProperties("properties/loc.xml", true, false, true));
    EXPECT_EQ(app.GetInteger("loc", 0), 5);
    EXPECT_EQ(app.popups.size(), 1u) << "only the load without the fallback failed";
}

TEST_F(ViloAppBaseTest, TheResourceManifestIsParsedOrItsErrorShown)
{
    roots.WriteContent("properties/resources.xml", R"(<?xml version="1.0"?>
<ResourceManifest version="2"><Resources id="Init"><File id="DATA" path="data.bin"/></Resources></ResourceManifest>
)");
    EXPECT_TRUE(app.LoadResourceManifest());
    EXPECT_TRUE(app.popups.empty());

    // Overwrites the good manifest, so the same application loads a second time and now fails.
    roots.WriteContent("properties/resources.xml", "<ResourceManifest version=\"1\"/>");
    EXPECT_FALSE(app.LoadResourceManifest());
    ASSERT_EQ(app.popups.size(), 1u);
    // Checked separately because two empty texts would also pass the comparison below.
    EXPECT_FALSE(app.popups[0].empty());
    EXPECT_EQ(app.popups[0], Vilo::StringToViloString(app.mResourceManager->GetErrorText()));
}

} // namespace
