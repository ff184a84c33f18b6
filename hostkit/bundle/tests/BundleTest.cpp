#include "hostkit/bundle/Bundle.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::bundle {
namespace {

class BundleTest : public hostkit::testing::HostTest {
protected:
    BundleTest() { testing::Forget(); }
};

TEST_F(BundleTest, InfoComesFromInfoJsonAndResourcesFromTheContentFolder) {
    roots.WriteContent("Info.json", R"({"CFBundleIdentifier": "com.example.demo", "CFBundleVersion": "1.2.3",
                                       "UISupportedInterfaceOrientations": ["A", "B"]})");
    roots.WriteContent("Info.plist", "");
    roots.WriteContent("sounds/Click.caf", "x");
    EXPECT_EQ(Identifier(), "com.example.demo");
    ASSERT_TRUE(Info("CFBundleVersion"));
    EXPECT_EQ(Info("CFBundleVersion")->AsText(), "1.2.3");
    EXPECT_FALSE(Info("Missing"));
    EXPECT_EQ(ResourcePath(), roots.Content() + "/");
    EXPECT_EQ(PathForResource("Info", "plist"), roots.Content() + "/Info.plist");
    EXPECT_EQ(PathForResource("sounds/click", "caf"), roots.Content() + "/sounds/Click.caf"); // case ignored
    EXPECT_FALSE(PathForResource("nothing", "caf"));
    EXPECT_FALSE(PathForResource("../../etc/passwd", ""));
    EXPECT_FALSE(PathForResource("", "plist"));
}

TEST_F(BundleTest, MissingOrMalformedFilesGiveEmptyAnswers) {
    EXPECT_EQ(Info().kind(), Value::Kind::Dict);
    EXPECT_EQ(Identifier(), "");
    testing::Forget();
    log::Capture(true);
    roots.WriteContent("Info.json", "{ not json");
    EXPECT_EQ(Identifier(), "");
    EXPECT_EQ(log::Take().size(), 1u);
    roots.WriteContent("List.json", "[1, 2]");
    EXPECT_FALSE(Plist("Nope"));
    ASSERT_TRUE(Plist("List"));
    EXPECT_EQ(Plist("List")->kind(), Value::Kind::Array);
}

TEST_F(BundleTest, LocalizedStringsFallBackToTheGivenTextThenTheKey) {
    roots.WriteContent("Localizable.strings.json", R"({"ViloAppFramework": "Framework", "n": 3})");
    roots.WriteContent("Other.strings.json", R"({"k": "other"})");
    EXPECT_EQ(LocalizedString("ViloAppFramework"), "Framework");
    EXPECT_EQ(LocalizedString("missing", "fallback"), "fallback");
    EXPECT_EQ(LocalizedString("missing"), "missing");
    EXPECT_EQ(LocalizedString("n", "not text"), "not text");
    EXPECT_EQ(LocalizedString("k", "", "Other"), "other");
}

} // namespace
} // namespace hostkit::bundle
